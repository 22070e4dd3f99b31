// dialog_iface.cpp: the table of object-dialog services and its do-nothing defaults.
#include "dialogs/dialog_iface.h"

#include "frame/statusline.h"
#include "frame/terms.h"

namespace {
// Until the dialogs exist the user learns why nothing opened.
void noOpen(Q9Obj *, Q9Window, Q9Instance) { setStatusPartText(0, translate("Objektdialogen kan inte öppnas ännu.")); }
Q9Window noUnregister(Q9Window) { return nullptr; }
void noNote(Q9Instance, Q9Window, int, int) {}

Q9DialogServices defaults() { return Q9DialogServices{noOpen, noOpen, noUnregister, noNote}; }
Q9DialogServices g_dialogs = defaults();
} // namespace

const Q9DialogServices &dialogServices() { return g_dialogs; }

Q9DialogServices setDialogServices(const Q9DialogServices &table) {
    Q9DialogServices previous = g_dialogs, d = defaults();
    g_dialogs.openTabbed = table.openTabbed ? table.openTabbed : d.openTabbed;
    g_dialogs.openSimple = table.openSimple ? table.openSimple : d.openSimple;
    g_dialogs.unregisterDialog = table.unregisterDialog ? table.unregisterDialog : d.unregisterDialog;
    g_dialogs.noteHandler = table.noteHandler ? table.noteHandler : d.noteHandler;
    return previous;
}
