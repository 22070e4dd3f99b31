// End to end: opening diagrams as a user does: named on the command line, dropped on the main
// window; the refusals (a tampered file, a ninth window); a missing file; the painted window,
// its caption and the status bar as a repaint draws them.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

using q9drive::Box;
using q9drive::Q9;

const COLORREF kBackground = RGB(235, 235, 156);

// Session::boxes keeps the boxes of start-up.
using Session = e2e::DiagramSession;

// Answers every box with its first button until the program reads its messages with none
// open, and records them (but the tips' installation check).
void settle(Session &r) {
    std::vector<Box> seen;
    e2e::answerStartupBoxes(*r.q9, r.main, &seen);
    for (const Box &b : seen)
        if (b.text.find(L"Q9.tod") == std::wstring::npos) r.boxes.push_back(b);
}

// Each run has a session folder of its own, so no window of an earlier run is reopened.
Session start(const std::wstring &arguments) {
    Q9::Options o;
    o.arguments = arguments;
    o.env.push_back(L"session=" + q9drive::makeTempFolder(L"diagram-session"));
    Session r;
    r.q9.reset(new Q9(o));
    r.main = r.q9->waitWindow(L"Q9");
    settle(r);
    return r;
}

void closeExpectingExitZero(Session &r) { e2e::closeProgram(r, e2e::Answer::FirstButton, true); }

std::vector<HWND> diagramWindows(const Q9 &q9) {
    std::vector<HWND> out;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) out.push_back(w);
    return out;
}

std::wstring example(const wchar_t *name) { return q9drive::programFolder() + L"examples\\" + name; }

// A copy of a shipped example in the test's folder.
std::wstring copyExample(const std::wstring &folder, const wchar_t *from, const std::wstring &to) {
    const std::wstring path = folder + to;
    q9drive::writeFile(path, q9drive::readFile(example(from)));
    return path;
}

// Pixels of the window's client area read from the screen on a grid: how many show the
// diagram's background and how many something drawn on it.
struct Sample {
    int background = 0, other = 0;
};
Sample sampleClient(HWND window) {
    Sample s;
    int width = 0;
    const std::vector<DWORD> pixels = e2e::clientPixels(window, &width);
    if (width <= 0) return s;
    const int height = (int)(pixels.size() / (size_t)width);
    const DWORD background = e2e::rgbValue(kBackground);
    for (int y = 2; y < height - 2; y += 3)
        for (int x = 2; x < width - 2; x += 3)
            ++(pixels[(size_t)y * width + x] == background ? s.background : s.other);
    return s;
}

bool anyBoxWithTitle(const std::vector<Box> &boxes, const std::wstring &title) {
    for (const Box &b : boxes)
        if (b.title == title) return true;
    return false;
}

TEST(Diagram, CommandLineFileOpensPaintedAndFitted) {
    const std::wstring folder = q9drive::makeTempFolder(L"diagram-open");
    const std::wstring path = copyExample(folder, L"Orderflode.q9", L"Orderflode.q9");
    Session r = start(L"-notod " + path);
    ASSERT_TRUE(r.main);
    EXPECT_TRUE(r.boxes.empty()) << e2e::utf8(r.boxes.empty() ? L"" : r.boxes[0].title + L": " + r.boxes[0].text);
    std::vector<HWND> windows = diagramWindows(*r.q9);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Q9::title(windows[0]), L"Orderflode.q9");
    EXPECT_EQ(GetWindow(windows[0], GW_OWNER), r.main);
    // Fitted: the whole diagram of 2400 x 1600 units needs a zoom above 100 in a window of
    // the default size, so the scroll range covers the view and the painted client area shows
    // both background and drawing.
    // Read from the screen until the picture has reached it.
    BringWindowToTop(windows[0]);
    e2e::paintNow(windows[0]);
    Sample s = sampleClient(windows[0]);
    e2e::waitFor([&] { return (s = sampleClient(windows[0])).background > 100 && s.other > 20; }, 5000);
    EXPECT_GT(s.background, 100);
    EXPECT_GT(s.other, 20) << s.background;
    // The painting comes from the back buffer: covering and uncovering the window gives the
    // same picture again.
    InvalidateRect(windows[0], nullptr, TRUE);
    e2e::paintNow(windows[0]);
    Sample again = sampleClient(windows[0]);
    e2e::waitFor([&] { return std::abs((again = sampleClient(windows[0])).other - s.other) <= s.other / 10 + 2; }, 5000);
    EXPECT_NEAR(again.other, s.other, s.other / 10 + 2);
    closeExpectingExitZero(r);
}

