// Model and window coordinates: the two conversions, truncation, and what a file may throw at
// them.
#include <gtest/gtest.h>

#include <climits>

#include "model/coords.h"

struct ConversionCase {
    int32_t value, P, height, half, origin, expected;
};

TEST(ModelCoords, ModelToWindowCases) {
    const ConversionCase cases[] = {
        {700, 500, 200, 640, 100, 640}, // worked value
        {499, 500, 300, 0, 0, 0},       // -100/300 truncates toward zero, not to -1
        {1000, 0, 1400, 512, 0, 583},
        {123, 0, 100, 0, 0, 123},       // zoom 100: one unit a pixel
        {123, 0, 100, 0, 50, 73},       // the window's origin moves every window coordinate
    };
    for (const ConversionCase &c : cases)
        EXPECT_EQ(modelToWindow(c.value, c.P, c.height, c.half, c.origin), c.expected) << c.value;
}

TEST(ModelCoords, WindowToModelCases) {
    const ConversionCase cases[] = {
        {640, 500, 200, 640, 100, 700},
        {-1, 0, 150, 0, 0, -1}, // -150/100 truncates to -1
        {583, 0, 1400, 512, 0, 994}, // not the 1000 it came from: zooms above 100 lose units
    };
    for (const ConversionCase &c : cases)
        EXPECT_EQ(windowToModel(c.value, c.P, c.height, c.half, c.origin), c.expected) << c.value;
}

TEST(ModelCoords, ExactInversesAtZoom100) {
    for (int32_t m : {-5000, -1, 0, 1, 777, 100000})
        EXPECT_EQ(windowToModel(modelToWindow(m, 37, 100, 400, 12), 37, 100, 400, 12), m);
}

TEST(ModelCoords, ValuesFromFilesNeitherOverflowNorDivideByZero) {
    // A 32-bit product would overflow here; the result is clamped instead.
    EXPECT_EQ(modelToWindow(INT32_MAX, INT32_MIN, 100, 0, 0), INT32_MAX);
    EXPECT_EQ(windowToModel(INT32_MAX, 0, 1400, INT32_MIN, 0), INT32_MAX);
    EXPECT_EQ(windowToModel(INT32_MIN, 0, 1400, INT32_MAX, 0), INT32_MIN);
    // A zoom of 0 never comes from the program; taken as 100 rather than dividing by it.
    EXPECT_EQ(modelToWindow(250, 0, 0, 0, 0), 250);
    EXPECT_EQ(modelToWindow(250, 0, -7, 0, 0), 250);
}
