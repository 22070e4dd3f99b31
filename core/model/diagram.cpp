// diagram.cpp: operations on a whole diagram: the object table with its limit, marking, the
// destruction, recomputation and drawing of all objects by kind, zoom, iteration, the audit.
#include "model/diagram.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "model/childtable.h"
#include "frame/command_ids.h"
#include "frame/options.h"
#include "host.h"
#include "model/model_common.h"
#include "model/model_hooks.h"
#include "model/model_inner.h"
#include "model/window_iface.h"

using namespace model_detail;

namespace {
const char *const kFile = "diagram";
// Tells a full table apart from the other failures of insert: each insert clears it first and sets
// it to 1 when the count is out of range. insertObject reads it to decide whether to show the
// limit message.
int g_insertFailed = 0;


// The box of an unknown kind: the kind, then the first sixteen words of the record. Only the
// head is known to be there, so only the head is read; the rest shows as 0.
void undefinedKind(const char *title, const Q9Obj *o) {
    uint32_t words[16] = {0};
    std::memcpy(words, o, sizeof(Q9Obj) < sizeof words ? sizeof(Q9Obj) : sizeof words);
    char text[512];
    // snprintf returns the length it wanted, not what fitted, so the loop stops once used reaches
    // the buffer size; otherwise the size subtraction would wrap to a huge value.
    int used = std::snprintf(text, sizeof text, "Undefined id %d", o->id);
    for (int i = 0; i < 16 && used > 0 && used < (int)sizeof text; ++i)
        used += std::snprintf(text + used, sizeof text - used, " %08x", words[i]);
    messageBoxF(nullptr, 0, title, "%s", text);
    panic(kFile, __LINE__);
}
} // namespace

int findPtrIndex(Q9Obj *const *table, const int32_t *count, const Q9Obj *value) {
    if (!table || !count || *count < 1) return -1;
    return findInArray(value, table, *count);
}

// Returns the first match or -1. The clamp keeps a damaged count from reading past the table.
// Slots may be null, so a null value finds the first empty slot below the count.
int findInArray(const Q9Obj *value, Q9Obj *const *table, int32_t count) {
    if (!table) return -1;
    count = clampTo(count, 0, ENV_TABLE_SIZE);
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == value) return i;
    return -1;
}

// Moves the later entries one place down, so the order is kept: with 5 entries and index 1,
// entries 2 to 4 move to 1 to 3, slot 4 becomes null and the count 4. The object itself is not
// freed. An index outside the table changes nothing, and an index a caller holds to a later entry
// is one too high afterwards.
void removePtrAt(Q9Obj **table, int32_t *count, int index) {
    int32_t n = clampTo(*count, 0, ENV_TABLE_SIZE);
    if (index < 0 || index >= n) return;
    for (int32_t i = index; i + 1 < n; ++i) table[i] = table[i + 1];
    table[n - 1] = nullptr;
    *count = n - 1;
}

// Touches the object table alone: the object's entries in its kind table, in markTab and in the
// current pointers remain for the caller to handle.
void removeFromObjTab(Env *env, int index) { removePtrAt(env->objTab, &env->nextObj, index); }

int getInsertFailed() { return g_insertFailed; }
void setInsertFailed(int flag) { g_insertFailed = flag; }

// Appends to the object table only; the kind table is not filled here. A null env gives 0 with the
// flag still clear, so insertObject shows no limit message for it.
int insert(Q9Obj *object, Env *env) {
    g_insertFailed = 0;
    if (!env) return 0;
    if (env->nextObj < 0 || env->nextObj >= ENV_TABLE_SIZE) {
        g_insertFailed = 1;
        return 0;
    }
    env->objTab[env->nextObj++] = object;
    return 1;
}

void showObjectLimit(Q9Window window) {
    // While a diagram is being opened no box is shown, and the return comes before the flag is
    // cleared, so getInsertFailed still answers 1 until the next insert or setInsertFailed.
    if (windowServices().openingDiagram()) return;
    char text[256];
    std::snprintf(text, sizeof text, translate("Kan ej skapa fler än %d objekt i ett Q9-diagram."),
                  (int)DIAGRAM_OWN_OBJECTS);
    Env *env = window ? GetChildEnv(window) : nullptr;
    windowServices().childMsgToStatusBar(env, 3, text);
    messageBoxF(window, Q9_MB_ICONINFORMATION, translate("Information"), "%s", text);
    g_insertFailed = 0;
}

