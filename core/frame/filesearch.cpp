// filesearch.cpp: the upward search for installed files.
#include "frame/filesearch.h"

#include <cctype>
#include <cstring>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "list/los.h"

namespace {

enum { FOLDER_MAX = 4096 };

bool hasDrive(const char *name) { return std::isalpha((unsigned char)name[0]) && name[1] == ':'; }

bool isAbsolute(const char *name) {
    if (isPathSeparator(name[0])) return true;
    return hasDrive(name) && isPathSeparator(name[2]);
}

// fopen for reading alone would take a folder on Linux.
bool canOpenForReading(const char *path) {
    FILE *f = host().openFile(path, "rb");
    if (!f) return false;
    bool file = true;
#if !defined(_WIN32)
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) file = false;
#endif
    std::fclose(f);
    return file;
}

void restoreFolder(const char *folder) {
    if (host().setCurrentFolder(folder)) return;
    int answer = messageBoxF(nullptr, Q9_MB_YESNO | Q9_MB_ICONHAND, translate("Systemfel"), "%s",
                             translate("Kan inte byta tillbaka till rätt arbetskatalog.\nDetta kan påverka "
                                       "stabiliteten i det program du kör.\n\nJa: fortsätt arbeta.\nNej: avbryt "
                                       "omedelbart pågående program, ingen data kommer att sparas."));
    if (answer == Q9_IDNO) hostExit(1);
}

bool canEnterFolder(const char *path, const char *current) {
    if (!host().setCurrentFolder(path)) return false;
    restoreFolder(current);
    return true;
}

bool exists(const char *candidate, int mode, const char *current) {
    return mode == FILESEARCH_MODE_FOLDER ? canEnterFolder(candidate, current) : canOpenForReading(candidate);
}

// a + b + c into out when it fits within the path limit and the caller's size.
bool compose(char *out, std::size_t size, const char *a, const char *b, const char *c) {
    std::size_t n = std::strlen(a) + std::strlen(b) + std::strlen(c);
    if (n >= FILESEARCH_PATH_MAX || n + 1 > size) return false;
    std::snprintf(out, size, "%s%s%s", a, b, c);
    return true;
}

} // namespace

// Mode 0 a file, 1 a folder. The name as it stands first (a file test in both modes); then at
// each level from the current folder up to the root: the level and the name, and, for a file
// name with an extension, the level, the extension, a separator and the name (help\x.html at
// C:\a\ is also looked for as C:\a\html\help\x.html). Should the current folder fail to come
// back after a folder test, the user is asked whether to go on ("Nej" ends the program).
static int findFileInTree(char *name, std::size_t size, int mode) {
    if (!name || !name[0] || size == 0) return FILESEARCH_NOT_FOUND;
    char current[FOLDER_MAX];
    if (!host().currentFolder(current, sizeof current)) current[0] = 0;
    // The name without its drive: the levels below carry the drive already.
    const char *relative = hasDrive(name) ? name + 2 : name;

    if (canOpenForReading(name)) {
        char full[FOLDER_MAX];
        if (isAbsolute(name)) {
            std::snprintf(full, sizeof full, "%s", name);
        } else {
            std::size_t n = std::strlen(current);
            if (n + 1 + std::strlen(relative) >= sizeof full) return FILESEARCH_TOO_LONG;
            copyBounded(full, sizeof full, current);
            if (n && !isPathSeparator(current[n - 1])) {
                full[n++] = PATH_SEPARATOR;
                full[n] = 0;
            }
            copyBounded(full + n, sizeof full - n, relative);
        }
        std::size_t length = std::strlen(full);
        if (length >= FILESEARCH_PATH_MAX || length >= size - 1) return FILESEARCH_TOO_LONG;
        std::memcpy(name, full, length + 1);
        return FILESEARCH_AT_NAME;
    }

    const char *dot = std::strrchr(relative, '.');
    const char *extension = dot ? dot + 1 : nullptr;
    if (std::strlen(current) + std::strlen(relative) >= size) return FILESEARCH_TOO_LONG;
    while (isPathSeparator(*relative)) ++relative;

    char level[FOLDER_MAX];
    std::size_t n = std::strlen(current);
    if (n == 0) return FILESEARCH_NOT_FOUND;
    std::snprintf(level, sizeof level, "%s", current);
    if (!isPathSeparator(level[n - 1]) && n + 1 < sizeof level) {
        level[n++] = PATH_SEPARATOR;
        level[n] = 0;
    }
    char candidate[FOLDER_MAX];
    char sub[FOLDER_MAX];
    for (;;) {
        if (compose(candidate, size, level, relative, "") && exists(candidate, mode, current)) {
            copyBounded(name, size, candidate);
            return FILESEARCH_BY_SEARCH;
        }
        if (mode == FILESEARCH_MODE_FILE && extension && extension[0]) {
            std::snprintf(sub, sizeof sub, "%s%c", extension, PATH_SEPARATOR);
            if (compose(candidate, size, level, sub, relative) && exists(candidate, mode, current)) {
                copyBounded(name, size, candidate);
                return FILESEARCH_BY_SEARCH;
            }
        }
        // Up one level: cut after the separator before the trailing one.
        std::size_t cut = std::strlen(level) - 1;
        while (cut > 0 && !isPathSeparator(level[cut - 1])) --cut;
        if (cut == 0) return FILESEARCH_NOT_FOUND;
        level[cut] = 0;
    }
}

