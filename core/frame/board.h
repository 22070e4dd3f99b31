// board.h: the drawing board, the client area of the main window: the symbols of the object
// kinds with their labels and help keys, their layout for the screen size, and the hit test;
// also the widths of the status bar's six parts and a few rules of the main window that need
// no window: which object kind's leave event ends a drag, which dropped or named files are
// diagram files, and the toolbar's tooltip texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum { SYMBOL_ROWS = 14 };

struct BoardSymbol {
    int32_t kind;
    int32_t left, top, right, bottom;
    int32_t centre;
    const char *label;
    const char *helpKey;
};

// The rows by object kind number; rows 0, 3, 4, 11 and 13 hold no symbol.
BoardSymbol *boardSymbols();
// Back to the start values (before any layout).
void resetBoardSymbols();
// The layout of the main window's creation: kinds 2, 10, 5, 8, 9, 12, 1, 7, 11.
void layoutDrawingBoardDefault(int width, int height);
// Row 1..12 of the kind; -1 (after panic) for a kind without a row.
int symbolRowOfKind(int kind);
// The row's kind when (x, y) lies in its symbol, else 0.
int hitTestSymbol(int row, int x, int y);
// The first row 1..12 whose symbol holds the point, 0 for none.
int symbolRowAt(int x, int y);

// The right edges of the six status parts for a client width: 350 + i * ((W - 350) / 6).
void statusPartWidths(int clientWidth, int32_t edges[6]);

// The state-machine event that leaves an object of the kind (0 for none; kind 6 and unknown
// kinds panic and give 0).
int leaveEventOfKind(int kind);
// 1 when the text from the name's last '.' is exactly ".q9" or ".q9~".
int isDiagramFileName(const char *name);
// The name with ".q9" appended when it ends neither in ".q9" nor ".q9~"; never cut.
std::string diagramFileName(const char *name);
// The toolbar tooltip term of a command, NULL for an id without one.
const char *toolbarTooltipTerm(unsigned id);
