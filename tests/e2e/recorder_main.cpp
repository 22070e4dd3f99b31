// recorder_main.cpp: stands in for the program the registry names for html pages (and for any
// other outside program a test registers or binds as a postprocessor): it appends what it was
// asked to open, one line per start, to the file named by Q9_RECORD_FILE, and ends. With
// Q9_RECORD_SHOW set the line begins with the show state it was started with ("show=N|", or
// "show=-|" when none was given).
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv) {
    wchar_t path[MAX_PATH] = {0};
    if (!GetEnvironmentVariableW(L"Q9_RECORD_FILE", path, MAX_PATH)) return 2;
    std::wstring line;
    if (GetEnvironmentVariableW(L"Q9_RECORD_SHOW", nullptr, 0)) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        GetStartupInfoW(&si);
        line += (si.dwFlags & STARTF_USESHOWWINDOW) ? L"show=" + std::to_wstring(si.wShowWindow) + L"|" : L"show=-|";
    }
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += L'|';
        line += argv[i];
    }
    line += L'\n';
    int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), &bytes[0], n, nullptr, nullptr);
    FILE *f = _wfopen(path, L"ab");
    if (!f) return 3;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return 0;
}
