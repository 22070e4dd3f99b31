// child_menuloop.h: the diagram window's menus: the menu loop on the state path, the status
// text of the entry selected, the command chosen and help, as handlers of the procedure.
#pragma once
#include <windows.h>

#include "win/window/child.h"

// A menu of the diagram window is open (between WM_ENTERMENULOOP and WM_EXITMENULOOP).
int inMenuLoop();
// The window lost the activation: the loop's end, if it comes, leaves the state path alone.
void forgetMenuLoop();

namespace childmsg {
ChildMessageHandler command, menuSelect, enterMenuLoop, exitMenuLoop, help;
} // namespace childmsg
