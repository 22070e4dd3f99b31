// object_utility.cpp: the kind-independent accessors of the object records.
#include "model/object_utility.h"

#include <cstdio>
#include <cstring>

#include "model/childtable.h"
#include "frame/sm_stack.h"
#include "model/diagram.h"
#include "model/dialog_iface.h"
#include "model/model_common.h"
#include "model/object_fields.h"
#include "model/window_iface.h"

// Answers the same questions for objects of every kind by switching on the kind tag: nouns,
// labels, windows, rectangles, marks, names, and the copying, freeing and opening of an object.
// Kind nouns come from rows of q9KindTable, and unique names from a scan of Env's tables. Two
// pieces of state live here: the rectangle get_object_rect builds for a store, and a counter of
// raised inside flags that set_cursor_inside, clone_object and assign_object advance.
// set_current_object keeps Env's current pointers in step with each other, and
// open_current_object_dialog starts from the object it has set.
static void l_deliverNoteObject(Q9Obj *note, Q9Window window, Q9Instance instance);

using namespace model_detail;

namespace {
const char *const kFile = "object_utility";

// A store keeps a pentagon and no window rectangle, so get_object_rect builds one here and returns
// its address. The next call for any store overwrites it: copy the result before asking about a
// second store. Writing to it does not change the store.
Q9Rect g_storeRect{0, 0, 0, 0};

// Gives the row of the kind in q9KindTable, or -1, which must not be used as an index.
int kindRow(int kind) {
    for (int i = 0; i < Q9_KIND_ROWS; ++i)
        if (q9KindTable[i].kind == kind) return i;
    return -1;
}
} // namespace

// ---- kind nouns -----------------------------------------------------------------------------
int object_kind_index(int kind) {
    int row = kindRow(kind);
    if (row >= 0) return row;
    // Should panic return, row 0 is handed back so that the callers, which index the table without
    // a check, stay inside it.
    messageBoxF(nullptr, 0, "Hmmm", "%d", kind);
    panic(kFile, __LINE__);
    return 0;
}

// The noun is the untranslated text of the table, the form object_kind_index_by_noun compares
// with. Use object_kind_name for text to be shown.
const char *object_kind_noun(int kind) { return q9KindTable[object_kind_index(kind)].noun; }
const char *object_kind_indefinite(int kind) { return q9KindTable[object_kind_index(kind)].indefinite; }

const char *object_kind_name(const Q9Obj *o, int form) {
    if (!o) return "";
    // The row is looked up before the form is examined, so an unknown kind panics whatever form is
    // asked for. An unknown form just gives an empty string.
    const Q9KindRow &row = q9KindTable[object_kind_index(o->id)];
    switch (form) {
    case KIND_NOUN_BARE: return translate(row.noun);
    case KIND_NOUN_DEFINITE: return translate(row.definite);
    case KIND_NOUN_INDEFINITE: return translate(row.indefinite);
    default: return "";
    }
}

// An empty string means that the kind has no entry on the path, and pop_object_path_entries stops
// on it. The noun is translated, so stack entries are found only under the same translation.
const char *object_path_noun(int kind) { return isAreaOrConnectionKind(kind) ? translate(object_kind_noun(kind)) : ""; }

void pop_object_path_entries(const Q9Obj *o) {
    const char *noun = o ? object_path_noun(o->id) : "";
    // Without an entry for this kind the stack is left alone; the check comes before the popping
    // so that a missing noun does not set off sm_pop_until.
    if (!*noun || !sm_contains(noun)) return;
    sm_pop_until(kFile, __LINE__, noun);
    // Looks at the top only after the pop, and removes a single "-!-" entry if one has come to lie
    // there.
    if (std::strcmp(sm_top(), "-!-") == 0) sm_pop_top();
}

// Takes the untranslated noun and compares it exactly, case included. NULL skips the loop and ends
// in the panic like an unknown noun; the 0 returned then makes object_kind_by_noun answer with the
// kind of row 0.
int object_kind_index_by_noun(const char *text) {
    for (int i = 0; text && i < Q9_KIND_ROWS; ++i)
        if (std::strcmp(q9KindTable[i].noun, text) == 0) return i;
    panic(kFile, __LINE__);
    return 0;
}

int object_kind_by_noun(const char *text) { return q9KindTable[object_kind_index_by_noun(text)].kind; }

