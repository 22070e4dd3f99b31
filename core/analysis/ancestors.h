// ancestors.h: the walk over a diagram's flows from a set of start objects, upstream
// (predecessors) or downstream (successors), that visits every process and store once, gives
// each a path label spelling the route by which it was first reached, and marks it in the
// diagram. One walk exists at a time; the reports and the calculi read its visited objects in
// visit order with their labels between beginAncestorWalk and endAncestorWalk.
//
// Labels: the first letter names the start object ('A' + its number among the start
// objects), each further letter the position of the flow along which the walk went one level
// further ('A' for the first flow). Letters are bytes: 'A' + n wraps within a byte but never
// becomes 0.
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;

enum {
    WALK_VISITED_MAX = 256, // objects a walk visits; further ones are silently left out
    WALK_LABEL_MAX = 256,   // letters of the deepest label: a chain of every visited object
};

// Starts a walk over the diagram: nothing visited, an empty label. Visited objects are marked
// in the Env's marked table and drawn marked (a NULL Env marks nothing).
void beginAncestorWalk(Env *env);
// The letter for the n-th start object or flow position.
char walkLetter(int n);
// A predecessor step from the object with the letter: 0 when the object was already visited,
// is not a process, store or resource, or the walk is full; else the visited count after the
// whole step (its predecessors included). Resources are walked along their delivery flow.
int visitObject(Q9Obj *object, char letter);
// The same following successors (resources have none).
int visitSuccessorObject(Q9Obj *object, char letter);
// The visited objects in visit order: the iterator starts NULL; the first call creates its
// state, each call returns the next object, and after the last the state is freed, the
// iterator set back to NULL and NULL returned.
Q9Obj *nextVisited(void **iterator);
int visitedCount();
Q9Obj *visitedAt(int i);  // NULL outside 0..count-1
const char *pathLabelAt(int i); // "" outside 0..count-1
// Frees the labels; the visited table keeps its objects until the next walk begins.
void endAncestorWalk();

// The question before a report that expects several marked objects: "Q9 - 1 markerat
// objekt", Ja/Nej. Q9_IDYES or Q9_IDNO.
int askManyMarked(Q9Window owner);
