// filename.cpp: file names kept whole.
#include "frame/filename.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "frame/diag.h"
#include "frame/terms.h"

void refuseLongFileName(const char *name, std::size_t size) {
    messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9: för långt filnamn"), "%s\n\n%s %d %s", name ? name : "",
                translate("Namnet är för långt: Q9 tar filnamn på högst"), (int)(size ? size - 1 : 0),
                translate("tecken. Ingenting öppnades eller skrevs under namnet."));
}

int copyFileName(char *field, std::size_t size, const char *name) {
    if (!field || size == 0) return 0;
    field[0] = 0;
    if (!name) return 1;
    const std::size_t n = std::strlen(name);
    if (n >= size) {
        refuseLongFileName(name, size);
        return 0;
    }
    std::memcpy(field, name, n + 1);
    return 1;
}

namespace {
// The stem is the part up to its first dot, its trailing blanks dropped: "nul .xml" is NUL.
bool isDevicePart(const char *part, std::size_t n) {
    std::size_t stem = 0;
    while (stem < n && part[stem] != '.') ++stem;
    while (stem > 0 && part[stem - 1] == ' ') --stem;
    if (stem == 0 || stem > 7) return false;
    char name[8] = {0};
    for (std::size_t i = 0; i < stem; ++i) name[i] = (char)std::toupper((unsigned char)part[i]);
    for (const char *d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"})
        if (std::strcmp(name, d) == 0) return true;
    if (stem != 4 || (std::strncmp(name, "COM", 3) != 0 && std::strncmp(name, "LPT", 3) != 0)) return false;
    const unsigned char last = (unsigned char)name[3];
    // Windows-1252's superscript one, two and three.
    return (last >= '0' && last <= '9') || last == 0xB9 || last == 0xB2 || last == 0xB3;
}
} // namespace

int namesDevice(const char *path) {
    if (!path) return 0;
    const char *part = path;
    for (const char *p = path;; ++p) {
        if (*p == 0 || *p == '\\' || *p == '/' || *p == ':') {
            if (isDevicePart(part, (std::size_t)(p - part))) return 1;
            if (*p == 0) return 0;
            part = p + 1;
        }
    }
}
