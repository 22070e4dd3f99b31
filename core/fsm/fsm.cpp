// fsm.cpp: the dispatcher, the building of the one transition table, the names, the error
// actions and the small services of the actions.
#include "fsm/fsm.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/filewriter.h"
#include "frame/options.h"
#include "frame/statusline.h"
#include "fsm/fsm_window.h"
#include "host.h"
#include "model/env.h"
#include "model/q9obj.h"
#include "window/selfcheck.h"

FsmCell fsmTable[FSM_STATES][FSM_EVENTS];
const char *fsmStateNames[FSM_STATES];
const char *fsmEventNames[FSM_EVENTS + 1];

Env *gEnv = nullptr;
Line *gLine = nullptr;
int fsmCurrentState = IDLE;
int fsmNextState = IDLE;
int fsmDepth = 0;
int fsmCallCount = 0;
int fsmLastEvent = 0;
// Off until the options say otherwise: a developer trace only on the developer's asking.
int fsm_debug = 0;
int fsmNeverPending = 0;
int fsmAutotest = 0;
int fsmTestRunning = 0;
int fsmTestCounter = 1;
int fsmFirstBuild = 1;
int fsmErrActionCount = 0;
int fsmErrStateCount = 0;

namespace {
const char *const kFile = "fsm";

static_assert(int(FSM_STATES) == int(STATE_NAME_COUNT), "one name a state");

const char *const kEventNames[FSM_EVENTS + 1] = {
    nullptr,           "INRECT_FSM",      "OUTRECT_FSM",      "INPIPE_FSM",       "OUTPIPE_FSM",
    "ENTER_FSM",       "ESC_FSM",         "PROCESS_FSM",      "PIPE_FSM",         "DELETE_FSM",
    "MOVE_FSM",        "TRNSFRD_FSM",     "DOWN_FSM",         "UP_FSM",           "EVENT_FSM",
    "SIGNAL_FSM",      "INEVENT_FSM",     "OUTEVENT_FSM",     "INSIGNAL_FSM",     "OUTSIGNAL_FSM",
    "STORE_FSM",       "INSTORE_FSM",     "OUTSTORE_FSM",     "LINE_FSM",         "TERMINAL_FSM",
    "INTERMINAL_FSM",  "OUTTERMINAL_FSM", "RESOURCE_FSM",     "INRESOURCE_FSM",   "OUTRESOURCE_FSM",
    "DOUBLECLICK_FSM", "RBUTTONDOWN_FSM", "RBUTTONUP_FSM",    "LINK_FSM",         "INLINK_FSM",
    "OUTLINK_FSM",     "REFERENCE_FSM",   "INREFERENCE_FSM",  "OUTREFERENCE_FSM", "HELP_FSM",
    "CENTER_FSM",
};

// What a nested dispatch must give back to the call it interrupted when it served another
// window: that call's Env, line and step.
struct FsmFrame {
    Env *env;
    Env *outerEnv;
    Line *outerLine;
    int outerCurrent;
    int outerNext;
};
FsmFrame g_frames[FSM_MAX_DEPTH];

bool g_exitRegistered = false;

bool validState(int s) { return s >= 0 && s < FSM_STATES; }
bool validEvent(int e) { return e >= 1 && e <= FSM_EVENTS; }

void debugChecks(Env *env) {
    if (gOptions.debug.current) fsmWindow().diagramChecks(env);
}

// The box of a table fault. The window's own flag keeps calls made while it is up out. 0 when
// the window closed while the box was up: its Env is gone.
int faultBox(Env *env, const char *format, int number, int state, int event) {
    char sb[16], eb[16];
    const DiagramWatch window = watchDiagram(env->hwnd);
    env->fsmBoxOpen = 1;
    messageBoxF(env->hwnd, 0, "FSM", format, number, fsmStateName(state, sb, sizeof sb),
                fsmEventName(event, eb, sizeof eb));
    if (diagramGone(window)) return 0;
    env->fsmBoxOpen = 0;
    return 1;
}

int unknownBox(Env *env, int state, int event) {
    char sb[16], eb[16];
    const DiagramWatch window = watchDiagram(env->hwnd);
    env->fsmBoxOpen = 1;
    messageBoxF(env->hwnd, 0, "FSM", "Unknown state or event\nstate = %s\nevent = %s",
                fsmStateName(state, sb, sizeof sb), fsmEventName(event, eb, sizeof eb));
    if (diagramGone(window)) return 0;
    env->fsmBoxOpen = 0;
    return 1;
}

void traceStep(int state, int event, int next) {
    if (!fsm_debug) return;
    char b[16];
    setStatusPartText(STATUS_PART_STATE, fsmStateName(state, b, sizeof b));
    setStatusPartText(STATUS_PART_EVENT, fsmEventName(event, b, sizeof b));
    setStatusPartText(STATUS_PART_NEXT_STATE, fsmStateName(next, b, sizeof b));
}

// Ends a call that got past the depth increase: the outer call of another window gets its
// own Env, line and step back.
void leaveFrame(Env *env) {
    int d = fsmDepth - 1;
    if (d >= 0 && d < FSM_MAX_DEPTH) {
        const FsmFrame &f = g_frames[d];
        if (d > 0 && g_frames[d - 1].env != env) {
            gEnv = f.outerEnv;
            gLine = f.outerLine;
            fsmCurrentState = f.outerCurrent;
            fsmNextState = f.outerNext;
        }
        g_frames[d].env = nullptr;
    }
    --fsmDepth;
}

void appendLog(const char *tag, int state, int event) {
    char path[1024], line[160], sb[16], eb[16];
    const char *folder = host().programFolder();
    int n = std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", "error.log");
    if (n < 0 || n >= (int)sizeof path) return;
    std::snprintf(line, sizeof line, "%s: State = %s [%d], Event = %s [%d]\n", tag,
                  fsmStateName(state, sb, sizeof sb), state, fsmEventName(event, eb, sizeof eb), event);
    // A developer's log: a line that cannot be added is left out without a word.
    FileAppender log;
    if (fileAppendOpen(&log, path)) fileAppendBytes(&log, line, std::strlen(line));
    fileAppendClose(&log);
}

void stateBox(const char *title, int state, int event) {
    char sb[16], eb[16];
    messageBoxF(gEnv ? gEnv->hwnd : nullptr, 0, title, "State = %s [%d], Event = %s [%d]",
                fsmStateName(state, sb, sizeof sb), state, fsmEventName(event, eb, sizeof eb), event);
}

void atProcessExit() { fsm_exit(); }

// How the chain of actions an event starts came to its end.
enum ChainEnd {
    CHAIN_SETTLED, // an action answered 0, or the table has no action for the step
    CHAIN_BROKEN,  // an answer led outside the table
    CHAIN_LEFT,    // the window went, or a fault box ended the call: the frame is left
};

// Runs the actions from fsmCurrentState: each answer is the next event, taken in the state
// the table gave. e ends as the last event taken.
ChainEnd runActionChain(Env *env, int &e) {
    bool broken = false;
    // An action's box, dialog or nested loop may let the window close, its Env with it.
    const DiagramWatch diagram = watchDiagram(env->hwnd);
    for (;;) {
        FsmAction a = fsmTable[fsmCurrentState][e - 1].action;
        if (!a) {
            if (fsm_debug) {
                char sb[16], eb[16];
                env->fsmBoxOpen = 1;
                messageBoxF(env->hwnd, 0, "FSM", "Unknown action\nstate = %s [%d]\nevent = %s [%d]",
                            fsmStateName(fsmCurrentState, sb, sizeof sb), fsmCurrentState,
                            fsmEventName(e, eb, sizeof eb), e);
                if (diagramGone(diagram)) {
                    fsmLastEvent = e;
                    leaveFrame(env);
                    return CHAIN_LEFT;
                }
                env->fsmBoxOpen = 0;
            }
            return CHAIN_SETTLED;
        }
        int r = a(fsmCurrentState, e);
        if (diagramGone(diagram)) {
            fsmLastEvent = e;
            leaveFrame(env);
            return CHAIN_LEFT;
        }
        if (r == 0) return CHAIN_SETTLED;
        fsmCurrentState = fsmNextState;
        e = r;
        if (!validEvent(r) || !validState(fsmCurrentState)) {
            broken = true;
        } else {
            fsmNextState = fsmTable[fsmCurrentState][r - 1].next_state;
            broken = !validState(fsmNextState);
        }
        if (broken) {
            if (fsm_debug && !(faultBox(env, "Unknown new state [%d] fetched from table\nstate = %s\nevent = %s",
                                        fsmNextState, fsmCurrentState, r) &&
                               unknownBox(env, fsmCurrentState, r))) {
                fsmLastEvent = r;
                leaveFrame(env);
                return CHAIN_LEFT;
            }
            // The window must not keep a state outside the table.
            if (!validState(fsmCurrentState)) fsmCurrentState = env->state;
            return CHAIN_BROKEN;
        }
        traceStep(fsmCurrentState, e, fsmNextState);
        debugChecks(env);
    }
}
} // namespace

