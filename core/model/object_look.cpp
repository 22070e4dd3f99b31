// object_look.cpp: how an object shows: its flags, layers and colours, the pens and brushes of
// its state and the lines of its value box.
#include "model/object_look.h"

#include <cstdio>

#include "list/los.h"
#include "model/diagram.h"
#include "model/model_common.h"
#include "model/object_fields.h"
#include "model/window_iface.h"

using namespace model_detail;

namespace {
// Decides how an object shows from its kind and its state. The accessors of single fields go by
// the kind tag, several of them through the shared lookups of object_fields.h, and an unexpected
// kind usually goes to panic with kFile and the line. process_state_slot turns the status words
// into one brush slot, which process_state_brush and select_pen_and_bgbrush look up among the
// brushes Env holds. The value box takes two independent steps: object_value_lines collects its
// text and object_value_anchor gives its place.
const char *const kFile = "object_look";
} // namespace

// ---- flags, layers, colours -----------------------------------------------------------------
int getTextTemplate(const Q9Obj *o) {
    // The answer is 1 wherever no such word is stored: no object, the margin, a link. The border
    // keeps the word outside Q9Flags, so it needs its own branch once flagsOf has given NULL.
    // Notes and the second store row end in the panic.
    if (!o) return 1;
    if (const Q9Flags *f = flagsOf(o)) return f->textTemplate;
    if (o->id == BORDER_Q9) return static_cast<const Border *>(o)->textTemplate;
    if (o->id == MARGIN_Q9 || o->id == LINK_Q9) return 1;
    panic(kFile, __LINE__);
    return 1;
}

// A write to the margin or a link is dropped without a panic, so getTextTemplate still answers 1
// for them afterwards.
void setTextTemplate(Q9Obj *o, int value) {
    if (!o) return;
    if (Q9Flags *f = flagsOf(o)) {
        f->textTemplate = value;
        return;
    }
    if (o->id == BORDER_Q9) {
        static_cast<Border *>(o)->textTemplate = value;
        return;
    }
    if (o->id != MARGIN_Q9 && o->id != LINK_Q9) panic(kFile, __LINE__);
}

// Same lookup as getTextTemplate, but a missing word counts as 0 here.
int isRuntimeUpdated(const Q9Obj *o) {
    if (!o) return 0;
    if (const Q9Flags *f = flagsOf(o)) return f->runtimeUpdated;
    if (o->id == BORDER_Q9) return static_cast<const Border *>(o)->runtimeUpdated;
    if (o->id == MARGIN_Q9 || o->id == LINK_Q9) return 0;
    panic(kFile, __LINE__);
    return 0;
}

void setRuntimeUpdated(Q9Obj *o, int value) {
    if (!o) return;
    if (Q9Flags *f = flagsOf(o)) {
        f->runtimeUpdated = value;
        return;
    }
    if (o->id == BORDER_Q9) {
        static_cast<Border *>(o)->runtimeUpdated = value;
        return;
    }
    if (o->id != MARGIN_Q9 && o->id != LINK_Q9) panic(kFile, __LINE__);
}

namespace {
// The layer mask of the kinds whose role or text record holds one.
template <class O> LikeObject<O, uint32_t> *layerField(O *o) {
    // No kind has both records, so the order of the two tries does not matter. The result points
    // into the object itself, which is what lets set_object_layer_bits write through it.
    if (auto *r = roleOf(o)) return &r->layers;
    if (auto *t = textOf(o)) return &t->layers;
    return nullptr;
}
} // namespace

// The margin is on every layer; a note carries its own mask; the second store row has no record.
uint32_t get_object_layers(const Q9Obj *o) {
    if (!o) return 0;
    if (const uint32_t *l = layerField(o)) return *l;
    if (o->id == TEXTNOTE_Q9) return static_cast<const TextNote *>(o)->layers;
    if (o->id == MARGIN_Q9) return 0xFFFFFFFFu;
    if (o->id != SECOND_STORE_Q9) panic(kFile, __LINE__);
    return 0;
}

