// win_bench_draw: drawing the 254-object diagram with GDI on a diagram window's two contexts
// (the window's own and the back buffer), whole and object by object, and the hover box of a
// flow. Run under Wine or Windows; prints figures.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bench_diagram.h"
#include "drawQ9Object.h"
#include "frame/session.h"
#include "list/alloc.h"
#include "model/draw_iface.h"
#include "win_utility.h"

namespace {
constexpr int kRuns = 50;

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

double timeDraw(Env *env, int zoom) {
    env->height = zoom;
    recalc(env);
    const auto start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run) drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    GdiFlush();
    return bench::msSince(start);
}
} // namespace

int main() {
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

    const double zoom100 = timeDraw(env, 100);
    const double zoom1400 = timeDraw(env, 1400);

    // Redraw as scrolling does: new view, recomputation, the whole diagram.
    auto start = bench::Clock::now();
    for (int run = 0; run < kRuns; ++run)
        redrawEnv(env->windowDC, env->bufferDC, env, run % 2 ? 300 : 100, 512 + 10 * run, 384 + 5 * run);
    GdiFlush();
    const double redraw = bench::msSince(start);

    // Every area object erased and drawn again by itself, as moving over the diagram does.
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    recalc(env);
    start = bench::Clock::now();
    int single = 0;
    for (int run = 0; run < kRuns; ++run)
        for (int i = 0; i < env->nextObj; ++i) {
            Q9Obj *o = env->objTab[i];
            if (!o || !isAreaKind(o->id)) continue;
            drawAreaObject(o, env, env->pens[PEN_BACKGROUND]);
            drawAreaObject(o, env, env->pens[PEN_BLACK]);
            ++single;
        }
    GdiFlush();
    const double singles = bench::msSince(start);

    // The hover box of a flow: shown with its place search, then removed.
    Pipe *flow = static_cast<Pipe *>(env->pipeTab[2]);
    start = bench::Clock::now();
    int boxes = 0;
    for (int run = 0; run < 4 * kRuns; ++run) {
        flow->inside = 1;
        flow->hitSegment = 1 + run % 3;
        drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        boxes += (int)flow->savedAreas->count;
        flow->inside = 0;
        drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    }
    GdiFlush();
    const double hover = bench::msSince(start);

    std::printf("diagram: %d objects, object table %d of %d, two contexts of %d x %d\n", objects, env->nextObj,
                (int)ENV_TABLE_SIZE, env->screenWidth, env->screenHeight);
    bench::report("draw whole diagram at zoom 100", zoom100, kRuns);
    bench::report("draw whole diagram at zoom 1400", zoom1400, kRuns);
    bench::report("redrawEnv (recalc and draw, new view)", redraw, kRuns);
    bench::report("erase and draw one area object", singles, single);
    bench::report("flow label box shown and removed", hover, 4 * kRuns);
    std::printf("label boxes shown: %d, saved areas left: %d\n", boxes, liveScreenAreas());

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
