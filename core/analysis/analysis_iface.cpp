// analysis_iface.cpp: the latest-error store and the openers' table with its loud defaults.
#include "analysis/analysis_iface.h"

#include <cstdio>

#include "analysis/textsearch.h"
#include "frame/diag.h"
#include "items/handlers.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "hook_table.h"

namespace {
char g_message[4096];
char g_diagram[256];
bool g_stored = false;
int g_count = 0;
char g_time[9] = "00:00.00";

// Without the front end no list window can be made: said as the window's own failure says it.
void noWindow() {
    Q9_PANIC();
    messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9 rapport - Systemfel"), "%s", translate("Kunde inte skapa sökfönster."));
}
void noSearchTool(Q9Window, Q9Instance, Q9List *, const char *) { noWindow(); }
void noReportWindow(Q9Window, Q9Instance, Q9List *, strlist *, const char *) { noWindow(); }
void noListWindow(Q9Window, Q9Instance, Q9List *) { noWindow(); }

ListWindowOpeners openerDefaults() { return ListWindowOpeners{noSearchTool, noReportWindow, noListWindow, noListWindow}; }
ListWindowOpeners g_openers = openerDefaults();

} // namespace

// Only from the program folder, by full path; the library is never unloaded.
int loadWordSearch() {
    char full[ITEM_PATH_SIZE + 64];
    if (!resolveItemLibraryPath("WordSearch.dll", full, sizeof full)) return 0;
    void *module = itemLibraryOps().load(full);
    void *function = module ? itemLibraryOps().symbol(module, "FindInWordAndConvert") : nullptr;
    blirt("textsearch", 1, "loadWordSearch", "%s: %s", full, function ? "ok" : module ? "no export" : "not loaded");
    setWordSearchFunction(reinterpret_cast<FindInWordAndConvertFn>(function));
    return function ? 1 : 0;
}

void setLatestError(const char *message) {
    std::snprintf(g_message, sizeof g_message, "%s", message ? message : "");
    g_diagram[0] = 0;
    g_stored = true;
}

void setLatestErrorDetail(const char *diagramName, const char *message) {
    setLatestError(message);
    if (diagramName && *diagramName) std::snprintf(g_diagram, sizeof g_diagram, "%s", diagramName);
}

void showLatestError(Q9Window owner) {
    if (!g_stored || !g_message[0]) return;
    ++g_count;
    char title[512];
    if (g_diagram[0])
        std::snprintf(title, sizeof title, "(%d)   %s - %s   [%s]", g_count, translate("Senaste felmeddelande"),
                      g_diagram, g_time);
    else
        std::snprintf(title, sizeof title, "(%d)   %s   [%s]", g_count, translate("Senaste felmeddelande"), g_time);
    messageBoxF(owner, Q9_MB_ICONINFORMATION, title, "%s", g_message);
}

int &lastErrorCount() { return g_count; }
char *lastErrorTime() { return g_time; }

namespace {
void noToolWindow(Env *) { noWindow(); }
ToolWindowOpeners g_tools{noToolWindow, noToolWindow};
int g_calcOpen = 0, g_textSearchOpen = 0;
} // namespace

void openCalcDialog(Env *env) { g_tools.openCalcDialog(env); }
void openTextSearch(Env *env) { g_tools.openTextSearch(env); }
const ToolWindowOpeners &toolWindowOpeners() { return g_tools; }
ToolWindowOpeners defaultToolWindowOpeners() { return ToolWindowOpeners{noToolWindow, noToolWindow}; }
ToolWindowOpeners setToolWindowOpeners(const ToolWindowOpeners &t) {
    return takeHookEntries(g_tools, t, defaultToolWindowOpeners());
}
int isCalcDialogOpen() { return g_calcOpen; }
void setCalcDialogOpen(int open) { g_calcOpen = open ? 1 : 0; }
int isTextSearchOpen() { return g_textSearchOpen; }
void setTextSearchOpen(int open) { g_textSearchOpen = open ? 1 : 0; }
const ListWindowOpeners &listWindowOpeners() { return g_openers; }
ListWindowOpeners defaultListWindowOpeners() { return openerDefaults(); }

ListWindowOpeners setListWindowOpeners(const ListWindowOpeners &t) {
    return takeHookEntries(g_openers, t, openerDefaults());
}

void openSearchTool(Q9Window diagram, Q9Instance instance, Q9List *rows, const char *titlePrefix) {
    g_openers.openSearchTool(diagram, instance, rows, titlePrefix);
}
void openSearchToolTitled(Q9Window diagram, Q9Instance instance, Q9List *rows) {
    openSearchTool(diagram, instance, rows, "Sök i");
}
void openReportWindow(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands, const char *titlePrefix) {
    g_openers.openReportWindow(diagram, instance, rows, commands, titlePrefix);
}
void openJobListFor(Q9Window diagram, Q9Instance instance, Q9List *rows) { g_openers.openJobListFor(diagram, instance, rows); }
void openSumsIn(Q9Window diagram, Q9Instance instance, Q9List *rows) { g_openers.openSumsIn(diagram, instance, rows); }
