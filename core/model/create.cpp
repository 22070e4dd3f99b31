// create.cpp: creating objects at the cursor and without placement tests.
#include "model/create.h"

#include <cstdio>

#include "model/childtable.h"
#include "frame/geometry.h"
#include "frame/strlist.h"
#include "model/diagram.h"
#include "model/model_common.h"
#include "model/object_fields.h"
#include "model/window_iface.h"

// Turns the cursor position or a given rectangle into a new diagram object, in two layers. The
// cursor creators refuse a full kind table, propose a box at the cursor, test it against the other
// objects and the border, and pass it to the raw creators. Those share one routine that finds a
// name, constructs, and enters the object first in its kind table and then in the object table,
// undoing the first entry when the second fails. Text notes go through the same two layers with
// their own test and construction. The state they share is the Env's tables, counts and
// current-object slots.
static int create_note_raw(Q9Window window, Env *env, const char *designation, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, const char *face, int32_t fontSize, const strlist *lines);
static int isAreaFree(const Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The first object of that kind in the object table, or NULL.
static Q9Obj *object_by_id(int kind, const Env *env);
static Q9Point storeCentreAtCursor(const Env *env);

using namespace model_detail;

namespace {
// Fills the %s of the memory messages; __LINE__ fills the %d.
const char *const kFile = "object";


// Left and top edges belong to the rectangle, right and bottom do not: a box from 0 to 20 holds x
// = 0 but not x = 20. The point is 64-bit so that midpoints can be passed without narrowing.
bool ptIn(const Q9Rect &r, int64_t x, int64_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A W x H box whose top left lies half the box (in pixels at the zoom) left of and above the cursor.
Q9Rect boxAtCursor(const Env *env, int32_t w, int32_t h) {
    const Q9View v = currentViewOf(env);
    // The same rule as in the conversions, a zoom of 0 or below is 100; it also keeps the two
    // divisions below from dividing by zero.
    const int64_t zoom = env->height > 0 ? env->height : 100;
    // Half the box is turned into pixels before it is taken off the cursor. At zoom 200 a width of
    // 60 gives 30 * 100 / 200 = 15 pixels, which the conversion back makes 30 model units again.
    const int32_t wx = saturate32(env->cursorX - (int64_t)(w / 2) * 100 / zoom);
    const int32_t wy = saturate32(env->cursorY - (int64_t)(h / 2) * 100 / zoom);
    const int32_t left = wToMX(v, wx), top = wToMY(v, wy);
    // Right and bottom are added in model units instead of being converted, so rounding can shift
    // the box but not change its size.
    return Q9Rect{left, top, saturate32((int64_t)left + w), saturate32((int64_t)top + h)};
}

// The rectangle the same-kind test compares (a store's is its pentagon's box).
Q9Rect sameKindRect(const Q9Obj *o) {
    if (o->id == STORE_Q9) {
        // A store keeps just its centre, so its rectangle is worked out here: 100 wide and 30 high
        // around cx, cy.
        const Store *s = static_cast<const Store *>(o);
        return Q9Rect{saturate32((int64_t)s->cx - 50), saturate32((int64_t)s->cy - 15), saturate32((int64_t)s->cx + 50),
                      saturate32((int64_t)s->cy + 15)};
    }
    return *modelRect(o);
}

bool overlapsSameKind(const Env *env, int kind, const Q9Rect &p) {
    // envKindTable wants a non-const Env; the table is only read here. A kind without a table has
    // nothing to overlap.
    EnvKindTable t = envKindTable(const_cast<Env *>(env), kind);
    if (!t.table) return false;
    for (int32_t i = 0; i < clampTo(*t.count, 0, ENV_TABLE_SIZE); ++i) {
        const Q9Obj *o = t.table[i];
        if (!o) continue;
        const Q9Rect r = sameKindRect(o);
        if (rects_overlap(p.left, p.top, p.right, p.bottom, r.left, r.top, r.right, r.bottom)) return true;
    }
    return false;
}

// The default size in model units and the texts for one kind. The store's size is 0 because
// createAtCursor builds its rectangle from the centre instead.
struct KindCreation {
    int kind;
    int32_t w, h;
    const char *memoryText; // NULL: events have no box
    const char *overlapText;
};
const KindCreation kCreations[] = {
    {EVENT_Q9, 60, 40, nullptr,
     "Det går inte att göra en ny händelse så att den\növerlappar ett annat objekt eller den svarta kanten på diagrammet."},
    {PROCESS_Q9, 100, 80, "Running out of resources to create a new process in %s at %d",
     "Det går inte att göra en ny process så att den\növerlappar ett annat objekt eller den svarta kanten på diagrammet."},
    {REFERENCE_Q9, 40, 40, "Running out of resources to create a new reference in %s at %d",
     "Det går inte att göra en ny referens så att den\növerlappar ett annat objekt eller den svarta kanten på diagrammet."},
    {RESOURCE_Q9, 70, 40, "Running out of resources to create a new resource in %s at %d",
     "Det går inte att göra en ny resurs så att den\növerlappar ett annat objekt eller den svarta kanten på diagrammet."},
    {TERMINAL_Q9, 20, 20, "Running out of resources to create a new terminal in %s at %d",
     "Det går inte att göra en ny terminal så att den\növerlappar ett annat objekt eller den svarta kanten på diagrammet."},
    {STORE_Q9, 0, 0, "Running out of resources to create a new store in %s at %d",
     "Det går inte att göra ett nytt lager så att den\növerlappar ett annat objekt eller den svarta kanten på diagrammet."},
};

const KindCreation &creationOf(int kind) {
    for (const KindCreation &k : kCreations)
        if (k.kind == kind) return k;
    // A kind that has no row gets the first one, the event's, so the reference returned is always
    // to a real row.
    return kCreations[0];
}

bool kindTableFull(Env *env, int kind) {
    EnvKindTable t = envKindTable(env, kind);
    // A kind without a table counts as full, so createRaw turns it away before anything is
    // constructed.
    return !t.table || *t.count >= ENV_TABLE_SIZE;
}

// Three tests must all pass: no overlap with the same kind, inside the border, and no collision
// with any area object. A diagram without a border accepts nothing.
bool placementAllowed(Env *env, int kind, const Q9Rect &p) {
    if (overlapsSameKind(env, kind, p)) return false;
    const Q9Obj *b = object_by_id(BORDER_Q9, env);
    if (!b) return false;
    if (!isInsideBorder(p, static_cast<const Border *>(b)->mRect)) return false;
    return isAreaFree(env, p.left, p.top, p.right, p.bottom) != 0;
}

// Steps 1 to 5 of the creators of the first column.
int createAtCursor(Q9Window window, Env *env, int kind) {
    if (!env) return 0;
    const KindCreation &k = creationOf(kind);
    // Tested before the geometry so that a full table gives its own beep and message, not the
    // placement text. createRaw repeats the test because it can also be entered directly.
    if (kindTableFull(env, kind)) {
        beepPattern(30);
        if (k.memoryText) messageBoxF(window, 0, "Memory error", k.memoryText, kFile, __LINE__);
        return 0;
    }
    Q9Rect p;
    Q9Point c{0, 0};
    if (kind == STORE_Q9) {
        c = storeCentreAtCursor(env);
        // This rectangle serves the placement tests alone; the raw creator is given the centre c.
        // A centre at 200, 100 is tested as 150, 70, 250, 115.
        p = Q9Rect{saturate32((int64_t)c.x - 50), saturate32((int64_t)c.y - 30), saturate32((int64_t)c.x + 50), saturate32((int64_t)c.y + 15)};
    } else {
        p = boxAtCursor(env, k.w, k.h);
    }
    if (placementAllowed(env, kind, p)) {
        // Each case returns the raw creator's result directly, so a failure there does not show
        // the overlap text below.
        switch (kind) {
        case EVENT_Q9: return create_event_raw(window, env, p.left, p.top, p.right, p.bottom);
        case PROCESS_Q9: return create_process_raw(window, env, p.left, p.top, p.right, p.bottom);
        case REFERENCE_Q9: return create_reference_raw(window, env, p.left, p.top, p.right, p.bottom);
        case RESOURCE_Q9: return create_resource_raw(window, env, p.left, p.top, p.right, p.bottom);
        case TERMINAL_Q9: return create_terminal_raw(window, env, p.left, p.top, p.right, p.bottom);
        case STORE_Q9: return create_store_raw(window, env, c.x, c.y);
        default: return 0;
        }
    }
    // Reached only when the placement was refused.
    windowServices().childMsgToStatusBar(env, 1, translate(k.overlapText));
    return 0;
}

Q9Obj *construct(Q9Window window, Env *env, int kind, const char *name, const Q9Rect &r) {
    Q9Gdi pen = env->pens[PEN_BLACK];
    switch (kind) {
    case EVENT_Q9: return newEvent(window, env, name, r.left, r.top, r.right, r.bottom, pen);
    case PROCESS_Q9: return newProcess(window, env, name, r.left, r.top, r.right, r.bottom, pen);
    case REFERENCE_Q9: return newReference(window, env, name, r.left, r.top, r.right, r.bottom, pen);
    case RESOURCE_Q9: return newResource(window, env, name, r.left, r.top, r.right, r.bottom, pen);
    case TERMINAL_Q9: return newTerminal(window, env, name, r.left, r.top, r.right, r.bottom, pen);
    // By createRaw's convention left and top hold the store's centre here, not a corner.
    case STORE_Q9: return newStore(window, env, name, r.left, r.top, pen);
    default: return nullptr;
    }
}

// The raw steps. For stores the rectangle's left and top carry the centre.
int createRaw(Q9Window window, Env *env, int kind, const Q9Rect &r) {
    if (!env || kindTableFull(env, kind)) return 0;
    char name[16];
    // Processes have a naming routine of their own. The result is only tested for NULL; the text
    // handed on is the one in the buffer.
    const char *n = kind == PROCESS_Q9 ? find_unique_process_name(env, name, sizeof name)
                                       : find_unique_object_name(kind, env, name, sizeof name);
    if (!n) return 0;
    Q9Obj *o = construct(window, env, kind, name, r);
    if (!o) return 0;
    // The slot is set before the tables have accepted the object, so both failure branches must
    // clear it again or it would point at a freed object.
    Q9Obj **current = currentObjectSlot(env, kind);
    *current = o;
    if (!insertKindTable(env, o)) {
        *current = nullptr;
        free_object(o, ARTICLES_RELEASED);
        return 0;
    }
    if (!insert(o, env)) {
        // The object has just been entered last in its kind table, so the last entry is the one to
        // take back. This has to happen before the object is freed.
        EnvKindTable t = envKindTable(env, kind);
        removePtrAt(t.table, t.count, *t.count - 1);
        *current = nullptr;
        free_object(o, ARTICLES_RELEASED);
        return 0;
    }
    set_cursor_inside(o, 1);
    drawAreaObject(o, env, env->pens[PEN_BLACK]);
    // Made current only now that both tables hold it.
    env->current_object = o;
    setChildModified(env, 1);
    return 1;
}
} // namespace

// These sizes repeat the rows of kCreations; change both together, or a proposal will differ from
// the box that is created.
Q9Rect eventBoxAtCursor(const Env *env) { return boxAtCursor(env, 60, 40); }
Q9Rect processBoxAtCursor(const Env *env) { return boxAtCursor(env, 100, 80); }
Q9Rect referenceBoxAtCursor(const Env *env) { return boxAtCursor(env, 40, 40); }
Q9Rect resourceBoxAtCursor(const Env *env) { return boxAtCursor(env, 70, 40); }
Q9Rect terminalBoxAtCursor(const Env *env) { return boxAtCursor(env, 20, 20); }
// The cursor point itself becomes the centre, so no half size is taken off and the zoom matters
// only in the conversion.
static Q9Point storeCentreAtCursor(const Env *env) {
    const Q9View v = currentViewOf(env);
    return Q9Point{wToMX(v, env->cursorX), wToMY(v, env->cursorY)};
}

static Q9Obj *object_by_id(int kind, const Env *env) {
    if (!env) return nullptr;
    for (int32_t i = 0; i < clampTo(env->nextObj, 0, ENV_TABLE_SIZE); ++i)
        if (env->objTab[i] && env->objTab[i]->id == kind) return env->objTab[i];
    return nullptr;
}

int isInsideBorder(const Q9Rect &rect, const Q9Rect &b) {
    // A border of 0, 0, 1000, 800 gives the inner rectangle 15, 15, 986, 786.
    const Q9Rect inner{saturate32((int64_t)b.left + 15), saturate32((int64_t)b.top + 15), saturate32((int64_t)b.right - 14),
                       saturate32((int64_t)b.bottom - 14)};
    return rect_strictly_inside(rect, inner);
}

// The first area object of the object table that collides with the rectangle, or NULL.
static Q9Obj *findOverlappingObject(const Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!env) return nullptr;
    const Q9Rect p{left, top, right, bottom};
    // Summed in 64 bits, since two large 32-bit coordinates could overflow before the halving.
    const int64_t pcx = ((int64_t)left + right) / 2, pcy = ((int64_t)top + bottom) / 2;
    for (int32_t i = 0; i < clampTo(env->nextObj, 0, ENV_TABLE_SIZE); ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || !isAreaKind(o->id)) continue;
        Q9Rect r;
        if (o->id == STORE_Q9)
            r = storeBox(static_cast<const Store *>(o)->cx, static_cast<const Store *>(o)->cy);
        else
            r = *modelRect(o);
        const int64_t cx = ((int64_t)r.left + r.right) / 2, cy = ((int64_t)r.top + r.bottom) / 2;
        // Points are tested both ways: the other object's centre and edge midpoints in the new
        // box, then the new box's centre and corners in the other. So a small object inside a
        // large one is found whichever is new. Boxes that touch can also hit: a new 0, 0, 60, 40
        // beside 60, 0, 120, 40 has its corner 60, 0 in the other.
        const bool hit = ptIn(p, cx, cy) || ptIn(p, cx, r.top) || ptIn(p, cx, r.bottom) || ptIn(p, r.left, cy) ||
                         ptIn(p, r.right, cy) || ptIn(r, pcx, pcy) || ptIn(r, left, top) || ptIn(r, right, top) ||
                         ptIn(r, left, bottom) || ptIn(r, right, bottom);
        if (hit) return o;
    }
    return nullptr;
}

