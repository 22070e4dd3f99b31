// window_order.h: what stands above what among the program's windows. While a modal box or
// dialog of the program is up it stands above every other window of the program, and every
// other top-level window of the thread is disabled for its time, as a task-modal box does; an
// owned window is always drawn above its owner. Every box and modal dialog runs through here.
#pragma once
#include <windows.h>

#include <vector>

#include "frame/modal_depth.h"

// Lives exactly as long as one modal loop (a box, DialogBoxParam, a file, colour or print
// dialog): the thread's enabled visible top-level windows are disabled while it lives, and just
// those are enabled again when it ends, the window that was active before getting the
// activation and focus back. Scopes nest.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;

    HWND window = nullptr; // the box or dialog, once it has come
    // Whether the scope disabled the window.
    bool holds(HWND w) const;

private:
    ModalLoopScope depth_;
    std::vector<HWND> disabled_;
    HWND active_ = nullptr, focus_ = nullptr;
};

// The modal loop that the call runs, in a ModalScope.
template <class Run> auto runModal(Run run) -> decltype(run()) {
    ModalScope scope;
    return run();
}

// MessageBoxW in a ModalScope.
int modalMessageBox(HWND owner, const wchar_t *text, const wchar_t *title, UINT flags);

// The newest modal box or dialog of the program that is up, or NULL.
HWND topModalWindow();
// Whether the window is the newest modal box or dialog, one of its controls or a window it
// owns: what alone takes input while it is up. Until its window has come, every window its
// scope did not disable. False when no modal loop runs.
bool withNewestModal(HWND w);
// Whether a box or dialog running now disabled the window's top-level window for its time.
bool heldByModal(HWND w);
// The newest modal window shown and put above every other window of the program; false when
// none is up.
bool bringModalWindowForward();

// Puts every visible window of the thread that stands under one of its owners back above it,
// raising only those that must move and activating none, and then the active window, with those
// it owns, above every other. While a modal window is up it is raised again last, with the
// windows it owns, before any message is handled: this Wine moves a window on the screen only by
// a raise to the top, so the windows under the box are mended by such raises too, and none
// stands above the box once the call returns.
void keepOwnedWindowsAbove();
// The same at the next quiet moment and once more a little later.
void restackSoon();
// An owner's own stacking change (WM_WINDOWPOSCHANGED that moves it in the z-order, shows or
// hides it) or menu loop (WM_ENTERMENULOOP, WM_EXITMENULOOP).
void windowStackMoved(UINT message, LPARAM lParam);
// The main window's minimising hides every other window of the program and its restore shows them
// again: what stood above what, and the window in front, are kept at the minimising (called before
// the windows go; a later call before the restore keeps what the first found) and put back at the
// restore, the window that was in front active again.
void keepStackingForMinimise(HWND main);
void restoreStackingAfterMinimise();
// Watches this thread's windows for what moves their stacking (activation, creation, minimising
// and restoring, destruction) and for the modal windows coming. Once, at start.
void watchWindowStacking();
