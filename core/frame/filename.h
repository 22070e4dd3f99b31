// filename.h: file names kept whole. A name is never cut to fit a field: one that does not fit
// is refused with a box that names it, before anything is opened or written.
#pragma once
#include <cstddef>

// The box for a name longer than a field of `size` bytes (terminator included) can hold.
void refuseLongFileName(const char *name, std::size_t size);
// Copies the name into the field when it fits whole and returns 1; else shows the box, leaves
// the field empty and returns 0.
int copyFileName(char *field, std::size_t size, const char *name);