// Differs from get_object_layers for the kinds without a role or text record: the margin and notes
// answer 0 instead of a full mask and their own mask, and the second store row panics.
uint32_t get_object_layer_bits(const Q9Obj *o) {
    if (!o) return 0;
    if (const uint32_t *l = layerField(o)) return *l;
    if (o->id == MARGIN_Q9 || o->id == TEXTNOTE_Q9) return 0;
    panic(kFile, __LINE__);
    return 0;
}

// Replaces the whole mask and hands back the old one, so a caller can restore it. The 0 returned
// after a panic looks the same as an old mask of 0.
uint32_t set_object_layer_bits(Q9Obj *o, uint32_t mask) {
    uint32_t *l = o ? layerField(o) : nullptr;
    if (!l) {
        panic(kFile, __LINE__);
        return 0;
    }
    uint32_t old = *l;
    *l = mask;
    return old;
}

void show_object_layers_status(Env *env, const Q9Obj *o) {
    if (!o || !env) return;
    showLayerStatus(env, o);
}

Q9Color get_object_bgcolor(const Q9Obj *o) {
    if (!o) return Q9_BACKGROUND;
    switch (o->id) {
    case PROCESS_Q9: return static_cast<const Process *>(o)->colour;
    case EVENT_Q9: {
        const Event *e = static_cast<const Event *>(o);
        // A time colour other than 0 wins over the event's own colour, so 0 stands for "no time
        // colour" and cannot itself be shown as one.
        return e->timeColour ? e->timeColour : e->colour;
    }
    case STORE_Q9: return static_cast<const Store *>(o)->colour;
    case TERMINAL_Q9: return static_cast<const Terminal *>(o)->colour;
    case RESOURCE_Q9: return static_cast<const Resource *>(o)->colour;
    case REFERENCE_Q9: return static_cast<const Reference *>(o)->colour;
    case BORDER_Q9: return Q9_BACKGROUND;
    default: panic(kFile, __LINE__); return Q9_BACKGROUND;
    }
}

int get_show_always(const Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case PROCESS_Q9:
    case STORE_Q9:
    // roleOf cannot give NULL here, since roleIn has a case for each of these three kinds. A kind
    // added to this group needs one there too.
    case RESOURCE_Q9: return roleOf(o)->showAlways;
    case PIPE_Q9:
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case LINK_Q9:
    case REFERENCE_Q9: return 0;
    default: panic(kFile, __LINE__); return 0;
    }
}

// The list is the object's own, not a copy. A missing object panics, while a kind without saved
// areas quietly gives NULL.
Q9List *get_object_saved_areas(const Q9Obj *o) {
    if (!o) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    switch (o->id) {
    case PIPE_Q9: return static_cast<const Pipe *>(o)->savedAreas;
    case PROCESS_Q9: return static_cast<const Process *>(o)->savedAreas;
    case EVENT_Q9: return static_cast<const Event *>(o)->savedAreas;
    case SIGNAL_Q9: return static_cast<const Signal *>(o)->savedAreas;
    case STORE_Q9: return static_cast<const Store *>(o)->savedAreas;
    case TERMINAL_Q9: return static_cast<const Terminal *>(o)->savedAreas;
    case RESOURCE_Q9: return static_cast<const Resource *>(o)->savedAreas;
    case LINK_Q9: return static_cast<const Link *>(o)->savedAreas;
    case REFERENCE_Q9: return static_cast<const Reference *>(o)->savedAreas;
    default: return nullptr;
    }
}

namespace {
int processFlag(const Q9Obj *o, int word) {
    if (!o || o->id != PROCESS_Q9) {
        panic(kFile, __LINE__);
        return 0;
    }
    // Any nonzero status word is brought down to 1, so callers may compare the result with 1.
    return static_cast<const Process *>(o)->props.status[word] ? 1 : 0;
}
// The state flags of the kinds that have them: processes all four, stores and resources all
// but business-critical, the others none.
bool stateFlag(const Q9Obj *o, int word) {
    if (o->id == PROCESS_Q9) return roleOf(o)->status[word] != 0;
    if ((o->id == STORE_Q9 || o->id == RESOURCE_Q9) && word != PROCESS_CRITICAL) return roleOf(o)->status[word] != 0;
    return false;
}
} // namespace

