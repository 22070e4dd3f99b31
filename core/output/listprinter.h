// listprinter.h: the list printer, which prints plain texts (list windows, editor texts) through
// the page printer: its own markup reader, page metrics from margins in millimetres, and its
// own page header and footer. One print at a time. The front end adds the default printer and
// the temporary markup file (win/output/list_utility.h).
#pragma once
#include <cstdio>

#include "frame/diag.h"
#include "list/list.h"
#include "output/markup.h"
#include "output/pageband.h"
#include "output/pagedevice.h"

enum { PRINT_DOC_NAME_MAX = 127 };

// The file the list printer's reader reads (the caller rewinds it); not 0 for a file. A new
// file owes no verbatim lines.
int setPrintInput(FILE *file);
const print_command *read_next_print_command_list();

// The printable rectangle for margins in millimetres, stored and returned; with no device or a
// negative margin the stored one, unchanged.
Q9Rect setPageMetrics(Q9Rect *out, PageDevice *device, int left, int top, int right, int bottom);
// The stored rectangle, as the header and footer set-ups left it.
void getPrintableRect(Q9Rect *out);
// Millimetres to device units: the ceiling of mm x dots per millimetre (dpi / 25.4), saturated.
int millimetresToDots(int mm, int dpi);

void setPrintDocName(const char *name); // cut to PRINT_DOC_NAME_MAX
const char *printDocName();
// Each returns the previous flags and sets the alternating flag from bit 256.
int set_print_header_flags_list(int flags);
int set_print_footer_flags_list(int flags);
int listPrinterAlternates();

// date and time: the texts of the date and time items.
int setup_page_header_list(PageDevice *device, const char *date, const char *time);
int setup_page_footer_list(PageDevice *device, const char *date, const char *time);
int paint_page_header_list(PageDevice *device, int page, int state);
int paint_page_footer_list(PageDevice *device, int page, int state);
// 1 when every font that existed was deleted.
int deletePageFonts(PageDevice *device);

// Appends "NAME=value": the name cut to 1,020 characters, the value from the format, the whole
// to 1,023. The result of the append.
uint32_t appendNamedStringf(Q9List *list, const char *name, const char *format, ...) Q9_PRINTF(3, 4);
