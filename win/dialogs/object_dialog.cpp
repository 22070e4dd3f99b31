// object_dialog.cpp: the tabbed property window "ObjectDialog": the working copy and its
// commit, the tab control and the pages, OK, Avbryt and the close box with their questions, the
// editors opened from the pages, the picture frame, activation and Ctrl+TAB. The pages are in
// tab_property.cpp, tab_attribute.cpp, tab_person.cpp, tab_options.cpp and tab_content.cpp.
#include "win/dialogs/object_dialog.h"
#include "win/frame/app_messages.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "win/model/attribute_panel.h"
#include "win/frame/context_help.h"
#include "dialogs/child_notice.h"
#include "dialogs/editmanager.h"
#include "dialogs/simple_dialog.h"
#include "dialogs/tab_content.h"
#include "dialogs/tabbed_dialog.h"
#include "win/dialogs/dialogs_iface.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/gdi_raii.h"
#include "items/items.h"
#include "win/frame/lasterror.h"
#include "list/los.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "formula/formula.h"
#include "win/dialogs/tab_pages.h"
#include "win/frame/tabjump.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/window_order.h"

namespace {
// The shown page's controls into the copy, by the record's page index (0..6; another panics and
// stores nothing); 1 when the page or the record counts as changed.
int tabPageChanged(HWND page, role_record *record);
void storeTabPage(HWND page, role_record *record);

const wchar_t kClass[] = L"ObjectDialog";
const char kFile[] = "object_dialog.cpp";

// Owner and instance for the next window, set by registerObjectDialog, which therefore has to run
// before openTabbedObjectDialogWindow.
HWND g_owner = nullptr;
HINSTANCE g_instance = nullptr;
// Non-zero once the class is known to exist. It is 1 instead of a real atom when registration
// failed because the class was there already, so use it only as a yes or no.
ATOM g_atom = 0;
// The object and its copy for the window being created; the window empties both.
Q9Obj *g_handObject = nullptr;
// Ownership passes through here: createTabbedObjectDialog fills it, onCreate empties it. If it is
// still set after CreateWindowExW, no window took the copy and the creator frees it.
Q9Obj *g_handCopy = nullptr;

// onDestroy removes exactly these names, so a new property on the window belongs in this list too.
const wchar_t *const kProperties[] = {L"copy",        L"source",    L"information",      L"dlg",
                                      L"tabwnd",      L"btnok",     L"btncancel",        L"picture",
                                      L"noUpdatedCaption", L"EditType", L"data_lolos",   L"kbdFocus",
                                      L"kbdFocusSetSel", L"tabJumpList", L"committed",   L"notify"};

// Indexed by page number, in step with kProcedures and with the order of the tabs. switchPage
// passes the tab control's selection straight on as this index.
const wchar_t *const kTemplates[TAB_PAGES] = {L"TABDBPROPERTY", L"TABDBATTRIBUTE", L"TABDBOWNER",  L"TABDBRESPONSIBLE",
                                              L"TABDBSERVICE",  L"TABDBOPTIONS",   L"TABDBCONTENT"};
const DLGPROC kProcedures[TAB_PAGES] = {DialogFuncProperty, DialogFuncAttribute, DialogFuncOwner,  DialogFuncResponsible,
                                        DialogFuncService,  DialogFuncOptions,   DialogFuncContent};

HANDLE prop(HWND d, const wchar_t *name) { return GetPropW(d, name); }
// The record is part of what get_object_properties gives for the copy, not the source. Use it only
// while the window still has its copy.
role_record *recordOf(HWND d) { return static_cast<role_record *>(prop(d, L"information")); }
HWND pageOf(HWND d) { return static_cast<HWND>(prop(d, L"dlg")); }
// A set of bits for the texts that have an editor open; a missing property reads as 0, none.
int editTypeOf(HWND d) { return (int)(INT_PTR)prop(d, L"EditType"); }

// ---- pages ------------------------------------------------------------------------------------
void forgetPage(HWND d) {
    // The property goes before the page does, so messages sent during the destruction find no page
    // through pageOf.
    if (HWND page = static_cast<HWND>(RemovePropW(d, L"dlg"))) destroyOwnWindow(page);
}

void createPage(HWND d, int index) {
    if (index < 0 || index >= TAB_PAGES) {
        panic(kFile, __LINE__);
        return;
    }
    HWND tab = static_cast<HWND>(prop(d, L"tabwnd"));
    role_record *record = recordOf(d);
    if (!tab || !record) return;
    // The page is a child of the tab control, not of the window, which is why tabbedWindowOfPage
    // climbs two parents. The page gets the record as its creation parameter.
    HWND page = CreateDialogParamW(g_instance, kTemplates[index], tab, kProcedures[index], (LPARAM)record);
    if (!page) {
        show_last_error("CreateDialogParam( ... )");
        return;
    }
    SetPropW(d, L"dlg", page);
}

void switchPage(HWND d) {
    HWND tab = static_cast<HWND>(prop(d, L"tabwnd"));
    // The tab control has already moved its selection when TCN_SELCHANGE arrives. The page being
    // left is therefore stored by the record's own page index, and this must happen before its
    // controls are destroyed.
    if (HWND page = pageOf(d)) storeTabPage(page, recordOf(d));
    forgetPage(d);
    const int index = tab ? (int)SendMessageW(tab, TCM_GETCURSEL, 0, 0) : -1;
    if (index < 0 || index >= TAB_PAGES) {
        panic(kFile, __LINE__);
        return;
    }
    createPage(d, index);
}

// ---- editors ------------------------------------------------------------------------------------
// Closes the editors opened from the window; 1 when none is left. While every dialog of the
// diagram closes, one whose close was refused goes all the same, its text thrown away.
bool closeEditors(HWND d) {
    close_object_edit_windows(d);
    // Walked from the end, because destroying an editor can take its entry out of the list by way
    // of editorGone.
    for (int i = editWindowCount() - 1; i >= 0; --i) {
        const edit_window_entry *e = editWindowEntry(i);
        if (!e || e->owner != (Q9Window)d) continue;
        // Normally one editor that refuses to close keeps the whole window open, and the callers
        // give up.
        if (!closingAllObjectDialogs()) return false;
        destroyOwnWindow((HWND)e->editor);
    }
    // Looks at the list anew, since the result must reflect what is left and not what was asked to
    // close.
    for (int i = 0; i < editWindowCount(); ++i)
        if (editWindowEntry(i)->owner == (Q9Window)d) return false;
    return true;
}

// Reached from onParentNotify while the editor is going away, so its properties can still be read.
// The text button is enabled again, the title is marked if the text changed, and the text is then
// stored or dropped according to the close code.
void editorGone(HWND d, HWND editor, int code) {
    Q9Obj *copy = tabbedCopy(d);
    if (!copy) panic(kFile, __LINE__);
    HWND page = pageOf(d);
    const int bit = (int)(INT_PTR)RemovePropW(editor, L"EditType");
    // Only this editor's bit is cleared: with 3 on the window and 1 on the editor, 2 remains and
    // the other editor still counts as open.
    SetPropW(d, L"EditType", (HANDLE)(INT_PTR)(editTypeOf(d) & ~bit));
    if (page && copy && bit) {
        role_record *r = get_object_properties(copy);
        enableTextButton(page, bit, copyDiagramWindow(d), r ? shownLineCount(r->freeText) : 0,
                         r ? shownLineCount(r->notes) : 0);
    }
    if (strlist *text = static_cast<strlist *>(GetPropW(editor, L"EditHandle"))) {
        // Must come before edit_text_window, which finishes the text; the list is not read after
        // that call.
        if (text->changed && prop(d, L"noUpdatedCaption")) markObjectDialogChanged(d, 1);
        const int type = (int)(INT_PTR)GetPropW(editor, L"TextType");
        // Only a storing close code stores; any other code throws the text away, so no entry is
        // left over the copy when it goes.
        edit_text_window(nullptr, text, code == EDITOR_CLOSE_STORE ? EDIT_STORE : EDIT_DISCARD, type);
    }
    if (page) InvalidateRect(page, nullptr, TRUE);
}

// ---- OK, Avbryt, close --------------------------------------------------------------------------
void destroyDialog(HWND d) {
    // The owner is read first, since a destroyed window can no longer be asked for it.
    HWND owner = GetWindow(d, GW_OWNER);
    destroyActivatingOwner(d, owner);
}

// The unapplied row of the attribute panel: Q9_IDYES, Q9_IDNO, Q9_IDCANCEL, or 0 when none.
int askPendingRow(HWND d) {
    HWND page = pageOf(d);
    Q9List *rows = static_cast<Q9List *>(prop(d, L"data_lolos"));
    if (!page || !rows || !attributeRowChanged(page, rows)) return 0;
    const int answer = messageBoxF((Q9Window)d, Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION, translate("Information"), "%s",
                                   translate("Ett attribut är under uppdatering. Vill du spara ändringarna?"));
    // Sent, not posted, so the panel has handled the row before the caller goes on to store the
    // page.
    if (answer == Q9_IDYES) SendMessageW(page, WM_COMMAND, ATTR_PANEL_APPLY, 0);
    return answer;
}

// OK; true when the window went. Avbryt, which has asked about the unapplied row already,
// commits without asking again.
bool runOk(HWND d, bool askRow = true) {
    // The order matters: editors first, then the unapplied row, then the page, so that each step
    // feeds the copy before the record is checked and committed. A return of false before the
    // commit leaves the window open with the copy intact.
    Q9Obj *source = tabbedSource(d), *copy = tabbedCopy(d);
    HWND diagram = source ? (HWND)get_object_window(source) : nullptr;
    if (!diagram) return false;
    Env *env = GetChildEnv((Q9Window)diagram);
    // Without an Env there is nothing to commit into, so the window is taken down and its copy
    // goes with it uncommitted.
    if (!env) {
        messageBoxF(nullptr, 0, "Systemfel", "Env:en blev inte korrekt hämtad, rad %d fil %s.", __LINE__, kFile);
        closeEditors(d);
        destroyDialog(d);
        return true;
    }
    HWND page = pageOf(d);
    if (!page) {
        messageBoxF(nullptr, 0, "Systemfel", "Handle till dialogrutan blev inte korrekt hämtat, rad %d fil %s.", __LINE__, kFile);
        return false;
    }
    // No editor outlives the copy it edits: their texts come into the copy first.
    if (!closeEditors(d)) return false;
    if (askRow && askPendingRow(d) == Q9_IDCANCEL) return false;
    role_record *record = recordOf(d);
    // The check below reads the record, not the controls, so the page has to be stored first.
    storeTabPage(page, record);
    if (!tabbedCommitAllowed(record)) {
        messageBoxF((Q9Window)d, 0, translate("Information"), "%s", translate("Ett objekt måste tillhöra minst ett skikt."));
        return false;
    }
    // Asks the version field on the page itself, so the page must still exist here.
    prepareTabbedCommit(copy, source, versionFieldModified(page));
    giveBackUnusedTree(copy, source);
    // Tells onDestroy to leave the copy's articles alone. Without the property it would release
    // them as for an abandoned copy.
    if (commitTabbedCopy(source, copy, env)) SetPropW(d, L"committed", (HANDLE)1);
    destroyDialog(d);
    return true;
}

// The form without Cancel is for the time when all dialogs are being closed, so that the answer
// cannot hold the closing up.
int askTabs(HWND d, bool yesNoOnly) {
    return messageBoxF((Q9Window)d, (yesNoOnly ? Q9_MB_YESNO : Q9_MB_YESNOCANCEL) | Q9_MB_ICONEXCLAMATION, "Q9", "%s",
                       translate("Vill du spara ändringarna i flikarna?"));
}

// Asks before it throws changes away. An unapplied attribute row is settled first, and only then
// is the rest of the window compared.
void runCancel(HWND d) {
    if (!closeEditors(d)) return;
    role_record *record = recordOf(d);
    if (!record) {
        panic(kFile, __LINE__);
        destroyDialog(d);
        return;
    }
    const int pending = askPendingRow(d);
    if (pending == Q9_IDCANCEL) return;
    if (pending == Q9_IDYES) storeTabPage(pageOf(d), record);
    // Declining the row clears the noted change, but tabPageChanged below still compares the shown
    // page, so other edits on it lead to the question.
    if (pending == Q9_IDNO) record->changed = 0;
    if (tabPageChanged(pageOf(d), record)) {
        // Yes to the row counts as yes to the tabs as well, so the user is not asked twice.
        const int answer = pending == Q9_IDYES ? Q9_IDYES : askTabs(d, false);
        if (answer == Q9_IDCANCEL) return;
        if (answer == Q9_IDYES) {
            // The row has been dealt with, so runOk is told not to ask again. The window may also
            // have gone while a message box was open, hence the second test before d is used.
            if (runOk(d, false) || !IsWindow(d)) return;
            forgetPage(d);
        } else if (answer == Q9_IDNO) {
            forgetPage(d);
        } else {
            destroyDialog(d);
            return;
        }
    }
    destroyDialog(d);
}

// Serves the close box, WM_CLOSE and the edit manager's walks, which send SC_CLOSE. A refused
// editor or an answer of Cancel leaves the window standing.
void runClose(HWND d) {
    if (!closeEditors(d)) return;
    role_record *record = recordOf(d);
    if (!record) {
        destroyDialog(d);
        return;
    }
    if (!tabPageChanged(pageOf(d), record)) {
        // With nothing changed there is no commit, only this call on source and copy. It has to
        // precede the destruction, which frees the copy.
        passRuntimeFlags(tabbedSource(d), tabbedCopy(d));
        destroyDialog(d);
        return;
    }
    const int answer = askTabs(d, closingAllObjectDialogs() != 0);
    if (answer == Q9_IDCANCEL) return;
    if (answer == Q9_IDYES && (runOk(d) || !IsWindow(d))) return;
    if (answer == Q9_IDYES || answer == Q9_IDNO) forgetPage(d);
    destroyDialog(d);
}

// ---- creation and destruction -------------------------------------------------------------------
void freeHandedCopy(Q9Obj *copy, const Q9Obj *source) {
    // For a copy that no window took over. onDestroy does the same two steps for a window closed
    // without a commit, in the same order, since the articles are found through the copy.
    if (!copy) return;
    releaseCopyArticles(copy, source);
    free_object(copy);
}

LRESULT onCreate(HWND d) {
    // Emptying both at once tells createTabbedObjectDialog that the window has taken the copy.
    // From here on each failure has to free it itself.
    Q9Obj *source = g_handObject, *copy = g_handCopy;
    g_handObject = g_handCopy = nullptr;
    // Present as long as the title has no changed mark; markObjectDialogChanged removes it.
    SetPropW(d, L"noUpdatedCaption", (HANDLE)1);
    if (!copy) {
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, "Systemfel", "%s",
                    "Vid skapandet av dialogruta för skickades inte ett objekt med.");
        // Returning -1 from WM_CREATE makes the system destroy the window, and CreateWindowExW
        // gives null.
        return -1;
    }
    role_record *record = get_object_properties(copy);
    if (!record) {
        panic(kFile, __LINE__);
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, "Systemfel",
                    "Vid skapandet av dialogruta för \"%s\" blev inte \"information\" rätt initierad.", copy->name);
        // Nobody else would free it: the handed pointers are already empty, and the window has no
        // "copy" property yet for onDestroy to find.
        freeHandedCopy(copy, source);
        return -1;
    }
    SetPropW(d, L"copy", copy);
    SetPropW(d, L"source", source);
    // No page is shown yet, and -1 matches none of the page cases in storeTabPage and
    // tabPageChanged.
    record->reserved1 = -1;
    record->changed = 0;
    SetPropW(d, L"information", record);
    // Set last, once creation can no longer fail here. A window refused earlier sends its owner no
    // notice, and open_tabbed_object_dialog then undoes the lock and the count itself.
    SetPropW(d, L"notify", (HANDLE)1);
    return 0;
}

