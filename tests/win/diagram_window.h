// diagram_window.h: a diagram window of this process for a test or benchmark: the window
// classes, a signed diagram file in the temporary folder and the window opened on it as the
// program opens one from a session.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "win/analysis/calcdlg.h"
#include "win/analysis/textsearch_win.h"
#include "win/window/diagram_iface.h"
#include "frame/session.h"
#include "win/window/open_diagram.h"
#include "reader/checksum.h"
#include "reader/integrity.h"

// The user's temporary folder, ending in a backslash; with a name, its subfolder (made).
inline std::string testTempFolder(const char *sub = nullptr) {
    wchar_t w[MAX_PATH];
    GetTempPathW(MAX_PATH, w);
    char a[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, w, -1, a, sizeof a, nullptr, nullptr);
    std::string folder = a;
    if (sub) {
        folder += std::string(sub) + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    return folder;
}

// Writes the text and its "checksum" line to path, as the signing tool does; answers the path.
inline std::string writeSignedDiagram(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "w+b");
    std::fwrite(text.data(), 1, text.size(), f);
    uint32_t digest = 0;
    streamDigest(f, &digest);
    std::fseek(f, 0, SEEK_END);
    std::fprintf(f, "checksum %d\n", (int)checksumWord(digest));
    std::fclose(f);
    return path;
}

// The diagram window's class with the program's procedure, and a plain main window's class.
// The tool windows a diagram window closes when it goes ("Kalkyl", "Textsökning") are the
// program's own, as it installs them.
inline void registerDiagramWindowClasses(const wchar_t *mainClass) {
    installCalcDialog();
    installTextSearch();
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_DBLCLKS | CS_OWNDC;
    c.lpfnWndProc = ChildWindowFunc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"DiagramWindow";
    RegisterClassExW(&c);
    WNDCLASSW m{};
    m.lpfnWndProc = DefWindowProcW;
    m.hInstance = GetModuleHandleW(nullptr);
    m.lpszClassName = mainClass;
    RegisterClassW(&m);
}

// The main window of that class, 1000 by 700 at the screen's origin.
inline HWND makeTestMainWindow(const wchar_t *mainClass) {
    return CreateWindowExW(0, mainClass, L"main", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// openDiagram's answer for the file, in a window placed at (10, 10)-(810, 610).
inline int openDiagramAt(HWND main, const std::string &path, int newFlag = 0) {
    session_window r;
    initSessionWindow(&r);
    r.left = 10, r.top = 10, r.right = 810, r.bottom = 610;
    std::snprintf(r.path, sizeof r.path, "%s", path.c_str());
    return openDiagram(main, &r, newFlag, 0);
}
