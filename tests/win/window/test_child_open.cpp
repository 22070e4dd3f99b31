// The diagram window in this process: opening signed, tampered, missing and overfull files,
// the window limit, the already-open question, the back buffer, zoom to fit, the Window-menu
// list, the scroll steps and the picture file. Boxes are recorded, never shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/frame/bitmap_picture.h"
#include "win/window/child.h"
#include "win/window/child_services.h"
#include "win/window/child_window.h"
#include "win/window/drawQ9Object.h"
#include "win/fsm/fsm_window_win.h"
#include "model/childtable.h"
#include "frame/options.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "host.h"
#include "list/alloc.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu_window_hndlr.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/line.h"
#include "model/objects.h"
#include "diagram_window.h"
#include "win/window/open_diagram.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "win/frame/win_utility.h"
#include "win/frame/app_messages.h"

namespace {

struct RecordedBox {
    std::string title, text;
};
std::vector<RecordedBox> g_boxes;
int g_answer = Q9_IDOK;

int recordBox(Q9Window, unsigned, const char *title, const char *text) {
    g_boxes.push_back(RecordedBox{title ? title : "", text ? text : ""});
    return g_answer;
}
void noBeep(unsigned, unsigned) {}

std::string tempFolder() { return testTempFolder("q9childtest"); }

// Writes the text and its "checksum" line, as the signing tool does.
std::string writeSigned(const std::string &name, const std::string &text) {
    return writeSignedDiagram(tempFolder() + name, text);
}

class ChildWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerDiagramWindowClasses(L"Q9ChildTestMain");
    }
    void SetUp() override {
        g_boxes.clear();
        g_answer = Q9_IDOK;
        Q9Host h{};
        h.messageBox = recordBox;
        h.beep = noBeep;
        previousHost = setHost(h);
        previousDraw = modelDraw();
        installDiagramWindowServices(); // the window side under test, as the program installs it
        installFsmWindowServices();
        createFonts(2, nullptr);
        main = makeTestMainWindow(L"Q9ChildTestMain");
        setMainWindow(main);
        sm_clear();
        clear_window_menu_entries();
        windowMenuItemCount = 0;
        allocatedBefore = wallocCount();
    }
    void TearDown() override {
        while (getNumberOfChildren() > 0) destroyOwnWindow((HWND)childByIndex(0));
        EXPECT_EQ(wallocCount(), allocatedBefore) << "blocks leaked";
        destroyOwnWindow(main);
        setMainWindow(nullptr);
        deleteFonts();
        setModelDraw(previousDraw);
        setHost(previousHost);
    }
    int open(const std::string &path, int newFlag = 0) {
        return openDiagramAt(main, path, newFlag);
    }
    bool boxTitled(const char *title) const {
        for (const RecordedBox &b : g_boxes)
            if (b.title == title) return true;
        return false;
    }
    HWND main = nullptr;
    Q9Host previousHost{};
    Q9ModelDraw previousDraw{};
    int allocatedBefore = 0;
};

const char kDiagram[] = "diagram\n"
                        "border d1 0 0 3000 2000\n"
                        "process p1 200 200 500 400\n"
                        "process p2 2400 1500 2700 1700\n"
                        "store s1 1000 900\n";

