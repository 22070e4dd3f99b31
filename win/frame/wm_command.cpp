// wm_command.cpp: the main window's commands. Most act on the current diagram window; without
// one they answer with the no-active-diagram box. Reports, calculations, printing, import and
// export are the tools' and output's: the commands prepare and hand over.
#include "win/frame/wm_command.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "win/frame/about.h"
#include "analysis/analysis_iface.h"
#include "win/frame/filenamedialog.h"
#include "win/frame/frame_hooks.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "win/frame/app_messages.h"
#include "frame/menustatus.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "win/frame/groups_iface.h"
#include "win/frame/helper.h"
#include "items/article_tree.h"
#include "items/handlers.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "win/frame/mainwnd.h"
#include "win/frame/mainwnd_rmenu.h"
#include "win/frame/menu.h"
#include "win/frame/menu_window_hndlr.h"
#include "model/attribute.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "formula/formula.h"
#include "output/printsetup.h"
#include "win/resource.h"
#include "win/frame/toolbar.h"
#include "win/frame/win_utility.h"
#include "model/window_iface.h"
#include "win/wtext.h"

namespace {
int zoomOutCmd(HWND window);
int zoomInCmd(HWND window);

void startToolWindow(UINT id, Env *env, int kind);
int recalcDiagramAttributes(HWND diagramWindow);

void rebuildRecentDirsMenu();
void listCommand(HWND window, UINT id);

// The "Öppna" dialog in the folder (NULL: where the system chooses) and the chosen file opened.
void id_sadtfile_open(HWND owner, WPARAM wParam, const char *folder);
void applyTextTemplateFlag();
} // namespace

int rubberBandMarkMode = 0;

