// filename.cpp: file names kept whole.
#include "frame/filename.h"

#include <cstring>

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