// The tab control, OK, Avbryt, the tabs, page 0 and the picture, once the window has its size.
void buildWindow(HWND d) {
    // Runs after CreateWindowExW has returned, so the client area has its final size.
    Q9Obj *copy = tabbedCopy(d);
    role_record *record = recordOf(d);
    if (!copy || !record) return;
    RECT c{};
    GetClientRect(d, &c);
    const TabbedLayout l = tabbedLayout(c.right, c.bottom);
    HWND tab = makeDialogControl(d, WC_TABCONTROLW, "", WS_CLIPSIBLINGS | WS_TABSTOP, 0, l.tab.left, l.tab.top,
                                 l.tab.right - l.tab.left, l.tab.bottom - l.tab.top, 0);
    HWND ok = makeDialogControl(d, L"BUTTON", translate("OK"), BS_PUSHBUTTON, 0, l.ok.left, l.ok.top,
                                l.ok.right - l.ok.left, l.ok.bottom - l.ok.top, IDOK);
    HWND cancel = makeDialogControl(d, L"BUTTON", translate("Avbryt"), BS_PUSHBUTTON, 0, l.cancel.left, l.cancel.top,
                                    l.cancel.right - l.cancel.left, l.cancel.bottom - l.cancel.top, IDCANCEL);
    SetPropW(d, L"tabwnd", tab);
    SetPropW(d, L"btnok", ok);
    SetPropW(d, L"btncancel", cancel);
    // The kind of object decides how many tabs there are. They are inserted from 0 upwards, so a
    // tab's position is also its page index.
    for (int i = 0; tab && i < tabPageCount(copy); ++i) {
        std::wstring caption = toWide(tabCaption(copy, i));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The item wants a writable pointer, hence the string's own buffer; the control copies the
        // text, so the string may go at the end of the round.
        item.pszText = &caption[0];
        SendMessageW(tab, TCM_INSERTITEMW, i, (LPARAM)&item);
    }
    // Inserting tabs sends no TCN_SELCHANGE, so the first page has to be made here.
    createPage(d, TAB_PAGE_PROPERTY);
    // Only the first picture is shown. The bitmap belongs to the window through the property, and
    // onDestroy deletes it.
    if (record->pictures && record->pictures->count && record->pictures->elements[0])
        if (HBITMAP picture = loadPicture(static_cast<const char *>(record->pictures->elements[0])))
            SetPropW(d, L"picture", picture);
}