namespace {
// Starts at on. Only textTemplates changes it, and applyTextTemplateFlag then copies it into the
// Env of the open diagram windows, which keep their own copy of the flag.
int g_textTemplatesOn = 1;
// Off from the start, being a zeroed global. toggleArticleTrace flips it, and comboNotification
// reads it to decide whether a chosen article marks flows at once.
int g_articleTrace;
// Filled with defaults by printCommand at every print and then passed on by address, so values
// from an earlier print do not carry over. printSettings() gives read-only access to the same
// block.
int g_printSettings[PRINT_SETTINGS_WORDS];

struct PageRow {
    UINT id;
    const char *page;
};
// wm_command searches this table before its own switch, so an id listed here opens its page and
// never reaches a case further down.
const PageRow kPages[] = {
    {ID_SADTHELP_ABOUTHELP, "Q9GuiHelpsubsystem"}, {ID_SADTHELP_INDEX, "indexQ9Gui"},
    {ID_SADTHELP_CONTENT, "Q9Gui"}, {ID_Q9HELP_INTRO, "Q9_start"},
    {ID_SADTHELP_HELPME_1, "Q9HelpMeWithProCharts"}, {ID_SADTHELP_HELPME_2, "Q9HelpMeWithHelp"},
    {ID_SADTHELP_HELPME_3, "Q9HelpMeWithEnterData"},
    {ID_SADTHELP_HELPME_4, "Q9HelpMeWithSearchInf"}, {ID_SADTHELP_HELPME_5, "Q9HelpMeWithSums"},
    {ID_SADTHELP_HELPME_6, "Q9HelpMeWithActivity"},
    {ID_SADTHELP_HELPME_7, "Q9HelpMeWithProjects"}, {ID_SADTHELP_HELPME_8, "Q9HelpMeWithBreakDown"},
    {ID_SADTHELP_HELPME_9, "Q9HelpMeWithLayers"},
    {ID_SADTHELP_HELPME_10, "Q9HelpMeWithReference"}, {ID_SADTHELP_HELPME_11, "Q9HelpMeWithBlockMove"},
};

// An id listed here goes to diagramCommand with a current window and an Env that are known to
// exist. It also needs a case there or in listCommand, because an id with neither runs through to
// the panic in listCommand's second switch.
const UINT kDiagramCommands[] = {
    ID_SADTFILE_CLOSE, ID_SADTWINDOWS_CLOSEWINDOW, ID_SADTFILE_PRINT, ID_SADTTOOLS_SNAP, ID_SADTTOOLS_CALC,
    ID_SADTTOOLS_TEXTSEARCH, ID_SADTTOOLS_IMPORT, ID_SADTVIEW_FULL, ID_SADTVIEW_ZOOMIN, ID_SADTVIEW_ZOOMOUT,
    ID_SADTTOOLS_SEARCH, ID_SADTTOOLS_JOBLIST, ID_SADTTOOLS_SUM, ID_SADTTOOLS_EXPORTTOXML,
    ID_SADTTOOLS_CONTACTLIST, ID_SADTTOOLS_REFLIST, ID_SADTTOOLS_ATTRIBUTE, ID_SADTTOOLS_PICTURELISTONE,
    ID_SADTTOOLS_PICTURELISTTWO, ID_SADTTOOLS_ANCESTORLISTONE, ID_SADTTOOLS_ANCESTORLISTTWO,
    ID_SADTTOOLS_GENERCHECK, ID_SADTTOOLS_GENERINV,
};

// Sets the Edit menu and the toolbar together, so that the two never show different states for the
// same command.
void undoRedo(HWND window, bool undoOn, bool redoOn) {
    menu_handler(redoOn ? MENU_ENABLE : MENU_GREY, window, nullptr, MENU_EDIT, ID_SADTEDIT_REDO);
    menu_handler(undoOn ? MENU_ENABLE : MENU_GREY, window, nullptr, MENU_EDIT, ID_SADTEDIT_UNDO);
    toolbarCtl(redoOn ? TOOLBAR_ENABLE : TOOLBAR_DISABLE, ID_SADTEDIT_REDO);
    toolbarCtl(undoOn ? TOOLBAR_ENABLE : TOOLBAR_DISABLE, ID_SADTEDIT_UNDO);
}

void enableZoomIn(HWND window) {
    toolbarCtl(TOOLBAR_ENABLE, ID_SADTVIEW_ZOOMIN);
    menu_handler(MENU_ENABLE, window, nullptr, MENU_VIEW, ID_SADTVIEW_ZOOMIN);
}

HINSTANCE instanceOf(HWND window) { return (HINSTANCE)GetWindowLongPtrW(window, GWLP_HINSTANCE); }

// Takes NULL because createlist may have failed. That lets each exit of articleOrProductList call
// it without a test of its own.
void freeRows(Q9List *rows) {
    if (rows) lolons_free(rows);
}

// The one-marked question of the reports and tool windows.
int askOneMarked(HWND diagramWindow) {
    // The three answers steer the callers: Yes leaves env->nextMarked at 1, No makes them set it
    // to 0 for the run, which stands for all objects, and Cancel starts nothing.
    return messageBoxF((Q9Window)diagramWindow, Q9_MB_YESNOCANCEL | Q9_MB_ICONQUESTION,
                       translate("Q9 - 1 markerat objekt"), "%s\n\n%s\n\n%s\t\n%s\n%s",
                       translate("Du har ett (1) markerat objekt på diagrammet."),
                       translate("Vill du starta rapporten med ett markerat objekt?"),
                       translate("Ja\t-    starta rapporten med ett markerat objekt"),
                       translate("Nej\t-    starta rapporten med alla objekt"),
                       translate("Avbryt\t-    starta inte rapporten"));
}

// The row list is created before the diagram is looked for, so every way out, the early ones
// included, has to free it.
void articleOrProductList(HWND window, bool articles) {
    Q9List *rows = createlist(20);
    HWND child = (HWND)getCurrentChild();
    if (!child) {
        showNoActiveDiagram((Q9Window)window);
        freeRows(rows);
        return;
    }
    if (rows) articles ? collect_item_list(rows) : collect_product_list(rows);
    if (!rows || rows->count == 0) {
        messageBoxF((Q9Window)child, Q9_MB_ICONINFORMATION, translate("Q9 - Information"), "%s",
                    translate(articles ? "Det finns inga artiklar inlästa.\n\nIngen lista skapad.\n"
                                       : "Det finns inga produkter inlästa.\n\nIngen lista skapad.\n"));
        freeRows(rows);
        return;
    }
    if (articles) {
        // A small script for the report window, run in the order it is appended. With NAMN left
        // untranslated the lines read: dölj, kolumnlista NAMN *, sorteringslista NAMN=stigande,
        // visa.
        strlist *commands = nullptr;
        if (strlist_create(&commands, 10) && commands) {
            // The window's words stay as they are: the window reads them, not the user. The
            // column is the rows' own, translated as they are; the title prefix is translated
            // by the window.
            char line[256];
            strlist_append(commands, "dölj");
            std::snprintf(line, sizeof line, "%s %s *", "kolumnlista", translate("NAMN"));
            strlist_append(commands, line);
            std::snprintf(line, sizeof line, "%s %s=%s", "sorteringslista", translate("NAMN"), "stigande");
            strlist_append(commands, line);
            strlist_append(commands, "visa");
            openReportWindow((Q9Window)child, (Q9Instance)instanceOf(window), rows, commands, "Artiklar i");
            strlist_free(commands);
        }
    } else {
        openSearchTool((Q9Window)child, (Q9Instance)instanceOf(window), rows, "Produkter i");
    }
    freeRows(rows);
}

void articleTrace(HWND window, HWND sender) {
    HWND toolbar = getToolbar();
    // The button's check is cleared even when no diagram is open. In that case the function
    // returns below without touching the trace flag.
    if (HWND button = toolbar ? (HWND)GetPropW(toolbar, L"tracebtn") : nullptr) SendMessageW(button, BM_SETCHECK, 0, 0);
    HWND child = (HWND)getCurrentChild();
    if (!child) return;
    Env *env = GetChildEnv((Q9Window)child);
    if (!env) {
        Q9_PANIC();
        return;
    }
    // Flipped only once the diagram and its Env are known. The test below therefore reads the new
    // state: on marks the flows, off clears them.
    toggleArticleTrace();
    if (g_articleTrace) {
        if (tracedArticleList() && tracedArticleList()->count > 0) markFlowsWithArticles(tracedArticleList(), env);
    } else {
        clearFlowArticleMarks(env);
        // Switching off also empties the combo box. Its texts are not lost for good, since
        // comboNotification fills it again at the next drop-down.
        if (HWND combo = toolbar ? (HWND)GetPropW(toolbar, L"artlist") : nullptr) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    }
    if (sender) SendMessageW(sender, WM_SETFOCUS, 0, 0);
    (void)window;
}

// Works in two halves. Dropping the list down refills the combo box and empties the traced list;
// closing it up adds the chosen text to the traced list and marks the flows if tracing is on. A
// new choice thus replaces the earlier one instead of adding to it.
void comboNotification(int code, HWND combo) {
    if (code == CBN_DROPDOWN) {
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        Q9List *texts = los_create(20);
        if (texts) {
            articleComboTexts(texts);
            for (uint32_t i = 0; i < texts->count; ++i)
                if (const char *t = (const char *)texts->elements[i])
                    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)toWide(t).c_str());
            los_freeDeep(texts);
        }
        // The texts are taken off one at a time and freed here, while the list itself stays in
        // place for the choice made at close-up.
        Q9List *traced = tracedArticleList();
        while (traced && traced->count > 0) wfree(poplist(traced));
        return;
    }
    if (code != CBN_CLOSEUP) return;
    HWND child = (HWND)getCurrentChild();
    if (!child) return;
    int selected = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    Q9List *traced = tracedArticleList();
    // CB_ERR means the list was closed with nothing selected. Nothing is appended then, and the
    // traced list stays as the drop-down left it.
    if (selected != CB_ERR && traced) {
        int length = (int)SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)selected, 0);
        // The length comes without the terminating zero, so 1023 characters are the most that fit
        // the 1024 places below. An error result is negative and is stopped by the same test.
        if (length >= 0 && length < 1024) {
            wchar_t text[1024] = {0};
            SendMessageW(combo, CB_GETLBTEXT, (WPARAM)selected, (LPARAM)text);
            los_appendCopy(traced, fromWide(text).c_str());
        }
    }
    Env *env = GetChildEnv((Q9Window)child);
    if (env && traced && traced->count > 0 && g_articleTrace) markFlowsWithArticles(traced, env);
}

