// reportprint.cpp: the report's print pipeline, its settings, header, footer and cover page.
#include "output/reportprint.h"

#include <cctype>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "output/markup.h"
#include "output/pageband.h"
#include "output/pageprinter.h"
#include "output/printsetup.h"
#include "output/report.h"
#include "hook_table.h"

namespace {
const char *const kFile = "reportprint";

// The print callbacks receive only a device, a page number and a state, so whatever else they need
// is kept here: the setters fill in flags and margins, print_diagram_report the rest.
struct ReportPrint {
    int headerFlags = HEADER_NAME;
    int footerFlags = FOOTER_PAGE;
    // Both flag setters write this one value, so the later call decides for header and footer
    // alike.
    int alternating = 0;
    // Four zeros mean that no margins are chosen; print_diagram_report then puts in the defaults
    // for the printer's page.
    Q9Rect margins{0, 0, 0, 0};
    char documentName[PRINT_NAME_MAX + 1] = "";
    char title[REPORT_TITLE_MAX + 1] = "";
    // Set only while print_diagram_report runs, for print_cover_page to hand to the picture hook.
    Q9Window cover = nullptr;
    char date[32] = "", time[16] = "";
    PageBand header{}, footer{};
};
ReportPrint g;

// ---- the loud defaults ------------------------------------------------------------------------
int noPrinterYet() {
    // Should panic return, the 0 ends print_diagram_report before a temporary file exists.
    panic(kFile, __LINE__);
    return 0;
}
PageDevice *noDeviceYet() {
    panic(kFile, __LINE__);
    return nullptr;
}
// A null device means nothing was opened, so only a real one is worth a panic.
void noCloseYet(PageDevice *device) {
    if (device) panic(kFile, __LINE__);
}
int noLoginYet(char *buffer, unsigned size) {
    panic(kFile, __LINE__);
    if (buffer && size) buffer[0] = '\0';
    return 0;
}
// The path is emptied as well, so that a caller never reads an unset buffer.
FILE *noTempFileYet(const char *, char *path, unsigned size) {
    panic(kFile, __LINE__);
    if (path && size) path[0] = '\0';
    return nullptr;
}
int noRemoveYet(const char *) {
    panic(kFile, __LINE__);
    return 0;
}
int noTitleYet(Q9Window, char *, unsigned) {
    panic(kFile, __LINE__);
    return 0;
}
int noWindowYet(Q9Window) {
    panic(kFile, __LINE__);
    return 0;
}
void noClockYet(char *date, unsigned dateSize, char *time, unsigned timeSize) {
    panic(kFile, __LINE__);
    if (date && dateSize) date[0] = '\0';
    if (time && timeSize) time[0] = '\0';
}
int noPictureYet(PageDevice *, Q9Window, const Q9Rect &) {
    panic(kFile, __LINE__);
    return 0;
}

ReportPrintPlatform g_platform = defaultReportPrintPlatform();

// The translated text goes in as an argument to "%s", so a percent sign in a translation is
// printed and not read as a format.
void stopBox(Q9Window owner, const char *title, const char *text) {
    messageBoxF(owner, Q9_MB_ICONHAND, translate(title), "%s", translate(text));
}
const char *const kPrintFailed = "Kunde inte skriva ut.\n\nKontrollera skrivaren och försök igen.\n\n";

BandTexts bandTexts() { return BandTexts{g.documentName, g.title, g.date, g.time}; }

// The printable rectangle held inside the printer's printable area.
Q9Rect heldToPage(const Q9Rect &r, const PageCaps &c) {
    // Each edge is clamped by itself: with a limit of 2400, 2500 becomes 2400 and -5 becomes 0. A
    // negative limit gives 0.
    auto hold = [](int v, int hi) { return v < 0 ? 0 : v > hi ? (hi < 0 ? 0 : hi) : v; };
    return Q9Rect{hold(r.left, c.printableWidth), hold(r.top, c.printableHeight), hold(r.right, c.printableWidth),
                  hold(r.bottom, c.printableHeight)};
}

// Takes back the callbacks, the device and the input file from the page printer. It must run
// before the device and the file are closed, or the printer would keep pointers to things that are
// gone.
void resetPagePrinter() {
    prSetCoverPage(nullptr);
    prSetHeader(nullptr, 0);
    prSetFooter(nullptr, 0);
    prSetTokenSource(nullptr);
    prSetDC(nullptr);
    setReportPrintInput(nullptr);
}

// Closes the temporary file and removes it, whatever the close says; 1 when it closed.
int discard(FILE *file, const char *path) {
    // Closed first, since some systems refuse to remove a file that is still open.
    int closed = std::fclose(file) == 0;
    g_platform.removeTempFile(path);
    return closed;
}

} // namespace