static int isAreaFree(const Env *env, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return findOverlappingObject(env, left, top, right, bottom) ? 0 : 1;
}

// These differ in the kind alone; size and texts come from the matching row of kCreations.
int create_event(Q9Window window, Env *env) { return createAtCursor(window, env, EVENT_Q9); }
int create_process(Q9Window window, Env *env) { return createAtCursor(window, env, PROCESS_Q9); }
int create_reference(Q9Window window, Env *env) { return createAtCursor(window, env, REFERENCE_Q9); }
int create_resource(Q9Window window, Env *env) { return createAtCursor(window, env, RESOURCE_Q9); }
int create_terminal(Q9Window window, Env *env) { return createAtCursor(window, env, TERMINAL_Q9); }
int create_store(Q9Window window, Env *env) { return createAtCursor(window, env, STORE_Q9); }

int create_event_raw(Q9Window w, Env *env, int32_t l, int32_t t, int32_t r, int32_t b) {
    return createRaw(w, env, EVENT_Q9, Q9Rect{l, t, r, b});
}
int create_process_raw(Q9Window w, Env *env, int32_t l, int32_t t, int32_t r, int32_t b) {
    return createRaw(w, env, PROCESS_Q9, Q9Rect{l, t, r, b});
}
int create_reference_raw(Q9Window w, Env *env, int32_t l, int32_t t, int32_t r, int32_t b) {
    return createRaw(w, env, REFERENCE_Q9, Q9Rect{l, t, r, b});
}
int create_resource_raw(Q9Window w, Env *env, int32_t l, int32_t t, int32_t r, int32_t b) {
    return createRaw(w, env, RESOURCE_Q9, Q9Rect{l, t, r, b});
}
int create_terminal_raw(Q9Window w, Env *env, int32_t l, int32_t t, int32_t r, int32_t b) {
    return createRaw(w, env, TERMINAL_Q9, Q9Rect{l, t, r, b});
}
int create_store_raw(Q9Window w, Env *env, int32_t cx, int32_t cy) {
    // The centre goes into both corners; construct reads left and top.
    return createRaw(w, env, STORE_Q9, Q9Rect{cx, cy, cx, cy});
}