void markAll(HWND window) {
    HWND child = (HWND)getCurrentChild();
    if (!child) return;
    HWND focus = GetFocus();
    // Acts only while the keyboard focus is on the diagram or the main window itself. With the
    // focus in another control, such as a combo box, the command does nothing.
    if (focus != child && focus != window) return;
    Env *env = GetChildEnv((Q9Window)child);
    if (!env) {
        Q9_PANIC();
        return;
    }
    // Must be read before the loop, since the loop may mark the current object itself. The machine
    // is sent ENTER_FSM at the end only if the object was not marked beforehand.
    bool currentWasMarked = env->nextMarked > 0 && env->current_object && get_marked_object(env->current_object);
    // Slots 0 and 1 are left out, as are empty slots and text notes. An object that insertMarked
    // turns down is neither given a segment nor drawn as marked.
    for (int32_t i = 2; i < env->nextObj; ++i) {
        Q9Obj *object = env->objTab[i];
        if (!object || object->id == TEXTNOTE_Q9) continue;
        if (!insertMarked(object, env)) continue;
        // The segment a marked flow or signal is drawn with (mark_object takes it).
        if (object->id == SIGNAL_Q9) static_cast<Signal *>(object)->hitSegment = SIGNAL_SEG_MIDDLE;
        if (object->id == PIPE_Q9) static_cast<Pipe *>(object)->hitSegment = PIPE_SEG_MIDDLE;
        mark_object(object, env);
    }
    SetFocus(child);
    if (env->current_object && !currentWasMarked) fsm(ENTER_FSM, env);
}

void printCommand(HWND window, HWND child) {
    std::memset(g_printSettings, 0, sizeof g_printSettings);
    // The first four words become 25 and words 4 and 11 become 1; the memset above has set all the
    // others to 0.
    for (int i = 0; i < 4; ++i) g_printSettings[i] = 25;
    g_printSettings[4] = 1;
    g_printSettings[11] = 1;
    // The watch has to be taken while the window is surely there, before the recalculation, so
    // that diagramGone has something to compare with afterwards.
    const DiagramWatch diagram = watchDiagram((Q9Window)child);
    recalcDiagramAttributes(child);
    // A formula's box lets the user close the window: there is nothing left to print then.
    if (diagramGone(diagram)) return;
    frameOutput().openPrintSetup(window, instanceOf(window), g_printSettings);
    // A Ctrl key released while another window has the focus sends its key-up there. The diagram
    // window is given one here so that it does not go on believing the key is held.
    SendMessageW(child, WM_KEYUP, VK_CONTROL, 0);
}

