// statusline.h: the layer through which every part of the program writes the main window's
// status bar: the state path in part 0, blanking, and the developer's stepwise mode. The front
// end installs the status bar's writer; until then every write panics.
#pragma once

enum { STATUS_PARTS = 6, STATUS_BLANK_LENGTH = 1024, STATE_PATH_SHOWN_MAX = 90 };
// The parts by use: the state path and messages in part 0; with "-fsm debug" the state
// machine's state, event and next state in parts 1 to 3; part 3 also takes developer notes and,
// with part 4, the pointer in model and window units; the lock mark in part 5.
enum {
    STATUS_PART_PATH = 0,
    STATUS_PART_STATE = 1,
    STATUS_PART_EVENT = 2,
    STATUS_PART_NEXT_STATE = 3,
    STATUS_PART_NOTE = 3,
    STATUS_PART_MODEL_POINT = 3,
    STATUS_PART_WINDOW_POINT = 4,
    STATUS_PART_LOCK = 5,
};

struct StatusLineHooks {
    // Writes the text into part 0..5 of the status bar (nothing without a status bar).
    void (*setPartText)(int part, const char *text);
    // Ends the message loop (WM_QUIT): the stepwise box's Cancel.
    void (*postQuit)();
    // Gives up the rest of the time slice.
    void (*yield)();
};
const StatusLineHooks &statusLineHooks();
// NULL entries keep the entry in force; the defaults panic (never installed). Returns the
// previous hooks.
StatusLineHooks setStatusLineHooks(const StatusLineHooks &hooks);
StatusLineHooks defaultStatusLineHooks();

void setStatusPartText(int part, const char *text);
// Part 0, or the given part, := 1,024 blanks.
void clearStatusText();
void clearStatusPart(int part);

// The state path as part 0 shows it: the whole text up to 90 characters; a longer one from the
// first blank within its last 90 characters (exactly its last 90 without a blank there), after
// "...". Returns out.
char *statePathShownText(const char *text, char *out, unsigned size);
// Shows the state path in part 0; in stepwise mode a "Stepwise" box (Yes goes on, No ends
// stepwise mode, Cancel ends the program).
void trace_sm_and_send();
void setStepwise(int on);
int stepwise();