TEST_F(ChildWindow, SignedFileOpensReadPaintedAndFitted) {
    const std::string path = writeSigned("signed.q9", kDiagram);
    ASSERT_EQ(open(path), 1);
    ASSERT_EQ(getNumberOfChildren(), 1);
    HWND w = (HWND)childByIndex(0);
    Env *env = GetChildEnv((Q9Window)w);
    ASSERT_TRUE(env);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0].title << ": " << g_boxes[0].text;
    EXPECT_EQ(env->nextObj, 5);
    EXPECT_EQ(env->nextRect, 2);
    EXPECT_EQ(env->nextStore, 1);
    EXPECT_EQ(env->closed, 0);
    EXPECT_STREQ(env->Filename, path.c_str());
    EXPECT_EQ(GetWindow(w, GW_OWNER), main);
    wchar_t title[64];
    GetWindowTextW(w, title, 64);
    EXPECT_STREQ(title, L"signed.q9");
    EXPECT_EQ(count_window_menu_entries(), 1);
    EXPECT_EQ(window_of_window_menu_id(WINDOW_MENU_FIRST_ID), w);

    EXPECT_EQ(zoomToFit(w), 1);
    EXPECT_GT(env->height, 100);
    // The fitted view shows both processes: their interiors lie inside the client area.
    RECT c;
    GetClientRect(w, &c);
    Process *p1 = static_cast<Process *>(env->rectTab[0]);
    Process *p2 = static_cast<Process *>(env->rectTab[1]);
    for (Process *p : {p1, p2}) {
        EXPECT_GE(p->wRect.left, c.left);
        EXPECT_LE(p->wRect.right, c.right);
        EXPECT_GE(p->wRect.top, c.top);
        EXPECT_LE(p->wRect.bottom, c.bottom);
    }
    // The back buffer holds the picture: background between the objects, the process's outline
    // drawn in another colour.
    HDC b = (HDC)env->bufferDC;
    const int midY = (p1->wRect.top + p1->wRect.bottom) / 2;
    EXPECT_EQ(GetPixel(b, p1->wRect.left - 5, midY), RGB(235, 235, 156));
    EXPECT_NE(GetPixel(b, p1->wRect.left, midY), RGB(235, 235, 156));
}

// A diagram window closed while a connection line is drawn in it lets go of the line: the
// next diagram may draw one.
TEST_F(ChildWindow, ClosingAWindowEndsItsConnectionLine) {
    const std::string path = writeSigned("line.q9", kDiagram);
    ASSERT_EQ(open(path), 1);
    HWND w = (HWND)childByIndex(0);
    Env *env = GetChildEnv((Q9Window)w);
    ASSERT_TRUE(env);
    env->savedLine = create_line(env, 10, 10, 50, 50, env->pens[PEN_BLACK], nullptr, nullptr, env->pens[PEN_BACKGROUND]);
    ASSERT_TRUE(env->savedLine);
    destroyOwnWindow(w);
    EXPECT_EQ(line_owner(), nullptr);
    ASSERT_EQ(open(path), 1);
    Env *next = GetChildEnv(childByIndex(0));
    g_boxes.clear();
    Line *l = create_line(next, 10, 10, 50, 50, next->pens[PEN_BLACK], nullptr, nullptr, next->pens[PEN_BACKGROUND]);
    EXPECT_TRUE(l);
    EXPECT_FALSE(boxTitled("Q9: restriktion"));
    next->savedLine = l; // the window takes it with it in TearDown
}

// Whether the code run between two probes left a GDI object behind. The system hands out the
// handle slot freed last first: an object made and deleted again leaves the next one the same
// slot, one left behind takes it. Checked on the spot; where it does not hold the test skips.
class GdiProbe {
public:
    static bool works() {
        GdiProbe clean;
        DeleteObject(CreatePen(PS_SOLID, 1, 0));
        const bool cleanSeen = !clean.leftBehind();
        GdiProbe leaky;
        HPEN kept = CreatePen(PS_SOLID, 1, 0);
        const bool leakSeen = leaky.leftBehind();
        DeleteObject(kept);
        return cleanSeen && leakSeen;
    }
    GdiProbe() {
        HPEN p = CreatePen(PS_SOLID, 1, 0);
        slot_ = LOWORD((UINT_PTR)p);
        DeleteObject(p);
    }
    bool leftBehind() const {
        HPEN p = CreatePen(PS_SOLID, 1, 0);
        const WORD slot = LOWORD((UINT_PTR)p);
        DeleteObject(p);
        return slot != slot_;
    }

private:
    WORD slot_;
};

