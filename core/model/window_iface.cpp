// window_iface.cpp: the table of diagram-window services and its defaults, which panic.
#include "model/window_iface.h"

#include "frame/diag.h"
#include "frame/utility.h"
#include "hook_table.h"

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
    return Q9WindowServices{noStatus, noLayers, noCommand, notOpening, noArrows, noButton, noButton,
                            noCentre};
}

const Q9WindowServices &windowServices() { return g_services; }

Q9WindowServices setWindowServices(const Q9WindowServices &table) {
    return takeHookEntries(g_services, table, g_services);
}
