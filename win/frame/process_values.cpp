// process_values.cpp: the values of the process, set once at start (start-up's mark for its
// length).
#include "win/frame/process_values.h"

#include <cstdio>

#include "frame/defaulthandler.h"

namespace {
// Holds process-wide handles, title, session path and start-up mark behind plain getters and
// setters. The text getters return these static buffers, which are empty until setMainTitle and
// findSessionFile have filled them.
HINSTANCE g_instance;
HWND g_mainWindow;
HACCEL g_accelerators;
char g_mainTitle[MAIN_TITLE_MAX + 1];
char g_sessionPath[SESSION_PATH_MAX + 1];
int g_startingUp;
} // namespace

HWND getMainWindow() { return g_mainWindow; }
HINSTANCE getInstance() { return g_instance; }
HACCEL getAccelerators() { return g_accelerators; }
void setInstance(HINSTANCE instance) { g_instance = instance; }
void setMainWindow(HWND window) { g_mainWindow = window; }
void setAccelerators(HACCEL table) { g_accelerators = table; }
const char *getMainTitle() { return g_mainTitle; }
void setMainTitle(const char *edition) {
    // A null edition leaves the name and a trailing space; longer titles are cut to
    // MAIN_TITLE_MAX.
    std::snprintf(g_mainTitle, sizeof g_mainTitle, "%s %s", "Q9Lens", edition ? edition : "");
}
const char *getSessionFile() { return g_sessionPath; }
void findSessionFile() { sessionFilePath(g_sessionPath, sizeof g_sessionPath); }

int startingUp() { return g_startingUp; }
// A flag, not a count: the end of an inner scope would clear it for the outer one.
StartingUpScope::StartingUpScope() { g_startingUp = 1; }
StartingUpScope::~StartingUpScope() { g_startingUp = 0; }
