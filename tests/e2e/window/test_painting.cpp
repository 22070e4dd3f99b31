// End to end: what the screen shows of a diagram window is what its diagram looks like now:
// nothing of an earlier picture is left outside the diagram after zoom to fit, a wheel turn or
// maximising, and the short-text window over the diagram is never painted over.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using q9drive::Q9;
using Session = e2e::DiagramSession;

const DWORD kBackground = 0xEBEB9C; // the diagram's background, RGB(235, 235, 156)
const DWORD kMargin = 0xC0C0C0;     // the grey strips beside the diagram

// Writes the client area as a bitmap file when Q9_E2E_SHOTS names a folder, for a person to
// look at when a test fails.
void keepShot(HWND window, const wchar_t *name) {
    wchar_t folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"Q9_E2E_SHOTS", folder, MAX_PATH)) return;
    int w = 0;
    const std::vector<DWORD> pixels = e2e::clientPixels(window, &w);
    const int h = w ? (int)(pixels.size() / w) : 0;
    if (!w || !h) return;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = -h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + (DWORD)(pixels.size() * 4);
    std::string bytes(reinterpret_cast<const char *>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char *>(&info), sizeof info);
    bytes.append(reinterpret_cast<const char *>(pixels.data()), pixels.size() * 4);
    q9drive::writeFile(std::wstring(folder) + L"\\" + name + L".bmp", bytes);
}

// The rows of the client area below the diagram's lowest drawn row: everything there that is
// neither background nor margin grey is left over from another picture. The diagram ends at its
// black edge; below it the rows must be of one of the two colours.
struct Leftover {
    int rows = 0, stray = 0, firstRow = -1;
};
Leftover belowDiagram(HWND window) {
    int w = 0;
    const std::vector<DWORD> pixels = e2e::clientPixels(window, &w);
    const int h = w ? (int)(pixels.size() / w) : 0;
    Leftover l;
    // The lowest row holding a run of the diagram edge's black (its bottom line).
    int edge = -1;
    for (int y = h - 1; y >= 0 && edge < 0; --y) {
        int run = 0;
        for (int x = 0; x < w && edge < 0; ++x) {
            run = pixels[(size_t)y * w + x] == 0 ? run + 1 : 0;
            if (run > w / 3) edge = y;
        }
    }
    for (int y = edge < 0 ? 0 : edge + 1; y < h; ++y, ++l.rows)
        for (int x = 0; x < w; ++x) {
            const DWORD v = pixels[(size_t)y * w + x];
            if (v != kBackground && v != kMargin) {
                if (l.firstRow < 0) l.firstRow = y;
                ++l.stray;
            }
        }
    return l;
}

Session startKalkyl(const wchar_t *tag) {
    e2e::SessionStart how;
    how.tag = tag;
    how.diagram = e2e::exampleDiagram(L"Kalkyl.q9");
    how.fileName = L"Kalkyl.q9";
    return e2e::startDiagram(how);
}

std::string describe(const Leftover &l) {
    char text[96];
    std::snprintf(text, sizeof text, "%d stray pixels from row %d (%d rows below the diagram)", l.stray, l.firstRow,
                  l.rows);
    return text;
}

} // namespace

// Zoom to fit leaves the whole diagram smaller than the window: below it the screen shows only
// the background or the margin, after the open, after wheel turns and when maximised.
TEST(Painting, OutsideTheFittedDiagramNothingOfAnEarlierPictureIsLeft) {
    Session r = startKalkyl(L"painting-fit");
    ASSERT_TRUE(r.diagram);
    const auto below = [&] {
        e2e::paintNow(r.diagram);
        return e2e::settled(*r.q9, r.main, [&] { return belowDiagram(r.diagram).stray; });
    };
    EXPECT_EQ(below(), 0) << "after opening: " << describe(belowDiagram(r.diagram));
    keepShot(r.diagram, L"fit-open");
    RECT c{};
    GetClientRect(r.diagram, &c);
    ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, c.right / 2, c.bottom - 5));
    for (int turn : {-WHEEL_DELTA, -WHEEL_DELTA, WHEEL_DELTA}) {
        POINT p{c.right / 2, c.bottom - 5};
        ClientToScreen(r.diagram, &p);
        SendMessageW(r.diagram, WM_MOUSEWHEEL, MAKEWPARAM(0, turn), MAKELPARAM(p.x, p.y));
        EXPECT_EQ(below(), 0) << "after a wheel turn of " << turn << ": " << describe(belowDiagram(r.diagram));
    }
    keepShot(r.diagram, L"fit-wheel");
    ShowWindow(r.diagram, SW_MAXIMIZE);
    EXPECT_TRUE(e2e::waitFor([&] { return IsZoomed(r.diagram) != 0; }));
    EXPECT_EQ(below(), 0) << "maximised: " << describe(belowDiagram(r.diagram));
    keepShot(r.diagram, L"fit-maximised");
    e2e::closeProgram(r);
}

