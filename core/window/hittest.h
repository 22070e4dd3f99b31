// hittest.h: which object of a diagram lies under a window (client) point. Objects on hidden
// layers are never hit; the kinds are tried in the order event, process, reference, resource,
// store, terminal, link, flow, signal, and within a kind the last hit of its table wins (it is
// drawn last, on top). The diagram object, the margin and text notes are never hit.
#pragma once
#include <cstdint>

struct Env;
struct Q9Obj;

// The object under the point among the visible layers (or the given mask), else NULL.
Q9Obj *objectAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *objectAtPointEx(int32_t x, int32_t y, Env *env, uint32_t layers);

// One kind at a point by kind number among the visible layers; NULL for kinds without a table.
Q9Obj *objectOfKindAtPoint(int kind, int32_t x, int32_t y, Env *env);

// Checks that current_object agrees with the nine current pointers; panics when not. 1 when
// consistent.
int logcnd_indoor_current(Env *env);
