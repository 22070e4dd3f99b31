// reader.h: the diagram file reader. It fills the Env of a diagram window that has just been
// created and initiated (margin at objTab[0], a diagram object at objTab[1]); the file should
// have passed the integrity check (reader/integrity.h) first.
#pragma once
#include "q9types.h"

struct Env;

enum { READ_DONE = 0, READ_TABLE_FULL = 1, READ_REFUSED = 2 };

// Reads the file at path into the Env. READ_DONE in every case but two: when the object table
// runs full the read is abandoned, the file closed, and READ_TABLE_FULL returned; the caller
// then destroys the window (destroyDiagramObjects first) and reports the limit. While another
// read runs (from inside one of its boxes) nothing is touched and READ_REFUSED is returned. A
// file that cannot be opened shows its box and leaves an empty diagram named after the file;
// the caller has pushed two names on the state path, which stay balanced. The window counts as
// being read for the length of the call (model/childtable.h).
int readDiagramFile(Q9Window window, Env *env, const char *path);

// Frees every object of the Env: those of objTab and those a file named in a block that never
// got a record of their own (they stand only in their kind table).
void destroyDiagramObjects(Env *env);

// The lexer of the file being read: the token count of the next significant line, 0 at the end.
int readDiagramLine();

typedef int (*KeywordHandler)();
