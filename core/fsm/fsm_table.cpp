// fsm_table.cpp: the contents of the transition table, row by row. Each row gives the next
// states, then the actions, of its 40 events in the setters' order: INRECT_FSM, INPIPE_FSM,
// OUTRECT_FSM, OUTPIPE_FSM, then events 5 to 40. Rows not written here keep the build's
// default ({UNDEFINED, none}; {IDLE, none} for UNDEFINED itself).
#include "fsm/fsm.h"

// Fills the table one state per block: a list of next states and a parallel list of actions, both
// handed to the setters under the same state. Position alone ties an entry to its event: index 0
// is event 1, index 11 is event 12. A new event therefore has to go in at the same index in both
// lists of every block, or later pairs slip. A list that is too long does not compile, but one
// that is too short compiles and is padded with state 0 and null actions.
void fsm_build_rows() {
    // IDLE
    {
        // From IDLE each kind of object has its own entering event: 1, 2, 16, 18, 21, 25, 28, 34
        // and 37. The matching leaving events are 3, 4, 17, 19, 22, 26, 29, 35 and 38, and they
        // give ERR here because no object has been entered. ERR has no block in this function, so
        // by the table defaults the event after an ERR leads to UNDEFINED and the one after that
        // to IDLE, with no action for either.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, INPIPE, ERR, ERR, IDLE,
            IDLE, IDLE, ERR, IDLE, IDLE,
            IDLE, DOWN, IDLE, IDLE, ERR,
            INEVENT, ERR, INSIGNAL, ERR, IDLE,
            INSTORE, ERR, ERR, IDLE, INTERMINAL,
            ERR, IDLE, INRESOURCE, ERR, IDLE,
            IDLE, IDLE, ERR, INLINK, ERR,
            IDLE, INREFERENCE, ERR, IDLE, IDLE,
        };
        // The six Create actions (events 7, 14, 20, 24, 27 and 36) appear in this row and in no
        // other. They leave the state at IDLE, so a new object becomes current only when its
        // entering event arrives. Events 31 and 32 hold fsm_skip and fsm_nop and keep the state in
        // every block, so a new state should copy that pair.
        static const FsmAction action[FSM_EVENTS] = {
            IntoObject, IntoObject, never, never, fsm_nop,
            UnmarkAll, CreateR, never, DeleteMarked, StepKey,
            TransferIdle, DownIdle, UpIdle, CreateE, never,
            IntoObject, never, IntoObject, never, CreateSt,
            IntoObject, never, never, CreateT, IntoObject,
            never, CreateRe, IntoObject, never, fsm_nop,
            fsm_skip, fsm_nop, never, IntoObject, never,
            CreateRef, IntoObject, never, HelpIdle, CenterCurrent,
        };
        fsm_set_row_next(IDLE, next);
        fsm_set_row_action(IDLE, action);
    }
    // INRECT
    {
        // Event 5 leads to RMARK and event 12 to RDOWN, the two ways into the rest of this group.
        // Events 2, 18 and 34 go straight to another object's state without passing through IDLE,
        // so no leaving event is needed in between. Event 1 is ERR, because the rectangle has
        // already been entered.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, IDLE, ERR, RMARK,
            INRECT, INRECT, INRECT, INRECT, INRECT,
            INRECT, RDOWN, INRECT, INRECT, INRECT,
            ERR, ERR, INSIGNAL, ERR, INRECT,
            ERR, ERR, ERR, INRECT, ERR,
            ERR, INRECT, ERR, ERR, INRECT,
            INRECT, INRECT, INRECT, INLINK, ERR,
            INRECT, ERR, ERR, INRECT, INRECT,
        };
        // The direct moves run SwitchFromR in place of the LeaveObject and IntoObject pair that a
        // trip through IDLE would run. MakeFlow, MakeSignal and MakeLink (events 8, 15 and 33)
        // keep the state at INRECT. StartLine on event 12 prepares for event 23, which RDOWN turns
        // into LINE.
        static const FsmAction action[FSM_EVENTS] = {
            err, SwitchFromR, LeaveObject, never, MarkObject,
            UnmarkAll, RefuseR, MakeFlow, DeleteMarked, StepKey,
            TransferObject, StartLine, HotUp, RefuseE, MakeSignal,
            err, never, SwitchFromR, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, MakeLink, SwitchFromR, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INRECT, next);
        fsm_set_row_action(INRECT, action);
    }
    // INPIPE
    {
        // Five events lead directly to another object: 1, 21, 25, 28 and 37. Events 16, 18 and 34
        // are ERR, so an event, signal or link state can be reached from here only after event 4
        // has led back to IDLE.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, ERR, ERR, IDLE, PMARK,
            INPIPE, INPIPE, ERR, INPIPE, INPIPE,
            INPIPE, PDOWN, INPIPE, INPIPE, ERR,
            ERR, ERR, ERR, ERR, INPIPE,
            INSTORE, ERR, ERR, INPIPE, INTERMINAL,
            ERR, INPIPE, INRESOURCE, ERR, INPIPE,
            INPIPE, INPIPE, ERR, ERR, ERR,
            INPIPE, INREFERENCE, ERR, INPIPE, INPIPE,
        };
        // Event 12 runs fsm_nop where INRECT runs StartLine. This matches PDOWN, which has no way
        // into LINE: a connection is not a starting point for another one. Event 8 is ERR for the
        // same reason, so no flow is made from here.
        static const FsmAction action[FSM_EVENTS] = {
            SwitchFromP, err, never, LeaveObject, MarkObject,
            UnmarkAll, RefuseR, never, DeleteMarked, StepKey,
            TransferObject, fsm_nop, HotUp, RefuseE, never,
            err, never, err, never, RefuseSt,
            SwitchFromP, never, err, RefuseT, SwitchFromP,
            never, RefuseRe, SwitchFromP, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, SwitchFromP, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INPIPE, next);
        fsm_set_row_action(INPIPE, action);
    }
    // RMARK
    {
        // RMARK is reached by event 5 from INRECT, by event 13 from RDOWN, and by events 6 and 13
        // from RMOVE. Event 12 now leads to RMOVE instead of RDOWN, so what event 12 does depends
        // on whether the object was marked first. For example, events 12, 13, 12 from INRECT give
        // RDOWN, RMARK, RMOVE.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, INPIPE, IDLE, ERR, RMARK,
            INRECT, RMARK, ERR, IDLE, RMARK,
            RMARK, RMOVE, RMARK, RMARK, ERR,
            ERR, ERR, INSIGNAL, ERR, RMARK,
            ERR, ERR, ERR, RMARK, ERR,
            ERR, RMARK, ERR, ERR, RMARK,
            RMARK, RMARK, ERR, INLINK, ERR,
            RMARK, ERR, ERR, RMARK, RMARK,
        };
        // Event 5 marks in INRECT but opens the dialog here, so two of them in a row mark and then
        // open. Event 9 goes to IDLE by itself after DeleteMarkedFromMark, without waiting for
        // event 3, which would be ERR in IDLE. DeleteMarked in INRECT keeps its state instead.
        static const FsmAction action[FSM_EVENTS] = {
        fsm_nop, SwitchFromR, LeaveObject, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey,
            TransferObject, GrabMarked, fsm_nop, RefuseE, err,
            err, never, SwitchFromR, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, SwitchFromR, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(RMARK, next);
        fsm_set_row_action(RMARK, action);
    }
    // PMARK
    {
        // Event 2 returns to INPIPE, event 4 to IDLE, and event 12 goes on to PMOVE. The direct
        // moves to other objects that INPIPE offers on events 1, 21, 25, 28 and 37 are ERR in this
        // row, so the two rows cannot be edited as copies of each other.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, ERR, IDLE, PMARK,
            INPIPE, PMARK, ERR, IDLE, PMARK,
            PMARK, PMOVE, PMARK, PMARK, ERR,
            ERR, ERR, ERR, ERR, PMARK,
            ERR, ERR, ERR, PMARK, ERR,
            ERR, PMARK, ERR, ERR, PMARK,
            PMARK, PMARK, ERR, ERR, ERR,
            PMARK, ERR, ERR, PMARK, PMARK,
        };
        // The action on event 2 is fsm_nop, since the pipe is already the current object and only
        // the state changes. Event 6 also gives INPIPE, but runs UnmarkAllFromMark on the way, so
        // the two routes to the same state differ in what they do to the marks.
        static const FsmAction action[FSM_EVENTS] = {
            err, fsm_nop, never, LeaveObject, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey,
            TransferObject, GrabMarked, fsm_nop, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(PMARK, next);
        fsm_set_row_action(PMARK, action);
    }
    // RMOVE
    {
        // Events 6 and 13 both end the move by falling back to RMARK, not to INRECT, so the object
        // is still in its marked state afterwards. Event 30, which opens the dialog in RMARK, is
        // ERR while moving. A repeated event 12 changes nothing.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, IDLE, ERR, RMOVE,
            RMARK, RMOVE, ERR, RMOVE, RMOVE,
            RMOVE, RMOVE, RMARK, RMOVE, ERR,
            ERR, ERR, INSIGNAL, ERR, RMOVE,
            ERR, ERR, ERR, RMOVE, ERR,
            ERR, RMOVE, ERR, ERR, ERR,
            RMOVE, RMOVE, ERR, INLINK, ERR,
            RMOVE, ERR, ERR, RMOVE, RMOVE,
        };
        // Event 13 runs DropMarked and completes what GrabMarked began in RMARK, while event 6
        // runs UnmarkMoving for the same return. Leaving has its own action, LeaveMoving, because
        // a grab is still open. Deleting is refused, and help goes to HelpMove in place of
        // HelpState.
        static const FsmAction action[FSM_EVENTS] = {
            err, SwitchFromR, LeaveMoving, never, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, StepKey,
            TransferObject, fsm_nop, DropMarked, RefuseE, err,
            err, never, fsm_nop, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, err,
            fsm_skip, fsm_nop, err, SwitchFromR, never,
            RefuseRef, never, never, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(RMOVE, next);
        fsm_set_row_action(RMOVE, action);
    }
    // DOWN
    {
        // DOWN mirrors IDLE after event 12: the same nine entering events are accepted, but each
        // leads to the DOWN state of its object. For example, event 1 gives RDOWN here and INRECT
        // from IDLE. Event 13 is the way back to IDLE.
        static const int32_t next[FSM_EVENTS] = {
            RDOWN, PDOWN, ERR, ERR, DOWN,
            DOWN, DOWN, DOWN, DOWN, DOWN,
            DOWN, DOWN, IDLE, DOWN, DOWN,
            EDOWN, ERR, SDOWN, ERR, DOWN,
            STDOWN, ERR, ERR, DOWN, TDOWN,
            ERR, DOWN, ReDOWN, ERR, ERR,
            DOWN, DOWN, DOWN, LDOWN, ERR,
            DOWN, RefDOWN, ERR, DOWN, DOWN,
        };
        // Entering still runs IntoObject, so the current object is followed even in this state.
        // What IDLE answers with a Create action gets RefuseButtonDown here, and the state is
        // kept. Event 6 does nothing, whereas event 9 still runs DeleteMarked, unlike the DOWN
        // states of single objects, which refuse it.
        static const FsmAction action[FSM_EVENTS] = {
            IntoObject, IntoObject, never, err, fsm_nop,
        fsm_nop, RefuseButtonDown, RefuseButtonDown, DeleteMarked, StepKeyDown,
            TransferDown, fsm_nop, UpDown, RefuseButtonDown, RefuseButtonDown,
            IntoObject, err, IntoObject, err, RefuseButtonDown,
            IntoObject, err, err, RefuseButtonDown, IntoObject,
            err, RefuseButtonDown, IntoObject, err, err,
            fsm_skip, fsm_nop, RefuseButtonDown, IntoObject, err,
            RefuseButtonDown, IntoObject, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(DOWN, next);
        fsm_set_row_action(DOWN, action);
    }
    // RDOWN
    {
        // Three events decide what event 12 on a rectangle turns into: 23 starts LINE, 13 ends in
        // RMARK, and 3 goes back to DOWN. Going to DOWN and not IDLE matters, because event 13 has
        // not come yet and DOWN is the row that handles it with UpDown.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, DOWN, ERR, RDOWN,
            RDOWN, RDOWN, ERR, RDOWN, RDOWN,
            RDOWN, RDOWN, RMARK, RDOWN, ERR,
            ERR, ERR, ERR, ERR, RDOWN,
            ERR, ERR, LINE, RDOWN, ERR,
            ERR, RDOWN, ERR, ERR, ERR,
            RDOWN, RDOWN, ERR, ERR, ERR,
            RDOWN, ERR, ERR, RDOWN, RDOWN,
        };
        // The moves on events 13 and 23 run fsm_nop, since StartLine has already run when INRECT
        // handled event 12. Anything LINE needs must therefore be prepared there and not on event
        // 23. Event 10 runs LineTip in place of the usual step, and event 9 is refused.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, LeaveObject, err, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferObject, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, err, RefuseSt,
            err, err, fsm_nop, RefuseT, err,
            err, RefuseRe, err, err, err,
            fsm_skip, fsm_nop, err, err, err,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(RDOWN, next);
        fsm_set_row_action(RDOWN, action);
    }
    // PDOWN
    {
        // The ways out are event 13 to PMARK and event 4 to DOWN. Event 23 is ERR, as it is in
        // SDOWN and LDOWN, the three DOWN states whose event 12 did not run StartLine. Opening it
        // in one place means changing both rows together.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, DOWN, PDOWN,
            PDOWN, PDOWN, ERR, PDOWN, PDOWN,
            PDOWN, PDOWN, PMARK, PDOWN, ERR,
            ERR, ERR, ERR, ERR, PDOWN,
            ERR, ERR, ERR, PDOWN, ERR,
            ERR, ERR, ERR, ERR, ERR,
            PDOWN, PDOWN, ERR, ERR, ERR,
            PDOWN, ERR, ERR, PDOWN, PDOWN,
        };
        // LeaveObject sits on event 4, the pipe's own leaving event, where RDOWN has it on event
        // 3. The pair of next state and action has to move together when such an entry changes, or
        // the object would be left without the state following.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, LeaveObject, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferObject, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, err, RefuseSt,
            err, err, err, RefuseT, err,
            err, err, err, err, err,
            fsm_skip, fsm_nop, err, err, err,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(PDOWN, next);
        fsm_set_row_action(PDOWN, action);
    }
    // PMOVE
    {
        // PMOVE leads to INRECT on event 1, which PMARK treats as ERR, so a pipe being moved can
        // pass directly onto a rectangle. Event 2 is ERR because the pipe is already current.
        // Events 6 and 13 return to PMARK.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, ERR, ERR, IDLE, PMOVE,
            PMARK, PMOVE, ERR, PMOVE, PMOVE,
            PMOVE, PMOVE, PMARK, PMOVE, ERR,
            ERR, ERR, ERR, ERR, PMOVE,
            ERR, ERR, ERR, PMOVE, ERR,
            ERR, PMOVE, ERR, ERR, ERR,
            PMOVE, PMOVE, ERR, ERR, ERR,
            PMOVE, ERR, ERR, PMOVE, PMOVE,
        };
        // Event 13 runs DropFlow here, not the general DropMarked that RMOVE uses, although both
        // moves begin with GrabMarked. Going onto a rectangle uses SwitchFromP, the same action as
        // from INPIPE, while event 4 uses LeaveMoving.
        static const FsmAction action[FSM_EVENTS] = {
            SwitchFromP, err, never, LeaveMoving, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, StepKey,
            TransferObject, fsm_nop, DropFlow, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, err,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(PMOVE, next);
        fsm_set_row_action(PMOVE, action);
    }
    // INEVENT
    {
        // The only direct move to another object is event 18 to INSIGNAL; rectangles and pipes are
        // ERR until event 17 has led back to IDLE. Event 8 is ERR, but event 15 is accepted and
        // keeps the state, so the two must not be treated alike.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, EMARK,
            INEVENT, INEVENT, ERR, INEVENT, INEVENT,
            INEVENT, EDOWN, INEVENT, INEVENT, INEVENT,
            ERR, IDLE, INSIGNAL, ERR, INEVENT,
            ERR, ERR, ERR, INEVENT, ERR,
            ERR, INEVENT, ERR, ERR, INEVENT,
            INEVENT, INEVENT, ERR, ERR, ERR,
            INEVENT, ERR, ERR, INEVENT, INEVENT,
        };
        // Events 7, 14, 20, 24 and 27 all get the one answer RefuseOverlap here, where INRECT
        // gives each kind its own refusal; event 36 keeps RefuseRef. StartLine runs on event 12,
        // so EDOWN can lead on to LINE, yet event 15 itself does nothing.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, MarkObject,
            UnmarkAll, RefuseOverlap, err, DeleteMarked, StepKey,
            TransferObject, StartLine, HotUp, RefuseOverlap, fsm_nop,
            err, LeaveObject, SwitchFromE, never, RefuseOverlap,
            err, never, err, RefuseOverlap, err,
            never, RefuseOverlap, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INEVENT, next);
        fsm_set_row_action(INEVENT, action);
    }
    // EDOWN
    {
        // Event 23 leads to LINE and event 13 to EMARK, as for a rectangle. Starting from INEVENT,
        // events 12 and 23 give EDOWN and then LINE, while 12 and 13 give EDOWN and then EMARK.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, DOWN, EDOWN,
            EDOWN, EDOWN, ERR, EDOWN, EDOWN,
            EDOWN, EDOWN, EMARK, EDOWN, ERR,
            ERR, IDLE, ERR, ERR, EDOWN,
            ERR, ERR, LINE, EDOWN, ERR,
            ERR, EDOWN, ERR, ERR, ERR,
            EDOWN, EDOWN, ERR, ERR, ERR,
            EDOWN, ERR, ERR, EDOWN, EDOWN,
        };
        // Event 11 has an action of its own, TransferDownEvent, where RDOWN uses TransferObject.
        // SDOWN and LDOWN also have special versions, so this entry should not be made uniform
        // across the DOWN states.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, fsm_nop, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferDownEvent, fsm_nop, fsm_nop, RefuseE, err,
            err, LeaveObject, err, err, RefuseSt,
            err, err, fsm_nop, RefuseT, err,
            err, RefuseRe, err, err, err,
            fsm_skip, fsm_nop, err, err, err,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(EDOWN, next);
        fsm_set_row_action(EDOWN, action);
    }
    // EMOVE
    {
        // EMOVE is entered only from EMARK on event 12 and returns there on events 6 and 13. Event
        // 17 ends the move in IDLE, and event 18 passes directly to INSIGNAL, the same neighbour
        // that INEVENT allows.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, EMOVE,
            EMARK, EMOVE, ERR, EMOVE, EMOVE,
            EMOVE, EMOVE, EMARK, EMOVE, ERR,
            ERR, IDLE, INSIGNAL, ERR, EMOVE,
            ERR, ERR, ERR, EMOVE, ERR,
            ERR, EMOVE, ERR, ERR, ERR,
            EMOVE, EMOVE, ERR, ERR, ERR,
            EMOVE, ERR, ERR, EMOVE, EMOVE,
        };
        // Event 10 runs CheckEventStep where the other moving states step with StepKey or
        // StepKey3, so moving an event has its own handling of each step. Dropping uses the
        // general DropMarked.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, CheckEventStep,
            TransferObject, fsm_nop, DropMarked, RefuseE, err,
            err, LeaveMoving, fsm_nop, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, err,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(EMOVE, next);
        fsm_set_row_action(EMOVE, action);
    }
    // EMARK
    {
        // Event 16 leads back to INEVENT although the event object is already current; in INEVENT
        // itself the same event is ERR. Event 18 is ERR here but a valid move from both INEVENT
        // and EMOVE.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, EMARK,
            INEVENT, EMARK, ERR, IDLE, EMARK,
            EMARK, EMOVE, EMARK, EMARK, ERR,
            INEVENT, IDLE, ERR, ERR, EMARK,
            ERR, ERR, ERR, EMARK, ERR,
            ERR, EMARK, ERR, ERR, EMARK,
            EMARK, EMARK, ERR, ERR, ERR,
            EMARK, ERR, ERR, EMARK, EMARK,
        };
        // Two dialogs hang on this row: event 5 runs OpenDialog and event 30 runs
        // OpenEventDialogWindow. In RMARK both events share OpenDialog, so a change to one of them
        // here does not reach the other.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey,
            TransferObject, GrabMarked, fsm_nop, RefuseE, err,
        fsm_nop, LeaveObject, err, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, OpenEventDialogWindow,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(EMARK, next);
        fsm_set_row_action(EMARK, action);
    }
    // INSIGNAL
    {
        // A signal can pass directly to the states of a rectangle, an event, a terminal or a
        // reference, by events 1, 16, 25 and 37. Pipes, stores, resources and links are ERR. Event
        // 19 is its own leaving event and gives IDLE.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, ERR, ERR, ERR, SMARK,
            INSIGNAL, INSIGNAL, ERR, INSIGNAL, INSIGNAL,
            INSIGNAL, SDOWN, INSIGNAL, INSIGNAL, ERR,
            INEVENT, ERR, ERR, IDLE, INSIGNAL,
            ERR, ERR, ERR, INSIGNAL, INTERMINAL,
            ERR, INSIGNAL, ERR, ERR, INSIGNAL,
            INSIGNAL, INSIGNAL, ERR, ERR, ERR,
            INSIGNAL, INREFERENCE, ERR, INSIGNAL, INSIGNAL,
        };
        // All four direct moves use SwitchFromS. Event 12 runs fsm_nop, as in INPIPE and INLINK,
        // because no line starts from a signal. The creating events get RefuseOverlap, apart from
        // event 36 with RefuseRef.
        static const FsmAction action[FSM_EVENTS] = {
            SwitchFromS, err, never, never, MarkObject,
            UnmarkAll, RefuseOverlap, err, DeleteMarked, StepKey,
            TransferObject, fsm_nop, HotUp, RefuseOverlap, err,
            SwitchFromS, never, err, LeaveObject, RefuseOverlap,
            err, never, err, RefuseOverlap, SwitchFromS,
            never, RefuseOverlap, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, SwitchFromS, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INSIGNAL, next);
        fsm_set_row_action(INSIGNAL, action);
    }
    // SDOWN
    {
        // With events 8, 15, 23 and 33 all ERR, nothing can be drawn from this state. Event 13
        // gives SMARK, from where the next event 12 starts a move; event 19 gives DOWN, since
        // event 13 is still to come.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, SDOWN,
            SDOWN, SDOWN, ERR, SDOWN, SDOWN,
            SDOWN, SDOWN, SMARK, SDOWN, ERR,
            ERR, ERR, ERR, DOWN, SDOWN,
            ERR, ERR, ERR, SDOWN, ERR,
            ERR, ERR, ERR, ERR, ERR,
            SDOWN, SDOWN, ERR, ERR, ERR,
            SDOWN, ERR, ERR, SDOWN, SDOWN,
        };
        // TransferDownSignal on event 11 takes the place of TransferObject, as signals have their
        // own handling in this state. Leaving on event 19 runs LeaveObject, so by the time DOWN is
        // reached no object is current and IntoObject can run for the next one.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, err, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferDownSignal, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, LeaveObject, RefuseSt,
            err, err, err, RefuseT, err,
            err, err, err, err, err,
            fsm_skip, fsm_nop, err, err, err,
            HelpState, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(SDOWN, next);
        fsm_set_row_action(SDOWN, action);
    }
    // SMOVE
    {
        // Event 1 leads straight to INRECT in the middle of a move, which SMARK does not allow.
        // The other ways out are event 19 to IDLE and events 6 and 13 to SMARK.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, ERR, ERR, ERR, SMOVE,
            SMARK, SMOVE, ERR, SMOVE, SMOVE,
            SMOVE, SMOVE, SMARK, SMOVE, ERR,
            ERR, ERR, ERR, IDLE, SMOVE,
            ERR, ERR, ERR, SMOVE, ERR,
            ERR, SMOVE, ERR, ERR, ERR,
            SMOVE, SMOVE, ERR, ERR, ERR,
            SMOVE, ERR, ERR, SMOVE, SMOVE,
        };
        // A signal needs three actions that other moves do not have: MoveSwitchSignal when it
        // passes onto a rectangle, StepKey3 for event 10, and DropSignal on event 13. Using
        // SwitchFromS for event 1 would treat the signal as if it were not being moved.
        static const FsmAction action[FSM_EVENTS] = {
            MoveSwitchSignal, err, never, never, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, StepKey3,
            TransferObject, fsm_nop, DropSignal, RefuseE, err,
            err, never, err, LeaveMoving, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, err,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(SMOVE, next);
        fsm_set_row_action(SMOVE, action);
    }
    // SMARK
    {
        // Event 18 returns to INSIGNAL, event 19 leaves to IDLE and event 12 starts SMOVE. The
        // moves onto other objects that INSIGNAL has on events 1, 16, 25 and 37 are ERR while the
        // signal is marked.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, SMARK,
            INSIGNAL, SMARK, ERR, IDLE, SMARK,
            SMARK, SMOVE, SMARK, SMARK, ERR,
            ERR, ERR, INSIGNAL, IDLE, SMARK,
            ERR, ERR, ERR, SMARK, ERR,
            ERR, SMARK, ERR, ERR, SMARK,
            SMARK, SMARK, ERR, ERR, ERR,
            SMARK, ERR, ERR, SMARK, SMARK,
        };
        // Event 13 runs UpSignalMark, whereas every other MARK row does nothing on it. That event
        // follows whenever SMOVE has already returned to SMARK by event 6, so the action must cope
        // with a move that has ended. Event 10 uses StepKey3, the same as in SMOVE.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey3,
            TransferObject, GrabMarked, UpSignalMark, RefuseE, err,
            err, never, fsm_nop, LeaveObject, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(SMARK, next);
        fsm_set_row_action(SMARK, action);
    }
    // INSTORE
    {
        // A store passes directly only to a pipe, by event 2; every other change of object goes
        // through IDLE by event 22. Events 8 and 15 both keep the state, and event 33 is ERR, so a
        // link cannot begin here.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, ERR, ERR, STMARK,
            INSTORE, INSTORE, INSTORE, INSTORE, INSTORE,
            INSTORE, STDOWN, INSTORE, INSTORE, INSTORE,
            ERR, ERR, ERR, ERR, INSTORE,
            ERR, IDLE, ERR, INSTORE, ERR,
            ERR, INSTORE, ERR, ERR, INSTORE,
            INSTORE, INSTORE, ERR, ERR, ERR,
            INSTORE, ERR, ERR, INSTORE, INSTORE,
        };
        // Event 8 makes a flow, but event 15 runs RefuseSignalToStore: a signal on a store is
        // turned down with an action of its own and the state stays valid, instead of dropping
        // into ERR. StartLine on event 12 still runs, because a line from a store is allowed.
        static const FsmAction action[FSM_EVENTS] = {
            err, SwitchFromSt, never, never, MarkObject,
            UnmarkAll, RefuseR, MakeFlow, DeleteMarked, StepKey,
            TransferObject, StartLine, HotUp, RefuseE, RefuseSignalToStore,
            err, never, err, never, RefuseSt,
            err, LeaveObject, err, RefuseT, err,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INSTORE, next);
        fsm_set_row_action(INSTORE, action);
    }
    // STMARK
    {
        // Event 21 returns to INSTORE, event 22 to IDLE, and event 12 begins STMOVE. Event 2,
        // which takes INSTORE to a pipe, is ERR here and in STMOVE, so that crossing works only
        // while the store is unmarked.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, STMARK,
            INSTORE, STMARK, ERR, IDLE, STMARK,
            STMARK, STMOVE, STMARK, STMARK, ERR,
            ERR, ERR, ERR, ERR, STMARK,
            INSTORE, IDLE, ERR, STMARK, ERR,
            ERR, STMARK, ERR, ERR, STMARK,
            STMARK, STMARK, ERR, ERR, ERR,
            STMARK, ERR, ERR, STMARK, STMARK,
        };
        // Event 21 needs no action because the store has been current all along. UnmarkAllFromMark
        // on event 6 pairs with the step back to INSTORE, and DeleteMarkedFromMark on event 9 with
        // the step to IDLE, as in the other MARK rows.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey,
            TransferObject, GrabMarked, fsm_nop, RefuseE, err,
            err, never, err, never, RefuseSt,
        fsm_nop, LeaveObject, err, RefuseT, err,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(STMARK, next);
        fsm_set_row_action(STMARK, action);
    }
    // STMOVE
    {
        // A moving store cannot pass onto another object: each entering event is ERR, and the ways
        // out are event 22 to IDLE and events 6 and 13 to STMARK.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, STMOVE,
            STMARK, STMOVE, ERR, STMOVE, STMOVE,
            STMOVE, STMOVE, STMARK, STMOVE, ERR,
            ERR, ERR, ERR, ERR, STMOVE,
            ERR, IDLE, ERR, STMOVE, ERR,
            ERR, STMOVE, ERR, ERR, ERR,
            STMOVE, STMOVE, ERR, ERR, ERR,
            STMOVE, ERR, ERR, STMOVE, STMOVE,
        };
        // GrabMarked in STMARK is closed by one of three actions here: DropMarked on event 13,
        // UnmarkMoving on event 6, or LeaveMoving on event 22. A new way out of this row needs one
        // that ends the move as well.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, StepKey,
            TransferObject, fsm_nop, DropMarked, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, LeaveMoving, err, RefuseT, err,
            never, RefuseRe, err, never, err,
            fsm_skip, fsm_nop, err, err, never,
            HelpMove, never, never, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(STMOVE, next);
        fsm_set_row_action(STMOVE, action);
    }
    // STDOWN
    {
        // Event 22 leads to DOWN, event 13 to STMARK, and event 23 to LINE. Event 21 is ERR
        // because the store was entered before event 12 came.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, STDOWN,
            STDOWN, STDOWN, ERR, STDOWN, STDOWN,
            STDOWN, STDOWN, STMARK, STDOWN, ERR,
            ERR, ERR, ERR, ERR, STDOWN,
            ERR, DOWN, LINE, STDOWN, ERR,
            ERR, STDOWN, ERR, ERR, ERR,
            STDOWN, STDOWN, ERR, ERR, ERR,
            STDOWN, ERR, ERR, STDOWN, STDOWN,
        };
        // Event 23 runs fsm_nop, relying on the StartLine that INSTORE ran. For example, events
        // 21, 12, 23 from IDLE run IntoObject, StartLine and fsm_nop, and end in LINE.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, err, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferObject, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, err, RefuseSt,
            err, LeaveObject, fsm_nop, RefuseT, err,
            err, RefuseRe, err, err, err,
            fsm_skip, fsm_nop, err, err, err,
            HelpState, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(STDOWN, next);
        fsm_set_row_action(STDOWN, action);
    }
    // LINE
    {
        // LINE follows event 23 in a DOWN state and ends in IDLE on events 6, 13 and 39. All
        // entering and leaving events are ERR, so none may be sent while a line is drawn. As the
        // end is IDLE and not the state of the object below, that object has to be entered again
        // by its own event.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, LINE,
            IDLE, LINE, LINE, LINE, LINE,
            LINE, LINE, IDLE, LINE, LINE,
            ERR, ERR, ERR, ERR, LINE,
            ERR, ERR, ERR, LINE, ERR,
            ERR, LINE, ERR, ERR, ERR,
            LINE, LINE, ERR, ERR, ERR,
            LINE, ERR, ERR, IDLE, LINE,
        };
        // Each way out has its own ending: LineUp on event 13, LineEscape on event 6 and HelpLine
        // on event 39, the only help action that also changes the state. CenterCurrent is replaced
        // by fsm_nop on event 40, in this row alone, so the view is not centred during drawing.
        // Events 8 and 15 run never but keep LINE, which shows that this action does not always go
        // with ERR.
        static const FsmAction action[FSM_EVENTS] = {
            never, never, never, never, fsm_nop,
            LineEscape, RefuseDrawing, never, RefuseDeleteLine, StepKey,
            LineTip, fsm_nop, LineUp, RefuseDrawing, never,
            never, never, never, never, RefuseDrawing,
            never, never, never, RefuseDrawing, never,
            never, RefuseDrawing, never, never, never,
            fsm_skip, fsm_nop, never, never, never,
            RefuseDrawing, never, never, HelpLine, fsm_nop,
        };
        fsm_set_row_next(LINE, next);
        fsm_set_row_action(LINE, action);
    }
    // INTERMINAL
    {
        // Events 2 and 18 lead directly to a pipe or a signal, and event 26 leads to IDLE. Events
        // 8, 15 and 33 all keep the state, so a terminal can begin the same three kinds of
        // connection as a rectangle.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, ERR, ERR, TMARK,
            INTERMINAL, INTERMINAL, INTERMINAL, INTERMINAL, INTERMINAL,
            INTERMINAL, TDOWN, INTERMINAL, INTERMINAL, INTERMINAL,
            ERR, ERR, INSIGNAL, ERR, INTERMINAL,
            ERR, ERR, ERR, INTERMINAL, ERR,
            IDLE, INTERMINAL, ERR, ERR, INTERMINAL,
            INTERMINAL, INTERMINAL, INTERMINAL, ERR, ERR,
            INTERMINAL, ERR, ERR, INTERMINAL, INTERMINAL,
        };
        // Both direct moves use SwitchFromT. StartLine on event 12 has to stay paired with the
        // LINE entry in TDOWN; with only one of the two, a line would be drawn without its start
        // or started without being drawn.
        static const FsmAction action[FSM_EVENTS] = {
            err, SwitchFromT, never, never, MarkObject,
            UnmarkAll, RefuseR, MakeFlow, DeleteMarked, StepKey,
            TransferObject, StartLine, HotUp, RefuseE, MakeSignal,
            err, never, SwitchFromT, never, RefuseSt,
            err, never, err, RefuseT, err,
            LeaveObject, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, MakeLink, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INTERMINAL, next);
        fsm_set_row_action(INTERMINAL, action);
    }
    // TDOWN
    {
        // Event 23 goes to LINE and event 13 to TMARK. Events 6, 7, 9 to 12 and 14 keep the state,
        // so keys and refused commands do not disturb a line that is about to begin.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, TDOWN,
            TDOWN, TDOWN, ERR, TDOWN, TDOWN,
            TDOWN, TDOWN, TMARK, TDOWN, ERR,
            ERR, ERR, ERR, ERR, TDOWN,
            ERR, DOWN, LINE, TDOWN, ERR,
            IDLE, TDOWN, ERR, ERR, ERR,
            TDOWN, TDOWN, ERR, ERR, ERR,
            TDOWN, ERR, ERR, TDOWN, TDOWN,
        };
        // Refusals for creating keep their own kind here, such as RefuseT on event 24, while DOWN
        // answers them all with RefuseButtonDown. Event 9 gives RefuseDeleteDown, so the object
        // cannot vanish before event 13 or 23 arrives.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, err, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferObject, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, err, RefuseSt,
            err, fsm_nop, fsm_nop, RefuseT, err,
            LeaveObject, RefuseRe, err, err, err,
            fsm_skip, fsm_nop, err, err, err,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(TDOWN, next);
        fsm_set_row_action(TDOWN, action);
    }
    // TMARK
    {
        // Event 12 leads to TMOVE, event 6 back to INTERMINAL, and event 9 to IDLE. Event 25 also
        // returns to INTERMINAL, since it names the terminal that is already current.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, ERR, ERR, ERR, TMARK,
            INTERMINAL, TMARK, ERR, IDLE, TMARK,
            TMARK, TMOVE, TMARK, TMARK, ERR,
            INEVENT, ERR, ERR, ERR, TMARK,
            INSTORE, ERR, ERR, TMARK, INTERMINAL,
            IDLE, TMARK, INRESOURCE, ERR, TMARK,
            TMARK, TMARK, ERR, ERR, ERR,
            TMARK, INREFERENCE, ERR, TMARK, TMARK,
        };
        // The move starts with GrabTerminal, not GrabMarked, and TMOVE ends it with DropTerminal.
        // The two belong together, so replacing one with its general version means replacing the
        // other.
        static const FsmAction action[FSM_EVENTS] = {
            never, never, never, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey,
            TransferObject, GrabTerminal, fsm_nop, RefuseE, err,
            never, never, never, never, RefuseSt,
            never, never, err, RefuseT, fsm_nop,
            LeaveObject, RefuseRe, never, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(TMARK, next);
        fsm_set_row_action(TMARK, action);
    }
    // TMOVE
    {
        // No entering event is accepted during the move, so a terminal cannot pass directly onto a
        // pipe as it can from INTERMINAL. Event 26 ends in IDLE, and events 6 and 13 end in TMARK.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, TMOVE,
            TMARK, TMOVE, ERR, TMOVE, TMOVE,
            TMOVE, TMOVE, TMARK, TMOVE, ERR,
            ERR, ERR, ERR, ERR, TMOVE,
            ERR, ERR, ERR, TMOVE, ERR,
            IDLE, TMOVE, ERR, ERR, ERR,
            TMOVE, TMOVE, ERR, ERR, ERR,
            TMOVE, ERR, ERR, TMOVE, TMOVE,
        };
        // DropTerminal on event 13 is special to this row, but giving up and leaving use the
        // shared UnmarkMoving and LeaveMoving, which therefore also have to work after
        // GrabTerminal.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, StepKey,
            TransferObject, fsm_nop, DropTerminal, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, never, err, RefuseT, err,
            LeaveMoving, RefuseRe, err, never, err,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(TMOVE, next);
        fsm_set_row_action(TMOVE, action);
    }
    // INRESOURCE
    {
        // Event 34 passes to INLINK and event 29 to IDLE. Events 8 and 33 keep the state, but
        // event 15 is ERR: flows and links can begin at a resource, signals cannot. Event 2 is ERR
        // too, so a pipe is reached through IDLE.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, ReMARK,
            INRESOURCE, INRESOURCE, INRESOURCE, INRESOURCE, INRESOURCE,
            INRESOURCE, ReDOWN, INRESOURCE, INRESOURCE, ERR,
            ERR, ERR, INSIGNAL, ERR, INRESOURCE,
            ERR, ERR, ERR, INRESOURCE, ERR,
            ERR, INRESOURCE, ERR, IDLE, INRESOURCE,
            INRESOURCE, INRESOURCE, INRESOURCE, INLINK, ERR,
            INRESOURCE, ERR, ERR, INRESOURCE, INRESOURCE,
        };
        // Refusals are mixed in this row: events 7, 27 and 36 have the answer for their own kind,
        // while 14, 20 and 24 share RefuseOverlap. None of them changes the state.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, MarkObject,
            UnmarkAll, RefuseR, MakeFlow, DeleteMarked, StepKey,
            TransferObject, StartLine, HotUp, RefuseOverlap, err,
            err, never, fsm_nop, never, RefuseOverlap,
            err, never, err, RefuseOverlap, err,
            never, RefuseRe, err, LeaveObject, OpenDialog,
            fsm_skip, fsm_nop, MakeLink, SwitchFromRe, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INRESOURCE, next);
        fsm_set_row_action(INRESOURCE, action);
    }
    // ReDOWN
    {
        // Event 29 leads to DOWN, event 13 to ReMARK and event 23 to LINE. A short path through
        // the row: events 28, 12, 13 from IDLE give INRESOURCE, ReDOWN, ReMARK.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, ReDOWN,
            ReDOWN, ReDOWN, ERR, ReDOWN, ReDOWN,
            ReDOWN, ReDOWN, ReMARK, ReDOWN, ERR,
            ERR, ERR, ERR, ERR, ReDOWN,
            ERR, ERR, LINE, ReDOWN, ERR,
            ERR, ERR, ERR, DOWN, ERR,
            ReDOWN, ReDOWN, ERR, ERR, ERR,
            ReDOWN, ERR, ERR, ReDOWN, ReDOWN,
        };
        // LeaveObject on event 29 is the only leaving action in the row, because a resource can be
        // left only by its own event. The step to ReMARK runs nothing, so it does not call
        // MarkObject as event 5 in INRESOURCE does.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, err, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferObject, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, err, RefuseSt,
            err, err, fsm_nop, RefuseT, err,
            err, err, err, LeaveObject, err,
            fsm_skip, fsm_nop, err, err, err,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(ReDOWN, next);
        fsm_set_row_action(ReDOWN, action);
    }
    // ReMARK
    {
        // Event 28 returns to INRESOURCE, event 29 to IDLE, and event 12 starts ReMOVE. Event 34
        // is ERR here, though both INRESOURCE and ReMOVE accept it and go to INLINK.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, ReMARK,
            INRESOURCE, ReMARK, ERR, IDLE, ReMARK,
            ReMARK, ReMOVE, ReMARK, ReMARK, ERR,
            ERR, ERR, INSIGNAL, ERR, ReMARK,
            ERR, ERR, ERR, ReMARK, ERR,
            ERR, ReMARK, INRESOURCE, IDLE, ReMARK,
            ReMARK, ReMARK, ERR, ERR, ERR,
            ReMARK, ERR, ERR, ReMARK, ReMARK,
        };
        // Event 28 does nothing but change the state, as the resource is already current.
        // GrabMarked on event 12 opens the move that ReMOVE closes with DropMarked.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey,
            TransferObject, GrabMarked, fsm_nop, RefuseE, err,
            err, never, SwitchFromR, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, fsm_nop, LeaveObject, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(ReMARK, next);
        fsm_set_row_action(ReMARK, action);
    }
    // ReMOVE
    {
        // While moving, a resource can pass to a pipe by event 2 as well as to a link by event 34,
        // one more crossing than INRESOURCE has. Event 29 ends in IDLE.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, ERR, ERR, ReMOVE,
            ReMARK, ReMOVE, ERR, ReMOVE, ReMOVE,
            ReMOVE, ReMOVE, ReMARK, ReMOVE, ERR,
            ERR, ERR, ERR, ERR, ReMOVE,
            ERR, ERR, ERR, ReMOVE, ERR,
            ERR, ReMOVE, ERR, IDLE, ERR,
            ReMOVE, ReMOVE, ERR, INLINK, ERR,
            ReMOVE, ERR, ERR, ReMOVE, ReMOVE,
        };
        // Both crossings use SwitchFromRe, the action INRESOURCE uses for its link, so it is
        // called with and without a move in progress. Only event 29 runs LeaveMoving.
        static const FsmAction action[FSM_EVENTS] = {
            err, SwitchFromRe, never, never, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, StepKey,
            TransferObject, fsm_nop, DropMarked, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, LeaveMoving, err,
            fsm_skip, fsm_nop, err, SwitchFromRe, never,
            RefuseRef, never, never, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(ReMOVE, next);
        fsm_set_row_action(ReMOVE, action);
    }
    // INLINK
    {
        // A link passes directly to a rectangle by event 1 or a resource by event 28, and event 35
        // leads to IDLE. Events 8, 15 and 33 are ERR, so nothing can be connected to a link.
        static const int32_t next[FSM_EVENTS] = {
            INRECT, ERR, ERR, ERR, LMARK,
            INLINK, INLINK, ERR, INLINK, INLINK,
            INLINK, LDOWN, INLINK, INLINK, ERR,
            ERR, ERR, ERR, ERR, INLINK,
            ERR, ERR, ERR, INLINK, ERR,
            ERR, INLINK, INRESOURCE, ERR, INLINK,
            INLINK, INLINK, ERR, ERR, IDLE,
            INLINK, ERR, ERR, INLINK, INLINK,
        };
        // Creating on top of a link has its own answer, RefuseOverLink, on events 7, 14, 20, 24
        // and 27. Event 12 starts no line, which agrees with the ERR on event 23 in LDOWN.
        static const FsmAction action[FSM_EVENTS] = {
            SwitchFromL, err, never, never, MarkObject,
            UnmarkAll, RefuseOverLink, err, DeleteMarked, StepKey,
            TransferObject, fsm_nop, HotUp, RefuseOverLink, err,
            err, never, err, never, RefuseOverLink,
            err, never, err, RefuseOverLink, err,
            never, RefuseOverLink, SwitchFromL, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, LeaveObject,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INLINK, next);
        fsm_set_row_action(INLINK, action);
    }
    // LDOWN
    {
        // Event 35 leads to DOWN with the release still to come, and event 13 leads to LMARK.
        // These are the only changes of state in the row apart from ERR.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, LDOWN,
            LDOWN, LDOWN, ERR, LDOWN, LDOWN,
            LDOWN, LDOWN, LMARK, LDOWN, ERR,
            ERR, ERR, ERR, ERR, LDOWN,
            ERR, ERR, ERR, LDOWN, ERR,
            ERR, ERR, ERR, ERR, ERR,
            LDOWN, LDOWN, ERR, ERR, DOWN,
            LDOWN, ERR, ERR, LDOWN, LDOWN,
        };
        // Event 10 does nothing, whereas the DOWN states of the other objects run LineTip on it.
        // TransferDownLink replaces TransferObject on event 11.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, err, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, fsm_nop,
            TransferDownLink, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, err, RefuseSt,
            err, err, err, RefuseT, err,
            err, err, err, err, err,
            fsm_skip, fsm_nop, err, err, LeaveObject,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(LDOWN, next);
        fsm_set_row_action(LDOWN, action);
    }
    // LMARK
    {
        // Event 12 keeps LMARK, because a link has no moving state: there is no LMOVE block. Event
        // 13 therefore arrives in this same row and also changes nothing, unlike the other kinds,
        // where it ends a move.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, LMARK,
            INLINK, LMARK, ERR, IDLE, LMARK,
            LMARK, LMARK, LMARK, LMARK, ERR,
            ERR, ERR, ERR, ERR, LMARK,
            ERR, ERR, ERR, LMARK, ERR,
            ERR, LMARK, ERR, ERR, LMARK,
            LMARK, LMARK, ERR, INLINK, IDLE,
            LMARK, ERR, ERR, LMARK, LMARK,
        };
        // GrabLink does all its work within LMARK, so no drop action follows it in the table.
        // Event 5 opens the dialog, but event 30 does nothing, where INLINK runs OpenDialog on it.
        // Event 10 uses StepKey3, as SMARK does.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey3,
            TransferObject, GrabLink, fsm_nop, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, fsm_nop,
            fsm_skip, fsm_nop, err, fsm_nop, LeaveObject,
            RefuseRef, never, never, HelpState, CenterCurrent,
        };
        fsm_set_row_next(LMARK, next);
        fsm_set_row_action(LMARK, action);
    }
    // INREFERENCE
    {
        // A reference passes directly to a pipe, a signal or a link by events 2, 18 and 34, and
        // leaves to IDLE by event 38. Event 37 keeps the state, while other objects give ERR when
        // their own entering event is repeated.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, ERR, ERR, RefMARK,
            INREFERENCE, INREFERENCE, INREFERENCE, INREFERENCE, INREFERENCE,
            INREFERENCE, RefDOWN, INREFERENCE, INREFERENCE, INREFERENCE,
            ERR, ERR, INSIGNAL, ERR, INREFERENCE,
            ERR, ERR, ERR, INREFERENCE, ERR,
            ERR, INREFERENCE, ERR, ERR, INREFERENCE,
            INREFERENCE, INREFERENCE, INREFERENCE, INLINK, ERR,
            INREFERENCE, INREFERENCE, IDLE, INREFERENCE, INREFERENCE,
        };
        // All three direct moves run SwitchFromRef. MakeFlow and MakeSignal keep the state, and
        // StartLine on event 12 prepares for the step from RefDOWN to LINE.
        static const FsmAction action[FSM_EVENTS] = {
            err, SwitchFromRef, never, never, MarkObject,
            UnmarkAll, RefuseR, MakeFlow, DeleteMarked, StepKey,
            TransferObject, StartLine, HotUp, RefuseE, MakeSignal,
            err, never, SwitchFromRef, never, RefuseSt,
            err, never, err, RefuseT, err,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, SwitchFromRef, never,
            RefuseRef, never, LeaveObject, HelpState, CenterCurrent,
        };
        fsm_set_row_next(INREFERENCE, next);
        fsm_set_row_action(INREFERENCE, action);
    }
    // RefDOWN
    {
        // Event 23 leads to LINE and event 13 to RefMARK. From INREFERENCE, events 12, 13, 12 give
        // RefDOWN, RefMARK, RefMOVE, so a reference is moved in the same three steps as a
        // rectangle.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, RefDOWN,
            RefDOWN, RefDOWN, ERR, RefDOWN, RefDOWN,
            RefDOWN, RefDOWN, RefMARK, RefDOWN, ERR,
            ERR, ERR, ERR, ERR, RefDOWN,
            ERR, ERR, LINE, RefDOWN, ERR,
            ERR, ERR, ERR, ERR, ERR,
            RefDOWN, RefDOWN, ERR, ERR, ERR,
            RefDOWN, ERR, IDLE, RefDOWN, RefDOWN,
        };
        // Neither event 13 nor event 23 runs an action, so everything a line or a later move needs
        // comes from StartLine before this row or GrabMarked after it.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, err, err, fsm_nop,
        fsm_nop, RefuseR, err, RefuseDeleteDown, LineTip,
            TransferObject, fsm_nop, fsm_nop, RefuseE, err,
            err, err, err, err, RefuseSt,
            err, fsm_nop, fsm_nop, RefuseT, err,
            err, err, err, err, err,
            fsm_skip, fsm_nop, err, err, err,
            RefuseRef, never, LeaveObject, HelpState, CenterCurrent,
        };
        fsm_set_row_next(RefDOWN, next);
        fsm_set_row_action(RefDOWN, action);
    }
    // RefMARK
    {
        // Event 37 returns to INREFERENCE and event 38 to IDLE, and event 12 starts RefMOVE.
        // Events 2, 18 and 34 are ERR while the reference is marked.
        static const int32_t next[FSM_EVENTS] = {
            ERR, ERR, ERR, ERR, RefMARK,
            INREFERENCE, RefMARK, ERR, IDLE, RefMARK,
            RefMARK, RefMOVE, RefMARK, RefMARK, ERR,
            ERR, ERR, ERR, ERR, RefMARK,
            ERR, ERR, ERR, RefMARK, INREFERENCE,
            IDLE, RefMARK, ERR, ERR, RefMARK,
            RefMARK, RefMARK, ERR, ERR, ERR,
            RefMARK, INREFERENCE, IDLE, RefMARK, RefMARK,
        };
        // Event 37 runs fsm_nop because nothing new is entered. Event 6 reaches INREFERENCE too,
        // but through UnmarkAllFromMark, so it is the route that clears marks.
        static const FsmAction action[FSM_EVENTS] = {
            err, err, never, never, OpenDialog,
            UnmarkAllFromMark, RefuseR, err, DeleteMarkedFromMark, StepKey,
            TransferObject, GrabMarked, fsm_nop, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, never, err, RefuseT, fsm_nop,
            never, RefuseRe, err, never, OpenDialog,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, fsm_nop, LeaveObject, HelpState, CenterCurrent,
        };
        fsm_set_row_next(RefMARK, next);
        fsm_set_row_action(RefMARK, action);
    }
    // RefMOVE
    {
        // Of the three crossings in INREFERENCE only the pipe, event 2, is kept while moving;
        // signals and links are ERR. Event 38 ends in IDLE, and events 6 and 13 return to RefMARK.
        static const int32_t next[FSM_EVENTS] = {
            ERR, INPIPE, ERR, ERR, RefMOVE,
            RefMARK, RefMOVE, ERR, RefMOVE, RefMOVE,
            RefMOVE, RefMOVE, RefMARK, RefMOVE, ERR,
            ERR, ERR, ERR, ERR, RefMOVE,
            ERR, ERR, ERR, RefMOVE, ERR,
            ERR, RefMOVE, ERR, ERR, ERR,
            RefMOVE, RefMOVE, ERR, ERR, ERR,
            RefMOVE, ERR, IDLE, RefMOVE, RefMOVE,
        };
        // SwitchFromRef on event 2 ends the move without DropMarked or LeaveMoving, so it is the
        // only action that runs between GrabMarked and the arrival in INPIPE. The other ways out
        // use the shared moving actions.
        static const FsmAction action[FSM_EVENTS] = {
            err, SwitchFromRef, never, never, fsm_nop,
            UnmarkMoving, RefuseR, err, RefuseDeleteMoving, StepKey,
            TransferObject, fsm_nop, DropMarked, RefuseE, err,
            err, never, err, never, RefuseSt,
            err, never, err, RefuseT, err,
            err, RefuseRe, err, never, err,
            fsm_skip, fsm_nop, err, err, never,
            RefuseRef, never, LeaveMoving, HelpMove, CenterCurrent,
        };
        fsm_set_row_next(RefMOVE, next);
        fsm_set_row_action(RefMOVE, action);
    }
}
