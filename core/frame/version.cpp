// version.cpp: the version text.
#include "frame/version.h"

#include <cstdio>
#include <cstring>

// Swaps the last five characters of a fixed string for a build stamp, so that string must keep a
// five-character tail.
static const char *const versionString = "Q9 Lens ver. 1.1.1.00000";

char *versionTextFor(const char *date, const char *time, char *out, std::size_t size) {
    char stamp[6] = "00000";
    // The day's last digit only: "Mar 17 2024" with "10:42:05" gives 74205, as the 7th would.
    const char *blank = std::strchr(date, ' ');
    if (blank && std::strlen(blank) > 2) stamp[0] = blank[2];
    if (std::strlen(time) >= 8) {
        stamp[1] = time[3];
        stamp[2] = time[4];
        stamp[3] = time[6];
        stamp[4] = time[7];
    }
    std::size_t keep = std::strlen(versionString) - 5;
    std::snprintf(out, size, "%.*s%s", (int)keep, versionString, stamp);
    return out;
}

const char *versionText() {
    // Static, since the caller gets a pointer into it.
    static char text[64];
    return versionTextFor(__DATE__, __TIME__, text, sizeof text);
}
