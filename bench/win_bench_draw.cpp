// win_bench_draw: drawing the 254-object diagram with GDI on a diagram window's two contexts
// (the window's own and the back buffer), whole and object by object, and the hover box of a
// flow. Run under Wine or Windows; prints figures, each beside the copy of the same pixels
// with BitBlt: the floor of putting them on the screen.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "bench_diagram.h"
#include "fsm/layer_hooks.h"
#include "win/window/drawQ9Object.h"
#include "frame/session.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "window/hittest.h"
#include "win/frame/win_utility.h"
#include "win/window/child.h"

namespace {
constexpr int kRounds = 15;

HWND makeWindow() {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"Q9BenchDraw";
    RegisterClassW(&c);
    HWND w = CreateWindowExW(0, L"Q9BenchDraw", L"bench_draw", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (w) ShowWindow(w, SW_SHOWNOACTIVATE);
    return w;
}

// The rectangle's pixels copied from the back buffer to the window.
void copyToWindow(Env *env, const RECT &r) {
    BitBlt(reinterpret_cast<HDC>(env->windowDC), r.left, r.top, r.right - r.left, r.bottom - r.top,
           reinterpret_cast<HDC>(env->bufferDC), r.left, r.top, SRCCOPY);
}

// GDI may batch calls: every round ends with them done.
template <class Work> auto flushed(Work work) {
    return [work](int i) {
        work(i);
        GdiFlush();
    };
}
} // namespace

int main() {
    installCoreLayerHooks(); // the model reaches the higher core layers through its tables
    installWin32ModelDraw();
    HWND window = makeWindow();
    if (!window) {
        std::printf("no window\n");
        return 1;
    }
    HDC screen = GetDC(nullptr);
    createFonts(2, screen);
    ReleaseDC(nullptr, screen);

    Env *env = new Env();
    std::memset(static_cast<void *>(env), 0xCD, sizeof *env);
    session_window record{};
    record.zoom = 100;
    record.centreX = 512;
    record.centreY = 384;
    initEnv(env, window, GetModuleHandleW(nullptr), 1, record);
    // What the window's initiation adds: the back-buffer bitmap, font and brush in both contexts.
    HDC w = reinterpret_cast<HDC>(env->windowDC), b = reinterpret_cast<HDC>(env->bufferDC);
    HBITMAP backBuffer = CreateCompatibleBitmap(w, env->screenWidth, env->screenHeight);
    HGDIOBJ oldBitmap = SelectObject(b, backBuffer);
    for (HDC dc : {w, b}) {
        SelectObject(dc, reinterpret_cast<HFONT>(env->font));
        SelectObject(dc, reinterpret_cast<HBRUSH>(env->brushes[BRUSH_BACKGROUND]));
        SetBkColor(dc, Q9_BACKGROUND);
    }
    RECT all{0, 0, env->screenWidth, env->screenHeight};
    FillRect(b, &all, reinterpret_cast<HBRUSH>(env->brushes[BRUSH_BACKGROUND]));
    env->dia_maxX = 8000;
    env->dia_maxY = 6000;
    bench::addFrameObjects(env, reinterpret_cast<Q9Window>(window));
    env->closed = 0;
    const int objects = bench::buildDiagram254(env, reinterpret_cast<Q9Window>(window));

    RECT client{};
    GetClientRect(window, &client);
    auto blitClient = flushed([&](int) { copyToWindow(env, client); });
    auto drawAt = [&](int zoom) {
        env->height = zoom;
        recalc(env);
        return bench::timeAgainst(
            kRounds, 5, flushed([&](int) { drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC); }),
            blitClient);
    };
    const bench::Timing zoom100 = drawAt(100);
    // The drawing of a whole redraw (scrolling, sizing, opening): into the back buffer alone,
    // then the client area copied to the window once.
    const bench::Timing buffered100 = bench::timeAgainst(
        kRounds, 5, flushed([&](int) {
            {
                BufferOnly only(env);
                drawDiagram(env, env->pens[PEN_BLACK], nullptr, env->bufferDC);
            }
            copyToWindow(env, client);
        }),
        blitClient);
    // The whole of it as the window does it: the view recomputed, the drawing into the back
    // buffer, a paint already asked for dropped, the copy.
    const bench::Timing full100 = bench::timeAgainst(
        kRounds, 5, flushed([&](int) { childFullRedraw(window, env); }), blitClient);
    // Objects whose rectangle meets the client area at the zoom drawn last: the rest can leave
    // no pixel on it.
    auto meetingClient = [&] {
        int meeting = 0;
        const std::vector<Q9Rect> rects = bench::windowRects(env);
        for (size_t i = 2; i < rects.size(); ++i) {
            const Q9Rect &r = rects[i];
            const int32_t l = r.left < r.right ? r.left : r.right, rr = r.left < r.right ? r.right : r.left;
            const int32_t t = r.top < r.bottom ? r.top : r.bottom, bb = r.top < r.bottom ? r.bottom : r.top;
            if (l < client.right && rr > client.left && t < client.bottom && bb > client.top) ++meeting;
        }
        return meeting;
    };
    const int meeting100 = meetingClient();
    // Where a whole drawing at zoom 100 goes: each kind's objects drawn by themselves, the
    // frame objects first, timed with the performance counter.
    struct Section {
        const char *what;
        int kind;
        int count;
        double us;
    } sections[] = {{"margin and diagram object", 0, 0, 0}, {"text notes", TEXTNOTE_Q9, 0, 0},
                    {"signals", SIGNAL_Q9, 0, 0},             {"flows", PIPE_Q9, 0, 0},
                    {"links", LINK_Q9, 0, 0},                 {"processes", PROCESS_Q9, 0, 0},
                    {"stores", STORE_Q9, 0, 0},               {"resources", RESOURCE_Q9, 0, 0},
                    {"events", EVENT_Q9, 0, 0},               {"references", REFERENCE_Q9, 0, 0},
                    {"terminals", TERMINAL_Q9, 0, 0}};
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    for (Section &sec : sections) {
        std::vector<Q9Obj *> objects;
        if (!sec.kind) {
            objects = {env->objTab[0], env->objTab[1]};
        } else {
            EnvKindTable t = envKindTable(env, sec.kind);
            objects.assign(t.table, t.table + *t.count);
        }
        sec.count = (int)objects.size();
        std::vector<double> rounds;
        for (int round = 0; round < kRounds; ++round) {
            LARGE_INTEGER a{}, z{};
            QueryPerformanceCounter(&a);
            for (Q9Obj *o : objects) drawObject(o, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
            GdiFlush();
            QueryPerformanceCounter(&z);
            rounds.push_back((z.QuadPart - a.QuadPart) * 1e6 / frequency.QuadPart);
        }
        sec.us = bench::median(rounds);
    }
    // The events, the dearest kind, in their parts: the ellipse and the label, on one context
    // at a time.
    std::vector<Event *> events;
    for (int i = 0; i < env->nextEvent; ++i) events.push_back(static_cast<Event *>(env->eventTab[i]));
    auto eventsTime = [&](auto part) {
        std::vector<double> rounds;
        for (int round = 0; round < kRounds; ++round) {
            LARGE_INTEGER a{}, z{};
            QueryPerformanceCounter(&a);
            for (Event *e : events) part(e);
            GdiFlush();
            QueryPerformanceCounter(&z);
            rounds.push_back((z.QuadPart - a.QuadPart) * 1e6 / frequency.QuadPart);
        }
        return bench::median(rounds) / (events.empty() ? 1 : (double)events.size());
    };
    Q9Gdi black = env->pens[PEN_BLACK];
    const double ellipseWindow = eventsTime([&](Event *e) { drawEventShape(e, env, w, nullptr); });
    const double ellipseBuffer = eventsTime([&](Event *e) { drawEventShape(e, env, nullptr, b); });
    const double labelWindow = eventsTime([&](Event *e) { draw_object_label(e, env, black, w, nullptr); });
    const double labelBuffer = eventsTime([&](Event *e) { draw_object_label(e, env, black, nullptr, b); });
    const bench::Timing zoom1400 = drawAt(1400);
    const int meeting1400 = meetingClient();

    // Redraw as scrolling does: new view, recomputation, the whole diagram, the copy.
    const bench::Timing redraw = bench::timeAgainst(
        kRounds, 5,
        flushed([&](int run) {
            env->height = run % 2 ? 300 : 100;
            env->Px = 512 + 10 * (run % 50);
            env->Py = 384 + 5 * (run % 50);
            childFullRedraw(window, env);
        }),
        blitClient);

    // Every area object erased and drawn again by itself, as moving over the diagram does;
    // the floor copies its rectangle to the window twice.
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    recalc(env);
    // The hit test of a mouse move with the regions GDI made, along the input bench's path;
    // the floor tests the point against the objects' rectangles.
    const std::vector<Q9Rect> rects = bench::windowRects(env);
    volatile int sink = 0;
    int hits = 0;
    const bench::Timing lookups = bench::timeAgainst(
        kRounds, 4000, [&](int i) { hits += objectAtPoint(bench::pathX(i), bench::pathY(i), env) ? 1 : 0; },
        [&](int i) { sink = bench::lastRectAt(rects, bench::pathX(i), bench::pathY(i)); });

    std::vector<Q9Obj *> areas;
    std::vector<RECT> areaRects;
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || !isAreaKind(o->id)) continue;
        Q9Rect r{};
        if (Q9Rect *w = get_object_rect(o)) r = *w;
        areas.push_back(o);
        areaRects.push_back(RECT{r.left, r.top, r.right, r.bottom});
    }
    const bench::Timing singles = bench::timeAgainst(
        kRounds, 5,
        flushed([&](int) {
            for (Q9Obj *o : areas) {
                drawAreaObject(o, env, env->pens[PEN_BACKGROUND]);
                drawAreaObject(o, env, env->pens[PEN_BLACK]);
            }
        }),
        flushed([&](int) {
            for (const RECT &r : areaRects) {
                copyToWindow(env, r);
                copyToWindow(env, r);
            }
        }));

    // The hover box of a flow: shown with its place search, then removed. The floor copies
    // the box's rectangle out of the back buffer and back into both contexts.
    Pipe *flow = static_cast<Pipe *>(env->pipeTab[2]);
    flow->inside = 1;
    flow->hitSegment = 1;
    drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    RECT box{0, 0, 0, 0};
    if (flow->savedAreas && flow->savedAreas->count) {
        const saved_area *a = static_cast<const saved_area *>(flow->savedAreas->elements[0]);
        box = RECT{a->left, a->top, a->right, a->bottom};
    }
    flow->inside = 0;
    drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    HDC keep = CreateCompatibleDC(w);
    HBITMAP keepBitmap = CreateCompatibleBitmap(w, box.right - box.left, box.bottom - box.top);
    HGDIOBJ keepOld = SelectObject(keep, keepBitmap);
    int boxes = 0;
    const bench::Timing hover = bench::timeAgainst(
        kRounds, 20,
        flushed([&](int run) {
            flow->inside = 1;
            flow->hitSegment = 1 + run % 3;
            drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
            boxes += (int)flow->savedAreas->count;
            flow->inside = 0;
            drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        }),
        flushed([&](int) {
            const int width = box.right - box.left, height = box.bottom - box.top;
            BitBlt(keep, 0, 0, width, height, b, box.left, box.top, SRCCOPY);
            BitBlt(w, box.left, box.top, width, height, keep, 0, 0, SRCCOPY);
            BitBlt(b, box.left, box.top, width, height, keep, 0, 0, SRCCOPY);
        }));
    SelectObject(keep, keepOld);
    DeleteObject(keepBitmap);
    DeleteDC(keep);

    std::printf("diagram: %d objects, object table %d of %d, two contexts of %d x %d, client %ld x %ld\n", objects,
                env->nextObj, (int)ENV_TABLE_SIZE, env->screenWidth, env->screenHeight, client.right, client.bottom);
    std::printf("objects whose rectangle meets the client area: %d at zoom 100, %d at zoom 1400\n\n", meeting100,
                meeting1400);
    bench::printHeader();
    const char *blit = "one BitBlt of the client area from the back buffer to the window";
    bench::printRow("full redraw, zoom 100 (childFullRedraw)", full100, blit, 10.0);
    bench::printRow("  of it: the drawing into the buffer and the copy", buffered100, blit);
    bench::printRow("draw 254 objects on both contexts, zoom 100", zoom100, blit);
    for (const Section &sec : sections)
        std::printf("    of which %-28s %3d objects %9.1f us, %6.2f us each\n", sec.what, sec.count, sec.us,
                    sec.count ? sec.us / sec.count : 0.0);
    std::printf("    an event's ellipse %.2f us on the window, %.2f us in the back buffer; its label %.2f us and %.2f us\n",
                ellipseWindow, ellipseBuffer, labelWindow, labelBuffer);
    bench::printRow("draw 254 objects on both contexts, zoom 1400", zoom1400, blit);
    bench::printRow("full redraw at a new view (scrolling)", redraw, blit);
    bench::printRow("erase and draw every area object by itself", singles,
                    "two BitBlts of each object's rectangle to the window");
    bench::printRow("flow label box shown and removed", hover,
                    "the box's rectangle copied out of the back buffer and back into both contexts");
    bench::printRow("objectAtPoint with GDI regions (mouse move)", lookups,
                    "a bare loop testing the point against the objects' rectangles", 2.0);
    std::printf("hits along the path: %d of 4000 points\n", hits / kRounds);
    std::printf("label boxes shown: %d of %ld x %ld, saved areas left: %d\n", boxes, box.right - box.left,
                box.bottom - box.top, liveScreenAreas());

    destroyAllObjects(env);
    SelectObject(b, oldBitmap);
    DeleteObject(backBuffer);
    for (HDC dc : {w, b}) {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    }
    deleteEnvPensAndBrushes(env);
    releaseEnvDCs(env);
    delete env;
    deleteFonts();
    DestroyWindow(window);
    return objects == 254 ? 0 : 1;
}
