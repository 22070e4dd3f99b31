// fsm_edit.h: what the editing actions of the state machine share: the current pointer and the
// move index of a kind, the connection-area field of an area object, and the redraw of all
// objects with the normal pen.
#pragma once
#include <cstdint>

struct Env;
struct Q9Obj;

namespace fsm_edit {
int32_t *moveIndexOfKind(Env *env, int kind);
// The connection-area field of a process, event, store, terminal, resource or reference;
// NULL for other kinds.
int32_t *connectionAreaField(Q9Obj *object);
// Every object of the object table but the border and the margin, with pen 3.
void redrawAllObjects(Env *env);
// 1 while the left button is still held (the arrow-key record's word or the window's flag).
int buttonHeld();
// The index of the object of the kind under the cursor in its kind table, -1 when none.
int indexOfKindUnderCursor(Env *env, int kind);
// The translated bare noun of the kind ("process" ...), "" for none.
const char *kindNounOf(int kind);
} // namespace fsm_edit
