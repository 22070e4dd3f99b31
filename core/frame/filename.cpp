// filename.cpp: file names kept whole.
#include "frame/filename.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "frame/diag.h"
#include "frame/terms.h"
#include "host.h"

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

// 1 when the part [part, part + n) of a path names a device as Windows reads it (CON, PRN, AUX,
// NUL, COM0..9, LPT0..9, also with a superscript 1, 2 or 3, CONIN$, CONOUT$, CLOCK$), in any
// case, with any extension and with the blanks and dots Windows drops at the end ("nul.xml",
// "Con .txt", "LPT1.", "aux . "): the system opens the device for it in whatever folder it stands.
static int isDeviceNamePart(const char *part, std::size_t n) {
    if (!part) return 0;
    std::size_t stem = 0;
    while (stem < n && part[stem] != '.') ++stem;
    // Trailing blanks do not make another name.
    while (stem > 0 && part[stem - 1] == ' ') --stem;
    char name[8] = {0};
    if (stem == 0 || stem > 7) return 0;
    for (std::size_t i = 0; i < stem; ++i) name[i] = (char)std::toupper((unsigned char)part[i]);
    for (const char *d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"})
        if (std::strcmp(name, d) == 0) return 1;
    if (stem == 4 && (std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0)) {
        const unsigned char digit = (unsigned char)name[3];
        // The system takes the superscript digits 1, 2 and 3 for ports too.
        return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return 0;
}

namespace {
bool isSlash(char c) { return c == '\\' || c == '/'; }

void showNameBox(Q9Window owner, const char *title, const char *name, const char *reason, const char *consequence) {
    messageBoxF(owner, Q9_MB_ICONEXCLAMATION, translate(title), "%s\n\n%s\n\n%s %s", translate("Namnet"), name,
                translate(reason), translate(consequence));
}

const char *const kFolder = "är en mapp, ingen fil.";
} // namespace

int namesDevice(const char *path) {
    if (!path) return 0;
    if (isSlash(path[0]) && isSlash(path[1]) && (path[2] == '.' || path[2] == '?') && isSlash(path[3])) return 1;
    const char *part = path;
    for (const char *p = path;; ++p) {
        if (*p == 0 || isSlash(*p) || *p == ':') {
            if (isDeviceNamePart(part, (std::size_t)(p - part))) return 1;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    return 0;
}

const char *nonDiagramNameReason(const char *name) {
    if (!name) return nullptr;
    if (namesDevice(name)) return "namnger en enhet i Windows (som CON, PRN, AUX, NUL, COM1 eller LPT1), ingen fil.";
    for (const char *p = name; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        const char letter = (char)(name[0] | 0x20);
        const bool drive = c == ':' && p == name + 1 && letter >= 'a' && letter <= 'z'; // "C:" alone
        if (c < 0x20 || std::strchr("*?<>|\"", c) || (c == ':' && !drive))
            return "har tecken som inget filnamn kan ha (* ? < > | \" eller : efter enhetens bokstav).";
    }
    return nullptr;
}

int mayOpenDiagramName(Q9Window owner, const char *name) {
    if (!name || !*name) return 1;
    const char *reason = nonDiagramNameReason(name);
    if (!reason && host().pathKind(name) == PATH_FOLDER) reason = kFolder;
    if (!reason) return 1;
    showNameBox(owner, "Q9: ingen diagramfil", name, reason, "Det kan inte vara en diagramfil, och inget diagram öppnades.");
    return 0;
}

void refuseReload(Q9Window owner, const char *name, int folder) {
    showNameBox(owner, "Q9: läs in diagrammet igen", name ? name : "", folder ? kFolder : "finns inte längre eller kan inte läsas.",
                "Diagrammet lästes inte in igen: det öppna diagrammet är kvar som det var.");
}