// The back buffer is deleted with its window, and a diagram window whose buffer context could
// not be made keeps no bitmap it cannot use.
TEST_F(ChildWindow, TheBackBufferLeavesNoGdiObjectBehind) {
    const std::string path = writeSigned("buffer.q9", kDiagram);
    ASSERT_EQ(open(path), 1);
    HWND w = (HWND)childByIndex(0);
    HGDIOBJ back = GetPropW(w, L"BackBuffer");
    ASSERT_TRUE(back);
    EXPECT_EQ(GetObjectType(back), (DWORD)OBJ_BITMAP);
    destroyOwnWindow(w);
    EXPECT_EQ(GetObjectType(back), 0u);

    if (!GdiProbe::works()) GTEST_SKIP() << "GDI handle slots are not handed out last-freed first here";
    HWND bare = CreateWindowExW(0, L"DiagramWindow", L"bare.q9", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, main, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(bare);
    Env *env = addChild((Q9Window)bare);
    ASSERT_TRUE(env);
    session_window record;
    initSessionWindow(&record);
    initEnv(env, bare, GetModuleHandleW(nullptr), 1, record);
    DeleteDC((HDC)env->bufferDC); // as if the buffer's context could not be made
    env->bufferDC = nullptr;
    SetPropW(bare, L"Env", env);
    GdiProbe probe;
    SendMessageW(bare, WM_APP, APP_INITIATE, 0);
    EXPECT_FALSE(GetPropW(bare, L"BackBuffer"));
    EXPECT_FALSE(probe.leftBehind()) << "the initiation left a GDI object behind";
    destroyOwnWindow(bare);
}

TEST_F(ChildWindow, RefusalsAndTheMissingFile) {
    // A changed line fails the check: the warning, no window, result 0.
    std::string path = writeSigned("tampered.q9", kDiagram);
    {
        FILE *f = std::fopen(path.c_str(), "r+b");
        std::fseek(f, 8, SEEK_SET);
        std::fputc('X', f);
        std::fclose(f);
    }
    EXPECT_EQ(open(path), 0);
    EXPECT_EQ(getNumberOfChildren(), 0);
    EXPECT_TRUE(boxTitled("Q9: Kontroll av diagramautencitet"));

    // A file without a check line is refused, said to be no diagram file.
    g_boxes.clear();
    path = tempFolder() + "unsigned.q9";
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fputs(kDiagram, f);
    std::fclose(f);
    EXPECT_EQ(open(path), 0);
    EXPECT_EQ(getNumberOfChildren(), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].title, "Q9 Information");

    // A missing file: the reader's message and an empty diagram of that name.
    const std::string missing = tempFolder() + "saknas.q9";
    DeleteFileA(missing.c_str());
    EXPECT_EQ(open(missing), 1);
    ASSERT_EQ(getNumberOfChildren(), 1);
    Env *env = GetChildEnv(childByIndex(0));
    EXPECT_STREQ(env->Filename, missing.c_str());
    EXPECT_EQ(env->nextObj, 2);
    EXPECT_TRUE(boxTitled("Q9"));
    // An empty diagram fits its whole extent.
    const Q9Rect box = objectsBoundingBox((HWND)childByIndex(0), 50, 50);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, env->dia_maxX);
    EXPECT_EQ(box.bottom, env->dia_maxY);
}

TEST_F(ChildWindow, OverfullFileIsAbandonedAndEverythingFreed) {
    std::string text = "diagram\nborder d1 0 0 30000 30000\n";
    for (int i = 0; i < 300; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "process p%d %d 10 %d 50\n", i, 10 + 60 * i, 60 + 60 * i);
        text += line;
    }
    const std::string path = writeSigned("overfull.q9", text);
    const int depth = sm_depth();
    EXPECT_EQ(open(path), 1);
    EXPECT_EQ(getNumberOfChildren(), 0);
    ASSERT_TRUE(boxTitled("System Q9, Q9Forge Vantage"));
    for (const RecordedBox &b : g_boxes)
        if (b.title == "System Q9, Q9Forge Vantage") {
            EXPECT_NE(b.text.find("overfull.q9"), std::string::npos);
            EXPECT_NE(b.text.find("256 objekt."), std::string::npos);
        }
    EXPECT_EQ(sm_depth(), depth);
    EXPECT_EQ(count_window_menu_entries(), 0);
}

