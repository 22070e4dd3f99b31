// window_stack.h: the order the program's top-level windows must stand in so that each is drawn
// above the window that owns it, and the fewest raises to the top that reach it from the order
// they stand in now.
#pragma once
#include <vector>

// owner[i] is the index, in the same list, of the nearest window that owns window i and is in
// the list, or -1; the list runs from the top of the screen down. The result names the windows
// to raise to the top, one after another: each stands above all it owns, everything else keeps
// its order, and a list already in that order gives no raise at all. An owner cycle, which a
// damaged list could hold, is treated as no owner.
std::vector<int> raisesToKeepOwnedAbove(const std::vector<int> &owner);