// The two menu entries work as a pair in which one is checked and the other is not. Choosing the
// one already checked changes nothing and leaves the diagrams alone.
void textTemplates(HWND window, UINT id) {
    HMENU popup = rightButtonMenu(window);
    if (!popup) return;
    // The state is read before the entry is checked, otherwise the test below would always find it
    // checked. GetMenuState answers -1 for an entry the menu lacks, and as a bit pattern that
    // would look checked too, hence the separate comparison.
    UINT before = GetMenuState(popup, id, MF_BYCOMMAND);
    CheckMenuItem(popup, id, MF_BYCOMMAND | MF_CHECKED);
    if (before != (UINT)-1 && (before & MF_CHECKED)) return;
    CheckMenuItem(popup, id == ID_RMENU_TEXTMALLAR_PA ? ID_RMENU_TEXTMALLAR_AV : ID_RMENU_TEXTMALLAR_PA,
                  MF_BYCOMMAND | MF_UNCHECKED);
    g_textTemplatesOn = id == ID_RMENU_TEXTMALLAR_PA ? 1 : 0;
    applyTextTemplateFlag();
}

void openGroup(HWND window) {
    char name[261] = "";
    // A cancelled dialog returns here, so the group list and the caption stay as they were.
    if (!openDiagramGroupDialog(window, name, sizeof name)) return;
    openWorkspaceList(window, name);
    frameDiagramWindows().setWindowCaption(window, name, 0);
}

void recentFolder(HWND window, WPARAM wParam, int n) {
    const char *path = getRecentPath(n);
    if (!path) return;
    // Whole, with its separator: a recent folder is never cut to another one.
    std::string folder = path;
    // "C:\Data" becomes "C:\Data\", while "C:\" already ends in the separator and is left as it
    // is.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    // Keeps the path as it was listed, without the added separator, and in a buffer of its own.
    // addRecentPath is then not handed a pointer that came out of the very list it changes.
    char remembered[SESSION_PATH_SIZE];
    std::snprintf(remembered, sizeof remembered, "%s", path);
    id_sadtfile_open(window, wParam, folder.c_str());
    // Runs whatever came of the dialog, so a folder the user only looked into and cancelled is
    // recorded as well. The menu is rebuilt afterwards because its numbered entries follow the
    // recorded list.
    addRecentPath(remembered);
    rebuildRecentDirsMenu();
}

void windowMenuEntry(UINT id) {
    HWND target = window_of_window_menu_id(id);
    // A menu entry can outlast its window, so the handle is checked before anything is sent to it.
    if (!target || !IsWindow(target)) return;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    // Not from the keyboard (lParam 0): the diagram window drops such a restore of a minimised
    // window, which is the one this restore is for.
    if (GetWindowPlacement(target, &wp) && wp.showCmd == SW_SHOWMINIMIZED)
        SendMessageW(target, WM_SYSCOMMAND, SC_RESTORE, 1);
    SetActiveWindow(target);
}

void closeAll() {
    // The handles are gathered first because closing a window changes the list that firstChild and
    // nextChild walk. Each one is tested again just before its turn, as closing one window may
    // have taken another with it.
    HWND all[MAX_CHILDREN];
    int n = 0, i = 0;
    for (Q9Window w = firstChild(&i); w && n < MAX_CHILDREN; w = nextChild(&i)) all[n++] = (HWND)w;
    windowMenuItemCount = count_window_menu_entries();
    for (int k = 0; k < n; ++k)
        if (IsWindow(all[k])) closeOwnWindow(all[k], false);
}

void xmlExport(HWND, HWND child) {
    // Brings the formula values up to date before they are written. The result is not tested, so
    // an attribute that does not convert does not stop the export.
    recalcDiagramAttributes(child);
    // The export says itself which file failed and why.
    frameOutput().exportDiagramXml(child);
}

void toolWindow(UINT id, HWND child, Env *env) {
    if (frameListWindows().deferWhileAListEnds(id)) return;
    // The count of marked objects doubles as the choice of what the tool window covers, so it is
    // changed for the run and put back afterwards. With one marked object and the answer No it
    // goes 1, 0, 1; with three marked objects no question is asked and it stays 3.
    int saved = env->nextMarked;
    if (saved == 1) {
        int answer = askOneMarked(child);
        // The diagram may have closed while the question was up.
        if (!diagramStillOpen((Q9Window)child, env)) return;
        if (answer == Q9_IDCANCEL) {
            env->nextMarked = saved;
            return;
        }
        if (answer == Q9_IDNO) env->nextMarked = 0;
    }
    startToolWindow(id, env, 1);
    // Env belongs to the diagram window and may be gone by now, so it is written to only if that
    // window still holds it.
    if (diagramStillOpen((Q9Window)child, env)) env->nextMarked = saved;
}

