// mainwnd_startup.cpp: the start-up subcommand of the main window, from the session file to the
// first diagram on the board.
#include "win/frame/mainwnd_startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/board.h"
#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/menustatus.h"
#include "frame/options.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "model/childtable.h"
#include "model/env.h"
#include "win/frame/context_help.h"
#include "win/frame/frame_hooks.h"
#include "win/frame/groups_iface.h"
#include "win/frame/helper.h"
#include "win/frame/host_win.h"
#include "win/frame/mainwnd.h"
#include "win/frame/mainwnd_menuloop.h"
#include "win/frame/menu.h"
#include "win/frame/samefile.h"
#include "win/frame/toolbar.h"
#include "win/frame/win_utility.h"
#include "win/frame/wm_command.h"
#include "win/resource.h"
#include "win/wtext.h"

namespace {
const char *kFile = "mainwnd_startup";
UINT g_startupCommand = 0;

// Counts the plain files matching the pattern, directories left out. The first one found, in the
// file system's order, goes to first, which stays untouched when there is none.
int countFiles(const wchar_t *pattern, std::wstring *first) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (n == 0 && first) *first = data.cFileName;
            ++n;
        }
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return n;
}

void openOne(HWND window, const std::string &path) {
    // The zoom works on the active diagram, so it runs only after a successful opening; otherwise
    // it would change another window.
    if (frameDiagramWindows().openDiagramPath(window, path.c_str(), 0, 1)) frameDiagramWindows().zoomToFitActive();
}
} // namespace

void patchStartupMenu(HWND window) {
    HMENU bar = GetMenu(window);
    HMENU file = GetSubMenu(bar, MENU_FILE), tools = GetSubMenu(bar, MENU_TOOLS), help = GetSubMenu(bar, MENU_HELP);
    // An entry that opens a popup has no command id from the menu resource, so these are found by
    // position and given one. Inserting or moving entries in the resource means changing the
    // position constants too.
    setMenuEntryId(file, RECENT_FOLDERS_POSITION, ID_RECENT_FOLDERS);
    EnableMenuItem(file, RECENT_FOLDERS_POSITION, MF_BYPOSITION | MF_ENABLED);
    setMenuEntryId(tools, PICTURES_POSITION, ID_SADTTOOLS_PICTURELIST);
    setMenuEntryId(tools, ANCESTORS_POSITION, ID_SADTTOOLS_ANCESTORLIST);
    setMenuEntryId(help, HELPME_POSITION, ID_SADTHELP_HELPME);
    setMenuEntryId(file, OPTIONS_POSITION, ID_SADTFILE_OPTIONS);
    EnableMenuItem(file, OPTIONS_POSITION, MF_BYPOSITION | MF_ENABLED);
    if (HMENU options = GetSubMenu(file, OPTIONS_POSITION))
        EnableMenuItem(options, ID_SADTFILE_ITEMMANAGER, MF_BYCOMMAND | MF_ENABLED);
    menu_handler(MENU_ENABLE, window, nullptr, MENU_FILE, ID_SADTFILE_NEWWORKSPACE);
    menu_handler(MENU_ENABLE, window, nullptr, MENU_FILE, ID_SADTFILE_OPENWORKSPACE);
    static const struct {
        int position;
        UINT id;
    } greyed[] = {{MENU_FILE, ID_SADTFILE_NEW},         {MENU_FILE, ID_SADTFILE_NEWWORKSPACE},
                  {MENU_FILE, ID_SADTFILE_SAVE},        {MENU_FILE, ID_SADTFILE_SAVEAS},
                  {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOHTML}, {MENU_TOOLS, ID_SADTTOOLS_EXPORTTODB},
                  {MENU_TOOLS, ID_SADTTOOLS_EXPORTTOXML},  {MENU_FILE, ID_SADTFILE_SAVEALL},
                  {MENU_FILE, ID_SADTFILE_PRINT},       {MENU_WINDOW, ID_SADTWINDOWS_NEWWINDOW}};
    for (const auto &g : greyed) menu_handler(MENU_GREY, window, nullptr, g.position, g.id);
    // The toolbar buttons of three commands greyed above, kept in step with the menu.
    toolbarCtl(TOOLBAR_DISABLE, ID_SADTFILE_NEW);
    toolbarCtl(TOOLBAR_DISABLE, ID_SADTFILE_SAVE);
    toolbarCtl(TOOLBAR_DISABLE, ID_SADTFILE_SAVEALL);
}

