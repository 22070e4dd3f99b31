// Saved screen areas and the boxes over them: capture and restore, label boxes of flows and
// signals, value boxes, the zoom and key limits; and the drawing context of a new window.
#include <cstring>

#include "frame/session.h"
#include "frame/strlist.h"
#include "frame/geometry.h"
#include "list/list.h"
#include "model/attribute.h"
#include "model/coords.h"
#include "test_draw_fixture.h"
#include "win/frame/app_messages.h"

namespace {
// The grey and the cream fill differ from each other and are matched exactly, so a pixel in one of
// them tells which box covers that spot.
constexpr COLORREF LABEL_GREY = RGB(228, 228, 228);
constexpr COLORREF VALUE_FILL = RGB(252, 248, 220);
Q9Window win(HWND h) { return reinterpret_cast<Q9Window>(h); }

// Owns a list of one string for the length of a test. The destructor frees it, so the object has
// to outlive the markHoverArea calls that read text.list.
struct Lines {
    strlist *list = nullptr;
    explicit Lines(const char *text) {
        strlist_create(&list, 1);
        strlist_append(list, text);
    }
    ~Lines() { strlist_free(list); }
};

// Draws 147 slanted strokes 7 pixels apart. Their red values do not repeat, since 7 and 256 share
// no factor (x 259 gives red 3, a value no multiple of 7 below 256 has). A saved area put back in
// the wrong place would therefore show.
void paintStripes(HDC dc) {
    for (int x = 0; x < 1024; x += 7) {
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(x % 256, 40, 200));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x + 300, 767);
        // The old pen goes back first, because GDI does not delete a pen that is still selected
        // into a context.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}
} // namespace

TEST_F(DrawTest, OverlappingBoxesRestoreThePictureFromBefore) {
    paintStripes(window.dc);
    // Both contexts start alike, since the one snapshot taken from the window is later compared
    // with the buffer too.
    paintStripes(buffer.dc);
    const auto before = window.snapshot();
    Q9List *areas = createlist(2);
    Lines text("Etikett");
    markHoverArea(env, areas, RECT{100, 100, 250, 140}, text.list, 16, LABEL_GREY);
    // Overlaps the first box in columns 180 to 249 and rows 120 to 139, so the area saved under
    // this box contains a grey piece of the first one.
    markHoverArea(env, areas, RECT{180, 120, 330, 170}, text.list, 16, VALUE_FILL);
    EXPECT_EQ(areas->count, 2u);
    EXPECT_EQ(liveScreenAreas(), areasBefore + 2);
    EXPECT_EQ(px(240, 110), LABEL_GREY); // beside the text, whatever the font draws
    EXPECT_EQ(px(320, 160), VALUE_FILL);
    expectSamePictures();
    // The areas must go back newest first. In the other order the stripes under box one would
    // return, and then the second area would paint its grey piece over them.
    restoreHoverAreas(env, areas);
    EXPECT_EQ(areas->count, 0u);
    EXPECT_EQ(window.snapshot(), before);
    EXPECT_EQ(buffer.snapshot(), before);
    listfree(areas);
}

TEST_F(DrawTest, NoBoxFromZoom225) {
    struct Case {
        int zoom;
        bool box;
    } cases[] = {{224, true}, {225, false}};
    for (const Case &c : cases) {
        Q9List *areas = createlist(2);
        Lines text("Etikett");
        // The height field carries the zoom here. The rectangle is passed in pixels, so the same
        // point can be probed in both cases.
        env->height = c.zoom;
        markHoverArea(env, areas, RECT{100, 100, 250, 140}, text.list, 16, LABEL_GREY);
        EXPECT_EQ(areas->count, c.box ? 1u : 0u) << c.zoom;
        EXPECT_EQ(px(240, 110) == LABEL_GREY, c.box) << c.zoom;
        // Also runs for zoom 225, where the list is empty and there is nothing to put back.
        restoreHoverAreas(env, areas);
        listfree(areas);
    }
}

TEST_F(DrawTest, KeypadPlusHeldShowsNoBox) {
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    BYTE held[256];
    memcpy(held, keys, sizeof held);
    // The high bit of a key's byte means that it is down. SetKeyboardState changes only the
    // calling thread's table, so the code under test has to read the key state on this thread.
    held[VK_ADD] = 0x80;
    ASSERT_TRUE(SetKeyboardState(held));
    Q9List *areas = createlist(2);
    Lines text("Etikett");
    markHoverArea(env, areas, RECT{100, 100, 250, 140}, text.list, 16, LABEL_GREY);
    // The real key table returns before the checks, so that keypad plus does not stay held for the
    // tests that follow.
    SetKeyboardState(keys);
    EXPECT_EQ(areas->count, 0u);
    EXPECT_EQ(window.countOther(RECT{0, 0, W, H}, {BG}), 0);
    listfree(areas);
}