// ---- names --------------------------------------------------------------------------------------

const char *fsmStateName(int state, char *buffer, std::size_t size) {
    if (validState(state)) return fsmStateNames[state] ? fsmStateNames[state] : "(null)";
    std::snprintf(buffer, size, "%d", state);
    return buffer;
}

const char *fsmEventName(int event, char *buffer, std::size_t size) {
    if (validEvent(event)) return fsmEventNames[event] ? fsmEventNames[event] : "(null)";
    std::snprintf(buffer, size, "%d", event);
    return buffer;
}

int fsmKindOfState(int state) {
    switch (state) {
    case INRECT: case RMARK: case RDOWN: case RMOVE: return PROCESS_Q9;
    case INPIPE: case PMARK: case PDOWN: case PMOVE: return PIPE_Q9;
    case INEVENT: case EDOWN: case EMOVE: case EMARK: return EVENT_Q9;
    case INSIGNAL: case OUTSIGNAL: case SDOWN: case SMOVE: case SMARK: return SIGNAL_Q9;
    case INSTORE: case STMARK: case STMOVE: case STDOWN: return STORE_Q9;
    case INTERMINAL: case OUTTERMINAL: case TDOWN: case TMARK: case TMOVE: return TERMINAL_Q9;
    case INRESOURCE: case OUTRESOURCE: case ReDOWN: case ReMARK: case ReMOVE: return RESOURCE_Q9;
    case INLINK: case OUTLINK: case LDOWN: case LMARK: return LINK_Q9;
    case INREFERENCE: case OUTREFERENCE: case RefDOWN: case RefMARK: case RefMOVE: return REFERENCE_Q9;
    default: return 0;
    }
}

