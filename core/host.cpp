// host.cpp: the portable defaults of the platform table and the table in force.
#include "host.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "hook_table.h"

#if defined(_WIN32)
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Writes to stderr and answers at once, so a run without a front end never waits for a user. The
// low four bits of the flags select the buttons and the rest, such as the icon, is masked off
// first. Both question boxes are answered yes, anything else OK.
int defaultMessageBox(Q9Window, unsigned flags, const char *title, const char *text) {
    std::fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
    if ((flags & 0xF) == Q9_MB_YESNO || (flags & 0xF) == Q9_MB_YESNOCANCEL) return Q9_IDYES;
    return Q9_IDOK;
}

// _Exit runs no atexit handlers and no static destructors.
void defaultExit(int code) { std::_Exit(code); }

void defaultBeep(unsigned, unsigned) {}

const char *defaultProgramFolder() {
    static char folder[1024];
    // The static buffer starts zeroed, so an empty first character means the folder has not been
    // worked out yet. Later calls return the same pointer.
    if (!folder[0]) {
#if defined(_WIN32)
        std::snprintf(folder, sizeof folder, "%s", ".\\");
#else
        // readlink adds no terminator: one byte is held back here so that folder[n] stays inside
        // the buffer.
        ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
        if (n <= 0) {
            std::snprintf(folder, sizeof folder, "%s", "./");
        } else {
            folder[n] = 0;
            char *slash = std::strrchr(folder, '/');
            // Cuts after the last slash and keeps it, so a file name can be appended directly:
            // "/opt/q9/q9" becomes "/opt/q9/".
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

// A counter, not a clock: the first call gives 1 and each later call one more, so a difference of
// two readings counts calls, not milliseconds.
uint32_t defaultTickCount() {
    static uint32_t fake = 0;
    return fake += 1;
}

// Returns the length without the terminator. A value that does not fit whole is not cut: with size
// 4, "abc" gives 3 but "abcd" gives 0 and leaves the buffer untouched, the same answer as for an
// unset variable.
unsigned defaultGetEnvironment(const char *name, char *buffer, unsigned size) {
    const char *v = name ? std::getenv(name) : nullptr;
    if (!v || !buffer || size == 0) return 0;
    std::size_t n = std::strlen(v);
    if (n >= size) return 0;
    std::memcpy(buffer, v, n);
    buffer[n] = 0;
    return (unsigned)n;
}

// The system's error codes for the C library's errno values, so a failure reads the same on
// every platform.
uint32_t systemError(int number) {
    switch (number) {
    case ENOENT: return 3; // the path, as CreateFile says for a missing folder
    case ENOTDIR: return 3;
    case EACCES: case EPERM: case EISDIR: return 5;
    case EEXIST: return 80;
    case EROFS: return 19;
    case EBUSY: return 32;
    case ENOSPC: case EFBIG: return 112;
    case EMFILE: case ENFILE: return 4;
    case ENAMETOOLONG: return 206;
    case ENOMEM: return 8;
    case EINVAL: return 87;
    default: return 31;
    }
}

// The file opened for writing with the mode's flags (a new file only, or appending), as a handle
// that is never null.
enum class WriteMode { NEW_ONLY, APPEND };
// On failure the reason goes through error, which must not be null; on success it is left
// unwritten.
void *openForWriting(const char *path, WriteMode mode, uint32_t *error) {
    if (!path) {
        *error = 87;
        return nullptr;
    }
#if defined(_WIN32)
    const int how = mode == WriteMode::APPEND ? _O_APPEND : _O_EXCL;
    int fd = _open(path, _O_WRONLY | _O_CREAT | how | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL together with O_CREAT makes the open itself fail on an existing file, which
    // systemError turns into 80, so there is no gap between a test and the creation.
    const int how = mode == WriteMode::APPEND ? O_APPEND : O_EXCL;
    int fd = open(path, O_WRONLY | O_CREAT | how | O_CLOEXEC, 0666);
#endif
    if (fd < 0) {
        *error = systemError(errno);
        return nullptr;
    }
    // Descriptor 0 is valid but would look like a null handle, so handles are shifted by one:
    // descriptor 3 travels as 4, and descriptor() takes the one off again.
    return reinterpret_cast<void *>((intptr_t)fd + 1);
}

void *defaultCreateNewFile(const char *path, uint32_t *error) { return openForWriting(path, WriteMode::NEW_ONLY, error); }

void *defaultOpenAppendFile(const char *path, uint32_t *error) { return openForWriting(path, WriteMode::APPEND, error); }

int descriptor(void *file) { return (int)(reinterpret_cast<intptr_t>(file) - 1); }

// Loops until all bytes are out, since a single write may take fewer than asked. After a failure
// the bytes already written stay in the file.
int defaultWriteFile(void *file, const void *bytes, std::size_t size, uint32_t *error) {
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        // Caps each call at 1 GiB, so the count fits the unsigned parameter and the int result of
        // _write.
        const unsigned piece = size > (1u << 30) ? (1u << 30) : (unsigned)size;
#if defined(_WIN32)
        int n = _write(descriptor(file), at, piece);
#else
        ssize_t n = write(descriptor(file), at, piece);
        // A signal arrived before anything was written: the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
#endif
        // Zero bytes written sets no errno and would loop forever, so it is reported as a full
        // disk.
        if (n <= 0) {
            *error = n == 0 ? 112 : systemError(errno);
            return 0;
        }
        at += n;
        size -= (std::size_t)n;
    }
    return 1;
}

int defaultCloseFile(void *file, uint32_t *error) {
#if defined(_WIN32)
    int flushed = _commit(descriptor(file)) == 0 || errno == EBADF;
    int number = errno;
    int closed = _close(descriptor(file)) == 0;
#else
    // fsync answers EINVAL for things that cannot be synchronised, such as a pipe; that does not
    // count as a failure.
    int flushed = fsync(descriptor(file)) == 0 || errno == EINVAL;
    // Saved now because close may overwrite errno. The close runs even after a failed flush, so
    // the descriptor is not leaked; if both fail, the error of the close is the one reported.
    int number = errno;
    int closed = close(descriptor(file)) == 0;
#endif
    if (!closed) number = errno;
    if (flushed && closed) return 1;
    *error = systemError(number);
    return 0;
}

int defaultReplaceFile(const char *from, const char *to, uint32_t *error) {
    if (!from || !to) {
        *error = 87;
        return 0;
    }
#if defined(_WIN32)
    // The C runtime cannot rename over an existing file: the old one steps aside first and comes
    // back when the rename fails, so the name is never left without a file by a failure.
    if (std::rename(from, to) == 0) return 1;
    struct _stat st;
    if (_stat(to, &st) == 0 && (st.st_mode & _S_IFDIR)) { // a folder is never moved aside
        *error = 5;
        return 0;
    }
    std::string aside = std::string(to) + ".old~";
    // A leftover from an earlier run would make the next rename fail.
    std::remove(aside.c_str());
    // ENOENT means there is no old file to step aside, so the work goes on.
    if (std::rename(to, aside.c_str()) != 0 && errno != ENOENT) {
        *error = systemError(errno);
        return 0;
    }
    if (std::rename(from, to) != 0) {
        *error = systemError(errno);
        std::rename(aside.c_str(), to);
        return 0;
    }
    std::remove(aside.c_str());
    return 1;
#else
    // POSIX rename replaces an existing target in one step. It cannot cross file systems; that
    // error has no case in systemError and comes out as 31.
    if (std::rename(from, to) == 0) return 1;
    *error = systemError(errno);
    return 0;
#endif
}

int defaultRemoveFile(const char *path) { return path && std::remove(path) == 0; }

// Calls each with the bare name, without its folder, and returns the number of files, folders left
// out. A null each only counts. No match and an unreadable folder both give 0.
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
        // d_name is relative to the listed folder, but stat resolves from the current one, so the
        // folder is put back in front.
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
    // Built on the first call only; the flag, not the text, records this, so an empty result is
    // not built again.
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
            // The kernel separates arguments with zero bytes. One with a space is quoted to stay a
            // single argument in the joined line: my file.txt becomes "my file.txt".
            line += arg.find(' ') != std::string::npos ? '"' + arg + '"' : arg;
            arg.clear();
        };
        while ((c = std::fgetc(f)) != EOF) {
            if (c == 0)
                flush();
            else
                arg += (char)c;
        }
        // Takes a last argument that has no closing zero byte.
        if (!arg.empty()) flush();
        std::fclose(f);
    }
#endif
    return line.c_str();
}

