// window_order.cpp: modal boxes and dialogs hold the whole program; owned windows stay above
// their owners.
#include "win/frame/window_order.h"

#include <algorithm>

#include "frame/window_stack.h"

namespace {

// The scopes alive now, oldest first: a box opened from inside another's loop stands after it.
std::vector<ModalScope *> g_scopes;

bool topLevel(HWND w) { return w && !(GetWindowLongW(w, GWL_STYLE) & WS_CHILD); }

bool ofThisThread(HWND w) { return GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId(); }

// The program's owner chains are a few windows long; the bound keeps a walk finite should a
// chain change under it.
constexpr int kOwnerChainLimit = 64;

// Whether b is a itself or owned by it, directly or further up its owner chain.
bool ownedOrSelf(HWND b, HWND a) {
    for (int steps = 0; b && steps < kOwnerChainLimit; b = GetWindow(b, GW_OWNER), ++steps)
        if (b == a) return true;
    return false;
}

BOOL CALLBACK disableOne(HWND w, LPARAM list) {
    if (IsWindowVisible(w) && IsWindowEnabled(w) && topLevel(w)) {
        EnableWindow(w, FALSE);
        reinterpret_cast<std::vector<HWND> *>(list)->push_back(w);
    }
    return TRUE;
}

// This Wine puts a raised window under the shown windows it owns and restacks a window on the
// screen only when it becomes the first of the window list: an owner raised so moves in the list
// alone. Its owned windows are lent to its own owner for the raise and raised after it.
void raise(HWND w) {
    std::vector<HWND> owned;
    for (HWND o = GetTopWindow(nullptr); o; o = GetWindow(o, GW_HWNDNEXT))
        if (o != w && GetWindow(o, GW_OWNER) == w && IsWindowVisible(o)) owned.push_back(o);
    const LONG_PTR up = reinterpret_cast<LONG_PTR>(GetWindow(w, GW_OWNER));
    for (HWND o : owned) SetWindowLongPtrW(o, GWLP_HWNDPARENT, up);
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        SetWindowLongPtrW(*it, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(w));
        raise(*it);
    }
}

// The visible top-level windows of this thread, top first, that stand in the one z-order band
// (topmost or not): a window can only be kept above an owner of its own band.
std::vector<HWND> threadWindows(bool topmost) {
    std::vector<HWND> list;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!ofThisThread(w) || !IsWindowVisible(w)) continue;
        if (((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) != topmost) continue;
        list.push_back(w);
    }
    return list;
}

// Raises the windows of the band that stand under one of their owners; with a modal window up
// only those it owns may move, since nothing may rise above it.
void restackBand(bool topmost, HWND modal) {
    std::vector<HWND> list = threadWindows(topmost);
    if (modal) list.erase(std::remove_if(list.begin(), list.end(), [&](HWND w) { return !ownedOrSelf(w, modal); }),
                          list.end());
    std::vector<int> owner(list.size(), -1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The nearest owner up the chain that is shown: a hidden one stands nowhere.
        HWND o = GetWindow(list[i], GW_OWNER);
        for (int steps = 0; o && owner[i] < 0 && steps < kOwnerChainLimit; o = GetWindow(o, GW_OWNER), ++steps) {
            const auto at = std::find(list.begin(), list.end(), o);
            if (at != list.end()) owner[i] = (int)(at - list.begin());
        }
    }
    // Only raises to the top: a window placed after a sibling moves in this Wine's window list
    // but stays drawn where it was.
    for (int i : raisesToKeepOwnedAbove(owner)) raise(list[(std::size_t)i]);
}

// The modal window on top of every window of the thread it does not own.
void raiseModal(HWND modal) {
    for (HWND w = GetTopWindow(nullptr); w && w != modal; w = GetWindow(w, GW_HWNDNEXT))
        if (ofThisThread(w) && IsWindowVisible(w) && !ownedOrSelf(w, modal)) {
            raise(modal);
            return;
        }
}

bool g_restacking = false;
UINT_PTR g_settleTimer = 0;

