// picture_path.cpp: which picture paths may be opened as local files.
#include "model/picture_path.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace {
// Whether the part (up to a slash, backslash or colon) names a device, extension or not.
bool isDeviceName(const char *part, std::size_t n) {
    std::size_t stem = 0;
    while (stem < n && part[stem] != '.') ++stem;
    // Trailing blanks and dots do not make another name.
    while (stem > 0 && (part[stem - 1] == ' ')) --stem;
    char name[8] = {0};
    if (stem == 0 || stem > 7) return false;
    for (std::size_t i = 0; i < stem; ++i) name[i] = (char)std::toupper((unsigned char)part[i]);
    for (const char *d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"})
        if (std::strcmp(name, d) == 0) return true;
    if (stem == 4 && (std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0))
        return name[3] >= '0' && name[3] <= '9';
    return false;
}

bool isSlash(char c) { return c == '\\' || c == '/'; }
} // namespace

int isLocalPicturePath(const char *path) {
    if (!path || !*path) return 0;
    if (isSlash(path[0]) && isSlash(path[1])) return 0; // UNC, \\?\ and \\.\ alike
    const char *part = path;
    for (const char *p = path;; ++p) {
        if (*p == 0 || isSlash(*p) || *p == ':') {
            if (isDeviceName(part, (std::size_t)(p - part))) return 0;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    return 1;
}