ReportPrintPlatform defaultReportPrintPlatform() {
    return ReportPrintPlatform{noPrinterYet, noDeviceYet, noCloseYet,  noLoginYet,  noTempFileYet,
                               noRemoveYet,  noTitleYet,  noWindowYet, noClockYet, noPictureYet};
}

const ReportPrintPlatform &reportPrintPlatform() { return g_platform; }

ReportPrintPlatform setReportPrintPlatform(const ReportPrintPlatform &t) {
    return takeHookEntries(g_platform, t, g_platform);
}

int set_print_header_flags(int flags) {
    int previous = g.headerFlags;
    g.headerFlags = flags;
    g.alternating = (flags & BANDS_ALTERNATE) != 0;
    return previous;
}

int set_print_footer_flags(int flags) {
    int previous = g.footerFlags;
    g.footerFlags = flags;
    g.alternating = (flags & BANDS_ALTERNATE) != 0;
    return previous;
}

// Either array may be null: without margins the call only reads, without previous it only sets.
// The order is left, top, right, bottom. Values are stored unchecked and held to the page when
// printing starts.
void set_print_margins(const int margins[4], int previous[4]) {
    if (previous) {
        previous[0] = g.margins.left;
        previous[1] = g.margins.top;
        previous[2] = g.margins.right;
        previous[3] = g.margins.bottom;
    }
    if (margins) g.margins = Q9Rect{margins[0], margins[1], margins[2], margins[3]};
}

// Turns a window title into a bare name: "C:\work\Plan.Q9*" loses the star, then ".Q9", then the
// folders, leaving "Plan". The star must go first because it hides the extension. A null title
// gives an empty name.
void print_document_name(const char *title, char name[PRINT_NAME_MAX + 1]) {
    char t[PRINT_TITLE_READ + 1];
    std::snprintf(t, sizeof t, "%s", title ? title : "");
    size_t n = std::strlen(t);
    if (n && t[n - 1] == '*') t[--n] = '\0';
    // The cast matters because tolower is undefined for negative char values, which Swedish
    // letters can have.
    if (n >= 3 && t[n - 3] == '.' && std::tolower((unsigned char)t[n - 2]) == 'q' && t[n - 1] == '9') t[n -= 3] = '\0';
    const char *part = t;
    for (const char *p = t; *p; ++p)
        if (*p == '\\' || *p == '/') part = p + 1;
    std::snprintf(name, PRINT_NAME_MAX + 1, "%s", part);
}

// Login "anna" and document "Plan" give "q9-anna_Plan"; without a login it is "q9-Plan".
void print_temp_base(const char *login, const char *documentName, char base[PRINT_TEMP_NAME_MAX + 1]) {
    const char *name = documentName ? documentName : "";
    // The name is cut to the room the buffer has; the writes say how much they would take.
    int n = login && *login ? std::snprintf(base, PRINT_TEMP_NAME_MAX + 1, "q9-%.256s_", login)
                            : std::snprintf(base, PRINT_TEMP_NAME_MAX + 1, "q9-");
    // A failed write counts as nothing written. Otherwise n is at most 260 (3 + 256 + 1), so
    // PRINT_TEMP_NAME_MAX must not drop below that, or base + n would leave the buffer.
    if (n < 0) n = 0;
    std::snprintf(base + n, (size_t)(PRINT_TEMP_NAME_MAX + 1 - n), "%s", name);
}

