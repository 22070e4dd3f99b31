// child.cpp: ChildWindowFunc, the procedure of the class "DiagramWindow".
#include "win/window/child.h"

#include <windowsx.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "win/frame/app_messages.h"
#include "win/window/child_keys.h"
#include "win/window/child_rmenu.h"
#include "win/window/child_wm_command.h"
#include "win/frame/context_help.h"
#include "win/window/detail.h"
#include "win/window/selfcheck_win.h"
#include "win/window/shorttext.h"
#include "win/window/child_services.h"
#include "win/window/child_window.h"
#include "win/window/window_hooks.h"
#include "win/frame/win_utility.h"
#include "analysis/analysis_iface.h"
#include "dialogs/child_notice.h"
#include "frame/strlist.h"
#include "win/window/drawQ9Object.h"
#include "win/frame/drawboard.h"
#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm.h"
#include "fsm/fsm_iface.h"
#include "win/gdi_raii.h"
#include "win/frame/helper.h"
#include "host.h"
#include "win/items/items_iface.h"
#include "win/items/itemhandlers_win.h"
#include "list/alloc.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/line.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/window/open_diagram.h"
#include "reader/reader.h"
#include "win/resource.h"
#include "win/frame/toolbar.h"
#include "win/frame/wm_command.h"
#include "window/hittest.h"
#include "win/wtext.h"

