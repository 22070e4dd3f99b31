// host.cpp: the portable defaults of the platform table and the table in force.
#include "host.h"

#include <cstdlib>
#include <cstring>
#if defined(_WIN32)
#include <direct.h>
#else
#include <unistd.h>
#endif

namespace {

int defaultMessageBox(Q9Window, unsigned flags, const char *title, const char *text) {
    std::fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
    if ((flags & 0xF) == Q9_MB_YESNO || (flags & 0xF) == Q9_MB_YESNOCANCEL) return Q9_IDYES;
    return Q9_IDOK;
}

void defaultExit(int code) { std::_Exit(code); }

void defaultBeep(unsigned, unsigned) {}

const char *defaultProgramFolder() {
    static char folder[1024];
    if (!folder[0]) {
#if defined(_WIN32)
        std::strcpy(folder, ".\\");
#else
        ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
        if (n <= 0) {
            std::strcpy(folder, "./");
        } else {
            folder[n] = 0;
            char *slash = std::strrchr(folder, '/');
            if (slash) slash[1] = 0;
        }
#endif
    }
    return folder;
}

int defaultCurrentFolder(char *buffer, unsigned size) {
    if (!buffer || size == 0) return 0;
#if defined(_WIN32)
    return _getcwd(buffer, (int)size) ? 1 : 0;
#else
    return getcwd(buffer, size) ? 1 : 0;
#endif
}

int defaultSetCurrentFolder(const char *path) {
#if defined(_WIN32)
    return path && _chdir(path) == 0;
#else
    return path && chdir(path) == 0;
#endif
}

FILE *defaultOpenFile(const char *path, const char *mode) { return path ? std::fopen(path, mode) : nullptr; }

uint32_t defaultTickCount() {
    static uint32_t fake = 0;
    return fake += 1;
}

unsigned defaultGetEnvironment(const char *name, char *buffer, unsigned size) {
    const char *v = name ? std::getenv(name) : nullptr;
    if (!v || !buffer || size == 0) return 0;
    std::size_t n = std::strlen(v);
    if (n >= size) n = size - 1;
    std::memcpy(buffer, v, n);
    buffer[n] = 0;
    return (unsigned)n;
}

Q9Host g_host = defaultHost();

} // namespace

Q9Host defaultHost() {
    Q9Host h;
    h.messageBox = defaultMessageBox;
    h.exitProcess = defaultExit;
    h.beep = defaultBeep;
    h.programFolder = defaultProgramFolder;
    h.currentFolder = defaultCurrentFolder;
    h.setCurrentFolder = defaultSetCurrentFolder;
    h.openFile = defaultOpenFile;
    h.tickCount = defaultTickCount;
    h.getEnvironment = defaultGetEnvironment;
    return h;
}

const Q9Host &host() { return g_host; }

Q9Host setHost(const Q9Host &table) {
    Q9Host previous = g_host;
    Q9Host d = defaultHost();
#define Q9_TAKE(field) g_host.field = table.field ? table.field : d.field
    Q9_TAKE(messageBox);
    Q9_TAKE(exitProcess);
    Q9_TAKE(beep);
    Q9_TAKE(programFolder);
    Q9_TAKE(currentFolder);
    Q9_TAKE(setCurrentFolder);
    Q9_TAKE(openFile);
    Q9_TAKE(tickCount);
    Q9_TAKE(getEnvironment);
#undef Q9_TAKE
    return previous;
}

void hostExit(int code) {
    host().exitProcess(code);
    std::_Exit(code);
}