void subcommand_x_raise_session(HWND window, SessionPlacement *placement) {
    int depth = sm_depth();
    SmScope reading;
    reading.push("-!-");
    reading.pushf(translate("läser %s"), fileNamePart(getSessionFile()));
    trace_sm_and_send();
    int errors = read_session_file(getSessionFile(), placement, (Q9Window)window);
    // Read errors are shown only with the debug option on; otherwise the start goes on without a
    // box.
    if (errors && optionValue(OPTV_DEBUG))
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Fel vid inläsning av sessionsfilen"),
                    translate("Vid inläsning av sessionsfilen %s\nuppkom %d fel. Läs i Q9-loggen"), getSessionFile(), errors);
    // Ended by hand before the trace and the depth check. Left to the destructor, its entries
    // would still be on the path and the depth would not match the one taken at entry.
    reading.end();
    clearStatusText();
    trace_sm_and_send();
    exit_outdoor_check_sm(depth, kFile, __LINE__);
}

// Chooses what to show when neither session nor command line gave anything. Two or more recent
// folders open nothing, one becomes the current directory, and none leaves the directory as it is.
// Groups go before diagrams: one *.pws beside five *.q9 opens the group alone. Each path returns
// 1.
int startWithoutFiles(HWND window) {
    int recent = recentPathCount();
    if (recent >= 2) return 1;
    std::string folder;
    if (recent == 1) {
        folder = getRecentPath(0);
        if (!SetCurrentDirectoryW(toWide(folder.c_str()).c_str())) return 1;
    }
    auto command = [&](UINT id) {
        // With one recent folder the command is only stored, for takeStartupCommand to hand over
        // later; with none it runs at once, inside this call.
        if (recent == 1) g_startupCommand = id;
        else SendMessageW(window, WM_COMMAND, id, 0);
    };
    std::wstring first;
    int groups = countFiles(L"*.pws", &first);
    if (groups == 1) {
        std::string name;
        if (!nameFromWide(window, first.c_str(), name)) return 1;
        // A group with a single diagram opens that diagram too; a larger one leaves the choice to
        // the user.
        if (openWorkspaceList(window, name.c_str()) && groupEntryCount() == 1) openOne(window, groupEntryPath(0));
        return 1;
    }
    if (groups >= 2) {
        command(ID_SADTFILE_OPENWORKSPACE);
        return 1;
    }
    int diagrams = countFiles(L"*.q9", &first);
    if (diagrams == 1) {
        std::string name;
        // The search gives a bare name, so the recent folder is put in front: "C:\a" and "x.q9"
        // become "C:\a\x.q9".
        if (nameFromWide(window, first.c_str(), name)) openOne(window, recent == 1 ? folder + "\\" + name : name);
    } else if (diagrams >= 2) {
        command(ID_SADTFILE_OPEN);
    } else if (recent == 1) {
        if (messageBoxF((Q9Window)window, Q9_MB_YESNO, translate("Q9: användarstöd"), "%s",
                        translate("Vill du veta mer om hur man kommer igång?")) == Q9_IDYES)
            showGeneralHelp(window);
    } else {
        SendMessageW(window, WM_COMMAND, ID_SADTFILE_NEW, 0);
    }
    return 1;
}

// Reading clears the command, so it is handed out once; 0 means that none waits.
UINT takeStartupCommand() {
    const UINT id = g_startupCommand;
    g_startupCommand = 0;
    return id;
}

void subcommand_x_no_param(HWND window, WPARAM, const char *, int groupOpened) {
    int depth = sm_depth();
    int records = 0;
    session_window record;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%s", translate("diagram "));
    for (int more = firstSessionWindow(SESSION_PATH_ORDER, &record); more; more = nextSessionWindow(&record)) {
        // Counts records read, not windows opened. A session whose files are all gone therefore
        // still keeps startWithoutFiles from running.
        ++records;
        int i = 0;
        for (Q9Window w = firstChild(&i); w; w = nextChild(&i))
            if (Env *env = GetChildEnv(w)) env->active = 0;
        // The previous record's diagram leaves the path before the next is opened, so at most one
        // remains at the end.
        if (sm_contains(prefix)) {
            sm_pop_until("subcommand_x_no_param", __LINE__, prefix);
            sm_pop_top();
        }
        // A missing file gets the opener's own message; the rest still open.
        openDiagramRecord(window, &record, 0, 1);
    }
    if (records == 0 && !groupOpened) startWithoutFiles(window);
    // The last diagram opened keeps its two entries on the path: from depth 4, the check expects 6
    // with a window open and 4 without.
    exit_outdoor_check_sm(depth + (getNumberOfChildren() > 0 ? 2 : 0), kFile, __LINE__);
}

