// delete.h: deleting objects from a diagram: one object by its index in the object table, or
// every marked object after an optional confirmation. Deleting an area object also handles its
// flows, signals and links: each is deleted, kept on a new terminal, or the deletion cancelled.
#pragma once
#include "q9types.h"

struct Env;
struct Q9Obj;

// 0 when the deletion was cancelled and for the diagram object, else 1.
int delete_q9obj(Env *env, int index);
// The number deleted.
int deleteMarkedObjects(Env *env);
// The direction of a connection at the removed object: into it or out of it.
enum { CONN_OUT_OF_REMOVED = 0, CONN_INTO_REMOVED = 1 };