// ---- labels, windows, rectangles ------------------------------------------------------------
const char *get_object_label(const Q9Obj *o) {
    if (!o) return "";
    const char *label = nullptr;
    // Role records give their short designation and text records their designation. The margin and
    // the second store row have neither, so label stays NULL without a panic.
    if (const role_record *r = roleOf(o))
        label = r->shortDesignation;
    else if (const text_record *t = textOf(o))
        label = t->designation;
    else if (o->id == TEXTNOTE_Q9)
        label = static_cast<const TextNote *>(o)->designation;
    else if (o->id != MARGIN_Q9 && o->id != SECOND_STORE_Q9)
        panic(kFile, __LINE__);
    // A missing or empty designation falls back to the internal name, so a flow without a
    // designation is shown as, for example, "flow_001". The text belongs to the object and is not
    // a copy.
    return (label && *label) ? label : o->name;
}

Q9Window get_object_window(const Q9Obj *o) {
    if (!o) return nullptr;
    switch (o->id) {
    case PIPE_Q9: return static_cast<const Pipe *>(o)->window;
    case PROCESS_Q9: return static_cast<const Process *>(o)->window;
    case BORDER_Q9: return static_cast<const Border *>(o)->window;
    // The margin has no window and answers NULL quietly, whereas the second store row has no case
    // and panics.
    case MARGIN_Q9: return nullptr;
    case EVENT_Q9: return static_cast<const Event *>(o)->window;
    case SIGNAL_Q9: return static_cast<const Signal *>(o)->window;
    case STORE_Q9: return static_cast<const Store *>(o)->window;
    case TERMINAL_Q9: return static_cast<const Terminal *>(o)->window;
    case RESOURCE_Q9: return static_cast<const Resource *>(o)->window;
    case LINK_Q9: return static_cast<const Link *>(o)->window;
    case REFERENCE_Q9: return static_cast<const Reference *>(o)->window;
    case TEXTNOTE_Q9: return static_cast<const TextNote *>(o)->window;
    default: panic(kFile, __LINE__); return nullptr;
    }
}

// Gives NULL quietly for the kinds listed below, but a note panics. get_object_role_record answers
// NULL for every kind without a role record, which suits callers that do not know the kind.
role_record *get_object_properties(Q9Obj *o) {
    if (!o) return nullptr;
    if (role_record *r = roleOf(o)) return r;
    switch (o->id) {
    case MARGIN_Q9:
    case EVENT_Q9:
    case SECOND_STORE_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case LINK_Q9:
    case REFERENCE_Q9: return nullptr;
    default: panic(kFile, __LINE__); return nullptr;
    }
}

role_record *get_object_role_record(Q9Obj *o) { return o ? roleOf(o) : nullptr; }

text_record *get_object_text_record(Q9Obj *o) { return o ? textOf(o) : nullptr; }

// The designation inside the record, not the short one that get_object_label shows.
char *get_object_properties_info(Q9Obj *o) {
    role_record *r = get_object_properties(o);
    return r ? r->designation : nullptr;
}

// For kinds with a wRect the result points into the object, so writing through it changes the
// object. NULL is the normal answer for connections, the margin and notes, so callers must check
// for it.
Q9Rect *get_object_rect(Q9Obj *o) {
    if (!o) return nullptr;
    switch (o->id) {
    case PROCESS_Q9: return &static_cast<Process *>(o)->wRect;
    case BORDER_Q9: return &static_cast<Border *>(o)->wRect;
    case EVENT_Q9: return &static_cast<Event *>(o)->wRect;
    case TERMINAL_Q9: return &static_cast<Terminal *>(o)->wRect;
    case RESOURCE_Q9: return &static_cast<Resource *>(o)->wRect;
    case REFERENCE_Q9: return &static_cast<Reference *>(o)->wRect;
    case STORE_Q9: {
        const Store *s = static_cast<Store *>(o);
        // The box comes from four different corners: left from corner 0, top from corner 4, right
        // from corner 2 and bottom from corner 1. With 10, 20, 50 and 45 there it is {10, 20, 50,
        // 45}.
        g_storeRect = Q9Rect{s->wPentagon[0].x, s->wPentagon[4].y, s->wPentagon[2].x, s->wPentagon[1].y};
        return &g_storeRect;
    }
    case PIPE_Q9:
    case MARGIN_Q9:
    case SECOND_STORE_Q9:
    case SIGNAL_Q9:
    case LINK_Q9:
    case TEXTNOTE_Q9: return nullptr;
    default: panic(kFile, __LINE__); return &g_storeRect;
    }
}