// Twice: at the next quiet moment, when the change that asked for it is done, and once more a
// little later, since this Wine may raise an activated window again after its activation.
constexpr int kRestacksPerChange = 2;
constexpr UINT kSecondRestackMs = 30;
int g_settleTicks = 0;
void CALLBACK settleTick(HWND, UINT, UINT_PTR, DWORD) {
    if (--g_settleTicks <= 0) {
        KillTimer(nullptr, g_settleTimer);
        g_settleTimer = 0;
    } else {
        g_settleTimer = SetTimer(nullptr, g_settleTimer, kSecondRestackMs, settleTick);
    }
    keepOwnedWindowsAbove();
}

// A position change that moves the window in the z-order, shows or hides it.
bool changesStacking(const WINDOWPOS *p) {
    return p && (!(p->flags & SWP_NOZORDER) || (p->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)));
}

// Whether the band, top first, begins with the front window and those it owns, then the rest of
// its root's windows: nothing else stands over any of them.
bool frontGroupOnTop(const std::vector<HWND> &band, HWND front, HWND root) {
    int stage = 0; // the front's, the root's, the others'
    for (HWND w : band) {
        const int at = ownedOrSelf(w, front) ? 0 : ownedOrSelf(w, root) ? 1 : 2;
        if (at < stage) return false;
        stage = at;
    }
    return true;
}