TEST(Diagram, DroppedFilesOpenAndTheNinthIsRefused) {
    const std::wstring folder = q9drive::makeTempFolder(L"diagram-drop");
    std::vector<std::wstring> files;
    for (int i = 1; i <= 9; ++i)
        files.push_back(copyExample(folder, L"Reklamation.q9", L"R" + std::to_wstring(i) + L".q9"));
    Session r = start(L"-notod");
    ASSERT_TRUE(r.main);
    r.boxes.clear();
    ASSERT_TRUE(e2e::dropFiles(*r.q9, r.main, files));
    // The drop opens every window, and refuses the ninth, before the program reads on.
    settle(r);
    EXPECT_EQ(diagramWindows(*r.q9).size(), 8u);
    ASSERT_TRUE(anyBoxWithTitle(r.boxes, L"Information - Q9Forge Vantage")) << r.boxes.size();
    for (const Box &b : r.boxes)
        if (b.title == L"Information - Q9Forge Vantage") {
            EXPECT_NE(b.text.find(L"Det går inte att ha mer än 8 diagramfönster öppna samtidigt."), std::wstring::npos);
        }
    // Each window has its file's name.
    int named = 0;
    for (HWND w : diagramWindows(*r.q9))
        for (int i = 1; i <= 8; ++i)
            if (Q9::title(w) == L"R" + std::to_wstring(i) + L".q9") ++named;
    std::wstring titles;
    for (HWND w : diagramWindows(*r.q9)) titles += Q9::title(w) + L"|";
    EXPECT_EQ(named, 8) << e2e::utf8(titles);
    closeExpectingExitZero(r);
}

// Opening paints the status bar once, when messages are next read, and the new window's frame
// once, with its activation: what the screen then shows of both is what a repaint draws.
TEST(Diagram, ADroppedDiagramShowsItsCaptionAndTheStatusBarAsARepaintDrawsThem) {
    const std::wstring folder = q9drive::makeTempFolder(L"diagram-firstpaint");
    Session r = start(L"-notod");
    ASSERT_TRUE(r.main);
    HWND bar = e2e::childOfClass(r.main, STATUSCLASSNAMEW);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(e2e::dropFiles(*r.q9, r.main, {copyExample(folder, L"Reklamation.q9", L"R.q9")}));
    settle(r);
    const std::vector<HWND> windows = diagramWindows(*r.q9);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_EQ(GetForegroundWindow(), windows[0]);
    RECT caption{}, barRect{};
    GetWindowRect(windows[0], &caption);
    caption.bottom = caption.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    GetWindowRect(bar, &barRect);
    const auto shown = [&] { return std::make_pair(e2e::screenPixels(caption), e2e::screenPixels(barRect)); };
    const auto opened = e2e::settled(*r.q9, r.main, shown);
    RedrawWindow(windows[0], nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const auto repainted = e2e::settled(*r.q9, r.main, shown);
    EXPECT_TRUE(opened.first == repainted.first) << "the caption differs from its repaint";
    EXPECT_TRUE(opened.second == repainted.second) << "the status bar differs from its repaint";
    closeExpectingExitZero(r);
}

TEST(Diagram, TamperedFileIsRefusedWithTheWarning) {
    const std::wstring folder = q9drive::makeTempFolder(L"diagram-tampered");
    std::string text = q9drive::readFile(example(L"Reklamation.q9"));
    const size_t at = text.find("Granska");
    ASSERT_NE(at, std::string::npos);
    text[at] = 'K';
    const std::wstring path = folder + L"Tampered.q9";
    q9drive::writeFile(path, text);
    Session r = start(L"-notod " + path);
    ASSERT_TRUE(r.main);
    EXPECT_TRUE(diagramWindows(*r.q9).empty());
    ASSERT_TRUE(anyBoxWithTitle(r.boxes, L"Q9: Kontroll av diagramautencitet"));
    closeExpectingExitZero(r);
}

// A store has no signals: a signal line under one is reported for each id, the audit after the
// step names the signal that never got its record, and the rest of the diagram is read.
TEST(Diagram, SignalLinesUnderAStoreAreReportedAndTheRestIsRead) {
    const std::wstring folder = q9drive::makeTempFolder(L"diagram-storesignal");
    std::string text = q9drive::readFile(example(L"Orderflode.q9"));
    text.erase(text.rfind("checksum "));
    const std::string store = "store s1 200 250 0 14540253\n";
    const size_t at = text.find(store);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + store.size(), "outsignal g9\n");
    const std::wstring path = folder + L"Lagersignal.q9";
    q9drive::writeFile(path, e2e::signDiagram(text));
    Q9::Options o;
    o.arguments = L"-notod " + path;
    o.env.push_back(L"session=" + q9drive::makeTempFolder(L"diagram-session"));
    Q9 q9(o);
    std::vector<Box> boxes;
    // The audit's box goes on with Ignore; every other box with its first button, until the
    // diagram stands and no box has come for a while.
    DWORD quietSince = GetTickCount();
    for (DWORD end = GetTickCount() + 20000; (LONG)(GetTickCount() - end) < 0;) {
        Box b;
        if (q9.waitBox(b, 300)) {
            boxes.push_back(b);
            q9.answer(b, b.title == L"auditDiagram" ? IDIGNORE : b.buttons.empty() ? IDOK : b.buttons.front().id);
            quietSince = GetTickCount();
        } else if (!diagramWindows(q9).empty() && GetTickCount() - quietSince > 2000) {
            break;
        }
    }
    auto titled = [&](const wchar_t *title) {
        for (const Box &b : boxes)
            if (b.title == title) return &b;
        return static_cast<const Box *>(nullptr);
    };
    EXPECT_TRUE(titled(L"Missing code"));
    const Box *audit = titled(L"auditDiagram");
    ASSERT_TRUE(audit);
    EXPECT_NE(audit->text.find(L"signal g9"), std::wstring::npos) << e2e::utf8(audit->text);
    EXPECT_TRUE(titled(L"Inläsningsproblem"));
    EXPECT_EQ(diagramWindows(q9).size(), 1u);
    Session r;
    r.main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(r.main);
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(q9.waitExit(15000));
}

