// model_inner.h: what the model's own files share and nothing outside calls: a few kind
// details, the back-reference check of the kinds' own checks, and the diagram's change count
// and line release behind the child table.
#pragma once
#include <cstdint>

#include "model/objects.h"

// ---- kind details ---------------------------------------------------------------------------
// 1 for a process whose status says automatic.
int isProcessAutomatic(const Process *process);
// An event's colour against a given clock (seconds since 1970), for the diagram's recolouring.
Q9Color eventTimeColorAt(const Event *event, int64_t now);
// Which strips drawMargin paints for a view: bits 1 top, 2 bottom, 4 left, 8 right; 0 when the
// view lies wholly inside the diagram.
int marginStrips(const Env *env, const Q9Rect &windowRect);
// 1 when some connection of the object does not name it at the right end, else 0.
int objectBackReferenceFails(const Q9Obj *object);

// ---- the diagram ---------------------------------------------------------------------------
// The diagram object's change counter (its minor version) counts the diagram's first change.
void countDiagramChange(Env *env);
// Before a diagram's Env is freed: its line, when it owns the one line, is freed with it, so
// that a line can be drawn again in the other windows.
void release_line_of(Env *env);