// A 0 rules the point out, but a 1 is only a "maybe": kinds without a box test here answer 1
// without looking at the point, so a hit needs a further test.
int regionMayHoldPoint(const Q9Obj *o, int32_t x, int32_t y) {
    if (!o) return 0;
    switch (o->id) {
    case EVENT_Q9: return regionBoxHoldsPoint(static_cast<const Event *>(o)->wRect, x, y);
    case TERMINAL_Q9: return regionBoxHoldsPoint(static_cast<const Terminal *>(o)->wRect, x, y);
    case REFERENCE_Q9: return regionBoxHoldsPoint(static_cast<const Reference *>(o)->wRect, x, y);
    case STORE_Q9: return pentagonBoxHoldsPoint(static_cast<const Store *>(o)->wPentagon, x, y);
    default: return 1;
    }
}

void get_object_model_rect(Q9Rect *rect, const Q9Obj *o, const Env *env) {
    *rect = Q9Rect{-1, -1, -1, -1};
    // The rectangle already holds -1 in all four fields by now, and that is how callers recognise
    // "no rectangle"; rect itself must not be NULL.
    if (!o) return;
    switch (o->id) {
    case PROCESS_Q9: *rect = static_cast<const Process *>(o)->mRect; return;
    case BORDER_Q9: *rect = static_cast<const Border *>(o)->mRect; return;
    case EVENT_Q9: *rect = static_cast<const Event *>(o)->mRect; return;
    case TERMINAL_Q9: *rect = static_cast<const Terminal *>(o)->mRect; return;
    case RESOURCE_Q9: *rect = static_cast<const Resource *>(o)->mRect; return;
    case REFERENCE_Q9: *rect = static_cast<const Reference *>(o)->mRect; return;
    case STORE_Q9: {
        // A store's corners are kept in window coordinates and need the current view to be turned
        // back into model coordinates. Without env the -1 values stay.
        if (!env) return;
        const Store *s = static_cast<const Store *>(o);
        const Q9View v = currentViewOf(env);
        *rect = Q9Rect{wToMX(v, s->wPentagon[0].x), wToMY(v, s->wPentagon[4].y), wToMX(v, s->wPentagon[2].x),
                       wToMY(v, s->wPentagon[1].y)};
        return;
    }
    case PIPE_Q9:
    case MARGIN_Q9:
    case SECOND_STORE_Q9:
    case SIGNAL_Q9:
    case LINK_Q9:
    case TEXTNOTE_Q9: return;
    default: panic(kFile, __LINE__); return;
    }
}

// Needs no Env, since a store's box is worked out from its model centre and not from its window
// corners as in get_object_model_rect. The border, the margin and the second store row keep the -1
// values.
void get_object_bounds(Q9Rect *rect, const Q9Obj *o) {
    *rect = Q9Rect{-1, -1, -1, -1};
    if (!o) return;
    switch (o->id) {
    // For flows, signals and links the result is the first point followed by the last one, not a
    // sorted rectangle. A link from (80, 10) to (20, 40) gives {80, 10, 20, 40}, so left may
    // exceed right and callers must order the sides themselves if they need to.
    case PIPE_Q9: {
        const Pipe *p = static_cast<const Pipe *>(o);
        *rect = Q9Rect{p->mK[0].x, p->mK[0].y, p->mK[3].x, p->mK[3].y};
        return;
    }
    case SIGNAL_Q9: {
        const Signal *s = static_cast<const Signal *>(o);
        *rect = Q9Rect{s->first.mx1, s->first.my1, s->last.mx2, s->last.my2};
        return;
    }
    case STORE_Q9: {
        const Store *s = static_cast<const Store *>(o);
        *rect = storeBox(s->cx, s->cy);
        rect->bottom = (int32_t)((int64_t)rect->bottom - 5); // the pentagon's own bottom, y + 15
        return;
    }
    case LINK_Q9: {
        const Link *l = static_cast<const Link *>(o);
        *rect = Q9Rect{l->mx1, l->my1, l->mx2, l->my2};
        return;
    }
    case PROCESS_Q9: *rect = static_cast<const Process *>(o)->mRect; return;
    case EVENT_Q9: *rect = static_cast<const Event *>(o)->mRect; return;
    case TERMINAL_Q9: *rect = static_cast<const Terminal *>(o)->mRect; return;
    case RESOURCE_Q9: *rect = static_cast<const Resource *>(o)->mRect; return;
    case REFERENCE_Q9: *rect = static_cast<const Reference *>(o)->mRect; return;
    case TEXTNOTE_Q9: *rect = static_cast<const TextNote *>(o)->mRect; return;
    case BORDER_Q9:
    case MARGIN_Q9:
    case SECOND_STORE_Q9: return;
    default: panic(kFile, __LINE__); *rect = Q9Rect{-1, -1, 0, 0}; return;
    }
}

