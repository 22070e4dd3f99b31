// fsm_iface.h: the interaction state machine as the frame and the diagram window call it: the
// dispatcher, its event numbers, its reset and initialisation. The machine itself (states,
// cells, actions, self-test) is in fsm/fsm.h.
#pragma once
#include <cstdint>

struct Env;

// Every number a diagram window, the frame or an action may hand the dispatcher.
enum FsmEvent {
    INRECT_FSM = 1, OUTRECT_FSM = 2, INPIPE_FSM = 3, OUTPIPE_FSM = 4, ENTER_FSM = 5, ESC_FSM = 6,
    PROCESS_FSM = 7, PIPE_FSM = 8, DELETE_FSM = 9, MOVE_FSM = 10, TRNSFRD_FSM = 11, DOWN_FSM = 12,
    UP_FSM = 13, EVENT_FSM = 14, SIGNAL_FSM = 15, INEVENT_FSM = 16, OUTEVENT_FSM = 17,
    INSIGNAL_FSM = 18, OUTSIGNAL_FSM = 19, STORE_FSM = 20, INSTORE_FSM = 21, OUTSTORE_FSM = 22,
    LINE_FSM = 23, TERMINAL_FSM = 24, INTERMINAL_FSM = 25, OUTTERMINAL_FSM = 26,
    RESOURCE_FSM = 27, INRESOURCE_FSM = 28, OUTRESOURCE_FSM = 29, DOUBLECLICK_FSM = 30,
    RBUTTONDOWN_FSM = 31, RBUTTONUP_FSM = 32, LINK_FSM = 33, INLINK_FSM = 34, OUTLINK_FSM = 35,
    REFERENCE_FSM = 36, INREFERENCE_FSM = 37, OUTREFERENCE_FSM = 38, HELP_FSM = 39,
    CENTER_FSM = 40,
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
