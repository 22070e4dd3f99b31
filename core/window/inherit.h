// inherit.h: a new detail diagram inherits from the process it details: the process's
// properties become the diagram's, and every neighbour of the process reappears as a copy
// joined to a terminal that stands for the point where the connection met the process. The
// placement spreads the neighbours out toward the edges by scale factors taken from the
// process's size, and pulls the terminals away from the middle by a magnification.
#pragma once
#include "q9types.h"

struct Env;
struct Q9Obj;

// Carries out the inheritance in the detail diagram; 1 when the process and the diagram
// object were there. Window is the detail diagram's window (owner of the reminder boxes).
int inheritFromProcess(Env *detail, Q9Window window, Q9Obj *process);