void onDestroy(HWND d) {
    // The page goes first, because it was given the record, which lives only as long as the copy.
    forgetPage(d);
    HWND owner = GetWindow(d, GW_OWNER);
    // The notice is sent and not posted, so the owner handles it while source and copy can still
    // be reached through the properties. Moving it below the freeing would leave the owner with a
    // dead copy.
    if (prop(d, L"notify")) {
        // The owner lowers its lock and the dialog count and takes the source's changed word.
        if (owner)
            SendMessageW(owner, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), (LPARAM)d);
        else
            messageBoxF(nullptr, 0, "", "%s", "Parent handle not valid");
    }
    Q9Obj *copy = tabbedCopy(d);
    // An abandoned copy gives its articles back first, compared with the source; a committed one
    // skips this step. The copy itself is freed in both cases.
    if (copy && !prop(d, L"committed")) releaseCopyArticles(copy, tabbedSource(d));
    if (copy) free_object(copy);
    if (HBITMAP picture = static_cast<HBITMAP>(prop(d, L"picture"))) DeleteObject(picture);
    if (Q9List *rows = static_cast<Q9List *>(prop(d, L"data_lolos"))) lolos_free(rows);
    // Last, since everything above finds its data through these properties.
    for (const wchar_t *name : kProperties) RemovePropW(d, name);
}

