// analysis_iface.cpp: the least analysis tools, and the latest-error store.
#include "analysis/analysis_iface.h"

#include <cstdio>

#include "frame/diag.h"
#include "frame/terms.h"

namespace {
char g_message[4096];
char g_diagram[256];
bool g_stored = false;
int g_count = 0;
char g_time[9] = "00:00.00";
} // namespace

int loadWordSearch() { return 0; }

void setLatestErrorDetail(const char *diagramName, const char *message) {
    std::snprintf(g_message, sizeof g_message, "%s", message ? message : "");
    if (diagramName && *diagramName) std::snprintf(g_diagram, sizeof g_diagram, "%s", diagramName);
    g_stored = true;
}

void showLatestError(Q9Window owner) {
    if (!g_stored) return;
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
int isSearchGuiOpen() { return 0; }
Q9Window getSearchGuiWindow() { return nullptr; }

namespace {
int g_markedCount;
}

void openCalcDialog(Env *) {}
void openTextSearch(Env *) {}
int setSearchGuiMarkedCount(int count) {
    int previous = g_markedCount;
    g_markedCount = count;
    return previous;
}
void toolsContactList(Env *) {}
void toolsRefList(Env *) {}
void toolsAttributeList(Env *) {}
void toolsPictureListOne(Env *) {}
void toolsPictureListTwo(Env *) {}
void toolsGenerInv(Env *) {}
void toolsAncestorListOne(Env *) {}
void toolsAncestorListTwo(Env *) {}
void toolsGenerCheck(Env *) {}
int askManyMarked(Q9Window owner) {
    return messageBoxF(owner, Q9_MB_YESNO | Q9_MB_ICONQUESTION, "Q9", "%s\n\n%s",
                       translate("Du har inte ett (1) markerat objekt på diagrammet."),
                       translate("Vill du starta rapporten med många markerade objekt?")) == Q9_IDYES
               ? Q9_IDYES
               : Q9_IDNO;
}
int PrepareLOLONS(Env *, Q9List *, int) { return 0; }
void openSearchToolTitled(Q9Window, Q9Instance, Q9List *) {}
void openJobListFor(Q9Window, Q9Instance, Q9List *) {}
void openSumsIn(Q9Window, Q9Instance, Q9List *) {}
void openSearchTool(Q9Window, Q9Instance, Q9List *, const char *) {}
void openReportWindow(Q9Window, Q9Instance, Q9List *, strlist *, const char *) {}