void itemManager() {
    Q9List *rows = createlist(128);
    if (!rows) return;
    buildItemHandlerDisplayList(rows);
    // An empty list is taken over too: the user may have removed every library.
    if (runItemManagerDialog(rows) && getItemHandlerDisplayList(rows)) setItemHandlersFromList(rows);
    lolos_free(rows);
}

// The commands that need the current diagram, once it and its Env are known.
void diagramCommand(HWND window, UINT id, HWND child, Env *env, LPARAM) {
    // Commands without a case here fall to listCommand, which finds the current window and its Env
    // again for itself.
    switch (id) {
    case ID_SADTFILE_CLOSE:
    case ID_SADTWINDOWS_CLOSEWINDOW:
        // A disabled main window (a box is up) takes no command from the user.
        if (IsWindowEnabled(window)) closeOwnWindow(child, true);
        else PostMessageW(child, WM_CLOSE, 0, 0);
        break;
    case ID_SADTFILE_PRINT: printCommand(window, child); break;
    case ID_SADTTOOLS_SNAP: frameDiagramWindows().saveDiagramAsBitmap(child, env); break;
    case ID_SADTTOOLS_CALC: openCalcDialog(env); break;
    case ID_SADTTOOLS_TEXTSEARCH: openTextSearch(env); break;
    case ID_SADTTOOLS_IMPORT:
        // Imported data may feed formulas, so they are computed anew, but only when the import
        // reports that it did something.
        if (frameOutput().importFile(child, nullptr)) recalcDiagramAttributes(child);
        break;
    case ID_SADTVIEW_FULL:
        // A minimised window has no client area to fit the diagram into.
        if (!IsIconic(child)) frameDiagramWindows().zoomToFitActive();
        break;
    case ID_SADTVIEW_ZOOMIN: zoomInCmd(window); break;
    case ID_SADTVIEW_ZOOMOUT: zoomOutCmd(window); break;
    case ID_SADTTOOLS_SEARCH:
    case ID_SADTTOOLS_JOBLIST:
    case ID_SADTTOOLS_SUM: toolWindow(id, child, env); break;
    case ID_SADTTOOLS_EXPORTTOXML: xmlExport(window, child); break;
    default: listCommand(window, id); break;
    }
}
} // namespace

// ---- small values ---------------------------------------------------------------------------
int isArticleTrace() { return g_articleTrace; }
void toggleArticleTrace() { g_articleTrace = !g_articleTrace; }
int textTemplatesOn() { return g_textTemplatesOn; }
const int *printSettings() { return g_printSettings; }

// The page returned is a string constant of the table, so the caller must not free it. wm_command
// uses the NULL answer as its test for "not a help command".
const char *helpPageOfCommand(UINT id) {
    for (const PageRow &r : kPages)
        if (r.id == id) return r.page;
    return nullptr;
}

namespace {
// 1 for the commands that act on the current diagram window.
int needsCurrentDiagram(UINT id) {
    for (UINT d : kDiagramCommands)
        if (d == id) return 1;
    return 0;
}

// Reaches every open diagram window, not just the current one. A window without an Env is passed
// over.
void applyTextTemplateFlag() {
    int i = 0;
    for (Q9Window w = firstChild(&i); w; w = nextChild(&i))
        if (Env *env = GetChildEnv(w)) env->textTemplates = g_textTemplatesOn;
}

void rebuildRecentDirsMenu() {
    // Entries are deleted from the highest number down, so the remaining ones stay numbered
    // without gaps from the first id. With three entries the offsets go 2, 1, 0, and the count is
    // read once, before the first deletion.
    HWND window = getMainWindow();
    // The menu keeps the count of numbered entries, the start-up's included.
    for (int k = numberedItemCount(MENU_FILE) - 1; k >= 0; --k)
        menu_handler(MENU_DELETE, window, nullptr, MENU_FILE, FIRST_RECENT_FOLDER_ID + (UINT)k);
    // Each entry's id is the first id plus the number of entries already there, so the offsets run
    // 0, 1, 2 in the order of the paths. wm_command subtracts the first id again and asks
    // getRecentPath for that number, so both must follow the same order.
    for (const char *path = firstRecentPath(); path; path = nextRecentPath())
        menu_handler(MENU_ADD_RECENT, window, path, MENU_FILE,
                     FIRST_RECENT_FOLDER_ID + (UINT)numberedItemCount(MENU_FILE));
}
} // namespace

int openDiagramRecord(HWND owner, const session_window *record, int flags, int activate) {
    // openDiagram takes a record it may write to. The copy keeps the caller's const record
    // unchanged.
    session_window copy = *record;
    return frameDiagramWindows().openDiagram(owner, &copy, flags, activate);
}