void onPaint(HWND d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(d, &ps);
    RECT c{};
    GetClientRect(d, &c);
    // The same layout function as in buildWindow, so the frame stays in line with the controls.
    const Q9Rect frame = tabbedLayout(c.right, c.bottom).frame;
    HBITMAP picture = static_cast<HBITMAP>(prop(d, L"picture"));
    BITMAP b{};
    // A bitmap whose size cannot be read is treated as no picture, and only the frame is drawn.
    const bool has = picture && GetObjectW(picture, sizeof b, &b);
    const PicturePlace p = framePicturePlace(frame, has ? b.bmWidth : 0, has ? b.bmHeight : 0, has);
    if (has) {
        MemoryDc memory(dc);
        // Declared after the memory context and therefore ended before it, while that context
        // still exists.
        Selection chosen(memory.get(), picture);
        // Copied one to one from the bitmap's upper left corner, without scaling.
        BitBlt(dc, p.x, p.y, p.width, p.height, memory.get(), 0, 0, SRCCOPY);
    }
    RECT edge{p.edge.left, p.edge.top, p.edge.right, p.edge.bottom};
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    EndPaint(d, &ps);
}

// Remembers the focused control when the window loses activation and gives the focus back when it
// returns, for edit fields with their selection.
void onActivate(HWND d, WPARAM wParam) {
    wchar_t name[32] = L"";
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // If the focus is elsewhere, the control remembered earlier is kept.
        if (!focus || !IsChild(d, focus)) return;
        SetPropW(d, L"kbdFocus", focus);
        GetClassNameW(focus, name, 32);
        if (!lstrcmpiW(name, L"Edit")) {
            DWORD start = 0, end = 0;
            SendMessageW(focus, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            // Start and end share one value, start in the low word. A selection from 3 to 10 is
            // kept as 10 * 65536 + 3 = 655363.
            SetPropW(d, L"kbdFocusSetSel", (HANDLE)(INT_PTR)MAKELONG(start, end));
        }
        return;
    }
    HWND focus = static_cast<HWND>(prop(d, L"kbdFocus"));
    // The control may have gone with its page since it was remembered, so the handle is tested
    // before use.
    if (!focus || !IsWindow(focus) || !IsChild(d, focus)) return;
    SetFocus(focus);
    GetClassNameW(focus, name, 32);
    if (!lstrcmpiW(name, L"Edit")) {
        const DWORD selection = (DWORD)(INT_PTR)prop(d, L"kbdFocusSetSel");
        SendMessageW(focus, EM_SETSEL, LOWORD(selection), HIWORD(selection));
    } else if (!lstrcmpiW(name, WC_LISTVIEWW)) {
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

LRESULT onParentNotify(HWND d, WPARAM wParam, LPARAM lParam) {
    // The high word carries the editor's close code, which editorGone uses to choose between
    // storing and discarding.
    if (LOWORD(wParam) != WM_DESTROY || !notifiedGoneByProgram(lParam)) return 0;
    HWND child = reinterpret_cast<HWND>(lParam);
    wchar_t name[32] = L"";
    // The child still exists while its parent is being notified, so its class can be read.
    // Anything other than an editor is ignored.
    GetClassNameW(child, name, 32);
    if (!lstrcmpW(name, L"EditClass")) editorGone(d, child, HIWORD(wParam));
    return 0;
}

LRESULT CALLBACK TabbedObjectDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(d, message)) return 0;
    switch (message) {
    case WM_CREATE: return onCreate(d);
    case WM_DESTROY: onDestroy(d); return 0;
    case WM_ACTIVATE: onActivate(d, wParam); return 0;
    case WM_PAINT: onPaint(d); return 0;
    case WM_NOTIFY: {
        const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
        // Other controls can send notifications with their own codes, so the sender is compared as
        // well.
        if (n && n->hwndFrom == prop(d, L"tabwnd") && n->code == TCN_SELCHANGE) switchPage(d);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) runOk(d);
        else if (LOWORD(wParam) == IDCANCEL) runCancel(d);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command for itself: 0xF063 masked gives 0xF060,
        // which is SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            runClose(d);
            return 0;
        }
        return DefWindowProcW(d, message, wParam, lParam);
    case WM_CLOSE: runClose(d); return 0;
    case WM_PARENTNOTIFY: return onParentNotify(d, wParam, lParam);
    case WM_HELP: tabHelp(reinterpret_cast<HELPINFO *>(lParam), d); return TRUE;
    default: return DefWindowProcW(d, message, wParam, lParam);
    }
}

} // namespace

