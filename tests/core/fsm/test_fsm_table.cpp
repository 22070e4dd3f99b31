// test_fsm_table.cpp: the transition table against its design, written here as the designers
// wrote it: one block per group of states, a line per event, "next action" per state ("="
// keeps the state). Every cell, the default rows, the problem counts and the states that input
// can reach.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/options.h"
#include "fsm/fsm.h"

namespace {

// Parses an expected state table from text and compares it with the fsmTable that fsm_init builds.
// readDesign reads each block's header for its states, then one row per event, and returns a map
// from state and event to next state and action code; stateNumber resolves the state names. On the
// built side codeOf turns an action pointer into the same short code, so both sides meet as
// numbers and text. The fixture rebuilds the shared table before each test, and the tests that
// write into it restore what they changed.
const char *const kDesign[] = {
    R"(IDLE DOWN LINE
 1 | INRECT In | RDOWN In | ERR never
 2 | ERR never | ERR never | ERR never
 3 | INPIPE In | PDOWN In | ERR never
 4 | ERR never | ERR err | ERR never
 5 | = - | = - | = -
 6 | = X | = - | IDLE LEsc
 7 | = New:R | = Btn | = Drw
 8 | ERR never | = Btn | = never
 9 | = Del | = Del | = Hold
10 | = K | = KL | = K
11 | = Tr0 | = Tr7 | = Tip
12 | DOWN Dn0 | = - | = -
13 | = Up0 | IDLE Up7 | IDLE LUp
14 | = New:E | = Btn | = Drw
15 | ERR never | = Btn | = never
16 | INEVENT In | EDOWN In | ERR never
17 | ERR never | ERR err | ERR never
18 | INSIGNAL In | SDOWN In | ERR never
19 | ERR never | ERR err | ERR never
20 | = New:St | = Btn | = Drw
21 | INSTORE In | STDOWN In | ERR never
22 | ERR never | ERR err | ERR never
23 | ERR never | ERR err | ERR never
24 | = New:T | = Btn | = Drw
25 | INTERMINAL In | TDOWN In | ERR never
26 | ERR never | ERR err | ERR never
27 | = New:Re | = Btn | = Drw
28 | INRESOURCE In | ReDOWN In | ERR never
29 | ERR never | ERR err | ERR never
30 | = - | ERR err | ERR never
31 | = - | = - | = -
32 | = - | = - | = -
33 | ERR never | = Btn | ERR never
34 | INLINK In | LDOWN In | ERR never
35 | ERR never | ERR err | ERR never
36 | = New:Ref | = Btn | = Drw
37 | INREFERENCE In | RefDOWN In | ERR never
38 | ERR never | ERR never | ERR never
39 | = H0 | = H | IDLE HL
40 | = Ctr | = Ctr | = -
)",
    R"(INRECT INPIPE INEVENT INSIGNAL INSTORE INTERMINAL INRESOURCE INLINK INREFERENCE
 1 | ERR err | INRECT Sw:P | ERR err | INRECT Sw:S | ERR err | ERR err | ERR err | INRECT Sw:L | ERR err
 2 | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
 3 | INPIPE Sw:R | ERR err | ERR err | ERR err | INPIPE Sw:St | INPIPE Sw:T | ERR err | ERR err | INPIPE Sw:Ref
 4 | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
 5 | RMARK Mark | PMARK Mark | EMARK Mark | SMARK Mark | STMARK Mark | TMARK Mark | ReMARK Mark | LMARK Mark | RefMARK Mark
 6 | = X | = X | = X | = X | = X | = X | = X | = X | = X
 7 | = R:R | = R:R | = Ovp | = Ovp | = R:R | = R:R | = R:R | = Lnk | = R:R
 8 | = Mk:P | ERR never | ERR err | ERR err | = Mk:P | = Mk:P | = Mk:P | ERR err | = Mk:P
 9 | = Del | = Del | = Del | = Del | = Del | = Del | = Del | = Del | = Del
10 | = K | = K | = K | = K | = K | = K | = K | = K | = K
11 | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr
12 | RDOWN Con | PDOWN - | EDOWN Con | SDOWN - | STDOWN Con | TDOWN Con | ReDOWN Con | LDOWN - | RefDOWN Con
13 | = Hot | = Hot | = Hot | = Hot | = Hot | = Hot | = Hot | = Hot | = Hot
14 | = R:E | = R:E | = Ovp | = Ovp | = R:E | = R:E | = Ovp | = Lnk | = R:E
15 | = Mk:S | ERR never | = - | ERR err | = SigSt | = Mk:S | ERR err | ERR err | = Mk:S
16 | ERR err | ERR err | ERR err | INEVENT Sw:S | ERR err | ERR err | ERR err | ERR err | ERR err
17 | ERR never | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
18 | INSIGNAL Sw:R | ERR err | INSIGNAL Sw:E | ERR err | ERR err | INSIGNAL Sw:T | INSIGNAL - | ERR err | INSIGNAL Sw:Ref
19 | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never
20 | = R:St | = R:St | = Ovp | = Ovp | = R:St | = R:St | = Ovp | = Lnk | = R:St
21 | ERR err | INSTORE Sw:P | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
22 | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never
23 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
24 | = R:T | = R:T | = Ovp | = Ovp | = R:T | = R:T | = Ovp | = Lnk | = R:T
25 | ERR err | INTERMINAL Sw:P | ERR err | INTERMINAL Sw:S | ERR err | ERR err | ERR err | ERR err | ERR err
26 | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never | ERR never
27 | = R:Re | = R:Re | = Ovp | = Ovp | = R:Re | = R:Re | = R:Re | = Lnk | = R:Re
28 | ERR err | INRESOURCE Sw:P | ERR err | ERR err | ERR err | ERR err | ERR err | INRESOURCE Sw:L | ERR err
29 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never
30 | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg
31 | = - | = - | = - | = - | = - | = - | = - | = - | = -
32 | = - | = - | = - | = - | = - | = - | = - | = - | = -
33 | = Mk:L | ERR err | ERR err | ERR err | ERR err | = Mk:L | = Mk:L | ERR err | = err
34 | INLINK Sw:R | ERR err | ERR err | ERR err | ERR err | ERR err | INLINK Sw:Re | ERR err | INLINK Sw:Ref
35 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never
36 | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref
37 | ERR never | INREFERENCE Sw:P | ERR never | INREFERENCE Sw:S | ERR never | ERR never | ERR never | ERR never | = never
38 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out
39 | = H | = H | = H | = H | = H | = H | = H | = H | = H
40 | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr
)",
    R"(RMARK PMARK EMARK SMARK STMARK TMARK ReMARK LMARK RefMARK
 1 | INRECT - | ERR err | ERR err | ERR err | ERR err | INRECT never | ERR err | ERR err | ERR err
 2 | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
 3 | INPIPE Sw:R | INPIPE - | ERR err | ERR err | ERR err | ERR never | ERR err | ERR err | ERR err
 4 | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
 5 | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg | = Dlg
 6 | INRECT XM | INPIPE XM | INEVENT XM | INSIGNAL XM | INSTORE XM | INTERMINAL XM | INRESOURCE XM | INLINK XM | INREFERENCE XM
 7 | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R
 8 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
 9 | IDLE DelM | IDLE DelM | IDLE DelM | IDLE DelM | IDLE DelM | IDLE DelM | IDLE DelM | IDLE DelM | IDLE DelM