int create_note(Q9Window window, Env *env, const char *designation, int32_t left, int32_t top, int32_t right,
                int32_t bottom, const char *face, int32_t fontSize, const strlist *lines) {
    if (!env) return 0;
    if (env->nextNote >= ENV_TABLE_SIZE) {
        beepPattern(30);
        messageBoxF(window, 0, translate("Information"), translate("Ett diagram kan endast innehålla %d textnoter."),
                    (int)ENV_TABLE_SIZE);
        return 0;
    }
    bool allowed = true;
    // Notes are tested against other notes only, so a note may lie over an area object.
    for (int32_t i = 0; i < clampTo(env->nextNote, 0, ENV_TABLE_SIZE) && allowed; ++i) {
        const TextNote *n = static_cast<const TextNote *>(env->noteTab[i]);
        if (n && rects_overlap(left, top, right, bottom, n->mRect.left, n->mRect.top, n->mRect.right, n->mRect.bottom))
            allowed = false;
    }
    const Q9Obj *b = object_by_id(BORDER_Q9, env);
    if (allowed && b && isInsideBorder(Q9Rect{left, top, right, bottom}, static_cast<const Border *>(b)->mRect))
        return create_note_raw(window, env, designation, left, top, right, bottom, face, fontSize, lines);
    // Shown for an overlap, a missing border and a place outside the border alike.
    windowServices().childMsgToStatusBar(
        env, 1,
        translate("Det går inte att göra en ny textnot så att den\növerlappar ett annat objekt eller den svarta "
                  "kanten på diagrammet."));
    return 0;
}

