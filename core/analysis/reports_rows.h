// reports_rows.h: the reports' rows and columns, the material list's steps and the list windows
// the reports open, as the analysis files and their tests reach them; reports.h is what the
// front end calls.
#pragma once
#include "analysis/reports.h"

// The blocks a report's rows and the window's copy of them need beyond what is in use; 0 when
// they fit (the report then builds), else the report is refused with the memory box.
int reportRowsFit(int64_t rows);

// 1 when some row of the set has an element of the name.
int anyRowHas(const Q9List *rows, const char *name);

// "kolumnlista" and the names joined by blanks, at most 1,023 characters: a name that would go
// past ends the line at the last whole name before it.
char *columnLine(char *buffer, int size, const char *const *names, int count);

// The checklist of one diagram.
void checklistReport(Env *env);

// The list windows a report opens, through the front end's table.
void openListWindowWithCommands(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                                const char *titlePrefix);
void openSumWindowWithColumns(Q9Window diagram, Q9Instance instance, Q9List *rows, strlist *commands,
                              const char *titlePrefix);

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
