// dialog_iface.cpp: the table of object-dialog services and its defaults, which panic (an entry
// never installed) and open nothing.
#include "model/dialog_iface.h"

#include "frame/diag.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "hook_table.h"

namespace {
// Entries never installed are impossible states; the user still learns why nothing opened.
void noOpen(Q9Obj *, Q9Window, Q9Instance) {
    Q9_PANIC();
    setStatusPartText(STATUS_PART_PATH, translate("Objektdialogen kan inte öppnas ännu."));
}
void noNote(Q9Instance, Q9Window, int, int) {
    Q9_PANIC();
    setStatusPartText(STATUS_PART_PATH, translate("Objektdialogen kan inte öppnas ännu."));
}

Q9DialogServices defaults() { return Q9DialogServices{noOpen, noOpen, noNote}; }
Q9DialogServices g_dialogs = defaults();
} // namespace

const Q9DialogServices &dialogServices() { return g_dialogs; }

Q9DialogServices setDialogServices(const Q9DialogServices &table) {
    return takeHookEntries(g_dialogs, table, g_dialogs);
}

Q9DialogServices defaultDialogServices() { return defaults(); }