// End 0 is the target and any other value the source. Links, like the area objects, give NULL.
Q9Obj *get_connection_end(const Q9Obj *c, int end) {
    if (!c) return nullptr;
    if (c->id == PIPE_Q9) {
        const Pipe *p = static_cast<const Pipe *>(c);
        return end == 0 ? p->target : p->source;
    }
    if (c->id == SIGNAL_Q9) {
        const Signal *s = static_cast<const Signal *>(c);
        return end == 0 ? s->target : s->source;
    }
    return nullptr;
}

int center_on_object_ex(Env *env, Q9Obj *o, int moveCursor) { return windowServices().centerInDiagram(env, o, moveCursor); }
int center_on_object(Env *env, Q9Obj *o) { return center_on_object_ex(env, o, 1); }

// ---- names ----------------------------------------------------------------------------------
namespace {
// Each pattern must end in "%03d", because firstFreeNumber cuts exactly that many characters off
// to get the prefix. A kind without a pattern cannot be given a name by find_unique_object_name.
const char *namePattern(int kind) {
    switch (kind) {
    case PIPE_Q9: return "flow_%03d";
    case PROCESS_Q9: return "process_%03d";
    case EVENT_Q9: return "event_%03d";
    case SIGNAL_Q9: return "signal_%03d";
    case STORE_Q9: return "store_%03d";
    case TERMINAL_Q9: return "terminal_%03d";
    case RESOURCE_Q9: return "resource_%03d";
    case LINK_Q9: return "link_%03d";
    case REFERENCE_Q9: return "reference_%03d";
    case TEXTNOTE_Q9: return "note_%03d";
    default: return nullptr;
    }
}

// The first number from 1 to last whose name (the pattern's prefix and the number in three
// digits) no object of the table has; 0 when all are taken. One pass over the table marks the
// numbers taken, so naming costs one scan and not one per number tried.
int firstFreeNumber(Q9Obj *const *table, int32_t count, const char *pattern, int last) {
    // "flow_%03d" has 9 characters and "%03d" has 4, which leaves the 5 of "flow_".
    const std::size_t prefix = std::strlen(pattern) - std::strlen("%03d");
    // Indexed by the number itself, so last may be at most 999; the callers pass 255 and 999.
    bool taken[1000] = {};
    // Keeps the scan inside the table should the count have run past its size.
    if (count > ENV_TABLE_SIZE) count = ENV_TABLE_SIZE;
    for (int32_t i = 0; i < count; ++i) {
        const char *name = table[i] ? table[i]->name : nullptr;
        // Only the name counts, not the kind: a process called "flow_007" also takes number 7 from
        // the flows.
        if (!name || std::strncmp(name, pattern, prefix) != 0) continue;
        const char *d = name + prefix;
        // Accepts exactly three digits and then the end, so "flow_12" and "flow_0123" take no
        // number. The tests run from left to right and stop at the zero byte of a short name, so
        // nothing behind it is read.
        if (d[0] < '0' || d[0] > '9' || d[1] < '0' || d[1] > '9' || d[2] < '0' || d[2] > '9' || d[3]) continue;
        const int n = (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0');
        // 0 and numbers above last are not handed out, so they need no mark.
        if (n >= 1 && n <= last) taken[n] = true;
    }
    // The lowest gap is used first: with 1, 2 and 4 taken the result is 3, so the number of a
    // deleted object comes back into use.
    for (int n = 1; n <= last; ++n)
        if (!taken[n]) return n;
    return 0;
}

// The name of number n (or of last when none is free) into the buffer; NULL when none is free.
char *nameNumber(const char *pattern, int n, int last, char *buffer, std::size_t size) {
    char name[Q9_NAME_SIZE];
    std::snprintf(name, sizeof name, pattern, n ? n : last);
    copyBounded(buffer, size, name);
    // The buffer holds a name even when none is free, and that name is already in use, so callers
    // must test the result and not the buffer.
    return n ? buffer : nullptr;
}
} // namespace

char *find_unique_object_name(int kind, const Env *env, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return nullptr;
    // Cleared first, so a kind without a pattern leaves an empty string along with the NULL.
    buffer[0] = 0;
    const char *pattern = namePattern(kind);
    if (!pattern) return nullptr;
    // Numbers run from 1 to 255 over all the objects of the diagram. Without an env there is
    // nothing to clash with, and number 1 is used.
    const int n = env ? firstFreeNumber(env->objTab, env->nextObj, pattern, 255) : 1;
    return nameNumber(pattern, n, 255, buffer, size);
}

char *find_unique_process_name(const Env *env, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return nullptr;
    const char *pattern = "process_%03d";
    // Looks only through the process table and goes up to 999, whereas find_unique_object_name for
    // a process searches objTab and stops at 255.
    const int n = env ? firstFreeNumber(env->rectTab, env->nextRect, pattern, 999) : 1;
    return nameNumber(pattern, n, 999, buffer, size);
}

Q9Obj *find_named_object(int kind, const char *name, const Env *env) {
    if (!env || !name) return nullptr;
    int32_t count = env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj;
    for (int32_t i = 0; i < count; ++i) {
        Q9Obj *o = env->objTab[i];
        // Kind and name must both match, so objects of different kinds may share a name. The first
        // match in table order wins.
        if (o && o->id == kind && std::strcmp(o->name, name) == 0) return o;
    }
    return nullptr;
}

// ---- marking and the current object ---------------------------------------------------------
int get_marked_object(const Q9Obj *o) {
    if (!o) return 0;
    // For flows and signals this is the number of the marked segment, for the other kinds a plain
    // flag, so test it for nonzero and not for 1.
    if (const int32_t *m = markedField(o)) return *m;
    if (o->id == BORDER_Q9 || o->id == MARGIN_Q9 || o->id == TEXTNOTE_Q9) return 0;
    messageBoxF(nullptr, 0, "Utv.meddelande", "%s, %d: get_marked_object() : okänt objektid %d", kFile, __LINE__,
                o->id);
    panic(kFile, __LINE__);
    return 0;
}

// Changes the field without redrawing, unlike mark_object, and returns the old value so that it
// can be put back. Kinds without the field panic.
int set_marked_object(Q9Obj *o, int value) {
    int32_t *m = o ? markedField(o) : nullptr;
    if (!m) {
        panic(kFile, __LINE__);
        return 0;
    }
    int old = *m;
    *m = value;
    return old;
}

// Connections, the border, the margin and notes have no such property and answer 0 without a
// panic.
int get_object_environment(const Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case EVENT_Q9: return static_cast<const Event *>(o)->environment;
    case TERMINAL_Q9: return static_cast<const Terminal *>(o)->environment;
    case REFERENCE_Q9: return static_cast<const Reference *>(o)->environment;
    case PROCESS_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: return roleOf(o)->environmentObject;
    default: return 0;
    }
}

