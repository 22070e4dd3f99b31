// child.cpp: ChildWindowFunc, the procedure of the class "DiagramWindow": the checks every
// message goes through and the table of the messages the window handles.
#include "win/window/child.h"

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "host.h"
#include "model/env.h"
#include "win/frame/app_messages.h"
#include "win/frame/message_table.h"
#include "win/frame/win_utility.h"
#include "win/window/child_frame.h"
#include "win/window/child_input.h"
#include "win/window/child_life.h"
#include "win/window/child_menuloop.h"
#include "win/window/child_paint.h"
#include "win/window/open_diagram.h"
#include "win/window/selfcheck_win.h"

namespace {
// Takes the messages of a diagram window through a row of checks and then to the handler in a
// table. ChildWindowFunc looks up the window's Env, ends the program if its guards are broken,
// brings the key words up to date and has this function beep when a child lacks an Env or more
// than one is active. Without an Env the table is not used. With the debug option on, the diagram
// is checked both before and after the handler.
void checkActiveSum() {
    int sum = 0;
    for (int i = 0; i < getNumberOfChildren(); ++i) {
        Env *e = GetChildEnv(childByIndex(i));
        if (!e) {
            awBeep(2400, 1000, "child", __LINE__);
            continue;
        }
        sum += e->active ? 1 : 0;
    }
    if (sum > 1) awBeep(3600, 40, "child", __LINE__);
}

// What is not here goes to DefWindowProcW.
constexpr MessageRow<ChildMessageHandler *> kChildMessages[] = {
    {WM_CREATE, childmsg::create},
    {WM_APP, childmsg::app},
    {WM_PAINT, childmsg::paint},
    {WM_ERASEBKGND, childmsg::eraseBackground},
    {WM_WINDOWPOSCHANGED, childmsg::windowPosChanged},
    {WM_SIZE, childmsg::size},
    {WM_SIZING, childmsg::sizing},
    {WM_GETMINMAXINFO, childmsg::getMinMaxInfo},
    {WM_MOVE, childmsg::move},
    {WM_MOVING, childmsg::move},
    {WM_NCACTIVATE, childmsg::ncActivate},
    {WM_ACTIVATE, childmsg::activate},
    {WM_CLOSE, childmsg::close},
    {WM_DESTROY, childmsg::destroy},
    {WM_NCDESTROY, childmsg::ncDestroy},
    {WM_HSCROLL, childmsg::hScroll},
    {WM_VSCROLL, childmsg::vScroll},
    {WM_MOUSEWHEEL, childmsg::mouseWheel},
    {WM_NCHITTEST, childmsg::ncHitTest},
    {WM_NCLBUTTONDOWN, childmsg::ncLButtonDown},
    {WM_NCLBUTTONUP, childmsg::ncLButtonUp},
    {WM_NCLBUTTONDBLCLK, childmsg::ncLButtonDblClk},
    {WM_SYSCOMMAND, childmsg::sysCommand},
    {WM_SYSKEYDOWN, childmsg::sysKeyDown},
    {WM_SYSKEYUP, childmsg::sysKeyUp},
    {WM_KEYDOWN, childmsg::keyDown},
    {WM_KEYUP, childmsg::keyUp},
    {WM_CHAR, childmsg::character},
    {WM_MOUSEMOVE, childmsg::mouseMove},
    {WM_MOUSELEAVE, childmsg::mouseLeave},
    {WM_TIMER, childmsg::timer},
    {WM_LBUTTONDOWN, childmsg::lButtonDown},
    {WM_LBUTTONUP, childmsg::lButtonUp},
    {WM_LBUTTONDBLCLK, childmsg::lButtonDblClk},
    {WM_RBUTTONDOWN, childmsg::rButtonDown},
    {WM_RBUTTONUP, childmsg::rButtonUp},
    {WM_KILLFOCUS, childmsg::killFocus},
    {WM_COMMAND, childmsg::command},
    {WM_MENUSELECT, childmsg::menuSelect},
    {WM_ENTERMENULOOP, childmsg::enterMenuLoop},
    {WM_EXITMENULOOP, childmsg::exitMenuLoop},
    {WM_HELP, childmsg::help},
    {WM_PARENTNOTIFY, childmsg::parentNotify},
};

// WM_MOVE and WM_MOVING may share a handler, as it is the message that must not occur twice.
static_assert(eachMessageOnce(kChildMessages), "a message has two rows in kChildMessages");

// The handler's answer is final: one that also wants the system's treatment must call
// DefWindowProcW itself, as windowPosChanged does.
LRESULT dispatchChild(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const auto *row = findMessage(kChildMessages, message)) return row->handle(window, env, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

LRESULT CALLBACK ChildWindowFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    Env *env = GetChildEnv((Q9Window)window);
    // Settled before the handler runs, so the check after it is made only if the one before it
    // was. Nothing is checked while openingDiagram is set.
    const bool checks = optionValue(OPTV_DEBUG) && env && !openingDiagram;
    if (checks) runChildDiagramChecks(window, env);
    // Tested before a handler can use the Env. The return keeps a damaged one from the table even
    // if hostExit comes back.
    if (env && !envGuardsIntact(env)) {
        messageBoxF(nullptr, 0, "Redundancy error", "%s", "Stäng av....FORT!!!\n");
        hostExit(1);
        return 0;
    }
    // Handlers read these words instead of asking for the keys, as lButtonUp does for Ctrl, so
    // they must be fresh first.
    refreshKeyWords();
    if (env) checkActiveSum();
    // Windows sends messages such as WM_NCCREATE before WM_CREATE, so a window without an Env is a
    // normal case. The 0 for WM_CREATE lets the creation go on.
    if (!env) {
        if (message == WM_CREATE) {
            SetCursor(arrowCursor());
            EnableWindow(window, TRUE);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // From here on env may point to a freed record; the check below therefore looks the Env up
    // again.
    const LRESULT result = dispatchChild(window, env, message, wParam, lParam);
    // The record may be gone after these two.
    if (checks && message != WM_CLOSE && message != WM_SYSCOMMAND && isChildWindow((Q9Window)window))
        if (Env *still = GetChildEnv((Q9Window)window)) runChildDiagramChecks(window, still);
    return result;
}
