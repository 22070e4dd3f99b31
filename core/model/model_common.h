// model_common.h: what the kind files share: allocation of a record with the "Minnesfel"
// fallback, the copy and free of saved areas, naming, the "ID" list, the construction view and
// the indoor message.
#pragma once
#include <cstddef>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/coords.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"

// Frees every saved area of a list, then the list (NULL ignored).
void freeSavedAreas(Q9List *areas);
// A list of the same capacity with a copy of every saved area; NULL for NULL.
Q9List *cloneSavedAreas(const Q9List *areas);

namespace model_detail {

// The counting allocator ends the process rather than fail; the box stays for a front end
// whose allocator may answer NULL.
template <class T> T *allocRecord(Q9Window window, const char *indefinite) {
    T *record = static_cast<T *>(wcalloc(1, sizeof(T)));
    if (!record) {
        messageBoxF(window, 0, "Minnesfel", "Minnet tog slut vid skapandet av %s. Stäng ett eller flera program.",
                    indefinite);
        return nullptr;
    }
    return record;
}

template <class T> T *copyRecord(const T *source) {
    T *record = static_cast<T *>(wmalloc2(sizeof(T)));
    std::memcpy(static_cast<void *>(record), static_cast<const void *>(source), sizeof(T));
    return record;
}

// A given name (cut to 63 characters), else the first free name of the kind's pattern.
void nameObject(Q9Obj *object, const char *name, const Env *env);
// A new attribute list of capacity 10 holding the "ID" row.
Q9List *newIdAttributes(const char *value);
// The view of the Env for the window's present screen position; an identity view without Env.
Q9View constructionView(const Env *env);
// Copies the translated message into the buffer and returns the code.
int indoorFail(char *buffer, std::size_t size, int code, const char *message);
// A count an object's check holds to 0..max: its code for one below 0, the code after it for
// one above max, each with its message.
struct IndoorCount {
    int32_t count, max;
    int code;
    const char *negative, *tooMany;
};
// indoorFail for the first count out of its range; else 0.
template <std::size_t N> int indoorCountsFail(char *buffer, std::size_t size, const IndoorCount (&counts)[N]) {
    for (const IndoorCount &c : counts) {
        if (c.count < 0) return indoorFail(buffer, size, c.code, c.negative);
        if (c.count > c.max) return indoorFail(buffer, size, c.code + 1, c.tooMany);
    }
    return 0;
}
inline const Q9Flags initialFlags() { return Q9Flags{0, 1, 0}; }
// Appends to a fixed list of Q9_CONN_MAX; refuses (count kept) when full or the count is bad.
int appendBounded(Q9Obj **list, int32_t *count, Q9Obj *connection);
// Removes the first entry equal to the connection, moving the later ones down. 1 when found.
int removeBounded(Q9Obj **list, int32_t *count, int max, const Q9Obj *connection);
// 1 when the layers meet the diagram's visible layers.
bool layersVisible(uint32_t layers, const Env *env);
void beep440(const char *file, int line);


// The family members that only copy and free what a record owns: its property block (a role
// or a text record), its attribute list and its saved areas.
inline void copyBlock(role_record *d, const role_record *s) { copy_properties_lists(d, s); }
inline void copyBlock(text_record *d, const text_record *s) { text_record_cloneLines(d, s); }
inline void freeBlock(role_record *r) { role_record_free(r); }
inline void freeBlock(text_record *r) { text_record_free(r); }

template <class T> T *cloneOwned(const T *source) {
    if (!source) return nullptr;
    T *c = copyRecord(source);
    copyBlock(&c->props, &source->props);
    c->attributes = cloneAttributeList(source->attributes);
    c->savedAreas = cloneSavedAreas(source->savedAreas);
    return c;
}
template <class T> void freeOwnedParts(T *r) {
    freeBlock(&r->props);
    freeAttributeList(r->attributes);
    freeSavedAreas(r->savedAreas);
    r->attributes = nullptr;
    r->savedAreas = nullptr;
}
template <class T> void assignOwned(T *d, const T *s) {
    if (!d || !s || d == s) return;
    freeOwnedParts(d);
    *d = *s;
    copyBlock(&d->props, &s->props);
    d->attributes = cloneAttributeList(s->attributes);
    d->savedAreas = cloneSavedAreas(s->savedAreas);
}
template <class T> void freeOwned(T *r) {
    if (!r) return;
    freeOwnedParts(r);
    wfree(r);
}
// Region kinds: the clone and the destination of an assign get a region of their own; a copied
// handle would be shared with the source and later deleted twice.
Q9Gdi ellipseRegion(const Q9Rect &windowRect);
template <class T> T *cloneWithEllipse(const T *source) {
    T *c = cloneOwned(source);
    if (c) c->region = ellipseRegion(c->wRect);
    return c;
}
template <class T> void assignWithEllipse(T *d, const T *s) {
    if (!d || !s || d == s) return;
    Q9Gdi old = d->region;
    assignOwned(d, s);
    if (old) modelDraw().deleteRegion(old);
    d->region = ellipseRegion(d->wRect);
}
template <class T> void destroyWithRegion(T *r) {
    if (!r) return;
    if (r->region) modelDraw().deleteRegion(r->region);
    r->region = nullptr;
    freeOwned(r);
}
// The window rectangle of a kind that keeps its model rectangle, for the view.
template <class T> void recalcWindowRect(T *o, const Q9Rect &windowRect, Env *env) {
    if (!o || !env) return;
    o->wRect = rectToWindow(viewOf(env, windowRect), o->mRect);
}
// The common steps of a role-record or text-record constructor after allocation: flags,
// property block with the diagram's layers, name, designation, "ID" list.
void initRoleObject(Q9Obj *o, role_record *props, Q9List **attributes, Q9Flags *flags, const char *name,
                    const Env *env);
void initTextObject(Q9Obj *o, text_record *props, Q9List **attributes, Q9Flags *flags, const char *name,
                    const Env *env);
// The start of an event, terminal or reference after allocation: its model and window area in
// the background colour, a region of its own and its text record.
void initEllipseArea(EllipseArea *area, int32_t kind, Q9Window window, const Env *env, const char *name,
                     const Q9Rect &modelRect, Q9Gdi pen);
// Its window area for the view and a new region in place of the old.
void recalcEllipseArea(EllipseArea *area, const Q9Rect &windowRect, Env *env);

} // namespace model_detail
