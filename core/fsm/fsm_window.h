// fsm_window.h: what the state machine's actions need of the diagram window, the frame and the
// dialogs that the core cannot do itself: the mouse cursor, the window under it, the arrow-key
// record, help files, the connection line and the direct event dialog. The Win32 front end
// fills the table; the tests fill it with fakes. The defaults panic (an entry never
// installed), then answer "nothing there" and do nothing.
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;
struct Line;

enum { ARROW_KEY_WORDS = 7 };
// Words of the arrow-key record.
enum { ARROW_LEFT = 0, ARROW_RIGHT = 1, ARROW_UP = 2, ARROW_DOWN = 3, ARROW_FINE = 4, ARROW_BUTTON = 6 };

// The hit tests at a window point are the model's table's (model/model_hooks.h) and a
// region's test the drawing table's (model/draw_iface.h), which the machine asks as the model
// does.
struct Q9FsmWindow {
    // 1 when the window under the screen cursor is the Env's diagram window.
    int (*cursorOverWindow)(Env *env);
    // The screen cursor position; 0 when the system cannot give it.
    int (*getCursorScreenPos)(Q9Point *point);
    void (*setCursorScreenPos)(int32_t x, int32_t y);
    void (*sleepMs)(unsigned milliseconds);
    void (*setArrowCursor)();
    void (*setCrossCursor)();
    // The arrow-key record that the key handler stored before MOVE_FSM.
    void (*getArrowKeyState)(int32_t words[ARROW_KEY_WORDS]);
    // Sends the window a left-button release at that client point (no keys).
    void (*sendLeftButtonUp)(Env *env, int32_t x, int32_t y);
    // The frame's help-file display: folder of the program folder, name, extension, kind.
    int (*openHelpFile)(Q9Window window, Q9Instance instance, const char *folder, const char *name,
                        const char *extension, int kind);
    // The debug option's consistency checks around a step: the move-and-mark check, the
    // current-object check and the window's registered diagram checks.
    void (*diagramChecks)(Env *env);
    // The current-object check alone.
    void (*currentObjectCheck)(Env *env);
    // The connection line of the model: erase it; end the drag (NULL, or the line kept when
    // another diagram window is active). The defaults are the model's hide_line and end_line.
    void (*hideLine)(Line *line);
    Line *(*endLine)(Line *line);
    // The event dialog opened directly, without the limit test and the registry.
    void (*registerObjectDialogClass)(Q9Window window, Q9Instance instance);
    void (*openSimpleObjectDialogWindow)(Q9Obj *object, int flag);
    // Plays a sound file of the program, waiting until it ends (the terminal drop's click).
    void (*playSound)(const char *file);
};

const Q9FsmWindow &fsmWindow();
// NULL entries keep the entry in force. Returns the previous table.
Q9FsmWindow setFsmWindow(const Q9FsmWindow &table);
Q9FsmWindow defaultFsmWindow();
