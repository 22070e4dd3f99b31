// board.cpp: the drawing board's symbols and layout, the status part widths and small rules of
// the main window.
#include "frame/board.h"

#include <cstring>

#include "frame/command_ids.h"
#include "frame/diag.h"
#include "frame/fsm_events.h"
#include "frame/object_kinds.h"
#include "frame/utility.h"

namespace {

// Keeps two tables of symbols: this constant one with the start places, and a working copy that is
// filled from it at first use. The layout moves rectangles in the working copy, and the hit tests
// read the same rows, so a click is judged by where the last layout put each symbol. A row's index
// equals its kind number, which lets the layout and the hit test index the table directly. The
// remaining functions keep no state: they map widths, kinds, file names and command ids to
// results.
const BoardSymbol kStart[SYMBOL_ROWS] = {
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
    {1, 355, 615, 395, 655, 375, "Flöde", "flow"},
    {2, 25, 98, 125, 178, 75, "Process", "process"},
    {3, 0, 0, 0, 0, 0, nullptr, nullptr},
    {4, 0, 0, 0, 0, 0, nullptr, nullptr},
    {5, 45, 374, 105, 414, 75, "Händelse", "event"},
    {6, 25, 492, 125, 537, 75, "Lager", "repository"},
    {7, 505, 615, 545, 655, 525, "Signal", "signal"},
    {8, 25, 492, 125, 537, 75, "Lager", "repository"},
    {9, 65, 615, 85, 635, 75, "Terminal", "terminal"},
    {10, 40, 256, 110, 296, 75, "Resurs", "resource"},
    {11, 0, 0, 0, 0, 0, nullptr, nullptr},
    {12, 205, 615, 245, 655, 225, "Referens", "reference"},
    {13, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// Shared and writable: boardSymbols hands out this array itself, so a caller's change shows in the
// next hit test.
BoardSymbol g_rows[SYMBOL_ROWS] = {};
bool g_ready = false;

// Each entry point that reads or moves rows calls this first; without it the rows would still be
// all zero.
void ensureRows() {
    if (!g_ready) resetBoardSymbols();
}

// Moves only the rectangle; kind, label and help key stay as they were. A negative centre means
// "keep the one the row has", which suits the kinds of the left column, whose start centre is
// already 75.
void place(int kind, int left, int top, int right, int bottom, int centre) {
    int row = symbolRowOfKind(kind);
    if (row < 0) return;
    BoardSymbol &s = g_rows[row];
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    if (centre >= 0) s.centre = centre;
}

// Even-odd test of the point against the store's pentagon.
bool insidePentagon(const BoardSymbol &s, int x, int y) {
    // The corners run round a house shape: left shoulder, the two bottom corners, right shoulder,
    // then the tip in the middle of the top. The shoulders lie 15 below the tip, so the store at
    // 25,492 to 125,537 has its shoulders at y 507 and its tip at (75,492).
    const int px[5] = {s.left, s.left, s.right, s.right, (s.left + s.right) / 2};
    const int py[5] = {s.top + 15, s.bottom, s.bottom, s.top + 15, s.top};
    bool inside = false;
    for (int i = 0, j = 4; i < 5; j = i++) {
        // Only an edge with its ends on different sides of y counts, so a level edge is skipped
        // and the division below never meets a zero.
        if ((py[i] > y) != (py[j] > y)) {
            double cross = px[j] + (double)(y - py[j]) * (px[i] - px[j]) / (double)(py[i] - py[j]);
            // Each edge crossed to the right of the point flips the answer. In that store,
            // (75,495) has roof crossings at 65 and 85 and passes only the second, so it is
            // inside; (30,495) passes both and is outside.
            if (x < cross) inside = !inside;
        }
    }
    return inside;
}

} // namespace

BoardSymbol *boardSymbols() {
    ensureRows();
    return g_rows;
}

void resetBoardSymbols() {
    // Any layout done before is lost. Both arrays have SYMBOL_ROWS entries, so the one size fits
    // both.
    std::memcpy(g_rows, kStart, sizeof g_rows);
    g_ready = true;
}

int symbolRowOfKind(int kind) {
    switch (kind) {
    case PIPE_Q9: case PROCESS_Q9: case EVENT_Q9: case SECOND_STORE_Q9: case SIGNAL_Q9: case STORE_Q9:
    case TERMINAL_Q9: case RESOURCE_Q9: case REFERENCE_Q9:
        return kind;
    default:
        Q9_PANIC();
        return -1;
    }
}

// Places the kinds of the list (ended by 0) for a screen of width x height.
static void layoutDrawingBoard(int width, int height, const int *kinds) {
    ensureRows();
    // First phase: a column down the left edge. Each step in y is the symbol's height plus a gap
    // of 78, for example 80 + 78 = 158 for a process.
    int y = 98, lastY = 98;
    const int *k = kinds;
    for (; *k; ++k) {
        // The kind that no longer fits is not consumed: k still points at it, and the second loop
        // starts with it.
        if (!(y + 78 < height)) break;
        lastY = y;
        switch (*k) {
        case PROCESS_Q9: place(PROCESS_Q9, 25, y, 125, y + 80, -1); y += 158; break;
        case RESOURCE_Q9: place(RESOURCE_Q9, 40, y, 110, y + 40, -1); y += 118; break;
        case EVENT_Q9: place(EVENT_Q9, 45, y, 105, y + 40, -1); y += 118; break;
        case STORE_Q9: place(STORE_Q9, 25, y, 125, y + 45, -1); y += 123; break;
        case TERMINAL_Q9: place(TERMINAL_Q9, 65, y, 85, y + 20, -1); y += 98; break;
        case PIPE_Q9: case REFERENCE_Q9: place(*k, 55, y, 95, y + 40, 75); y += 118; break;
        case SIGNAL_Q9: case LINK_Q9: break;
        default: Q9_PANIC(); break;
        }
    }
    // Second phase: the rest goes to the right, level with the last symbol of the column. With a
    // height of 768 the terminal is the last in the column, at y 615, so the reference takes x 211
    // to 251, the pipe 407 to 447 and the signal 603 to 643.
    int y0 = lastY, x = 231;
    for (; *k; ++k) {
        // Kinds left over when the width runs out keep the rectangles they had.
        if (!(x < width)) return;
        switch (*k) {
        case PIPE_Q9: case REFERENCE_Q9: place(*k, x - 20, y0, x + 20, y0 + 40, x); x += 196; break;
        case SIGNAL_Q9: place(SIGNAL_Q9, x - 20, y0, x + 20, y0 + 40, x); x += 118; break;
        case STORE_Q9: place(STORE_Q9, x - 50, y0, x + 50, y0 + 45, x); x += 201; break;
        case TERMINAL_Q9: place(TERMINAL_Q9, x - 10, y0, x + 10, y0 + 20, x); x += 176; break;
        case PROCESS_Q9: place(PROCESS_Q9, x - 50, y0, x + 50, y0 + 80, -1); y0 += 158; break;
        case EVENT_Q9: place(EVENT_Q9, x - 30, y0, x + 30, y0 + 40, -1); y0 += 118; break;
        case RESOURCE_Q9: place(RESOURCE_Q9, x - 35, y0, x + 35, y0 + 40, -1); y0 += 118; break;
        case LINK_Q9: break;
        default: Q9_PANIC(); break;
        }
    }
}

void layoutDrawingBoardDefault(int width, int height) {
    // The order decides who gets the column: earlier kinds fill it, later ones move to the row.
    // The closing 0 ends both loops.
    static const int kinds[] = {PROCESS_Q9, RESOURCE_Q9, EVENT_Q9, STORE_Q9, TERMINAL_Q9,
                                REFERENCE_Q9, PIPE_Q9, SIGNAL_Q9, LINK_Q9, 0};
    layoutDrawingBoard(width, height, kinds);
}

int hitTestSymbol(int row, int x, int y) {
    ensureRows();
    if (row < 0 || row >= SYMBOL_ROWS) return 0;
    const BoardSymbol &s = g_rows[row];
    switch (s.kind) {
    case PIPE_Q9: case PROCESS_Q9: case EVENT_Q9: case SIGNAL_Q9: case TERMINAL_Q9: case RESOURCE_Q9:
    case REFERENCE_Q9:
        // The borders belong to the symbol on all four sides, unlike the pentagon test, which
        // leaves out the bottom and right edges.
        return x >= s.left && x <= s.right && y >= s.top && y <= s.bottom ? s.kind : 0;
    case SECOND_STORE_Q9: case STORE_Q9:
        return insidePentagon(s, x, y) ? s.kind : 0;
    case BORDER_Q9: case MARGIN_Q9: case LINK_Q9:
        return 0;
    default:
        Q9_PANIC();
        return 0;
    }
}

int symbolRowAt(int x, int y) {
    // Where symbols overlap, the lowest row number wins.
    for (int row = 1; row <= 12; ++row)
        if (hitTestSymbol(row, x, y)) return row;
    return 0;
}

void statusPartWidths(int clientWidth, int32_t edges[6]) {
    // Whole-number division drops the remainder: a width of 1024 gives a step of 112 and a last
    // edge of 1022.
    int step = (clientWidth - 350) / 6;
    for (int i = 1; i <= 6; ++i) edges[i - 1] = 350 + i * step;
}

int leaveEventOfKind(int kind) {
    switch (kind) {
    case PIPE_Q9: return OUTPIPE_FSM;
    case PROCESS_Q9: return OUTRECT_FSM;
    case EVENT_Q9: return OUTEVENT_FSM;
    case SIGNAL_Q9: return OUTSIGNAL_FSM;
    case STORE_Q9: return OUTSTORE_FSM;
    case TERMINAL_Q9: return OUTTERMINAL_FSM;
    case RESOURCE_Q9: return OUTRESOURCE_FSM;
    case LINK_Q9: return OUTLINK_FSM;
    case REFERENCE_Q9: return OUTREFERENCE_FSM;
    case BORDER_Q9: case MARGIN_Q9: case TEXTNOTE_Q9: return 0;
    default:
        Q9_PANIC();
        return 0;
    }
}

int isDiagramFileName(const char *name) {
    // Only the last dot counts and case matters, so "a.q9.bak" and "a.Q9" are both refused.
    const char *dot = name ? std::strrchr(name, '.') : nullptr;
    return dot && (!std::strcmp(dot, ".q9") || !std::strcmp(dot, ".q9~"));
}

static bool endsWith(const char *text, const char *suffix) {
    std::size_t n = std::strlen(text), m = std::strlen(suffix);
    // The length test must come first: with a shorter text, text + n - m would point before its
    // start.
    return n >= m && !std::strcmp(text + n - m, suffix);
}

std::string diagramFileName(const char *name) {
    std::string whole = name ? name : "";
    // Another extension is kept and added to: "plan.txt" becomes "plan.txt.q9", and NULL becomes
    // ".q9".
    if (!endsWith(whole.c_str(), ".q9") && !endsWith(whole.c_str(), ".q9~")) whole += ".q9";
    return whole;
}

const char *toolbarTooltipTerm(unsigned id) {
    switch (id) {
    case ID_SADTFILE_OPEN: return "Öppna diagramfil (Ctrl+O)";
    case ID_SADTFILE_SAVE: return "Spara diagramfil (Ctrl+S)";
    case ID_SADTFILE_NEW: return "Ny diagramfil (Ctrl+N)";
    case ID_SADTFILE_SAVEALL: return "Spara allt";
    case ID_SADTTOOLS_SNAP: return "Ta stillbild (F3)";
    case ID_SADTEDIT_UNDO: return "Ångra (Ctrl+Z)";
    case ID_SADTEDIT_REDO: return "Återställ (Ctrl+Y)";
    case ID_SADTEDIT_CUT: return "Klipp ut (Ctrl+X)";
    case ID_SADTEDIT_COPY: return "Kopiera (Ctrl+C)";
    case ID_SADTEDIT_PASTE: return "Klistra in (Ctrl+V)";
    case ID_SADTEDIT_MARK: return "Markera objekt";
    case ID_SADTVIEW_ZOOMIN: return "Zooma in";
    case ID_SADTVIEW_ZOOMOUT: return "Zooma ut";
    case ID_SADTHELP_ABOUT: return "Visa hjälp/Om Q9-dialogrutan";
    default: return nullptr;
    }
}
