// child_life.cpp: the diagram window's life: the start-up that makes its back buffer and its
// margin and diagram objects, closing, destruction and the end of the windows it opened.
#include "win/window/child_life.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/searchgui.h"
#include "dialogs/child_notice.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "host.h"
#include "list/alloc.h"
#include "list/list.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "reader/reader.h"
#include "win/frame/app_messages.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "win/frame/win_utility.h"
#include "win/gdi_raii.h"
#include "win/resource.h"
#include "win/window/child_frame.h"
#include "win/window/child_input.h"
#include "win/window/child_rmenu.h"
#include "win/window/child_services.h"
#include "win/window/child_window.h"
#include "win/window/detail.h"
#include "win/window/drawQ9Object.h"
#include "win/window/open_diagram.h"
#include "win/window/window_hooks.h"
#include "win/wtext.h"

namespace {
const COLORREF kBackground = RGB(235, 235, 156);
const wchar_t kBackBuffer[] = L"BackBuffer";
HBITMAP g_detailBitmap = nullptr;
TEXTMETRICW g_metrics{};

void appInitiate(HWND window, Env *env) {
    HINSTANCE instance = (HINSTANCE)env->instance;
    loadContextMenus(window, instance, env);
    HDC w = (HDC)env->windowDC, b = (HDC)env->bufferDC;
    // Made only where a context can hold it, and kept only once it does.
    HBITMAP back = w && b ? CreateCompatibleBitmap(w, env->screenWidth, env->screenHeight) : nullptr;
    if (back && SelectObject(b, back))
        SetPropW(window, kBackBuffer, back);
    else if (back)
        DeleteObject(back);
    for (HDC dc : {w, b}) {
        if (!dc) continue;
        SelectObject(dc, (HFONT)env->font);
        SelectObject(dc, (HBRUSH)env->brushes[BRUSH_BACKGROUND]);
    }
    if (!g_detailBitmap) g_detailBitmap = (HBITMAP)LoadImageW(instance, L"IDB_DETAIL", IMAGE_BITMAP, 0, 0, LR_LOADTRANSPARENT);
    if (b) PatBlt(b, 0, 0, env->screenWidth, env->screenHeight, PATCOPY);
    if (w) GetTextMetricsW(w, &g_metrics);
    for (HDC dc : {w, b})
        if (dc) SetBkColor(dc, kBackground);
    EnableWindow(window, TRUE);

    Margin *margin = newMargin((Q9Window)window, env, nullptr, 0, 0, env->dia_maxX, env->dia_maxY, env->pens[PEN_BLACK]);
    const int marginIn = margin && insertObject(margin, env);
    Border *border = marginIn ? newBorder((Q9Window)window, env, nullptr, 0, 0, env->dia_maxX, env->dia_maxY,
                                          env->pens[PEN_RED])
                              : nullptr;
    const int borderIn = border && insertObject(border, env);
    if (!marginIn || !borderIn) {
        messageBoxF((Q9Window)window, 0, translate("Q9: systemfel"), translate("Vid inläsning av diagram %s tog minnet slut.\n%s"),
                    env->Filename, translate("Stäng en eller flera andra applikationer och start om Q9"));
        hostExit(1);
        return;
    }
    env->border = border;
    env->current_object = border;
    env->closed = 0;
    fsm_init();
    setShiftDownFlag(GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
    setScrollCtrlFlag(GetKeyState(VK_CONTROL) < 0 ? 1 : 0);
    refreshKeyWords();
}

void wm_close_child(HWND window, Env *env) {
    diagram_name_cnd_pop_until_trace_sm_and_send("wm_close_child", __LINE__, env->Filename);
    diagramWindowHooks().closeDiagramDialogs(window);
}

void wm_destroy_child(HWND window, Env *env) {
    HWND main = mainWindowOf(window);
    remove_window_menu_hwnd(nullptr, window, 0);
    rebuildWindowMenu(main);
    const int others = getNumberOfChildren() - 1;
    if (others <= 0) {
        menu_handler(MENU_GREY, main, nullptr, MENU_WINDOW, ID_SADTWINDOWS_CLOSEWINDOW);
        menu_handler(MENU_GREY, main, nullptr, MENU_WINDOW, ID_SADTWINDOWS_CLOSEALL);
        menu_handler(MENU_GREY, main, nullptr, MENU_FILE, ID_SADTFILE_CLOSE);
    }
    // The diagram that stood highest of the others takes the front, as the window under a closed
    // one does: the first opened may lie at the bottom, and would rise over the rest.
    HWND next = nullptr;
    for (HWND w = GetTopWindow(nullptr); w && !next; w = GetWindow(w, GW_HWNDNEXT))
        if (w != window && isChildWindow((Q9Window)w) && IsWindowVisible(w) && !IsIconic(w) && !IsZoomed(w)) next = w;
    if (next || main) SetForegroundWindow(next ? next : main);
    // The list window is owned by the main window: it goes with the diagram it shows.
    if (HWND list = (HWND)getSearchGuiWindow())
        if ((HWND)getSearchGuiDiagram() == window) destroyOwnWindow(list);
    diagramWindowHooks().closeCalcDialogOf(window);
    diagramWindowHooks().closeTextSearchOf(window);
    redrawBasket(main);
    if (others > 0)
        arrangeBasketWindows(main, window);
    else
        diagram_name_cnd_pop_until_trace_sm_and_send("wm_destroy_child", __LINE__, env->Filename);

    destroyDiagramObjects(env);
    env->border = env->current_object = nullptr;
    releaseContextMenus(window);
    for (const char *name : contextMenuNames) {
        if (HMENU popup = menuProperty(window, name)) DestroyMenu(popup);
        RemovePropW(window, toWide(name).c_str());
    }
    HDC b = (HDC)env->bufferDC;
    for (HDC dc : {(HDC)env->windowDC, b}) {
        if (!dc) continue;
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    }
    deleteEnvPensAndBrushes(env);
    if (HBITMAP back = (HBITMAP)RemovePropW(window, kBackBuffer)) {
        // The 1 x 1 bitmap takes the back buffer's place; the back buffer goes after the
        // contexts, so it is never deleted while one still holds it.
        GdiBitmap one(CreateBitmap(1, 1, 1, 1, nullptr));
        if (!b || !one || !SelectObject(b, one.get())) awBeep(440, 10, "child_life", __LINE__);
        releaseEnvDCs(env);
        DeleteObject(back);
    } else {
        releaseEnvDCs(env);
    }
    wfree(env->textBuffer);
    env->textBuffer = nullptr;
    if (env->globalPictureList) {
        freeDeeplist(env->globalPictureList, wfree);
        env->globalPictureList = nullptr;
    }
    if (main)
        SendMessageW(main, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), (LPARAM)window);
    else
        messageBoxF(nullptr, 0, "FEL", "%s", "owner = NULL!!!");
    updateArticleMenuItems();
}

// A window of the diagram was destroyed: what it leaves goes by its class. An editor tells how
// it was closed in the close code.
void ownedWindowGone(HWND window, Env *env, HWND closed, int closeCode) {
    wchar_t wname[64] = {0};
    GetClassNameW(closed, wname, 64);
    const std::string name = fromWide(wname);
    Q9Obj *source = static_cast<Q9Obj *>(GetPropW(closed, L"source"));
    switch (childClassCode(name.c_str())) {
    case CHILD_TABBED_DIALOG: tabbedDialogGone(env, (Q9Window)closed, source); break;
    case CHILD_SHORT_TEXT:
        fsmSemaphore(&env->closed, FSM_UNLOCK);
        env->shortTextWindow = nullptr;
        break;
    case CHILD_EDITOR:
        editorWindowGone(env, static_cast<strlist *>(GetPropW(closed, L"EditHandle")),
                         (int)(INT_PTR)GetPropW(closed, L"TextType"), closeCode);
        descriptionEditorOpening = 0;
        return;
    case CHILD_SIMPLE_DIALOG: simpleDialogGone(env, (Q9Window)closed, source); break;
    case CHILD_LIST_WINDOW: resetMarkState(env); break;
    default: messageBoxF((Q9Window)window, 0, translate("Problem"), translate("Okänd fönsterklass %s"), name.c_str()); return;
    }
    SetFocus(window);
    SetCursor(arrowCursor());
    Q9Obj *current = env->current_object;
    if (current && current != env->border) {
        const uint32_t layers = get_object_layer_bits(current);
        set_object_layer_bits(current, 0);
        redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py);
        set_object_layer_bits(current, layers);
        drawObject(current, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    } else {
        redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py);
    }
}
} // namespace

