// object_look.h: how an object shows: its flags, layers and colours, the pens and brushes of
// its state and the lines of its value box.
#pragma once
#include <cstdint>

#include "list/list.h"
#include "model/q9obj.h"
#include "q9types.h"

struct Env;

// ---- flags, layers, colours -----------------------------------------------------------------
int getTextTemplate(const Q9Obj *object);
void setTextTemplate(Q9Obj *object, int value);
int isRuntimeUpdated(const Q9Obj *object);
void setRuntimeUpdated(Q9Obj *object, int value);
uint32_t get_object_layers(const Q9Obj *object);
uint32_t get_object_layer_bits(const Q9Obj *object);
uint32_t set_object_layer_bits(Q9Obj *object, uint32_t mask);
void show_object_layers_status(Env *env, const Q9Obj *object);
Q9Color get_object_bgcolor(const Q9Obj *object);
int get_show_always(const Q9Obj *object);
Q9List *get_object_saved_areas(const Q9Obj *object);
int is_process_running(const Q9Obj *object);
int is_process_done(const Q9Obj *object);
int is_process_critical(const Q9Obj *object);
int is_process_nonfunctional(const Q9Obj *object);
Q9Gdi process_state_brush(const Env *env, const Q9Obj *process);
// The same choice as a brush slot, -1 when no state flag is set.
int process_state_slot(const Q9Obj *object);

// ---- pens and brushes by state --------------------------------------------------------------
void select_pen_and_pen_thread(Q9Gdi *pen, Q9Gdi *thread, const Q9Obj *connection, const Env *env, Q9Gdi given);
void select_pen_and_bgbrush(Q9Gdi *pen, Q9Gdi *brush, const Q9Obj *object, const Env *env, Q9Gdi given);

// ---- the value box --------------------------------------------------------------------------
enum { VALUE_BOX_LINES = 4, VALUE_LINE_SIZE = 256 };
// The lines of the value box ("column: value" for the first four names of "VISA_ATTRIBUT" that
// the object has), appended as copies to the string list. Returns how many.
int object_value_lines(const Q9Obj *object, const Env *env, Q9List *lines);
// The anchor of the value box (window coordinates); 0 for kinds without one (panic).
int object_value_anchor(const Q9Obj *object, Q9Point *anchor);
