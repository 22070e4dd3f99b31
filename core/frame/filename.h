// filename.h: file names kept whole. A name is never cut to fit a field: one that does not fit
// is refused with a box that names it, before anything is opened or written.
#pragma once
#include <cstddef>

#include "q9types.h"

// The box for a name longer than a field of `size` bytes (terminator included) can hold.
void refuseLongFileName(const char *name, std::size_t size);
// Copies the name into the field when it fits whole and returns 1; else shows the box, leaves
// the field empty and returns 0.
int copyFileName(char *field, std::size_t size, const char *name);

// 1 when a part of the path names a device, or the path lies in the system's device namespace
// ("\\.\", "\\?\", either slash).
int namesDevice(const char *path);

// Why the name can never be a diagram file (the term its box gives), NULL when it may be one:
// it holds a wildcard or another character no file name holds, or it names a device.
const char *nonDiagramNameReason(const char *name);
// The rule of every road that opens a diagram by name, before anything is opened: 1 when the
// name may be opened (a missing file may: it becomes an empty diagram of that name); else a box
// that names it and says why (a folder is asked of the system), and 0.
int mayOpenDiagramName(Q9Window owner, const char *name);
// The box when a diagram shown cannot be read in again, its window kept as it was: the name is
// a folder now, or no file of it can be read.
void refuseReload(Q9Window owner, const char *name, int folder);
