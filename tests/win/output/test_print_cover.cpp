// The cover page's picture drawn from a diagram window of this process onto a stand-in for the
// printer's page: the objects at their scaled places, the window not repainted meanwhile, its
// view, objects, back buffer and record as they were, nothing kept or lost, and a window closed
// under the failure box left alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win/window/child.h"
#include "diagram_window.h"
#include "win/window/drawQ9Object.h"
#include "model/childtable.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "host.h"
#include "list/alloc.h"
#include "win/frame/mainwnd.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/objects.h"
#include "win/window/open_diagram.h"
#include "output/cover.h"
#include "win/output/print_cover.h"
#include "model/object_utility.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "win/frame/win_utility.h"
#include "win/frame/app_messages.h"

namespace {

int g_paints = 0;
WNDPROC g_original = nullptr;

// Counts the three paint messages and passes every message on, so the window behaves as it would
// without the count. CallWindowProcW is needed because what SetWindowLongPtrW returns may be a
// handle rather than a plain function address.
LRESULT CALLBACK countingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT || m == WM_ERASEBKGND || m == WM_NCPAINT) ++g_paints;
    return CallWindowProcW(g_original, w, m, wp, lp);
}

int quietBox(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }

// The failure box of the picture: the user closes the diagram window while it is up. From then
// on every call this program makes on that window is counted (none may come).
HWND g_closeUnderBox = nullptr;
// Set after destroyOwnWindow has returned, so calls made by the destruction itself are not
// counted. While it is null the counting functions count nothing.
HWND g_closed = nullptr;
std::vector<std::string> g_boxTitles;
int g_callsOnClosed = 0;
int closingBox(Q9Window, unsigned, const char *title, const char *) {
    g_boxTitles.push_back(title ? title : "");
    if (HWND w = g_closeUnderBox) {
        // Disarmed before the window is destroyed: a further box, even one raised during the
        // destruction, only records its title.
        g_closeUnderBox = nullptr;
        destroyOwnWindow(w);
        g_closed = w;
    }
    return Q9_IDOK;
}

// This program's import of a system function pointed at a stand-in while the record lives.
class ImportPatch {
public:
    // Walks the import directory of the running executable, found through its DOS and NT headers,
    // and swaps one address in it. Calls from this program then reach the replacement, while DLLs,
    // which have import tables of their own, still call the system function. When nothing matches,
    // slot_ stays null and patched() tells so.
    ImportPatch(const char *dll, const char *function, void *replacement) {
        BYTE *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
        auto *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto *d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); d->Name; ++d) {
            if (lstrcmpiA(reinterpret_cast<char *>(base + d->Name), dll) != 0) continue;
            // Two parallel arrays: the loader overwrites FirstThunk with addresses, so the names
            // have to be read from OriginalFirstThunk. Both pointers advance together, which makes
            // slots the address belonging to names.
            auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->OriginalFirstThunk);
            auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                auto *name = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
                if (lstrcmpA(reinterpret_cast<char *>(name->Name), function) != 0) continue;
                slot_ = &slots->u1.Function;
                previous_ = *slot_;
                put((ULONG_PTR)replacement);
                return;
            }
        }
    }
    ~ImportPatch() {
        if (slot_) put(previous_);
    }
    bool patched() const { return slot_ != nullptr; }
    template <class F> F previous() const { return reinterpret_cast<F>(previous_); }

private:
    // The import table may lie on a read-only page, so it is made writable for the one store and
    // then given its former protection. The second VirtualProtect also needs somewhere to write
    // the old value, and was serves again.
    void put(ULONG_PTR value) {
        DWORD was = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
        *slot_ = value;
        VirtualProtect(slot_, sizeof *slot_, was, &was);
    }
    ULONG_PTR *slot_ = nullptr;
    ULONG_PTR previous_ = 0;
};

// Draws nothing and reports failure, which sends the copy onto the page down its error path.
BOOL WINAPI failingStretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return FALSE; }

typedef BOOL(WINAPI *ClientRectCall)(HWND, LPRECT);
typedef LRESULT(WINAPI *SendCall)(HWND, UINT, WPARAM, LPARAM);
ClientRectCall g_clientRect = nullptr;
SendCall g_send = nullptr;
BOOL WINAPI countingClientRect(HWND w, LPRECT r) {
    // The null test matters: g_closed is null until the box has closed the window, and a call with
    // a null handle would otherwise match it.
    if (w && w == g_closed) ++g_callsOnClosed;
    return g_clientRect(w, r);
}
LRESULT WINAPI countingSend(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (w && w == g_closed) ++g_callsOnClosed;
    return g_send(w, m, wp, lp);
}

