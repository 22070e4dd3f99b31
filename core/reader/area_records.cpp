// area_records.cpp: the records that make the area objects, and the border record that
// replaces the window's diagram object.
#include "reader/area_records.h"

#include "frame/diag.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "reader/reader_state.h"
#include "reader/records.h"

using namespace reader_detail;

namespace {
const Q9Color kDefaultColour = 10284011;

void useArea(int kind, Q9Obj *o) {
    g_reader.current[kind] = o;
    g_reader.area = o;
}

template <typename T> int32_t &environmentOf(T *p) { return p->environment; }
int32_t &environmentOf(Resource *p) { return p->props.environmentObject; }
int32_t &environmentOf(Store *p) { return p->props.environmentObject; }

// The environment word at `at` and the colour after it, into an area that was made.
template <typename T> Q9Obj *withWords(T *p, int at) {
    if (p) {
        environmentOf(p) = num(at, 0);
        p->colour = (Q9Color)num(at + 1, (int)kDefaultColour);
    }
    return p;
}

Q9Obj *makeArea(int kind, const char *id) {
    Env *e = env();
    const int32_t w = e->screenWidth, h = e->screenHeight;
    const Q9Window win = g_reader.window;
    const Q9Gdi pen = g_reader.pen;
    Q9Obj *o = nullptr;
    // A box's corners; the screen's size for a record that ends before its right and bottom.
    auto inBox = [&](auto make) { return make(win, e, id, coord(2, 0), coord(3, 0), coord(4, w), coord(5, h), pen); };
    switch (kind) {
    case PROCESS_Q9: {
        Process *p = inBox(newProcess);
        if (p) {
            p->props.environmentObject = num(6, 0);
            p->reserved = num(7, 0);
            p->colour = (Q9Color)num(8, (int)kDefaultColour);
        }
        o = p;
        break;
    }
    case EVENT_Q9: o = withWords(inBox(newEvent), 6); break;
    case RESOURCE_Q9: o = withWords(inBox(newResource), 6); break;
    case REFERENCE_Q9: o = withWords(inBox(newReference), 6); break;
    case TERMINAL_Q9: o = withWords(inBox(newTerminal), 6); break;
    case STORE_Q9: o = withWords(newStore(win, e, id, coord(2, 0), coord(3, 0), pen), 4); break;
    case TEXTNOTE_Q9: {
        // A note needs its whole rectangle; without it nothing is made.
        if (!tok(5)) return nullptr;
        Q9Rect m{coord(2, 0), coord(3, 0), coord(4, 0), coord(5, 0)};
        Q9Rect wr = rectToWindow(currentViewOf(e), m);
        o = newTextNote(win, e, id, "designation", m.left, m.top, m.right, m.bottom, wr.left, wr.top, wr.right,
                        wr.bottom, "fontName", 0, 0);
        break;
    }
    default: return nullptr;
    }
    if (!o) return nullptr;
    insertKindTable(e, o);
    useArea(kind, o);
    enterObjTab(o);
    return o;
}

Q9Obj *findArea(int kind, const char *id) {
    if (kind == TEXTNOTE_Q9) return findNamed(env()->objTab, env()->nextObj, id, TEXTNOTE_Q9);
    return findInKind(kind, id);
}

void forgetObject(const Q9Obj *o) {
    for (Q9Obj *&c : g_reader.current)
        if (c == o) c = nullptr;
    if (g_reader.area == o) g_reader.area = nullptr;
    if (env()->current_object == o) env()->current_object = nullptr;
}

// The first "border" record replaces the window's diagram object in its own slot of objTab
// (index 1 when the file begins with it). Later ones make nothing: the diagram has one.
Q9Obj *borderRecord(const char *id) {
    Env *e = env();
    Q9Obj *found = nullptr;
    if (g_reader.borderFromFile) {
        found = findNamed(e->objTab, e->nextObj, id, BORDER_Q9);
    } else if (id) {
        const int at = e->border ? findInArray(e->border, e->objTab, e->nextObj) : -1;
        if (at < 0 && e->nextObj >= ENV_TABLE_SIZE) {
            limitBox(BORDER_Q9);
        } else if (Border *b = newBorder(g_reader.window, e, id, coord(2, 0), coord(3, 0), coord(4, e->screenWidth),
                                         coord(5, e->screenHeight), g_reader.pen)) {
            if (at >= 0) {
                Q9Obj *old = e->objTab[at];
                forgetObject(old);
                e->objTab[at] = b;
                destroyObject(old);
            } else {
                enterObjTab(b);
            }
            e->border = b;
            found = b;
            g_reader.borderFromFile = 1;
        }
    }
    if (found) {
        useArea(BORDER_Q9, found);
        e->border = found;
        e->current_object = found;
    }
    return found;
}

int areaRecord(int kind) {
    const char *id = tok(1);
    if (kind == BORDER_Q9) {
        borderRecord(id);
    } else if (Q9Obj *o = findArea(kind, id)) {
        useArea(kind, o);
    } else if (id) {
        if (kindTableFull(kind))
            limitBox(kind);
        else
            makeArea(kind, id);
    }
    runBlock(kind);
    return 0;
}
} // namespace

namespace reader_detail {
int hBorder() { return areaRecord(BORDER_Q9); }
int hProcess() { return areaRecord(PROCESS_Q9); }
int hEvent() { return areaRecord(EVENT_Q9); }
int hResource() { return areaRecord(RESOURCE_Q9); }
int hReference() { return areaRecord(REFERENCE_Q9); }
int hTerminal() { return areaRecord(TERMINAL_Q9); }
int hStore() { return areaRecord(STORE_Q9); }
int hNote() { return areaRecord(TEXTNOTE_Q9); }
} // namespace reader_detail
