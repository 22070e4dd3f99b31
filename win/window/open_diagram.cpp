// open_diagram.cpp: opening a diagram: the already-open question, the integrity check, the
// window and its Env, the read, scroll bars and placement, and the Window menu that follows.
#include "win/window/open_diagram.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/window/child.h"
#include "win/window/child_services.h"
#include "win/window/child_window.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/filename.h"
#include "host.h"
#include "win/frame/app_messages.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "items/items.h"
#include "list/alloc.h"
#include "win/frame/drawboard.h"
#include "win/frame/host_win.h"
#include "win/frame/samefile.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "model/coords.h"
#include "model/env.h"
#include "output/docref.h"
#include "win/frame/openReference.h"
#include "reader/integrity.h"
#include "reader/reader.h"
#include "win/resource.h"
#include "win/frame/toolbar.h"
#include "win/frame/wm_command.h"
#include "win/frame/win_utility.h"
#include "win/window/drawQ9Object.h"
#include "win/wtext.h"

namespace {
int openDiagramWindow(HWND owner, session_window *record, int newFlag, int moveCursor);
void updateWindowMenu(HWND owner, HWND window);
void placeChildWindow(HWND window, session_window record, int index);

HWND createDiagramWindow(HWND owner, session_window *record, int newFlag, int moveCursor);
int checkDiagramFile(const char *path);
} // namespace

int openingDiagram = 0;

namespace {

std::wstring wideFullPath(const char *path);

HINSTANCE programInstance() {
    HINSTANCE i = getInstance();
    return i ? i : GetModuleHandleW(nullptr);
}

// The already-open question: Yes reloads, No shows the open window, Cancel does nothing.
int askAlreadyOpen(HWND owner, const char *path) {
    char text[2048];
    std::snprintf(text, sizeof text, "%s '%s' %s\n(%s)\n\n%s\n\n    %s\t\t%s\n    %s\t\t%s\n    %s\t\t%s",
                  translate("Diagrammet"), fileNamePart(path), translate("finns redan på ritbordet."), path,
                  translate("Vill du läsa in det igen?"), translate("Ja"),
                  translate("Läs in diagrammet igen, eventuella ändringar kommer ej sparas"), translate("Nej"),
                  translate("Aktivera det befintliga diagrammet"), translate("Avbryt"), translate("Avbryt denna åtgärd"));
    return messageBoxF((Q9Window)owner, Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION, translate("Information"), "%s",
                       text);
}

void showObjectLimitBox(const char *name) {
    char title[128];
    std::snprintf(title, sizeof title, "System Q9, Q9Forge %s", "Vantage");
    char text[1024];
    std::snprintf(text, sizeof text, "\n%s\n\n\t%s\n\n%s\n%s%d%s", translate("Vid inläsning av diagrammet "), name,
                  translate("har maximala antalet objekt överskridits."), translate("Ett diagram får endast innehålla "),
                  (int)ENV_TABLE_SIZE, translate(" objekt."));
    messageBoxF(nullptr, Q9_MB_ICONINFORMATION, title, "%s", text);
}

// Page, range and position of both bars from the view, as the new window stands.
void setOpeningScrollBars(HWND window, const Env *env) {
    RECT wr{}, cr{};
    GetWindowRect(window, &wr);
    GetClientRect(window, &cr);
    const int32_t pageY = saturate32((int64_t)windowToModel(cr.bottom, env->Py, env->height, env->width / 2, wr.top) -
                                    windowToModel(0, env->Py, env->height, env->width / 2, wr.top));
    const int32_t pageX = saturate32((int64_t)windowToModel(cr.right, env->Px, env->height, env->length / 2, wr.left) -
                                    windowToModel(0, env->Px, env->height, env->length / 2, wr.left));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
    si.nMin = 0;
    si.nPage = pageY > 0 ? (UINT)pageY : 0;
    si.nMax = saturate32((int64_t)env->dia_maxY + (pageY > 0 ? pageY : 0));
    si.nPos = env->Py < 0 ? 0 : env->Py;
    SetScrollInfo(window, SB_VERT, &si, TRUE);
    si.nPage = pageX > 0 ? (UINT)pageX : 0;
    si.nMax = saturate32((int64_t)env->dia_maxX + (pageX > 0 ? pageX : 0));
    si.nPos = env->Px < 0 ? 0 : env->Px;
    SetScrollInfo(window, SB_HORZ, &si, TRUE);
}

void enableOpenCommands(HWND owner, const Env *env) {
    static const struct {
        int position;
        UINT id;
    } kEnabled[] = {{MENU_FILE, ID_SADTFILE_CLOSE}, {MENU_FILE, ID_SADTFILE_PRINT},
                    {MENU_VIEW, ID_SADTVIEW_ZOOMOUT}, {MENU_VIEW, ID_SADTVIEW_FULL},
                    {MENU_WINDOW, ID_SADTWINDOWS_CLOSEWINDOW}, {MENU_WINDOW, ID_SADTWINDOWS_CLOSEALL},
                    {MENU_WINDOW, ID_SADTWINDOWS_MINALL}, {MENU_TOOLS, ID_SADTTOOLS_SEARCH},
                    {MENU_TOOLS, ID_SADTTOOLS_SUM}, {MENU_TOOLS, ID_SADTTOOLS_JOBLIST},
                    {MENU_TOOLS, ID_SADTTOOLS_GENERCHECK}, {MENU_TOOLS, ID_SADTTOOLS_GENERINV},
                    {MENU_TOOLS, ID_SADTTOOLS_TRACE}, {MENU_TOOLS, ID_SADTTOOLS_CONTACTLIST},
                    {MENU_TOOLS, ID_SADTTOOLS_REFLIST}, {MENU_TOOLS, ID_SADTTOOLS_PICTURELIST},
                    {MENU_TOOLS, ID_SADTTOOLS_PICTURELISTONE}, {MENU_TOOLS, ID_SADTTOOLS_PICTURELISTTWO},
                    {MENU_TOOLS, ID_SADTTOOLS_ANCESTORLIST}, {MENU_TOOLS, ID_SADTTOOLS_ANCESTORLISTONE},
                    {MENU_TOOLS, ID_SADTTOOLS_ANCESTORLISTTWO}, {MENU_TOOLS, ID_SADTTOOLS_ATTRIBUTE},
                    {MENU_TOOLS, ID_SADTTOOLS_SNAP}, {MENU_TOOLS, ID_SADTTOOLS_CALC},
                    {MENU_TOOLS, ID_SADTTOOLS_TEXTSEARCH}, {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOHTML},
                    {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOXML}, {MENU_TOOLS, ID_SADTTOOLS_EXPORTTODB}};
    for (const auto &e : kEnabled) menu_handler(MENU_ENABLE, owner, nullptr, e.position, e.id);
    if (env->height > HELICOPTER_MIN_HEIGHT) menu_handler(MENU_ENABLE, owner, nullptr, MENU_VIEW, ID_SADTVIEW_ZOOMIN);
    toolbarCtl(TOOLBAR_ENABLE, ID_SADTTOOLS_SNAP);
}
} // namespace

