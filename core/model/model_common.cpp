// model_common.cpp: helpers shared by the kind files.
#include "model/model_common.h"

namespace model_detail {

// The object's id must be set first, as the search for a free name is given it.
void nameObject(Q9Obj *object, const char *name, const Env *env) {
    if (name) {
        setObjectName(object, name);
        return;
    }
    object->name[0] = 0;
    find_unique_object_name(object->id, env, object->name, sizeof object->name);
}

Q9List *newIdAttributes(const char *value) {
    Q9List *list = createlist(ATTR_LIST_CAPACITY);
    addIdAttribute(list, value);
    return list;
}

Q9View constructionView(const Env *env) {
    if (!env) return Q9View{0, 0, 100, 0, 0, 0, 0};
    return currentViewOf(env);
}

// The code is returned even when there is no buffer, so a caller may ask for the result alone.
int indoorFail(char *buffer, std::size_t size, int code, const char *message) {
    if (buffer && size) copyBounded(buffer, size, translate(message));
    return code;
}

// The returned count does not by itself reveal a refusal: a full list answers Q9_CONN_MAX, just
// like the append that filled it. Compare with the count before the call to tell them apart.
int appendBounded(Q9Obj **list, int32_t *count, Q9Obj *connection) {
    if (*count < 0 || *count >= Q9_CONN_MAX) return *count;
    list[(*count)++] = connection;
    return *count;
}

int removeBounded(Q9Obj **list, int32_t *count, int max, const Q9Obj *connection) {
    int n = *count;
    // Bounds the search when the stored count exceeds the array. That count is corrected only if
    // an entry is removed.
    if (n > max) n = max;
    for (int i = 0; i < n; ++i) {
        if (list[i] != connection) continue;
        // Keeps the order and leaves no gap: removing B from A, B, C gives A, C, null and a count
        // of 2.
        for (int j = i; j + 1 < n; ++j) list[j] = list[j + 1];
        list[n - 1] = nullptr;
        *count = n - 1;
        return 1;
    }
    return 0;
}

// One common bit is enough: layers 6 against visible 4 gives 4, so it shows. An object with no
// layer bits is never visible.
bool layersVisible(uint32_t layers, const Env *env) { return (layers & envVisibleLayers(env)) != 0; }

void beep440(const char *file, int line) { awBeep(440, 20, file, line); }


Q9Gdi ellipseRegion(const Q9Rect &windowRect) { return modelDraw().createEllipticRegion(windowRect); }

namespace {
// What both blocks take once initialised: the flags, the diagram's layers, the name as
// designation and the "ID" list.
template <class Block>
void nameBlock(Q9Obj *o, Block *props, Q9List **attributes, Q9Flags *flags, const char *name, const Env *env) {
    *flags = initialFlags();
    props->layers = envVisibleLayers(env);
    nameObject(o, name, env);
    // Follows nameObject because both this copy and the "ID" row take the final name, given or
    // generated.
    copyBounded(props->designation, sizeof props->designation, o->name);
    *attributes = newIdAttributes(o->name);
}
} // namespace

void initRoleObject(Q9Obj *o, role_record *props, Q9List **attributes, Q9Flags *flags, const char *name,
                    const Env *env) {
    // The block must be initialised before nameBlock writes the layers and designation into it.
    role_record_init(props);
    nameBlock(o, props, attributes, flags, name, env);
    copyBounded(props->shortDesignation, sizeof props->shortDesignation, o->name);
}

void initTextObject(Q9Obj *o, text_record *props, Q9List **attributes, Q9Flags *flags, const char *name,
                    const Env *env) {
    text_record_init(props);
    nameBlock(o, props, attributes, flags, name, env);
}

void initEllipseArea(EllipseArea *a, int32_t kind, Q9Window window, const Env *env, const char *name,
                     const Q9Rect &modelRect, Q9Gdi pen) {
    a->id = kind;
    a->window = window;
    a->pen = pen;
    a->colour = Q9_BACKGROUND;
    a->mRect = modelRect;
    // Each step feeds the next: model rectangle, window rectangle, then the region built from it.
    a->wRect = rectToWindow(constructionView(env), a->mRect);
    a->region = ellipseRegion(a->wRect);
    initTextObject(a, &a->props, &a->attributes, &a->flags, name, env);
    // No list is made here, and the copy and free helpers accept null.
    a->savedAreas = nullptr;
}

void recalcEllipseArea(EllipseArea *a, const Q9Rect &windowRect, Env *env) {
    if (!a || !env) return;
    recalcWindowRect(a, windowRect, env);
    // The region was built from the previous wRect, so it is replaced whenever the rectangle is
    // recomputed. The old handle is released before being overwritten, or it would be lost.
    if (a->region) modelDraw().deleteRegion(a->region);
    a->region = ellipseRegion(a->wRect);
}

} // namespace model_detail
