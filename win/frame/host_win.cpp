// host_win.cpp: the portable core's platform table filled with the wide Win32 API.
#include "win/frame/host_win.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "frame/modal_depth.h"
#include "win/frame/helper.h"
#include "host.h"
#include "win/frame/program_start.h"
#include "win/wtext.h"

namespace {

// The boxes open now, oldest first, each with the hook that saw its window come; a box opened
// from inside another's message loop stands after it.
struct OpenBox {
    HHOOK hook;
    HWND window;
};
std::vector<OpenBox> g_openBoxes;

LRESULT CALLBACK seeBoxCome(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && !g_openBoxes.empty() && !g_openBoxes.back().window) {
        wchar_t name[16] = L"";
        GetClassNameW(reinterpret_cast<HWND>(wParam), name, 16);
        if (std::wcscmp(name, L"#32770") == 0) g_openBoxes.back().window = reinterpret_cast<HWND>(wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int winMessageBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    const ModalLoopScope modal;
    g_openBoxes.push_back(OpenBox{SetWindowsHookExW(WH_CBT, seeBoxCome, nullptr, GetCurrentThreadId()), nullptr});
    const int answer =
        MessageBoxW(reinterpret_cast<HWND>(owner), toWide(text).c_str(), toWide(title).c_str(), flags);
    if (g_openBoxes.back().hook) UnhookWindowsHookEx(g_openBoxes.back().hook);
    g_openBoxes.pop_back();
    return answer;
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

void *winCreateNewFile(const char *path, uint32_t *error) {
    HANDLE h = path ? CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr)
                    : INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE) return h;
    *error = path ? GetLastError() : ERROR_INVALID_PARAMETER;
    return nullptr;
}

int winWriteFile(void *file, const void *bytes, size_t size, uint32_t *error) {
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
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
        at += done;
        size -= done;
    }
    return 1;
}

int winCloseFile(void *file, uint32_t *error) {
    const BOOL flushed = FlushFileBuffers((HANDLE)file);
    DWORD code = flushed ? 0 : GetLastError();
    const BOOL closed = CloseHandle((HANDLE)file);
    if (!closed) code = GetLastError();
    if (flushed && closed) return 1;
    *error = code;
    return 0;
}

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
    h.createNewFile = winCreateNewFile;
    h.writeFile = winWriteFile;
    h.closeFile = winCloseFile;
    h.replaceFile = winReplaceFile;
    h.removeFile = winRemoveFile;
    h.listFiles = winListFiles;
    h.commandLine = winCommandLine;
    h.localTime = winLocalTime;
    h.startProgram = winStartProgram;
    setHost(h);
    // The starter finds its programs through these.
    installProgramServices();
}

HWND newestOpenBox() {
    for (auto it = g_openBoxes.rbegin(); it != g_openBoxes.rend(); ++it)
        if (it->window && IsWindow(it->window)) return it->window;
    return nullptr;
}