// The short-text window stays as it was drawn while the diagram under it scrolls by a line, a
// page or a wheel turn: the diagram's drawing and its copies from the back buffer leave it be.
TEST(Painting, ScrollingNeverPaintsOverTheShortTextWindow) {
    e2e::SessionStart how;
    how.tag = L"painting-short";
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram);
    RECT c{};
    GetClientRect(r.diagram, &c);
    ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, c.right / 3, c.bottom / 2));
    PostMessageW(r.diagram, WM_COMMAND, 40120, 0); // the diagram's "Sammanfattning"
    HWND box = nullptr;
    ASSERT_TRUE(e2e::waitFor([&] { return (box = e2e::childOfClass(r.diagram, L"Edit")) && IsWindowVisible(box); }));
    RECT at{};
    GetWindowRect(box, &at);
    const auto shown = [&] {
        return e2e::settled(*r.q9, r.main, [&] { return e2e::screenPixels(at); });
    };
    e2e::paintNow(box);
    const std::vector<DWORD> before = shown();
    keepShot(r.diagram, L"short-before");
    struct Step {
        const char *name;
        UINT message;
        WPARAM wParam;
    } steps[] = {{"line down", WM_VSCROLL, SB_LINEDOWN},
                 {"page down", WM_VSCROLL, SB_PAGEDOWN},
                 {"line right", WM_HSCROLL, SB_LINERIGHT},
                 {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)}};
    int moved = 0;
    for (const Step &s : steps) {
        int w = 0;
        const std::vector<DWORD> view = e2e::clientPixels(r.diagram, &w);
        POINT p{c.right / 3, c.bottom / 2};
        ClientToScreen(r.diagram, &p);
        SendMessageW(r.diagram, s.message, s.wParam, s.message == WM_MOUSEWHEEL ? MAKELPARAM(p.x, p.y) : 0);
        moved += e2e::settled(*r.q9, r.main, [&] { return e2e::clientPixels(r.diagram, &w); }) != view;
        ASSERT_TRUE(IsWindow(box)) << s.name;
        EXPECT_TRUE(shown() == before) << "the short-text window was painted over by: " << s.name;
    }
    keepShot(r.diagram, L"short-after");
    EXPECT_GT(moved, 0) << "the view never moved";
    r.q9->postKey(r.diagram, VK_ESCAPE);
    e2e::closeProgram(r);
}

// The state path with "läser fil: <path>" is on the screen while the file is read, not only
// written to the bar: the program is stopped now and then during the opening of a large diagram
// and the screen read meanwhile. The bar's first part then shows a text that is neither the one
// from before the opening nor the one after it.
TEST(Painting, TheStatusBarShowsTheFileBeingReadWhileItIsRead) {
    Q9::Options o;
    o.arguments = L"-notod";
    Session r = e2e::startProgram(o);
    ASSERT_TRUE(r.main);
    HWND bar = e2e::childOfClass(r.main, L"msctls_statusbar32");
    ASSERT_TRUE(bar);
    const std::wstring path = e2e::writeFullDiagram(q9drive::makeTempFolder(L"painting-read"));
    const RECT part = e2e::rectOnScreen(*r.q9, bar, SB_GETRECT, 0);
    ASSERT_GT(part.right - part.left, 0);
    const std::vector<DWORD> before = e2e::settled(*r.q9, r.main, [&] { return e2e::screenPixels(part); });
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(r.main, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_TRUE(e2e::dropFiles(*r.q9, r.main, {path}));
    // The window is made before its file is read; from then on until the program reads its
    // messages again, what the screen shows of the bar is sampled with the program stopped.
    const auto diagram = [&] {
        for (HWND w : r.q9->windows())
            if (Q9::className(w) == L"DiagramWindow") return true;
        return false;
    };
    ASSERT_TRUE(e2e::waitFor(diagram, 60000));
    std::vector<std::vector<DWORD>> seen;
    for (;;) {
        SuspendThread(thread);
        std::vector<DWORD> now = e2e::screenPixels(part);
        ResumeThread(thread);
        if (now != before && (seen.empty() || seen.back() != now)) seen.push_back(now);
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(r.main, WM_NULL, 0, 0, SMTO_NORMAL, 1, &result)) break;
    }
    CloseHandle(thread);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    const std::vector<DWORD> after = e2e::settled(*r.q9, r.main, [&] { return e2e::screenPixels(part); });
    bool reading = false;
    for (const auto &s : seen) reading = reading || s != after;
    EXPECT_TRUE(reading) << "the bar showed nothing between the text before the opening and the one after ("
                         << seen.size() << " pictures seen)";
    e2e::closeProgram(r);
}
