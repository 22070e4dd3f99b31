// selfcheck_steps.h: the diagram window's checks one at a time, the state names as a failure
// writes them, and the enabled word that "stop testing" clears; selfcheck.h runs them together.
#pragma once
#include <cstddef>

struct Env;

// 0, or the code (1..6, 6 per unmarked entry of markTab) of the first failing check.
int checkMoveAndMarkConsistency(char *buffer, std::size_t size, Env *env);
// Always 0: a drawing context out of step is an impossible state (panic).
int checkDcState(char *buffer, std::size_t size, Env *env);

// The name of a state; "unknowned" (and a panic) for a number that has none.
const char *stateToStr(int state);

// The enabled word of the one table entry (1 at start).
int diagramChecksEnabled();
void setDiagramChecksEnabled(int enabled);
