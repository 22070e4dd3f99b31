// reportprint.h: the road of a diagram report to the printer: the settings of the next report
// (header and footer items, margins), the checks, the report written into a temporary file of
// its own, the page printer set up with the report's page header, footer and cover page, the
// print, and the clean-up on every path. One print at a time.
//
// What it needs of the platform comes through ReportPrintPlatform; each entry answers loudly
// (a panic, which stops a -debug run, and the refusal the print then shows) until the front
// end installs its own.
#pragma once
#include <cstdio>

#include "output/pagedevice.h"
#include "output/printorder.h"
#include "q9types.h"

enum {
    PRINT_NAME_MAX = 1024,  // the document name
    PRINT_TITLE_READ = 1020, // characters of the window title read
    PRINT_JOB_NAME_MAX = 1020, // of the document name in the job's name
    PRINT_TEMP_NAME_MAX = 1024,
};

struct ReportPrintPlatform {
    // 1 when the default printer can be opened.
    int (*hasDefaultPrinter)();
    // A page device on the default printer, NULL without one; closePrinter gives it back.
    PageDevice *(*openPrinter)();
    void (*closePrinter)(PageDevice *device);
    // The user's login name; 0 when it is not known.
    int (*loginName)(char *buffer, unsigned size);
    // A new file in the temporary folder named base and a unique part, created exclusively (an
    // existing file is never taken) and open for binary reading and writing; its path goes
    // into path. NULL when none could be made.
    FILE *(*createTempFile)(const char *base, char *path, unsigned size);
    int (*removeTempFile)(const char *path);
    // The diagram window's title; 0 when it cannot be read.
    int (*windowTitle)(Q9Window window, char *buffer, unsigned size);
    int (*isWindow)(Q9Window window);
    // Today as "yyyy-MM-dd" and now as "HH:mm", in the user's locale.
    void (*dateAndTime)(char *date, unsigned dateSize, char *time, unsigned timeSize);
    // Draws the diagram window's picture into the target on the open page; 1 when copied.
    int (*coverPicture)(PageDevice *device, Q9Window window, const Q9Rect &target);
};

const ReportPrintPlatform &reportPrintPlatform();
// Entries left NULL keep what was there. Returns the previous table.
ReportPrintPlatform setReportPrintPlatform(const ReportPrintPlatform &table);
// The loud defaults.
ReportPrintPlatform defaultReportPrintPlatform();

// The settings of the next report. Each returns the previous flags and sets the alternating
// flag from bit 256; they start as the name in the header and the page number in the footer.
int set_print_header_flags(int flags);
int set_print_footer_flags(int flags);
// The printable rectangle in the default printer's device units (all 0: 25 mm each side); the
// former four into previous when given.
void set_print_margins(const int margins[4], int previous[4]);

// The document name from a diagram window's title: without a final '*', then without a final
// ".q9", then after its last backslash; cut to PRINT_NAME_MAX.
void print_document_name(const char *title, char name[PRINT_NAME_MAX + 1]);
// "q9-", the login name and '_' when known, then the document name: the temporary file's name
// before its unique part.
void print_temp_base(const char *login, const char *documentName, char base[PRINT_TEMP_NAME_MAX + 1]);
// The document name (at most PRINT_JOB_NAME_MAX characters) and ".q9".
void print_job_name(const char *documentName, char job[PRINT_JOB_NAME_MAX + 4]);

// Prints the diagram window's report on the default printer: 1 when printed, else 0 after its
// own message.
int print_diagram_report(Q9Window window, int options);
