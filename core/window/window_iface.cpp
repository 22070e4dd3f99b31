// window_iface.cpp: the table of diagram-window services and its do-nothing defaults.
#include "window/window_iface.h"

namespace {
// The stubs let callers use an entry without testing it for null: the void ones drop the call, the
// others answer 0.
void noStatus(Env *, int, const char *) {}
void noLayers(Env *, uint32_t, uint32_t) {}
void noCommand(unsigned, int) {}
int notOpening() { return 0; }
void noArrows(const int32_t *) {}
int noButton() { return 0; }
void noCentre(Env *, Q9Obj *, int) {}

// Starts out filled with the stubs, and setWindowServices changes it entry by entry, so no entry
// becomes null.
Q9WindowServices g_services = defaultWindowServices();
} // namespace

Q9WindowServices defaultWindowServices() {
    // Zeroed first, so a service added to the struct stays null until it gets a line here; it
    // needs one in setWindowServices too.
    Q9WindowServices t{};
    t.childMsgToStatusBar = noStatus;
    t.showLayerSetInStatus = noLayers;
    t.enableCommand = noCommand;
    t.openingDiagram = notOpening;
    t.setArrowKeyState = noArrows;
    t.leftButtonDown = noButton;
    t.shiftDown = noButton;
    t.centerInDiagram = noCentre;
    return t;
}

// Refers to the live table, so a kept reference sees later changes.
const Q9WindowServices &windowServices() { return g_services; }

// A null entry goes back to its stub instead of keeping the one in force: a table with only
// shiftDown set resets the other seven. Passing the returned table back restores the earlier
// state.
Q9WindowServices setWindowServices(const Q9WindowServices &table) {
    Q9WindowServices previous = g_services;
    Q9WindowServices d = defaultWindowServices();
    g_services.childMsgToStatusBar = table.childMsgToStatusBar ? table.childMsgToStatusBar : d.childMsgToStatusBar;
    g_services.showLayerSetInStatus = table.showLayerSetInStatus ? table.showLayerSetInStatus : d.showLayerSetInStatus;
    g_services.enableCommand = table.enableCommand ? table.enableCommand : d.enableCommand;
    g_services.openingDiagram = table.openingDiagram ? table.openingDiagram : d.openingDiagram;
    g_services.setArrowKeyState = table.setArrowKeyState ? table.setArrowKeyState : d.setArrowKeyState;
    g_services.leftButtonDown = table.leftButtonDown ? table.leftButtonDown : d.leftButtonDown;
    g_services.shiftDown = table.shiftDown ? table.shiftDown : d.shiftDown;
    g_services.centerInDiagram = table.centerInDiagram ? table.centerInDiagram : d.centerInDiagram;
    return previous;
}
