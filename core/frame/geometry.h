// geometry.h: the integer tests used when objects are placed or moved (does a rectangle touch
// another?), when a rubber band marks objects, and when a line is tested against a flow's
// route. One coordinate system per call; y grows downwards.
#pragma once
#include <cstdint>

#include "q9types.h"

inline Q9Point makePoint(int32_t x, int32_t y) { return Q9Point{x, y}; }
inline Q9Rect makeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Q9Rect{left, top, right, bottom};
}

// 1 when a corner of either rectangle lies inside the other, edges included. Two rectangles that
// cross without a corner inside the other give 0.
int rects_overlap(int32_t left1, int32_t top1, int32_t right1, int32_t bottom1, int32_t left2, int32_t top2,
                  int32_t right2, int32_t bottom2);
// 1 when a lies inside b without touching its edges.
int rect_strictly_inside(Q9Rect a, Q9Rect b);
// 1 when the segments (x1,y1)-(x2,y2) and (x3,y3)-(x4,y4) meet, ends included; parallel and
// collinear segments give 0.
int segments_intersect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                       int32_t y4);
// 1 when the segment meets a leg of the flow's route: its four window points, first to
// second, second to third, third to fourth.
int segment_crosses_flow_route(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Q9Point route[4]);
