// filename.h: file names kept whole, and names that are no file. A name is never cut to fit a
// field: one that does not fit is refused with a box that names it, before anything is opened
// or written.
#pragma once
#include <cstddef>

// The box for a name longer than a field of `size` bytes (terminator included) can hold.
void refuseLongFileName(const char *name, std::size_t size);
// Copies the name into the field when it fits whole and returns 1; else shows the box, leaves
// the field empty and returns 0.
int copyFileName(char *field, std::size_t size, const char *name);

// 1 when a part of the path (between slashes, backslashes and colons) is a name Windows keeps
// for a device, as Windows reads it: CON, PRN, AUX, NUL, COM0..9, LPT0..9 (also with a
// superscript 1, 2 or 3), CONIN$, CONOUT$, CLOCK$, in any case, with any extension, and with
// the blanks and dots Windows drops at the end ("nul.xml", "Con .txt", "LPT1.", "aux . ").
int namesDevice(const char *path);
