// print_iface.cpp: the least import and export (printing is print_report.cpp's and
// print_dialog.cpp's; its settings are the core's, output/reportprint.h).
#include "print_iface.h"

int importFile(HWND, const char *) { return 0; }
int exportDiagramXml(HWND) { return 0; }