namespace {
const COLORREF kBackground = RGB(235, 235, 156);
const wchar_t kBackBuffer[] = L"BackBuffer";
int g_scrollCtrl = 0;
int g_menuLoop = 0;
int g_wheel = 0;
int g_activating = 0;
HWND g_lastMoved = nullptr, g_lastSized = nullptr;
RECT g_lastMovedRect{}, g_lastSizedRect{};
HBITMAP g_detailBitmap = nullptr;
TEXTMETRICW g_metrics{};
POINT g_lastRelease{-1, -1};
HWND g_firstShown = nullptr; // the diagram window now shown for the first time

HWND mainWindowOf(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    return owner ? owner : getMainWindow();
}

void copyBufferToWindow(Env *env, const RECT &r) {
    BitBlt((HDC)env->windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top, (HDC)env->bufferDC, r.left, r.top,
           SRCCOPY);
}

void refreshKeyWords() {
    setArrowKeyWord(ARROW_SHIFT, GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
    setArrowKeyWord(ARROW_CTRL, GetKeyState(VK_CONTROL) < 0 ? 1 : 0);
}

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

// ---- initiation -------------------------------------------------------------------------------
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
    g_scrollCtrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
    refreshKeyWords();
}

// ---- scrolling ------------------------------------------------------------------------------
void shiftLine(Env *env, int bar, int32_t before, int32_t after) {
    if (!env->savedLine) return;
    const int64_t d = ((int64_t)after - before) * 100 / (env->height > 0 ? env->height : 100);
    if (bar == SB_HORZ)
        env->savedLine->x1 = (int32_t)((int64_t)env->savedLine->x1 - d);
    else
        env->savedLine->y1 = (int32_t)((int64_t)env->savedLine->y1 - d);
}

// ---- activation -----------------------------------------------------------------------------
void wm_activate_child(HWND window, Env *env, WPARAM wParam, LPARAM lParam) {
    if (g_activating) return;
    g_activating = 1;
    HWND other = (HWND)lParam;
    const bool otherIsDiagram = other && isChildWindow((Q9Window)other);
    if (LOWORD(wParam) == WA_INACTIVE) {
        g_menuLoop = 0;
        env->ignoreNextClick = 0;
        RemovePropW(window, L"WM_NCLBUTTONDOWN");
        RemovePropW(window, L"wm_menuselect");
        env->namePushed = 0;
        env->active = 0;
        if (otherIsDiagram) env->lastActive = 0;
        diagram_name_cnd_pop_until_trace_sm_and_send("wm_activate_child", __LINE__, env->Filename);
        for (int part = 1; part <= 4; ++part) clearStatusPart(part);
    } else {
        if (!env->namePushed) {
            char prefix[64];
            std::snprintf(prefix, sizeof prefix, "%s", translate("diagram "));
            if (sm_contains(prefix)) {
                sm_pop_until_tag(prefix);
                sm_pop_top();
                dblirt(3);
            }
            if (!env->Filename[0]) {
                newDiagramName(env->Filename, sizeof env->Filename);
                if (std::strncmp(sm_top(), prefix, std::strlen(prefix)) == 0) sm_pop_top();
                if (Border *b = static_cast<Border *>(env->border)) {
                    if (std::strcmp(b->props.shortDesignation, b->props.designation) == 0) {
                        char base[41];
                        std::snprintf(base, sizeof base, "%s", fileNamePart(env->Filename));
                        if (char *dot = std::strchr(base, '.')) *dot = 0;
                        std::snprintf(b->props.shortDesignation, sizeof b->props.shortDesignation, "%s", base);
                    }
                }
            }
            sm_push_diagram("wm_activate_child", __LINE__, env->Filename);
            env->namePushed = 1;
        }
        setZoomButtons(mainWindowOf(window), env->height);
        fixScrollBars(env);
        if (!otherIsDiagram)
            for (int i = 0; i < getNumberOfChildren(); ++i)
                if (Env *e = GetChildEnv(childByIndex(i))) e->lastActive = 0;
        env->active = 1;
        env->lastActive = 1;
        if (HANDLE pos = GetPropW(window, L"curPos")) {
            RemovePropW(window, L"curPos");
            const DWORD v = (DWORD)(uintptr_t)pos;
            POINT p{(LONG)HIWORD(v), (LONG)LOWORD(v)};
            ClientToScreen(window, &p);
            SetCursorPos(p.x, p.y);
        }
        fsm(TRNSFRD_FSM, env);
        SetFocus(window);
        showLayerStatus(env, env->current_object);
    }
    g_activating = 0;
}

// ---- closing and destruction ----------------------------------------------------------------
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
    HWND next = nullptr;
    for (int i = 0; i < getNumberOfChildren() && !next; ++i) {
        HWND w = (HWND)childByIndex(i);
        if (w && w != window && IsWindowVisible(w) && !IsIconic(w) && !IsZoomed(w)) next = w;
    }
    if (next || main) SetForegroundWindow(next ? next : main);
    // The list window is owned by the main window: it goes with the diagram it shows.
    if (HWND list = (HWND)getSearchGuiWindow())
        if ((HWND)getSearchGuiDiagram() == window) DestroyWindow(list);
    diagramWindowHooks().closeCalcDialogOf(window);
    diagramWindowHooks().closeTextSearchOf(window);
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
        if (!b || !one || !SelectObject(b, one.get())) awBeep(440, 10, "child", __LINE__);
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

// A window of the diagram was destroyed: what it leaves goes by its class.
void wm_parentnotify_child(HWND window, Env *env, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != WM_DESTROY || !notifiedGoneByProgram(lParam)) return;
    HWND closed = (HWND)lParam;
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
                         (int)(INT_PTR)GetPropW(closed, L"TextType"), HIWORD(wParam));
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

// ---- caption double click -------------------------------------------------------------------
// Where each window stood before its caption double click enlarged it.
struct EnlargedFrom {
    HWND window;
    WINDOWPLACEMENT placement;
    RECT maximised;
};
EnlargedFrom g_enlarged[MAX_CHILDREN] = {};

EnlargedFrom *enlargedFrom(HWND window) {
    EnlargedFrom *free = nullptr;
    for (EnlargedFrom &e : g_enlarged) {
        if (e.window == window) return &e;
        if (!e.window && !free) free = &e;
    }
    if (free) *free = EnlargedFrom{window, {}, {}};
    return free;
}

void forgetEnlarged(HWND window) {
    for (EnlargedFrom &e : g_enlarged)
        if (e.window == window) e = EnlargedFrom{};
}

