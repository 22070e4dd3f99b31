// areas.h: which connection area of an area object lies under the cursor while a connection
// is drawn, with the areas outlined as feedback.
#pragma once
#include <cstdint>

struct Env;
struct Q9Obj;

// Connection modes: 0 on the object where a connection would start; then what is being drawn.
enum {
    AREA_MODE_START = 0,
    AREA_MODE_EVENT_SIGNAL = 100,
    AREA_MODE_PROCESS_FLOW = 201,
    AREA_MODE_PROCESS_SIGNAL = 202,
    AREA_MODE_RESOURCE_LINK = 300,
    AREA_MODE_STORE_FLOW = 400,
    AREA_MODE_TERMINAL = 500,
    AREA_MODE_REFERENCE = 600,
};
// The target areas a line may end on (the source areas are the modes above).
enum {
    AREA_NONE = 0,
    AREA_PROCESS_START_SIGNAL = 1, // the process's top edge, left to right
    AREA_PROCESS_GENERAL_SIGNAL = 2,
    AREA_PROCESS_STOP_SIGNAL = 3,
    AREA_PROCESS_FLOW = 4,
    AREA_PROCESS_LINK = 5,
    AREA_RESOURCE = 6,
    AREA_STORE = 7,
};

// The area code under the window point (x, y) for the mode, 0 when none (table of the kinds);
// outlines drawn on both contexts of the Env.
int hit_connection_area(Env *env, int32_t x, int32_t y, Q9Obj *object, int mode);