// ---- the window ----------------------------------------------------------------------------------
ATOM registerObjectDialog(HWND owner, HINSTANCE instance) {
    // Kept on every call, even when the class exists, because the next window takes its owner from
    // here.
    g_owner = owner;
    g_instance = instance;
    WNDCLASSW c{};
    // The atom alone is not enough, as the class is looked up for the given instance.
    if (!g_atom || !GetClassInfoW(instance, kClass, &c)) {
        c = WNDCLASSW{};
        c.lpfnWndProc = TabbedObjectDialogProc;
        c.hInstance = instance;
        c.hIcon = LoadIconW(instance, L"Q9ICON");
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        c.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        c.lpszClassName = kClass;
        g_atom = RegisterClassW(&c);
        if (!g_atom && GetClassInfoW(instance, kClass, &c)) g_atom = 1;
    }
    // The tab, list view and tree view classes must be available before the window and its pages
    // create such controls.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    return g_atom;
}

static HWND createTabbedObjectDialog(Q9Obj *o) {
    if (!o) return nullptr;
    Q9Obj *copy = nullptr;
    // If panic returns, the copy stays null, and onCreate turns the window down with its own
    // message.
    if (!isTabbedDialogKind(o)) {
        panic(kFile, __LINE__);
    } else {
        // Asked before the clone is made, so a refusal leaves nothing to free.
        if (!copyFitsBudget(o)) {
            messageBoxF((Q9Window)g_owner, 0, translate("Q9: minnesbrist"), "%s",
                        translate("Minnesbrist, stäng ett eller flera fönster och försök igen"));
            return nullptr;
        }
        // Values the formulas still lack are computed in the object itself: a look is no change.
        // A formula's box may let the diagram close, the object with it.
        const DiagramWatch watch = watchDiagram((Q9Window)get_object_window(o));
        recalc_object_attributes(o);
        if (diagramGone(watch)) return nullptr;
        // Cloned after the recalculation, so source and copy start out with the same computed
        // values.
        copy = clone_object(o);
        if (!copy) return nullptr;
    }
    HWND diagram = (HWND)get_object_window(o);
    Env *env = diagram && isChildWindow((Q9Window)diagram) ? GetChildEnv((Q9Window)diagram) : nullptr;
    const TabSize size = tabbedDialogSize(env);
    // onCreate runs inside CreateWindowExW and picks both up there, so they must be set before
    // that call.
    g_handObject = o;
    g_handCopy = copy;
    // Centred in the main window's free area rather than over its menu, and on screen.
    const RECT place = centredInFreeArea(size.width, size.height);
    HWND d = CreateWindowExW(0, kClass, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, g_owner, nullptr, g_instance, nullptr);
    if (g_handCopy) freeHandedCopy(g_handCopy, g_handObject); // the window never took it
    g_handObject = g_handCopy = nullptr;
    if (!d) return nullptr;
    setObjectWindowTitle2(d, "uppgifter för", o);
    // The window is created hidden and shown only when its tabs and first page are in place.
    buildWindow(d);
    ShowWindow(d, SW_SHOW);
    return d;
}