void captionDoubleClick(HWND window, Env *env) {
    EnlargedFrom *from = enlargedFrom(window);
    if (!from) return;
    if (!env->captionEnlarged) {
        env->captionEnlarged = 1;
        from->placement.length = sizeof from->placement;
        GetWindowPlacement(window, &from->placement);
        if (IsZoomed(window)) GetWindowRect(window, &from->maximised);
        const RECT free = mainFreeArea();
        ShowWindow(window, SW_RESTORE);
        MoveWindow(window, free.left + 1, free.top + 1, free.right - free.left - 2, free.bottom - free.top - 2, TRUE);
    } else {
        env->captionEnlarged = 0;
        const bool wasMaximised = from->placement.showCmd == SW_SHOWMAXIMIZED;
        SetWindowPlacement(window, &from->placement);
        const RECT &r = from->maximised;
        if (wasMaximised) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

// ---- keys of this window --------------------------------------------------------------------
void arrowKey(Env *env, WPARAM key) {
    int32_t w[7];
    getArrowKeyState(w);
    switch (key) {
    case VK_LEFT: w[ARROW_LEFT] = 1, w[ARROW_RIGHT] = 0, w[ARROW_UP] = 0; break;
    case VK_UP: w[ARROW_LEFT] = 0, w[ARROW_RIGHT] = 0, w[ARROW_UP] = 1; break;
    case VK_RIGHT: w[ARROW_LEFT] = 0, w[ARROW_RIGHT] = 1, w[ARROW_UP] = 0; break;
    default: w[ARROW_LEFT] = 0, w[ARROW_RIGHT] = 0, w[ARROW_UP] = 0; break;
    }
    w[ARROW_DOWN] = key == VK_DOWN ? 1 : 0;
    setArrowKeyState(w);
    fsm(MOVE_FSM, env);
}

LRESULT onChar(HWND window, Env *env, WPARAM c, LPARAM lParam) {
    switch (c) {
    case 'C':
    case 'c': {
        const bool off = redrawOff(window);
        if (isCursorOverDiagram(window, 1)) fsm(CENTER_FSM, env);
        redrawOn(window, off);
        copyBufferToWindow(env, RECT{0, 0, env->screenWidth, env->screenHeight});
        return 0;
    }
    case 'H':
    case 'h':
        if (isCursorOverDiagram(window, 1)) fsm(HELP_FSM, env);
        return 0;
    case 'Z':
    case 'z': {
        const int shift = isShiftDown(), word = arrowKeyWord(ARROW_SHIFT);
        if (shift || word) {
            setShiftDownFlag(0);
            setArrowKeyWord(ARROW_SHIFT, 0);
            fsm(ESC_FSM, env);
        }
        zoomStep(env, c == 'Z' ? 1 : 0);
        setShiftDownFlag(shift);
        setArrowKeyWord(ARROW_SHIFT, word);
        return 0;
    }
    default: return wm_char_child(window, env, c, lParam);
    }
}

void endDragAcrossWindows(HWND window, Env *env) {
    if (isLButtonDown()) {
        setLButtonDownFlag(0);
        HWND focus = GetFocus();
        for (int i = 0; i < getNumberOfChildren(); ++i) {
            HWND w = (HWND)childByIndex(i);
            Env *e = GetChildEnv((Q9Window)w);
            if (!e) continue;
            if (w == window) {
                fsm(UP_FSM, env);
            } else if (w == focus) {
                Q9Obj *previous = e->current_object;
                if (e->savedLine) {
                    hide_line(e->savedLine);
                    e->savedLine = end_line(e->savedLine);
                }
                fsm_reset(&e->state);
                set_current_object(e, e->border);
                fsm(UP_FSM, e);
                if (previous && previous != e->border) sm_pop_until_tag(object_path_noun(previous->id));
            } else {
                fsm(UP_FSM, env);
            }
        }
    } else {
        fsm(UP_FSM, env);
    }
    redraw_all_objects(env);
}

bool isPressState(int s) {
    switch (s) {
    case DOWN: case RDOWN: case PDOWN: case EDOWN: case SDOWN: case STDOWN: case TDOWN: case ReDOWN: case LDOWN:
    case RefDOWN: return true;
    default: return false;
    }
}

void drawBand(Env *env, int32_t x, int32_t y) {
    HDC dc = (HDC)env->windowDC;
    if (!dc) return;
    const int rop = SetROP2(dc, R2_XORPEN);
    HGDIOBJ pen = SelectObject(dc, (HPEN)env->pens[PEN_DOT_BLACK]);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, env->bandStartX, env->bandStartY, x, y);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, rop);
}

