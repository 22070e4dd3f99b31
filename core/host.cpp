// host.cpp: the portable defaults of the platform table and the table in force.
#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "hook_table.h"

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#else
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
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
        std::snprintf(folder, sizeof folder, "%s", ".\\");
#else
        ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
        if (n <= 0) {
            std::snprintf(folder, sizeof folder, "%s", "./");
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
    if (n >= size) return 0;
    std::memcpy(buffer, v, n);
    buffer[n] = 0;
    return (unsigned)n;
}

#if defined(_WIN32)
// The C runtime cannot rename over an existing file: the old one steps aside first and comes
// back when the rename fails, so the name is never left without a file by a failure.
int defaultRenameFile(const char *from, const char *to) {
    if (!from || !to) return 0;
    if (std::rename(from, to) == 0) return 1;
    std::string aside = std::string(to) + ".old~";
    std::remove(aside.c_str());
    if (std::rename(to, aside.c_str()) != 0) return 0;
    if (std::rename(from, to) != 0) {
        std::rename(aside.c_str(), to);
        return 0;
    }
    std::remove(aside.c_str());
    return 1;
}
#else
int defaultRenameFile(const char *from, const char *to) { return from && to && std::rename(from, to) == 0; }
#endif

int defaultRemoveFile(const char *path) { return path && std::remove(path) == 0; }

int defaultListFiles(const char *pattern, void (*each)(void *, const char *), void *context) {
    if (!pattern) return 0;
    int count = 0;
#if defined(_WIN32)
    struct _finddata_t found;
    intptr_t handle = _findfirst(pattern, &found);
    if (handle == -1) return 0;
    do {
        if (found.attrib & _A_SUBDIR) continue;
        ++count;
        if (each) each(context, found.name);
    } while (_findnext(handle, &found) == 0);
    _findclose(handle);
#else
    std::string folder, mask = pattern;
    std::string::size_type cut = mask.find_last_of("/\\");
    if (cut != std::string::npos) {
        folder = mask.substr(0, cut);
        mask = mask.substr(cut + 1);
        if (folder.empty()) folder = "/";
    }
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    while (struct dirent *entry = readdir(dir)) {
        // Windows matches names without regard to case.
        if (fnmatch(mask.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
        std::string full = folder.empty() ? std::string(entry->d_name) : folder + "/" + entry->d_name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        ++count;
        if (each) each(context, entry->d_name);
    }
    closedir(dir);
#endif
    return count;
}

const char *defaultCommandLine() {
    static std::string line;
    static bool made = false;
    if (made) return line.c_str();
    made = true;
#if defined(_WIN32)
    std::string args;
    if (__argv)
        for (int i = 0; i < __argc; ++i) {
            if (i) args += ' ';
            args += __argv[i] ? __argv[i] : "";
        }
    line = args;
#else
    FILE *f = std::fopen("/proc/self/cmdline", "rb");
    if (f) {
        std::string arg;
        int c;
        bool first = true;
        auto flush = [&]() {
            if (!first) line += ' ';
            first = false;
            line += arg.find(' ') != std::string::npos ? '"' + arg + '"' : arg;
            arg.clear();
        };
        while ((c = std::fgetc(f)) != EOF) {
            if (c == 0)
                flush();
            else
                arg += (char)c;
        }
        if (!arg.empty()) flush();
        std::fclose(f);
    }
#endif
    return line.c_str();
}

void defaultLocalTime(Q9LocalTime *now) {
    if (!now) return;
    std::time_t t = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    localtime_s(&parts, &t);
#else
    localtime_r(&t, &parts);
#endif
    *now = Q9LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_wday,
                       parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// The portable core has no safe way to start a program: a front end that forgets to install
// its own is told so at once instead of seeing programs silently not start.
int refuseStartProgram(const char *commandLine) {
    std::string text = "Ingen programstart är installerad: ";
    text += commandLine ? commandLine : "";
    host().messageBox(nullptr, Q9_MB_ICONHAND, "Q9 - internt fel", text.c_str());
    return PROGRAM_FAILED;
}

int defaultSameFile(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0 ? 1 : 0; }

Q9Host g_host = defaultHost();

} // namespace

Q9Host defaultHost() {
    return Q9Host{defaultMessageBox, defaultExit, defaultBeep, defaultProgramFolder,
                  defaultCurrentFolder, defaultSetCurrentFolder, defaultOpenFile, defaultTickCount,
                  defaultGetEnvironment, defaultRenameFile, defaultRemoveFile, defaultListFiles,
                  defaultCommandLine, defaultLocalTime, refuseStartProgram, defaultSameFile};
}

const Q9Host &host() { return g_host; }

Q9Host setHost(const Q9Host &table) { return takeHookEntries(g_host, table, defaultHost()); }

void hostExit(int code) {
    host().exitProcess(code);
    std::_Exit(code);
}
