// fsm_iface.h: the interaction state machine as the frame and the diagram window call it: the
// dispatcher, its states and event numbers, its reset and initialisation. The machine itself
// (cells, actions, self-test) is in fsm/fsm.h.
#pragma once
#include <cstdint>

#include "frame/fsm_events.h"

struct Env;

// The machine's states, as fsm_get_state and an Env's state hold them.
enum FsmState {
    IDLE = 0, INRECT = 1, INPIPE = 2, RMARK = 3, PMARK = 4, RMOVE = 5, ERR = 6, DOWN = 7,
    RDOWN = 8, PDOWN = 9, PMOVE = 10, INEVENT = 11, FSM_STATE_12 = 12, EDOWN = 13, EMOVE = 14,
    EMARK = 15, YDOWN = 16, YMOVE = 17, INSIGNAL = 18, OUTSIGNAL = 19, SDOWN = 20, SMOVE = 21,
    SMARK = 22, INSTORE = 23, STMARK = 24, STMOVE = 25, STDOWN = 26, LINE = 27, INTERMINAL = 28,
    OUTTERMINAL = 29, TDOWN = 30, TMARK = 31, TMOVE = 32, LINEUP = 33, INRESOURCE = 34,
    OUTRESOURCE = 35, ReDOWN = 36, ReMARK = 37, ReMOVE = 38, INLINK = 39, OUTLINK = 40,
    LDOWN = 41, LMARK = 42, INREFERENCE = 43, OUTREFERENCE = 44, RefDOWN = 45, RefMARK = 46,
    RefMOVE = 47, UNDEFINED = 48,
};

// Runs the cell (state, event) for the diagram window and every event its actions hand back;
// nothing while the window's lock is raised. Always returns 0.
int fsm(int event, Env *env);
// Sets the state to IDLE (0); returns 0.
int fsm_reset(int32_t *state);
// The state of the running call for the Env, -1 when no call runs for it.
int fsm_get_state(const Env *env);
// Builds the transition table (end of every diagram window's initiation).
void fsm_init();
// The machine's developer trace switch: on only with "-fsm debug".
int fsmTraceSwitch();
// Takes the switch from the options, as soon as they are read.
void fsmTraceFromOptions();
// Every help text the states can show ("idle" and "margin" for IDLE, "Line" for LINE ...), each
// once, in a fixed order, NULL after the last: the text file <topic>.txt of the help folder.
const char *fsmHelpTopicAt(int index);
// The IN event of an object kind, 0 for the border, margin, notes and unknown kinds (the OUT
// event is the frame's leaveEventOfKind).
int fsmInEventOfKind(int kind);