// These four panic on NULL and on any kind but a process, so the kind must be known first;
// process_state_slot accepts every kind.
int is_process_running(const Q9Obj *o) { return processFlag(o, PROCESS_RUNNING); }
int is_process_done(const Q9Obj *o) { return processFlag(o, PROCESS_PERFORMED); }
int is_process_critical(const Q9Obj *o) { return processFlag(o, PROCESS_CRITICAL); }
int is_process_nonfunctional(const Q9Obj *o) { return processFlag(o, PROCESS_OUT_OF_FUNCTION); }

// Later tests overwrite earlier ones, so their order is the priority: out of function, then
// critical, then performed, then running. A process both running and critical gets BRUSH_CRITICAL.
// Reordering the lines changes which state shows.
int process_state_slot(const Q9Obj *o) {
    if (!o) return -1;
    int slot = -1;
    if (stateFlag(o, PROCESS_RUNNING)) slot = BRUSH_RUNNING;
    if (stateFlag(o, PROCESS_PERFORMED)) slot = BRUSH_DONE;
    if (stateFlag(o, PROCESS_CRITICAL)) slot = BRUSH_CRITICAL;
    if (stateFlag(o, PROCESS_OUT_OF_FUNCTION)) slot = BRUSH_OUT_OF_FUNCTION;
    return slot;
}

// NULL means that no state brush applies. The handle belongs to env's brush table and is only
// lent.
Q9Gdi process_state_brush(const Env *env, const Q9Obj *p) {
    int slot = process_state_slot(p);
    return (env && slot >= 0) ? env->brushes[slot] : nullptr;
}

// ---- pens and brushes by state --------------------------------------------------------------
void select_pen_and_pen_thread(Q9Gdi *pen, Q9Gdi *thread, const Q9Obj *c, const Env *env, Q9Gdi given) {
    // Every early return leaves *pen and *thread as they were, so the caller must give both a
    // value beforehand.
    if (!c || !env) return;
    int inside = 0, marked = 0, alternate = 0;
    // Only flows have the alternate look. For flows and signals the mark is a segment number, and
    // any nonzero number counts as marked below.
    if (c->id == PIPE_Q9) {
        const Pipe *p = static_cast<const Pipe *>(c);
        inside = p->inside;
        marked = p->markedSegment;
        alternate = p->alternate;
    } else if (c->id == SIGNAL_Q9) {
        const Signal *s = static_cast<const Signal *>(c);
        inside = s->inside;
        marked = s->markedSegment;
    } else if (c->id == LINK_Q9) {
        const Link *l = static_cast<const Link *>(c);
        inside = l->inside;
        marked = l->marked;
    } else {
        panic(kFile, __LINE__);
        return;
    }
    // The background pen is tested first because it wipes a line: an alternate flow is drawn with
    // a wide pen and needs the wide background pen to cover it. After that alternate wins over
    // marked and inside. An unmarked connection under the cursor gets only *pen set, and *thread
    // keeps the caller's value.
    if (given == env->pens[PEN_BACKGROUND]) {
        *pen = *thread = alternate ? env->pens[PEN_WIDE_BACKGROUND] : given;
    } else if (alternate) {
        *pen = *thread = env->pens[PEN_WIDE_CYAN];
    } else if (!marked && inside) {
        *pen = env->pens[PEN_CYAN];
    } else if (!marked) {
        *pen = *thread = env->pens[c->id == SIGNAL_Q9 ? PEN_GREY : PEN_BLACK];
    } else {
        *thread = env->pens[PEN_BLUE];
        *pen = inside ? env->pens[PEN_CYAN] : given;
    }
}

