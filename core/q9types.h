// q9types.h: the few platform value types the portable core carries, without windows.h.
// Layouts match their Win32 counterparts (RECT, POINT, COLORREF) so the front end converts by copy.
#pragma once
#include <cstdint>

struct Q9Rect {
    int32_t left, top, right, bottom;
};

struct Q9Point {
    int32_t x, y;
};

// A 32-bit value formed in 64 bits, held at the ends of the range instead of wrapping: numbers
// from files and the offsets added to them stay defined.
inline constexpr int32_t saturate32(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : (int32_t)v);
}
inline constexpr int32_t addSaturated(int64_t a, int64_t b) { return saturate32(a + b); }
// A point with the bounds a hit test compares fields against, each formed once and held at the
// ends of the range: "field - 3 <= x" is then "field <= xp3" with no widening per field, and a
// bound past the range still passes every field as the widened form did.
struct HitPoint {
    int32_t x, y, xm1, xp1, ym1, yp1, xm2, ym2, xm3, xp3, yp3;
};
inline constexpr HitPoint hitPoint(int32_t x, int32_t y) {
    return HitPoint{x, y, addSaturated(x, -1), addSaturated(x, 1), addSaturated(y, -1), addSaturated(y, 1),
                    addSaturated(x, -2), addSaturated(y, -2), addSaturated(x, -3), addSaturated(x, 3),
                    addSaturated(y, 3)};
}
// v held between low and high (a high below low counts as low), then to 32 bits.
inline constexpr int32_t clampTo(int64_t v, int64_t low, int64_t high) {
    return saturate32(v < low ? low : (v > (high < low ? low : high) ? (high < low ? low : high) : v));
}

// 0x00BBGGRR, as a Win32 COLORREF.
typedef uint32_t Q9Color;
inline constexpr Q9Color q9Rgb(unsigned r, unsigned g, unsigned b) {
    return (Q9Color)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Opaque handles: the core stores and compares them, only the front end looks inside.
typedef struct Q9WindowTag *Q9Window;     // HWND
typedef struct Q9DcTag *Q9Dc;             // HDC
typedef struct Q9GdiTag *Q9Gdi;           // HPEN, HBRUSH, HFONT, HBITMAP, HRGN
typedef struct Q9InstanceTag *Q9Instance; // HINSTANCE
typedef struct Q9MenuTag *Q9Menu;         // HMENU

// Message-box flags and answers, with the Win32 values.
enum : unsigned {
    Q9_MB_OK = 0x0,
    Q9_MB_OKCANCEL = 0x1,
    Q9_MB_ABORTRETRYIGNORE = 0x2,
    Q9_MB_YESNOCANCEL = 0x3,
    Q9_MB_YESNO = 0x4,
    Q9_MB_ICONHAND = 0x10,
    Q9_MB_ICONQUESTION = 0x20,
    Q9_MB_ICONEXCLAMATION = 0x30,
    Q9_MB_ICONINFORMATION = 0x40,
    Q9_MB_TASKMODAL = 0x2000,
    Q9_MB_TOPMOST = 0x40000,
};
enum : int {
    Q9_IDOK = 1,
    Q9_IDCANCEL = 2,
    Q9_IDABORT = 3,
    Q9_IDRETRY = 4,
    Q9_IDIGNORE = 5,
    Q9_IDYES = 6,
    Q9_IDNO = 7,
};