int openDiagram(HWND owner, session_window *record, int newFlag, int moveCursor) {
    if (!record) return 0;
    // Every road to a diagram comes here: none opens one inside another's read (from a box of
    // that read), which keeps the reader's and the integrity check's state for itself.
    if (diagramBeingRead(nullptr)) {
        blirt("WARNING", 1, "openDiagram", "%s", "an opening inside a read: refused");
        return 0;
    }
    // A name that can never be a diagram file opens no window, not even an empty one of it.
    if (!mayOpenDiagramName((Q9Window)owner, record->path)) return 0;
    // The opening writes its texts to the status bar many times over: the bar paints the last.
    const StatusPaintHold hold;
    openingDiagram = 1;
    if (!newFlag && record->path[0]) {
        const std::string absolute = absoluteDiagramPath(record->path);
        if (absolute.empty()) {
            refuseUnholdableName(owner, wideFullPath(record->path).c_str()); // as the system spells it
            openingDiagram = 0;
            return 0;
        }
        if (absolute.size() >= sizeof record->path) {
            refuseLongFileName(absolute.c_str(), sizeof record->path);
            openingDiagram = 0;
            return 0;
        }
        std::snprintf(record->path, sizeof record->path, "%s", absolute.c_str());
    }
    const int result = openDiagramWindow(owner, record, newFlag, moveCursor);
    openingDiagram = 0;
    return result;
}

int openDiagram(HWND owner, const char *path, int newFlag, int moveCursor) {
    session_window record;
    initSessionWindow(&record);
    if (!copyFileName(record.path, sizeof record.path, path)) return 0;
    return openDiagram(owner, &record, newFlag, moveCursor);
}

