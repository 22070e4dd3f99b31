// fsm.h: the interaction state machine inside: the one transition table of the process (49 rows
// of 40 cells), the dispatcher's variables, the services actions use, the error actions, and
// the developer's coverage file and self-test. Other parts call it through fsm/fsm_iface.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fsm/fsm_iface.h"

struct Line;
struct Q9Obj;

enum {
    FSM_STATES = 49,
    FSM_EVENTS = 40,
    FSM_COUNTED_ROWS = 47,    // rows 0..46: the problem counts and the coverage file
    FSM_COUNTED_CELLS = 1880, // 47 x 40
    FSM_MAX_DEPTH = 32,       // nested dispatches beyond this are refused
};

// The developer's test outcome of a cell.
enum FsmCondition { FSM_UNTESTED = 0, FSM_FAULT = 1, FSM_IMPOSSIBLE = 2, FSM_SOUND = 3 };

// An action gets the state of its cell and the event that chose it, works on gEnv and returns
// 0 or the next event of the same dispatch.
typedef int (*FsmAction)(int state, int event);

struct FsmCell {
    int32_t next_state;
    FsmAction action;
    int32_t condition;
};

// Row s, column e - 1.
extern FsmCell fsmTable[FSM_STATES][FSM_EVENTS];
extern const char *fsmStateNames[FSM_STATES];     // slot 12 empty
extern const char *fsmEventNames[FSM_EVENTS + 1]; // slot 0 empty

// The machine's variables, once per process.
extern Env *gEnv;  // the Env of the running dispatch (the outer one's again when a nested one ends)
extern Line *gLine; // the connection line being drawn
extern int fsmCurrentState;
extern int fsmNextState;
extern int fsmDepth;
extern int fsmCallCount;
extern int fsmLastEvent;
extern int fsm_debug;
extern int fsmNeverPending;
extern int fsmAutotest;
extern int fsmTestRunning;
extern int fsmTestCounter;
extern int fsmFirstBuild;
// What the last table build counted over rows 0..46.
extern int fsmErrActionCount;
extern int fsmErrStateCount;

// ---- services of the actions ----------------------------------------------------------------
// Replaces the running step's next state; returns the value replaced.
int fsm_set_next_state(int state);
int fsm_depth();
// Fill one row. The 40 values come in the order INRECT_FSM, INPIPE_FSM, OUTRECT_FSM,
// OUTPIPE_FSM, then events 5 to 40.
void fsm_set_row_next(int state, const int32_t next[FSM_EVENTS]);
void fsm_set_row_action(int state, const FsmAction action[FSM_EVENTS]);
// Writes every row the machine has (fsm_init step 4).
void fsm_build_rows();

// A state's or event's name for messages: "(null)" for the empty slot, the number for a
// value outside the tables. The result is the table's text or lies in the buffer.
const char *fsmStateName(int state, char *buffer, std::size_t size);
const char *fsmEventName(int event, char *buffer, std::size_t size);
// The object kind a state belongs to (PROCESS_Q9 for INRECT, RMARK, RDOWN, RMOVE ...), 0 for
// IDLE, DOWN, LINE and the states of no kind.
int fsmKindOfState(int state);

// ---- error and empty actions ----------------------------------------------------------------
int err(int state, int event);
int never(int state, int event);
int fsm_nop(int state, int event);
int fsm_skip(int state, int event);

// ---- coverage file and self-test --------------------------------------------------------------
// Reads "conditions.fsm" of the current folder into the cells' condition codes (all 0 when the
// file cannot be opened) and the test counter.
void fsm_read_conditions();
// Writes the file (only while fsm_debug is on).
void fsm_exit();
int fsm_test_cell(int state, int eventIndex, const char *title);
int fsm_random_cell_test();
int fsm_state_fragment_test(int state, int firstEventIndex, const char *prefix);
int fsm_random_fragment_test();
int fsm_state_test(int state, const char *prefix);
int fsm_random_state_test();
int fsm_systematic_test();
// The self-test hook of a dispatch (fsm step 6).
void fsm_self_test_step();

