// e2e.cpp: shared pieces of the end-to-end tests.
#include "e2e.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "reader/checksum.h"

namespace e2e {

void settle(q9drive::Q9 &q9, DWORD quietMs, DWORD maxMs) {
    DWORD end = GetTickCount() + maxMs, quietSince = GetTickCount();
    while ((LONG)(GetTickCount() - end) < 0 && GetTickCount() - quietSince < quietMs) {
        q9drive::Box b;
        if (q9.waitBox(b, 200)) {
            q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
            quietSince = GetTickCount();
        }
    }
}

HWND childOfClass(HWND parent, const wchar_t *className) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (q9drive::Q9::className(c) == className) return c;
    return nullptr;
}

std::string signDiagram(std::string text) {
    // A last line that is a "checksum" record goes.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t last = text.rfind('\n');
    const size_t start = last == std::string::npos ? 0 : last + 1;
    if (text.compare(start, 9, "checksum ") == 0) text.erase(start);
    if (!text.empty() && text.back() != '\n') text += '\n';
    ChecksumState state = checksumStart();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        checksumFoldLine(&state, line.c_str());
        at = end + 1;
    }
    char record[40];
    std::snprintf(record, sizeof record, "checksum %d\n", (int)checksumWord(state.digest));
    return text + record;
}

void moveMouse(const q9drive::Q9 &q9, HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    q9.postMouse(window, WM_MOUSEMOVE, x, y);
    q9drive::pause(60);
}

POINT ViewMap::client(int modelX, int modelY) const {
    return POINT{(LONG)((modelX - x0) / sx + 0.5), (LONG)((modelY - y0) / sy + 0.5)};
}

ViewMap readViewMap(const q9drive::Q9 &q9, HWND diagram, HWND statusBar) {
    ViewMap map;
    RECT c{};
    GetClientRect(diagram, &c);
    const int ax = c.right / 5, ay = c.bottom / 5, bx = c.right * 4 / 5, by = c.bottom * 4 / 5;
    int m[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        const int cx = i ? bx : ax, cy = i ? by : ay;
        // Part 4 shows the client point the window last took: once it is ours, part 3 is its
        // model point. A move that comes before the window takes input is made again.
        const std::wstring want = L"X = " + std::to_wstring(cx) + L" Y = " + std::to_wstring(cy);
        bool read = false;
        for (int tries = 0; tries < 6 && !read; ++tries) {
            moveMouse(q9, diagram, cx, cy);
            for (int k = 0; k < 10 && !read; ++k) {
                read = q9.statusText(statusBar, 4) == want &&
                       std::swscanf(q9.statusText(statusBar, 3).c_str(), L"X = %d Y = %d", &m[2 * i], &m[2 * i + 1]) == 2;
                if (!read) q9drive::pause(50);
            }
        }
        if (!read) return map;
    }
    map.sx = double(m[2] - m[0]) / (bx - ax);
    map.sy = double(m[3] - m[1]) / (by - ay);
    map.x0 = m[0] - ax * map.sx;
    map.y0 = m[1] - ay * map.sy;
    map.ok = map.sx > 0 && map.sy > 0;
    return map;
}

std::string utf8(const std::wstring &w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring makeProgramFolder(const wchar_t *tag, const std::vector<std::pair<std::wstring, std::string>> &files,
                               const std::vector<std::wstring> &keep) {
    std::wstring dir = q9drive::makeTempFolder(tag);
    std::wstring from = q9drive::programFolder();
    CopyFileW((from + L"q9.exe").c_str(), (dir + L"q9.exe").c_str(), FALSE);
    for (const std::wstring &k : keep) CopyFileW((from + k).c_str(), (dir + k).c_str(), FALSE);
    for (const auto &f : files) q9drive::writeFile(dir + f.first, f.second);
    return dir;
}

std::vector<q9drive::Box> collectBoxesClosingMainWindow(q9drive::Q9 &q9, DWORD ms) {
    // Every box is answered with its first button; once the main window stands with no box
    // open it is asked to close, which ends the program.
    std::vector<q9drive::Box> boxes;
    DWORD end = GetTickCount() + ms;
    bool closeSent = false;
    int quiet = 0; // rounds without a box: the collected messages of start-up come in a burst
    while ((LONG)(GetTickCount() - end) < 0) {
        if (q9.waitExit(0)) break;
        q9drive::Box b;
        if (q9.waitBox(b, 300)) {
            quiet = 0;
            // The tip of the day and the tips' installation check speak at start; they are
            // answered here (no more tips) and left to the tips' own tests.
            const std::wstring &t = b.text;
            bool tip = t.size() >= 10 && t.compare(t.size() - 10, 10, L"Fler tips?") == 0;
            bool tipsInstallation = t.find(L"Q9.tod") != std::wstring::npos;
            if (!tip && !tipsInstallation) boxes.push_back(b);
            int button = tip ? IDNO : b.buttons.empty() ? IDOK : b.buttons.front().id;
            if (!q9.answer(b, button)) break;
            continue;
        }
        if (!closeSent && ++quiet >= 3) {
            for (HWND w : q9.windows())
                if (q9drive::Q9::className(w) == L"Q9" && IsWindowVisible(w)) {
                    PostMessageW(w, WM_CLOSE, 0, 0);
                    closeSent = true;
                }
        }
    }
    q9.waitExit((DWORD)std::max<LONG>(100, (LONG)(end - GetTickCount())));
    return boxes;
}

void answerStartupBoxes(q9drive::Q9 &q9, HWND main) {
    for (int quiet = 0; main && quiet < 3 && !q9.waitExit(0);) {
        q9drive::Box b;
        if (q9.waitBox(b, 300)) {
            quiet = 0;
            q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        } else if (IsWindowVisible(main)) {
            ++quiet;
        }
    }
}

std::vector<q9drive::Box> runToExit(const std::wstring &arguments, long *exitCode, const std::wstring &exe,
                                    const std::wstring &cwd) {
    q9drive::Q9::Options o;
    o.arguments = arguments;
    o.exe = exe;
    o.currentFolder = cwd;
    q9drive::Q9 q9(o);
    std::vector<q9drive::Box> boxes;
    if (!q9.started()) {
        *exitCode = -2;
        return boxes;
    }
    boxes = collectBoxesClosingMainWindow(q9, 30000);
    *exitCode = q9.waitExit(100) ? (long)q9.exitCode() : -1;
    return boxes;
}

} // namespace e2e