HWND openTabbedObjectDialogWindow(Q9Obj *object) { return createTabbedObjectDialog(object); }

HWND shownTabPage(HWND window) { return window ? pageOf(window) : nullptr; }

namespace {
// The record's page index decides which controls are read, so it must match the page handed in.
// The three person pages share one routine, which gets the index to tell them apart.
void storeTabPage(HWND page, role_record *record) {
    if (!record) return;
    switch (record->reserved1) {
    case TAB_PAGE_PROPERTY: storePropertyControls(page, record); break;
    case TAB_PAGE_ATTRIBUTE: storeAttributeControls(page, record); break;
    case TAB_PAGE_OWNER:
    case TAB_PAGE_RESPONSIBLE:
    case TAB_PAGE_SERVICE: storePersonControls(page, record, record->reserved1); break;
    case TAB_PAGE_OPTIONS: storeOptionsControls(page, record); break;
    case TAB_PAGE_CONTENT: storeContentControls(page, record); break;
    default: panic(kFile, __LINE__); break;
    }
}

int tabPageChanged(HWND page, role_record *record) {
    if (!record) return 0;
    // With no page to compare, only the change noted in the record counts.
    if (!page) return record->changed != 0;
    switch (record->reserved1) {
    case TAB_PAGE_PROPERTY: return propertyControlsChanged(page, record) || record->changed;
    case TAB_PAGE_ATTRIBUTE: return attributeControlsChanged(page, record) || record->changed;
    case TAB_PAGE_OWNER:
    case TAB_PAGE_RESPONSIBLE:
    case TAB_PAGE_SERVICE: return personControlsChanged(page, record, record->reserved1) || record->changed;
    case TAB_PAGE_OPTIONS: return optionsControlsChanged(page, record) || record->changed;
    case TAB_PAGE_CONTENT: return contentControlsChanged(page, record) || record->changed;
    default: panic(kFile, __LINE__); return record->changed != 0;
    }
}
} // namespace