TEST_F(ChildWindow, NinthWindowIsRefusedAndTheListFollows) {
    for (int i = 0; i < 8; ++i) ASSERT_EQ(open(tempFolder() + "new" + std::to_string(i) + ".q9", 1), 1);
    EXPECT_EQ(getNumberOfChildren(), 8);
    EXPECT_EQ(count_window_menu_entries(), 8);
    g_boxes.clear();
    EXPECT_EQ(open(tempFolder() + "ninth.q9", 1), 1);
    EXPECT_EQ(getNumberOfChildren(), 8);
    ASSERT_TRUE(boxTitled("Information - Q9Forge Vantage"));
    EXPECT_NE(g_boxes.back().text.find("Det går inte att ha mer än 8 diagramfönster öppna samtidigt."),
              std::string::npos);
    // Closing the second window renumbers the rest from 40540 in their order.
    HWND second = (HWND)childByIndex(1), third = (HWND)childByIndex(2);
    destroyOwnWindow(second);
    EXPECT_EQ(count_window_menu_entries(), 7);
    EXPECT_EQ(window_of_window_menu_id(WINDOW_MENU_FIRST_ID + 1), third);
    EXPECT_EQ(windowMenuItemCount, 7);
}

TEST_F(ChildWindow, AlreadyOpenQuestion) {
    const std::string path = writeSigned("twice.q9", kDiagram);
    ASSERT_EQ(open(path), 1);
    HWND first = (HWND)childByIndex(0);
    for (int answer : {Q9_IDCANCEL, Q9_IDNO}) {
        g_answer = answer;
        g_boxes.clear();
        EXPECT_EQ(open(path), 1);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].title, "Information");
        EXPECT_EQ(getNumberOfChildren(), 1);
        EXPECT_EQ((HWND)childByIndex(0), first);
    }
    // Yes reads it again into a new window, discarding changes without asking.
    g_answer = Q9_IDYES;
    GetChildEnv((Q9Window)first)->changeCount = 3;
    EXPECT_EQ(open(path), 1);
    EXPECT_EQ(getNumberOfChildren(), 1);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetChildEnv(childByIndex(0))->nextObj, 5);
}

TEST_F(ChildWindow, GuardWordsIntactAfterOpen) {
    ASSERT_EQ(open(tempFolder() + "guard.q9", 1), 1);
    Env *env = GetChildEnv(childByIndex(0));
    EXPECT_EQ(env->guardHead, (uint32_t)ENV_GUARD);
    EXPECT_EQ(env->guardTail, (uint32_t)ENV_GUARD);
    EXPECT_TRUE(env->textBuffer);
    EXPECT_EQ(env->objTab[0]->id, MARGIN_Q9);
    EXPECT_EQ(env->objTab[1], env->border);
    EXPECT_EQ(env->current_object, env->border);
}

