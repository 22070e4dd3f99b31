// dialog_iface.cpp: the table of object-dialog services. Until the front end installs its
// windows an opening is an impossible state: it panics (and ends the process under -debug).
#include "dialogs/dialog_iface.h"

#include "dialogs/editmanager.h"
#include "frame/diag.h"

namespace {
const char kFile[] = "dialog_iface.cpp";
void notInstalled(Q9Obj *, Q9Window, Q9Instance) { panic(kFile, __LINE__); }
void noteNotInstalled(Q9Instance, Q9Window, int, int) { panic(kFile, __LINE__); }

Q9DialogServices defaults() {
    return Q9DialogServices{notInstalled, notInstalled, unregister_object_dialog, noteNotInstalled};
}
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

Q9DialogServices defaultDialogServices() { return defaults(); }