void print_job_name(const char *documentName, char job[PRINT_JOB_NAME_MAX + 4]) {
    // The cut falls on the name, so the suffix survives: 1020 characters, ".q9" and the terminator
    // take 1024 bytes. Change the number together with PRINT_JOB_NAME_MAX.
    std::snprintf(job, PRINT_JOB_NAME_MAX + 4, "%.1020s.q9", documentName ? documentName : "");
}

// The page header and footer of the report over the settings, the document name and title.
static int setup_page_header(PageDevice *device) {
    deleteBandFont(device, &g.header);
    return setupHeaderBand(device, &g.header, g.headerFlags, bandTexts(), &g.margins, HEADER_ROOM_REPORT);
}
static int setup_page_footer(PageDevice *device) {
    deleteBandFont(device, &g.footer);
    return setupFooterBand(device, &g.footer, g.footerFlags, bandTexts(), &g.margins);
}
static int paint_page_header(PageDevice *device, int page, int state) {
    return paintHeaderBand(device, g.header, g.headerFlags, page, state);
}
static int paint_page_footer(PageDevice *device, int page, int state) {
    return paintFooterBand(device, g.footer, g.footerFlags, page, state);
}
static int delete_report_page_fonts(PageDevice *device) {
    // Two separate calls, so the footer's font is deleted even when the header's fails.
    int header = deleteBandFont(device, &g.header);
    int footer = deleteBandFont(device, &g.footer);
    return header && footer;
}

static int print_cover_title(PageDevice *device, int *bottom) {
    if (!device) return 0;
    PageFont font = device->createFont(PageFontChoice{18, 300, false, false, "Times New Roman"});
    if (!font) return 0;
    PageFont before = device->selectFont(font);
    if (!before) {
        device->deleteFont(font);
        return 0;
    }
    const Q9Rect &m = g.margins;
    // The title starts a seventh of the way down: margins from 100 to 3600 put it at 600.
    Q9Rect area{m.left, m.top + (m.bottom - m.top) / 7, m.right, m.bottom};
    const char *text = g.title[0] ? g.title : g.documentName;
    const unsigned how = PD_CENTER | PD_WORDBREAK | PD_EXPANDTABS | PD_WORD_ELLIPSIS;
    size_t n = std::strlen(text);
    Q9Rect used = device->measure(text, n, area, how);
    bool drawn = device->draw(text, n, area, how);
    if (bottom) *bottom = used.bottom;
    // The earlier font is selected back first, as a font still selected in the device should not
    // be deleted.
    device->selectFont(before);
    device->deleteFont(font);
    return drawn ? 1 : 0;
}

// The cover page: the title in large type, the diagram's picture below it.
static int print_cover_page(PageDevice *device) {
    if (!device) return 0;
    device->startPage();
    int bottom = 0;
    print_cover_title(device, &bottom);
    const Q9Rect &m = g.margins;
    // The picture starts a quarter of the way down whatever height the title took; margins from
    // 100 to 3600 give 975. Only the picture decides the result.
    Q9Rect target{m.left, m.top + (m.bottom - m.top) / 4, m.right, m.bottom};
    int result = g_platform.coverPicture(device, g.cover, target);
    device->endPage();
    return result;
}