TEST_F(ChildWindow, SystemPlacementBasketSlotAndAbsolutePath) {
    session_window r;
    initSessionWindow(&r); // system placement, no minimised position
    std::snprintf(r.path, sizeof r.path, "%s", "relative-new.q9");
    ASSERT_EQ(openDiagram(main, &r, 0, 0), 1);
    HWND w = (HWND)childByIndex(0);
    Env *env = GetChildEnv((Q9Window)w);
    // The relative name was made absolute before the window was made.
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    char a[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, cwd, -1, a, sizeof a, nullptr, nullptr);
    std::string want = std::string(a) + (a[std::strlen(a) - 1] == '\\' ? "" : "\\") + "relative-new.q9";
    EXPECT_STREQ(env->Filename, want.c_str());
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    ASSERT_TRUE(GetWindowPlacement(w, &p));
    RECT owner;
    GetWindowRect(main, &owner);
    EXPECT_EQ(p.ptMinPosition.x, owner.right - 2 * GetSystemMetrics(SM_CXSIZEFRAME) - 165);
    EXPECT_EQ(p.ptMinPosition.y, owner.top + GetSystemMetrics(SM_CYSIZEFRAME) + 180);
    EXPECT_GT(p.rcNormalPosition.right - p.rcNormalPosition.left, 0);
}

TEST_F(ChildWindow, ZoomStepStopsAtTheClosestView) {
    ASSERT_EQ(open(tempFolder() + "zoom.q9", 1), 1);
    Env *env = GetChildEnv(childByIndex(0));
    env->height = 100;
    zoomStep(env, 1);
    EXPECT_EQ(env->height, 100);
    zoomStep(env, 0);
    EXPECT_EQ(env->height, 101);
    zoomStep(env, 1);
    EXPECT_EQ(env->height, 100);
    env->height = 1400;
    zoomStep(env, 0);
    EXPECT_EQ(env->height, 1400);
}

// A diagram's scroll bars set again for the view they may already hold end as a plain setting
// of that view leaves them, whatever state they were in: never set, set as on opening, set
// and then disabled, or set for another view.
TEST_F(ChildWindow, ScrollBarsSetAgainEndAsAPlainSettingLeavesThem) {
    auto makeWindow = [] {
        HWND w = CreateWindowExW(0, L"Q9ChildTestMain", L"", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 40, 60, 500,
                                 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(w, SW_SHOWNOACTIVATE);
        return w;
    };
    auto fix = [](HWND w) { zoomDiagramFixer(w, 4096, 3072, 768, 1024, 100, 2000, 1500); };
    const int bars[2] = {SB_VERT, SB_HORZ};
    struct Bar {
        SCROLLINFO si;
        DWORD state;
        RECT place;
    };
    auto read = [&](HWND w, int bar) {
        Bar b{};
        b.si.cbSize = sizeof b.si;
        b.si.fMask = SIF_ALL;
        GetScrollInfo(w, bar, &b.si);
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        GetScrollBarInfo(w, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info);
        b.state = info.rgstate[0];
        b.place = info.rcScrollBar;
        return b;
    };
    HWND fresh = makeWindow();
    fix(fresh);
    SCROLLINFO view[2];
    for (int i = 0; i < 2; ++i) view[i] = read(fresh, bars[i]).si;
    destroyOwnWindow(fresh);

    struct Case {
        const char *what;
        void (*before)(HWND, int, const SCROLLINFO &);
    } cases[] = {
        {"never set", [](HWND, int, const SCROLLINFO &) {}},
        {"set as on opening",
         [](HWND w, int bar, const SCROLLINFO &v) {
             SCROLLINFO si = v;
             si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
             SetScrollInfo(w, bar, &si, TRUE);
         }},
        {"set, then disabled",
         [](HWND w, int bar, const SCROLLINFO &v) {
             SCROLLINFO si = v;
             si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
             SetScrollInfo(w, bar, &si, TRUE);
             EnableScrollBar(w, bar, ESB_DISABLE_BOTH);
         }},
        {"set for another view",
         [](HWND w, int bar, const SCROLLINFO &v) {
             SCROLLINFO si = v;
             si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
             si.nPos = v.nPos / 2;
             SetScrollInfo(w, bar, &si, TRUE);
         }},
    };
    for (const Case &k : cases) {
        HWND fixed = makeWindow(), plain = makeWindow();
        for (int i = 0; i < 2; ++i) {
            k.before(fixed, bars[i], view[i]);
            k.before(plain, bars[i], view[i]);
        }
        fix(fixed);
        for (int i = 0; i < 2; ++i) {
            SCROLLINFO si = view[i];
            si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
            SetScrollInfo(plain, bars[i], &si, TRUE);
        }
        for (int i = 0; i < 2; ++i) {
            const Bar a = read(fixed, bars[i]), b = read(plain, bars[i]);
            const char *which = bars[i] == SB_VERT ? "vertical" : "horizontal";
            EXPECT_EQ(a.si.nMin, b.si.nMin) << k.what << ", " << which;
            EXPECT_EQ(a.si.nMax, b.si.nMax) << k.what << ", " << which;
            EXPECT_EQ(a.si.nPage, b.si.nPage) << k.what << ", " << which;
            EXPECT_EQ(a.si.nPos, b.si.nPos) << k.what << ", " << which;
            EXPECT_EQ(a.state, b.state) << k.what << ", " << which;
            EXPECT_TRUE(EqualRect(&a.place, &b.place)) << k.what << ", " << which;
        }
        destroyOwnWindow(fixed);
        destroyOwnWindow(plain);
    }
}

// Where the pointer is in the window's client area, once it has come to `want` (or the last
// place seen when it has not within the time). Wine hands a move to the display and to its
// other processes asynchronously: for a moment the position read back may still be an earlier
// one reported by another process.
static POINT cursorOnceAt(HWND w, POINT want, DWORD ms = 10000) {
    const DWORD start = GetTickCount();
    POINT at{};
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        GetCursorPos(&at);
        ScreenToClient(w, &at);
        if ((at.x == want.x && at.y == want.y) || GetTickCount() - start > ms) return at;
        Sleep(20);
    }
}

