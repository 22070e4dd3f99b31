// What the fuzz targets that read a diagram (or another file) from their input share: a host
// whose one file is the input, whose boxes all get one answer and whose end of the process is a
// crash; a diagram window with its margin and border as the program makes it; and the teardown
// that must give back every block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "fsm/layer_hooks.h"
#include "host.h"
#include "items/items.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/objects.h"
#include "reader/reader.h"

namespace fuzzdiagram {

constexpr size_t kMaxInput = 64 * 1024;

// The diagram window's record, registered in the table of open windows as the program does.
inline Q9Window const kWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4711));

// The target's name for its messages, the one path that opens, and what it opens to.
inline const char *g_name = "fuzz";
inline const char *g_path = "fuzz.q9";
inline const uint8_t *g_data = nullptr;
inline size_t g_size = 0;
inline int g_answer = Q9_IDYES;

[[noreturn]] inline void fail(const char *what) {
    std::fprintf(stderr, "%s: %s\n", g_name, what);
    std::abort();
}

inline FILE *openInput(const char *path, const char *) {
    if (std::strcmp(path, g_path) != 0) return nullptr;
    // fmemopen refuses a size of 0; an empty file is a file with nothing in it.
    static const char nothing[1] = {0};
    return g_size ? fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb") : fmemopen((void *)nothing, 1, "r");
}
// A box answers only with a button it has: the input's answer where the box has it, else its
// first one; abort, retry, ignore answers Retry or Ignore, as Abort ends the program on purpose.
inline int answer(Q9Window, unsigned flags, const char *, const char *) {
    switch (flags & 0xF) {
    case Q9_MB_OK: return Q9_IDOK;
    case Q9_MB_OKCANCEL: return g_answer == Q9_IDCANCEL ? Q9_IDCANCEL : Q9_IDOK;
    case Q9_MB_ABORTRETRYIGNORE: return g_answer == Q9_IDRETRY ? Q9_IDRETRY : Q9_IDIGNORE;
    case Q9_MB_YESNO: return g_answer == Q9_IDNO ? Q9_IDNO : Q9_IDYES;
    default: return g_answer == Q9_IDNO || g_answer == Q9_IDCANCEL ? g_answer : Q9_IDYES;
    }
}
inline void noBeep(unsigned, unsigned) {}
[[noreturn]] inline void exitCalled(int code) {
    std::fprintf(stderr, "%s: the process was ended (%d)\n", g_name, code);
    std::abort();
}

// The host of a target named name: the input as its one file, one answer to every box.
inline Q9Host inputHost(const char *name) {
    g_name = name;
    Q9Host h = defaultHost();
    h.openFile = openInput;
    h.messageBox = answer;
    h.beep = noBeep;
    h.exitProcess = exitCalled;
    return h;
}
// The diagram window's place on the screen and its regions, as the window side gives them: a
// region is only a token that tells "made".
inline void windowRect(Q9Window, Q9Rect *rect) { *rect = Q9Rect{0, 0, 1024, 768}; }
inline Q9Gdi madeRegion() { return reinterpret_cast<Q9Gdi>(uintptr_t(1)); }
inline Q9Gdi ellipseRegion(const Q9Rect &) { return madeRegion(); }
inline Q9Gdi polygonRegion(const Q9Point *, int) { return madeRegion(); }
inline void deleteRegion(Q9Gdi) {}
inline void installHost(const char *name) {
    setHost(inputHost(name));
    installCoreLayerHooks();
    Q9ModelDraw draw{};
    draw.windowRect = windowRect;
    draw.createEllipticRegion = ellipseRegion;
    draw.createPolygonRegion = polygonRegion;
    draw.deleteRegion = deleteRegion;
    setModelDraw(draw);
    gOptions.debug.current = 0;
}

// The frame's table as q9.exe fills it for a diagram window: the current one as given, a
// window's lock its Env's.
inline int32_t *envLock(Q9Window w) {
    Env *e = isChildWindow(w) ? GetChildEnv(w) : nullptr;
    return e ? &e->closed : nullptr;
}
inline FrameHooks diagramFrame(Q9Window (*current)()) {
    FrameHooks f = defaultFrameHooks();
    f.currentDiagram = current;
    f.diagramLock = envLock;
    return f;
}

// The first byte answers every box (Ja, Nej or Avbryt); the input's file is the rest from skip on.
inline void takeInput(const uint8_t *data, size_t size, size_t skip) {
    const int answers[3] = {Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    g_answer = answers[data[0] % 3];
    g_data = data + skip;
    g_size = size - skip;
}

// An empty diagram window (its margin and border only) on a screen of the size given.
inline Env *newDiagram(Q9Window window = kWindow, int32_t screenWidth = 1024, int32_t screenHeight = 768) {
    Env *env = addChild(window);
    if (!env) std::abort();
    initEnvDefaults(env, window, nullptr, 1, 0);
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = reinterpret_cast<Q9Gdi>(uintptr_t(0x100 + i));
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->screenWidth = screenWidth;
    env->screenHeight = screenHeight;
    Margin *margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    Border *border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
    return env;
}

// A diagram window with its margin and border and no pens, for a target that puts in its own
// objects (putObject) and reads nothing.
inline Env *bareDiagram(Q9Window window) {
    Env *env = addChild(window);
    if (!env) fail("no window");
    initEnvDefaults(env, window, nullptr, 1, 0);
    insertObject(newMargin(window, env, nullptr, 0, 0, 0, 0, nullptr), env);
    Border *b = newBorder(window, env, nullptr, 0, 0, 2000, 1500, nullptr);
    insertObject(b, env);
    env->border = b;
    env->closed = 0;
    return env;
}
inline void putObject(Env *env, Q9Obj *o) {
    insertObject(o, env);
    insertKindTable(env, o);
}

// The window's objects and record gone, as closing it does.
inline void closeDiagram(Env *env, Q9Window window = kWindow) {
    destroyDiagramObjects(env);
    removeChild(window);
}

// Then the product and article tables, and every block counted since before.
inline void freeTables() {
    freeProductTable();
    freeItemTable();
}
inline void checkFreed(int before) {
    if (wallocCount() != before) {
        std::fprintf(stderr, "%s: %d blocks not freed\n", g_name, wallocCount() - before);
        std::abort();
    }
}
inline void freeDiagram(Env *env, int before, Q9Window window = kWindow) {
    closeDiagram(env, window);
    freeTables();
    checkFreed(before);
}

} // namespace fuzzdiagram