void mark_object(Q9Obj *o, Env *env) {
    if (!o || !env) return;
    Q9Dc w = env->windowDC, b = env->bufferDC;
    switch (o->id) {
    case PIPE_Q9: {
        Pipe *p = static_cast<Pipe *>(o);
        // The mark goes to the segment the latest hit test left in hitSegment, so that test must
        // have run for this flow first. A hitSegment of 0 leaves the flow unmarked.
        p->markedSegment = p->hitSegment;
        drawPipe(p, env, env->pens[PEN_BLACK], w, b);
        return;
    }
    case SIGNAL_Q9: {
        Signal *s = static_cast<Signal *>(o);
        s->markedSegment = s->hitSegment;
        drawSignal(s, env, env->pens[PEN_BLUE], w, b);
        return;
    }
    case LINK_Q9:
        static_cast<Link *>(o)->marked = 1;
        drawLink(static_cast<Link *>(o), env, env->pens[PEN_BLUE], w, b);
        return;
    case PROCESS_Q9:
    case EVENT_Q9:
    case STORE_Q9:
    case TERMINAL_Q9:
    case RESOURCE_Q9:
        *markedField(o) = 1;
        // The mark is set before any drawing, because the drawing state is chosen from it. An
        // environment object has a dotted outline, and its gaps would let the old line show
        // through, so that line is first wiped with the background pen.
        if (get_object_environment(o)) drawAreaObject(o, env, env->pens[PEN_BACKGROUND]);
        drawAreaObject(o, env, env->pens[PEN_BLUE]);
        return;
    case REFERENCE_Q9:
        static_cast<Reference *>(o)->marked = 1;
        drawAreaObject(o, env, env->pens[PEN_BLUE]);
        return;
    default: return;
    }
}