TEST_F(DrawTest, ScreenAreaCaptureCloneAndRefusal) {
    paintStripes(buffer.dc);
    // Right and bottom are exclusive: columns 10 to 109 and rows 20 to 69, 100 by 50 pixels.
    saved_area *a = saveScreenArea(hwnd, buffer.dc, 10, 20, 110, 70);
    ASSERT_TRUE(a);
    saved_area *copy = static_cast<saved_area *>(cloneScreenArea(a));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->left, 10);
    EXPECT_EQ(copy->bottom, 70);
    // Captured from the buffer but put into the window, which has no stripes of its own. Matching
    // pixels can thus only come from the cloned record.
    EXPECT_EQ(restoreScreenArea(window.dc, copy), 0);
    for (int y = 20; y < 70; y += 7)
        for (int x = 10; x < 110; x += 9) ASSERT_EQ(window.at(x, y), buffer.at(x, y)) << x << "," << y;
    EXPECT_EQ(window.at(9, 19), BG) << "only the rectangle";
    // The clone is a record of its own, so it and the original are each freed once.
    freeScreenArea(copy);
    freeScreenArea(a);
    // An empty rectangle gets no record, and no handle is left behind.
    EXPECT_EQ(saveScreenArea(hwnd, buffer.dc, 50, 50, 50, 80), nullptr);
    EXPECT_EQ(getScreenAreaError(), AREA_NO_BITMAP);
    // The other extreme: 2147483647 columns by 10 rows must give null as well, not a record of
    // some cut-down size.
    EXPECT_EQ(saveScreenArea(hwnd, buffer.dc, 0, 0, INT32_MAX, 10), nullptr);
}

// A flow under the cursor shows its label near the hit segment; leaving it puts the picture back.
TEST_F(DrawTest, FlowLabelBoxComesAndGoes) {
    Pipe *flow = add(newPipe(win(hwnd), env, "flow", 100, 100, 500, 400, env->pens[PEN_BLACK]));
    copyBounded(flow->props.shortDesignation, sizeof flow->props.shortDesignation, "Material");
    drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    // Taken with the flow already drawn, because leaving the flow must bring back its plain route
    // and not an empty window.
    const auto plain = window.snapshot();
    // The hover state is set by hand, as no mouse message is sent. The next draw reads it and
    // makes the box.
    flow->inside = 1;
    flow->hitSegment = 2;
    drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    EXPECT_EQ(flow->savedAreas->count, 1u);
    EXPECT_GT(window.count(RECT{0, 0, W, H}, LABEL_GREY), 0);
    EXPECT_EQ(px(flow->wK[3].x - 3, flow->wK[3].y - 1), RGB(0, 255, 255)) << "head of a flow under the cursor";
    expectSamePictures();
    flow->inside = 0;
    // One draw with inside at 0 has to remove the box and also give the head its ordinary colour
    // back, or the snapshots would differ.
    drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    EXPECT_EQ(flow->savedAreas->count, 0u);
    EXPECT_EQ(window.snapshot(), plain);
    EXPECT_EQ(buffer.snapshot(), plain);
}

TEST_F(DrawTest, FlowLabelPlaceAvoidsOtherFlows) {
    Pipe *flow = add(newPipe(win(hwnd), env, "flow", 100, 100, 500, 400, env->pens[PEN_BLACK]));
    flow->hitSegment = 2;
    POINT at{};
    ASSERT_TRUE(findFlowLabelPlace(flow, env, 60, 16, &at));
    // Segment 2 tries R1 first: right of K1, within 30 rows of it.
    EXPECT_GT(at.x, flow->wK[0].x + 10);
    EXPECT_GT(at.y, flow->wK[0].y - 30);
    EXPECT_LT(at.y + 16, flow->wK[0].y + 30);
    // Another flow whose route crosses that place pushes the label off it.
    const int32_t x = at.x + 10;
    // The ends lie 200 to either side of x, so their midpoint falls 10 pixels inside the label's
    // left edge.
    Pipe *other = add(newPipe(win(hwnd), env, "other", x - 200, 0, x + 200, 300, env->pens[PEN_BLACK]));
    // Checks the premise: if the other route missed the first place, the label would have no
    // reason to move.
    ASSERT_TRUE(segment_crosses_flow_route(at.x, at.y, at.x + 60, at.y, other->wK));
    POINT moved{};
    ASSERT_TRUE(findFlowLabelPlace(flow, env, 60, 16, &moved));
    EXPECT_FALSE(segment_crosses_flow_route(moved.x, moved.y, moved.x + 60, moved.y, other->wK));
    EXPECT_TRUE(moved.x != at.x || moved.y != at.y);
    // With no segment hit there is no place to offer, so the answer is false.
    flow->hitSegment = -1;
    EXPECT_FALSE(findFlowLabelPlace(flow, env, 60, 16, &moved));
}

