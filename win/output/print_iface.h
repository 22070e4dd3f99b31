// print_iface.h: printing, attribute import and XML export as the main window's commands call
// them; printing is print_report.cpp's and print_dialog.cpp's, import and export xml_export.cpp's.
#pragma once
#include <windows.h>

#include "output/printsetup.h"
#include "output/reportprint.h"
int set_print_header_flags(int flags);
int set_print_footer_flags(int flags);
// The four margins of the next report; the former four into previous (when not NULL).
void set_print_margins(const int margins[4], int previous[4]);
// The print set-up dialog (print_dialog.h).
int openPrintSetup(HWND owner, HINSTANCE instance, int settings[PRINT_SETTINGS_WORDS]);
// Imports the named file (a dialog asks for one when none is given; its cancel shows its box
// and answers 1). Non-zero when a line applied anything. The window may be gone when it
// returns: the user can close it while a box or the dialog is up.
int importFile(HWND diagramWindow, const char *fileName);
// Asks for the file name, writes the diagram as XML and runs the "xml" postprocessor: 1 when
// written or cancelled, 0 when the file could not be written, or the window is gone (closed
// while the dialog or a formula's box was up).
int exportDiagramXml(HWND diagramWindow);
