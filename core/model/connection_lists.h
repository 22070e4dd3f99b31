// connection_lists.h: an object's connections as the checks and the readers see them: the
// back-reference test, the lists for reading and the shortfall of connection segments.
#pragma once
#include <cstdint>

#include "model/q9obj.h"

struct Env;

// ---- back-reference tests and connection lists for reading ----------------------------------
// Which of an object's lists: its incoming, its outgoing, or a process's delivery flow.
enum { CONN_LIST_IN = 0, CONN_LIST_OUT = 1, CONN_LIST_DELIVERY = 2 };
// A pointer to the list and its count; count 0 when the kind has no such list.
Q9Obj **object_signals(Q9Obj *object, int selector, int *count);
Q9Obj **object_flows(Q9Obj *object, int selector, int *count);
Q9Obj **object_links(Q9Obj *object, int selector, int *count);

// ---- shortfall of connection segments -------------------------------------------------------
struct SegmentDeficits {
    int32_t left, up, right, down;
};
// The end of the new connection the object is: its source or its target.
enum { DEFICIT_SOURCE = 1, DEFICIT_TARGET = 2 };
// Stores the deficits in the arrow-key record when not all 0. Returns them.
SegmentDeficits store_segment_deficits(const Q9Obj *object, Env *env, int mode);
