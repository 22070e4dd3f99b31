// window_iface.cpp: the table of diagram-window services and its defaults, which panic.
#include "model/window_iface.h"

#include "frame/diag.h"
#include "frame/utility.h"

namespace {
// Entries never installed are impossible states; each answers "no window" after its panic.
void noStatus(Env *, int, const char *) { Q9_PANIC(); }
void noLayers(Env *, uint32_t, uint32_t) { Q9_PANIC(); }
void noCommand(unsigned, int) { Q9_PANIC(); }
int notOpening() {
    Q9_PANIC();
    return 0;
}
void noArrows(const int32_t *) { Q9_PANIC(); }
int noButton() {
    Q9_PANIC();
    return 0;
}
int noCentre(Env *, Q9Obj *, int) {
    Q9_PANIC();
    return 0;
}

Q9WindowServices g_services = defaultWindowServices();
} // namespace

Q9WindowServices defaultWindowServices() {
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

const Q9WindowServices &windowServices() { return g_services; }

Q9WindowServices setWindowServices(const Q9WindowServices &table) {
    Q9WindowServices previous = g_services;
#define Q9_TAKE(field) \
    if (table.field) g_services.field = table.field
    Q9_TAKE(childMsgToStatusBar);
    Q9_TAKE(showLayerSetInStatus);
    Q9_TAKE(enableCommand);
    Q9_TAKE(openingDiagram);
    Q9_TAKE(setArrowKeyState);
    Q9_TAKE(leftButtonDown);
    Q9_TAKE(shiftDown);
    Q9_TAKE(centerInDiagram);
#undef Q9_TAKE
    return previous;
}
