// cover.h: the geometry of a report's cover page picture: the part of the drawing that holds the
// objects, its scale and place in the target rectangle of the page, and the print colours the
// drawing takes. The front end draws and copies the picture (win/output/print_cover.cpp).
#pragma once
#include "model/env.h"
#include "q9types.h"

enum { COVER_MAX_SCALE = 8, COVER_MARGIN = 15 };

// The model rectangle around the objects (all but the margin, the border, kind 6 and text
// notes), widened by COVER_MARGIN and held inside the drawing area. 1 when there is one; else
// 0 and -1 in every field (no object, or nothing of them inside the drawing area).
int coverBounds(const Env *env, Q9Rect *bounds);

struct CoverLayout {
    float scale;       // above 0, at most COVER_MAX_SCALE
    int width, height; // of the picture on the page, in device units
    int offsetX;       // from the target's left: centred when enlarged, 0 when reduced
};
// 1 and the layout when the bounds make a picture of at least one device unit each way.
int coverLayout(const Q9Rect &bounds, const Q9Rect &target, CoverLayout *layout);

// The print colours of the copy: the pen slot each pen slot takes, and whether a brush slot
// keeps its own brush (the others take the white stock brush).
int coverPenSource(int slot);
int coverBrushKept(int slot);