void markInsideBand(HWND window, Env *env) {
    rubberBandMarkMode = 0;
    if (HWND tool = getToolbar()) SendMessageW(tool, TB_SETSTATE, ID_SADTEDIT_MARK, MAKELONG(TBSTATE_ENABLED, 0));
    const Q9View v = currentViewOf(env);
    int32_t x1 = wToMX(v, env->bandStartX), y1 = wToMY(v, env->bandStartY);
    int32_t x2 = wToMX(v, env->cursorX), y2 = wToMY(v, env->cursorY);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int32_t n = env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj;
    for (int32_t i = 2; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o) continue;
        Q9Rect r{-1, -1, -1, -1};
        get_object_bounds(&r, o);
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        if (!(r.left > x1 && r.right < x2 && r.top > y1 && r.bottom < y2)) continue;
        if (!insertMarked(o, env)) continue;
        if (o->id == PIPE_Q9) static_cast<Pipe *>(o)->hitSegment = 2;
        if (o->id == SIGNAL_Q9) static_cast<Signal *>(o)->hitSegment = 2;
        mark_object(o, env);
    }
    drawBand(env, env->cursorX, env->cursorY);
}
} // namespace

void setScrollCtrlFlag(int on) { g_scrollCtrl = on ? 1 : 0; }
int scrollCtrlFlag() { return g_scrollCtrl; }

void childFullRedraw(HWND window, Env *env) {
    RECT r{};
    GetClientRect(window, &r);
    if (r.right > env->screenWidth) r.right = env->screenWidth;
    if (r.bottom > env->screenHeight) r.bottom = env->screenHeight;
    {
        // The copy below puts the buffer over the client area.
        BufferOnly only(env);
        redrawEnv(nullptr, env->bufferDC, env, env->height, env->Px, env->Py);
    }
    // Nothing reached the window, so its redrawing need not be switched off around the drawing
    // (under Wine the switch costs as much as the drawing); what switching it off leaves behind,
    // a paint it was waiting for dropped, stays: the copy covers the client area.
    if (IsWindowVisible(window)) RedrawWindow(window, nullptr, nullptr, RDW_ALLCHILDREN | RDW_VALIDATE);
    copyBufferToWindow(env, r);
}

int32_t scrollLineStep(int ctrl, int shift) { return (ctrl ? 1 : 10) * (shift ? 5 : 1); }

int32_t scrollTarget(int code, int32_t position, int32_t maximum, int32_t page, int32_t step, int32_t track) {
    switch (code) {
    case SB_PAGEUP: step = page / 4; [[fallthrough]];
    case SB_LINEUP:
        if (position <= 0) return position;
        return (int64_t)position - step <= 0 ? 0 : position - step;
    case SB_PAGEDOWN: step = page / 4; [[fallthrough]];
    case SB_LINEDOWN:
        if (position >= maximum) return position;
        return (int64_t)position + step > maximum ? maximum : position + step;
    case SB_THUMBTRACK: return track > maximum ? maximum : (track < 0 ? 0 : track);
    default: return position;
    }
}

int scrollChild(HWND window, Env *env, int bar, int code) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &si);
    const bool horizontal = bar == SB_HORZ;
    const int32_t position = horizontal ? env->Px : env->Py;
    const int32_t maximum = horizontal ? env->dia_maxX : env->dia_maxY;
    const int32_t target = scrollTarget(code, position, maximum, (int32_t)si.nPage,
                                        scrollLineStep(g_scrollCtrl, isShiftDown()), si.nTrackPos);
    if (code == SB_THUMBTRACK) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        if (horizontal)
            env->cursorX = p.x;
        else
            env->cursorY = p.y;
    }
    const bool moved = target != position;
    if (moved) {
        shiftLine(env, bar, position, target);
        if (horizontal)
            env->Px = target;
        else
            env->Py = target;
        childFullRedraw(window, env);
        SetScrollPos(window, bar, target, TRUE);
    }
    fsm(TRNSFRD_FSM, env);
    return moved ? 1 : 0;
}