namespace {
// The file of a diagram shown may be read in again: a file still, that passes its check. Each
// refusal has said why, and the window shown is left as it was.
int readableAgain(HWND owner, const char *path) {
    const int kind = host().pathKind(path);
    if (kind == PATH_FILE) {
        const IntegrityResult check = checkDiagramPath(path);
        if (check == INTEGRITY_PASSED) return 1;
        if (check == INTEGRITY_REFUSED) return 0;
    }
    refuseReload((Q9Window)owner, path, kind == PATH_FOLDER);
    return 0;
}

// The window of a record whose file has passed its check (or a new diagram's), and the Window
// menu that lists it.
int showCheckedDiagram(HWND owner, session_window *record, int newFlag, int moveCursor) {
    if (HWND window = createDiagramWindow(owner, record, newFlag, moveCursor))
        updateWindowMenu(owner, window);
    else
        dropCheckedCopy(); // no read came to use the check's copy of the file
    return 1;
}

int reloadDiagram(HWND owner, HWND open, session_window *record, int newFlag, int moveCursor) {
    // The file is looked at before the window shown is touched: one that cannot be read leaves
    // it as it was.
    if (!newFlag && !readableAgain(owner, record->path)) return 0;
    Env *env = GetChildEnv((Q9Window)open);
    if (!env) {
        dropCheckedCopy();
        messageBoxF((Q9Window)owner, Q9_MB_ICONEXCLAMATION, translate("Q9: internt fel"), translate("Kunde inte stänga %s"),
                    fileNamePart(record->path));
        return 1;
    }
    env->changeCount = 0;
    env->modified = 0;
    closeOwnWindow(open, false);
    if (IsWindow(open)) {
        dropCheckedCopy();
        messageBoxF((Q9Window)owner, Q9_MB_ICONEXCLAMATION, translate("Q9: internt fel"), translate("'%s' stängdes ej korrekt"),
                    fileNamePart(record->path));
        return 0;
    }
    trace_sm_and_send();
    const int result = showCheckedDiagram(owner, record, newFlag, moveCursor);
    if (result && zoomToFitActive()) {
        toolbarCtl(TOOLBAR_ENABLE, ID_SADTVIEW_ZOOMIN);
        menu_handler(MENU_ENABLE, getMainWindow(), nullptr, MENU_VIEW, ID_SADTVIEW_ZOOMIN);
    }
    return result;
}

int openDiagramWindow(HWND owner, session_window *record, int newFlag, int moveCursor) {
    if (HWND open = findDiagramWindowByPath(record->path)) {
        switch (askAlreadyOpen(owner, record->path)) {
        case Q9_IDNO:
            ShowWindow(open, SW_SHOWNORMAL);
            SetFocus(open);
            return 1;
        case Q9_IDYES: return reloadDiagram(owner, open, record, newFlag, moveCursor);
        default: return 1;
        }
    }
    trace_sm_and_send();
    if (!newFlag && !checkDiagramFile(record->path)) return 0;
    return showCheckedDiagram(owner, record, newFlag, moveCursor);
}

int checkDiagramFile(const char *path) { return checkDiagramPath(path) == INTEGRITY_REFUSED ? 0 : 1; }

HWND createDiagramWindow(HWND owner, session_window *record, int newFlag, int moveCursor) {
    if (!canAddChild()) {
        showWindowLimit("");
        return nullptr;
    }
    if (!record->path[0]) newDiagramName(record->path, sizeof record->path);
    int x = record->left, y = record->top, w, h;
    if (asksSystemPlacement(record)) {
        // Inside the main window below its toolbar, cascaded: the system's place would lie over
        // the main window's menu and on the windows before it.
        const RECT r = cascadedRect(firstFreeCascadePlace(), 0, 0);
        x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    } else {
        // A damaged record must not make a negative or overflowing size.
        w = saturate32((int64_t)record->right - record->left);
        h = saturate32((int64_t)record->bottom - record->top);
        if (w < 0) w = 0;
        if (h < 0) h = 0;
    }
    const HINSTANCE instance = programInstance();
    // Clipping its children: the drawing and the copies of the back buffer go to the whole client
    // area, and must leave the short-text window standing over it.
    HWND window = CreateWindowExW(0, L"DiagramWindow", toWide(fileNamePart(record->path)).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN, x, y, w, h, owner,
                                  nullptr, instance, nullptr);
    if (!window) {
        const DWORD error = GetLastError();
        if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY)
            messageBoxF((Q9Window)owner, 0, translate("Fel"), "%s",
                        translate("Det finns inte tillräcklingt med ledigt minne för att öppna ett diagram.\nAvsluta ett eller "
                                  "flera program för att frigöra minne."));
        else
            messageBoxF((Q9Window)owner, 0, translate("Systemfel"), translate("Det inträffade ett fel vid öppnandet av diagram \"%s\"."),
                        record->path);
        return nullptr;
    }
    Env *env = addChild((Q9Window)window);
    if (!env) {
        destroyOwnWindow(window);
        messageBoxF(nullptr, 0, "Memory shortage", "%s", "Running out of resources");
        return nullptr;
    }
    std::memset(env, 0xCD, sizeof *env);
    initEnv(env, window, instance, textTemplatesOn(), *record);
    {
        // The id in place of moveCursor, which the start-up does not use.
        HandedOut handed(env, HANDOUT_INITIATE);
        SendMessageW(window, WM_APP, APP_INITIATE, handed.id());
    }
    SetPropW(window, L"Env", env);
    if (!allocEnvTextBuffer(window)) {
        destroyOwnWindow(window);
        messageBoxF(nullptr, 0, "Memory shortage", "%s", "Running out of resources");
        return nullptr;
    }
    if (newFlag) {
        std::snprintf(env->Filename, sizeof env->Filename, "%s", record->path);
    } else if (const int read = ChildRead(window, record->path); read != READ_DONE) {
        // Destruction frees every object the read made, also those only in a kind table.
        char name[ENV_FILENAME_SIZE];
        std::snprintf(name, sizeof name, "%s", fileNamePart(env->Filename[0] ? env->Filename : record->path));
        destroyOwnWindow(window);
        if (read == READ_TABLE_FULL) showObjectLimitBox(name);
        return nullptr;
    }
    setOpeningScrollBars(window, env);
    // The objects read go into the back buffer before the window first paints.
    childFullRedraw(window, env);
    showingFirstTime(window);
    placeChildWindow(window, *record, getNumberOfChildren() - 1);
    showingFirstTime(nullptr);
    UpdateWindow(window);
    ShowWindow(window, record->show);
    SetFocus(window);
    if (moveCursor && !IsIconic(window)) SetCursorPos(env->cursorHomeX, env->cursorHomeY);
    return window;
}

