// window_hooks.cpp: the diagram window's table of the windows above it, and its defaults, which
// panic.
#include "win/window/window_hooks.h"

#include "frame/diag.h"
#include "frame/utility.h"
#include "hook_table.h"

namespace {
// Entries never installed are impossible states; each answers "nothing open" after its panic.
void noClose(HWND) { Q9_PANIC(); }
int noDialogs(HWND) {
    Q9_PANIC();
    return 0;
}
Q9Obj *noEditor(HWND, void *, int, int) {
    Q9_PANIC();
    return nullptr;
}

DiagramWindowHooks defaults() { return DiagramWindowHooks{noClose, noClose, noDialogs, noEditor}; }

DiagramWindowHooks g_hooks = defaults();
} // namespace

DiagramWindowHooks defaultDiagramWindowHooks() { return defaults(); }

const DiagramWindowHooks &diagramWindowHooks() { return g_hooks; }

DiagramWindowHooks setDiagramWindowHooks(const DiagramWindowHooks &hooks) {
    return takeHookEntries(g_hooks, hooks, g_hooks);
}
