// test_draw_fixture.h: a diagram Env drawing into two memory bitmaps that stand for the window
// and the back buffer, with the GDI drawing table in force, the real palette, a hidden window at
// the screen's origin (so window and model coordinates coincide at zoom 100) and the margin
// and diagram object in place. Message boxes and beeps are recorded, never shown.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "win/window/drawQ9Object.h"
#include "frame/options.h"
#include "host.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/objects.h"

// A 32-bit top-down DIB selected into a memory context; its pixels are read directly.
struct PixelDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    uint32_t *bits = nullptr;
    int width = 0, height = 0;

    void create(int w, int h);
    void destroy();
    COLORREF at(int x, int y) const;
    void fill(COLORREF colour);
    std::vector<uint32_t> snapshot() const;
    // Pixels of the rectangle (right and bottom excluded) whose colour is c.
    int count(const RECT &r, COLORREF c) const;
    // Pixels of the rectangle whose colour is none of the given ones.
    int countOther(const RECT &r, std::initializer_list<COLORREF> colours) const;
};

class DrawTest : public ::testing::Test {
public:
    static constexpr int W = 1024, H = 768;
    static constexpr COLORREF BG = RGB(235, 235, 156);
    static std::vector<unsigned> beeps;
    static std::vector<std::string> boxes;

protected:

    void SetUp() override;
    void TearDown() override;

    template <class T> T *add(T *object) {
        EXPECT_TRUE(object);
        if (!object) return nullptr;
        EXPECT_TRUE(insertObject(object, env));
        insertKindTable(env, object);
        return object;
    }
    // Zoom and view centre, then every window coordinate again.
    void setView(int32_t zoom, int32_t px = 512, int32_t py = 384);
    void drawAll() { drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC); }
    // Both contexts hold the same picture.
    void expectSamePictures();
    COLORREF px(int x, int y) const { return window.at(x, y); }

    PixelDc window, buffer;
    HWND hwnd = nullptr;
    Env *env = nullptr;
    Border *border = nullptr;
    Margin *margin = nullptr;
    Q9ModelDraw previousDraw{};
    Q9Host previousHost{};
    int allocatedBefore = 0;
    int areasBefore = 0;
    HFONT font = nullptr;
};