void showingFirstTime(HWND window) { g_firstShown = window; }

int isCursorOverDiagram(HWND window, int report) {
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    POINT p{};
    const bool haveWindow = GetWindowInfo(window, &info) != 0;
    const bool haveCursor = haveWindow && GetCursorPos(&p);
    if (!haveWindow || !haveCursor) {
        if (report == 1)
            messageBoxF((Q9Window)window, 0, translate("Q9 - fel vid operativsystemsanrop"), "%s.\n\n%s.",
                        translate(haveWindow ? "Kunde inte hämta systeminformation om markörens position"
                                             : "Kunde inte hämta systeminformation om fönstrets position"),
                        translate("Stäng Q9 och försök igen"));
        return 0;
    }
    const RECT &c = info.rcClient;
    return p.x > c.left && p.x < c.right && p.y > c.top && p.y < c.bottom ? 1 : 0;
}

void mouseMoveChild(HWND window, Env *env, LPARAM position) {
    // A move writes up to five parts of the status bar: they paint together once it is handled.
    const StatusPaintHold hold;
    const int32_t x = GET_X_LPARAM(position), y = GET_Y_LPARAM(position);
    // Told when the pointer leaves the window again.
    if (isPointerAway(window)) setPointerAway(window, false);
    trackPointerLeave(window);
    env->prevCursorX = env->cursorX;
    env->prevCursorY = env->cursorY;
    env->cursorX = x;
    env->cursorY = y;
    if (isLButtonDown() && rubberBandMarkMode) {
        drawBand(env, env->prevCursorX, env->prevCursorY);
        drawBand(env, x, y);
        return;
    }
    const Q9View v = currentViewOf(env);
    char text[64];
    std::snprintf(text, sizeof text, "X = %d Y = %d", (int)wToMX(v, x), (int)wToMY(v, y));
    setStatusPartText(3, text);
    std::snprintf(text, sizeof text, "X = %d Y = %d", (int)x, (int)y);
    setStatusPartText(4, text);
    const int64_t dx = (int64_t)x - env->prevCursorX, dy = (int64_t)y - env->prevCursorY;
    setArrowKeyWord(ARROW_LEFT, dx < 0 ? (int32_t)-dx : 0);
    setArrowKeyWord(ARROW_RIGHT, dx > 0 ? (int32_t)dx : 0);
    setArrowKeyWord(ARROW_UP, dy < 0 ? (int32_t)-dy : 0);
    setArrowKeyWord(ARROW_DOWN, dy > 0 ? (int32_t)dy : 0);
    if (isLButtonDown()) {
        POINT screen{x, y};
        ClientToScreen(window, &screen);
        HWND under = WindowFromPoint(screen);
        while (under && GetParent(under)) under = GetParent(under);
        if (under && under != window && isChildWindow((Q9Window)under)) {
            setLButtonDownFlag(0);
            if (Env *other = GetChildEnv((Q9Window)under)) fsm(UP_FSM, other);
            fsm(UP_FSM, env);
        }
    }
    if (GetFocus() == window) {
        fsm(TRNSFRD_FSM, env);
        showCurrentObjectOnPath(env);
    }
}

namespace {
// Whether the pointer is over the diagram window itself or a window of its own (its menus and
// the windows it owns): those keep the object it was over current, as they always did.
bool pointerOnOwnWindow(HWND window) {
    POINT p;
    if (!GetCursorPos(&p)) return true;
    HWND under = WindowFromPoint(p);
    HWND top = under ? GetAncestor(under, GA_ROOT) : nullptr;
    if (!top) return false;
    wchar_t cls[16] = L"";
    GetClassNameW(top, cls, 16);
    if (lstrcmpW(cls, L"#32768") == 0) return true;
    for (HWND w = top; w; w = GetWindow(w, GW_OWNER))
        if (w == window) return true;
    return false;
}
} // namespace

// The pointer went off the window, to the empty board of the main window or elsewhere: the
// object it was over is left as a move onto empty ground leaves it. A drag goes on outside.
void mouseLeaveChild(HWND window, Env *env) {
    pointerLeaveEnded(window);
    if (isLButtonDown() || g_menuLoop || env->closed > 0 || pointerOnOwnWindow(window)) return;
    setPointerAway(window, true);
    if (GetFocus() == window) {
        fsm(TRNSFRD_FSM, env);
        showCurrentObjectOnPath(env);
    }
}

