// list_print.h: the list printer as the editors use it: plain text lines, each printed exactly as
// written, on the default printer with 20 mm margins, the document name in the header and the
// page number in the footer, job "Q9". One entry, so the real printer is wired in one place.
#pragma once

struct strlist;

// EDITOR_PRINT_DONE, EDITOR_PRINT_NO_PRINTER when there is no default printer, or another
// result of dialogs/dialog_text.h when the print could not be made.
int listPrintLines(const strlist *lines, const char *documentName);
