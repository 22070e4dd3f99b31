// host_win.cpp: the portable core's platform table filled with the wide Win32 API.
#include "win/frame/host_win.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "frame/filename.h"
#include "frame/terms.h"
#include "win/frame/helper.h"
#include "host.h"
#include "win/frame/program_start.h"
#include "win/frame/samefile.h"
#include "win/frame/window_order.h"
#include "win/wtext.h"

namespace {

// Implements the core's platform table on Win32 and refuses names that Windows-1252 cannot hold.
// The core speaks narrow text, so the entries widen what they are given and convert results back.
// installWin32Host fills the table, and the core then calls through it. Failures come back as 0 or
// null, and the file-writing entries also give the system's error code. The program folder and the
// command line are worked out once and kept in statics, so the pointers handed out stay valid. All
// boxes here go through shownBox, whose wide text can show names the core cannot hold.
int shownBox(HWND owner, unsigned flags, const wchar_t *title, const wchar_t *text) {
    return modalMessageBox(owner, text, title, flags);
}

// The widened temporaries live until the full call ends, so their pointers hold while the box is
// up.
int winMessageBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    return shownBox(reinterpret_cast<HWND>(owner), flags, toWide(title).c_str(), toWide(text).c_str());
}

void winExit(int code) { ExitProcess(static_cast<UINT>(code)); }

void winBeep(unsigned frequency, unsigned ms) {
    if (frequency < 37) {
        Sleep(ms); // Beep refuses frequencies below 37 Hz: a pause is meant
        return;
    }
    Beep(frequency, ms);
}

// The module's full path, however long: never cut at MAX_PATH.
std::wstring modulePath() {
    // Starts at 261 characters and doubles. A result as long as the buffer means the path was cut,
    // so only a shorter one is accepted.
    std::vector<wchar_t> path(MAX_PATH + 1);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), (DWORD)path.size());
        if (n == 0) return std::wstring();
        if (n < path.size()) return std::wstring(path.data(), n);
        // Gives up once a buffer of at least 32768 was too small: 261 doubled seven times is
        // 33408, the last size tried.
        if (path.size() >= 32768) return std::wstring();
        path.resize(path.size() * 2);
    }
}

// Keeps the closing backslash, so "C:\Q9\q9.exe" gives "C:\Q9\" and a file name can be appended
// directly. Without a path it falls back to the current folder.
std::wstring wideProgramFolder() {
    const std::wstring path = modulePath();
    const std::wstring::size_type cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring(L".\\") : path.substr(0, cut + 1);
}

const char *winProgramFolder() {
    // Held exactly: the start refuses a folder whose name Windows-1252 cannot hold.
    static std::string folder;
    if (folder.empty() && !fromWideExact(wideProgramFolder().c_str(), folder)) folder = fromWide(wideProgramFolder().c_str());
    return folder.c_str();
}

int winCurrentFolder(char *buffer, unsigned size) {
    if (!buffer || size == 0) return 0;
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it. So n >= need means the folder changed to a longer one in between.
    const DWORD need = GetCurrentDirectoryW(0, nullptr);
    if (need == 0) return 0;
    std::vector<wchar_t> path(need);
    const DWORD n = GetCurrentDirectoryW(need, path.data());
    std::string s;
    // A folder that cannot be held is no folder here: the callers take their fallback.
    if (n == 0 || n >= need || !fromWideExact(path.data(), s) || s.size() >= size) return 0;
    memcpy(buffer, s.c_str(), s.size() + 1);
    return 1;
}

int winSetCurrentFolder(const char *path) { return SetCurrentDirectoryW(toWide(path).c_str()) ? 1 : 0; }

FILE *winOpenFile(const char *path, const char *mode) {
    if (!path) return nullptr;
    return _wfopen(toWide(path).c_str(), toWide(mode).c_str());
}

uint32_t winTickCount() { return GetTickCount(); }

// Returns the length without the terminator. Missing, empty and too long values all give 0, and a
// value Windows-1252 cannot hold gives Q9_ENV_REFUSED after its box.
unsigned winGetEnvironment(const char *name, char *buffer, unsigned size) {
    if (!name || !buffer || size == 0) return 0;
    const std::wstring wideName = toWide(name);
    // Asked for its length first: a long PATH is read whole, never as nothing.
    DWORD need = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (need == 0) return 0;
    std::vector<wchar_t> value(need);
    DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), need);
    if (n == 0 || n >= need) return 0;
    std::string s;
    // Emptied before the checks below, so a refused or too long value leaves an empty string. The
    // earlier returns leave the buffer untouched.
    buffer[0] = 0;
    if (!nameFromWide(nullptr, value.data(), s)) return Q9_ENV_REFUSED; // never a look-alike folder
    if (s.size() >= size) return 0; // a cut value would name another folder or file
    memcpy(buffer, s.c_str(), s.size() + 1);
    return static_cast<unsigned>(s.size());
}

