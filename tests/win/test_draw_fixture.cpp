// test_draw_fixture.cpp: the two pixel contexts and the drawing Env of the drawing tests.
#include "test_draw_fixture.h"

#include <cstring>

#include "win/frame/win_utility.h"
#include "win/frame/app_messages.h"

// Static because the host's box and beep callbacks are plain functions with no fixture to reach;
// SetUp empties both lists for each test.
std::vector<unsigned> DrawTest::beeps;
std::vector<std::string> DrawTest::boxes;

// The screen's context is needed only while the memory context and bitmap are made. oldBitmap is
// kept because destroy() must select it back before the bitmap can be deleted.
void PixelDc::create(int w, int h) {
    width = w;
    height = h;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    void *pixels = nullptr;
    bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ReleaseDC(nullptr, screen);
    bits = static_cast<uint32_t *>(pixels);
    oldBitmap = SelectObject(dc, bitmap);
}

// Nulling the handles makes a second call do nothing, as does a call when create() never ran,
// which happens if SetUp stops at its window check.
void PixelDc::destroy() {
    if (dc) {
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    bits = nullptr;
}

// Turns the bitmap's 0x00RRGGBB into a COLORREF, whose red is the lowest byte: BG is stored as
// 0x00EBEB9C and comes back as 0x009CEBEB. The flush completes batched drawing before the memory
// is read.
COLORREF PixelDc::at(int x, int y) const {
    GdiFlush();
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    const uint32_t v = bits[(size_t)y * width + x]; // 0x00RRGGBB
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void PixelDc::fill(COLORREF c) {
    HBRUSH brush = CreateSolidBrush(c);
    RECT r{0, 0, width, height};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    GdiFlush();
}

std::vector<uint32_t> PixelDc::snapshot() const {
    GdiFlush();
    return std::vector<uint32_t>(bits, bits + (size_t)width * height);
}

int PixelDc::count(const RECT &r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (at(x, y) == c) ++n;
    return n;
}

// A point outside the bitmap reads as CLR_INVALID, so it counts as another colour here, while
// count() passes over it.
int PixelDc::countOther(const RECT &r, std::initializer_list<COLORREF> colours) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF p = at(x, y);
            bool known = false;
            for (COLORREF c : colours) known = known || p == c;
            if (!known) ++n;
        }
    return n;
}

namespace {
int recordBox(Q9Window, unsigned, const char *title, const char *text) {
    DrawTest::boxes.push_back(std::string(title ? title : "") + ": " + (text ? text : ""));
    return Q9_IDOK;
}
void recordBeep(unsigned frequency, unsigned) { DrawTest::beeps.push_back(frequency); }

HWND makeWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW c{};
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"Q9DrawTest";
        RegisterClassW(&c);
        registered = true;
    }
    // Hidden, at the screen's origin: the window coordinates need no offset.
    return CreateWindowExW(0, L"Q9DrawTest", L"", WS_POPUP, 0, 0, DrawTest::W, DrawTest::H, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}
} // namespace

// The two counts come first, before anything is allocated, so TearDown can compare against them.
// The contexts must exist before createFonts and the Env take them, and the pens before margin and
// border are made with them.
void DrawTest::SetUp() {
    allocatedBefore = wallocCount();
    areasBefore = liveScreenAreas();
    beeps.clear();
    boxes.clear();
    Q9Host h{};
    h.messageBox = recordBox;
    h.beep = recordBeep;
    previousHost = setHost(h);
    gOptions.debug.current = 0;
    gOptions.noindoor.current = 0;
    previousDraw = modelDraw();
    installWin32ModelDraw();

    hwnd = makeWindow();
    ASSERT_TRUE(hwnd);
    window.create(W, H);
    buffer.create(W, H);
    window.fill(BG);
    buffer.fill(BG);

    env = new Env();
    initEnvDefaults(env, reinterpret_cast<Q9Window>(hwnd), nullptr, 1, 0);
    createEnvPens(env);
    createEnvBrushes(env);
    font = createFonts(2, window.dc);
    env->font = reinterpret_cast<Q9Gdi>(font);
    env->windowDC = reinterpret_cast<Q9Dc>(window.dc);
    env->bufferDC = reinterpret_cast<Q9Dc>(buffer.dc);
    for (HDC dc : {window.dc, buffer.dc}) {
        SelectObject(dc, font);
        SelectObject(dc, reinterpret_cast<HBRUSH>(env->brushes[BRUSH_BACKGROUND]));
        SetBkColor(dc, BG);
    }
    // Here length is the horizontal extent and width the vertical one. The diagram is four windows
    // each way, 4096 by 3072, and the view is centred on (512, 384) at zoom 100.
    env->screenWidth = env->length = W;
    env->screenHeight = env->width = H;
    env->dia_maxX = 4 * W;
    env->dia_maxY = 4 * H;
    env->height = 100;
    env->Px = W / 2;
    env->Py = H / 2;
    margin = newMargin(reinterpret_cast<Q9Window>(hwnd), env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    border = newBorder(reinterpret_cast<Q9Window>(hwnd), env, nullptr, 0, 0, env->dia_maxX, env->dia_maxY,
                       env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
}

// The objects go while the Env and both contexts still exist. GDI does not delete a pen or brush
// that is selected into a context, so stock objects replace them first. The leak checks stand
// last, when everything has been released.
void DrawTest::TearDown() {
    if (env) {
        destroyAllObjects(env);
        for (HDC dc : {window.dc, buffer.dc}) {
            SelectObject(dc, GetStockObject(BLACK_PEN));
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
        }
        deleteEnvPensAndBrushes(env);
        delete env;
    }
    deleteFonts();
    window.destroy();
    buffer.destroy();
    if (hwnd) destroyOwnWindow(hwnd);
    setModelDraw(previousDraw);
    setHost(previousHost);
    EXPECT_EQ(liveScreenAreas(), areasBefore) << "saved areas leaked";
    EXPECT_EQ(wallocCount(), allocatedBefore) << "blocks leaked";
}

void DrawTest::setView(int32_t zoom, int32_t x, int32_t y) {
    env->height = zoom;
    env->Px = x;
    env->Py = y;
    // Changing the three fields alone would leave the objects' window coordinates at the old view.
    recalc(env);
}

void DrawTest::expectSamePictures() {
    const std::vector<uint32_t> a = window.snapshot(), b = buffer.snapshot();
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0, first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (first == a.size()) first = i;
            ++differ;
        }
    // The index runs row by row, W to a row: 2053 is x=5, y=2.
    EXPECT_EQ(differ, 0u) << "first difference at x=" << (first % W) << " y=" << (first / W);
}
