// listprinter.cpp: the list printer's state, page metrics, header and footer.
#include "output/listprinter.h"

#include <climits>
#include <cstdarg>
#include <cstring>

#include "list/los.h"

namespace {

// The one instance g carries the state from call to call. setPageMetrics stores the rectangle, the
// header and footer set-ups then narrow it in place, and painting uses the bands and flags left
// here. For a new print the metrics must therefore be set again before the set-ups, or the bands
// take their room twice.
struct ListPrinter {
    MarkupReader reader{MarkupReader::BAD_KIND_SILENT};
    char docName[PRINT_DOC_NAME_MAX + 1] = "";
    int headerFlags = HEADER_NAME;
    int footerFlags = FOOTER_PAGE;
    int alternating = 0;
    Q9Rect printable{0, 0, 0, 0};
    PageBand header{}, footer{};
};
ListPrinter g;

int clampInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v; }

} // namespace

int setPrintInput(FILE *file) {
    g.reader.setInput(file);
    return file != nullptr;
}

const print_command *read_next_print_command_list() { return g.reader.next(); }

// For example, 10 mm at 300 dpi gives 30000, and (30000 + 253) / 254 is 119, the ceiling of 118.1.
int millimetresToDots(int mm, int dpi) {
    // mm x dpi / 25.4, rounded up, in whole numbers.
    long long product = (long long)mm * dpi * 10;
    // Division truncates towards zero, which already is the ceiling for a negative product, so
    // only the positive side needs the 253.
    long long dots = product >= 0 ? (product + 253) / 254 : -((-product) / 254);
    return clampInt(dots);
}

Q9Rect setPageMetrics(Q9Rect *out, PageDevice *device, int left, int top, int right, int bottom) {
    if (device && left >= 0 && top >= 0 && right >= 0 && bottom >= 0) {
        PageCaps c = device->caps();
        long long l = millimetresToDots(left, c.dpiX), t = millimetresToDots(top, c.dpiY);
        long long r = millimetresToDots(right, c.dpiX), b = millimetresToDots(bottom, c.dpiY);
        Q9Rect p;
        // The rectangle counts from the printable area's corner, so the border the device cannot
        // print on is taken off the margin: margin 119 with offset 50 gives 69, and a margin
        // inside the border gives 0.
        p.left = clampInt(c.offsetX < l ? l - c.offsetX : 0);
        p.top = clampInt(c.offsetY < t ? t - c.offsetY : 0);
        long long rightBorder = (long long)c.physicalWidth - c.printableWidth - c.offsetX;
        long long bottomBorder = (long long)c.physicalHeight - c.printableHeight - c.offsetY;
        // With physical width 2480, printable width 2400 and offset 50, the right border is 30; a
        // margin of 119 then takes off 89 and leaves 2311.
        p.right = clampInt(c.printableWidth - (rightBorder < r ? r - rightBorder : 0));
        p.bottom = clampInt(c.printableHeight - (bottomBorder < b ? b - bottomBorder : 0));
        g.printable = p;
    }
    if (out) *out = g.printable;
    return g.printable;
}

void getPrintableRect(Q9Rect *out) { *out = g.printable; }

void setPrintDocName(const char *name) {
    std::snprintf(g.docName, sizeof g.docName, "%s", name ? name : "");
}
const char *printDocName() { return g.docName; }

int set_print_header_flags_list(int flags) {
    int previous = g.headerFlags;
    g.headerFlags = flags;
    // Both setters write this one flag, so the later call decides it.
    g.alternating = (flags & BANDS_ALTERNATE) != 0;
    return previous;
}
int set_print_footer_flags_list(int flags) {
    int previous = g.footerFlags;
    g.footerFlags = flags;
    g.alternating = (flags & BANDS_ALTERNATE) != 0;
    return previous;
}
int listPrinterAlternates() { return g.alternating; }

int setup_page_header_list(PageDevice *device, const char *date, const char *time) {
    // The set-up overwrites the font handle, so the font of an earlier set-up must be deleted
    // first.
    deleteBandFont(device, &g.header);
    BandTexts texts{g.docName, nullptr, date, time};
    return setupHeaderBand(device, &g.header, g.headerFlags, texts, &g.printable, HEADER_ROOM_LIST);
}
int setup_page_footer_list(PageDevice *device, const char *date, const char *time) {
    deleteBandFont(device, &g.footer);
    BandTexts texts{g.docName, nullptr, date, time};
    return setupFooterBand(device, &g.footer, g.footerFlags, texts, &g.printable);
}
int paint_page_header_list(PageDevice *device, int page, int state) {
    return paintHeaderBand(device, g.header, g.headerFlags, page, state);
}
int paint_page_footer_list(PageDevice *device, int page, int state) {
    return paintFooterBand(device, g.footer, g.footerFlags, page, state);
}
int deletePageFonts(PageDevice *device) {
    // Both deletions run before the results are combined, so a failure on the header still lets
    // the footer's font go.
    int header = deleteBandFont(device, &g.header);
    int footer = deleteBandFont(device, &g.footer);
    return header && footer;
}

uint32_t appendNamedStringf(Q9List *list, const char *name, const char *format, ...) {
    char text[1024];
    // The precision keeps n at 1021 or less, so at least three bytes remain for the value: two
    // characters and the terminator.
    int n = std::snprintf(text, sizeof text, "%.1020s=", name ? name : "");
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + n, sizeof text - (size_t)n, format, args);
    va_end(args);
    return lons_appendCopy(list, text);
}
