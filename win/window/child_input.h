// child_input.h: the diagram window's input: the keys it handles before its keyboard commands,
// the system keys, the mouse wheel, the pointer's moves and the buttons, as handlers of the
// procedure.
#pragma once
#include <windows.h>

#include "win/window/child.h"

// The arrow-key record's Shift and Ctrl words from the keys held now.
void refreshKeyWords();

namespace childmsg {
ChildMessageHandler mouseMove, mouseLeave, timer, lButtonDown, lButtonUp, lButtonDblClk, mouseWheel, sysKeyDown, sysKeyUp,
    keyDown, keyUp, character, rButtonDown, rButtonUp, killFocus;
} // namespace childmsg