// ---- what the pages share ------------------------------------------------------------------------
HWND tabbedWindowOfPage(HWND page) { return page ? GetParent(GetParent(page)) : nullptr; }
Q9Obj *tabbedCopy(HWND window) { return window ? static_cast<Q9Obj *>(GetPropW(window, L"copy")) : nullptr; }
Q9Obj *tabbedSource(HWND window) { return window ? static_cast<Q9Obj *>(GetPropW(window, L"source")) : nullptr; }

HWND copyDiagramWindow(HWND window) {
    Q9Obj *copy = tabbedCopy(window);
    return copy ? (HWND)get_object_window(copy) : nullptr;
}

// Returns 1 only the first time; later calls find the property gone and leave the title alone. The
// flag says whether the handle is the window itself or one of its pages.
int markObjectDialogChanged(HWND window, int isDialog) {
    HWND d = isDialog ? window : tabbedWindowOfPage(window);
    if (!d || !GetPropW(d, L"noUpdatedCaption")) return 0;
    setTitleModifiedMark(d, 1, 1);
    RemovePropW(d, L"noUpdatedCaption");
    return 1;
}

// Lets a page fill its controls without the title being marked. Keep the returned value for
// resumeTitleMark: it is null when the title was marked already, and the mark then stays.
HANDLE suspendTitleMark(HWND page) {
    HWND d = tabbedWindowOfPage(page);
    return d ? RemovePropW(d, L"noUpdatedCaption") : nullptr;
}

