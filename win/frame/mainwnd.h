// mainwnd.h: the main window "Q9": its class and its procedure with every message it handles,
// the WM_APP subcommands (start-up, tips, print, right-button menu), the one-second timer and
// dropped files. The process's values, the start-up, the close sequence and the menu loop's
// state path have headers of their own, included here for the callers.
#pragma once
#include <windows.h>

#include "win/frame/mainwnd_close.h"
#include "win/frame/mainwnd_menuloop.h"
#include "win/frame/mainwnd_startup.h"
#include "win/frame/process_values.h"

enum WmAppSubcommand { APP_STARTUP = 1, APP_TIPS = 2, APP_PRINT = 3, APP_RMENU = 4 };

ATOM registerMainClass(HINSTANCE instance);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int isCursorOnTitleBar(HWND window);
