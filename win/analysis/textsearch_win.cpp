// textsearch_win.cpp: the window of "Textsökning": how the words are matched, the word list, its
// separator and "Sök"; the search itself is the core's (analysis/textsearch.h) and runs once
// the window is gone.
#include "win/analysis/textsearch_win.h"
#include "win/frame/app_messages.h"

#include <cstdio>
#include <string>

#include "analysis/analysis_iface.h"
#include "analysis/searchgui.h"
#include "analysis/textsearch.h"
#include "win/frame/context_help.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/frame/lasterror.h"
#include "list/list.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "model/env.h"
#include "win/control_ids.h"
#include "win/resource.h"
#include "win/frame/tabjump.h"
#include "win/analysis/toolwindow.h"
#include "win/window/window_hooks.h"
#include "win/wtext.h"

namespace {

// Runs a one-at-a-time tool window that gathers search words and options, then hands them to
// runTextSearch. The opener creates the window, textSearchProc routes its messages to the
// handlers, and the controls' clicks update the shared state g, which onSearch reads. Each control
// is subclassed with textSearchJumpProc through a list kept as a window property, which must be
// undone before the window's controls go. The last part gives the search core its file operations
// on a private temporary folder, and installTextSearch registers everything.
const wchar_t kClass[] = L"TextSearchDialog";
const wchar_t kJumpList[] = L"tabJumpList";
const char kBesideList[] = "Q9 kan ej utföra textsökning samtidigt som en lista eller rapport visas";

// A text painted straight onto the window in client pixels. The text is kept untranslated, and
// onPaint translates it each time it draws.
struct Label {
    int x, y;
    const char *text;
};

// One static instance serves every opening in turn, so onCreate sets the options back to their
// defaults instead of relying on these initial values. The flags mirror the buttons and are what
// onSearch reads; the buttons themselves are not asked.
struct TextSearchState : ToolWindowState {
    int matchAny = 1, caseDistinguished = 1, onBlanks = 0;
    Label labels[10];
    int labelCount = 0;
} g;

// Subclass procedure shared by all the controls. The list, found through g.window, gives the
// control's place in the tab order and its former procedure; a control without one falls back to
// DefWindowProcW.
LRESULT CALLBACK textSearchJumpProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    Q9List *list = g.window ? static_cast<Q9List *>(GetPropW(g.window, kJumpList)) : nullptr;
    const int index = tabJumpIndexOf(list, control);
    WNDPROC former = tabJumpFormerProc(list, index);
    wchar_t cls[16] = L"";
    GetClassNameW(control, cls, 16);
    const bool edit = lstrcmpiW(cls, L"Edit") == 0;
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        // No pages to switch to: Ctrl+TAB is swallowed.
        if (GetKeyState(VK_CONTROL) >= 0)
            if (HWND next = tabJumpNext(list, index)) SetFocus(next);
        return 0;
    }
    // The key press was handled above, but the message loop's translation also yields a tab
    // character, which must not reach the control as input.
    if (message == WM_CHAR && wParam == VK_TAB) return 0;
    // Enter in an edit field acts as a click on the search button. The command is posted, not
    // sent, because the search destroys the window: this procedure has to return before its
    // control disappears.
    if (edit && message == WM_KEYDOWN && wParam == VK_RETURN) {
        PostMessageW(g.window, WM_COMMAND, MAKEWPARAM(TEXTSEARCH_SEARCH, BN_CLICKED), 0);
        return 0;
    }
    if (edit && message == WM_CHAR && wParam == VK_RETURN) return 0;
    // Adds to the control's own answer, so that dialog-style key handling leaves Tab to every
    // control and Enter to the edit fields; without it the branches above might not see those
    // keys.
    if (message == WM_GETDLGCODE)
        return (former ? CallWindowProcW(former, control, message, wParam, lParam) : 0) | DLGC_WANTTAB |
               (edit ? DLGC_WANTALLKEYS : 0);
    return former ? CallWindowProcW(former, control, message, wParam, lParam)
                  : DefWindowProcW(control, message, wParam, lParam);
}

// Creates one child control with the window's font and enters it in the tab-jump list. The id
// travels in the menu argument, as Windows defines it for child windows, and GetDlgItem and
// WM_COMMAND use it later.
HWND make(HWND window, const wchar_t *cls, const char *text, DWORD style, DWORD exStyle, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(exStyle, cls, toWide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h,
                             window, (HMENU)(INT_PTR)id, g.instance, nullptr);
    if (c && g.font) SendMessageW(c, WM_SETFONT, (WPARAM)g.font, TRUE);
    if (Q9List *list = static_cast<Q9List *>(GetPropW(window, kJumpList))) tabJumpAdd(list, textSearchJumpProc, c);
    return c;
}