int fsmInEventOfKind(int kind) {
    switch (kind) {
    case PIPE_Q9: return INPIPE_FSM;
    case PROCESS_Q9: return INRECT_FSM;
    case EVENT_Q9: return INEVENT_FSM;
    case SIGNAL_Q9: return INSIGNAL_FSM;
    case STORE_Q9: return INSTORE_FSM;
    case TERMINAL_Q9: return INTERMINAL_FSM;
    case RESOURCE_Q9: return INRESOURCE_FSM;
    case LINK_Q9: return INLINK_FSM;
    case REFERENCE_Q9: return INREFERENCE_FSM;
    default: return 0;
    }
}

int fsmTraceSwitch() { return fsm_debug; }

// ---- the dispatcher -----------------------------------------------------------------------------

int fsm(int event, Env *env) {
    if (!env) {
        panic(kFile, __LINE__);
        return 0;
    }
    if (!env->current_object) panic(kFile, __LINE__);
    if (env->closed > 0) return 0;
    bool valid = validEvent(event) && validState(env->state);
    debugChecks(env);
    if (fsmDepth >= FSM_MAX_DEPTH) {
        panic(kFile, __LINE__);
        return 0;
    }
    if (fsmDepth++ > 0 && fsm_debug) awBeep(1200, 40, kFile, __LINE__);
    if (fsmCallCount < INT_MAX) ++fsmCallCount;
    fsm_self_test_step();
    // A call made while this window's own box is up must not touch the step the box belongs to.
    if (env->fsmBoxOpen) {
        --fsmDepth;
        return 0;
    }
    g_frames[fsmDepth - 1] = FsmFrame{env, gEnv, gLine, fsmCurrentState, fsmNextState};

    fsmCurrentState = env->state;
    if (valid) fsmNextState = fsmTable[fsmCurrentState][event - 1].next_state;
    if (!valid || !validState(fsmNextState)) {
        const bool open = faultBox(env, "Unknown new state [%d] fetched from table\nstate = %s\nevent = %s",
                                   valid ? fsmNextState : -1, env->state, event) &&
                          (!fsm_debug || unknownBox(env, env->state, event));
        fsmLastEvent = event;
        leaveFrame(env);
        if (open) debugChecks(env);
        return 0;
    }

    gEnv = env;
    gLine = env->savedLine;
    if (fsm_debug) {
        char b[16];
        setStatusPartText(STATUS_PART_STATE, fsmStateName(fsmCurrentState, b, sizeof b));
    }
    int e = event;
    const ChainEnd end = runActionChain(env, e);
    if (end == CHAIN_LEFT) return 0;
    if (end == CHAIN_SETTLED) {
        fsmCurrentState = fsmNextState;
        if (fsm_debug) {
            char b[16];
            setStatusPartText(STATUS_PART_EVENT, fsmEventName(e, b, sizeof b));
            setStatusPartText(STATUS_PART_NEXT_STATE, fsmStateName(fsmCurrentState, b, sizeof b));
        }
    }
    fsmLastEvent = e;
    env->state = fsmCurrentState;
    env->savedLine = gLine;
    leaveFrame(env);
    debugChecks(env);
    return 0;
}