// The window the user brought up last (the active one: he clicked it, or the program opened it
// for his command) stands above every other window, those it owns above it; the window that owns
// it comes with it, under it, as a user expects of an owned window (up to the main window, which
// owns every diagram). Raised only when another window stands in its way: putting back above
// their owner the windows of a window activated just before it (as a box's end gives the
// activation back to the window it stood over) raises them over it.
void raiseFront() {
    HWND front = GetActiveWindow();
    if (!front || !topLevel(front) || !IsWindowVisible(front) || (GetWindowLongW(front, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return;
    HWND root = front;
    HWND o = GetWindow(root, GW_OWNER);
    for (int steps = 0; o && GetWindow(o, GW_OWNER) && IsWindowVisible(o) && steps < kOwnerChainLimit;
         o = GetWindow(o, GW_OWNER), ++steps)
        root = o;
    if (frontGroupOnTop(threadWindows(false), front, root)) return;
    if (root != front) raise(root);
    raise(front);
}

// The box or dialog of the newest scope is the first window activated in it that the scope did
// not disable: its own window, whatever class it is of.
void seeModalCome(HWND w) {
    if (g_scopes.empty() || g_scopes.back()->window || !topLevel(w) || !IsWindowEnabled(w)) return;
    g_scopes.back()->window = w;
}

// A hook on the events that change what stands above what, called only at those events: a hook
// on every message a window is sent costs this Wine a server call a message, and filling a long
// list sends hundreds of thousands of them. The hook comes before the change, so the restack
// waits until it is done.
LRESULT CALLBACK watchStack(int code, WPARAM wParam, LPARAM lParam) {
    const HWND w = reinterpret_cast<HWND>(wParam);
    switch (code) {
    case HCBT_ACTIVATE:
        // A window under a box is not activated, not even by the box's own end, which would
        // bring its owner over the windows it owns; the scope hands the activation back itself.
        for (const ModalScope *scope : g_scopes)
            if (scope->holds(w)) return 1;
        seeModalCome(w);
        if (topLevel(w)) restackSoon();
        break;
    case HCBT_CREATEWND:
    case HCBT_DESTROYWND:
    case HCBT_MINMAX:
        if (topLevel(w)) restackSoon();
        break;
    default: break;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<HWND> g_beforeMinimise; // top first
HWND g_frontBeforeMinimise = nullptr;
bool g_restorePending = false;

// From the lowest up, each raised to the top (the only raise this Wine shows on the screen), the
// window that was in front activated last.
void putBackStackingOfMinimise() {
    g_restorePending = false;
    std::vector<HWND> order;
    order.swap(g_beforeMinimise);
    HWND front = g_frontBeforeMinimise;
    g_frontBeforeMinimise = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (IsWindow(*it) && IsWindowVisible(*it)) raise(*it);
    if (front && IsWindow(front) && IsWindowVisible(front) && IsWindowEnabled(front) && GetActiveWindow() != front)
        SetActiveWindow(front);
}

} // namespace

ModalScope::ModalScope() {
    // What waits to be restacked is done before the box comes: a box is topmost, and under a shown
    // topmost window no raise reaches the screen.
    keepOwnedWindowsAbove();
    active_ = GetActiveWindow();
    focus_ = GetFocus();
    EnumThreadWindows(GetCurrentThreadId(), disableOne, reinterpret_cast<LPARAM>(&disabled_));
    g_scopes.push_back(this);
}

ModalScope::~ModalScope() {
    g_scopes.erase(std::remove(g_scopes.begin(), g_scopes.end(), this), g_scopes.end());
    for (HWND w : disabled_)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    // The system hands the activation to the box's owner, which was disabled then.
    if (active_ && IsWindow(active_) && IsWindowVisible(active_) && IsWindowEnabled(active_)) {
        if (GetActiveWindow() != active_) SetActiveWindow(active_);
        if (focus_ && IsWindow(focus_) && GetAncestor(focus_, GA_ROOT) == active_) SetFocus(focus_);
        else if (!GetFocus()) SetFocus(active_);
    }
    restackSoon();
}

bool ModalScope::holds(HWND w) const { return std::find(disabled_.begin(), disabled_.end(), w) != disabled_.end(); }

int modalMessageBox(HWND owner, const wchar_t *text, const wchar_t *title, UINT flags) {
    return runModal([&] { return MessageBoxW(owner, text, title, flags); });
}

HWND topModalWindow() {
    for (auto it = g_scopes.rbegin(); it != g_scopes.rend(); ++it)
        if ((*it)->window && IsWindow((*it)->window)) return (*it)->window;
    return nullptr;
}

bool withNewestModal(HWND w) {
    if (g_scopes.empty() || !w) return false;
    HWND root = GetAncestor(w, GA_ROOT);
    if (!root) root = w;
    const ModalScope *newest = g_scopes.back();
    if (newest->window && IsWindow(newest->window)) return ownedOrSelf(root, newest->window);
    return !heldByModal(root);
}

bool heldByModal(HWND w) {
    HWND root = w ? GetAncestor(w, GA_ROOT) : nullptr;
    for (const ModalScope *scope : g_scopes)
        if (scope->holds(root ? root : w)) return true;
    return false;
}

bool bringModalWindowForward() {
    HWND modal = topModalWindow();
    if (!modal) return false;
    if (!IsWindowVisible(modal)) ShowWindow(modal, SW_SHOWNA);
    raiseModal(modal);
    return true;
}

void keepOwnedWindowsAbove() {
    if (g_restacking) return;
    g_restacking = true;
    HWND modal = topModalWindow();
    if (g_restorePending && !modal) putBackStackingOfMinimise();
    restackBand(true, nullptr);
    restackBand(false, nullptr);
    if (!modal) raiseFront();
    // Last, so that whatever rose stands under it.
    if (modal) {
        raiseModal(modal);
        restackBand(true, modal);
        restackBand(false, modal);
    }
    g_restacking = false;
}

void keepStackingForMinimise(HWND main) {
    // Taken at the minimise command already, before the system hid the owned windows: the size
    // message after it finds fewer of them shown.
    if (!g_beforeMinimise.empty() && !g_restorePending) return;
    std::vector<HWND> shown;
    for (HWND w : threadWindows(false))
        if (w != main) shown.push_back(w);
    if (shown.empty()) return;
    g_beforeMinimise = shown;
    g_restorePending = false;
    // The click on the main window's button may have activated it: the window in front is then
    // the one on top.
    HWND active = GetActiveWindow();
    g_frontBeforeMinimise = std::find(shown.begin(), shown.end(), active) != shown.end() ? active : shown.front();
}

void restoreStackingAfterMinimise() {
    // Once the restore is done: the system activates the main window at its end.
    g_restorePending = !g_beforeMinimise.empty();
    restackSoon();
}

void restackSoon() {
    if (g_restacking) return;
    g_settleTicks = kRestacksPerChange;
    g_settleTimer = SetTimer(nullptr, g_settleTimer, 0, settleTick);
}

void windowStackMoved(UINT message, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGED && !changesStacking(reinterpret_cast<const WINDOWPOS *>(lParam))) return;
    keepOwnedWindowsAbove();
    restackSoon();
}

void watchWindowStacking() {
    static HHOOK hook = nullptr;
    if (!hook) hook = SetWindowsHookExW(WH_CBT, watchStack, nullptr, GetCurrentThreadId());
}
