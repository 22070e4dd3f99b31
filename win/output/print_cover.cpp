// print_cover.cpp: the cover page's diagram picture.
#include "win/output/print_cover.h"

#include <cstdint>

#include "win/window/child.h"
#include "win/window/child_services.h"
#include "win/window/drawQ9Object.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "win/gdi_raii.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "output/cover.h"
#include "win/output/print_device.h"
#include "win/frame/app_messages.h"

namespace {

int held(int64_t v) { return v < 1 ? 1 : v > 32767 ? 32767 : (int)v; }

// The objects' saved hover areas belong to the window's own view: drawing through the copy
// leaves them where they are.
class SavedAreasAside {
public:
    explicit SavedAreasAside(const Env *env) {
        const int32_t n = env->nextObj < 0 ? 0 : env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj;
        for (int32_t i = 0; i < n; ++i) {
            Q9List *areas = env->objTab[i] ? get_object_saved_areas(env->objTab[i]) : nullptr;
            counts_[i] = areas ? areas->count : 0;
            lists_[i] = areas;
            if (areas) areas->count = 0;
        }
        n_ = n;
    }
    ~SavedAreasAside() {
        for (int32_t i = 0; i < n_; ++i)
            if (lists_[i]) lists_[i]->count = counts_[i];
    }
    // The objects are gone (the window was closed): nothing is put back.
    void forget() { n_ = 0; }

private:
    Q9List *lists_[ENV_TABLE_SIZE] = {};
    uint32_t counts_[ENV_TABLE_SIZE] = {};
    int32_t n_ = 0;
};

void clearToWhite(HDC dc, int width, int height) { PatBlt(dc, 0, 0, width, height, WHITENESS); }

// Draws the copy (its window, contexts and view set) in print colours and stretches the
// bounds' part of its back buffer onto the page; 1 when copied, else a box and 0.
int print_cover_picture(HDC printer, Env *copy, const Q9Rect &bounds, const Q9Rect &target) {
    CoverLayout layout;
    if (!copy || !coverLayout(bounds, target, &layout)) return 0;
    Q9Gdi own[ENV_PENS];
    for (int i = 0; i < ENV_PENS; ++i) own[i] = copy->pens[i];
    for (int i = 0; i < ENV_PENS; ++i) copy->pens[i] = own[coverPenSource(i)];
    for (int i = 0; i < ENV_BRUSHES; ++i)
        if (!coverBrushKept(i)) copy->brushes[i] = reinterpret_cast<Q9Gdi>(GetStockObject(WHITE_BRUSH));
    // Only the buffer is copied to the page; the window context is drawn into and never read.
    clearToWhite((HDC)copy->bufferDC, copy->length, copy->width);
    printingDiagramPicture = 1;
    redrawEnv(copy->windowDC, copy->bufferDC, copy, copy->height, copy->Px, copy->Py);
    printingDiagramPicture = 0;
    // Where the copy drew the bounds' corner: its own view of the model.
    const Q9View view = viewOf(copy, windowScreenRect(copy->hwnd));
    const int sx = mToWX(view, bounds.left), sy = mToWY(view, bounds.top);
    const int sw = bounds.right - bounds.left, sh = bounds.bottom - bounds.top;
    if (!StretchBlt(printer, target.left + layout.offsetX, target.top, layout.width, layout.height,
                    (HDC)copy->bufferDC, sx, sy, sw, sh, SRCCOPY)) {
        messageBoxF(copy->hwnd, 0, translate("Q9 - fel vid utskrift"), "%s",
                    translate("Kunde inte skriva ut diagrambild på försättsbladet."));
        return 0;
    }
    return 1;
}
} // namespace

int print_diagram_picture(HDC printer, HWND window, const Q9Rect &target) {
    Env *env = window && isChildWindow((Q9Window)window) ? GetChildEnv((Q9Window)window) : nullptr;
    if (!env || env->dia_maxX <= 0 || env->dia_maxY <= 0) return 0;
    Q9Rect bounds;
    if (!coverBounds(env, &bounds)) return 0; // an empty diagram: the title alone
    // The window the copy draws for: the drawing area and the diagram window's frame.
    RECT outer{}, inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    const int width = held((int64_t)env->dia_maxX + (outer.right - outer.left) - (inner.right - inner.left));
    const int height = held((int64_t)env->dia_maxY + (outer.bottom - outer.top) - (inner.bottom - inner.top));
    // The buffer's bitmap holds every point the copy draws at. The copy draws each object into its
    // window context too, which nothing reads: one pixel of bitmap there spares the print the
    // making and clearing of a second page-sized one.
    MemoryDc first(printer), second(printer);
    GdiBitmap a(CreateCompatibleBitmap(printer, 1, 1)), b(CreateCompatibleBitmap(printer, width, height));
    if (!first || !second || !a || !b) return 0;
    Selection inFirst(first.get(), a.get()), inSecond(second.get(), b.get());
    if (!inFirst.ok() || !inSecond.ok()) return 0;
    // The contexts start as the window's own do: its font and text colours.
    Selection fontFirst(first.get(), (HGDIOBJ)env->font), fontSecond(second.get(), (HGDIOBJ)env->font);
    for (HDC dc : {first.get(), second.get()}) {
        SetBkColor(dc, GetBkColor((HDC)env->bufferDC));
        SetTextColor(dc, GetTextColor((HDC)env->bufferDC));
    }
    HWND hidden = CreateWindowExW(0, L"EDIT", L"", 0, 0, 0, width, height, nullptr, nullptr,
                                  (HINSTANCE)env->instance, nullptr);
    if (!hidden) return 0;
    SetWindowPos(hidden, HWND_BOTTOM, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE);

    // The copy shares the diagram's objects and owns nothing: nothing is freed through it.
    Env copy = *env;
    copy.hwnd = (Q9Window)hidden;
    copy.screenWidth = copy.length = width;
    copy.screenHeight = copy.width = height;
    copy.Px = env->dia_maxX / 2;
    copy.Py = env->dia_maxY / 2;
    copy.height = 100;
    copy.windowDC = (Q9Dc)first.get();
    copy.bufferDC = (Q9Dc)second.get();
    copy.nextNote = 0;

    const bool off = redrawOff(window);
    int result;
    bool gone;
    {
        SavedAreasAside aside(env);
        result = print_cover_picture(printer, &copy, bounds, target);
        // The failure box lets the program run: the user may have closed the diagram meanwhile,
        // its Env and objects with it.
        gone = !diagramStillOpen((Q9Window)window, env);
        if (gone) aside.forget();
    }
    // The objects' window coordinates belong to the diagram window again; its pixels are put
    // back from its back buffer (a window whose redrawing was off may have lost them).
    if (!gone) {
        redrawOn(window, off);
        childFullRedraw(window, env);
    }
    destroyOwnWindow(hidden);
    return result;
}

int printCoverPicture(PageDevice *device, Q9Window window, const Q9Rect &target) {
    GdiPageDevice *printer = dynamic_cast<GdiPageDevice *>(device);
    return printer ? print_diagram_picture(printer->dc(), (HWND)window, target) : 0;
}
