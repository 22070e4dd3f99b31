// print_iface.h: printing, attribute import and XML export as the main window's commands call
// them. Until output builds them: an import is not done (0) and an XML export fails (0).
#pragma once
#include <windows.h>

#include "output/printsetup.h"
#include "output/reportprint.h"
int set_print_header_flags(int flags);
int set_print_footer_flags(int flags);
// The four margins of the next report; the former four into previous (when not NULL).
void set_print_margins(const int margins[4], int previous[4]);
// The report of the diagram window on the default printer (print_report.cpp).
void print_child_window(HWND diagramWindow);
// The print set-up dialog (print_dialog.h).
int openPrintSetup(HWND owner, HINSTANCE instance, int settings[PRINT_SETTINGS_WORDS]);
int importFile(HWND diagramWindow, const char *fileName);
int exportDiagramXml(HWND diagramWindow);
