// print_report.h: the report print's platform: the default printer as a page device, the
// exclusive temporary file, the login name, the clock, the diagram window's title and the
// cover picture, installed into the core's print pipeline at start, together with the frame's
// entries of printing, import, export and the list printer.
#pragma once
#include <windows.h>

#include <cstdio>

void installReportPrinting();
// A new file "<temporary folder><base>-<unique part>", created exclusively (an existing file is
// never taken) and opened for binary reading and writing; its Windows-1252 path into path.
// The base is cut when the path would not fit. NULL when none could be made.
FILE *createExclusiveTempFile(const char *base, char *path, unsigned size);
