// copydata.h: text commands that other programs send the main window by WM_COPYDATA: one line
// of Windows-1252 text, a Swedish command word and its arguments, answered with the command's
// result. They open, close, minimise and restore diagram windows, import attribute files, mark,
// unmark and centre objects, set fields and attributes, log lines to objects, show message
// boxes, zoom and resize the current diagram window. The sender's handle is the sender's own
// claim, so nothing is decided by it; every argument is checked, numbers saturate, loops and
// nesting are bounded.
#pragma once
#include <cstddef>
#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;
struct Q9List;

enum {
    COPYDATA_LINE_MAX = 1022,   // a longer line is refused with the reply 0
    COPYDATA_TOKENS_MAX = 128,
    COPYDATA_NESTING_MAX = 8,   // commands running inside each other (boxes, "meddela Post")
    COPYDATA_ID_NAME_MAX = 127,
    COPYDATA_LOG_MAX = 1022,
    COPYDATA_OPEN_NAME_MAX = 260,
    COPYDATA_SIZE_MAX = 32767,  // pixels of "diagram"
    COPYDATA_ANIMATION_MAX = 4096,
    COPYDATA_STANDARD_COLOUR = 10284011,
};

// The window side of the commands.
enum { COPYDATA_CLOSE = 0, COPYDATA_MINIMIZE = 1, COPYDATA_RESTORE = 2 };
// Where a diagram window may stand: the work area, in the coordinates of its normal rectangle,
// and the least outer size at which its client area still shows the diagram.
struct Q9WindowRoom {
    Q9Rect area;
    int32_t leastWidth, leastHeight;
};
struct Q9CommandServices {
    // Brings the main window forward, opens the diagram as the File menu does and zooms it to fit;
    // 1 when the diagram is open afterwards (opened, reloaded or already open), 0 when refused.
    int (*openDiagram)(Q9Window mainWindow, const char *path);
    // WM_SYSCOMMAND with SC_CLOSE, SC_MINIMIZE or SC_RESTORE, sent; 1 when the window is then
    // gone, minimised or not minimised as asked, 0 when it refused (a close the user cancelled).
    int (*windowCommand)(Q9Window window, int command);
    // One zoom step: 1 as the key Z, -1 the other way.
    void (*zoomStep)(Env *env, int direction);
    // The normal-position rectangle of the window's placement and the room it has; 0 when they
    // cannot be had.
    int (*getNormalRect)(Q9Window window, Q9Rect *rect, Q9WindowRoom *room);
    // 1 when the placement was set.
    int (*setNormalRect)(Q9Window window, const Q9Rect &rect);
    // The minimised positions of the other diagram windows arranged anew.
    void (*arrangeMinimised)(Q9Window mainWindow, Q9Window window);
    // The line sent to the main window as WM_COPYDATA, the main window as sender; its reply.
    intptr_t (*sendToSelf)(Q9Window mainWindow, const char *line);
};
const Q9CommandServices &commandServices();
// NULL entries keep the entry in force. Returns the previous table.
Q9CommandServices setCommandServices(const Q9CommandServices &table);
// The defaults report a panic, say in a box which service is missing and do nothing.
Q9CommandServices defaultCommandServices();

// The message's data: the bytes up to the first NUL within byteCount. A line of 1,023
// characters or more, or a command nested deeper than COPYDATA_NESTING_MAX, gives 0.
intptr_t receiveCopydata(Q9Window mainWindow, Q9Window sender, const char *data, std::size_t byteCount);
// One accepted line (changed in place by the tokenizer): the command's reply; the number of
// tokens when the first is no command word.
intptr_t run_copydata_command(Q9Window mainWindow, Q9Window sender, char *line);
// The last accepted line, as the newest command left it.
const char *lastCopydataLine();

// ---- pieces the commands share ----------------------------------------------------------------
int isYesWord(const char *text); // exactly "1", "JA" or "PÅ"
// Unsigned hexadecimal: blanks, a sign and "0x" may lead; stops at the first other character;
// saturates at 0xFFFFFFFF; no digits give 0.
uint32_t parseHexNumber(const char *text);
// Decimal with white space and a sign before the digits, saturating at the limits of int32_t
// (scanInt32).
int32_t parseDecimal(const char *text);

// The object operations by code, with the value of a field token.
enum {
    OP_MARK = 1, OP_UNMARK = 2, OP_RUNNING = 3, OP_CRITICAL = 4, OP_DONE = 5, OP_NONFUNC = 6,
    OP_AUTOMATIC = 8, OP_DOCUMENT = 9, OP_EXISTS = 10, OP_SHOW = 11, OP_BGCOLOR = 12, OP_LAYER = 13,
    OP_CENTER = 14,
};
