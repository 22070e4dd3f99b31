// pageprinter.h: the page printer. It lays a stream of print commands out in pages on a page
// device: five fonts, margins, an indent, word wrap, page breaks, and the page header, footer
// and cover page its user paints. Its user sets it up through the setters, then prints one
// document; what is not set keeps the value of the previous document.
#pragma once
#include "output/markup.h"
#include "output/pagedevice.h"

typedef const print_command *(*PrintTokenSource)();
// Header and footer painters: (device, page number, state 1 or 0) -> 1 on success.
typedef int (*PagePainter)(PageDevice *device, int page, int state);
typedef int (*CoverPainter)(PageDevice *device);

// Each returns 1 when the value was taken; with none the setting is cleared and 0 returned.
int prSetDC(PageDevice *device);
// 1 when left < right and top < bottom; the values are stored either way.
int prSetMargins(int left, int top, int right, int bottom);
int prSetTokenSource(PrintTokenSource source);
int prSetHeader(PagePainter painter, int alternates);
int prSetFooter(PagePainter painter, int alternates);
int prSetWordWrap(int on);
void prSetFixedPitch(int on);
int prSetCoverPage(CoverPainter painter);

// 1 when the document was started and ended without failure. Margins that form no rectangle
// print nothing (0).
int prPrintDocument(const char *name);

// Selects font 0..4, -1 the previous one; another number is a fault of the caller (a box, 0).
int set_font(int number);