void placeChildWindow(HWND window, session_window record, int index) {
    HWND owner = GetWindow(window, GW_OWNER);
    RECT ownerRect{}, own{};
    if (owner) GetWindowRect(owner, &ownerRect);
    GetWindowRect(window, &own);
    const int bw = GetSystemMetrics(SM_CXSIZEFRAME), bh = GetSystemMetrics(SM_CYSIZEFRAME);
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(window, &p);
    if (asksSystemPlacement(&record)) {
        p.rcNormalPosition = own;
    } else {
        p.rcNormalPosition = RECT{record.left, record.top, record.right, record.bottom};
        // Whole on the screen, not only a corner of it.
        fitPlacementIntoWorkArea(&p);
    }
    if (record.minX == (int32_t)CW_USEDEFAULT && record.minY == (int32_t)CW_USEDEFAULT) {
        p.ptMinPosition.x = ownerRect.right - 2 * bw - 165;
        p.ptMinPosition.y = ownerRect.top + bh + 180 + 40 * index;
    } else {
        p.ptMinPosition = POINT{record.minX, record.minY};
    }
    p.ptMaxPosition = POINT{record.maxX, record.maxY};
    p.showCmd = (UINT)record.show;
    p.flags = WPF_SETMINPOSITION;
    Env *env = GetChildEnv((Q9Window)window);
    if (env) fsmSemaphore(&env->closed, FSM_LOCK);
    SetWindowPlacement(window, &p);
    if (env) fsmSemaphore(&env->closed, FSM_UNLOCK);
}

void removeWindowMenuItems(HWND owner) {
    for (int i = 0; i < windowMenuItemCount; ++i) {
        HMENU menu = owner ? GetMenu(owner) : nullptr;
        HMENU popup = menu ? GetSubMenu(menu, MENU_WINDOW) : nullptr;
        if (popup && GetMenuState(popup, WINDOW_MENU_FIRST_ID + i, MF_BYCOMMAND) != (UINT)-1)
            menu_handler(MENU_DELETE, owner, nullptr, MENU_WINDOW, WINDOW_MENU_FIRST_ID + i);
    }
}

void addListedWindowMenuItems(HWND owner) {
    renumber_window_menu(WINDOW_MENU_FIRST_ID);
    int n = 0;
    for (const window_menu_entry *e = first_window_menu_entry(); e; e = next_window_menu_entry(), ++n)
        menu_handler(MENU_ADD, owner, e->text, MENU_WINDOW, e->id);
    windowMenuItemCount = n;
}
} // namespace