// The session's active window comes to the front: the first record marked active whose path
// an open diagram window shows.
static void raiseSessionActiveWindow() {
    session_window record;
    for (int more = firstSessionWindow(SESSION_FILE_ORDER, &record); more; more = nextSessionWindow(&record)) {
        // collectSessionRecords marks a window that is active or was last active, so several
        // records can carry the mark. One without an open window is passed over, and the first
        // match ends the search.
        if (record.active != 1) continue;
        int i = 0;
        for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) {
            Env *env = GetChildEnv(w);
            if (env && sameFile(env->Filename, record.path)) {
                SetForegroundWindow((HWND)w);
                return;
            }
        }
    }
}
void openCommandLineFiles(HWND window, const char *files) {
    int depth = sm_depth();
    // Whole: a name is never cut to a buffer; the opener refuses one too long for its record.
    std::string copy(files ? files : "");
    // The splitter writes in the copy and hands out allocated names, which are freed here one by
    // one.
    char *names[MAX_ARGUMENTS] = {nullptr};
    int n = splitArgumentsUnquoted(&copy[0], names, MAX_ARGUMENTS);
    for (int i = 0; i < n; ++i) {
        if (!canAddChild()) { // the names left are said in one box, never dropped in silence
            std::string notOpened = std::string(translate("Öppnades inte:")) + "\n";
            // Starts at the name that found no room. Of five names stopped at i = 3, names 3 and 4
            // are listed and freed here, and the break skips the free at the loop's end, so no
            // name is freed twice.
            for (int j = i; j < n; ++j) {
                notOpened += std::string("    ") + names[j] + "\n";
                wfree(names[j]);
            }
            showWindowLimit((notOpened + "\n").c_str());
            break;
        }
        std::string name = names[i];
        // Only a full pair of quotes is removed; a single quote character is shorter than 2 and
        // stays.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        name = diagramFileName(name.c_str());
        if (frameDiagramWindows().openDiagramPath(window, name.c_str(), 0, 1)) frameDiagramWindows().zoomToFitActive();
        // The diagram's two entries come off before the next file, so the depth at the end equals
        // that at the start.
        sm_pop_top();
        sm_pop_top();
        wfree(names[i]);
    }
    exit_outdoor_check_sm(depth, kFile, __LINE__);
}

void subcommand_x(HWND window, WPARAM wParam, const char *files) {
    setStepwise(0);
    // These four entries have no pops of their own; resetStatePathToBoard clears them near the
    // end.
    sm_push("-!-");
    sm_push(translate("Initierar arbetsarean"));
    sm_push("-!-");
    sm_push(translate("laddar inställningar"));
    SessionPlacement placement{};
    // Defaults set before the session file is read: the window as it stands now, with -1, -1 for
    // the minimized and maximized positions, which Windows takes as not set.
    placement.flags = 0;
    placement.show = SW_SHOWNORMAL;
    placement.minPosition = Q9Point{-1, -1};
    placement.maxPosition = Q9Point{-1, -1};
    RECT r;
    GetWindowRect(window, &r);
    placement.normal = Q9Rect{r.left, r.top, r.right, r.bottom};
    subcommand_x_raise_session(window, &placement);
    dedupeSessionPaths();
    // The id is worked out anew for each folder from the items already numbered. If there are none
    // at first, three folders get FIRST_RECENT_FOLDER_ID + 0, + 1 and + 2.
    for (int n = 0; n < recentPathCount(); ++n)
        menu_handler(MENU_ADD_RECENT, window, getRecentPath(n), MENU_FILE, FIRST_RECENT_FOLDER_ID + numberedItemCount(MENU_FILE));
    int groupOpened = 0;
    // An empty string means the session had no group. A group that fails to open leaves
    // groupOpened at 0, so the search for files can still run.
    if (const char *group = getSessionWorkspace(); *group) {
        if (openWorkspaceList(window, group)) {
            frameDiagramWindows().setWindowCaption(window, group, 0);
            groupOpened = 1;
        }
        clearStatusText();
        trace_sm_and_send();
    }
    // Files on the command line take the place of the session's diagrams, which are then not
    // reopened. The session's group has been opened in either case.
    if (files && *files)
        openCommandLineFiles(window, files);
    else
        subcommand_x_no_param(window, wParam, files, groupOpened);
    resetStatePathToBoard(window);
    clearStatusText();
    trace_sm_and_send();
    raiseSessionActiveWindow();
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%s", translate("diagram "));
    // The reset above took the diagram off the path. It is put back for the current window, unless
    // bringing the active window forward has already done so.
    if (!sm_contains(prefix)) {
        if (HWND child = (HWND)getCurrentChild()) {
            Env *env = GetChildEnv((Q9Window)child);
            if (env) sm_push_diagram("subcommand_x", __LINE__, env->Filename);
            else Q9_PANIC();
        }
    }
}