namespace childmsg {
LRESULT create(HWND, Env *, UINT, WPARAM, LPARAM) { return 0; }

LRESULT app(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    // Any process may post these: the start-up runs once, when the opening code asks for it.
    if (wParam == APP_INITIATE) {
        if (sentByProgram(lParam, HANDOUT_INITIATE, env, "APP_INITIATE")) appInitiate(window, env);
    } else if (wParam == APP_SENDOBJECT) {
        app_sendobject_child(window, env, lParam);
    } else {
        blirt("WARNING", 1, "WM_APP", "unknown subcommand %lu to a diagram window", (unsigned long)wParam);
    }
    return 0;
}

LRESULT close(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    // Its read goes on after the box that let this message in.
    if (diagramBeingRead((Q9Window)window)) {
        blirt("WARNING", 1, "WM_CLOSE", "%s", "to a diagram being read: ignored");
        return 0;
    }
    // Held by a box, dialog, editor or run: only the user's own close on the enabled window acts.
    if (!ownClose(window) && !outsideMayChange((Q9Window)window)) {
        blirt("WARNING", 1, "WM_CLOSE", "%s", "to a diagram that is held: ignored");
        return 0;
    }
    wm_close_child(window, env);
    destroyOwnWindow(window);
    return 0;
}

LRESULT destroy(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    wm_destroy_child(window, env);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ncDestroy(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = DefWindowProcW(window, message, wParam, lParam);
    RemovePropW(window, L"Env");
    setPointerAway(window, false);
    endPointerWatch(window);
    forgetEnlarged(window);
    removeChild((Q9Window)window);
    return r;
}

LRESULT parentNotify(HWND window, Env *env, UINT, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WM_DESTROY && notifiedGoneByProgram(lParam))
        ownedWindowGone(window, env, (HWND)lParam, HIWORD(wParam));
    return 0;
}
} // namespace childmsg
