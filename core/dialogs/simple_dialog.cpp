// simple_dialog.cpp: what the simple property window stores and asks, over plain values.
#include "dialogs/simple_dialog.h"

#include <cstring>

#include "dialogs/editmanager.h"
#include "dialogs/editmanager_tables.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"

namespace {

// NULL for every kind but the flow; the helpers below take that as the sign to use the text record
// instead.
role_record *roleOfFlow(Q9Obj *o) { return o && o->id == PIPE_Q9 ? &static_cast<Pipe *>(o)->props : nullptr; }

// Points into the object itself, so simpleDialogOk writes the layers through it; NULL when there
// is no text record either.
uint32_t *layerMask(Q9Obj *o) {
    if (role_record *r = roleOfFlow(o)) return &r->layers;
    text_record *t = get_object_text_record(o);
    return t ? &t->layers : nullptr;
}

// The label field of the kind: a flow's short designation, else the text record's designation.
char *labelField(Q9Obj *o, std::size_t *size) {
    if (role_record *r = roleOfFlow(o)) {
        *size = sizeof r->shortDesignation;
        return r->shortDesignation;
    }
    text_record *t = get_object_text_record(o);
    if (!t) return nullptr;
    *size = sizeof t->designation;
    return t->designation;
}

// The picture name into the copy; 1 when it differed.
int takePicture(Q9Obj *copy, const char *name) {
    // A NULL name leaves the picture alone, and a terminal takes none, as simpleDialogPicture also
    // has it.
    if (!name || copy->id == TERMINAL_Q9) return 0;
    if (role_record *r = roleOfFlow(copy)) {
        // A flow keeps a list of pictures, of which only the first is compared and replaced; the
        // others stay.
        Q9List *list = r->pictures;
        if (list && list->count > 0) {
            const char *first = static_cast<const char *>(list->elements[0]);
            if (first && std::strcmp(first, name) == 0) return 0;
            // A NULL first element counts as an empty name, so an empty field is no change.
            if (!first && !*name) return 0;
            // The list owns its strings, so the old one is freed before its slot is reused. An
            // empty name replaces the text but keeps the element.
            wfree(list->elements[0]);
            list->elements[0] = wstrdup(name);
            return 1;
        }
        if (!*name) return 0;
        // The list is made only when there is a first name to hold.
        if (!list) list = r->pictures = los_create(4);
        return list && los_appendCopy(list, name) ? 1 : 0;
    }
    text_record *t = get_object_text_record(copy);
    if (!t || std::strcmp(t->picture, name) == 0) return 0;
    copyBounded(t->picture, sizeof t->picture, name);
    return 1;
}

} // namespace

// The same six kinds have a text in simpleDialogLayerLabel; a new kind has to be added to both.
int isSimpleDialogKind(const Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case PIPE_Q9:
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case LINK_Q9:
    case REFERENCE_Q9: return 1;
    default: return 0;
    }
}

const char *simpleDialogPicture(const Q9Obj *object) {
    Q9Obj *o = const_cast<Q9Obj *>(object);
    if (!o || o->id == TERMINAL_Q9) return "";
    if (role_record *r = roleOfFlow(o)) {
        if (!r->pictures || r->pictures->count == 0 || !r->pictures->elements[0]) return "";
        return static_cast<const char *>(r->pictures->elements[0]);
    }
    const text_record *t = get_object_text_record(o);
    return t ? t->picture : "";
}

uint32_t simpleDialogLayers(const Q9Obj *object) {
    const uint32_t *mask = layerMask(const_cast<Q9Obj *>(object));
    return mask ? *mask : 0;
}

const char *simpleDialogLayerLabel(int kind) {
    switch (kind) {
    case PIPE_Q9: return "Visa flöde i skikt";
    case EVENT_Q9: return "Visa händelse i skikt";
    case SIGNAL_Q9: return "Visa signal i skikt";
    case TERMINAL_Q9: return "Visa terminal i skikt";
    case LINK_Q9: return "Visa länk i skikt";
    case REFERENCE_Q9: return "Visa referens i skikt";
    default: return "";
    }
}

// Writes the fields into the working copy and answers whether the caller has something to store.
// The checks come before the first write, so a refusal leaves the copy untouched.
int simpleDialogOk(Q9Obj *copy, const SimpleDialogFields &f) {
    const uint32_t boxes = f.boxes & 0xFF;
    if (!boxes) return SIMPLE_NO_LAYER;
    uint32_t *mask = layerMask(copy);
    int32_t *mark = objectChangedMark(copy);
    if (!mask || !mark) return SIMPLE_NOTHING;
    int changed = (f.editorChanged || f.designationModified) ? 1 : 0;
    changed |= takePicture(copy, f.picture);
    // Only the low eight bits belong to the boxes; the higher ones are kept. A mask of 0x105 with
    // boxes 0x03 becomes 0x103.
    if ((*mask & 0xFF) != boxes) {
        *mask = (*mask & ~0xFFu) | boxes;
        changed = 1;
    }
    *mark |= changed;
    if (copy->id == PIPE_Q9) {
        Pipe *flow = static_cast<Pipe *>(copy);
        const int ticked = f.advancedTicked ? 1 : 0;
        // Compared as truth values, so any nonzero avancerat equals a ticked box and is not
        // rewritten.
        if ((flow->avancerat != 0) != (ticked != 0)) {
            flow->avancerat = ticked;
            *mark = 1;
        }
    }
    // The mark may have been set before this call, so a copy changed earlier is stored even when
    // the fields bring nothing new.
    if (!*mark) return SIMPLE_NOTHING;
    // The field shows the label, which is the internal name when the designation is empty: only
    // a text that differs from the label is a designation of its own.
    std::size_t size = 0;
    if (char *label = labelField(copy, &size))
        if (f.designation && std::strcmp(f.designation, get_object_label(copy)) != 0)
            copyBounded(label, size, f.designation);
    return SIMPLE_STORE;
}

// Decides whether to ask about saving; of the copy it touches only the changed mark, and the
// fields are not stored here.
int simpleDialogClose(Q9Obj *copy, const SimpleDialogFields &f, int closingAll) {
    const uint32_t boxes = f.boxes & 0xFF;
    // Closing everything goes on without a ticked layer, where a single close is held back until
    // one is chosen.
    if (!boxes && !closingAll) return SIMPLE_NO_LAYER;
    uint32_t *mask = layerMask(copy);
    int32_t *mark = objectChangedMark(copy);
    if (!mask || !mark) return SIMPLE_NOTHING;
    int changed = (f.editorChanged || f.designationModified || f.pictureModified || f.advancedTicked) ? 1 : 0;
    const int layersDiffer = (*mask & 0xFF) != boxes ? 1 : 0;
    if (copy->id == PIPE_Q9) {
        changed |= layersDiffer;
        *mark |= changed;
    } else {
        *mark |= layersDiffer;
        // For the text kinds a mark already on the copy is enough to ask, even when the fields are
        // unchanged.
        changed |= *mark ? 1 : 0;
    }
    return changed ? SIMPLE_ASK : SIMPLE_NOTHING;
}
