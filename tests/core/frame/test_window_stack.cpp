// Window stack: the raises that keep every owned window above its owner, from the order the
// windows stand in (top first).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/window_stack.h"

namespace {

// The order after each named window in turn is raised to the top.
std::vector<int> afterRaises(int n, const std::vector<int> &raises) {
    // Windows are numbered by their starting position, top first. A raise takes the window out and
    // puts it in front, so the last one raised ends on top: three windows with raises 2, 1 go from
    // 0 1 2 to 2 0 1 and then 1 2 0.
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    for (int w : raises) {
        order.erase(std::find(order.begin(), order.end(), w));
        order.insert(order.begin(), w);
    }
    return order;
}

std::string text(const std::vector<int> &v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + " ";
    return s;
}

} // namespace

// Each row gives the owner's position for every window, -1 for none. For {-1, 0, 0} the lower
// diagram is raised first and the upper last, so the two end above the main window in their former
// order.
TEST(WindowStack, RaisesPutEveryOwnedWindowAboveItsOwners) {
    struct Case {
        const char *what;
        std::vector<int> owner;  // by position, top first
        std::vector<int> raises; // expected
    } cases[] = {
        {"nothing", {}, {}},
        {"already sound: diagrams above the main window", {2, 2, -1}, {}},
        {"the main window risen over its two diagrams", {-1, 0, 0}, {2, 1}},
        {"risen over one of them only: the other stays", {1, -1, 1}, {2}},
        {"a box above the main window, its diagram under it", {2, -1, 1}, {2, 0}},
        {"a diagram risen over its box", {2, 0, -1}, {1}},
        {"a diagram risen over its calculus window, another diagram between", {2, 2, -1, 0}, {3}},
        {"the main window on top of a diagram that owns a box", {-1, 2, 0}, {2, 1}},
        {"an owner chain upside down", {-1, 0, 1}, {1, 2}},
        {"an unowned box under a diagram keeps its place", {2, -1, -1}, {}},
        {"a cycle counts as no owner", {1, 0}, {}},
        {"an owner outside the list counts as none", {7, -1}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> raises = raisesToKeepOwnedAbove(c.owner);
        EXPECT_EQ(text(raises), text(c.raises));
        const int n = (int)c.owner.size();
        // The raises are also played out, so the rule itself is checked and not just the expected
        // list.
        const std::vector<int> order = afterRaises(n, raises);
        std::vector<int> at(n);
        // Turns the order round: at[w] is the place of window w, and a smaller place is higher up.
        for (int k = 0; k < n; ++k) at[order[k]] = k;
        for (int w = 0; w < n; ++w)
            for (int o = c.owner[w], steps = 0; o >= 0 && o < n && steps < n; o = c.owner[o], ++steps) {
                // An owner chain that leads back to the window has no top, so nothing is demanded
                // of it. The step count in the loop ends the walk in other cycles.
                if (c.owner[o] == w) break; // the cycle
                EXPECT_LT(at[w], at[o]) << w << " under its owner " << o << " in " << text(order);
            }
    }
}
