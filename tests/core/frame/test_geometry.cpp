// Geometry: rectangle overlap by corners, strict inclusion, segment intersection and a flow's
// route.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/geometry.h"

TEST(Geometry, RectsOverlapByCorners) {
    struct Case {
        Q9Rect a, b;
        int expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, 1},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 1},       // sharing an edge
        {{0, 0, 10, 10}, {10, 10, 20, 20}, 1},      // sharing a corner
        {{0, 0, 10, 10}, {11, 0, 20, 10}, 0},
        {{0, 40, 100, 60}, {40, 0, 60, 100}, 0},    // the cross: no corner inside the other
        {{2, 2, 3, 3}, {0, 0, 10, 10}, 1},          // one inside the other
        {{0, 0, 10, 10}, {2, 2, 3, 3}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rects_overlap(c.a.left, c.a.top, c.a.right, c.a.bottom, c.b.left, c.b.top, c.b.right, c.b.bottom),
                  c.expected)
            << c.a.left << "," << c.a.top << " / " << c.b.left << "," << c.b.top;
}

TEST(Geometry, StrictlyInside) {
    EXPECT_EQ(rect_strictly_inside(makeRect(1, 1, 9, 9), makeRect(0, 0, 10, 10)), 1);
    EXPECT_EQ(rect_strictly_inside(makeRect(0, 0, 10, 10), makeRect(0, 0, 10, 10)), 0); // equal
    EXPECT_EQ(rect_strictly_inside(makeRect(0, 1, 9, 9), makeRect(0, 0, 10, 10)), 0);   // touching
    EXPECT_EQ(rect_strictly_inside(makeRect(0, 0, 10, 10), makeRect(1, 1, 9, 9)), 0);
}

TEST(Geometry, SegmentsIntersect) {
    struct Case {
        int32_t x1, y1, x2, y2, x3, y3, x4, y4;
        int expected;
    } cases[] = {
        {0, 0, 10, 10, 0, 10, 10, 0, 1},    // crossing
        {0, 0, 10, 0, 10, 0, 10, 10, 1},    // meeting at an end point
        {0, 0, 10, 0, 5, 0, 15, 0, 0},      // collinear and overlapping
        {0, 0, 10, 0, 0, 1, 10, 1, 0},      // parallel
        {0, 0, 4, 4, 5, 0, 10, -5, 0},      // the lines meet, the segments do not
        {10, 10, 0, 0, 10, 0, 0, 10, 1},    // reversed directions (negative determinant)
        // Far coordinates: the products need more than 32 bits.
        {-2000000000, -2000000000, 2000000000, 2000000000, -2000000000, 2000000000, 2000000000, -2000000000, 1},
        {INT32_MIN, 0, INT32_MAX, 0, 0, INT32_MIN, 0, INT32_MAX, 1},
        {INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX - 1, INT32_MAX - 3, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(segments_intersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.expected)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " x " << c.x3 << "," << c.y3 << "-" << c.x4 << ","
            << c.y4;
}

TEST(Geometry, SegmentCrossesEachLegOfTheRoute) {
    // A route of three legs: right, down, right.
    const Q9Point route[4] = {makePoint(0, 0), makePoint(10, 0), makePoint(10, 10), makePoint(20, 10)};
    EXPECT_EQ(segment_crosses_flow_route(5, -5, 5, 5, route), 1);   // first leg
    EXPECT_EQ(segment_crosses_flow_route(5, 5, 15, 5, route), 1);   // second leg
    EXPECT_EQ(segment_crosses_flow_route(15, 5, 15, 15, route), 1); // third leg
    EXPECT_EQ(segment_crosses_flow_route(0, 5, 5, 5, route), 0);
    EXPECT_EQ(segment_crosses_flow_route(0, 5, 5, 5, nullptr), 0);
}
