// hittest_kinds.h: the hit tests of hittest.h one kind, one table and one object at a time, and
// the indexes of what is hit.
#pragma once
#include <cstdint>

struct Env;
struct Q9Obj;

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
