// textnote.cpp: text notes: a designation and lines in a font of their own inside an optional
// frame; no connections, no property block, no attributes.
#include "frame/strlist.h"
#include "model/model_common.h"

using namespace model_detail;

// Creates, copies, draws and reads out a free text made of a designation and a list of lines. The
// caller supplies both the model and the window rectangle; recalcKind later renews the window one.
// The record owns its list of lines, so clone, assign and free each treat that list separately
// from the plain fields. An absent name is replaced by a generated unique one.
TextNote *newTextNote(Q9Window window, Env *env, const char *name, const char *designation, int32_t left,
                      int32_t top, int32_t right, int32_t bottom, int32_t wleft, int32_t wtop, int32_t wright,
                      int32_t wbottom, const char *face, int32_t fontSize, int32_t frame) {
    TextNote *n = static_cast<TextNote *>(wcalloc(1, sizeof(TextNote)));
    if (!n) return nullptr;
    n->id = TEXTNOTE_Q9;
    n->window = window;
    if (name)
        setObjectName(n, name);
    else
        find_unique_object_name(TEXTNOTE_Q9, env, n->name, sizeof n->name);
    copyBounded(n->designation, sizeof n->designation, designation);
    n->mRect = Q9Rect{left, top, right, bottom};
    n->wRect = Q9Rect{wleft, wtop, wright, wbottom};
    copyBounded(n->face, sizeof n->face, face);
    n->fontSize = fontSize;
    n->frame = frame;
    n->layers = envVisibleLayers(env);
    strlist_create(&n->lines, 10);
    return n;
}

template <> TextNote *cloneKind(const TextNote *n) {
    if (!n) return nullptr;
    TextNote *c = copyRecord(n);
    // The plain copy still points to the original's lines; the clone needs its own list, or
    // freeing both notes would free one list twice.
    c->lines = strlist_clone(n->lines);
    return c;
}

template <> void assignKind(TextNote *d, const TextNote *s) {
    if (!d || !s || d == s) return;
    // Released before the record copy overwrites the only handle to it. The self-assignment test
    // above is needed because this would otherwise free the source as well.
    strlist_free(d->lines);
    *d = *s;
    d->lines = strlist_clone(s->lines);
}

template <> void freeKind(TextNote *n) {
    if (!n) return;
    strlist_free(n->lines);
    wfree(n);
}

template <> void recalcKind(TextNote *n, const Q9Rect &windowRect, Env *env) { recalcWindowRect(n, windowRect, env); }

int drawTextNote(TextNote *n, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    // A full redraw draws into the back buffer alone (no window context).
    if (!n || !env || (!dc1 && !dc2)) return 0;
    // The note is also left out when the height in env exceeds 150.
    if (!layersVisible(n->layers, env) || env->height > 150) return 0;
    return modelDraw().drawTextNote(n, env, pen, dc1, dc2);
}

char *textNoteText(const TextNote *n, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    buffer[0] = 0;
    if (!n) return buffer;
    std::size_t used = 0;
    auto put = [&](const char *t) {
        // Keeps one place for the final zero, so a size of 4 takes "ABC" from "ABCDE". Longer text
        // is cut without notice.
        for (; *t && used + 1 < size; ++t) buffer[used++] = *t;
    };
    put(n->designation);
    char line[1024];
    for (int32_t i = 0; i < strlist_count(n->lines); ++i) {
        // A line that cannot be fetched is skipped together with its line break, so it leaves no
        // empty row.
        if (!strlist_get(n->lines, i, line, sizeof line)) continue;
        put("\n");
        put(line);
    }
    buffer[used] = 0;
    return buffer;
}
