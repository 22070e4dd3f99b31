// calc_walk.h: the calculi's view of the predecessor walk: the visited processes and stores in
// visit order with their path labels, each marked in its diagram. The one door through which
// the calculi reach the walk.
#pragma once
struct Env;
struct Q9Obj;

void calcBeginWalk();
// Visits the object and, depth first, its predecessors; the letter starts its label.
void calcVisit(Env *env, Q9Obj *object, char letter);
int calcVisitedCount();
Q9Obj *calcVisitedAt(int i);
const char *calcPathLabelAt(int i);
void calcEndWalk();
