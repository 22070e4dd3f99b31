// dialog_iface.cpp: the table of object-dialog services and its defaults: the openings panic (an
// entry never installed) and open nothing; taking a closed dialog out is the registry's own.
#include "dialogs/dialog_iface.h"

#include "dialogs/editmanager.h"
#include "frame/diag.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"

namespace {
// Entries never installed are impossible states; the user still learns why nothing opened.
void noOpen(Q9Obj *, Q9Window, Q9Instance) {
    Q9_PANIC();
    setStatusPartText(0, translate("Objektdialogen kan inte öppnas ännu."));
}
void noNote(Q9Instance, Q9Window, int, int) {
    Q9_PANIC();
    setStatusPartText(0, translate("Objektdialogen kan inte öppnas ännu."));
}

Q9DialogServices defaults() { return Q9DialogServices{noOpen, noOpen, unregister_object_dialog, noNote}; }
Q9DialogServices g_dialogs = defaults();
} // namespace

const Q9DialogServices &dialogServices() { return g_dialogs; }

Q9DialogServices setDialogServices(const Q9DialogServices &table) {
    Q9DialogServices previous = g_dialogs;
    if (table.openTabbed) g_dialogs.openTabbed = table.openTabbed;
    if (table.openSimple) g_dialogs.openSimple = table.openSimple;
    if (table.unregisterDialog) g_dialogs.unregisterDialog = table.unregisterDialog;
    if (table.noteHandler) g_dialogs.noteHandler = table.noteHandler;
    return previous;
}

Q9DialogServices defaultDialogServices() { return defaults(); }
