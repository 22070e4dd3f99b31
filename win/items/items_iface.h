// items_iface.h: kept for the files that still include it; the declarations are in
// itemhandlers_win.h.
#pragma once
#include "win/items/itemhandlers_win.h"
