// context_help.h: F1 help of the main window, its menus and the diagram windows' menus, and of
// the dialogs and tool windows. A topic is a page ("Q9Gui" and an area word) and an anchor
// joined by '#', opened from the program folder's "help" in the program for html pages.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "win/frame/context_help_dialogs.h"

// The text help of a diagram window's title bar.
extern const char *const kDiagramCaptionHelp;

// WM_HELP of the main window: the menu item, the title bar, the menu bar, the toolbar, a
// drawing-board symbol, the basket, a status-bar part, or the window's own id.
void main_window_wm_help(HWND window, HELPINFO *request);
// A menu item of a diagram window (its context menus and system menu).
void child_q9Helper(HELPINFO *request);
void reportMissingHelpCase(HELPINFO *request, const char *handler, int id, int line);
// The one way a topic opens: its page from "help" in the program for html pages.
enum { HELP_TOPIC_SIZE = 1024 };
void showHelpTopic(HWND owner, const char *topic);
// Where a help request only names what was asked: command traces are not kept.
inline void logOnly(const char *) {}
// The window a request came from: the parent of its control, none for a menu item.
HWND helpRequestOwner(const HELPINFO *request);

// The topic of a main-window id by its table, "" for an id without a row (for tests).
const char *mainHelpTopic(int id, char *out, int size);
// The topic of a diagram-window menu id by its table, "" without a row (kind-dependent ids
// also give "").
const char *childHelpTopic(int id, char *out, int size);

// ---- what F1 and the Help menu can open -------------------------------------------------------
// A file of the program folder: folder, name and extension, and the anchor opened ("" for the
// page itself).
struct HelpTarget {
    std::string folder, name, extension, anchor;
};
// Every target of the tables above, of the Help menu, of the drawing-board symbols and of the
// states of a diagram window.
std::vector<HelpTarget> helpTargets();
