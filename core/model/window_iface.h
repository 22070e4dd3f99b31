// window_iface.h: the services of the diagram window and its frame that the diagram model
// calls: the status line, menu greying, cursor and key state, centring. The
// Win32 front end fills the table; the defaults panic (an entry never installed) and answer
// "no window".
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;

struct Q9WindowServices {
    // A user error of the diagram in the status line, with that many beep patterns.
    void (*childMsgToStatusBar)(Env *env, int beeps, const char *text);
    // Status parts 1 and 2: an object's layers and the union of all objects' layers.
    void (*showLayerSetInStatus)(Env *env, uint32_t objectLayers, uint32_t allLayers);
    // Greys (0) or enables (1) a command of the main window's menus.
    void (*enableCommand)(unsigned command, int enabled);
    // 1 while a diagram is being opened (the reader then jumps back on a full table).
    int (*openingDiagram)();
    // The seven words of the arrow-key record.
    void (*setArrowKeyState)(const int32_t words[7]);
    int (*leftButtonDown)();
    int (*shiftDown)();
    // 1 when the view was centred (and the cursor moved when asked); 0 after the box saying it
    // could not be.
    int (*centerInDiagram)(Env *env, Q9Obj *object, int moveCursor);
};

const Q9WindowServices &windowServices();
// NULL entries keep the entry in force. Returns the previous table.
Q9WindowServices setWindowServices(const Q9WindowServices &table);
Q9WindowServices defaultWindowServices();