10 | = K | = K | = K | = K3 | = K | = K | = K | = K3 | = K
11 | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr
12 | RMOVE Grab | PMOVE Grab | EMOVE Grab | SMOVE Grab | STMOVE Grab | TMOVE GrabT | ReMOVE Grab | = GrabL | RefMOVE Grab
13 | = - | = - | = - | = UpS | = - | = - | = - | = - | = -
14 | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E
15 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
16 | ERR err | ERR err | INEVENT - | ERR err | ERR err | INEVENT never | ERR err | ERR err | ERR err
17 | ERR never | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
18 | INSIGNAL Sw:R | ERR err | ERR err | INSIGNAL - | ERR err | ERR never | INSIGNAL Sw:R | ERR err | ERR err
19 | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never | ERR never
20 | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St
21 | ERR err | ERR err | ERR err | ERR err | INSTORE - | INSTORE never | ERR err | ERR err | ERR err
22 | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never | ERR never | ERR never
23 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
24 | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T
25 | ERR err | ERR err | ERR err | ERR err | ERR err | INTERMINAL - | ERR err | ERR err | INREFERENCE -
26 | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never | IDLE never
27 | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re
28 | ERR err | ERR err | ERR err | ERR err | ERR err | INRESOURCE never | INRESOURCE - | ERR err | ERR err
29 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never | ERR never
30 | = Dlg | = Dlg | = DlgW | = Dlg | = Dlg | = Dlg | = Dlg | = - | = Dlg
31 | = - | = - | = - | = - | = - | = - | = - | = - | = -
32 | = - | = - | = - | = - | = - | = - | = - | = - | = -
33 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
34 | INLINK Sw:R | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | INLINK - | ERR err
35 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out | ERR never
36 | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = R:Ref
37 | ERR never | ERR never | ERR never | ERR never | ERR never | INREFERENCE never | ERR never | ERR never | INREFERENCE -
38 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out
39 | = H | = H | = H | = H | = H | = H | = H | = H | = H
40 | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr
)",
    R"(RDOWN PDOWN EDOWN SDOWN STDOWN TDOWN ReDOWN LDOWN RefDOWN
 1 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
 2 | DOWN Out | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
 3 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
 4 | ERR err | DOWN Out | DOWN - | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
 5 | = - | = - | = - | = - | = - | = - | = - | = - | = -
 6 | = - | = - | = - | = - | = - | = - | = - | = - | = -
 7 | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R
 8 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
 9 | = Unm | = Unm | = Unm | = Unm | = Unm | = Unm | = Unm | = Unm | = Unm
