// coords.h: the two integer conversions between model and window coordinates, one axis at a
// time, and the view of a diagram window they are taken for.
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;

// Model coordinates stay within half a billion units either way: the reader holds what a file
// says to it and the diagram area grows no further, so the offsets the model adds in 32 bits
// cannot wrap. Real diagrams are far smaller.
enum : int32_t { MODEL_COORDINATE_LIMIT = 1 << 29 };

// ((m - P) * 100) / height - origin + half, truncating toward zero. The products are formed in
// 64 bits and the result clamped to 32 bits, so coordinates read from a file cannot overflow; a
// zoom of 0 or below (never valid) is taken as 100.
int32_t modelToWindow(int32_t m, int32_t P, int32_t height, int32_t half, int32_t origin);
// ((w - half + origin) * height) / 100 + P, with the same guards.
int32_t windowToModel(int32_t w, int32_t P, int32_t height, int32_t half, int32_t origin);

// Everything a conversion needs, per axis.
struct Q9View {
    int32_t Px, Py;         // model point at the view centre
    int32_t height;         // zoom
    int32_t halfX, halfY;   // length / 2, width / 2
    int32_t originX, originY; // the window's left and top edges on the screen
};

// The view of an Env with the window's screen rectangle given (left and top used).
Q9View viewOf(const Env *env, const Q9Rect &windowRect);
// The same with the window's present screen rectangle (through the drawing interface).
Q9View currentViewOf(const Env *env);

inline int32_t mToWX(const Q9View &v, int32_t m) { return modelToWindow(m, v.Px, v.height, v.halfX, v.originX); }
inline int32_t mToWY(const Q9View &v, int32_t m) { return modelToWindow(m, v.Py, v.height, v.halfY, v.originY); }
inline int32_t wToMX(const Q9View &v, int32_t w) { return windowToModel(w, v.Px, v.height, v.halfX, v.originX); }
inline int32_t wToMY(const Q9View &v, int32_t w) { return windowToModel(w, v.Py, v.height, v.halfY, v.originY); }
// A model distance in pixels along an axis: modelToWindow(d) - modelToWindow(0).
int32_t distToWX(const Q9View &v, int32_t d);
int32_t distToWY(const Q9View &v, int32_t d);
// A model rectangle to window coordinates, corner by corner.
Q9Rect rectToWindow(const Q9View &v, const Q9Rect &model);