// CREATE_NEW fails when the file exists, so nothing is overwritten, and share mode 0 keeps others
// out while it is open. The error is set only on failure.
void *winCreateNewFile(const char *path, uint32_t *error) {
    HANDLE h = path ? CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr)
                    : INVALID_HANDLE_VALUE;
    // A failed open gives INVALID_HANDLE_VALUE, which is not null, so it is turned into the null
    // the caller tests for.
    if (h != INVALID_HANDLE_VALUE) return h;
    *error = path ? GetLastError() : ERROR_INVALID_PARAMETER;
    return nullptr;
}

// Append access alone: the system puts every write at the file's end as it is then.
void *winOpenAppendFile(const char *path, uint32_t *error) {
    HANDLE h = path ? CreateFileW(toWide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                    : INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE) return h;
    *error = path ? GetLastError() : ERROR_INVALID_PARAMETER;
    return nullptr;
}

// Writes everything or returns 0, though part of the bytes may be in the file by then. A size of 0
// succeeds without a call.
int winWriteFile(void *file, const void *bytes, size_t size, uint32_t *error) {
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        // WriteFile takes a 32-bit count, so large blocks go in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three rounds.
        const DWORD piece = size > (1u << 30) ? (1u << 30) : (DWORD)size;
        DWORD done = 0;
        if (!WriteFile((HANDLE)file, at, piece, &done, nullptr)) {
            *error = GetLastError();
            return 0;
        }
        if (done == 0) { // the system took nothing and said nothing: no room
            *error = ERROR_DISK_FULL;
            return 0;
        }
        // Advances by what was taken, not by the piece, so a short write goes on where it stopped.
        at += done;
        size -= done;
    }
    return 1;
}

int winCloseFile(void *file, uint32_t *error) {
    // Flushing first brings out write errors the system was still holding back. The handle is
    // closed even when the flush fails, and a close error replaces the flush error. Only both
    // succeeding gives 1.
    const BOOL flushed = FlushFileBuffers((HANDLE)file);
    DWORD code = flushed ? 0 : GetLastError();
    const BOOL closed = CloseHandle((HANDLE)file);
    if (!closed) code = GetLastError();
    if (flushed && closed) return 1;
    *error = code;
    return 0;
}

