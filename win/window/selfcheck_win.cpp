// selfcheck_win.cpp: the window procedure's entry to the diagram self-checks.
#include "win/window/selfcheck_win.h"

#include "window/selfcheck.h"

void runChildDiagramChecks(HWND window, Env *env) {
    // A message may have destroyed the window; its Env is gone with it.
    if (!window || !IsWindow(window)) return;
    runChildDiagramChecks(reinterpret_cast<Q9Window>(window), env);
}
