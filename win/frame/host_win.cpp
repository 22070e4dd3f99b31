// host_win.cpp: the portable core's platform table filled with the wide Win32 API.
#include "win/frame/host_win.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "win/frame/helper.h"
#include "host.h"
#include "win/frame/program_start.h"
#include "win/frame/window_order.h"
#include "win/wtext.h"

namespace {

int winMessageBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    return modalMessageBox(reinterpret_cast<HWND>(owner), toWide(text).c_str(), toWide(title).c_str(), flags);
}

void winExit(int code) { ExitProcess(static_cast<UINT>(code)); }

void winBeep(unsigned frequency, unsigned ms) {
    if (frequency < 37) {
        Sleep(ms); // Beep refuses frequencies below 37 Hz: a pause is meant
        return;
    }
    Beep(frequency, ms);
}

const char *winProgramFolder() {
    static std::string folder;
    if (folder.empty()) {
        wchar_t path[MAX_PATH + 1];
        DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        path[n < MAX_PATH ? n : MAX_PATH] = 0;
        folder = fromWide(path);
        std::string::size_type cut = folder.find_last_of('\\');
        folder = cut == std::string::npos ? std::string(".\\") : folder.substr(0, cut + 1);
    }
    return folder.c_str();
}

int winCurrentFolder(char *buffer, unsigned size) {
    wchar_t path[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, path);
    if (n == 0 || n > MAX_PATH || !buffer || size == 0) return 0;
    std::string s = fromWide(path);
    if (s.size() >= size) return 0;
    memcpy(buffer, s.c_str(), s.size() + 1);
    return 1;
}

int winSetCurrentFolder(const char *path) { return SetCurrentDirectoryW(toWide(path).c_str()) ? 1 : 0; }

FILE *winOpenFile(const char *path, const char *mode) {
    if (!path) return nullptr;
    return _wfopen(toWide(path).c_str(), toWide(mode).c_str());
}

uint32_t winTickCount() { return GetTickCount(); }

unsigned winGetEnvironment(const char *name, char *buffer, unsigned size) {
    if (!name || !buffer || size == 0) return 0;
    const std::wstring wideName = toWide(name);
    // Asked for its length first: a long PATH is read whole, never as nothing.
    DWORD need = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (need == 0) return 0;
    std::vector<wchar_t> value(need);
    DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), need);
    if (n == 0 || n >= need) return 0;
    std::string s = fromWide(value.data());
    if (s.size() >= size) return 0; // a cut value would name another folder or file
    memcpy(buffer, s.c_str(), s.size() + 1);
    return static_cast<unsigned>(s.size());
}

int winRenameFile(const char *from, const char *to) {
    if (!from || !to) return 0;
    return MoveFileExW(toWide(from).c_str(), toWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 1
               : 0;
}

int winRemoveFile(const char *path) { return path && DeleteFileW(toWide(path).c_str()) ? 1 : 0; }

int winListFiles(const char *pattern, void (*each)(void *, const char *), void *context) {
    if (!pattern) return 0;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(toWide(pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        ++count;
        if (each) each(context, fromWide(found.cFileName).c_str());
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return count;
}

const char *winCommandLine() {
    static std::string line;
    if (line.empty()) line = fromWide(GetCommandLineW());
    return line.c_str();
}

void winLocalTime(Q9LocalTime *now) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    *now = Q9LocalTime{t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond};
}

int winStartProgram(const char *commandLine) { return programStartStatus(startCommandLine(commandLine, SW_SHOW)); }

} // namespace

void installWin32Host() {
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
    h.renameFile = winRenameFile;
    h.removeFile = winRemoveFile;
    h.listFiles = winListFiles;
    h.commandLine = winCommandLine;
    h.localTime = winLocalTime;
    h.startProgram = winStartProgram;
    setHost(h);
    // The starter finds its programs through these.
    installProgramServices();
}
