// selfcheck.h: the consistency checks of a diagram window's record that the debug option runs
// around every message and state-machine step: drag indexes against the machine's state, the
// marked objects against the object table and their own flags, every object's own check and
// the two drawing contexts. A failure shows a box naming the diagram, whose answers go on
// testing, stop testing for the rest of the run or end the program.
#pragma once
#include <cstddef>

#include "q9types.h"

struct Env;

// What the checks ask of the state machine above them: the state of the running call for the
// Env, -1 when none runs (fsm_get_state). installCoreLayerHooks (fsm/layer_hooks.h) fills it;
// the default panics (an entry never installed) and answers "none runs".
struct DiagramCheckHooks {
    int (*fsmState)(const Env *env);
};
const DiagramCheckHooks &diagramCheckHooks();
// NULL entries keep the entry in force. Returns the previous table.
DiagramCheckHooks setDiagramCheckHooks(const DiagramCheckHooks &table);
DiagramCheckHooks defaultDiagramCheckHooks();

// The check table of every diagram window (process-wide: "stop testing" holds everywhere).
void runDiagramChecks(Q9Window window, Env *env);
// runDiagramChecks when the window is one of the diagram windows.
void runChildDiagramChecks(Q9Window window, Env *env);

// 0 when consistent, else the sum of the codes of the failing checks; the buffer keeps the
// message of the last one that failed.
int diagramCheck(char *buffer, std::size_t size, Env *env);
int indoorCheck(char *buffer, std::size_t size, Env *env);

// The names of the interaction state machine's states by number, kept here for these checks
// and the machine's own trace: NULL for the empty slot 12 and numbers beyond the table.
enum { STATE_NAME_COUNT = 49 };
const char *knownStateName(int state);
