// pagedevice.h: what page layout needs of a printer: fonts with their metrics, measuring and
// drawing text in a rectangle, a rule, and the document and its pages. The Win32 front end
// implements it over a printer device context; tests use a device with fixed metrics. Texts are
// Windows-1252 bytes; lengths count bytes, one character each.
#pragma once
#include <cstddef>
#include <cstdint>

#include "q9types.h"

typedef uintptr_t PageFont; // 0: none

struct PageFontChoice {
    int points;
    int weight; // 400 normal, 700 bold
    bool italic;
    bool fixedPitch; // fixed pitch, else variable pitch
    const char *face;
};

struct PageFontMetrics {
    int lineHeight;   // the font's height
    int averageWidth; // average character width
};

// The printer's page, in device units.
struct PageCaps {
    int dpiX, dpiY;                   // logical pixels per inch
    int physicalWidth, physicalHeight;
    int offsetX, offsetY;             // unprintable border at the left and top
    int printableWidth, printableHeight;
};

// Ways of measuring and drawing, as the system's text drawing knows them.
enum : unsigned {
    PD_WORDBREAK = 1,  // break lines at blanks inside the rectangle's width
    PD_EXPANDTABS = 2, // tab stops every eight average character widths from the left edge
    PD_SINGLELINE = 4, // one line, line breaks ignored
    PD_RIGHT = 8,      // right-aligned (with PD_SINGLELINE)
    PD_CENTER = 16,    // each line centred in the rectangle's width
    PD_WORD_ELLIPSIS = 32, // a word wider than the rectangle ends in "..."
};

class PageDevice {
public:
    virtual ~PageDevice() = default;
    virtual PageCaps caps() = 0;
    // A new font, or 0 when it cannot be made.
    virtual PageFont createFont(const PageFontChoice &wanted) = 0;
    // Selects the font and returns the one it replaces (the device's own first time), 0 on failure.
    virtual PageFont selectFont(PageFont font) = 0;
    virtual bool deleteFont(PageFont font) = 0;
    // The metrics of the selected font.
    virtual PageFontMetrics metrics() = 0;
    // The rectangle the text needs, from the given one's left and top: with PD_WORDBREAK its
    // lines are broken inside the width, and a word wider than the width sticks out.
    virtual Q9Rect measure(const char *text, size_t length, const Q9Rect &area, unsigned how) = 0;
    // Draws the text in the rectangle, clipped to it.
    virtual bool draw(const char *text, size_t length, const Q9Rect &area, unsigned how) = 0;
    // A line in the device's pen.
    virtual bool rule(int x1, int y1, int x2, int y2) = 0;
    // The document under the name (printed as the "raw" data type where the system takes it).
    virtual bool startDocument(const char *name) = 0;
    virtual bool endDocument() = 0;
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
};