void rebuildWindowMenu(HWND owner) {
    removeWindowMenuItems(owner);
    addListedWindowMenuItems(owner);
}

namespace {
void updateWindowMenu(HWND owner, HWND window) {
    Env *env = GetChildEnv((Q9Window)window);
    if (!env) return;
    removeWindowMenuItems(owner);
    add_window_menu_entry(nullptr, window, WINDOW_MENU_FIRST_ID + windowMenuItemCount, env->Filename);
    addListedWindowMenuItems(owner);
    enableOpenCommands(owner, env);
    updateArticleMenuItems();
    if (HMENU menu = owner ? GetMenu(owner) : nullptr) {
        HMENU file = GetSubMenu(menu, MENU_FILE);
        const int count = file ? GetMenuItemCount(file) : 0;
        for (int i = 0; i < count; ++i) {
            if (GetMenuItemID(file, i) != (UINT)-1) continue;
            HMENU sub = GetSubMenu(file, i);
            MENUITEMINFOW probe{};
            probe.cbSize = sizeof probe;
            probe.fMask = MIIM_ID;
            if (!sub || !GetMenuItemInfoW(file, i, TRUE, &probe) || probe.wID != ID_SADTFILE_OPTIONS) continue;
            MENUITEMINFOW mi{};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_ID | MIIM_STATE;
            mi.wID = ID_Q9FILE_ENLARGE;
            mi.fState = MFS_ENABLED;
            SetMenuItemInfoW(sub, 0, TRUE, &mi);
            break;
        }
    }
    if (env->height < HELICOPTER_MAX_HEIGHT) toolbarCtl(TOOLBAR_ENABLE, ID_SADTVIEW_ZOOMOUT);
    toolbarCtl(TOOLBAR_ENABLE, ID_SADTEDIT_MARK);
}
} // namespace

void updateArticleMenuItems() {
    HWND main = getMainWindow();
    if (!main) return;
    menu_handler(getItemCount() > 0 ? MENU_ENABLE : MENU_GREY, main, nullptr, MENU_TOOLS, ID_SADTTOOLS_ITEMLIST);
    int withSub = 0;
    if (Q9List *products = getProductList()) {
        for (uint32_t i = 0; i < products->count && !withSub; ++i) {
            const product_record *p = static_cast<const product_record *>(products->elements[i]);
            withSub = p && p->subProducts && p->subProducts->count > 0;
        }
        listfree(products);
    }
    menu_handler(withSub ? MENU_ENABLE : MENU_GREY, main, nullptr, MENU_TOOLS, ID_SADTTOOLS_PRODLIST);
}

namespace {
// The full path as the system gives it, however long; empty when the service fails.
std::wstring wideFullPath(const char *path) {
    const std::wstring wide = toWide(path);
    const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0) return std::wstring();
    std::vector<wchar_t> full(need);
    const DWORD n = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
    return n == 0 || n >= need ? std::wstring() : std::wstring(full.data());
}
} // namespace

std::string absoluteDiagramPath(const char *path) {
    if (!path) return std::string();
    const std::wstring full = wideFullPath(path);
    if (full.empty()) return path;
    std::string absolute;
    // Refused by the caller when it does not fit: never the relative form in its place, which
    // names another file once the current folder changes.
    return fromWideExact(full.c_str(), absolute) ? absolute : std::string();
}

HWND findDiagramWindowByPath(const char *path) {
    if (!path || !*path) return nullptr;
    for (int i = 0; i < getNumberOfChildren(); ++i) {
        HWND w = (HWND)childByIndex(i);
        Env *env = w ? GetChildEnv((Q9Window)w) : nullptr;
        if (env && sameFile(env->Filename, path)) return w;
    }
    return nullptr;
}

int openDocumentPath(const char *path) {
    if (!path) {
        Q9_PANIC();
        return 1;
    }
    if (!isDiagramPath(path)) return OpenReference(path);
    if (HWND open = findDiagramWindowByPath(path)) {
        if (IsIconic(open)) ShowWindow(open, SW_RESTORE);
        SetForegroundWindow(open);
        return 1;
    }
    HWND main = getMainWindow();
    if (!main) {
        Q9_PANIC();
        return 1;
    }
    session_window record;
    initSessionWindow(&record);
    if (!copyFileName(record.path, sizeof record.path, path)) return 1;
    if (openDiagram(main, &record, 0, 0)) zoomToFitActive();
    return 1;
}

HWND findChildByPath(const char *path) { return findDiagramWindowByPath(path); }

int isPathOpen(const char *path) { return findDiagramWindowByPath(path) ? 1 : 0; }