TEST_F(ChildWindow, ObjectIntoViewCentresOnlyWhatLiesOutside) {
    const std::string path = writeSigned("view.q9", kDiagram);
    ASSERT_EQ(open(path), 1);
    HWND w = (HWND)childByIndex(0);
    Env *env = GetChildEnv((Q9Window)w);
    ShowWindow(w, SW_SHOWNORMAL);
    redrawEnv(env->windowDC, env->bufferDC, env, 100, 600, 400);
    Process *p1 = static_cast<Process *>(env->rectTab[0]); // near the view centre
    Process *p2 = static_cast<Process *>(env->rectTab[1]); // far outside it
    // A pointer move of the system still on its way (the window just shown) must land first.
    for (int i = 0, still = 0; i < 100 && still < 3; ++i) {
        SetCursorPos(5, 5);
        Sleep(20);
        POINT now;
        still = GetCursorPos(&now) && now.x == 5 && now.y == 5 ? still + 1 : 0;
    }
    scrollObjectIntoView(env, p1);
    EXPECT_EQ(env->Px, 600);
    EXPECT_EQ(env->Py, 400);
    const POINT centre{(p1->wRect.left + p1->wRect.right) / 2, (p1->wRect.top + p1->wRect.bottom) / 2};
    const POINT cursor = cursorOnceAt(w, centre);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
    scrollObjectIntoView(env, p2);
    EXPECT_NE(env->Px, 600);
    RECT c;
    GetClientRect(w, &c);
    const int midX = (p2->wRect.left + p2->wRect.right) / 2, midY = (p2->wRect.top + p2->wRect.bottom) / 2;
    EXPECT_NEAR(midX, c.right / 2, 2);
    EXPECT_NEAR(midY, c.bottom / 2, 2);
}

TEST(ChildPicture, SuggestedName) {
    struct Case {
        const char *file, *want;
    } cases[] = {{"C:\\d\\Order.q9", "Order.bmp"}, {"C:\\d\\Order.q9~", "Order.q9~"}, {"Order.txt", "Order.txt"},
                 {"", ""}};
    for (const Case &c : cases) {
        char out[256];
        EXPECT_STREQ(suggestedBitmapName(c.file, out, sizeof out), c.want) << c.file;
    }
}