10 | = Tip | = Tip | = Tip | = Tip | = Tip | = Tip | = Tip | = - | = Tip
11 | = Tr | = Tr | = TrE | = TrS | = Tr | = Tr | = Tr | = TrL | = Tr
12 | = - | = - | = - | = - | = - | = - | = - | = - | = -
13 | RMARK - | PMARK - | EMARK - | SMARK - | STMARK - | TMARK - | ReMARK - | LMARK - | RefMARK -
14 | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E
15 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
16 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
17 | ERR err | ERR err | IDLE Out | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
18 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
19 | ERR err | ERR err | ERR err | DOWN Out | ERR err | ERR err | ERR err | ERR err | ERR err
20 | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St
21 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
22 | ERR err | ERR err | ERR err | ERR err | DOWN Out | DOWN - | ERR err | ERR err | ERR -
23 | LINE - | ERR err | LINE - | ERR err | LINE - | LINE - | LINE - | ERR err | LINE -
24 | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T
25 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
26 | ERR err | ERR err | ERR err | ERR err | ERR err | IDLE Out | ERR err | ERR err | ERR err
27 | = R:Re | ERR err | = R:Re | ERR err | = R:Re | = R:Re | ERR err | ERR err | ERR err
28 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
29 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | DOWN Out | ERR err | ERR err
30 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
31 | = - | = - | = - | = - | = - | = - | = - | = - | = -
32 | = - | = - | = - | = - | = - | = - | = - | = - | = -
33 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
34 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
35 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | DOWN Out | ERR err
36 | = R:Ref | = R:Ref | = R:Ref | = H | = H | = R:Ref | = R:Ref | = R:Ref | = R:Ref
37 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
38 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE Out
39 | = H | = H | = H | = H | = H | = H | = H | = H | = H
40 | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr
)",
    R"(RMOVE PMOVE EMOVE SMOVE STMOVE TMOVE ReMOVE RefMOVE
 1 | ERR err | INRECT Sw:P | ERR err | INRECT SwS | ERR err | ERR err | ERR err | ERR err
 2 | IDLE OutV | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
 3 | INPIPE Sw:R | ERR err | ERR err | ERR err | ERR err | ERR err | INPIPE Sw:Re | INPIPE Sw:Ref
 4 | ERR never | IDLE OutV | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
 5 | = - | = - | = - | = - | = - | = - | = - | = -
 6 | RMARK XV | PMARK XV | EMARK XV | SMARK XV | STMARK XV | TMARK XV | ReMARK XV | RefMARK XV
 7 | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R | = R:R
 8 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
 9 | = Mvd | = Mvd | = Mvd | = Mvd | = Mvd | = Mvd | = Mvd | = Mvd