void onCreate(HWND window) {
    // Set before any control is made: CreateWindowExW has not yet returned during WM_CREATE, and
    // textSearchJumpProc finds its list through g.window.
    g.window = window;
    Q9List *list = createTabJumpList();
    if (list) SetPropW(window, kJumpList, list);
    g.matchAny = 1;
    g.caseDistinguished = 1;
    g.onBlanks = 0;
    RECT client;
    GetClientRect(window, &client);
    g.labelCount = 0;
    g.labels[g.labelCount++] = {20, 10, "Sökmetodik:"};
    g.labels[g.labelCount++] = {220, 10, "Stora och små bokstäver:"};
    g.labels[g.labelCount++] = {20, 80, "Lista av sökord"};
    g.labels[g.labelCount++] = {60, 137, "Avskiljare"};
    // WS_GROUP starts a new radio group here, at the second pair and at the word field. Without
    // these bounds, choosing a button of one pair would clear the other pair's choice.
    HWND any = make(window, L"BUTTON", translate("Matcha någon av"), BS_AUTORADIOBUTTON | WS_GROUP, 0, 20, 30, 120, 20, TEXTSEARCH_ANY);
    make(window, L"BUTTON", translate("Matcha samtliga"), BS_AUTORADIOBUTTON, 0, 20, 50, 120, 20, TEXTSEARCH_ALL);
    HWND sameCase = make(window, L"BUTTON", translate("Skilj på"), BS_AUTORADIOBUTTON | WS_GROUP, 0, 220, 30, 120, 20, TEXTSEARCH_CASE);
    make(window, L"BUTTON", translate("Jämställ"), BS_AUTORADIOBUTTON, 0, 220, 50, 120, 20, TEXTSEARCH_NOCASE);
    HWND words = make(window, L"EDIT", "", ES_AUTOHSCROLL | WS_GROUP, WS_EX_CLIENTEDGE, 20, 100, 500, 20, TEXTSEARCH_WORDS);
    // The same limit is used by onSearch when it reads the field, so typed text is not cut off
    // there.
    SendMessageW(words, EM_LIMITTEXT, TEXTSEARCH_WORDS_MAX, 0);
    make(window, L"EDIT", ";", ES_READONLY, WS_EX_CLIENTEDGE, 20, 135, 30, 20, TEXTSEARCH_SEPARATOR);
    // BS_CHECKBOX does not change its own mark, so toggleBlanks has to set it on each click.
    make(window, L"BUTTON", translate("Sök på blanka"), BS_CHECKBOX, 0, 20, 170, 120, 20, TEXTSEARCH_BLANKS);
    // Placed from the lower right corner. The second button ends at x + 135 + 120, which is 30
    // pixels from the right edge; in a client area 584 wide the buttons start at 299 and 434.
    int x = client.right - 285, y = client.bottom - 65;
    make(window, L"BUTTON", translate("Sök"), BS_DEFPUSHBUTTON, 0, x, y, 120, 30, TEXTSEARCH_SEARCH);
    make(window, L"BUTTON", translate("Avbryt"), BS_PUSHBUTTON, 0, x + 135, y, 120, 30, TEXTSEARCH_CANCEL);
    // BM_SETCHECK sends no BN_CLICKED, so these two marks must agree with the defaults given to g
    // above.
    SendMessageW(any, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(sameCase, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(words);
}

void onPaint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HGDIOBJ old = g.font ? SelectObject(dc, g.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < g.labelCount; ++i) {
        std::wstring t = toWide(translate(g.labels[i].text));
        TextOutW(dc, g.labels[i].x, g.labels[i].y, t.c_str(), (int)t.size());
    }
    // The former font goes back into the device context before EndPaint, so that g.font is not
    // left selected in it.
    if (old) SelectObject(dc, old);
    EndPaint(window, &ps);
}

// Here set is the state before the click. Turning the option on opens the separator field for
// typing; turning it off makes the field read-only again and returns the focus to the words.
void toggleBlanks(HWND window) {
    HWND box = GetDlgItem(window, TEXTSEARCH_BLANKS), separator = GetDlgItem(window, TEXTSEARCH_SEPARATOR);
    bool set = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(box, BM_SETCHECK, set ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageW(separator, EM_SETREADONLY, set ? TRUE : FALSE, 0);
    if (set) {
        SetFocus(GetDlgItem(window, TEXTSEARCH_WORDS));
    } else {
        SetFocus(separator);
        // Selects the first character, so that typing a new separator replaces the old one instead
        // of adding to it.
        SendMessageW(separator, EM_SETSEL, 0, 1);
    }
    g.onBlanks = set ? 0 : 1;
}

// The buffer has one place more than max for the terminating null. An empty field or a failed read
// gives an empty string.
std::string textOf(HWND control, int max) {
    std::wstring w((std::size_t)max + 1, L'\0');
    int n = GetWindowTextW(control, &w[0], max + 1);
    w.resize(n > 0 ? (std::size_t)n : 0);
    return fromWide(w.c_str());
}

// The search's boxes have no owner: once the last is answered no window of the program may be
// active. The diagram the search was made from takes the focus back then, unless the user has
// gone to another window meanwhile.
void focusBack(HWND diagram) {
    if (!diagram || !IsWindow(diagram) || !isChildWindow((Q9Window)diagram)) return;
    HWND active = GetActiveWindow();
    if (active && active != diagram && active != getMainWindow()) return;
    SetForegroundWindow(diagram);
    SetActiveWindow(diagram);
    SetFocus(diagram);
}

// Checks the input while the window still exists, and closes it only when the search is to run; a
// refusal leaves the window and what was typed in place.
void onSearch(HWND window) {
    if (refusedBesideList(kBesideList)) return;
    std::string words = textOf(GetDlgItem(window, TEXTSEARCH_WORDS), TEXTSEARCH_WORDS_MAX);
    std::string separatorText = textOf(GetDlgItem(window, TEXTSEARCH_SEPARATOR), 32);
    char separator = separatorText.empty() ? 0 : separatorText[0];
    // A blank cannot be both searched for and used to divide the word list. The box suggests
    // separators computed from the typed words, or only states the contradiction when there are
    // none.
    if (g.onBlanks && separator == ' ') {
        char candidates[4];
        int n = separatorCandidates(words.c_str(), candidates, sizeof candidates);
        const char *a = translate("Du har angivit att sökning ska ske på blanktecken och du har angivit");
        const char *b = translate("att blanktecken ska skilja sökorden i listan av sökord från varandra.");
        const char *c = translate("Detta är en motsägelse.");
        if (n == 0) {
            messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Indatafel"), "%s\n%s\n\n%s", a, b, c);
        } else {
            std::string shown;
            for (int i = 0; i < n; ++i) {
                if (i) shown += "   ";
                shown += candidates[i];
            }
            messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Indatafel"), "%s\n%s\n\n%s\n\n%s\n\t%s", a, b, c,
                        translate("Använd t.ex. en av följande tecken som avskiljare"), shown.c_str());
        }
        return;
    }
    // Local copies, because closing the window runs onDestroy on g and a later window would reset
    // the options.
    const int matchAny = g.matchAny, caseDistinguished = g.caseDistinguished, onBlanks = g.onBlanks;
    // The diagram the window was opened for, whichever is current now; the window forgets it.
    Q9Window diagram = (Q9Window)g.diagram;
    destroyOwnWindow(window);
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // With blanks off the words are divided at blanks, whatever the separator field shows: "a b"
    // is passed with ' '. With blanks on, "a b;c" and ';' let a search word contain a blank.
    runTextSearch(diagram, words.c_str(), onBlanks ? separator : ' ', matchAny, caseDistinguished, onBlanks);
    SetCursor(previous);
    focusBack((HWND)diagram);
}

void onCommand(HWND window, int id, int code) {
    // Edit fields send their notifications through WM_COMMAND too; only clicks go further.
    if (code != BN_CLICKED) return;
    switch (id) {
    case TEXTSEARCH_ANY: g.matchAny = 1; break;
    case TEXTSEARCH_ALL: g.matchAny = 0; break;
    case TEXTSEARCH_CASE: g.caseDistinguished = 1; break;
    case TEXTSEARCH_NOCASE: g.caseDistinguished = 0; break;
    case TEXTSEARCH_BLANKS: toggleBlanks(window); break;
    case TEXTSEARCH_SEARCH: onSearch(window); break;
    case TEXTSEARCH_CANCEL: destroyOwnWindow(window); break;
    default: break;
    }
}

// WM_DESTROY reaches the parent while its children still exist, so their former procedures can be
// restored. That must come before the list holding them is freed.
void onDestroy(HWND window) {
    if (Q9List *list = static_cast<Q9List *>(RemovePropW(window, kJumpList))) {
        restoreSubclassProcs(list);
        listfree(list);
    }
    g.env = nullptr;
    g.diagram = nullptr;
    g.window = nullptr;
    setTextSearchOpen(0);
    // The menu item stays disabled while a list window is open, since the two may not be used
    // together.
    if (!isSearchGuiOpen()) menu_handler(MENU_ENABLE, getMainWindow(), nullptr, MENU_TOOLS, ID_SADTTOOLS_TEXTSEARCH);
}

LRESULT CALLBACK textSearchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (windowMessageFromOutside(window, message)) return 0;
    switch (message) {
    case WM_CREATE: onCreate(window); return 0;
    case WM_PAINT: onPaint(window); return 0;
    case WM_COMMAND: onCommand(window, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_HELP: textsearch_q9Helper(reinterpret_cast<HELPINFO *>(lParam), window); return TRUE;
    case WM_CLOSE: destroyOwnWindow(window); return 0;
    case WM_DESTROY: onDestroy(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Each step ends the opening if it fails. The menu item is greyed only once the window exists, so
// a failed opening does not leave it disabled with no onDestroy to enable it.
void openTextSearchWindow(Env *env) {
    if (!env) return;
    if (!toolWindowMayOpen(g, kBesideList, "Q9 kan max ha en textsökning igång samtidigt")) return;
    if (!beginToolWindow(g, env, kClass, textSearchProc)) return;
    char title[600];
    std::snprintf(title, sizeof title, translate("Textsökning i diagram %s%s"), fileNamePart(env->Filename),
                  markedObjectsText(env).c_str());
    if (!createToolWindow(g, kClass, title, 600, 300, setTextSearchOpen)) return;
    menu_handler(MENU_GREY, getMainWindow(), nullptr, MENU_TOOLS, ID_SADTTOOLS_TEXTSEARCH);
}

// ---- documents: a private folder under the user's temporary folder ------------------------
int makePrivateFolder(char *buffer, std::size_t size) {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t path[MAX_PATH + 32];
        // The name holds the process id and 16 bits of tick count plus an offset per attempt. For
        // process 0x1234 with low tick bits 0005, the first try ends in 00001234-0005 and, at an
        // unchanged tick, the second in 00001234-1ef4.
        swprintf(path, sizeof path / sizeof path[0], L"%lsq9ts-%08lx-%04x", temp, (unsigned long)GetCurrentProcessId(),
                 (unsigned)((GetTickCount() + attempt * 7919u) & 0xFFFF));
        // Created exclusively: an existing folder is never taken over.
        if (CreateDirectoryW(path, nullptr)) {
            std::string text;
            // A temporary folder Windows-1252 cannot hold is refused: a look-alike is another folder.
            if (!fromWideExact(path, text) || text.size() + 1 > size) {
                RemoveDirectoryW(path);
                return 0;
            }
            std::snprintf(buffer, size, "%s", text.c_str());
            return 1;
        }
        // Only a name already taken is worth another try; other errors would meet the next name as
        // well.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return 0;
    }
    return 0;
}

// TRUE makes the copy fail when the target exists, so no file is overwritten.
int copyFileExclusive(const char *from, const char *to) {
    return CopyFileW(toWide(from).c_str(), toWide(to).c_str(), TRUE) ? 1 : 0;
}

// Deletes the plain files and then the folder. The directory test also skips "." and "..".
// Subfolders are not entered, and as RemoveDirectoryW takes only an empty folder, one that holds a
// subfolder remains.
void removeFolder(const char *path) {
    std::wstring folder = toWide(path);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(h, &found));
        // The search handle must be closed before the folder is removed, as it keeps the directory
        // in use.
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

// The window goes with the diagram window it belongs to.
void closeTextSearchOf(HWND diagram) {
    if (g.window && g.diagram == diagram) destroyOwnWindow(g.window);
}
} // namespace

void installTextSearch() {
    // The present openers are read first and written back with one changed, so those installed by
    // other tool windows are kept.
    ToolWindowOpeners openers = toolWindowOpeners();
    openers.openTextSearch = openTextSearchWindow;
    setToolWindowOpeners(openers);
    setTextSearchPlatform(TextSearchPlatform{makePrivateFolder, copyFileExclusive, removeFolder});
    DiagramWindowHooks closing{};
    closing.closeTextSearchOf = closeTextSearchOf;
    setDiagramWindowHooks(closing);
}