void select_pen_and_bgbrush(Q9Gdi *pen, Q9Gdi *brush, const Q9Obj *o, const Env *env, Q9Gdi given) {
    if (!o || !env) return;
    // Wiping ignores the object's state, so pen and brush are both background whatever is marked,
    // inside or running.
    if (given == env->pens[PEN_BACKGROUND]) {
        *pen = given;
        *brush = env->brushes[BRUSH_BACKGROUND];
        return;
    }
    const int32_t *insideP = insideField(o);
    const int32_t *markedP = markedField(o);
    const int inside = insideP ? *insideP : 0, marked = markedP ? *markedP : 0;
    // Environment objects get the dotted pen of whichever colour is chosen below.
    const bool env0 = get_object_environment(o) != 0;
    // Unmarked under the cursor gives red on pink. Marked gives blue on pink, but only while
    // neither the left button nor Shift is down; with either held, a marked object is drawn black
    // on background.
    if (inside && !marked) {
        *pen = env->pens[env0 ? PEN_DOT_RED : PEN_RED];
        *brush = env->brushes[BRUSH_PINK];
    } else if (marked && !windowServices().leftButtonDown() && !windowServices().shiftDown()) {
        *pen = env->pens[env0 ? PEN_DOT_BLUE : PEN_BLUE];
        *brush = env->brushes[BRUSH_PINK];
    } else {
        *pen = env->pens[env0 ? PEN_DOT_BLACK : PEN_BLACK];
        *brush = env->brushes[BRUSH_BACKGROUND];
    }
    // The state brush is laid on last and only for an object neither marked nor under the cursor,
    // so a running process turns pink while the cursor is inside it.
    if (!inside && !marked) {
        int slot = process_state_slot(o);
        if (slot >= 0) *brush = env->brushes[slot];
    }
}

// ---- the value box --------------------------------------------------------------------------
int object_value_lines(const Q9Obj *o, const Env *env, Q9List *lines) {
    if (!o || !lines) return 0;
    const char *key = translate("VISA_ATTRIBUT");
    // The object's own list of names comes first and the border's serves as the default for the
    // diagram. An own attribute with a NULL value ends with 0 lines and does not fall back to the
    // border.
    const attribute *show = getQ9ObjAttr(o) ? findObjAttr(key, o) : nullptr;
    if (!show && env && env->border) show = findObjAttr(key, env->border);
    if (!show || !show->value) return 0;
    char names[VALUE_LINE_SIZE];
    // The loop below writes zero bytes into the text to split it, so it works on a copy and leaves
    // the attribute alone.
    copyBounded(names, sizeof names, show->value);
    int made = 0, taken = 0;
    char *save = names;
    // taken counts names tried and made counts lines appended, so a name the object lacks still
    // uses one of the four places. "A,,B,C,D,E" tries A, B, C and D; if the object has no B, three
    // lines result and E is not tried.
    while (taken < VALUE_BOX_LINES && *save) {
        while (*save == ',') ++save;
        if (!*save) break;
        char *name = save;
        while (*save && *save != ',') ++save;
        // Ends the name at its comma and steps past it. At the end of the text save stays on the
        // zero byte, which stops the loop.
        if (*save) *save++ = 0;
        while (*name == ' ' || *name == '\t' || *name == '\n' || *name == '\r') ++name;
        ++taken;
        const attribute *a = findObjAttr(name, o);
        if (!a) continue;
        char line[VALUE_LINE_SIZE];
        std::snprintf(line, sizeof line, "%s: %s", a->column ? a->column : "", a->value ? a->value : "");
        // line is reused in each round, so the list must get a copy.
        los_appendCopy(lines, line);
        ++made;
    }
    return made;
}

int object_value_anchor(const Q9Obj *o, Q9Point *anchor) {
    if (!o || !anchor) return 0;
    switch (o->id) {
    case PIPE_Q9: {
        const Pipe *p = static_cast<const Pipe *>(o);
        *anchor = {p->wK[2].x, p->wK[2].y + 1};
        return 1;
    }
    case PROCESS_Q9:
    case RESOURCE_Q9: {
        const Q9Rect &r = o->id == PROCESS_Q9 ? static_cast<const Process *>(o)->wRect : static_cast<const Resource *>(o)->wRect;
        *anchor = {r.left, r.bottom + 1};
        return 1;
    }
    case STORE_Q9: {
        const Store *s = static_cast<const Store *>(o);
        *anchor = {s->wPentagon[1].x, s->wPentagon[1].y + 1};
        return 1;
    }
    case LINK_Q9: {
        // The midpoint, moved 2 to the right. The sums are made in 64 bits so that two large
        // coordinates cannot overflow: x from 100 and 201 gives 301 / 2 + 2 = 152.
        const Link *l = static_cast<const Link *>(o);
        *anchor = {(int32_t)(((int64_t)l->wx1 + l->wx2) / 2 + 2), (int32_t)(((int64_t)l->wy1 + l->wy2) / 2)};
        return 1;
    }
    default: panic(kFile, __LINE__); return 0;
    }
}