void wm_lbuttondown_child(HWND window, Env *env, LPARAM position) {
    setLButtonDownFlag(1);
    if (env->ignoreNextClick) {
        env->ignoreNextClick = 0;
        return;
    }
    // The marking rectangle starts where the button went down.
    if (rubberBandMarkMode) {
        env->bandStartX = GET_X_LPARAM(position);
        env->bandStartY = GET_Y_LPARAM(position);
    }
    if (env->shortTextWindow) close_shortText(env);
}

void lbuttonUpChild(HWND window, Env *env, LPARAM position) {
    if (env->closed <= 0) {
        env->releaseX = GET_X_LPARAM(position);
        env->releaseY = GET_Y_LPARAM(position);
        Q9Obj *current = env->current_object;
        bool unmarked = false, stop = false;
        if (arrowKeyWord(ARROW_CTRL)) {
            const int at = current ? findPtrIndex(env->markTab, &env->nextMarked, current) : -1;
            if (current && get_marked_object(current) && at >= 0) {
                fsm(UP_FSM, env);
                removePtrAt(env->markTab, &env->nextMarked, at);
                set_marked_object(current, 0);
                setLButtonDownFlag(0);
                stop = true; // straight to remembering the release
            }
        } else if (current && current != env->border && get_marked_object(current) && env->nextMarked == 1 &&
                   env->markTab[0] == current) {
            // The one marked object under the cursor stays marked.
        } else {
            unmarked = env->nextMarked > 0;
            unmarkmarked(env);
        }
        if (!stop) {
            const bool movedSinceRelease = env->cursorX != g_lastRelease.x || env->cursorY != g_lastRelease.y;
            if (env->moveObject != -1 && !isPressState(env->state) && movedSinceRelease) {
                endDragAcrossWindows(window, env);
            } else {
                setLButtonDownFlag(0);
                fsm(UP_FSM, env);
                if (unmarked) redraw_all_objects(env);
            }
        }
        g_lastRelease = POINT{env->cursorX, env->cursorY};
    }
    if (rubberBandMarkMode) markInsideBand(window, env);
}

void wm_lbuttondblclk_child(HWND, Env *env) { fsm(DOUBLECLICK_FSM, env); }

namespace {
LRESULT dispatchChild(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam);
}