namespace {
void id_sadtfile_open(HWND owner, WPARAM, const char *folder) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%s", translate("diagram "));
    if (sm_contains(prefix)) {
        sm_pop_until("id_sadtfile_open", __LINE__, "diagram");
        sm_pop_top();
    }
    SmScope choosing(translate("Väljer diagramfil"));
    trace_sm_and_send();
    char name[261] = "";
    int chosen = openDiagramFileDialog(owner, name, sizeof name, folder);
    // Ended by hand rather than at the end of the function, so that the choosing message is not
    // still up while the diagram is being opened.
    choosing.end();
    clearStatusText();
    trace_sm_and_send();
    // Needs both an accepted dialog and a name; an empty name opens nothing.
    if (chosen && *name) {
        session_window record;
        initSessionWindow(&record);
        setSessionWindowPath(&record, name);
        // A refusal has said why in its own box.
        if (frameDiagramWindows().openDiagram(owner, &record, 0, 1) && frameDiagramWindows().zoomToFitActive())
            enableZoomIn(getMainWindow() ? getMainWindow() : owner);
    }
    trace_sm_and_send();
}

// ---- reports and tool windows ---------------------------------------------------------------
void listCommand(HWND window, UINT id) {
    if (frameListWindows().deferWhileAListEnds(id)) return;
    HWND child = (HWND)getCurrentChild();
    if (!child) {
        showNoActiveDiagram((Q9Window)window);
        return;
    }
    Env *env = GetChildEnv((Q9Window)child);
    if (!env) {
        Q9_PANIC();
        return;
    }
    int saved = env->nextMarked;
    // This first switch takes the commands that do not ask the one-marked question. They return
    // directly and leave nextMarked alone, so there is nothing to restore.
    switch (id) {
    case ID_SADTTOOLS_ANCESTORLISTONE:
    case ID_SADTTOOLS_ANCESTORLISTTWO:
        // The ancestor lists expect exactly one marked object. With none or several the user is
        // asked first, and No drops the command.
        if (env->nextMarked != 1 && askManyMarked((Q9Window)child) == Q9_IDNO) return;
        if (!diagramStillOpen((Q9Window)child, env)) return;
        if (id == ID_SADTTOOLS_ANCESTORLISTONE) toolsAncestorListOne(env);
        else toolsAncestorListTwo(env);
        return;
    case ID_SADTTOOLS_GENERCHECK: toolsGenerCheck(env); return;
    default: break;
    }
    if (env->nextMarked == 1) {
        int answer = askOneMarked(child);
        if (answer == Q9_IDCANCEL || !diagramStillOpen((Q9Window)child, env)) return;
        if (answer == Q9_IDNO) env->nextMarked = 0;
    }
    // Set after the question, so the list sees the count the user settled on: 0 when one object is
    // marked but the answer was No.
    setSearchGuiMarkedCount(env->nextMarked);
    switch (id) {
    case ID_SADTTOOLS_CONTACTLIST: toolsContactList(env); break;
    case ID_SADTTOOLS_REFLIST: toolsRefList(env); break;
    case ID_SADTTOOLS_ATTRIBUTE: toolsAttributeList(env); break;
    case ID_SADTTOOLS_PICTURELISTONE: toolsPictureListOne(env); break;
    case ID_SADTTOOLS_PICTURELISTTWO: toolsPictureListTwo(env); break;
    case ID_SADTTOOLS_GENERINV: toolsGenerInv(env); break;
    default: Q9_PANIC(); break;
    }
    if (diagramStillOpen((Q9Window)child, env)) env->nextMarked = saved;
}

void startToolWindow(UINT id, Env *env, int kind) {
    HWND child = (HWND)env->hwnd;
    HINSTANCE instance = instanceOf(child);
    // Room for one row per object slot, and at least one row, so that an empty diagram does not
    // ask for a list of size 0.
    Q9List *rows = createlist((uint32_t)(env->nextObj > 0 ? env->nextObj : 1));
    if (!rows) {
        messageBoxF((Q9Window)child, Q9_MB_ICONHAND, translate("Q9 - Internt fel"), "%s",
                    translate("Kunde inte skapa lista för indata till sökverktyget.\nProva att starta om Q9 och "
                              "försök igen."));
        return;
    }
    // Formula values computed earlier are dropped first, so that the rows are built from values
    // that fit the diagram as it is now.
    invalidateFormulaAttrs(env->objTab, env->nextObj);
    if (!PrepareLOLONS(env, rows, kind)) {
        messageBoxF((Q9Window)child, Q9_MB_ICONHAND, translate("Q9 - Internt fel"), "%s",
                    translate("Kunde inte förbereda data till sökverktyget.\nProva att starta om Q9 och försök "
                              "igen."));
        // Preparation may have filled part of the list before it failed, so the rows are freed
        // here as well.
        freeCompactRows(rows);
        return;
    }
    setSearchGuiMarkedCount(env->nextMarked);
    // Search and job list are told apart by id; the last branch is the sums, the only other id
    // toolWindow is called with.
    if (id == ID_SADTTOOLS_SEARCH) openSearchToolTitled((Q9Window)child, (Q9Instance)instance, rows);
    else if (id == ID_SADTTOOLS_JOBLIST) openJobListFor((Q9Window)child, (Q9Instance)instance, rows);
    else openSumsIn((Q9Window)child, (Q9Instance)instance, rows);
    freeCompactRows(rows);
}