10 | = K | = K | = ChkE | = K3 | = K | = K | = K | = K
11 | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr | = Tr
12 | = - | = - | = - | = - | = - | = - | = - | = -
13 | RMARK Drop | PMARK DropP | EMARK Drop | SMARK DropS | STMARK Drop | TMARK DropT | ReMARK Drop | RefMARK Drop
14 | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E | = R:E
15 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
16 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
17 | ERR never | ERR never | IDLE OutV | ERR never | ERR never | ERR never | ERR never | ERR never
18 | INSIGNAL - | ERR err | INSIGNAL - | ERR err | ERR err | ERR err | ERR err | ERR err
19 | ERR never | ERR never | ERR never | IDLE OutV | ERR never | ERR never | ERR never | ERR never
20 | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St | = R:St
21 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
22 | ERR never | ERR never | ERR never | ERR never | IDLE OutV | ERR never | ERR never | ERR never
23 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
24 | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T | = R:T
25 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
26 | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE OutV | ERR never | ERR err
27 | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re | = R:Re
28 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
29 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE OutV | ERR never
30 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
31 | = - | = - | = - | = - | = - | = - | = - | = -
32 | = - | = - | = - | = - | = - | = - | = - | = -
33 | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err | ERR err
34 | INLINK Sw:R | ERR err | ERR err | ERR err | ERR err | ERR err | INLINK Sw:Re | ERR err
35 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
36 | = R:Ref | = R:Ref | = R:Ref | = R:Ref | = H! | = R:Ref | = R:Ref | = R:Ref
37 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never
38 | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | ERR never | IDLE OutV
39 | = H! | = H! | = H! | = H! | = H! | = H! | = H! | = H!
40 | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr | = Ctr
)",
};