std::string writeSigned(const std::string &text) {
    return writeSignedDiagram(testTempFolder() + "q9covertest.q9", text);
}

// A white page of its own in place of the printer's.
struct Page {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr, old = nullptr;
    DWORD *bits = nullptr;
    int width = 2000, height = 2000;
    Page() {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        // A negative height puts the top row first, and 32-bit pixels leave no padding between
        // rows, so pixel (x, y) is bits[y * width + x].
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, (void **)&bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        old = (HBITMAP)SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
    }
    ~Page() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    bool dark(int x, int y) const {
        GdiFlush();
        DWORD c = bits[(size_t)y * width + x] & 0xFFFFFF;
        // Dark means the three channels add up to less than 384, an average below 128: black gives
        // 0, white 765, and a pure red, 255, still counts as dark.
        return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) < 3 * 128;
    }
    bool white() const {
        GdiFlush();
        for (int i = 0; i < width * height; ++i)
            if ((bits[i] & 0xFFFFFF) != 0xFFFFFF) return false;
        return true;
    }
};

// What a diagram window shows and holds, to be compared after the picture.
struct Snapshot {
    int32_t height, Px, Py, length, width;
    std::vector<Q9Rect> rects;
    std::vector<uint32_t> savedAreas;
    std::vector<Q9Gdi> gdi;
    std::vector<COLORREF> buffer;
    bool operator==(const Snapshot &o) const {
        auto same = [](const std::vector<Q9Rect> &a, const std::vector<Q9Rect> &b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
                    a[i].bottom != b[i].bottom)
                    return false;
            return true;
        };
        return height == o.height && Px == o.Px && Py == o.Py && length == o.length && width == o.width &&
               same(rects, o.rects) && savedAreas == o.savedAreas && gdi == o.gdi && buffer == o.buffer;
    }
};

Snapshot snapshot(HWND window, Env *env) {
    Snapshot s{env->height, env->Px, env->Py, env->length, env->width, {}, {}, {}, {}};
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Rect *r = get_object_rect(env->objTab[i]);
        // An object without a rectangle gets a zero one, and below, one without a list gets 0, so
        // entry i belongs to objTab[i] in both vectors.
        s.rects.push_back(r ? *r : Q9Rect{0, 0, 0, 0});
        Q9List *areas = get_object_saved_areas(env->objTab[i]);
        s.savedAreas.push_back(areas ? areas->count : 0);
    }
    for (Q9Gdi g : env->pens) s.gdi.push_back(g);
    for (Q9Gdi g : env->brushes) s.gdi.push_back(g);
    RECT c;
    GetClientRect(window, &c);
    for (int y = 0; y < c.bottom; y += 7)
        for (int x = 0; x < c.right; x += 7) s.buffer.push_back(GetPixel((HDC)env->bufferDC, x, y));
    return s;
}

class PrintCover : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerDiagramWindowClasses(L"Q9CoverTestMain");
    }
    // quietBox is in force before fonts and windows are made, so a box raised there returns at
    // once instead of holding up the run. The earlier host and drawing table are kept for
    // TearDown.
    void SetUp() override {
        Q9Host h{};
        h.messageBox = quietBox;
        previousHost_ = setHost(h);
        previousDraw_ = modelDraw();
        installWin32ModelDraw();
        createFonts(2, nullptr);
        main_ = makeTestMainWindow(L"Q9CoverTestMain");
        setMainWindow(main_);
        sm_clear();
    }
    // Children go before the main window. The loop takes index 0 each time and ends because a
    // destroyed window leaves the child table; it does nothing when the test has closed its window
    // already.
    void TearDown() override {
        while (getNumberOfChildren() > 0) destroyOwnWindow((HWND)childByIndex(0));
        destroyOwnWindow(main_);
        setMainWindow(nullptr);
        deleteFonts();
        setModelDraw(previousDraw_);
        setHost(previousHost_);
    }
    // Returns null unless openDiagramAt gives 1. The window is taken from index 0, so a test opens
    // one diagram at a time. UpdateWindow has it painted before the return instead of waiting for
    // the message loop.
    HWND open(const std::string &text) {
        if (openDiagramAt(main_, writeSigned(text)) != 1) return nullptr;
        HWND w = (HWND)childByIndex(0);
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
        return w;
    }
    HWND main_ = nullptr;
    Q9Host previousHost_{};
    Q9ModelDraw previousDraw_{};
};