// ---- zoom and the diagram's area ------------------------------------------------------------
// The current diagram's zoom times numerator / denominator, held to 100..1400; the new zoom,
// or 0 when nothing changed.
int setZoomFactor(HWND window, int numerator, int denominator) {
    HWND child = (HWND)getCurrentChild();
    if (!child || denominator == 0) return 0;
    Env *env = GetChildEnv((Q9Window)child);
    if (!env) return 0;
    // In 64 bits: a zoom read from elsewhere must not overflow the product.
    int64_t wanted = (int64_t)env->height * numerator / denominator;
    // These two limits only make the value fit the 32-bit cast below. The real range is held by
    // setZoom, which still sees that too much was asked for.
    if (wanted > SESSION_ZOOM_MAX * 2) wanted = SESSION_ZOOM_MAX * 2;
    if (wanted < 0) wanted = 0;
    int zoom = setZoom(env->height, (int32_t)wanted, env->Px, env->Py);
    if (!zoom) return 0;
    // Buttons and scroll bars are brought in line with the new zoom before the state machine gets
    // its event.
    frameDiagramWindows().setZoomButtons(window, zoom);
    frameDiagramWindows().fixScrollBars(env);
    fsm(TRNSFRD_FSM, env);
    return zoom;
}

int zoomOutCmd(HWND window) {
    // GetKeyState is negative while the key is down. Ctrl gives the finer step: 500 goes to 600
    // instead of 700.
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    return setZoomFactor(window, ctrl ? 12 : 14, 10);
}

int zoomInCmd(HWND window) {
    // Ctrl gives the finer step here too: 500 goes to 450 instead of 350. The steps do not undo
    // each other exactly: 500 zoomed out is 700, and zoomed in again 490.
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    return setZoomFactor(window, ctrl ? 9 : 7, 10);
}
} // namespace

int enlargeDiagramArea(Env *env, int percent) {
    // wm_command passes on what GetChildEnv gives without testing it, so NULL has to be accepted
    // here.
    if (!env) return 0;
    // Ten percent gives 1.1, so an extent of 1005 becomes 1105.5 and is cut to 1105. The sums stay
    // in double until they have passed the limit, so a large area cannot overflow before it is
    // refused.
    const double factor = percent * 0.01 + 1.0;
    const double width = std::trunc(env->dia_maxX * factor), height = std::trunc(env->dia_maxY * factor);
    Q9Rect *r = env->border && env->border->id == BORDER_Q9 ? &static_cast<Border *>(env->border)->mRect : nullptr;
    // Held where a diagram file can place objects, so that nothing the model adds to the area
    // overflows.
    if ((r ? r->left : 0) + width > MODEL_COORDINATE_LIMIT || (r ? r->top : 0) + height > MODEL_COORDINATE_LIMIT) {
        windowServices().childMsgToStatusBar(env, 1, "Diagramytan kan inte bli större.");
        return 0;
    }
    // Nothing is written until the limit has been checked, so a refusal leaves border and extent
    // untouched. Left and top stay put: the area grows to the right and downwards.
    if (r) {
        r->right = (int32_t)(r->left + width);
        r->bottom = (int32_t)(r->top + height);
    }
    env->dia_maxX = (int32_t)width;
    env->dia_maxY = (int32_t)height;
    redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py);
    setChildModified(env, 1);
    return 1;
}

namespace {
// Every formula of the diagram computed anew; 1 when every attribute converted, 0 also when
// the window is not (or no longer) a diagram window.
int recalcDiagramAttributes(HWND diagramWindow) {
    // The window may have gone while a box of the command that comes here was up.
    const DiagramWatch diagram = watchDiagram((Q9Window)diagramWindow);
    Env *env = diagram.window ? GetChildEnv(diagram.window) : nullptr;
    if (!env) return 0;
    // Without this, values computed earlier could be used again and the loop would not compute
    // them anew.
    invalidateFormulaAttrs(env->objTab, env->nextObj);
    int all = 1;
    for (int32_t i = 0; i < env->nextObj; ++i) {
        Q9Obj *object = env->objTab[i];
        Q9List *attributes = object ? getQ9ObjAttr(object) : nullptr;
        if (!attributes) continue;
        // The converted row is thrown away; the conversion is run for the computing it causes. One
        // attribute that fails sets the result to 0, but the remaining objects are still worked
        // through.
        Q9List *row = lons_create(32);
        if (!row) return 0;
        if (!convertAttributes(row, attributes, object)) all = 0;
        // Freed before the check below, so that leaving early does not leak the row. That check
        // must in turn come before the loop condition, which reads env again.
        lons_freeDeep(row);
        // A formula's box lets the user close the window, and the objects go with it.
        if (diagramGone(diagram)) return 0;
    }
    return all;
}
} // namespace