int insertObject(Q9Obj *object, Env *env) {
    if (insert(object, env)) return 1;
    if (g_insertFailed) showObjectLimit(env ? env->hwnd : nullptr);
    return 0;
}

// Adds to markTab without setting the object's own marked state, which goes through
// set_marked_object. An object already listed is refused with 0, so it appears at most once.
int insertMarked(Q9Obj *object, Env *env) {
    if (!env || !object) return 0;
    if (findPtrIndex(env->markTab, &env->nextMarked, object) >= 0) return 0;
    // As each object is listed once, the table can fill up only if the bookkeeping is broken. That
    // is why this is reported as a system error and not as a limit like the one in insertObject.
    if (env->nextMarked < 0 || env->nextMarked >= ENV_TABLE_SIZE) {
        beepPattern(3);
        awBeep(1760, 400, kFile, __LINE__);
        beepPattern(3);
        messageBoxF(env->hwnd, 0, "Systemfel",
                    "Det går ej att markera fler objekt än det går att skapa...\nNågot är OTROLIGT fel!!!");
        return 0;
    }
    env->markTab[env->nextMarked++] = object;
    return 1;
}

// Walks the object table rather than markTab, so an object whose marked state is set is reached
// even if markTab does not list it. The result counts the objects for which set_marked_object
// returned nonzero, which can differ from the old nextMarked.
int unmarkmarked(Env *env) {
    if (!env) return 0;
    int unmarked = 0;
    const int32_t n = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || o->id == BORDER_Q9 || o->id == MARGIN_Q9 || o->id == TEXTNOTE_Q9) continue;
        // Serves as a list of accepted kinds: these leave the switch and go on to be unmarked,
        // while the continue in the default case moves the outer loop to the next object. A new
        // kind must be added here or it ends in the panic of undefinedKind.
        switch (o->id) {
        case PIPE_Q9:
        case SIGNAL_Q9:
        case LINK_Q9:
        case PROCESS_Q9:
        case EVENT_Q9:
        case STORE_Q9:
        case TERMINAL_Q9:
        case RESOURCE_Q9:
        case REFERENCE_Q9: break;
        default: undefinedKind("unmarkmarked", o); continue;
        }
        if (set_marked_object(o, 0)) ++unmarked;
        // An object with the cursor inside is drawn in the highlight colour, cyan for lines and
        // red for the rest, whether or not it was marked before.
        if (get_cursor_inside(o)) {
            const bool line = o->id == PIPE_Q9 || o->id == SIGNAL_Q9 || o->id == LINK_Q9;
            drawObject(o, env, env->pens[line ? PEN_CYAN : PEN_RED], env->windowDC, env->bufferDC);
        }
    }
    // The list is emptied by its count alone; old pointers stay in the slots, so readers of
    // markTab must go by nextMarked.
    env->nextMarked = 0;
    windowServices().enableCommand(ID_SADTEDIT_DELETE, 0);
    return unmarked;
}

// Every reference kept in env's kind table, border and current pointers is dropped before the
// object is freed, because the searches compare addresses and the kind is read from the record.
// Slots of objTab are set to null instead of being closed up, so the index and the n taken at the
// start stay valid through the loop.
void destroyAllObjects(Env *env) {
    if (!env) return;
    const int32_t n = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o) continue;
        if (o->id < PIPE_Q9 || o->id > TEXTNOTE_Q9) {
            panic(kFile, __LINE__);
            continue;
        }
        EnvKindTable t = envKindTable(env, o->id);
        if (t.table) {
            int index = findPtrIndex(t.table, t.count, o);
            if (index >= 0) removePtrAt(t.table, t.count, index);
        }
        if (o->id == BORDER_Q9) env->border = nullptr;
        for (Q9Obj **current : {&env->current_object, &env->current_event, &env->current_link, &env->current_pipe,
                                &env->current_resource, &env->current_rect, &env->current_reference,
                                &env->current_signal, &env->current_store, &env->current_terminal})
            if (*current == o) *current = nullptr;
        free_object(o, ARTICLES_RELEASED);
        env->objTab[i] = nullptr;
    }
    env->nextObj = 0;
}

