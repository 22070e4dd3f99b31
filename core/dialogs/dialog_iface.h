// dialog_iface.h: the table of object-dialog services is declared where the model that opens
// the dialogs is (model/dialog_iface.h); the dialogs' includers find it here.
#pragma once
#include "model/dialog_iface.h"