// Pairs the short code used in the design text with the function it stands for. The code must hold
// no white space, because the cells are read word by word.
struct Coded {
    const char *code;
    FsmAction action;
};
// Has no entry for "-", which codeOf handles before it searches here. Each function should appear
// under one code only: the search returns the first match, so a design cell that used a second
// code for the same function would fail its comparison. A new action needs an entry before the
// design can name it.
const Coded kCodes[] = {
    {"err", err}, {"never", never}, {"In", IntoObject}, {"Out", LeaveObject}, {"Tr", TransferObject},
    {"Tr0", TransferIdle}, {"Mark", MarkObject}, {"Hot", HotUp}, {"X", UnmarkAll}, {"XM", UnmarkAllFromMark},
    {"K", StepKey}, {"K3", StepKey3}, {"Up0", UpIdle}, {"UpS", UpSignalMark}, {"Dlg", OpenDialog},
    {"DlgW", OpenEventDialogWindow}, {"H", HelpState}, {"H0", HelpIdle}, {"H!", HelpMove}, {"HL", HelpLine},
    {"Ctr", CenterCurrent}, {"R:R", RefuseR}, {"R:E", RefuseE}, {"R:St", RefuseSt}, {"R:T", RefuseT},
    {"R:Re", RefuseRe}, {"R:Ref", RefuseRef}, {"Ovp", RefuseOverlap}, {"Lnk", RefuseOverLink},
    {"SigSt", RefuseSignalToStore}, {"Btn", RefuseButtonDown}, {"Drw", RefuseDrawing},
    {"Sw:R", SwitchFromR}, {"Sw:P", SwitchFromP}, {"Sw:E", SwitchFromE}, {"Sw:S", SwitchFromS},
    {"Sw:St", SwitchFromSt}, {"Sw:T", SwitchFromT}, {"Sw:Re", SwitchFromRe}, {"Sw:L", SwitchFromL},
    {"Sw:Ref", SwitchFromRef}, {"Del", DeleteMarked}, {"DelM", DeleteMarkedFromMark},
    {"Unm", RefuseDeleteDown}, {"Mvd", RefuseDeleteMoving}, {"Hold", RefuseDeleteLine}, {"New:R", CreateR},
    {"New:E", CreateE}, {"New:St", CreateSt}, {"New:T", CreateT}, {"New:Re", CreateRe},
    {"New:Ref", CreateRef}, {"Dn0", DownIdle}, {"Up7", UpDown}, {"Tr7", TransferDown},
    {"TrE", TransferDownEvent}, {"TrL", TransferDownLink}, {"TrS", TransferDownSignal}, {"KL", StepKeyDown},
    {"Grab", GrabMarked}, {"GrabL", GrabLink}, {"GrabT", GrabTerminal}, {"XV", UnmarkMoving},
    {"OutV", LeaveMoving}, {"SwS", MoveSwitchSignal}, {"ChkE", CheckEventStep}, {"Drop", DropMarked},
    {"DropP", DropFlow}, {"DropS", DropSignal}, {"DropT", DropTerminal}, {"Tip", LineTip},
    {"Con", StartLine}, {"Mk:P", MakeFlow}, {"Mk:S", MakeSignal}, {"Mk:L", MakeLink},
    {"LEsc", LineEscape}, {"LUp", LineUp},
};

// Translates from pointer to text rather than the other way, so that a failed comparison prints
// two readable codes instead of two addresses. The bracketed results never occur in the design, so
// a missing action or one without an entry in kCodes fails in every designed cell.
std::string codeOf(FsmAction a) {
    if (!a) return "(none)";
    // Two functions share the code "-", so the design cannot tell fsm_nop from fsm_skip: swapping
    // one for the other in the built table passes these tests.
    if (a == fsm_nop || a == fsm_skip) return "-";
    for (const Coded &c : kCodes)
        if (c.action == a) return c.code;
    return "(unknown)";
}

// Matches the whole name with case, so RMARK, ReMARK and RefMARK stay distinct. The result is the
// state's row number in fsmTable, or -1 for a name that no state has.
int stateNumber(const std::string &name) {
    // The null check comes before the comparison because a state may have no name, and comparing a
    // std::string with a null pointer is undefined.
    for (int s = 0; s < FSM_STATES; ++s)
        if (fsmStateNames[s] && name == fsmStateNames[s]) return s;
    return -1;
}

// One cell after parsing. next is already a row number, with "=" replaced by the cell's own state,
// while the action stays as text for comparison with codeOf.
struct DesignCell {
    int next;
    std::string code;
};

