// note_dialog.h: the text-note dialog's rules over plain values: the numbers of its fields, the
// rectangle they give inside the diagram, the font faces it offers and the sixteen sizes every
// face shares.
#pragma once
#include <cstdint>

#include "list/list.h"
#include "q9types.h"

enum { NOTE_SIZE_COUNT = 16, NOTE_FACE_RECORD = 64 };

// "8" .. "72": the one list of sizes every TrueType face offers.
const char *const *noteSizeTexts();
// The index of the size text equal to the number, -1 when none is.
int noteSizeIndex(int32_t size);
// The number a field holds: blanks skipped, an optional sign, digits, saturating at the 32-bit
// limits; 0 for no digits.
int32_t noteNumber(const char *text);
// The model rectangle of the fields: left and top held inside the diagram; the right edge
// left + width, or maxX - 20 for a width of at least maxX, likewise the bottom; never past
// the diagram's edge, never inverted. In 64 bits: no field can overflow it.
Q9Rect noteRectFromFields(int32_t left, int32_t top, int32_t width, int32_t height, int32_t maxX, int32_t maxY);
// Adds a copy of the face to the list of faces unless it is there (or empty); 1 when added.
int noteFontAdd(Q9List *faces, const char *face);
// The index of the face in the list, -1 when it is not there.
int noteFontIndex(const Q9List *faces, const char *face);
