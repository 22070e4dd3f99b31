// coords.cpp: model and window coordinates.
#include "model/coords.h"

#include "model/draw_iface.h"
#include "model/env.h"

namespace {
// Converts between model and window coordinates in 64 bits, saturating to 32, with a height of 100
// as one to one and 0 or less read as 100, so the division never meets a zero.
int64_t zoomOf(int32_t height) { return height > 0 ? height : 100; }
} // namespace

// C++ division truncates toward zero, which is the rule the conversions follow.
int32_t modelToWindow(int32_t m, int32_t P, int32_t height, int32_t half, int32_t origin) {
    // With m 250, P 50, height 200, half 400 and origin 10, v is 100 and the result 490;
    // windowToModel takes 490 back to 250.
    int64_t v = ((int64_t)m - P) * 100 / zoomOf(height);
    return saturate32(v - origin + half);
}

int32_t windowToModel(int32_t w, int32_t P, int32_t height, int32_t half, int32_t origin) {
    int64_t v = ((int64_t)w - half + origin) * zoomOf(height) / 100;
    return saturate32(v + P);
}

Q9View viewOf(const Env *env, const Q9Rect &windowRect) {
    Q9View v;
    v.Px = env->Px;
    v.Py = env->Py;
    v.height = env->height;
    v.halfX = env->length / 2;
    v.halfY = env->width / 2;
    v.originX = windowRect.left;
    v.originY = windowRect.top;
    return v;
}

Q9View currentViewOf(const Env *env) { return viewOf(env, windowScreenRect(env->hwnd)); }

// Subtracting the converted 0 removes the view's offsets and leaves a length.
int32_t distToWX(const Q9View &v, int32_t d) { return saturate32((int64_t)mToWX(v, d) - mToWX(v, 0)); }
int32_t distToWY(const Q9View &v, int32_t d) { return saturate32((int64_t)mToWY(v, d) - mToWY(v, 0)); }

Q9Rect rectToWindow(const Q9View &v, const Q9Rect &m) {
    return Q9Rect{mToWX(v, m.left), mToWY(v, m.top), mToWX(v, m.right), mToWY(v, m.bottom)};
}
