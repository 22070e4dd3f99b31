// child_input.h: the diagram window's input: the keys it handles before its keyboard commands,
// the system keys, the mouse wheel and buttons, as handlers of the procedure (the mouse's
// functions callers use are declared in child.h).
#pragma once
#include <windows.h>

#include "win/window/child.h"

// The arrow-key record's Shift and Ctrl words from the keys held now.
void refreshKeyWords();

namespace childmsg {
ChildMessageHandler mouseWheel, sysKeyDown, sysKeyUp, keyDown, keyUp, character, mouseMove, mouseLeave, lButtonDown,
    lButtonUp, lButtonDblClk, rButtonDown, rButtonUp;
} // namespace childmsg
