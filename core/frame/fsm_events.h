// fsm_events.h: the event numbers of the interaction state machine; here in the frame so the
// frame's rules (which kind's leave event ends a drag) may name them too.
#pragma once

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
