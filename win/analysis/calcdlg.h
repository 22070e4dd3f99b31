// calcdlg.h: the calculation window of the Tools menu's "Kalkyl" and its runs' window services.
#pragma once
#include <windows.h>

// The opener, the calculi's hooks and the diagram window's closing entry; installed when the
// program starts.
void installCalcDialog();