void drawAreaObject(Q9Obj *o, Env *env, Q9Gdi pen) {
    if (!o || !env) return;
    modelDraw().drawAreaObject(o, env, pen);
}

// Draws one object subject to the display settings: flows and signals need their show setting at
// 1, and the border its needsDrawing flag. Area kinds go through modelDraw, which is not given w
// and b, so the contexts passed here have no effect on that call.
void drawObject(Q9Obj *o, Env *env, Q9Gdi pen, Q9Dc w, Q9Dc b) {
    if (!o || !env) return;
    if (isAreaKind(o->id)) {
        drawAreaObject(o, env, pen);
        return;
    }
    switch (o->id) {
    case PIPE_Q9:
        if (env->showFlows == 1) drawPipe(static_cast<Pipe *>(o), env, pen, w, b);
        return;
    case BORDER_Q9:
        if (static_cast<Border *>(o)->needsDrawing) drawBorder(static_cast<Border *>(o), env, pen, w, b);
        return;
    case MARGIN_Q9:
        drawMargin(static_cast<Margin *>(o), env, pen, w, b);
        // Drawing the margin ends with the background brush selected in both contexts, so whatever
        // is drawn next starts from that brush.
        modelDraw().selectObject(w, env->brushes[BRUSH_BACKGROUND]);
        modelDraw().selectObject(b, env->brushes[BRUSH_BACKGROUND]);
        return;
    case SIGNAL_Q9:
        if (env->showSignals == 1) drawSignal(static_cast<Signal *>(o), env, pen, w, b);
        return;
    case LINK_Q9: drawLink(static_cast<Link *>(o), env, pen, w, b); return;
    case TEXTNOTE_Q9: drawTextNote(static_cast<TextNote *>(o), env, pen, w, b); return;
    default: undefinedKind("drawObject", o); return;
    }
}

namespace {
// The whole picture is drawn anew on an empty board. The border fills only the diagram's own
// rectangle and the margin only what lies beyond the drawing area, so the rest of a context
// (a fitted diagram smaller than the window, a border smaller than the drawing area) would
// keep the picture of another zoom or view: that rest is filled with the background first.
// The board is the part of the back buffer the window can show (a larger window draws anew when
// it grows); each strip reaches one pixel beyond it, so its pen leaves no line there.
void clearOutsideBorder(Env *env, Q9Dc w, Q9Dc b) {
    const Q9Rect window = windowScreenRect(env->hwnd);
    const int64_t shownW = (int64_t)window.right - window.left, shownH = (int64_t)window.bottom - window.top;
    // Takes the smaller of window and screen size, plus one pixel. With a screen width of 1920, a
    // window 800 wide gives W = 801; one 2500 wide, or with no width, gives 1921. The differences
    // are taken in 64 bits so that extreme coordinates cannot overflow.
    const int32_t W = (int32_t)(shownW > 0 && shownW < env->screenWidth ? shownW : env->screenWidth) + 1;
    const int32_t H = (int32_t)(shownH > 0 && shownH < env->screenHeight ? shownH : env->screenHeight) + 1;
    Q9Rect r{W, H, W, H}; // no border: the whole board is outside it
    if (const Border *border = env->border && env->border->id == BORDER_Q9 ? static_cast<const Border *>(env->border)
                                                                            : nullptr) {
        r = border->wRect;
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        // A border partly or wholly off the board is pulled to its edges, so the strips below get
        // no negative size and do not reach beyond the board.
        r = Q9Rect{clampTo(r.left, -1, W), clampTo(r.top, -1, H), clampTo(r.right, -1, W), clampTo(r.bottom, -1, H)};
    }
    // Top, bottom, left and right of the border. With W = 801, H = 601 and a border from (100, 50)
    // to (700, 500), the top strip ends at y 50, the bottom one starts at y 500, and the left and
    // right ones cover x -1 to 100 and 700 to 801 between them. Without a border the top strip
    // covers the whole board and the others have no area, so they are skipped.
    const Q9Rect strips[] = {{-1, -1, W, r.top}, {-1, r.bottom, W, H}, {-1, r.top, r.left, r.bottom},
                             {r.right, r.top, W, r.bottom}};
    const Q9ModelDraw &d = modelDraw();
    for (const Q9Rect &s : strips) {
        if (s.right - s.left < 2 || s.bottom - s.top < 2) continue; // nothing inside its outline
        for (Q9Dc dc : {w, b})
            if (dc) d.drawRect(dc, env->pens[PEN_BACKGROUND], env->brushes[BRUSH_BACKGROUND], s);
    }
}
} // namespace