namespace {
// Counts upwards only and is not lowered when a flag is. A reader keeps the value it last saw and
// takes any difference as "a flag may have been raised"; since the number can wrap, compare for
// inequality and not for greater.
uint32_t gInsideRaises = 1;
} // namespace

uint32_t cursorInsideRaises() { return gInsideRaises; }

// A copy made or written back with the flag raised raises it too: the idle pass that lowers the
// flags skips the objects while nothing was raised since its last pass.
static void noteInsideCopied(const Q9Obj *o) {
    if (o)
        if (const int32_t *f = insideField(o))
            if (*f) ++gInsideRaises;
}

// Returns the previous flag. For no object and for a note, which has no flag, it returns value
// itself, so a caller comparing old with new sees no change.
int set_cursor_inside(Q9Obj *o, int value) {
    if (!o) return value;
    if (int32_t *f = insideField(o)) {
        int old = *f;
        // Counted even if the flag was already up; an extra count costs at most a needless pass,
        // while a missed one would leave a flag standing.
        if (value) ++gInsideRaises;
        *f = value;
        return old;
    }
    if (o->id != TEXTNOTE_Q9) panic(kFile, __LINE__);
    return value;
}

int get_cursor_inside(const Q9Obj *o) {
    if (!o) return 0;
    if (const int32_t *f = insideField(o)) return *f;
    // The border, the margin, notes and the second store row come here, so a note panics when read
    // although set_cursor_inside accepts it.
    panic(kFile, __LINE__);
    return 0;
}

// Afterwards at most one of the nine kind slots is filled, and it names the same object as
// current_object. No object or no env changes nothing and returns 0, so this call cannot be used
// to clear the selection.
int set_current_object(Env *env, Q9Obj *o) {
    if (!env || !o) return 0;
    Q9Obj **slots[9] = {&env->current_event,     &env->current_link,   &env->current_pipe,
                        &env->current_rect,      &env->current_reference, &env->current_resource,
                        &env->current_signal,    &env->current_store,  &env->current_terminal};
    env->current_object = nullptr;
    // All slots are emptied before the new one is filled, so that choosing the object that is
    // already current still ends with its inside flag at 1. Each filled slot is dereferenced here,
    // so its object must still exist.
    for (Q9Obj **slot : slots) {
        if (*slot) {
            if (int32_t *f = insideField(*slot)) *f = 0;
        }
        *slot = nullptr;
    }
    Q9Obj **mine = nullptr;
    switch (o->id) {
    case EVENT_Q9: mine = &env->current_event; break;
    case LINK_Q9: mine = &env->current_link; break;
    case PIPE_Q9: mine = &env->current_pipe; break;
    case PROCESS_Q9: mine = &env->current_rect; break;
    case REFERENCE_Q9: mine = &env->current_reference; break;
    case RESOURCE_Q9: mine = &env->current_resource; break;
    case SIGNAL_Q9: mine = &env->current_signal; break;
    case STORE_Q9: mine = &env->current_store; break;
    case TERMINAL_Q9: mine = &env->current_terminal; break;
    // The border has neither a slot nor an inside flag, so it becomes current through
    // current_object alone.
    case BORDER_Q9: env->current_object = o; return 1;
    default:
        // A note or the margin still becomes current_object after the panic, but the 0 tells the
        // caller that no slot was filled.
        panic(kFile, __LINE__);
        env->current_object = o;
        return 0;
    }
    *mine = o;
    *insideField(o) = 1;
    env->current_object = o;
    return 1;
}

