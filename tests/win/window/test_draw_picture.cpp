// The 254-object diagram of the drawing benchmark painted whole at several views and zooms,
// with hover emphasis, a value box and the erase pass: the pixels of both contexts, pinned by
// checksums taken from the drawing before objects that cannot show were left out, and compared
// with the same view drawn on contexts reaching far beyond the window, where those objects are
// drawn.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_diagram.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "win/window/child.h"
#include "win/window/child_services.h"
#include "test_draw_fixture.h"

namespace {
// FNV-1a over the pixels.
uint64_t fnv(const std::vector<uint32_t> &pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels)
        for (int i = 0; i < 4; ++i) {
            h ^= (p >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}
} // namespace

class DrawPicture : public DrawTest {
protected:
    void hover() {
        // The third event has the pointer, the fifth process shows its values always.
        set_cursor_inside(env->eventTab[2], 1);
        static_cast<Process *>(envKindTable(env, PROCESS_Q9).table[4])->props.showAlways = 1;
        env->showValues = 1;
    }
    void build() {
        // The benchmark's diagram needs the whole table: no other objects beside the frame.
        env->dia_maxX = 8000;
        env->dia_maxY = 6000;
        border->mRect.right = 8000;
        border->mRect.bottom = 6000;
        ASSERT_EQ(bench::buildDiagram254(env, reinterpret_cast<Q9Window>(hwnd)), 254);
    }
    std::string pictureAfter(int32_t zoom, int32_t x, int32_t y, Q9Gdi pen) {
        setView(zoom, x, y);
        drawDiagram(env, pen, env->windowDC, env->bufferDC);
        expectSamePictures();
        char text[24];
        std::snprintf(text, sizeof text, "%016llx", (unsigned long long)fnv(buffer.snapshot()));
        return text;
    }
};

TEST_F(DrawPicture, BenchDiagramKeepsItsPixels) {
    build();
    hover();
    struct View {
        int32_t zoom, x, y;
        int pen;
        const char *checksum;
    } views[] = {
        {100, 512, 384, PEN_BLACK, "21e761f3cdb22c4d"},   {100, 1500, 1200, PEN_BLACK, "adfd0e98d448a9b7"}, {100, 5500, 3500, PEN_BLACK, "935e67cdc54bccdd"},
        {100, -300, -200, PEN_BLACK, "bbede4a12641038b"}, {300, 3000, 2000, PEN_BLACK, "a522cfba925c5efd"}, {700, 4000, 3000, PEN_BLACK, "d8eb72b7408f0c19"},
        {1400, 4000, 3000, PEN_BLACK, "9c434692a65bd32d"}, {100, 1500, 1200, PEN_BACKGROUND, "653e018eb50efd8d"},
    };
    for (const View &v : views)
        EXPECT_EQ(pictureAfter(v.zoom, v.x, v.y, env->pens[v.pen]), v.checksum)
            << "zoom " << v.zoom << " at " << v.x << "," << v.y << " pen " << v.pen;
}

// Each view drawn on fresh contexts of the window's size and on contexts reaching kMargin
// pixels beyond it on every side (the same logical coordinates): the window's part is the same.
TEST_F(DrawPicture, ObjectsLeftOutOfTheWindowChangeNoPixelOfIt) {
    build();
    hover();
    // Value boxes on every object that has them: one whose object is above the window reaches into it.
    for (int kind : {PROCESS_Q9, STORE_Q9, RESOURCE_Q9}) {
        EnvKindTable t = envKindTable(env, kind);
        for (int i = 0; i < *t.count; ++i) addObjAttr(t.table[i], "VISA_ATTRIBUT", "ID", ATTR_VALUE_ROW, "");
    }
    constexpr int kMargin = 400;
    PixelDc wide[2];
    for (PixelDc &d : wide) {
        d.create(W + 2 * kMargin, H + 2 * kMargin);
        SetViewportOrgEx(d.dc, kMargin, kMargin, nullptr);
        SelectObject(d.dc, font);
        SelectObject(d.dc, reinterpret_cast<HBRUSH>(env->brushes[BRUSH_BACKGROUND]));
        SetBkColor(d.dc, BG);
    }
    struct View {
        int32_t zoom, x, y;
    } views[] = {{100, 512, 384}, {100, 512, 554},  {100, 1500, 1200},
                 {100, 5500, 3500}, {100, -300, -200}, {300, 3000, 2000}};
    for (const View &v : views) {
        setView(v.zoom, v.x, v.y);
        window.fill(BG);
        buffer.fill(BG);
        drawAll();
        if (v.y == 554) { // the first process ends 10 pixels above the window, its value box below
            EXPECT_GT(window.count(RECT{0, 0, 200, 12}, RGB(252, 248, 220)), 0) << "value box at the top";
        }
        const Q9Dc ownW = env->windowDC, ownB = env->bufferDC;
        for (PixelDc &d : wide) {
            RECT all{-kMargin, -kMargin, W + kMargin, H + kMargin};
            FillRect(d.dc, &all, reinterpret_cast<HBRUSH>(env->brushes[BRUSH_BACKGROUND]));
        }
        env->windowDC = reinterpret_cast<Q9Dc>(wide[0].dc);
        env->bufferDC = reinterpret_cast<Q9Dc>(wide[1].dc);
        drawAll();
        env->windowDC = ownW;
        env->bufferDC = ownB;
        GdiFlush();
        for (int k = 0; k < 2; ++k) {
            const PixelDc &own = k ? buffer : window;
            int differ = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (own.bits[y * W + x] != wide[k].bits[(y + kMargin) * (W + 2 * kMargin) + x + kMargin]) ++differ;
            EXPECT_EQ(differ, 0) << (k ? "back buffer" : "window") << ", zoom " << v.zoom << " at " << v.x << "," << v.y;
        }
    }
    // Saved areas made on the wide contexts go with the next drawing on the window's own.
    drawAll();
    for (PixelDc &d : wide) d.destroy();
}

// A full redraw as scrolling and sizing do it and a zoom step (each into the back buffer, then
// one copy over the client area) leave both contexts the pixels that drawing on both and copying
// left, also over a rubber band XOR-drawn on the window and with hover and value boxes up.
TEST_F(DrawPicture, RedrawsInTheBufferLeaveTheWindowAsDrawingOnBoth) {
    build();
    hover();
    EnvKindTable t = envKindTable(env, PROCESS_Q9);
    for (int i = 0; i < *t.count; ++i) addObjAttr(t.table[i], "VISA_ATTRIBUT", "ID", ATTR_VALUE_ROW, "");
    struct Operation {
        const char *what;
        void (*run)(HWND, Env *);
        bool zooms;
    } operations[] = {{"full redraw", [](HWND w, Env *e) { childFullRedraw(w, e); }, false},
                      {"zoom in", [](HWND, Env *e) { zoomStep(e, 1); }, true},
                      {"zoom out", [](HWND, Env *e) { zoomStep(e, -1); }, true}};
    struct View {
        int32_t zoom, x, y;
    // {100, 4800, 3200} holds text notes, which have their own font and text at zoom 100.
    } views[] = {{100, 512, 384}, {100, 1500, 1200}, {100, 4800, 3200}, {100, -300, -200}, {300, 3000, 2000}, {1400, 4000, 3000}};
    const size_t bytes = (size_t)W * H * sizeof(uint32_t);
    for (const Operation &op : operations)
        for (const View &v : views) {
            setView(v.zoom, v.x, v.y);
            drawAll();
            HDC w = window.dc;
            const int rop = SetROP2(w, R2_XORPEN);
            HGDIOBJ pen = SelectObject(w, reinterpret_cast<HPEN>(env->pens[PEN_DOT_BLACK]));
            HGDIOBJ brush = SelectObject(w, GetStockObject(HOLLOW_BRUSH));
            Rectangle(w, 100, 80, 700, 500);
            SelectObject(w, brush);
            SelectObject(w, pen);
            SetROP2(w, rop);
            GdiFlush();
            const std::vector<uint32_t> startW = window.snapshot(), startB = buffer.snapshot();
            ASSERT_NE(startW, startB) << "the band is on the window only";

            op.run(hwnd, env);
            GdiFlush();
            const int32_t zoom = env->height;
            const std::vector<uint32_t> newW = window.snapshot(), newB = buffer.snapshot();

            std::memcpy(window.bits, startW.data(), bytes);
            std::memcpy(buffer.bits, startB.data(), bytes);
            // A zoom step at the end of the range draws nothing.
            if (!op.zooms || zoom != v.zoom) {
                setView(v.zoom, v.x, v.y);
                redrawEnv(env->windowDC, env->bufferDC, env, zoom, v.x, v.y);
                BitBlt(w, 0, 0, W, H, buffer.dc, 0, 0, SRCCOPY);
                GdiFlush();
            }
            EXPECT_TRUE(newW == window.snapshot()) << op.what << ", window, zoom " << v.zoom << " at " << v.x << "," << v.y;
            EXPECT_TRUE(newB == buffer.snapshot()) << op.what << ", back buffer, zoom " << v.zoom << " at " << v.x << "," << v.y;
        }
    EXPECT_TRUE(beeps.empty());
}
