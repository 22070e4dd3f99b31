// create.h: adding a new area object or text note to a diagram: a default box around the last
// cursor point, tested against the objects already there and the border, then constructed,
// entered into its kind table and the object table, drawn and made current. The raw creators
// skip the placement tests (automatic terminals, detail diagrams).
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;
struct strlist;

// 1 when made, 0 when refused (message given).
int create_event(Q9Window window, Env *env);
int create_process(Q9Window window, Env *env);
int create_reference(Q9Window window, Env *env);
int create_resource(Q9Window window, Env *env);
int create_terminal(Q9Window window, Env *env);
int create_store(Q9Window window, Env *env);
int create_note(Q9Window window, Env *env, const char *designation, int32_t left, int32_t top, int32_t right,
                int32_t bottom, const char *face, int32_t fontSize, const strlist *lines);

// Model rectangles; 1 when made, 0 when a table is full or construction failed.
int create_event_raw(Q9Window window, Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom);
int create_process_raw(Q9Window window, Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom);
int create_reference_raw(Q9Window window, Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom);
int create_resource_raw(Q9Window window, Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom);
int create_terminal_raw(Q9Window window, Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom);
int create_store_raw(Q9Window window, Env *env, int32_t cx, int32_t cy);

// Proposals from the Env's last cursor point and zoom (model rectangles).
Q9Rect eventBoxAtCursor(const Env *env);
Q9Rect processBoxAtCursor(const Env *env);
Q9Rect referenceBoxAtCursor(const Env *env);
Q9Rect resourceBoxAtCursor(const Env *env);
Q9Rect terminalBoxAtCursor(const Env *env);

// Strictly inside the border's model rectangle moved in by 15 (left, top) and 14 (right, bottom).
int isInsideBorder(const Q9Rect &rect, const Q9Rect &border);