void redraw_all_objects(Env *env) {
    if (!env || !env->border) return;
    Q9Gdi pen = env->pens[PEN_BLACK];
    // The array order is the painting order: notes first, then connections, then area objects,
    // with terminals last. What comes later covers what came before, so area objects lie over the
    // ends of their connections.
    const EnvKindTable order[10] = {envKindTable(env, TEXTNOTE_Q9), envKindTable(env, SIGNAL_Q9),
                                    envKindTable(env, PIPE_Q9),     envKindTable(env, LINK_Q9),
                                    envKindTable(env, PROCESS_Q9),  envKindTable(env, STORE_Q9),
                                    envKindTable(env, RESOURCE_Q9), envKindTable(env, EVENT_Q9),
                                    envKindTable(env, REFERENCE_Q9), envKindTable(env, TERMINAL_Q9)};
    for (const EnvKindTable &t : order) {
        // The count is held to the table size, and empty places inside the range are skipped
        // below.
        int32_t n = *t.count > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : *t.count;
        for (int32_t i = 0; i < n; ++i)
            if (t.table[i]) drawObject(t.table[i], env, pen, env->windowDC, env->bufferDC);
    }
}

// ---- the family, dispatched -----------------------------------------------------------------
Q9Obj *clone_object(const Q9Obj *o) {
    if (!o) return nullptr;
    Q9Obj *copy = nullptr;
    switch (o->id) {
    case PIPE_Q9: copy = cloneKind(static_cast<const Pipe *>(o)); break;
    case PROCESS_Q9: copy = cloneKind(static_cast<const Process *>(o)); break;
    case BORDER_Q9: copy = cloneKind(static_cast<const Border *>(o)); break;
    case EVENT_Q9: copy = cloneKind(static_cast<const Event *>(o)); break;
    case SIGNAL_Q9: copy = cloneKind(static_cast<const Signal *>(o)); break;
    case STORE_Q9: copy = cloneKind(static_cast<const Store *>(o)); break;
    case TERMINAL_Q9: copy = cloneKind(static_cast<const Terminal *>(o)); break;
    case RESOURCE_Q9: copy = cloneKind(static_cast<const Resource *>(o)); break;
    case LINK_Q9: copy = cloneKind(static_cast<const Link *>(o)); break;
    case REFERENCE_Q9: copy = cloneKind(static_cast<const Reference *>(o)); break;
    // The margin, notes and the second store row cannot be cloned, although free_object does free
    // the first two.
    default: panic(kFile, __LINE__); return nullptr;
    }
    // Runs on the copy, once the clone has settled what its inside flag is.
    noteInsideCopied(copy);
    return copy;
}

void assign_object(Q9Obj *d, const Q9Obj *s) {
    if (!d || !s) return;
    // assignKind works on two records of one type, so differing kinds must be turned away before
    // the casts below. The target stays as it was, and only the message tells of it, since nothing
    // is returned.
    if (d->id != s->id) {
        messageBoxF(nullptr, 0, "Systemfel", "Okänt objekt %d i %s på rad %d\n", s->id, kFile, __LINE__);
        return;
    }
    switch (d->id) {
    case PIPE_Q9: assignKind(static_cast<Pipe *>(d), static_cast<const Pipe *>(s)); break;
    case PROCESS_Q9: assignKind(static_cast<Process *>(d), static_cast<const Process *>(s)); break;
    case BORDER_Q9: assignKind(static_cast<Border *>(d), static_cast<const Border *>(s)); break;
    case EVENT_Q9: assignKind(static_cast<Event *>(d), static_cast<const Event *>(s)); break;
    case SIGNAL_Q9: assignKind(static_cast<Signal *>(d), static_cast<const Signal *>(s)); break;
    case STORE_Q9: assignKind(static_cast<Store *>(d), static_cast<const Store *>(s)); break;
    case TERMINAL_Q9: assignKind(static_cast<Terminal *>(d), static_cast<const Terminal *>(s)); break;
    case RESOURCE_Q9: assignKind(static_cast<Resource *>(d), static_cast<const Resource *>(s)); break;
    case LINK_Q9: assignKind(static_cast<Link *>(d), static_cast<const Link *>(s)); break;
    case REFERENCE_Q9: assignKind(static_cast<Reference *>(d), static_cast<const Reference *>(s)); break;
    default: messageBoxF(nullptr, 0, "Systemfel", "Okänt objekt %d i %s på rad %d\n", d->id, kFile, __LINE__); return;
    }
    // Reached only after an assignment, because the default case returns.
    noteInsideCopied(d);
}

