// fsm_iface.h: the interaction state machine as the frame and the diagram window call it: the
// dispatcher, its event numbers, its reset and initialisation. The machine itself (states,
// cells, actions, self-test) is in fsm/fsm.h.
#pragma once
#include <cstdint>

#include "frame/fsm_events.h"

struct Env;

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
