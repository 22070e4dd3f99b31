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

// The blocks a report's rows and the window's copy of them need beyond what is in use; 0 when
// they fit (the report then builds), else the report is refused with the memory box.
int reportRowsFit(int64_t rows);

// 1 when some row of the set has an element of the name.
int anyRowHas(const Q9List *rows, const char *name);

// "kolumnlista" and the names joined by blanks, at most 1,023 characters: a name that would go
// past ends the line at the last whole name before it.
char *columnLine(char *buffer, int size, const char *const *names, int count);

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
void checklistReport(Env *env);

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

void openListWindowWithCommands(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                                const char *titlePrefix);
void openSumWindowWithColumns(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                              const char *titlePrefix);
const char *menuHelpHint(Q9Window owner, unsigned command);

// ---- the material list ------------------------------------------------------------------------
// x to the power n as repeated multiplication gives it (n <= 0: 1), without n steps.
double powInt(double x, int64_t n);
// The twelve translated column names, taken at the start of every material list.
enum MaterialColumn {
    MAT_KOMMENTAR, MAT_ANTAL, MAT_INKOPSVARDE, MAT_TOTALT_INKOPSVARDE, MAT_ARLIG_AVSKRIVNING, MAT_INKOPSAR,
    MAT_INGAENDE, MAT_UTGAENDE, MAT_TOTALT_INGAENDE, MAT_TOTALT_UTGAENDE, MAT_ARETS_AVSKRIVNING, MAT_AR,
    MAT_COLUMNS
};
void setMaterialColumnNames();
const char *materialColumn(int which);
// Fills a computed column of a mutable row (lons): no element, nothing; a value typed, that
// value (the flag becomes 1); empty with the flag set, "%s=%.0f" in its place; empty without,
// KOMMENTAR gets the message. The result is the value the row stands for.
double fillComputedColumn(const char *column, Q9List *row, int *available, double value, const char *message);
// The depreciation of one material row (lons) for the list's year (the clock's, or ÅR's).
void completeMaterialRow(Q9List *row, int year);