LRESULT CALLBACK ChildWindowFunc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    Env *env = GetChildEnv((Q9Window)window);
    const bool checks = optionValue(OPTV_DEBUG) && env && !openingDiagram;
    if (checks) runChildDiagramChecks(window, env);
    if (env && !envGuardsIntact(env)) {
        messageBoxF(nullptr, 0, "Redundancy error", "%s", "Stäng av....FORT!!!\n");
        hostExit(1);
        return 0;
    }
    refreshKeyWords();
    if (env) checkActiveSum();
    if (!env) {
        if (message == WM_CREATE) {
            SetCursor(arrowCursor());
            EnableWindow(window, TRUE);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const LRESULT result = dispatchChild(window, env, message, wParam, lParam);
    // The record may be gone after these two.
    if (checks && message != WM_CLOSE && message != WM_SYSCOMMAND && isChildWindow((Q9Window)window))
        if (Env *still = GetChildEnv((Q9Window)window)) runChildDiagramChecks(window, still);
    return result;
}

namespace {
LRESULT dispatchChild(HWND window, Env *env, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return 0;
    case WM_APP:
        // Any process may post these: the start-up runs once, when the opening code asks for it.
        if (wParam == APP_INITIATE) {
            if (sentByProgram(lParam, HANDOUT_INITIATE, env, "APP_INITIATE")) appInitiate(window, env);
        } else if (wParam == APP_SENDOBJECT) {
            app_sendobject_child(window, env, lParam);
        } else {
            blirt("WARNING", 1, "WM_APP", "unknown subcommand %lu to a diagram window", (unsigned long)wParam);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        BitBlt(dc, 0, 0, env->screenWidth, env->screenHeight, (HDC)env->bufferDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_WINDOWPOSCHANGED:
        // The windows the diagram owns (Kalkyl, property windows, boxes) stay above it.
        windowStackMoved(message, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZE:
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            childFullRedraw(window, env);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZING: {
        if (wParam < 1 || wParam > 8) awBeep(440, 150, "child", __LINE__);
        const RECT *r = reinterpret_cast<const RECT *>(lParam);
        if (r && (window != g_lastSized || !EqualRect(r, &g_lastSizedRect))) {
            g_lastSized = window;
            g_lastSizedRect = *r;
            childFullRedraw(window, env);
        }
        return TRUE;
    }
    case WM_MOVE:
    case WM_MOVING: {
        if (HWND main = mainWindowOf(window)) RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW);
        RECT r{};
        GetWindowRect(window, &r);
        if (window != g_lastMoved || !EqualRect(&r, &g_lastMovedRect)) {
            g_lastMoved = window;
            g_lastMovedRect = r;
            // Into the back buffer alone: the paint asked for below copies it over the window.
            // A drawing on both with the window's redrawing switched off left the window as
            // untouched, and under Wine the switch made the window paint its frame once more.
            BufferOnly only(env);
            redrawEnv(nullptr, env->bufferDC, env, env->height, env->Px, env->Py);
        }
        InvalidateRect(window, nullptr, FALSE);
        return message == WM_MOVING ? TRUE : 0;
    }
    case WM_NCACTIVATE:
        if (window == g_firstShown && wParam) {
            // Just shown, its whole frame is still to be painted: the active caption is painted
            // with it, not once more before (under Wine a frame costs some milliseconds).
            const LRESULT r = DefWindowProcW(window, message, wParam, -1);
            RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            return r;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ACTIVATE: wm_activate_child(window, env, wParam, lParam); return 0;
    case WM_CLOSE:
        wm_close_child(window, env);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_DESTROY:
        wm_destroy_child(window, env);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY: {
        const LRESULT r = DefWindowProcW(window, message, wParam, lParam);
        RemovePropW(window, L"Env");
        setPointerAway(window, false);
        pointerLeaveEnded(window);
        forgetEnlarged(window);
        removeChild((Q9Window)window);
        return r;
    }
    case WM_HSCROLL: scrollChild(window, env, SB_HORZ, LOWORD(wParam)); return 0;
    case WM_VSCROLL: scrollChild(window, env, SB_VERT, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: {
        const int bar = GetKeyState(VK_MENU) < 0 ? SB_HORZ : SB_VERT;
        const int code = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? SB_LINEDOWN : SB_LINEUP;
        const Q9Obj *under = objectAtPoint(env->cursorX, env->cursorY, env);
        if (under && (under->id == PIPE_Q9 || under->id == SIGNAL_Q9)) {
            // Until the line leaves the cursor, or the view can move no further.
            for (int i = 0; i < 10000 && objectAtPoint(env->cursorX, env->cursorY, env) == under; ++i)
                if (!scrollChild(window, env, bar, code)) break;
        } else {
            for (int i = 0; i < 6; ++i) scrollChild(window, env, bar, code);
        }
        g_wheel = 1;
        return 0;
    }
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProcW(window, message, wParam, lParam);
        if (hit == HTCLIENT) {
            if (env->savedLine)
                SetCursor(crossCursor());
            else if (env->moveObject == -1)
                SetCursor(arrowCursor());
        }
        return hit;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) SetPropW(window, L"WM_NCLBUTTONDOWN", (HANDLE)1);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCLBUTTONUP:
        RemovePropW(window, L"WM_NCLBUTTONDOWN");
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION) captionDoubleClick(window, env);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE && !GetPropW(window, L"WM_NCLBUTTONDOWN") && IsWindowVisible(window) &&
            IsIconic(window) && !IsIconic(mainWindowOf(window)) && lParam == 0 && !GetPropW(window, L"wm_menuselect"))
            return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_PRIOR || wParam == VK_NEXT) {
            PostMessageW(window, WM_KEYDOWN, wParam, lParam);
        } else if (wParam == VK_RETURN && objectAtPoint(env->cursorX, env->cursorY, env)) {
            // Not while a box or a dialog of the diagram holds its lock, as the context menus.
            if (env->closed <= 0) SendMessageW(window, WM_COMMAND, 43130, 0);
        } else if (!(wParam == 'N' && IsIconic(window))) {
            PostMessageW(mainWindowOf(window), WM_SYSKEYDOWN, wParam, lParam);
        }
        refreshKeyWords();
        return 0;
    case WM_SYSKEYUP:
        setShiftDownFlag(GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
        refreshKeyWords();
        if (wParam == VK_CONTROL || g_wheel) {
            g_wheel = 0;
            SendMessageW(window, WM_KEYUP, VK_CONTROL, 0);
            return 0;
        }
        PostMessageW(mainWindowOf(window), WM_SYSKEYUP, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SHIFT) setShiftDownFlag(1);
        if (wParam == VK_CONTROL) setScrollCtrlFlag(1);
        if (wParam == VK_ESCAPE) {
            fsm(ESC_FSM, env);
            return 0;
        }
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN) {
            arrowKey(env, wParam);
            return 0;
        }
        return wm_keydown_child(window, env, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SHIFT) setShiftDownFlag(0);
        if (wParam == VK_CONTROL) setScrollCtrlFlag(0);
        if (wParam == VK_APPS) {
            if (const int event = rmenu_child(env)) fsm(event, env);
            return 0;
        }
        return wm_keyup_child(window, env, wParam, lParam);
    case WM_CHAR: return onChar(window, env, wParam, lParam);
    case WM_MOUSEMOVE: mouseMoveChild(window, env, lParam); return 0;
    case WM_MOUSELEAVE: mouseLeaveChild(window, env); return 0;
    case WM_LBUTTONDOWN: wm_lbuttondown_child(window, env, lParam); return 0;
    case WM_LBUTTONUP: lbuttonUpChild(window, env, lParam); return 0;
    case WM_LBUTTONDBLCLK: wm_lbuttondblclk_child(window, env); return 0;
    case WM_RBUTTONDOWN: env->ignoreNextClick = 0; return 0;
    case WM_RBUTTONUP:
        if (const int event = rmenu_child(env)) fsm(event, env);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_SADTTOOLS_SNAP) {
            saveDiagramAsBitmap(window, env);
            return 0;
        }
        return wm_command_child(window, wParam, lParam, env);
    case WM_MENUSELECT:
        if (HIWORD(wParam) == 0xFFFF && !lParam) {
            clearStatusText();
        } else if (!(HIWORD(wParam) & MF_SEPARATOR)) {
            menuSelectChild(window, LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
            SetPropW(window, L"wm_menuselect", (HANDLE)1);
        }
        return 0;
    case WM_ENTERMENULOOP:
        windowStackMoved(message, lParam);
        g_menuLoop = 1;
        sm_push("-!-");
        if (!wParam) {
            sm_push(translate("Systemmeny"));
        } else {
            char text[128];
            std::snprintf(text, sizeof text, translate("Meny för %s"),
                          env->current_object ? object_kind_name(env->current_object, 1) : "");
            sm_push(text);
        }
        trace_sm_and_send();
        return 0;
    case WM_EXITMENULOOP:
        windowStackMoved(message, lParam);
        if (g_menuLoop) {
            sm_pop_top();
            sm_pop_top();
            g_menuLoop = 0;
            env->ignoreNextClick = 1;
        }
        clearStatusText();
        trace_sm_and_send();
        return 0;
    case WM_HELP: {
        const HELPINFO *info = reinterpret_cast<const HELPINFO *>(lParam);
        if (info && SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(info->MousePos.x, info->MousePos.y)) == HTCAPTION)
            openHelpFile(window, 0, "help", kDiagramCaptionHelp, "txt", 1);
        else if (info && (HWND)info->hItemHandle == window)
            fsm(HELP_FSM, env);
        else if (info)
            child_q9Helper(const_cast<HELPINFO *>(info));
        return 0;
    }
    case WM_PARENTNOTIFY: wm_parentnotify_child(window, env, wParam, lParam); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
} // namespace
