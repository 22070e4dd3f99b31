// connect.h: joining the source of a connection line to the object it was released over with
// a signal, link or flow: which pairs of kinds may be joined, the position rules, duplicates,
// and the limits of the ends and the diagram.
#pragma once

struct Env;
struct Line;
struct Q9Obj;
struct Process;
struct Q9Point;

// 1 when the connection was made; every refusal explains itself (box or status line).
int endSignalDrag(Line *line);
int endLinkDrag(Line *line);
int endFlowDrag(Line *line);

// Pair codes select the duplicate message; 1 when made, 0 when refused.
int create_signal(Env *env, Q9Obj *source, Q9Obj *target, int code);
int create_link(Env *env, Q9Obj *source, Q9Obj *target, int code);
int create_pipe(Env *env, Q9Obj *source, Q9Obj *target, int code);

// The end point of a new incoming signal in the process's in-signal area 1, 2 or 3; the count
// of that signal kind rises. Returns the signal kind, SIGNAL_NONE (-1) for another area.
int processSignalEnd(Process *process, int area, Q9Point *end);
