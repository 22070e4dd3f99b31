// mainwnd.h: the main window "Q9": its class, its procedure with every message it handles,
// the WM_APP subcommands (start-up, tips, print, right-button menu), the close sequence, the
// one-second timer, dropped files and the state path while menus are open.
#pragma once
#include <windows.h>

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

// The greying and command ids of start-up (its step 7).
void patchStartupMenu(HWND window);

LRESULT wm_app(HWND window, WPARAM subcommand, LPARAM lParam);
// Prints the current diagram's report with the settings block's header and footer items and
// margins, and puts the former settings back afterwards.
void printFromSettings(const int *block);
void subcommand_x(HWND window, WPARAM wParam, const char *files);
struct SessionPlacement;
void subcommand_x_raise_session(HWND window, SessionPlacement *placement);
void subcommand_x_no_param(HWND window, WPARAM wParam, const char *files, int groupOpened);
int startWithoutFiles(HWND window);
void openCommandLineFiles(HWND window, const char *files);
LRESULT wm_close(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT l_wm_close(HWND window, WPARAM wParam, LPARAM lParam);
void closeAllChildrenFirst(HWND diagramWindow);
// The state path back to "Ritbordet" (after start-up, a click, a menu loop's start).
void resetStatePathToBoard(HWND window);
void menuSelectStatus(HWND window, UINT message, int item, int flags, LPARAM menu);
int isCursorOnTitleBar(HWND window);
