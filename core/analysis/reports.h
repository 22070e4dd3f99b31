// reports.h: the reports of the Tools menu: the row sets PrepareLOLONS makes from a diagram
// (one row per object, role, document reference, picture slot, attribute, visited object or
// resource with material), the report commands that build them and open their list windows
// with start commands, and the openers of the job and sum windows they use, which the front
// end installs.
#pragma once
#include <cstdint>

#include "frame/command_ids.h"
#include "list/list.h"
#include "q9types.h"

struct Env;
struct strlist;

enum {
    REPORT_KIND_OBJECTS = 1,
    REPORT_KIND_MATERIAL = 2,
    REPORT_KIND_CONTACTS = 4,
    REPORT_KIND_DOCREFS = 5,
    REPORT_KIND_PICTURES = 6,
    REPORT_KIND_ATTRIBUTES = 7,
    REPORT_KIND_PREDECESSORS = ID_SADTTOOLS_ANCESTORLISTONE,
    REPORT_KIND_SUCCESSORS = ID_SADTTOOLS_ANCESTORLISTTWO,
};
enum {
    REPORT_COLUMN_LINE_MAX = 1023, // a start command's column line
    REPORT_NAME_MAX = 255,         // a column name taken from a row
    REPORT_RESOURCES_MAX = 1024,   // resources taken from the marked objects
};

// Appends the rows of the kind (never empties the set); every row is a compact row (freed
// with freeCompactRows). The result by kind: 1 the last conversion's; 2 1 when rows were made
// (else 0 after its box); 4 and 7 1; 5, 6 and the walks nonzero when a row was made. 0 also
// when the rows would not fit the allocator beside the diagram (nothing appended then), and 0
// for 1 and 7 when the diagram's window was closed under a box of a formula they compute (the
// rows end there; the caller looks its window up again before it touches the Env).
int PrepareLOLONS(Env *env, Q9List *rows, int kind);

// ---- the report commands -------------------------------------------------------------------
void toolsContactList(Env *env);
void toolsRefList(Env *env);
void toolsAttributeList(Env *env);
void toolsPictureListOne(Env *env);
void toolsPictureListTwo(Env *env);
void toolsGenerInv(Env *env);
void toolsAncestorListOne(Env *env);
void toolsAncestorListTwo(Env *env);
// The checklist of the current diagram; checklistReport of one diagram.
void toolsGenerCheck(Env *env);

// ---- what the reports need of the front end ------------------------------------------------
// Until the front end installs its entries each one says that no window could be made (and
// panics under -debug).
struct ReportWindows {
    // The job-style list window with start commands, and the job list without; both run
    // until the window closes. The rows stay the caller's.
    void (*openListWindowWithCommands)(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                                       const char *titlePrefix);
    void (*openJobList)(Q9Window diagram, Q9Instance instance, Q9List *rows, const char *titlePrefix);
    void (*openSumWindowWithColumns)(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                                     const char *titlePrefix);
    // "Tryck F1 på menyvalet ..." for the main menu's command.
    const char *(*menuHelpHint)(Q9Window owner, unsigned command);
    // The whole diagram drawn anew (newly marked objects show).
    void (*redrawDiagram)(Env *env);
};
const ReportWindows &reportWindows();
// NULL entries keep their defaults. Returns the previous table.
ReportWindows setReportWindows(const ReportWindows &table);
ReportWindows defaultReportWindows();

const char *menuHelpHint(Q9Window owner, unsigned command);

