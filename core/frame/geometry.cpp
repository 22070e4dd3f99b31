// geometry.cpp: rectangle and segment tests.
#include "frame/geometry.h"

namespace {

// Tests in integers whether rectangles overlap or nest and whether segments meet. The rectangle
// tests compare edges directly and need left <= right and top <= bottom. The route test hands each
// leg to the segment test, which solves the two line equations in 128 bits without dividing, so
// nothing is rounded.
bool cornerInside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

// Products of 32-bit coordinates reach about 100 bits: exact in 128 bits, where 32 would wrap.
typedef __int128 Wide;

} // namespace

int rects_overlap(int32_t left1, int32_t top1, int32_t right1, int32_t bottom1, int32_t left2, int32_t top2,
                  int32_t right2, int32_t bottom2) {
    return cornerInside(left1, top1, left2, top2, right2, bottom2) ||
           cornerInside(left1, bottom1, left2, top2, right2, bottom2) ||
           cornerInside(right1, top1, left2, top2, right2, bottom2) ||
           cornerInside(right1, bottom1, left2, top2, right2, bottom2) ||
           cornerInside(left2, top2, left1, top1, right1, bottom1) ||
           cornerInside(left2, bottom2, left1, top1, right1, bottom1) ||
           cornerInside(right2, top2, left1, top1, right1, bottom1) ||
           cornerInside(right2, bottom2, left1, top1, right1, bottom1);
}

int rect_strictly_inside(Q9Rect a, Q9Rect b) {
    return a.top > b.top && a.left > b.left && a.bottom < b.bottom && a.right < b.right;
}

int segments_intersect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                       int32_t y4) {
    // Each line is written as a*x + b*y = k, so d is the determinant and the crossing point is
    // (nx/d, ny/d). For (0,0)-(4,4) and (0,4)-(4,0), d is -32 and nx and ny are -64: the point
    // (2,2).
    Wide a1 = (Wide)y1 - y2, b1 = (Wide)x2 - x1, k1 = a1 * x1 + b1 * y1;
    Wide a2 = (Wide)y3 - y4, b2 = (Wide)x4 - x3, k2 = a2 * x3 + b2 * y3;
    Wide d = a1 * b2 - a2 * b1;
    if (d == 0) return 0;
    Wide nx = b2 * k1 - b1 * k2, ny = a1 * k2 - a2 * k1;
    // within multiplies the bounds by d instead of dividing, which keeps the inequalities the
    // right way round only while d is positive. The flip must come before the lambda, which copies
    // d.
    if (d < 0) {
        d = -d;
        nx = -nx;
        ny = -ny;
    }
    auto within = [d](Wide n, int32_t p, int32_t q) {
        Wide lo = p < q ? p : q, hi = p < q ? q : p;
        return lo * d <= n && n <= hi * d;
    };
    return within(nx, x1, x2) && within(nx, x3, x4) && within(ny, y1, y2) && within(ny, y3, y4);
}

int segment_crosses_flow_route(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Q9Point route[4]) {
    if (!route) return 0;
    for (int leg = 0; leg < 3; ++leg)
        if (segments_intersect(x1, y1, x2, y2, route[leg].x, route[leg].y, route[leg + 1].x, route[leg + 1].y))
            return 1;
    return 0;
}