// ---- the handler ----------------------------------------------------------------------------
LRESULT wm_command(HWND window, WPARAM wParam, LPARAM lParam) {
    // The low word is the command or control id and the high word the notification code. For a
    // control, lParam is its window handle, which the combo box and the group list below rely on.
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    // The article combo box is taken first, and its other notifications, such as a changed
    // selection, are swallowed without effect.
    if (id == ID_ARTLIST) {
        if (code == CBN_DROPDOWN || code == CBN_CLOSEUP) comboNotification(code, (HWND)lParam);
        return 1;
    }
    if (const char *page = helpPageOfCommand(id)) {
        openHelpFile(window, 0, "help", page, "html", HELP_DOCUMENT);
        return 1;
    }
    if (needsCurrentDiagram(id)) {
        HWND child = (HWND)getCurrentChild();
        if (!child) {
            // Text search names no owner for its box.
            showNoActiveDiagram(id == ID_SADTTOOLS_TEXTSEARCH ? nullptr : (Q9Window)window);
            return 1;
        }
        Env *env = GetChildEnv((Q9Window)child);
        if (!env) {
            Q9_PANIC();
            return 1;
        }
        diagramCommand(window, id, child, env, lParam);
        return 1;
    }
    switch (id) {
    case ID_SADTFILE_OPEN: id_sadtfile_open(window, wParam, nullptr); break;
    // Posted, not sent, so this handler has returned before the main window starts to close.
    case ID_SADTFILE_EXIT: PostMessageW(window, WM_CLOSE, 0, 0); break;
    case ID_SADTFILE_OPENWORKSPACE: openGroup(window); break;
    case ID_SADTFILE_CLOSEWORKSPACE: id_sadtfile_closeworkspace(window, wParam, lParam); break;
    case ID_RMENU_TEXTMALLAR_PA:
    case ID_RMENU_TEXTMALLAR_AV: textTemplates(window, id); break;
    case ID_SADTHELP_TOD: {
        // Lives to the end of the block. SendMessageW returns only when the message has been
        // handled, so the id is valid throughout; with a posted message the object would be gone
        // first.
        HandedOut handed(window, HANDOUT_TIPS);
        SendMessageW(window, WM_APP, APP_TIPS, handed.id());
        break;
    }
    case ID_SADTTOOLS_ITEMLIST: articleOrProductList(window, true); break;
    case ID_SADTTOOLS_PRODLIST: articleOrProductList(window, false); break;
    case ID_SADTTOOLS_TRACE: articleTrace(window, (HWND)lParam); break;
    case ID_SADTWINDOWS_MINALL: {
        int i = 0;
        for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) SendMessageW((HWND)w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    }
    case ID_SADTEDIT_MARKALL: markAll(window); break;
    case ID_Q9FILE_ENLARGE10:
    case ID_Q9FILE_ENLARGE20:
    case ID_Q9FILE_ENLARGE30:
    case ID_Q9FILE_ENLARGE40:
        // Counts on the four ids being consecutive: ID_Q9FILE_ENLARGE30 lies 2 above the first,
        // which gives 10 * 3 = 30 percent.
        if (HWND child = (HWND)getCurrentChild())
            enlargeDiagramArea(GetChildEnv((Q9Window)child), 10 * (int)(id - ID_Q9FILE_ENLARGE10 + 1));
        break;
    case ID_SADTEDIT_UNDO: undoRedo(window, false, true); break;
    case ID_SADTEDIT_REDO: undoRedo(window, false, false); break;
    case ID_SADTEDIT_MARK: rubberBandMarkMode = !rubberBandMarkMode; break;
    case ID_SADTHELP_LASTERR:
        showLatestError((Q9Window)window);
        if (HWND child = (HWND)getCurrentChild()) SetFocus(child);
        break;
    case ID_SADTHELP_ABOUT: showAboutBox(window); break;
    case ID_SADTWINDOWS_CLOSEALL: closeAll(); break;
    case ID_GROUPLIST: workspaceListNotify(window, (HWND)lParam, code); break;
    case ID_SADTFILE_ITEMMANAGER: itemManager(); break;
    // Named so that they end here and are not tried against the number ranges below.
    case ID_SADTTOOLS_TRACECOLOR:
    case ID_SADTWINDOWS_WINDOWS:
    case ID_SADTEDIT_CUT:
    case ID_SADTEDIT_COPY:
    case ID_SADTEDIT_PASTE: break;
    default:
        // The upper bound follows the entries in the menu right now. With three recent folders the
        // offsets 0 to 2 are accepted, and offset 3 goes on to the Window menu test.
        if (id >= FIRST_RECENT_FOLDER_ID && id < FIRST_RECENT_FOLDER_ID + (UINT)numberedItemCount(MENU_FILE))
            recentFolder(window, wParam, (int)(id - FIRST_RECENT_FOLDER_ID));
        else if (id >= WINDOW_MENU_FIRST_ID && id < WINDOW_MENU_FIRST_ID + (UINT)count_window_menu_entries())
            windowMenuEntry(id);
        break; // the inert commands: Spara, Nytt, Visa rutnät ...
    }
    return 1;
}