TEST_F(PrintCover, ObjectsAtTheirScaledPlacesAndTheWindowUntouched) {
    HWND w = open("diagram\nborder d1 0 0 3000 2000\nprocess p1 200 200 500 400\nprocess p2 2400 1500 2700 1700\n"
                  "store s1 1000 900\n");
    ASSERT_TRUE(w);
    Env *env = GetChildEnv((Q9Window)w);
    ASSERT_TRUE(env);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    // Taken after the queue is emptied, so paints left over from opening belong to the state
    // before the picture.
    const Snapshot before = snapshot(w, env);
    const int blocks = wallocCount();
    g_original = (WNDPROC)SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)countingProc);
    g_paints = 0;

    Page page;
    const Q9Rect target{100, 300, 1900, 1900};
    ASSERT_EQ(print_diagram_picture(page.dc, w, target), 1);
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    // The queue was emptied once more because an invalidated window gets its WM_PAINT only when
    // messages are fetched; a postponed repaint is counted too.
    EXPECT_EQ(g_paints, 0) << "the window was repainted";
    SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)g_original);
    EXPECT_TRUE(snapshot(w, env) == before) << "the window's view, objects or record changed";
    EXPECT_EQ(wallocCount(), blocks);
    EXPECT_EQ(printingDiagramPicture, 0);

    // The first process's left edge, where the layout puts it; the page beside it is white.
    Q9Rect bounds;
    ASSERT_TRUE(coverBounds(env, &bounds));
    CoverLayout l;
    ASSERT_TRUE(coverLayout(bounds, target, &l));
    EXPECT_LT(l.scale, 1.0f); // 3000 units onto 1800 dots: reduced, from the left
    EXPECT_EQ(l.offsetX, 0);
    // The process spans 200 to 500 across and 200 to 400 down, so 300 is halfway along its left
    // edge. With bounds starting at 0 and a scale of 0.6 the point would be 100 + 120 = 220 and
    // 300 + 180 = 480.
    const int x = target.left + (int)((200 - bounds.left) * l.scale);
    const int y = target.top + (int)((300 - bounds.top) * l.scale);
    bool edge = false;
    for (int dx = -2; dx <= 2; ++dx) edge = edge || page.dark(x + dx, y);
    EXPECT_TRUE(edge) << "no process edge at " << x << ", " << y;
    EXPECT_FALSE(page.dark(x - 20, y));
    EXPECT_FALSE(page.dark(target.left + l.width + 5, y)) << "drawn beyond the picture";
}

TEST_F(PrintCover, NoObjectsNoPicture) {
    HWND w = open("diagram\nborder d1 0 0 3000 2000\n");
    ASSERT_TRUE(w);
    Page page;
    EXPECT_EQ(print_diagram_picture(page.dc, w, Q9Rect{100, 300, 1900, 1900}), 0);
    EXPECT_TRUE(page.white());
    EXPECT_EQ(print_diagram_picture(page.dc, main_, Q9Rect{100, 300, 1900, 1900}), 0) << "not a diagram window";
}

// The copy onto the page fails and shows its box; the user closes the diagram window while it
// is up. The window and its record are then left alone: no redraw switched on again, no full
// redraw of the closed diagram.
TEST_F(PrintCover, ClosingTheWindowUnderTheFailureBoxLeavesTheDiagramAlone) {
    HWND w = open("diagram\nborder d1 0 0 3000 2000\nprocess p1 200 200 500 400\nstore s1 1000 900\n");
    ASSERT_TRUE(w);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Q9Host h = host();
    h.messageBox = closingBox;
    setHost(h);
    g_boxTitles.clear();
    g_callsOnClosed = 0;
    g_closed = nullptr;
    g_closeUnderBox = w;
    Page page;
    {
        ImportPatch failing("gdi32.dll", "StretchBlt", (void *)failingStretchBlt);
        ImportPatch clientRect("user32.dll", "GetClientRect", (void *)countingClientRect);
        ImportPatch send("user32.dll", "SendMessageW", (void *)countingSend);
        // Without this check an import that was not found would leave the system function in
        // place, and a count of 0 would prove nothing.
        ASSERT_TRUE(failing.patched() && clientRect.patched() && send.patched());
        // Needed before the picture is drawn, as both counting functions call through these
        // pointers.
        g_clientRect = clientRect.previous<ClientRectCall>();
        g_send = send.previous<SendCall>();
        EXPECT_EQ(print_diagram_picture(page.dc, w, Q9Rect{100, 300, 1900, 1900}), 0);
    }
    // Cleared once the imports are restored; Windows may give the same handle value to a later
    // window.
    g_closed = nullptr;
    EXPECT_EQ(g_boxTitles, std::vector<std::string>{"Q9 - fel vid utskrift"});
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(getNumberOfChildren(), 0);
    EXPECT_EQ(g_callsOnClosed, 0) << "the closed diagram window was redrawn";
    EXPECT_EQ(printingDiagramPicture, 0);
}

} // namespace
