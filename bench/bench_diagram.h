// bench_diagram.h: the diagram the model and drawing benchmarks share: 254 objects of every kind
// (the most the object table holds beside the margin and the diagram object), connected as a
// chain of processes with their events, resources, flows, signals and links, all well formed.
#pragma once
#include <vector>

#include "bench_timing.h"
#include "model/childtable.h"
#include "frame/strlist.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace bench {

// The margin and the diagram object, as a window's initiation makes them.
inline void addFrameObjects(Env *env, Q9Window window) {
    Margin *margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    Border *border = newBorder(window, env, nullptr, 0, 0, env->dia_maxX, env->dia_maxY, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
}

// A diagram window's record of the extent given, with its margin and diagram object.
inline Env *newDiagramWindow(Q9Window window, int32_t maxX = 8000, int32_t maxY = 6000) {
    Env *env = addChild(window);
    initEnvDefaults(env, window, nullptr, 1, 0);
    env->dia_maxX = maxX;
    env->dia_maxY = maxY;
    addFrameObjects(env, window);
    env->closed = 0;
    return env;
}

// A diagram record of its own (in no window table) of the extent given, as a 1024 x 768 window
// shows it, with its margin and diagram object.
inline Env *newShownEnv(Q9Window window, int32_t maxX = 8000, int32_t maxY = 6000) {
    Env *env = new Env();
    initEnvDefaults(env, window, nullptr, 1, 0);
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->dia_maxX = maxX;
    env->dia_maxY = maxY;
    addFrameObjects(env, window);
    env->closed = 0;
    return env;
}

// n processes on a grid of 40 columns, as many as go in; returns how many.
inline int addProcessGrid(Env *env, Q9Window window, int n) {
    int inserted = 0;
    for (int i = 0; i < n; ++i) {
        Process *p = newProcess(window, env, nullptr, 150 * (i % 40), 90 * (i / 40) + 100, 150 * (i % 40) + 100,
                                90 * (i / 40) + 160, env->pens[PEN_BLACK]);
        if (!insertObject(p, env)) {
            destroyObject(p);
            break;
        }
        insertKindTable(env, p);
        ++inserted;
    }
    return inserted;
}

// 40 processes in a diagonal chain joined by 39 flows, each with an event above it (40 signals)
// and, for 30 of them, a resource below it (30 links); then 10 stores, 10 terminals, 10
// references and 5 notes. Returns the number of objects inserted (254 when all went in).
inline int buildDiagram254(Env *env, Q9Window window) {
    int inserted = 0;
    auto put = [&](Q9Obj *o) {
        if (o && insertObject(o, env)) {
            insertKindTable(env, o);
            ++inserted;
        } else if (o) {
            destroyObject(o);
        }
    };
    Q9Gdi pen = env->pens[PEN_BLACK];
    Process *processes[40];
    for (int i = 0; i < 40; ++i) {
        processes[i] = newProcess(window, env, nullptr, 150 * i, 90 * i + 100, 150 * i + 100, 90 * i + 160, pen);
        put(processes[i]);
    }
    for (int i = 0; i + 1 < 40; ++i) {
        Pipe *f = newPipeBetween(window, env, nullptr, processes[i], processes[i + 1], pen);
        insertOutFlowToProcess(processes[i], f);
        insertInFlowToProcess(processes[i + 1], f);
        put(f);
    }
    for (int i = 0; i < 40; ++i) {
        const int32_t x = 150 * i, y = 90 * i + 100;
        Event *e = newEvent(window, env, nullptr, x + 10, y - 80, x + 70, y - 45, pen);
        put(e);
        Signal *s = newSignal(window, env, nullptr, e, processes[i], x + 40, y - 45, x + 60, y, SIGNAL_START);
        addEventOutSignal(e, s);
        insertInSignalToProcess(processes[i], s);
        processes[i]->startSignals++;
        put(s);
    }
    for (int i = 0; i < 30; ++i) {
        const int32_t x = 150 * i, y = 90 * i + 100;
        Resource *r = newResource(window, env, nullptr, x, y + 100, x + 100, y + 140, pen);
        put(r);
        Link *l = newLinkBetween(window, env, nullptr, processes[i], r, x + 50, y + 100, x + 50, y + 60);
        insertLinkToResource(r, l);
        insertLinkToProcess(processes[i], l);
        put(l);
    }
    for (int i = 0; i < 10; ++i) put(newStore(window, env, nullptr, 150 * i + 50, 90 * i + 330, pen));
    for (int i = 10; i < 20; ++i)
        put(newTerminal(window, env, nullptr, 150 * i, 90 * i + 300, 150 * i + 60, 90 * i + 360, pen));
    for (int i = 20; i < 30; ++i)
        put(newReference(window, env, nullptr, 150 * i, 90 * i + 300, 150 * i + 100, 90 * i + 360, pen));
    for (int i = 30; i < 35; ++i) {
        const int32_t x = 150 * i, y = 90 * i + 300;
        TextNote *n = newTextNote(window, env, nullptr, "Notering", x, y, x + 200, y + 60, x, y, x + 200, y + 60, "Arial",
                                  10, 1);
        if (n) strlist_append(n->lines, "Text i en notering");
        put(n);
    }
    return inserted;
}

// Every object's window rectangle (the lines' from their end points), the margin and the
// diagram object left out.
inline std::vector<Q9Rect> windowRects(Env *env) {
    std::vector<Q9Rect> rects;
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        Q9Rect r{0, 0, 0, 0};
        if (o->id == PIPE_Q9) {
            const Pipe *f = static_cast<Pipe *>(o);
            r = Q9Rect{f->wK[0].x, f->wK[0].y, f->wK[3].x, f->wK[3].y};
        } else if (o->id == SIGNAL_Q9) {
            const Signal *s = static_cast<Signal *>(o);
            r = Q9Rect{s->first.wx1, s->first.wy1, s->last.wx2, s->last.wy2};
        } else if (o->id == LINK_Q9) {
            const Link *l = static_cast<Link *>(o);
            r = Q9Rect{l->wx1, l->wy1, l->wx2, l->wy2};
        } else if (o->id == TEXTNOTE_Q9) {
            r = static_cast<TextNote *>(o)->wRect;
        } else if (o->id == BORDER_Q9 || o->id == MARGIN_Q9) {
            continue;
        } else if (Q9Rect *w = get_object_rect(o)) {
            r = *w;
        }
        rects.push_back(r);
    }
    return rects;
}

// A path along the diagonal chain, through processes, flows, events and empty ground.
inline int32_t pathX(int i) { return (i % 4000) * 3 / 2; }
inline int32_t pathY(int i) { return (i % 4000) * 9 / 10 + 120; }

// The floor of a hit test: the last of the rectangles that holds the point, or -1.
inline int lastRectAt(const std::vector<Q9Rect> &rects, int32_t x, int32_t y) {
    int found = -1;
    for (size_t k = 0; k < rects.size(); ++k)
        if (x >= rects[k].left && x < rects[k].right && y >= rects[k].top && y < rects[k].bottom) found = (int)k;
    return found;
}

} // namespace bench
