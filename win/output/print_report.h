// print_report.h: the report print's platform: the default printer as a page device, the
// exclusive temporary file, the login name, the clock, the diagram window's title and the
// cover picture, installed into the core's print pipeline at start, together with the frame's
// entries of printing, import, export and the list printer.
#pragma once
#include <windows.h>

#include <cstdio>

void installReportPrinting();