// Releases the saved screen areas, clears outside the border, draws the first two objects and then
// the kinds in passes. The state of both contexts is taken at the start and put back at the end,
// also when the window is minimised and nothing is drawn.
int drawDiagram(Env *env, Q9Gdi pen, Q9Dc w, Q9Dc b) {
    if (!env) return 0;
    const Q9ModelDraw &d = modelDraw();
    const Q9DcState sw = d.getDcState(w), sb = d.getDcState(b);
    const int32_t n = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        // Areas saved from the old picture are of no use once it is drawn anew. Each element is
        // set to null and the count to 0, so a later call does not free them again.
        Q9List *areas = o ? get_object_saved_areas(o) : nullptr;
        if (!areas) continue;
        for (uint32_t j = 0; j < areas->count; ++j) {
            if (areas->elements[j]) d.freeScreenArea(areas->elements[j]);
            areas->elements[j] = nullptr;
        }
        areas->count = 0;
    }
    if (!d.isMinimised(env->hwnd)) {
        // The check reads the record's own two contexts; a drawing into others (a picture,
        // a printed cover) has nothing for it to compare.
        const bool debug = optionValue(OPTV_DEBUG) != 0 && w == env->windowDC && b == env->bufferDC;
        // Draws one object by kind. Flows, signals and the border go straight to their drawers, so
        // the showFlows, showSignals and needsDrawing tests of drawObject are not made on this
        // path.
        auto one = [&](Q9Obj *o, Q9Gdi p) {
            if (!o) return;
            switch (o->id) {
            case PIPE_Q9: drawPipe(static_cast<Pipe *>(o), env, p, w, b); break;
            case SIGNAL_Q9: drawSignal(static_cast<Signal *>(o), env, p, w, b); break;
            case BORDER_Q9: drawBorder(static_cast<Border *>(o), env, p, w, b); break;
            case PROCESS_Q9:
            case EVENT_Q9:
            case STORE_Q9:
            case TERMINAL_Q9:
            case RESOURCE_Q9:
            case REFERENCE_Q9:
            case MARGIN_Q9:
            case LINK_Q9:
            case TEXTNOTE_Q9: drawObject(o, env, p, w, b); break;
            default:
                if (optionValue(OPTV_DEBUG))
                    messageBoxF(nullptr, 0, "Q9 - internt fel", "Okänd objektstyp [%d] skickad till %s / l3_draw()\n",
                                o->id, kFile);
                break;
            }
            // Only the panics of the check count here: a context left out of step by the
            // drawer just used ends the debug run at the object that caused it.
            if (debug) {
                char message[256];
                modelHooks().diagramCheck(message, sizeof message, env);
            }
        };
        clearOutsideBorder(env, w, b);
        // The first two slots come before the passes, whose list has neither BORDER_Q9 nor
        // MARGIN_Q9. showLayerStatus and auditDiagramAll also set two objects apart, so the
        // positions 0 and 1 must be kept.
        for (int32_t i = 0; i < 2 && i < n; ++i) one(env->objTab[i], pen);
        // The order is the stacking order, since later kinds paint over earlier ones: notes lie
        // lowest, then the lines, and the area kinds cover the line ends. Signals, links and
        // events have a pen of their own; the others use the caller's.
        struct Pass {
            int kind;
            Q9Gdi pen;
        } passes[] = {{TEXTNOTE_Q9, pen},
                      {SIGNAL_Q9, env->pens[PEN_GREY]},
                      {PIPE_Q9, pen},
                      {LINK_Q9, env->pens[PEN_PALE_GREY]},
                      {PROCESS_Q9, pen},
                      {STORE_Q9, pen},
                      {RESOURCE_Q9, pen},
                      {EVENT_Q9, env->pens[PEN_BLACK]},
                      {REFERENCE_Q9, pen},
                      {TERMINAL_Q9, pen}};
        for (const Pass &p : passes) {
            // The passes read the kind tables, not objTab, so an object missing from its kind
            // table is not drawn even though recalc reaches it.
            EnvKindTable t = envKindTable(env, p.kind);
            const int32_t m = clampTo(*t.count, 0, ENV_TABLE_SIZE);
            for (int32_t i = 0; i < m; ++i) one(t.table[i], p.pen);
        }
    }
    d.setDcState(w, sw);
    d.setDcState(b, sb);
    return 0;
}