// An existing target is replaced, and write-through makes the call wait until the move is on disk.
// Copying is not allowed, so a move to another volume fails.
int winReplaceFile(const char *from, const char *to, uint32_t *error) {
    if (from && to &&
        MoveFileExW(toWide(from).c_str(), toWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 1;
    *error = from && to ? GetLastError() : ERROR_INVALID_PARAMETER;
    return 0;
}

int winRemoveFile(const char *path) { return path && DeleteFileW(toWide(path).c_str()) ? 1 : 0; }

int winListFiles(const char *pattern, void (*each)(void *, const char *), void *context) {
    if (!pattern) return 0;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(toWide(pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        // In a do-while, continue goes to the condition, so the search still advances. Folders are
        // neither counted nor reported.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Counted before the name is converted, so the result can exceed the number of calls to
        // each.
        ++count;
        std::string name;
        // A file whose name cannot be held is not one of the program's: "?" would match others.
        if (!fromWideExact(found.cFileName, name)) continue;
        if (each) each(context, name.c_str());
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return count;
}

const char *winCommandLine() { return heldCommandLine().c_str(); }

void winLocalTime(Q9LocalTime *now) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    *now = Q9LocalTime{t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond};
}

int winSameFile(const char *a, const char *b) { return sameFile(a, b) ? 1 : 0; }

// Any failure to read the attributes counts as missing, also when access is denied.
int winPathKind(const char *path) {
    const DWORD a = path ? GetFileAttributesW(toWide(path).c_str()) : INVALID_FILE_ATTRIBUTES;
    if (a == INVALID_FILE_ATTRIBUTES) return PATH_MISSING;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? PATH_FOLDER : PATH_FILE;
}

int winStartProgram(const char *commandLine) { return programStartStatus(startCommandLine(commandLine, SW_SHOW)); }

} // namespace

// Converts the folder itself rather than asking winProgramFolder, which falls back to an inexact
// text and so cannot tell the difference.
bool programFolderHeld() {
    const std::wstring folder = wideProgramFolder();
    std::string held;
    if (fromWideExact(folder.c_str(), held)) return true;
    std::wstring text = toWide(translate("Q9 kan inte köras från mappen"));
    text += L"\n\n" + folder + L"\n\n";
    text += toWide(translate("Mappens namn har tecken som inte finns i Windows-1252, så Q9 skulle inte hitta sina egna "
                             "filer (språk, tips, inställningar, sessionen). Flytta Q9 till en mapp vars namn bara har "
                             "sådana tecken."));
    shownBox(nullptr, MB_OK | MB_ICONSTOP | MB_TOPMOST | MB_TASKMODAL, L"Q9", text.c_str());
    return false;
}

const std::string &heldCommandLine() {
    static bool done = false;
    static std::string line;
    if (done) return line;
    // Set before the parsing, since a refusal box may open below. A call arriving meanwhile gets
    // the line built so far instead of parsing again and repeating the boxes.
    done = true;
    const wchar_t *p = GetCommandLineW();
    bool program = true;
    while (p && *p) {
        // Blanks are copied one by one, so a refused argument leaves those on both sides. Only the
        // space separates; a tab belongs to its argument.
        if (*p == L' ') {
            line += ' ';
            ++p;
            continue;
        }
        // One argument as the options' reader splits it: up to a blank outside double quotes.
        const wchar_t *end = p;
        // Quotes may open in mid-argument: a"b c"d is one argument, its inner blank included.
        while (*end && *end != L' ') {
            if (*end == L'"') {
                ++end;
                while (*end && *end != L'"') ++end;
                // An unclosed quote runs to the end of the line. Stopping here keeps the step
                // below from passing the terminator.
                if (!*end) break;
            }
            ++end;
        }
        const std::wstring argument(p, end);
        std::string held;
        if (fromWideExact(argument.c_str(), held)) {
            line += held;
        } else if (program) {
            line += fromWide(argument.c_str()); // its folder is held; its own name is read nowhere
        } else {
            // The quotes are dropped for the box only, so the user sees the plain name.
            std::wstring shown;
            for (wchar_t c : argument)
                if (c != L'"') shown += c;
            refuseUnholdableName(nullptr, shown.c_str());
        }
        program = false;
        p = end;
    }
    return line;
}

void installWin32Host() {
    // Starts from the default table, so entries not set below keep their defaults.
    Q9Host h = defaultHost();
    h.messageBox = winMessageBox;
    h.exitProcess = winExit;
    h.beep = winBeep;
    h.programFolder = winProgramFolder;
    h.currentFolder = winCurrentFolder;
    h.setCurrentFolder = winSetCurrentFolder;
    h.openFile = winOpenFile;
    h.tickCount = winTickCount;
    h.getEnvironment = winGetEnvironment;
    h.createNewFile = winCreateNewFile;
    h.openAppendFile = winOpenAppendFile;
    h.writeFile = winWriteFile;
    h.closeFile = winCloseFile;
    h.replaceFile = winReplaceFile;
    h.removeFile = winRemoveFile;
    h.listFiles = winListFiles;
    h.commandLine = winCommandLine;
    h.localTime = winLocalTime;
    h.startProgram = winStartProgram;
    h.sameFile = winSameFile;
    h.pathKind = winPathKind;
    setHost(h);
    // The starter finds its programs through these.
    installProgramServices();
}

// The name stays wide all the way to the box, so it shows the very characters the conversion would
// lose. A null name shows as blank.
void refuseUnholdableName(HWND owner, const wchar_t *name) {
    std::wstring text = toWide(translate("Namnet"));
    text += L"\n\n";
    text += name ? name : L"";
    text += L"\n\n";
    text += toWide(translate("har tecken som Q9 inte kan hålla (Q9 tar bara namn i Windows-1252). Ingenting öppnades "
                             "eller skrevs under namnet."));
    shownBox(owner, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST | MB_TASKMODAL, toWide(translate("Q9: ogiltigt namn")).c_str(),
             text.c_str());
}

bool nameFromWide(HWND owner, const wchar_t *name, std::string &out, std::size_t size) {
    if (!fromWideExact(name, out)) {
        refuseUnholdableName(owner, name);
        return false;
    }
    // A size of 0 means no limit. Otherwise the terminator must fit too: a field of 260 bytes
    // takes at most 259 characters.
    if (size && out.size() >= size) {
        // The box needs the text, so `out` is cleared only afterwards.
        refuseLongFileName(out.c_str(), size);
        out.clear();
        return false;
    }
    return true;
}