// (state, event) -> the designed cell.
std::map<std::pair<int, int>, DesignCell> readDesign() {
    // Keys are the state's row number and the event number as written, which starts at 1. A second
    // row for the same event in a block would overwrite the first without notice here; the size
    // check in EveryCellIsTheDesignedOne catches a cell lost that way.
    std::map<std::pair<int, int>, DesignCell> cells;
    for (const char *block : kDesign) {
        std::istringstream in(block);
        std::string line;
        // The first line of a block must be the list of states. It is taken off before the row
        // loop, which expects an event number at the start of each line.
        std::getline(in, line);
        std::vector<int> states;
        std::istringstream header(line);
        // The order of the names is the order of the columns: the third name in the header owns
        // the third cell of each row below.
        for (std::string name; header >> name;) {
            states.push_back(stateNumber(name));
            // EXPECT and not ASSERT, because an ASSERT macro leaves the function with a plain
            // return, which does not compile in a function that returns a map.
            EXPECT_GE(states.back(), 0) << name;
        }
        // The line break before the closing delimiter of each block ends its last row, so no empty
        // line is read after event 40.
        while (std::getline(in, line)) {
            std::istringstream row(line);
            int event = 0;
            std::string bar;
            // Takes the event number and the bar behind it, which leaves the stream at the first
            // state's next state. The spaces that align the numbers are skipped by the extraction.
            row >> event >> bar;
            // For the first block, the row "6 | = X | = - | IDLE LEsc" gives IDLE the cell {IDLE,
            // "X"}, DOWN the cell {DOWN, "-"} and LINE the cell {IDLE, "LEsc"}.
            for (int state : states) {
                std::string next, code;
                // The last cell has no bar after it, so that extraction fails, which does no harm:
                // next and code are already read, and the next row starts with a fresh stream. In
                // a row with too few cells the code stays empty, which codeOf never returns, so
                // the comparison shows it.
                row >> next >> code >> bar;
                // "=" has to be resolved per column, since the same sign means a different row
                // number under each state. A misspelt next state becomes -1 and is not reported
                // here, only as a mismatch in the cell test.
                cells[{state, event}] = {next == "=" ? state : stateNumber(next), code};
            }
        }
    }
    return cells;
}

// fsmTable and gOptions are global and outlive each test. Building the table anew gives each test
// the designed next states and actions, but not fresh conditions, which fsm_init leaves alone.
class FsmTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Both options are cleared before fsm_init, so the build and the test after it run with
        // them off, whatever an earlier test left in them.
        gOptions.fsm_debug.current = 0;
        gOptions.autotest.current = 0;
        fsm_init();
    }
};

// Checks both halves of each designed cell separately, so a wrong next state and a wrong action in
// one cell are both reported.
TEST_F(FsmTable, EveryCellIsTheDesignedOne) {
    auto design = readDesign();
    // The five blocks list 3, 9, 9, 9 and 8 states, 38 in all, with 40 events each, so 1520 cells.
    // Leaving one row out of a block of nine states would give 1511. The test stops here on a
    // mismatch, since an incomplete design would otherwise pass for the cells it does have.
    ASSERT_EQ(design.size(), 38u * 40u);
    for (const auto &[key, cell] : design) {
        // Events count from 1 and the columns of fsmTable from 0, hence the subtraction: event 40
        // is in column 39.
        const FsmCell &built = fsmTable[key.first][key.second - 1];
        char sb[16], eb[16];
        // Both names are wanted in one expression, so each call gets a buffer of its own. The
        // trace adds state and event to each failure below, which would otherwise not say which of
        // the 1520 cells is wrong.
        SCOPED_TRACE(std::string(fsmStateName(key.first, sb, sizeof sb)) + " / " + fsmEventName(key.second, eb, sizeof eb));
        EXPECT_EQ(built.next_state, cell.next);
        EXPECT_EQ(codeOf(built.action), cell.code);
    }
}

// Covers the rows that the cell test never visits, so that together they account for the whole
// table.
TEST_F(FsmTable, RowsWithoutDesignKeepTheDefaults) {
    auto design = readDesign();
    for (int s = 0; s < FSM_STATES; ++s) {
        // Event 1 stands for the whole row, which works because each block has a line for event 1
        // with a cell for each of its states.
        if (design.count({s, 1})) continue;
        for (int e = 0; e < FSM_EVENTS; ++e) {
            // By these defaults ERR leads to UNDEFINED on any event and UNDEFINED leads to IDLE,
            // so following next_state alone gets from ERR back to IDLE in two events. Here e is a
            // column, so the message adds 1 to show the event number.
            EXPECT_EQ(fsmTable[s][e].next_state, s == UNDEFINED ? IDLE : UNDEFINED) << s << " " << e + 1;
            EXPECT_EQ(fsmTable[s][e].action, nullptr) << s << " " << e + 1;
        }
    }
    // Names the rows that must have no design. The loop above takes whatever the design leaves
    // out, so without this list a block added for one of these states would only make that loop
    // skip it.
    const int unlisted[] = {ERR, FSM_STATE_12, YDOWN, YMOVE, OUTSIGNAL, OUTTERMINAL, LINEUP, OUTRESOURCE,
                            OUTLINK, OUTREFERENCE, UNDEFINED};
    for (int s : unlisted) EXPECT_EQ(design.count({s, 1}), 0u) << s;
}

