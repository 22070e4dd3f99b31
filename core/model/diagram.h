// diagram.h: operations on a whole diagram held in an Env: the object table with its limit,
// the marked objects, destroying all objects, recomputing and drawing them by kind, zoom,
// iteration by kind and the audit after a file has been read.
#pragma once
#include <cstdint>

#include "model/q9obj.h"
#include "q9types.h"

struct Env;

enum { DIAGRAM_OWN_OBJECTS = 254 }; // the limit the message names: 256 less margin and diagram

int findPtrIndex(Q9Obj *const *table, const int32_t *count, const Q9Obj *value);
// Entries after the index move down; an index outside 0 .. count-1 changes nothing.
void removePtrAt(Q9Obj **table, int32_t *count, int index);
void removeFromObjTab(Env *env, int index);
int findInArray(const Q9Obj *value, Q9Obj *const *table, int32_t count);

int insert(Q9Obj *object, Env *env);
int insertObject(Q9Obj *object, Env *env);
int getInsertFailed();
void setInsertFailed(int flag);
void showObjectLimit(Q9Window window);

int insertMarked(Q9Obj *object, Env *env);
int unmarkmarked(Env *env);

void destroyAllObjects(Env *env);
// The area-object drawer (processes, events, stores, terminals, resources, references).
void drawAreaObject(Q9Obj *object, Env *env, Q9Gdi pen);
void drawObject(Q9Obj *object, Env *env, Q9Gdi pen, Q9Dc windowDc, Q9Dc bufferDc);
int drawDiagram(Env *env, Q9Gdi pen, Q9Dc windowDc, Q9Dc bufferDc);
int recalc(Env *env);
int redrawEnv(Q9Dc windowDc, Q9Dc bufferDc, Env *env, int32_t zoom, int32_t x, int32_t y);
int Redraw(int32_t zoom, int32_t x, int32_t y);
int setZoom(int32_t oldZoom, int32_t newZoom, int32_t x, int32_t y);
void showLayerStatus(Env *env, const Q9Obj *object);
// The clock's second: every event whose time point gives a colour other than the one it holds
// takes it and is drawn again with the normal pen. The number redrawn.
int recolourEvents(Env *env);

struct Q9Iterator {
    int32_t filter;
    int32_t index;
    Env *env;
};
int init_iterate(Q9Window window, int filter, Q9Iterator **iterator);
Q9Obj *iterate_next(Q9Iterator *iterator);

int auditDiagramAll(Env *env);
void auditDiagram(Q9Window window, const Q9Obj *object);