TEST(Diagram, MissingFileGivesAnEmptyDiagramOfThatName) {
    const std::wstring folder = q9drive::makeTempFolder(L"diagram-missing");
    Session r = start(L"-notod " + folder + L"Saknas.q9");
    ASSERT_TRUE(r.main);
    bool told = false;
    for (const Box &b : r.boxes) told = told || b.text.find(L"Ett nytt tomt diagram skapas.") != std::wstring::npos;
    EXPECT_TRUE(told);
    std::vector<HWND> windows = diagramWindows(*r.q9);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Q9::title(windows[0]), L"Saknas.q9");
    closeExpectingExitZero(r);
}

TEST(Diagram, WindowMenuListsTheDiagramsAndActivatesTheChosenOne) {
    const std::wstring folder = q9drive::makeTempFolder(L"diagram-menu");
    const std::wstring a = copyExample(folder, L"Reklamation.q9", L"A.q9");
    const std::wstring b = copyExample(folder, L"Reklamation.q9", L"B.q9");
    Session r = start(L"-notod " + a + L" " + b);
    ASSERT_TRUE(r.main);
    HWND windowA = nullptr, windowB = nullptr;
    for (HWND w : diagramWindows(*r.q9)) {
        if (Q9::title(w) == L"A.q9") windowA = w;
        if (Q9::title(w) == L"B.q9") windowB = w;
    }
    ASSERT_TRUE(windowA && windowB);
    // The later one is active; "Fönster" and its first numbered entry bring the first back.
    EXPECT_EQ(GetForegroundWindow(), windowB);
    ASSERT_TRUE(e2e::pointerAwayFromMenus(r.main));
    PostMessageW(r.main, WM_SYSKEYDOWN, 'F', 0x20000001 | (MapVirtualKeyW('F', 0) << 16));
    PostMessageW(r.main, WM_SYSKEYUP, 'F', 0xE0000001 | (MapVirtualKeyW('F', 0) << 16));
    ASSERT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(*r.q9); })) << "the Window menu did not open";
    PostMessageW(r.main, WM_CHAR, '1', 1);
    EXPECT_TRUE(e2e::waitFor([&] { return GetForegroundWindow() == windowA; }));
    closeExpectingExitZero(r);
}

} // namespace
