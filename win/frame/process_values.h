// process_values.h: the values of the process that the window side reads everywhere: the
// instance, the main window and its accelerators, the main window's title, the session file's
// path and whether start-up is running.
#pragma once
#include <windows.h>

enum { MAIN_TITLE_MAX = 1023, SESSION_PATH_MAX = 260 };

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

// 1 while the main window's start-up runs, else 0.
int startingUp();
// Start-up runs for the life of one of these.
class StartingUpScope {
public:
    StartingUpScope();
    ~StartingUpScope();
    StartingUpScope(const StartingUpScope &) = delete;
    StartingUpScope &operator=(const StartingUpScope &) = delete;
};