TEST_F(FsmTable, ProblemCountsOverRowsZeroTo46) {
    // fsm_init has run once for each earlier test in the same process, so these fixed figures hold
    // only if the counts start afresh with each build.
    EXPECT_EQ(fsmErrActionCount, 430);
    EXPECT_EQ(fsmErrStateCount, 706);
    // The design itself gives the same figures.
    int errs = 0, errStates = 0;
    // Undesigned rows can be left out of this sum: their actions are null and their next states
    // are UNDEFINED or IDLE, so they add to neither figure.
    for (const auto &[key, cell] : readDesign()) {
        // The figures cover only the rows below this limit, although the design may describe rows
        // beyond it; adding those cells would break the match with the built counts.
        if (key.first >= FSM_COUNTED_ROWS) continue;
        // The two sums are independent. In a counted row, "ERR err" adds to both, "ERR never" only
        // to errStates, and "= err", as under INREFERENCE for event 33, only to errs. Each
        // comparison adds 1 when true and 0 when false.
        errs += cell.code == "err";
        errStates += cell.next == ERR;
    }
    EXPECT_EQ(errs, 430);
    EXPECT_EQ(errStates, 706);
}

// The events sent from outside, and those their actions hand back (ENTER and the IN and OUT
// events), reach IDLE, the IN and MARK states, ERR and UNDEFINED, nothing else.
TEST_F(FsmTable, OnlyTheInputStatesAreReachable) {
    // Event 12 must stay out of this set. It takes IDLE to DOWN, INRECT to RDOWN and RMARK to
    // RMOVE, so with it the search would reach states that the expected set does not hold.
    std::set<int> outside = {ESC_FSM, MOVE_FSM, TRNSFRD_FSM, UP_FSM, DOUBLECLICK_FSM, HELP_FSM, CENTER_FSM, ENTER_FSM,
                             INRECT_FSM, OUTRECT_FSM, INPIPE_FSM, OUTPIPE_FSM, INEVENT_FSM, OUTEVENT_FSM,
                             INSIGNAL_FSM, OUTSIGNAL_FSM, INSTORE_FSM, OUTSTORE_FSM, INTERMINAL_FSM,
                             OUTTERMINAL_FSM, INRESOURCE_FSM, OUTRESOURCE_FSM, INLINK_FSM, OUTLINK_FSM,
                             INREFERENCE_FSM, OUTREFERENCE_FSM};
    // The search starts in IDLE alone. A state enters the work list only when it first enters
    // reached, so each is expanded once and the loop ends despite the cycles in the table.
    std::set<int> reached = {IDLE};
    std::vector<int> work = {IDLE};
    while (!work.empty()) {
        int s = work.back();
        work.pop_back();
        for (int e : outside) {
            // Follows next_state only and ignores actions and conditions, so the result is an
            // upper bound: a state outside it cannot be entered through these events, whatever the
            // actions decide.
            int n = fsmTable[s][e - 1].next_state;
            // insert reports in second whether the state was new. Starting from IDLE, event 1 adds
            // INRECT, from there event 5 adds RMARK, and event 6 leads from RMARK back to INRECT,
            // which is not queued again.
            if (reached.insert(n).second) work.push_back(n);
        }
    }
    // ERR belongs here because an event that does not fit the state leads to it, such as event 2
    // in IDLE. UNDEFINED follows from ERR, whose row keeps the default next state.
    std::set<int> expected = {IDLE,   INRECT, INPIPE, INEVENT, INSIGNAL, INSTORE, INTERMINAL, INRESOURCE, INLINK,
                              INREFERENCE, RMARK, PMARK, EMARK, SMARK, STMARK, TMARK, ReMARK, LMARK, RefMARK,
                              ERR,    UNDEFINED};
    // Compares the sets for equality, so an expected state that can no longer be reached fails
    // just as an extra one does.
    EXPECT_EQ(reached, expected);
}

