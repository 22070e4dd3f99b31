// draw_hover.cpp: saved screen areas, the pixels under a temporary box kept in a memory bitmap,
// and the hover boxes drawn over them. Areas go back in the reverse order of their capture.
#include "win/window/drawQ9Object.h"
#include "frame/diag.h"
#include "win/gdi_raii.h"
#include "list/alloc.h"
#include "list/list.h"
#include "model/env.h"
#include "win/frame/win_utility.h"

using namespace drawdetail;

namespace {
int g_screenAreaError = 0;
int g_liveScreenAreas = 0;
// The largest side a saved area may have: boxes are text-sized and lie on a screen.
constexpr int64_t AREA_SIDE_MAX = 4096;
} // namespace

int getScreenAreaError() { return g_screenAreaError; }
int liveScreenAreas() { return g_liveScreenAreas; }

saved_area *saveScreenArea(HWND window, HDC source, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int64_t width = (int64_t)right - left, height = (int64_t)bottom - top;
    MemoryDc memory(source);
    if (!memory) {
        g_screenAreaError = AREA_NO_CONTEXT;
        return nullptr;
    }
    // An empty or absurd rectangle gets no bitmap rather than a 1 x 1 stand-in or a huge one.
    GdiBitmap bitmap;
    if (width > 0 && height > 0 && width <= AREA_SIDE_MAX && height <= AREA_SIDE_MAX)
        bitmap.reset(CreateCompatibleBitmap(source, (int)width, (int)height));
    if (!bitmap) {
        g_screenAreaError = AREA_NO_BITMAP;
        return nullptr;
    }
    // The memory context's own bitmap stays out of sight: the record keeps the context with its
    // copy selected until the record is freed.
    HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    if (!old || old == HGDI_ERROR) {
        g_screenAreaError = AREA_NO_SELECTION;
        return nullptr;
    }
    SetMapMode(memory.get(), GetMapMode(source));
    if (!BitBlt(memory.get(), 0, 0, (int)width, (int)height, source, left, top, SRCCOPY)) {
        g_screenAreaError = AREA_NO_COPY;
        SelectObject(memory.get(), old);
        return nullptr;
    }
    saved_area *area = static_cast<saved_area *>(wcalloc(1, sizeof(saved_area)));
    if (!area) {
        g_screenAreaError = AREA_NO_MEMORY;
        SelectObject(memory.get(), old);
        return nullptr;
    }
    area->window = window;
    area->memory = memory.release();
    area->bitmap = bitmap.release();
    area->left = left;
    area->top = top;
    area->right = right;
    area->bottom = bottom;
    ++g_liveScreenAreas;
    return area;
}

namespace {
saved_area *saveScreenAreaRect(HWND window, HDC source, const RECT &r) {
    return saveScreenArea(window, source, r.left, r.top, r.right, r.bottom);
}
} // namespace

int restoreScreenArea(HDC destination, const saved_area *a) {
    if (!destination || !a) return 1;
    const int64_t width = (int64_t)a->right - a->left, height = (int64_t)a->bottom - a->top;
    return BitBlt(destination, a->left, a->top, (int)width, (int)height, a->memory, 0, 0, SRCCOPY) ? 0 : 1;
}

void freeScreenArea(void *p) {
    saved_area *a = static_cast<saved_area *>(p);
    if (!a) return;
    if (a->memory) DeleteDC(a->memory);
    if (a->bitmap) DeleteObject(a->bitmap);
    wfree(a);
    --g_liveScreenAreas;
}

void *cloneScreenArea(const void *p) {
    const saved_area *a = static_cast<const saved_area *>(p);
    if (!a) return nullptr;
    const int32_t width = saturate32((int64_t)a->right - a->left), height = saturate32((int64_t)a->bottom - a->top);
    saved_area *copy = saveScreenArea(a->window, a->memory, 0, 0, width, height);
    if (!copy) return nullptr;
    copy->left = a->left;
    copy->top = a->top;
    copy->right = a->right;
    copy->bottom = a->bottom;
    return copy;
}

namespace {
int saveHoverArea(Env *env, Q9List *areas, const RECT &rect) {
    if (!areas || !env) return 0;
    // The back buffer holds the true picture; the window may be covered.
    saved_area *a = saveScreenAreaRect(reinterpret_cast<HWND>(env->hwnd), hdc(env->bufferDC), rect);
    if (!a) {
        panic("Q9Map_utility", __LINE__);
        return 0;
    }
    if (!appendlist(areas, a)) {
        freeScreenArea(a);
        panic("Q9Map_utility", __LINE__);
        return 0;
    }
    return 1;
}

void drawHoverRects(Env *env, const RECT &rect, const strlist *lines, int lineHeight, COLORREF fill) {
    HDC w = hdc(env->windowDC), b = hdc(env->bufferDC);
    onBoth(w, b, [&](HDC dc) {
        int mode = SetBkMode(dc, OPAQUE);
        drawTextBox(dc, &rect, lines, lineHeight, RGB(128, 128, 128), fill, 2, RGB(0, 0, 0));
        SetBkMode(dc, mode);
        return true;
    });
}
} // namespace

void markHoverArea(Env *env, Q9List *areas, const RECT &rect, const strlist *lines, int lineHeight, COLORREF fill) {
    // A printed picture shows no emphasis of what the pointer happened to be over.
    if (!env || printingDiagramPicture) return;
    if ((GetKeyState(VK_ADD) & 0x8000) || (GetKeyState(VK_SUBTRACT) & 0x8000)) return;
    if (env->height >= 225) return;
    saveHoverArea(env, areas, rect);
    drawHoverRects(env, rect, lines, lineHeight, fill);
}

void restoreHoverAreas(Env *env, Q9List *areas) {
    if (!env || !areas) return;
    HDC w = hdc(env->windowDC), b = hdc(env->bufferDC);
    while (areas->count > 0) {
        const uint32_t last = areas->count - 1;
        saved_area *a = static_cast<saved_area *>(areas->elements[last]);
        if (a) {
            if (w) restoreScreenArea(w, a);
            if (b) restoreScreenArea(b, a);
            freeScreenArea(a);
        }
        areas->elements[last] = nullptr;
        areas->count = last;
    }
}
