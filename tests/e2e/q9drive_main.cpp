// q9drive: starts q9.exe with the given arguments, prints every message box it shows (answering
// each with its first button) and the exit code. For trying the program by hand under Wine:
//   wine q9drive.exe [-cwd FOLDER] [-env NAME=value]... [-wait MS] [-- ARGUMENTS...]
#include <cstdio>
#include <string>

#include "q9drive.h"

static std::string utf8(const std::wstring &w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

int wmain(int argc, wchar_t **argv) {
    q9drive::Q9::Options o;
    DWORD wait = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"-cwd" && i + 1 < argc) o.currentFolder = argv[++i];
        else if (a == L"-env" && i + 1 < argc) o.env.push_back(argv[++i]);
        else if (a == L"-wait" && i + 1 < argc) wait = (DWORD)_wtoi(argv[++i]);
        else if (a == L"--") { ++i; break; }
        else break;
    }
    for (; i < argc; ++i) {
        if (!o.arguments.empty()) o.arguments += L" ";
        o.arguments += argv[i];
    }
    q9drive::Q9 q9(o);
    if (!q9.started()) {
        std::printf("cannot start q9.exe\n");
        return 2;
    }
    for (const q9drive::Box &b : q9.collectBoxesUntilExit(wait)) {
        std::printf("box: [%s]\n%s\n", utf8(b.title).c_str(), utf8(b.text).c_str());
        for (const q9drive::Button &btn : b.buttons) std::printf("  button %d %s\n", btn.id, utf8(btn.text).c_str());
    }
    if (!q9.waitExit(100)) {
        std::printf("still running\n");
        return 3;
    }
    std::printf("exit code %lu\n", (unsigned long)q9.exitCode());
    return 0;
}
