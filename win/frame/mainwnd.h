// mainwnd.h: the main window "Q9": its class, its procedure with every message it handles,
// the WM_APP subcommands (tips, print, right-button menu), the one-second timer and dropped
// files; the start-up, the close sequence and the menu loop's state path have headers of
// their own, included here for the callers.
#pragma once
#include <windows.h>

#include "win/frame/mainwnd_close.h"
#include "win/frame/mainwnd_menuloop.h"
#include "win/frame/mainwnd_startup.h"

enum { MAIN_TITLE_MAX = 1023, SESSION_PATH_MAX = 260 };
enum WmAppSubcommand { APP_STARTUP = 1, APP_TIPS = 2, APP_PRINT = 3, APP_RMENU = 4 };

HWND getMainWindow();
HINSTANCE getInstance();
HACCEL getAccelerators();
void setInstance(HINSTANCE instance);
void setMainWindow(HWND window);
void setAccelerators(HACCEL table);
const char *getMainTitle();
void setMainTitle(const char *edition);
const char *getSessionFile();
// The session file's path from the session folder's search.
void findSessionFile();
int startingUp();

ATOM registerMainClass(HINSTANCE instance);
ATOM MyChildRegisterClass(HINSTANCE instance);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT wm_app(HWND window, WPARAM subcommand, LPARAM lParam);
// Prints the current diagram's report with the settings block's header and footer items and
// margins, and puts the former settings back afterwards.
void printFromSettings(const int *block);
int isCursorOnTitleBar(HWND window);
