// fsm_pending.cpp: the actions of creating and deleting objects, pressing the button on objects,
// moving marked objects and drawing connection lines. No input reaches them yet (the events
// that select them are sent only by actions not built so far): each does nothing and returns 0.
// fsmPendingActionName() tells which one ran last.
#include "fsm/fsm.h"

namespace {
const char *g_lastPending = "";
int pending(const char *code) {
    g_lastPending = code;
    return 0;
}
} // namespace

const char *fsmPendingActionName() { return g_lastPending; }

int DeleteMarked(int, int) { return pending("Del"); }
int DeleteMarkedFromMark(int, int) { return pending("DelM"); }
int RefuseDeleteDown(int, int) { return pending("Unm"); }
int RefuseDeleteMoving(int, int) { return pending("Mvd"); }
int RefuseDeleteLine(int, int) { return pending("Hold"); }
int CreateR(int, int) { return pending("New:R"); }
int CreateE(int, int) { return pending("New:E"); }
int CreateSt(int, int) { return pending("New:St"); }
int CreateT(int, int) { return pending("New:T"); }
int CreateRe(int, int) { return pending("New:Re"); }
int CreateRef(int, int) { return pending("New:Ref"); }

int DownIdle(int, int) { return pending("Dn0"); }
int UpDown(int, int) { return pending("Up7"); }
int TransferDown(int, int) { return pending("Tr7"); }
int TransferDownEvent(int, int) { return pending("TrE"); }
int TransferDownLink(int, int) { return pending("TrL"); }
int TransferDownSignal(int, int) { return pending("TrS"); }
int StepKeyDown(int, int) { return pending("KL"); }
int GrabMarked(int, int) { return pending("Grab"); }
int GrabLink(int, int) { return pending("GrabL"); }
int GrabTerminal(int, int) { return pending("GrabT"); }
int UnmarkMoving(int, int) { return pending("XV"); }
int LeaveMoving(int, int) { return pending("OutV"); }
int MoveSwitchSignal(int, int) { return pending("SwS"); }
int CheckEventStep(int, int) { return pending("ChkE"); }
int DropMarked(int, int) { return pending("Drop"); }
int DropFlow(int, int) { return pending("DropP"); }
int DropSignal(int, int) { return pending("DropS"); }
int DropTerminal(int, int) { return pending("DropT"); }

int LineTip(int, int) { return pending("Tip"); }
int StartLine(int, int) { return pending("Con"); }
int MakeFlow(int, int) { return pending("Mk:P"); }
int MakeSignal(int, int) { return pending("Mk:S"); }
int MakeLink(int, int) { return pending("Mk:L"); }
int LineEscape(int, int) { return pending("LEsc"); }
int LineUp(int, int) { return pending("LUp"); }