// The kind's recomputation of one object; 0 for a kind without one (box and panic).
static int recalcObject(Q9Obj *o, const Q9Rect &r, Env *env) {
    if (!o) return 0;
    switch (o->id) {
    case PIPE_Q9: recalcKind(static_cast<Pipe *>(o), r, env); return 1;
    case PROCESS_Q9: recalcKind(static_cast<Process *>(o), r, env); return 1;
    case BORDER_Q9:
        recalcKind(static_cast<Border *>(o), r, env);
        // Recomputed coordinates make the drawn border outdated, and drawObject skips a border
        // without this flag.
        static_cast<Border *>(o)->needsDrawing = 1;
        return 1;
    case MARGIN_Q9: recalcKind(static_cast<Margin *>(o), r, env); return 1;
    case EVENT_Q9: recalcKind(static_cast<Event *>(o), r, env); return 1;
    case SIGNAL_Q9: recalcKind(static_cast<Signal *>(o), r, env); return 1;
    case STORE_Q9: recalcKind(static_cast<Store *>(o), r, env); return 1;
    case TERMINAL_Q9: recalcKind(static_cast<Terminal *>(o), r, env); return 1;
    case RESOURCE_Q9: recalcKind(static_cast<Resource *>(o), r, env); return 1;
    case LINK_Q9: recalcKind(static_cast<Link *>(o), r, env); return 1;
    case REFERENCE_Q9: recalcKind(static_cast<Reference *>(o), r, env); return 1;
    case TEXTNOTE_Q9: recalcKind(static_cast<TextNote *>(o), r, env); return 1;
    default: undefinedKind("recalc", o); return 0;
    }
}

// Recomputes in table order, with one window rectangle read at the start and shared by all
// objects. The result is 0 in every case and says nothing about success.
int recalc(Env *env) {
    if (!env) return 0;
    const Q9Rect r = windowScreenRect(env->hwnd);
    const int32_t n = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    for (int32_t i = 0; i < n; ++i)
        if (env->objTab[i]) recalcObject(env->objTab[i], r, env);
    return 0;
}

int redrawEnv(Q9Dc w, Q9Dc b, Env *env, int32_t zoom, int32_t x, int32_t y) {
    if (!env) return 0;
    // The zoom is kept in height. The view must be stored before the two calls below, because
    // recalc and drawDiagram receive it through env alone, and the drawing must follow the
    // recomputation.
    env->height = zoom;
    env->Px = x;
    env->Py = y;
    recalc(env);
    drawDiagram(env, env->pens[PEN_BLACK], w, b);
    return 0;
}

int Redraw(int32_t zoom, int32_t x, int32_t y) {
    Q9Window child = getCurrentChild();
    if (!child) {
        messageBoxF(nullptr, 0, "diagram / Redraw()", "Hittade inte aktivt child-fönster");
        return 0;
    }
    Env *env = GetChildEnv(child);
    if (!env) {
        messageBoxF(nullptr, 0, "diagram / Redraw()", "Systemfel - Hittade inte Env");
        return 0;
    }
    return redrawEnv(env->windowDC, env->bufferDC, env, zoom, x, y);
}

