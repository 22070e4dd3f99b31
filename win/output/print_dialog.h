// print_dialog.h: the print set-up dialog "IDD_PRINT_DLG_Q9": margins in millimetres, the
// header's and footer's items and their alternation; its "Skriv ut" stores the choice in the
// settings block and asks the main window to print.
#pragma once
#include <windows.h>

#include "output/printsetup.h"
#include "win/control_ids.h"

// Shows the modal dialog over the block, one at a time (a second call while it is open returns
// at once); always 1.
int openPrintSetup(HWND owner, HINSTANCE instance, int settings[PRINT_SETTINGS_WORDS]);
// 1 once after the dialog's "Skriv ut" asked for a print, else 0: the print message is taken
// only from the dialog.
int takePrintRequest();
