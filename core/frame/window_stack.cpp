// window_stack.cpp: the raises that put owned windows back above their owners.
#include "frame/window_stack.h"

#include <cstddef>

namespace {

// Whether b is owned by a, directly or further up its owner chain.
bool ownedBy(const std::vector<int> &owner, int b, int a) {
    const int n = (int)owner.size();
    for (int w = owner[b], steps = 0; w >= 0 && w < n && steps < n; w = owner[w], ++steps)
        if (w == a) return true;
    return false;
}

} // namespace

std::vector<int> raisesToKeepOwnedAbove(const std::vector<int> &owner) {
    const int n = (int)owner.size();
    // A window under one of its owners must rise, and with it every window it owns; the rest
    // already stands soundly among itself and stays where it is.
    std::vector<bool> rises((std::size_t)n, false);
    for (int w = 0; w < n; ++w)
        for (int a = 0; a < w && !rises[(std::size_t)w]; ++a)
            if (ownedBy(owner, w, a) && !ownedBy(owner, a, w)) rises[(std::size_t)w] = true;
    for (int w = 0; w < n; ++w)
        for (int a = 0; a < n && !rises[(std::size_t)w]; ++a)
            if (rises[(std::size_t)a] && ownedBy(owner, w, a) && !ownedBy(owner, a, w)) rises[(std::size_t)w] = true;
    // Their order, built from the bottom up: a window goes on top of those placed, unless windows
    // it owns are placed already; then right under the lowest of them.
    std::vector<int> wanted; // top first
    for (int i = n - 1; i >= 0; --i) {
        if (!rises[(std::size_t)i]) continue;
        std::size_t at = 0;
        for (std::size_t k = wanted.size(); k-- > 0;)
            if (ownedBy(owner, wanted[k], i) && !ownedBy(owner, i, wanted[k])) {
                at = k + 1;
                break;
            }
        wanted.insert(wanted.begin() + (std::ptrdiff_t)at, i);
    }
    // Raised from the lowest to the highest, so the last raised stands on top.
    return std::vector<int>(wanted.rbegin(), wanted.rend());
}