TEST_F(DrawTest, FlowLabelWiderThanTheWindowIsNotDrawn) {
    // Shrunk to 30 by 10 pixels before the flow is drawn, too narrow for the 15 characters of its
    // label.
    SetWindowPos(hwnd, nullptr, 0, 0, 30, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    Pipe *flow = add(newPipe(win(hwnd), env, "flow", 100, 100, 500, 400, env->pens[PEN_BLACK]));
    copyBounded(flow->props.shortDesignation, sizeof flow->props.shortDesignation, "En lång etikett");
    flow->inside = 1;
    flow->hitSegment = 2;
    drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    EXPECT_EQ(flow->savedAreas->count, 0u);
    EXPECT_EQ(window.count(RECT{0, 0, W, H}, LABEL_GREY), 0);
}

TEST_F(DrawTest, SignalLabelBoxNearTheSource) {
    Process *p = add(newProcess(win(hwnd), env, nullptr, 100, 100, 300, 200, env->pens[PEN_BLACK]));
    Signal *s = add(newSignal(win(hwnd), env, "sig", p, nullptr, 300, 150, 600, 400, SIGNAL_NONE));
    copyBounded(s->props.designation, sizeof s->props.designation, "Start");
    s->inside = 1;
    drawSignal(s, env, env->pens[PEN_GREY], env->windowDC, env->bufferDC);
    // ASSERT and not EXPECT, since element 0 is read next and an empty list has none.
    ASSERT_EQ(s->savedAreas->count, 1u);
    // 20 units right of the source point, raised by 8 pixels.
    const saved_area *a = static_cast<const saved_area *>(s->savedAreas->elements[0]);
    EXPECT_EQ(a->left, 320);
    EXPECT_EQ(a->top, 142);
    EXPECT_EQ(px(322, 145), LABEL_GREY);
    s->inside = 0;
    drawSignal(s, env, env->pens[PEN_GREY], env->windowDC, env->bufferDC);
    EXPECT_EQ(s->savedAreas->count, 0u);
    expectSamePictures();
}

TEST_F(DrawTest, ValueBoxFollowsTheCursorAndShowValues) {
    Resource *r = add(newResource(win(hwnd), env, "R1", 100, 100, 300, 200, env->pens[PEN_BLACK]));
    // Turned off so that the box depends on the cursor and the mark alone.
    r->props.showAlways = 0;
    addObjAttr(r, "VISA_ATTRIBUT", "ID", ATTR_VALUE_ROW, "");
    drawAreaObject(r, env, env->pens[PEN_BLACK]);
    EXPECT_EQ(r->savedAreas->count, 0u) << "neither shown always, marked nor under the cursor";
    r->inside = 1;
    drawAreaObject(r, env, env->pens[PEN_BLACK]);
    ASSERT_EQ(r->savedAreas->count, 1u);
    // The resource ends at x 100 and y 200, so this point is 1 pixel in from the left and 3 below
    // the bottom.
    EXPECT_EQ(px(101, 203), VALUE_FILL) << "below the left edge";
    r->inside = 0;
    drawAreaObject(r, env, env->pens[PEN_BLACK]);
    EXPECT_EQ(r->savedAreas->count, 0u);
    EXPECT_EQ(window.count(RECT{0, 0, W, H}, VALUE_FILL), 0);
    env->showValues = 0;
    r->inside = 1;
    drawAreaObject(r, env, env->pens[PEN_BLACK]);
    EXPECT_EQ(r->savedAreas->count, 0u) << "Visa värden off";
    r->inside = 0;
    // A global flag, cleared again right after the draw so that later tests still get their boxes.
    // Values are switched on and the object is marked, which leaves printing as the reason for the
    // missing box.
    printingDiagramPicture = 1;
    env->showValues = 1;
    r->marked = 1;
    drawAreaObject(r, env, env->pens[PEN_BLACK]);
    printingDiagramPicture = 0;
    EXPECT_EQ(r->savedAreas->count, 0u) << "no boxes in a printed picture";
}

TEST_F(DrawTest, RegionsAreRealAndBounded) {
    Event *e = add(newEvent(win(hwnd), env, nullptr, 100, 100, 300, 200, env->pens[PEN_BLACK]));
    EXPECT_TRUE(PtInRegion(reinterpret_cast<HRGN>(e->region), 200, 150));
    // Inside the bounding rectangle but outside the region, so hits follow the drawn shape.
    EXPECT_FALSE(PtInRegion(reinterpret_cast<HRGN>(e->region), 101, 101));
    Store *s = add(newStore(win(hwnd), env, nullptr, 500, 300, env->pens[PEN_BLACK]));
    EXPECT_TRUE(PtInRegion(reinterpret_cast<HRGN>(s->region), 500, 280));
    EXPECT_FALSE(PtInRegion(reinterpret_cast<HRGN>(s->region), 455, 275)) << "outside the roof";
    // The width, INT32_MAX - INT32_MIN, is 4294967295 and does not fit in a signed 32-bit integer.
    // The region must still contain the origin.
    Event *huge = add(newEvent(win(hwnd), env, nullptr, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, env->pens[PEN_BLACK]));
    EXPECT_TRUE(huge->region);
    EXPECT_TRUE(PtInRegion(reinterpret_cast<HRGN>(huge->region), 0, 0));
}

TEST_F(DrawTest, InitEnvMakesTheContextAndCentresAnUnplacedView) {
    HWND w = CreateWindowExW(0, L"Q9DrawTest", L"", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(w);
    Env *fresh = new Env();
    // A pattern of non-zero bytes makes a field that initEnv leaves unset stand out. Zeroed memory
    // would hide it behind a plausible 0 or null.
    std::memset(static_cast<void *>(fresh), 0xCD, sizeof *fresh);
    session_window record{};
    record.zoom = 0; // a damaged record: the view still gets a valid zoom
    initEnv(fresh, w, GetModuleHandleW(nullptr), 1, record);
    EXPECT_TRUE(envGuardsIntact(fresh));
    EXPECT_EQ(fresh->height, ZOOM_MIN);
    EXPECT_EQ(fresh->closed, 1);
    EXPECT_TRUE(fresh->windowDC);
    EXPECT_TRUE(fresh->bufferDC);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(fresh->length, sw);
    EXPECT_EQ(fresh->dia_maxY, 4 * sh);
    // The screen's centre in window coordinates, less 15. On a 1920 by 1080 screen that is 960 -
    // 100 - 15 = 845 across and 540 - 50 - 15 = 475 down.
    EXPECT_EQ(fresh->Px, sw / 2 - 100 - 15);
    EXPECT_EQ(fresh->Py, sh / 2 - 50 - 15);
    // The window's centre on the screen: 100 + 400 / 2 = 300 and 50 + 300 / 2 = 200.
    EXPECT_EQ(fresh->cursorHomeX, 300);
    EXPECT_EQ(fresh->cursorHomeY, 200);
    // GetObjectType gives 0 for an invalid handle, so a slot still holding the fill pattern fails
    // here.
    for (Q9Gdi p : fresh->pens) EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(p)), (DWORD)OBJ_PEN);
    for (Q9Gdi b : fresh->brushes) EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(b)), (DWORD)OBJ_BRUSH);
    EXPECT_EQ(fresh->nextPipe, 0);
    EXPECT_EQ(fresh->lastPipe, -1);
    EXPECT_EQ(fresh->noteTab[255], nullptr);
    // A remembered view is kept.
    record.zoom = 300;
    record.centreX = 7;
    record.centreY = 9;
    // The first set of pens, brushes and contexts is given up before initEnv runs again, since the
    // second call stores new handles over the old ones.
    deleteEnvPensAndBrushes(fresh);
    releaseEnvDCs(fresh);
    initEnv(fresh, w, GetModuleHandleW(nullptr), 1, record);
    EXPECT_EQ(fresh->height, 300);
    EXPECT_EQ(fresh->Px, 7);
    EXPECT_EQ(fresh->Py, 9);
    deleteEnvPensAndBrushes(fresh);
    // The window's context is released while the window still exists, so this comes before
    // destroyOwnWindow.
    releaseEnvDCs(fresh);
    EXPECT_EQ(fresh->windowDC, nullptr);
    delete fresh;
    destroyOwnWindow(w);
}