// ---- the actions of the table -----------------------------------------------------------------
// Entering, leaving and marking.
int IntoObject(int state, int event);
int LeaveObject(int state, int event);
int TransferObject(int state, int event);
int TransferIdle(int state, int event);
int MarkObject(int state, int event);
int HotUp(int state, int event);
int UnmarkAll(int state, int event);
int UnmarkAllFromMark(int state, int event);
int StepKey(int state, int event);
int StepKey3(int state, int event);
int UpIdle(int state, int event);
int UpSignalMark(int state, int event);
int SwitchFromR(int state, int event);
int SwitchFromP(int state, int event);
int SwitchFromE(int state, int event);
int SwitchFromS(int state, int event);
int SwitchFromSt(int state, int event);
int SwitchFromT(int state, int event);
int SwitchFromRe(int state, int event);
int SwitchFromL(int state, int event);
int SwitchFromRef(int state, int event);
// Help, centring, dialogs and refusals.
int HelpState(int state, int event);
int HelpIdle(int state, int event);
int HelpMove(int state, int event);
int HelpLine(int state, int event);
int CenterCurrent(int state, int event);
int OpenDialog(int state, int event);
int OpenEventDialogWindow(int state, int event);
int RefuseR(int state, int event);
int RefuseE(int state, int event);
int RefuseSt(int state, int event);
int RefuseT(int state, int event);
int RefuseRe(int state, int event);
int RefuseRef(int state, int event);
int RefuseOverlap(int state, int event);
int RefuseOverLink(int state, int event);
int RefuseSignalToStore(int state, int event);
int RefuseButtonDown(int state, int event);
int RefuseDrawing(int state, int event);
// Creating and deleting objects.
int DeleteMarked(int state, int event);
int DeleteMarkedFromMark(int state, int event);
int RefuseDeleteDown(int state, int event);
int RefuseDeleteMoving(int state, int event);
int RefuseDeleteLine(int state, int event);
int CreateR(int state, int event);
int CreateE(int state, int event);
int CreateSt(int state, int event);
int CreateT(int state, int event);
int CreateRe(int state, int event);
int CreateRef(int state, int event);
// Button down and moving marked objects.
int DownIdle(int state, int event);
int UpDown(int state, int event);
int TransferDown(int state, int event);
int TransferDownEvent(int state, int event);
int TransferDownLink(int state, int event);
int TransferDownSignal(int state, int event);
int StepKeyDown(int state, int event);
int GrabMarked(int state, int event);
int GrabLink(int state, int event);
int GrabTerminal(int state, int event);
int UnmarkMoving(int state, int event);
int LeaveMoving(int state, int event);
int MoveSwitchSignal(int state, int event);
int CheckEventStep(int state, int event);
int DropMarked(int state, int event);
int DropFlow(int state, int event);
int DropSignal(int state, int event);
int DropTerminal(int state, int event);
// The connection line.
int LineTip(int state, int event);
int StartLine(int state, int event);
int MakeFlow(int state, int event);
int MakeSignal(int state, int event);
int MakeLink(int state, int event);
int LineEscape(int state, int event);
int LineUp(int state, int event);

// ---- routines of the actions ------------------------------------------------------------------
int InX(Q9Obj *left);
int IsCursorInCurrentObject();
int MarkCurrentObject(int kind);
int StepCursor(int n);
int StepCursorDefault();
int DrawHotPipe(Q9Obj *object);
int FlashLink(Q9Obj *object);
int DrawHotEvent(Q9Obj *object);
int DrawHotSignal(Q9Obj *object);
int DrawHotRect(Q9Obj *object);
int DrawHotResource(Q9Obj *object);
int DrawHotReference(Q9Obj *object);
int DrawHotStore(Q9Obj *object);
int DrawHotTerminal(Q9Obj *object);
int ShowStateHelp(const char *topic);
// The object under the last cursor point (visible layers, never border, margin or note).
Q9Obj *fsmObjectUnderCursor();

// The connection line: its start, the rules by source kind (PIPE_FSM, SIGNAL_FSM, LINK_FSM,
// ENTER_FSM for a click on the source, 0, or -1 when refused with a message) and the target's
// connection-area test along the line (returns the area found).
int StartConnection();
int ConnectFromProcess(Q9Obj *source, Q9Obj *target);
int ConnectFromEvent(Q9Obj *source, Q9Obj *target);
int ConnectFromReference(Q9Obj *source, Q9Obj *target);
int ConnectFromResource(Q9Obj *source, Q9Obj *target);
int ConnectFromStore(Q9Obj *source, Q9Obj *target);
int ConnectFromTerminal(Q9Obj *source, Q9Obj *target);
int X2(Q9Obj *source, int32_t x1, int32_t y1, Q9Obj *target, int32_t x2, int32_t y2);
// The terminal drop and its parts.
int AskSignalType(Env *env);
void PutTerminalBack(Q9Obj *terminal, int reason);
