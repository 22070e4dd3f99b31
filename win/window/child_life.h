// child_life.h: the diagram window's life: its creation, the start-up the opening code asks
// for, closing, destruction and the end of the windows it opened, as handlers of the procedure.
#pragma once
#include <windows.h>

#include "win/window/child.h"

namespace childmsg {
ChildMessageHandler create, app, close, destroy, ncDestroy, parentNotify;
} // namespace childmsg
