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

// One kind at a point among the visible layers.
Q9Obj *eventAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *processAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *referenceAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *resourceAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *storeAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *terminalAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *linkAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *pipeAtPoint(int32_t x, int32_t y, Env *env);
Q9Obj *signalAtPoint(int32_t x, int32_t y, Env *env);
// The same by kind number; NULL for kinds without a table.
Q9Obj *objectOfKindAtPoint(int kind, int32_t x, int32_t y, Env *env);

// Index in the kind's table, -1 when nothing is hit.
int getEventIndexAt(int32_t x, int32_t y, Env *env);
int getProcessIndexAt(int32_t x, int32_t y, Env *env);
int getReferenceIndexAt(int32_t x, int32_t y, Env *env);
int getResourceIndexAt(int32_t x, int32_t y, Env *env);
int getStoreIndexAt(int32_t x, int32_t y, Env *env);
int getTerminalIndexAt(int32_t x, int32_t y, Env *env);
int getLinkIndexAt(int32_t x, int32_t y, Env *env);
int getPipeIndexAt(int32_t x, int32_t y, Env *env);
int getSignalIndexAt(int32_t x, int32_t y, Env *env);
// By kind: -1 for the diagram object, margin and notes; kind 0, 6 and above 13 also panic.
int getIndexofObjectEx(int kind, int32_t x, int32_t y, Env *env, uint32_t layers);
int getIndexofObject(int kind, int32_t x, int32_t y, Env *env);
// At the window's last cursor position.
int getIndexofObjectAtCursor(int kind, Env *env);

// The last entry of the table visible under the mask that contains the point, or -1 / NULL.
int indexOfObjectAtPoint(int32_t x, int32_t y, Q9Obj *const *table, int32_t count, uint32_t layers);
Q9Obj *objectInArrayAt(int32_t x, int32_t y, Q9Obj *const *table, int32_t count, uint32_t layers);

// 1 when the object contains the point: lines by their own test, processes and resources by
// their window rectangle (right and bottom edge outside), the rest by their region.
int objectContainsPoint(int32_t x, int32_t y, Q9Obj *object);
// Non-zero when a flow, signal or link passes under the point; a flow or signal keeps the hit
// segment in its record.
int lineContainsPoint(int32_t x, int32_t y, Q9Obj *object);

// Checks that current_object agrees with the nine current pointers; panics when not. 1 when
// consistent.
int logcnd_indoor_current(Env *env);