// articles matters for flows only, where ARTICLES_RELEASED selects destroyPipe instead of
// freeKind. The function itself touches no Env, so the caller must see to it that no table or
// current slot still names the object: set_current_object dereferences its slots.
void free_object(Q9Obj *o, ArticleRef articles) {
    if (!o) return;
    switch (o->id) {
    case PIPE_Q9:
        if (articles == ARTICLES_RELEASED)
            destroyPipe(static_cast<Pipe *>(o));
        else
            freeKind(static_cast<Pipe *>(o));
        return;
    case PROCESS_Q9: freeKind(static_cast<Process *>(o)); return;
    case BORDER_Q9: freeKind(static_cast<Border *>(o)); return;
    case MARGIN_Q9: freeKind(static_cast<Margin *>(o)); return;
    case EVENT_Q9: freeKind(static_cast<Event *>(o)); return;
    case SIGNAL_Q9: freeKind(static_cast<Signal *>(o)); return;
    case STORE_Q9: freeKind(static_cast<Store *>(o)); return;
    case TERMINAL_Q9: freeKind(static_cast<Terminal *>(o)); return;
    case RESOURCE_Q9: freeKind(static_cast<Resource *>(o)); return;
    case LINK_Q9: freeKind(static_cast<Link *>(o)); return;
    case REFERENCE_Q9: freeKind(static_cast<Reference *>(o)); return;
    case TEXTNOTE_Q9: freeKind(static_cast<TextNote *>(o)); return;
    default: panic(kFile, __LINE__); return;
    }
}

// ---- dialogs --------------------------------------------------------------------------------
void open_object_dialog(Q9Obj *o, Q9Window owner, Q9Instance instance) {
    if (!o) return;
    switch (o->id) {
    case PROCESS_Q9:
    case BORDER_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: dialogServices().openTabbed(o, owner, instance); return;
    case PIPE_Q9:
        // A flow is the only kind whose dialog depends on its data: a nonzero avancerat opens the
        // tabbed one, 0 the simple one.
        if (static_cast<Pipe *>(o)->avancerat)
            dialogServices().openTabbed(o, owner, instance);
        else
            dialogServices().openSimple(o, owner, instance);
        return;
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case LINK_Q9:
    case REFERENCE_Q9: dialogServices().openSimple(o, owner, instance); return;
    case TEXTNOTE_Q9: l_deliverNoteObject(o, owner, instance); return;
    default: panic(kFile, __LINE__); return;
    }
}

void open_current_object_dialog(Env *env) {
    if (!env || !env->current_object) return;
    // A note is not opened by way of the current object; open_object_dialog has to be called with
    // it directly.
    if (env->current_object->id == TEXTNOTE_Q9) {
        panic(kFile, __LINE__);
        return;
    }
    open_object_dialog(env->current_object, env->hwnd, env->instance);
}

static void l_deliverNoteObject(Q9Obj *note, Q9Window window, Q9Instance instance) {
    if (!note || note->id != TEXTNOTE_Q9) return;
    // The note's own window leads to its Env. The window passed in serves only as the owner of the
    // error message.
    Q9Window noteWindow = static_cast<TextNote *>(note)->window;
    Env *env = noteWindow ? GetChildEnv(noteWindow) : nullptr;
    // The handler gets the note's place in objTab instead of a pointer, so a note that is not in
    // the table cannot be shown and takes the error path.
    int index = env ? findPtrIndex(env->objTab, &env->nextObj, note) : -1;
    if (!noteWindow || !env || index < 0) {
        panic(kFile, __LINE__);
        char text[512];
        std::snprintf(text, sizeof text, translate("Kunde inte visa textnot [%s]"), get_object_label(note));
        // The finished text goes through "%s", so a percent sign in the note's label is not taken
        // for a format.
        messageBoxF(window, Q9_MB_ICONHAND, translate("Q9 - Internt fel"), "%s", text);
        return;
    }
    dialogServices().noteHandler(instance, noteWindow, 2, index);
}