int fsm_reset(int32_t *state) {
    if (state) *state = IDLE;
    if (fsm_debug) setStatusPartText(STATUS_PART_NEXT_STATE, "IDLE");
    return 0;
}

int fsm_get_state(const Env *env) {
    if (!env) return -1;
    int top = fsmDepth - 1;
    if (top >= FSM_MAX_DEPTH) top = FSM_MAX_DEPTH - 1;
    for (int d = top; d >= 0; --d) {
        if (g_frames[d].env != env) continue;
        // The topmost call of the Env runs on the globals; a call interrupted by another
        // window's call has its step saved in the frame above it.
        return d == fsmDepth - 1 ? fsmCurrentState : g_frames[d + 1].outerCurrent;
    }
    return -1;
}

int fsm_set_next_state(int state) {
    int old = fsmNextState;
    if (!validState(state)) {
        panic(kFile, __LINE__);
        return old;
    }
    fsmNextState = state;
    return old;
}

int fsm_depth() { return fsmDepth; }

// ---- building the table ----------------------------------------------------------------------

// The row setters take INRECT_FSM, INPIPE_FSM, OUTRECT_FSM, OUTPIPE_FSM first.
static int columnOfValue(int i) {
    enum { INPIPE_VALUE = 1, OUTRECT_VALUE = 2 }; // their places among a row's values
    switch (i) {
    case INPIPE_VALUE: return INPIPE_FSM - 1;
    case OUTRECT_VALUE: return OUTRECT_FSM - 1;
    default: return i;
    }
}

void fsm_set_row_next(int state, const int32_t next[FSM_EVENTS]) {
    if (!validState(state) || !next) {
        panic(kFile, __LINE__);
        return;
    }
    for (int i = 0; i < FSM_EVENTS; ++i) fsmTable[state][columnOfValue(i)].next_state = next[i];
}

void fsm_set_row_action(int state, const FsmAction action[FSM_EVENTS]) {
    if (!validState(state) || !action) {
        panic(kFile, __LINE__);
        return;
    }
    for (int i = 0; i < FSM_EVENTS; ++i) fsmTable[state][columnOfValue(i)].action = action[i];
}

void fsmTraceFromOptions() { fsm_debug = gOptions.fsm_debug.current ? 1 : 0; }

void fsm_init() {
    fsmTraceFromOptions();
    fsmAutotest = gOptions.autotest.current ? 1 : 0;
    for (int s = 0; s < FSM_STATES; ++s) fsmStateNames[s] = knownStateName(s);
    for (int e = 0; e <= FSM_EVENTS; ++e) fsmEventNames[e] = kEventNames[e];
    for (int s = 0; s < UNDEFINED; ++s)
        for (int e = 0; e < FSM_EVENTS; ++e) {
            fsmTable[s][e].next_state = UNDEFINED;
            fsmTable[s][e].action = nullptr;
        }
    for (int e = 0; e < FSM_EVENTS; ++e) {
        fsmTable[UNDEFINED][e].next_state = IDLE;
        fsmTable[UNDEFINED][e].action = nullptr;
    }
    fsm_build_rows();
    fsmErrActionCount = fsmErrStateCount = 0;
    for (int s = 0; s < FSM_COUNTED_ROWS; ++s)
        for (int e = 0; e < FSM_EVENTS; ++e) {
            if (fsmTable[s][e].action == err) ++fsmErrActionCount;
            if (fsmTable[s][e].next_state == ERR) ++fsmErrStateCount;
        }
    if (fsm_debug && fsmFirstBuild) {
        messageBoxF(nullptr, 0, "Antal FSM-problem",
                    "Antal err-actions = %d \nAntal ERR-states  = %d \n(av %d platser i fsm-tabellen.)",
                    fsmErrActionCount, fsmErrStateCount, FSM_COUNTED_CELLS);
        fsmFirstBuild = 0;
        fsm_read_conditions();
    }
    if (!g_exitRegistered) {
        g_exitRegistered = true;
        std::atexit(atProcessExit);
    }
}

// ---- error and empty actions -------------------------------------------------------------------

int err(int state, int event) {
    if (fsm_debug) {
        if (!fsmNeverPending) stateBox("Function 'err'", state, event);
    } else {
        appendLog("ERR", state, event);
    }
    // Cleared either way, so a never logged without the trace cannot swallow a later box.
    fsmNeverPending = 0;
    return 0;
}

int never(int state, int event) {
    fsmNeverPending = 1;
    if (fsm_debug)
        stateBox("Function 'never'", state, event);
    else
        appendLog("NEVER", state, event);
    return err(state, event);
}

int fsm_nop(int, int) { return 0; }

int fsm_skip(int, int) { return 0; }