// Returns the zoom used, or 0 for no change. The limits are applied before the comparison, so
// asking for more than ZOOM_MAX while already there gives 0 and no redraw.
int setZoom(int32_t oldZoom, int32_t newZoom, int32_t x, int32_t y) {
    if (newZoom < ZOOM_MIN) newZoom = ZOOM_MIN;
    if (newZoom > ZOOM_MAX) newZoom = ZOOM_MAX;
    if (newZoom == oldZoom) return 0;
    Redraw(newZoom, x, y);
    return newZoom;
}

void showLayerStatus(Env *env, const Q9Obj *o) {
    if (!env || !o) return;
    uint32_t all = 0;
    const int32_t n = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    // Starts after the first two objects and joins the layer bits of the rest: objects with bits 1
    // and 4 give 5. The status line gets this union beside the layers of o.
    for (int32_t i = 2; i < n; ++i)
        if (env->objTab[i]) all |= get_object_layer_bits(env->objTab[i]);
    windowServices().showLayerSetInStatus(env, get_object_layers(o), all);
}

// On success the caller receives an allocated iterator to pass to iterate_next; on failure the
// pointer is null and the result 0. Filter 0 accepts every kind, and 1 to 13 are compared with the
// object's id.
int init_iterate(Q9Window window, int filter, Q9Iterator **iterator) {
    if (!iterator) return 0;
    *iterator = nullptr;
    if (filter < 0 || filter > 13) {
        beepPattern(1);
        panic(kFile, __LINE__);
        return 0;
    }
    Q9Iterator *it = static_cast<Q9Iterator *>(wcalloc(1, sizeof(Q9Iterator)));
    if (!it) {
        beepPattern(1);
        return 0;
    }
    it->filter = filter;
    it->index = 0;
    it->env = window ? GetChildEnv(window) : nullptr;
    if (!it->env) {
        wfree(it);
        return 0;
    }
    *iterator = it;
    return 1;
}

// Frees the iterator when it returns null, so the caller must not use it after that; a loop left
// earlier still owns it. The index already points past the returned object: after entry 3 it is 4,
// so removing entry 3 with removeFromObjTab moves the old entry 4 to 3 and the iteration passes
// over it.
Q9Obj *iterate_next(Q9Iterator *it) {
    if (!it) return nullptr;
    Env *env = it->env;
    const int32_t n = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    while (it->index >= 0 && it->index < n) {
        Q9Obj *o = env->objTab[it->index++];
        if (o && (it->filter == 0 || o->id == it->filter)) return o;
    }
    wfree(it);
    return nullptr;
}

