// inherit_placement.h: where the inherited neighbours and their terminals land in the detail
// diagram; inherit.h carries out the inheritance.
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;

enum { DETAIL_MAGNIFICATION = 15 };

// The factor (extent - 15 * size) / (extent - size), held in [0, 1]: a process wider than a
// fifteenth of the diagram (or as wide as the diagram) gives 0, never a negative factor or a
// division by zero.
double detailScaleFactor(int32_t extent, int32_t size);

// When 2d <= extent - size: d * factor, else extent - (extent - d) * factor (truncated),
// held within [0, extent].
int32_t placeScaled(int32_t d, int32_t extent, int32_t size, double factor);
// half - (half - d) * (int)factor, held within [0, 2 * half].
int32_t placeMagnified(int32_t d, int32_t half, double factor);
// The point of the line through (x0, y0) and (x1, y1) at height y; for an upright line (x1, y);
// for a flat one, whose slope is 0, the middle of the two points.
Q9Point pointOnLineAtY(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t y);
// The middle of an object's model rectangle (a store's centre); with an Env, of the object of
// the same kind and name in that diagram. (0, 0) for another kind (panic) or when not found.
Q9Point objectMiddle(const Q9Obj *object, const Env *env);
