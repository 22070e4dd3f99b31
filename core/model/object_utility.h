// object_utility.h: the kind-independent face of the object records: kind nouns, labels,
// windows and rectangles, unique names, marking and the current object, the family dispatched
// and dialogs; with how an object shows (object_look.h) and its connections as the checks and
// readers see them (connection_lists.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "list/list.h"
#include "model/connection_lists.h"
#include "model/object_look.h"
#include "model/q9obj.h"
#include "q9types.h"

struct Env;
struct role_record;
struct Process;

// ---- kind nouns -----------------------------------------------------------------------------
int object_kind_index(int kind);
const char *object_kind_noun(int kind);
const char *object_kind_indefinite(int kind);
// The forms of a kind's noun: "process", "processen", "en process".
enum { KIND_NOUN_BARE = 1, KIND_NOUN_DEFINITE = 2, KIND_NOUN_INDEFINITE = 3 };
const char *object_kind_name(const Q9Obj *object, int form);
int object_kind_index_by_noun(const char *text);
int object_kind_by_noun(const char *text);

// ---- the state path -------------------------------------------------------------------------
// An object's kind names it on the state path in one form, its bare noun translated, wherever
// the path is pushed, searched and popped. "" for the kinds never entered (the diagram object,
// the margin, notes).
const char *object_path_noun(int kind);
// Takes the object's entries off the state path: its name, the "-!-" below it and its mark above
// it. Nothing when its name is not on the path or the kind is never entered.
void pop_object_path_entries(const Q9Obj *object);

// ---- labels, windows, rectangles ------------------------------------------------------------
const char *get_object_label(const Q9Obj *object);
Q9Window get_object_window(const Q9Obj *object);
role_record *get_object_properties(Q9Obj *object);
// The role record of a flow, process, diagram object, store or resource; NULL for other kinds.
role_record *get_object_role_record(Q9Obj *object);
struct text_record;
// The text record of an event, signal, terminal, link or reference; NULL for other kinds.
text_record *get_object_text_record(Q9Obj *object);
// The part of the role record from its designation on.
char *get_object_properties_info(Q9Obj *object);
Q9Rect *get_object_rect(Q9Obj *object);
void get_object_model_rect(Q9Rect *rect, const Q9Obj *object, const Env *env);
void get_object_bounds(Q9Rect *rect, const Q9Obj *object);
// Whether the point lies in the box that holds every pixel of the region of an event, store,
// terminal or reference (its shape's corners, edges and a pixel round them included): outside
// it the region cannot answer yes, so a hit test asks the region only inside. 1 for the other
// kinds.
int regionMayHoldPoint(const Q9Obj *object, int32_t x, int32_t y);
// The box of corners in either order and one pixel more on every side: GDI gives an empty or
// backward rectangle's ellipse a pixel before its corners, and a region is never wider than
// that. Inline, as a hit test asks it of most objects of a diagram: the lower corner is at most
// x + 1 when either is, so each corner is compared once with no minimum formed.
inline bool cornersBoxHoldsPoint(int32_t ax, int32_t ay, int32_t bx, int32_t by, const HitPoint &p) {
    return (ax <= p.xp1 || bx <= p.xp1) && (ax >= p.xm1 || bx >= p.xm1) && (ay <= p.yp1 || by <= p.yp1) &&
           (ay >= p.ym1 || by >= p.ym1);
}
inline bool regionBoxHoldsPoint(const Q9Rect &r, const HitPoint &p) {
    return cornersBoxHoldsPoint(r.left, r.top, r.right, r.bottom, p);
}
inline bool regionBoxHoldsPoint(const Q9Rect &r, int32_t x, int32_t y) { return regionBoxHoldsPoint(r, hitPoint(x, y)); }
// The same box for a store's pentagon (its five window points): some point is at most x + 1
// and some at least x - 1, and the same for y.
inline bool pentagonBoxHoldsPoint(const Q9Point *q, const HitPoint &p) {
    auto any = [q](auto test) {
        return test(q[0]) || test(q[1]) || test(q[2]) || test(q[3]) || test(q[4]);
    };
    return any([&](const Q9Point &c) { return c.x <= p.xp1; }) && any([&](const Q9Point &c) { return c.x >= p.xm1; }) &&
           any([&](const Q9Point &c) { return c.y <= p.yp1; }) && any([&](const Q9Point &c) { return c.y >= p.ym1; });
}
inline bool pentagonBoxHoldsPoint(const Q9Point *q, int32_t x, int32_t y) { return pentagonBoxHoldsPoint(q, hitPoint(x, y)); }
Q9Obj *get_connection_end(const Q9Obj *connection, int end);
// 1 when centred; 0 when it could not be (the window side said so in a box).
int center_on_object_ex(Env *env, Q9Obj *object, int moveCursor);
int center_on_object(Env *env, Q9Obj *object);

// ---- names ----------------------------------------------------------------------------------
char *find_unique_object_name(int kind, const Env *env, char *buffer, std::size_t size);
char *find_unique_process_name(const Env *env, char *buffer, std::size_t size);
Q9Obj *find_named_object(int kind, const char *name, const Env *env);

// ---- marking and the current object ---------------------------------------------------------
int get_marked_object(const Q9Obj *object);
int get_object_environment(const Q9Obj *object); // the environment-object flag, 0 for others
int set_marked_object(Q9Obj *object, int value);
void mark_object(Q9Obj *object, Env *env);
int set_cursor_inside(Q9Obj *object, int value);
// Counts the times any object was told the cursor is inside it: while it stands still, no
// object's inside flag has been raised since a pass that cleared them all.
uint32_t cursorInsideRaises();
int get_cursor_inside(const Q9Obj *object);
int set_current_object(Env *env, Q9Obj *object);
void redraw_all_objects(Env *env);

// ---- the family, dispatched -----------------------------------------------------------------
// A copy by the kind's clone operation; NULL (and a panic) for kinds without one.
Q9Obj *clone_object(const Q9Obj *object);
void assign_object(Q9Obj *destination, const Q9Obj *source);
// Frees an object of any kind and what it owns. A flow's reference to its article tree goes
// with it only when released: a dialog's copy has handed its reference on or given it up.
enum ArticleRef { ARTICLES_KEPT, ARTICLES_RELEASED };
void free_object(Q9Obj *object, ArticleRef articles = ARTICLES_KEPT);

// ---- dialogs --------------------------------------------------------------------------------
void open_object_dialog(Q9Obj *object, Q9Window owner, Q9Instance instance);
void open_current_object_dialog(Env *env);