int findFileOnDrive(char *name, std::size_t size, int mode) {
    if (!name || !name[0]) return FILESEARCH_NOT_FOUND;
    if (!hasDrive(name)) return findFileInTree(name, size, mode);
    char saved[FOLDER_MAX];
    if (!host().currentFolder(saved, sizeof saved)) return FILESEARCH_NOT_FOUND;
    char drive[3] = {name[0], ':', 0};
    if (!host().setCurrentFolder(drive)) return FILESEARCH_NOT_FOUND;
    int result = findFileInTree(name, size, mode);
    restoreFolder(saved);
    return result;
}

char *getProgramDir(char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    const char *folder = host().programFolder();
    std::snprintf(buffer, size, "%s", folder ? folder : "");
    std::size_t n = std::strlen(buffer);
    if (n > 0 && isPathSeparator(buffer[n - 1])) buffer[n - 1] = 0;
    return buffer;
}

FILE *openFoundFile(const char *name, const char *mode, Q9List *searched) {
    if (!name || !mode) return nullptr;
    char path[FILESEARCH_PATH_MAX + 1];
    FILE *f = nullptr;
    if (std::strlen(name) < sizeof path) {
        copyBounded(path, sizeof path, name);
        if (findFileOnDrive(path, sizeof path, FILESEARCH_MODE_FILE) > 0) f = host().openFile(path, mode);
    }
    if (!f && searched) {
        char current[FOLDER_MAX];
        if (host().currentFolder(current, sizeof current)) {
            current[FILESEARCH_PATH_MAX] = 0;
            los_appendCopy(searched, current);
        }
    }
    return f;
}

FILE *openFoundFileFromProgramDir(const char *name, const char *mode, Q9List *searched) {
    char saved[FOLDER_MAX], program[FOLDER_MAX];
    if (!host().currentFolder(saved, sizeof saved)) return nullptr;
    getProgramDir(program, sizeof program);
    if (!host().setCurrentFolder(program)) return nullptr;
    FILE *f = openFoundFile(name, mode, searched);
    restoreFolder(saved);
    return f;
}

FILE *findInCwdOrProgramDir(const char *name, const char *mode, Q9List *searched) {
    FILE *f = openFoundFile(name, mode, searched);
    return f ? f : openFoundFileFromProgramDir(name, mode, searched);
}

int countMatchingFiles(const char *pattern) { return pattern ? host().listFiles(pattern, nullptr, nullptr) : 0; }