static int create_note_raw(Q9Window window, Env *env, const char *designation, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, const char *face, int32_t fontSize, const strlist *lines) {
    if (!env || env->nextNote >= ENV_TABLE_SIZE) return 0;
    char name[16];
    if (!find_unique_object_name(TEXTNOTE_Q9, env, name, sizeof name)) return 0;
    const Q9View v = currentViewOf(env);
    // The constructor takes the rectangle twice, in model and in window coordinates, the latter
    // for the present zoom and window position.
    const Q9Rect w = rectToWindow(v, Q9Rect{left, top, right, bottom});
    TextNote *n = newTextNote(window, env, name, designation, left, top, right, bottom, w.left, w.top, w.right,
                              w.bottom, face, fontSize, 1);
    if (!n) return 0;
    if (!insertKindTable(env, n)) {
        freeKind(n);
        return 0;
    }
    if (!insert(n, env)) {
        // The note was entered last in its table and must leave it before it is freed.
        removePtrAt(env->noteTab, &env->nextNote, env->nextNote - 1);
        freeKind(n);
        return 0;
    }
    if (lines) {
        // The note gets a copy of its own and the caller keeps its list. The old lines are freed
        // only once the copy exists, so a failed copy leaves the note with the lines it had.
        strlist *copy = strlist_clone(lines);
        if (copy) {
            strlist_free(n->lines);
            n->lines = copy;
        }
    }
    setChildModified(env, 1);
    return 1;
}
