// dialog_iface.h: the object dialogs as the diagram model opens them. The Win32 front end fills
// the table; until it does, an opening panics (an entry never installed) and opens nothing.
#pragma once
#include "q9types.h"

struct Q9Obj;

struct Q9DialogServices {
    void (*openTabbed)(Q9Obj *object, Q9Window owner, Q9Instance instance);
    void (*openSimple)(Q9Obj *object, Q9Window owner, Q9Instance instance);
    // Edits the text note at that index of the diagram's object table.
    void (*noteHandler)(Q9Instance instance, Q9Window window, int font, int index);
};

const Q9DialogServices &dialogServices();
// NULL entries keep the entry in force. Returns the previous table.
Q9DialogServices setDialogServices(const Q9DialogServices &table);
Q9DialogServices defaultDialogServices();