// The setters take events 1 and 3 before 2 and 4.
TEST_F(FsmTable, RowSettersPutTheSecondValueUnderTheFlowEvent) {
    // Both arrays hold one value per event in the order the setters expect, which differs from the
    // column order among the first four.
    int32_t next[FSM_EVENTS];
    FsmAction action[FSM_EVENTS];
    for (int i = 0; i < FSM_EVENTS; ++i) {
        // Each value is its own index, so a cell shows afterwards which array element went into
        // it.
        next[i] = i;
        // Only the second element is never, so the column that ends up with it shows where the
        // action setter puts its second value.
        action[i] = i == 1 ? never : err;
    }
    // FSM_STATE_12 has no designed row, so overwriting it disturbs no designed cell.
    fsm_set_row_next(FSM_STATE_12, next);
    fsm_set_row_action(FSM_STATE_12, action);
    const FsmCell *row = fsmTable[FSM_STATE_12];
    EXPECT_EQ(row[INRECT_FSM - 1].next_state, 0);
    // Event 3 holds element 1 and event 2 holds element 2. Copying the array straight through
    // would give 2 and 1 instead, and would put never under OUTRECT_FSM.
    EXPECT_EQ(row[INPIPE_FSM - 1].next_state, 1);
    EXPECT_EQ(row[OUTRECT_FSM - 1].next_state, 2);
    EXPECT_EQ(row[OUTPIPE_FSM - 1].next_state, 3);
    // Checks the far end: event 40 takes the last element, so the swap near the start has not
    // shifted the rest.
    EXPECT_EQ(row[CENTER_FSM - 1].next_state, 39);
    EXPECT_EQ(row[INPIPE_FSM - 1].action, never);
    EXPECT_EQ(row[OUTRECT_FSM - 1].action, err);
    // Rebuilding must also bring back rows that have no design. The row pointer stays usable,
    // since fsmTable is refilled in place.
    fsm_init();
    EXPECT_EQ(row[INPIPE_FSM - 1].next_state, UNDEFINED);
}

TEST_F(FsmTable, RebuildKeepsConditionsAndNames) {
    // The two cells lie in a designed row near the start and in the row of the last designed
    // state, so a rebuild that cleared conditions in either place would be noticed.
    fsmTable[INRECT][DOUBLECLICK_FSM - 1].condition = FSM_SOUND;
    fsmTable[RefMOVE][0].condition = FSM_FAULT;
    fsm_init();
    EXPECT_EQ(fsmTable[INRECT][DOUBLECLICK_FSM - 1].condition, FSM_SOUND);
    EXPECT_EQ(fsmTable[RefMOVE][0].condition, FSM_FAULT);
    // The conditions have to be cleared by hand. The fixture's fsm_init keeps them, as just shown,
    // so they would otherwise carry over into later tests in the same process.
    fsmTable[INRECT][DOUBLECLICK_FSM - 1].condition = 0;
    fsmTable[RefMOVE][0].condition = 0;
    char b[16];
    // A state that exists but has no name yields the text "(null)", unlike a number outside the
    // range, which is printed as digits.
    EXPECT_STREQ(fsmStateName(FSM_STATE_12, b, sizeof b), "(null)");
    EXPECT_STREQ(fsmStateName(RefMOVE, b, sizeof b), "RefMOVE");
    EXPECT_STREQ(fsmStateName(49, b, sizeof b), "49");
    EXPECT_STREQ(fsmEventName(CENTER_FSM, b, sizeof b), "CENTER_FSM");
    // Events start at 1, so 0 is already outside the range and comes back as a number, as do
    // negative values. The digits need room in the caller's buffer.
    EXPECT_STREQ(fsmEventName(0, b, sizeof b), "0");
    EXPECT_STREQ(fsmEventName(-3, b, sizeof b), "-3");
}

} // namespace