TEST(ChildScroll, StepsAndTargets) {
    EXPECT_EQ(scrollLineStep(0, 0), 10);
    EXPECT_EQ(scrollLineStep(1, 0), 1);
    EXPECT_EQ(scrollLineStep(0, 1), 50);
    EXPECT_EQ(scrollLineStep(1, 1), 5);
    struct Case {
        int code;
        int32_t position, maximum, page, step, track, want;
    } cases[] = {
        {SB_LINEUP, 0, 4000, 400, 10, 0, 0},         // at the start nothing moves
        {SB_LINEUP, 5, 4000, 400, 10, 0, 0},         // not below 0
        {SB_LINEUP, 100, 4000, 400, 10, 0, 90},
        {SB_PAGEUP, 1000, 4000, 400, 10, 0, 900},    // a quarter page
        {SB_LINEDOWN, 4000, 4000, 400, 10, 0, 4000}, // at the end nothing moves
        {SB_LINEDOWN, 3995, 4000, 400, 10, 0, 4000},
        {SB_PAGEDOWN, 0, 4000, 400, 10, 0, 100},
        {SB_THUMBTRACK, 10, 4000, 400, 10, 9000, 4000},
        {SB_THUMBTRACK, 10, 4000, 400, 10, 1234, 1234},
        {SB_ENDSCROLL, 10, 4000, 400, 10, 1234, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scrollTarget(c.code, c.position, c.maximum, c.page, c.step, c.track), c.want) << c.code;
}

TEST(ChildZoom, FitZoomTakesTheClosestViewThatShowsTheBox) {
    const RECT client{0, 0, 800, 600};
    EXPECT_EQ(fitZoom(client, Q9Rect{0, 0, 700, 500}, 100), 100);   // fits already
    EXPECT_EQ(fitZoom(client, Q9Rect{0, 0, 1600, 500}, 100), 201);  // 1600*100/200 = 800 is not less
    EXPECT_EQ(fitZoom(client, Q9Rect{0, 0, 900000, 10}, 100), 1400); // fits at no zoom below 1400
    EXPECT_EQ(fitZoom(client, Q9Rect{0, 0, 10, 10}, 1400), 1400);
    EXPECT_EQ(fitZoom(RECT{0, 0, 0, 0}, Q9Rect{0, 0, 10, 10}, 100), -1);
}

TEST(ChildMenuList, EntriesKeepTheirOrder) {
    clear_window_menu_entries();
    HWND a = (HWND)1, b = (HWND)2, c = (HWND)3;
    char ta[] = "a", tb[] = "b", tc[] = "c";
    window_menu_entry r{};
    add_window_menu_entry(&r, a, 40540, ta);
    add_window_menu_entry(&r, b, 40541, tb);
    add_window_menu_entry(&r, c, 40542, tc);
    remove_window_menu_hwnd(&r, b, 0);
    EXPECT_EQ(r.window, b);
    renumber_window_menu(40540);
    EXPECT_EQ(window_of_window_menu_id(40540), a);
    EXPECT_EQ(window_of_window_menu_id(40541), c);
    EXPECT_EQ(window_of_window_menu_id(40542), nullptr);
    remove_window_menu_hwnd(&r, (HWND)99, 0);
    EXPECT_EQ(r.window, nullptr);
    EXPECT_EQ(r.id, (uint32_t)-1);
    EXPECT_EQ(count_window_menu_entries(), 2);
    // By id when no window is given.
    remove_window_menu_hwnd(&r, nullptr, 40541);
    EXPECT_EQ(r.window, c);
    // The 101st is dropped but handed back.
    clear_window_menu_entries();
    for (int i = 0; i < 100; ++i) add_window_menu_entry(&r, a, 40540 + i, ta);
    add_window_menu_entry(&r, c, 50000, tc);
    EXPECT_EQ(count_window_menu_entries(), 100);
    EXPECT_EQ(r.window, c);
    EXPECT_EQ(r.id, 50000u);
    EXPECT_EQ(index_of_window_menu_id(50000), -1);
    int n = 0;
    for (const window_menu_entry *e = first_window_menu_entry(); e; e = next_window_menu_entry()) ++n;
    EXPECT_EQ(n, 100);
    clear_window_menu_entries();
}

// The picture file of a window: 8 bits per pixel, 256 colours, rows padded, pixels at 1,078.
std::string readAll(const std::string &path) {
    std::string s;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}
uint32_t u32(const std::string &s, size_t at) {
    return (uint8_t)s[at] | (uint8_t)s[at + 1] << 8 | (uint8_t)s[at + 2] << 16 | (uint32_t)(uint8_t)s[at + 3] << 24;
}

TEST(BitmapPicture, WindowPictureFile) {
    struct Case {
        int width, height, row;
    } cases[] = {{100, 50, 100}, {101, 30, 104}};
    for (const Case &c : cases) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, c.width, c.height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all{0, 0, c.width, c.height};
        HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
        FillRect(memory, &all, white);
        RECT topLeft{0, 0, 10, 10}; // black in the picture's upper left corner
        FillRect(memory, &topLeft, (HBRUSH)GetStockObject(BLACK_BRUSH));
        SelectObject(memory, old);
        DeleteDC(memory);
        HGLOBAL dib = bitmapToDib(bitmap, BI_RGB, nullptr, screen); // releases the screen context
        ASSERT_TRUE(dib);
        const std::string path = tempFolder() + "picture.bmp";
        FileWriter w;
        EXPECT_EQ(writeBmpFile(path.c_str(), dib, &w), 1);
        GlobalFree(dib);
        DeleteObject(bitmap);
        const std::string s = readAll(path);
        ASSERT_GE(s.size(), (size_t)(1078 + c.row * c.height));
        EXPECT_EQ(s.substr(0, 2), "BM");
        EXPECT_EQ(u32(s, 2), s.size());
        EXPECT_EQ(u32(s, 10), 1078u);
        EXPECT_EQ(u32(s, 14), 40u);
        EXPECT_EQ((int)u32(s, 18), c.width);
        EXPECT_EQ((int)u32(s, 22), c.height);
        EXPECT_EQ((uint8_t)s[28], 8);
        EXPECT_LE(s.size(), (size_t)(1078 + c.row * c.height + 64)); // the block's rounding at most
        // Bottom-up rows: the first pixel of the last row is the upper left, black; the first
        // of the first row white.
        auto colour = [&](size_t index) {
            const size_t e = 54 + 4 * (uint8_t)s[1078 + index];
            return RGB((uint8_t)s[e + 2], (uint8_t)s[e + 1], (uint8_t)s[e]);
        };
        EXPECT_EQ(colour((size_t)c.row * (c.height - 1)), RGB(0, 0, 0));
        EXPECT_EQ(colour(0), RGB(255, 255, 255));
        EXPECT_EQ(colour((size_t)c.row * (c.height - 1) + 10), RGB(255, 255, 255));
    }
    // No folder, no file, no message.
    HGLOBAL dummy = GlobalAlloc(GMEM_FIXED, 1064);
    std::memset(dummy, 0, 1064);
    FileWriter w;
    EXPECT_EQ(writeBmpFile((tempFolder() + "no\\such\\folder\\x.bmp").c_str(), dummy, &w), 0);
    EXPECT_EQ(w.error, (uint32_t)ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(writeBmpFile("x.bmp", nullptr, &w), 0);
    EXPECT_EQ(w.error, 0u);
    GlobalFree(dummy);
    // Bit fields are refused.
    HDC screen = GetDC(nullptr);
    HBITMAP one = CreateBitmap(1, 1, 1, 1, nullptr);
    EXPECT_EQ(bitmapToDib(one, BI_BITFIELDS, nullptr, screen), nullptr);
    DeleteObject(one);
}

} // namespace