// Answers 1 when the counts agree and the flow and signal geometry passes its checks. An object
// found in a kind table but not in the object table is reported by auditDiagram and does not by
// itself change the answer.
int auditDiagramAll(Env *env) {
    if (!env) return 0;
    const int32_t n = clampTo(env->nextObj, 0, ENV_TABLE_SIZE);
    int notes = 0;
    for (int32_t i = 0; i < n; ++i)
        if (env->objTab[i] && env->objTab[i]->id == TEXTNOTE_Q9) ++notes;
    const int kinds[9] = {EVENT_Q9, LINK_Q9, PIPE_Q9, PROCESS_Q9, REFERENCE_Q9, RESOURCE_Q9, SIGNAL_Q9, STORE_Q9, TERMINAL_Q9};
    int64_t sum = 0;
    for (int k : kinds) sum += *envKindTable(env, k).count;
    // The nine kind counts, the notes and the two objects set apart must make up the object count:
    // 3 processes, 2 flows and 1 note need nextObj = 5 + 1 + 2 = 8.
    int answer = (env->nextObj == sum + notes + 2) ? 1 : 0;
    // The reader audits after every line: the object table put once into a hash set makes each
    // kind table's look-up one probe or a few, not a pass over the whole table.
    enum { SLOTS = 2 * ENV_TABLE_SIZE };
    const Q9Obj *set[SLOTS] = {};
    auto slotOf = [](const Q9Obj *o) {
        // The mask works as a remainder only if SLOTS is a power of two, so ENV_TABLE_SIZE must be
        // one too. The higher bits of the product are taken because the low bits of aligned
        // addresses hardly differ.
        return (size_t)(((uint64_t)(uintptr_t)o * 0x9E3779B97F4A7C15ull) >> 40) & (SLOTS - 1);
    };
    for (int32_t i = 0; i < n; ++i) {
        const Q9Obj *o = env->objTab[i];
        if (!o) continue;
        // Collisions move on to the next slot and wrap at the end. The set is at most half full,
        // so an empty slot exists and the search ends; an object listed twice lands on its own
        // slot again.
        size_t at = slotOf(o);
        while (set[at] && set[at] != o) at = (at + 1) & (SLOTS - 1);
        set[at] = o;
    }
    auto listed = [&](const Q9Obj *o) {
        // Nothing is removed from the set, so the first empty slot on the path proves that the
        // object is absent.
        for (size_t at = slotOf(o); set[at]; at = (at + 1) & (SLOTS - 1))
            if (set[at] == o) return true;
        return false;
    };
    for (int k : kinds) {
        EnvKindTable t = envKindTable(env, k);
        const int32_t m = clampTo(*t.count, 0, ENV_TABLE_SIZE);
        for (int32_t i = 0; i < m; ++i) {
            Q9Obj *o = t.table[i];
            if (!o) continue;
            if (!listed(o)) auditDiagram(env->hwnd, o);
            if (o->id == PIPE_Q9 && !checkPipeGeometry(static_cast<Pipe *>(o))) answer = 0;
            if (o->id == SIGNAL_Q9 && !checkSignalGeometry(static_cast<Signal *>(o))) answer = 0;
        }
    }
    return answer;
}

void auditDiagram(Q9Window window, const Q9Obj *o) {
    if (!o) return;
    char text[1024];
    std::snprintf(text, sizeof text, translate("%s %s [%s] finns i %s-tabellen men ej i objekttabellen"),
                  object_kind_name(o, KIND_NOUN_BARE), get_object_label(o), o->name, object_kind_name(o, KIND_NOUN_BARE));
    // Abort panics and then ends the program with code 1. Retry and Ignore both just return, and
    // the audit goes on with the next object.
    int answer = messageBoxF(window, Q9_MB_ABORTRETRYIGNORE, "auditDiagram", "%s", text);
    switch (answer) {
    case Q9_IDABORT:
        panic(kFile, __LINE__);
        hostExit(1);
    case Q9_IDRETRY:
    case Q9_IDIGNORE:
        return;
    default: panic(kFile, __LINE__); return;
    }
}

// The time is a parameter, so one call judges all events against the same moment. Returns how many
// events were redrawn.
int recolourEventsAt(Env *env, int64_t now) {
    if (!env) return 0;
    int redrawn = 0;
    for (int32_t i = 0; i < env->nextEvent && i < ENV_TABLE_SIZE; ++i) {
        Event *e = static_cast<Event *>(env->eventTab[i]);
        if (!e || e->id != EVENT_Q9) continue;
        const Q9Color colour = eventTimeColorAt(e, now);
        // A zero colour leaves the event as it is, and an unchanged one needs no drawing, so
        // repeated calls redraw only events whose colour has moved on.
        if (!colour || colour == e->timeColour) continue;
        e->timeColour = colour;
        drawAreaObject(e, env, env->pens[PEN_BLACK]);
        ++redrawn;
    }
    return redrawn;
}

int recolourEvents(Env *env) { return recolourEventsAt(env, (int64_t)std::time(nullptr)); }

// The count is kept in the border's status fields, so a diagram without a border is not counted.
void countDiagramChange(Env *env) {
    if (!env || !env->border || env->border->id != BORDER_Q9) return;
    // A file may carry any count: it stops at the largest, never wraps to a negative one.
    int32_t &minor = static_cast<Border *>(env->border)->props.status[BORDER_VERSION_MINOR];
    if (minor < INT32_MAX) ++minor;
}