// Writes the whole report to a temporary file before opening the printer, then lets the page
// printer read it back through read_next_print_command. Once the file exists, each way out
// discards it. Answers 1 only when the job printed and the file closed.
int print_diagram_report(Q9Window window, int options) {
    const ReportPrintPlatform &p = g_platform;
    if (!p.hasDefaultPrinter()) {
        stopBox(nullptr, "Q9 - fel vid utskrift", kPrintFailed);
        return 0;
    }
    char title[PRINT_TITLE_READ + 1];
    if (p.windowTitle(window, title, sizeof title)) print_document_name(title, g.documentName);

    char login[256] = "", base[PRINT_TEMP_NAME_MAX + 1], path[PRINT_TEMP_NAME_MAX + 1] = "";
    // The hook may fail with the buffer half filled, so it is emptied and the base name goes
    // without a login.
    if (!p.loginName(login, sizeof login)) login[0] = '\0';
    print_temp_base(login, g.documentName, base);
    FILE *file = p.createTempFile(base, path, sizeof path);
    if (!file) {
        stopBox(window, "Q9 - systemfel", "Kunde inte skapa temporärfil för utskrift.");
        return 0;
    }
    Q9Obj *objects[PRINT_OBJECTS_MAX];
    int count = collect_print_objects(window, objects, g.documentName, g.title);
    if (count == 0) {
        stopBox(window, "Q9 - systemfel", "Kunde inte hämta information om objekten i diagrammet.");
        discard(file, path);
        return 0;
    }
    // Buffered writes can fail as late as the flush, for instance on a full disk, so it is checked
    // before a printer is opened.
    if (!write_report(file, objects, count, 0, options, g.documentName) || std::fflush(file) != 0) {
        stopBox(window, "Q9 - systemfel", "Kunde inte förbereda för utskrift.");
        discard(file, path);
        return 0;
    }
    PageDevice *device = p.openPrinter();
    if (!device) {
        stopBox(nullptr, "Q9 - fel vid utskrift", "Hittade inte någon skrivare.\n\nVälj standardskrivare och försök igen.\n\n");
        discard(file, path);
        return 0;
    }
    const PageCaps caps = device->caps();
    const Q9Rect &m = g.margins;
    // m refers to g.margins itself, so the defaults put in here are what gets clamped next.
    if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) g.margins = set_default_margins(caps);
    g.margins = heldToPage(g.margins, caps);
    // Must come before the bands are set up, since bandTexts hands them the date and time.
    p.dateAndTime(g.date, sizeof g.date, g.time, sizeof g.time);
    g.cover = window;

    // Writing left the position at the end, and C requires a reposition between writing and
    // reading the same stream.
    std::rewind(file);
    setReportPrintInput(file);
    // The chain stops at the first failure; resetPagePrinter below clears whatever was already
    // set.
    const bool setUp = prSetDC(device) && prSetTokenSource(read_next_print_command) && setup_page_header(device) &&
                       prSetHeader(paint_page_header, g.alternating) && setup_page_footer(device) &&
                       prSetFooter(paint_page_footer, g.alternating);
    // The header and footer take their room off the margins: what is left must be a page.
    const bool room = setUp && prSetMargins(g.margins.left, g.margins.top, g.margins.right, g.margins.bottom);
    prSetWordWrap(1);
    prSetFixedPitch(0);
    // The window may have closed meanwhile, and the cover needs it. In that case nothing is
    // printed and no box is shown.
    const bool ready = room && p.isWindow(window) && prSetCoverPage(print_cover_page);
    int printed = 0;
    if (ready) {
        char job[PRINT_JOB_NAME_MAX + 4];
        print_job_name(g.documentName, job);
        printed = prPrintDocument(job);
    }
    resetPagePrinter();
    // The fonts belong to the device, so they go while it is still open.
    delete_report_page_fonts(device);
    p.closePrinter(device);
    g.cover = nullptr;
    int closed = discard(file, path);
    if (setUp && !room) stopBox(window, "Q9 - systemfel", "Kunde inte förbereda för utskrift.");
    else if (ready && !printed) stopBox(nullptr, "Q9 - fel vid utskrift", kPrintFailed);
    return printed && closed;
}
