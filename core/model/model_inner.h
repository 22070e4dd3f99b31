// model_inner.h: what the model's own files share and nothing outside calls: a few kind
// details, the connecting and deleting steps' own checks, the back-reference check of the
// kinds' own checks, the diagram's change count, clocked recolouring and line release.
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
// The pair code of an allowed pair (connection kind SIGNAL_Q9, LINK_Q9 or PIPE_Q9), -1 when the
// pair is not allowed.
int connectionPairCode(int connectionKind, int sourceKind, int targetKind);
// The duplicate message of a (refined) code, NULL for a code without one.
const char *duplicateConnectionText(int code);
// 1 when the connection carries registered data (texts, pictures, attributes) worth a question.
int connectionHasRegisteredData(const Q9Obj *connection);
// 1 when some connection of the object does not name it at the right end, else 0.
int objectBackReferenceFails(const Q9Obj *object);

// ---- the diagram ---------------------------------------------------------------------------
// The diagram's events recoloured against a given clock (seconds since 1970), as
// recolourEvents does against the present one; the number redrawn.
int recolourEventsAt(Env *env, int64_t now);
// The diagram object's change counter (its minor version) counts the diagram's first change.
void countDiagramChange(Env *env);
// Before a diagram's Env is freed: its line, when it owns the one line, is freed with it, so
// that a line can be drawn again in the other windows.
void release_line_of(Env *env);