// The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The
// weekday is passed on unchanged, with Sunday as 0.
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
    // Goes through host(), so a message box installed by the front end shows the text.
    host().messageBox(nullptr, Q9_MB_ICONHAND, "Q9 - internt fel", text.c_str());
    return PROGRAM_FAILED;
}

// Compares the text only: "a.txt" and "./a.txt" count as different files.
int defaultSameFile(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0 ? 1 : 0; }

// A failing stat of whatever cause reads as missing, and whatever exists and is not a folder reads
// as a file.
int defaultPathKind(const char *path) {
#if defined(_WIN32)
    struct _stat st;
    if (!path || _stat(path, &st) != 0) return PATH_MISSING;
    return (st.st_mode & _S_IFDIR) ? PATH_FOLDER : PATH_FILE;
#else
    struct stat st;
    if (!path || stat(path, &st) != 0) return PATH_MISSING;
    return S_ISDIR(st.st_mode) ? PATH_FOLDER : PATH_FILE;
#endif
}

Q9Host g_host = defaultHost();

} // namespace

// The entries are matched by position, so their order must follow the members of Q9Host.
Q9Host defaultHost() {
    return Q9Host{defaultMessageBox, defaultExit, defaultBeep, defaultProgramFolder,
                  defaultCurrentFolder, defaultSetCurrentFolder, defaultOpenFile, defaultTickCount,
                  defaultGetEnvironment, defaultCreateNewFile, defaultOpenAppendFile, defaultWriteFile, defaultCloseFile,
                  defaultReplaceFile, defaultRemoveFile, defaultListFiles,
                  defaultCommandLine, defaultLocalTime, refuseStartProgram, defaultSameFile,
                  defaultPathKind};
}

const Q9Host &host() { return g_host; }

// Null entries go back to the defaults, not to the entry in force: installing only a message box
// and then only a beep leaves the default message box. Passing the returned table back restores
// the earlier state.
Q9Host setHost(const Q9Host &table) { return takeHookEntries(g_host, table, defaultHost()); }

void hostExit(int code) {
    host().exitProcess(code);
    // Reached only when the installed exitProcess returns; it ensures that hostExit never comes
    // back to its caller.
    std::_Exit(code);
}