void resumeTitleMark(HWND page, HANDLE value) {
    HWND d = tabbedWindowOfPage(page);
    if (d && value) SetPropW(d, L"noUpdatedCaption", value);
}

// Affects the two buttons only; the close box still reaches runClose. Each call needs a matching
// enableDialogButtons.
void disableDialogButtons(HWND page) {
    HWND d = tabbedWindowOfPage(page);
    EnableWindow(static_cast<HWND>(GetPropW(d, L"btnok")), FALSE);
    EnableWindow(static_cast<HWND>(GetPropW(d, L"btncancel")), FALSE);
}

void enableDialogButtons(HWND page) {
    HWND d = tabbedWindowOfPage(page);
    EnableWindow(static_cast<HWND>(GetPropW(d, L"btnok")), TRUE);
    EnableWindow(static_cast<HWND>(GetPropW(d, L"btncancel")), TRUE);
}

// The caller owns the bitmap and must delete it. Null comes back for an empty path, or when the
// substitute picture cannot be loaded either.
HBITMAP loadPicture(const char *path) {
    if (!path || !*path) return nullptr;
    HINSTANCE instance = g_instance ? g_instance : GetModuleHandleW(nullptr);
    auto missing = [&]() { return (HBITMAP)LoadImageW(instance, L"IDB_NOPIC", IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR); };
    // Only local picture files are opened; a network or device path counts as missing.
    if (!isLocalPicturePath(path)) return missing();
    const std::wstring wide = toWide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // A path that does not exist or names a folder gets the substitute silently; only a file that
    // is there but cannot be loaded brings up the message.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return missing();
    if (HBITMAP b = (HBITMAP)LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)) return b;
    messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9 - problem vid inläsning av bildfil"), "%s",
                translate("Kunde inte öppna den angivna bildfilen.\n\nKontrollera att den finns och att filen ej är skadad.\n\n"));
    return missing();
}

namespace {
// The attribute window (template 1001) over the block {rows, short flag}; the item handler's
// type editor. Non-zero when the user chose "OK".
int openAttributeWindow(void *block, HWND owner, HINSTANCE instance, const char *caption, const char *nameLabel) {
    // These settings are shared by all uses of the attribute window, so they are made right before
    // it opens.
    setAttributeOwner(nullptr);
    setAttributeInstance(instance);
    setAttributeCaptions(caption, nameLabel);
    // DialogBoxParamW gives -1 when the window cannot be created; the comparison with 0 turns that
    // into "not OK" as well.
    return runModal([&] {
               return DialogBoxParamW(instance, MAKEINTRESOURCEW(ATTR_WINDOW_TEMPLATE), owner, AttributeListViewProc,
                                      (LPARAM)block);
           }) > 0;
}

int itemTypeEditor(void *block, Q9Window owner, Q9Instance instance, const char *caption, const char *nameLabel) {
    return openAttributeWindow(block, (HWND)owner, (HINSTANCE)instance, caption, nameLabel);
}
} // namespace

// Registers the editor as a function pointer, so it must run before the item handler needs its
// type editor.
void installObjectDialogs() { setItemTypeEditor(itemTypeEditor); }
