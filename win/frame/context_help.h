// context_help.h: F1 help of the main window, its menus and the diagram windows' menus, and of
// the dialogs and tool windows. A topic is a page ("Q9Gui" and an area word) and an anchor
// joined by '#', opened from the program folder's "help" in the program for html pages.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The text help of the diagram-group list and of a diagram window's title bar.
extern const char *const kGroupListHelp;
extern const char *const kDiagramCaptionHelp;

// WM_HELP of the main window: the menu item, the title bar, the menu bar, the toolbar, a
// drawing-board symbol, the basket, a status-bar part, or the window's own id.
void main_window_wm_help(HWND window, HELPINFO *request);
void mainWindowHelp(HWND window, const char *anchor);
void statusBarHelp(HWND window, const char *anchor);
void helpTopicFromMenuText(HWND window, const char *text);
void main_q9Helper(HELPINFO *request);
int mainMenuPointHelp(HELPINFO *request);
// A menu item of a diagram window (its context menus and system menu).
void child_q9Helper(HELPINFO *request);
void objectTypeHelp(HELPINFO *request, const char *action);
void openGuiTopic(HWND window, const char *topic);
int objectMenuPointHelp(HELPINFO *request);
void reportMissingHelpCase(HELPINFO *request, const char *handler, int id, int line);

// The topic of a main-window id by its table, "" for an id without a row (for tests).
const char *mainHelpTopic(int id, char *out, int size);
// The topic of a diagram-window menu id by its table, "" without a row (kind-dependent ids
// also give "").
const char *childHelpTopic(int id, char *out, int size);

// ---- dialogs and tool windows ---------------------------------------------------------------
int ctrlIdAtPoint(int x, int y, HWND window);
int pointInRect(int x, int y, int left, int top, int right, int bottom);
int pointInTabControl(int x, int y, HWND dialog);
int isSimpleObjectDialog(HWND window);
int isEditClassWindow(HWND window);
RECT pictureRect(HWND dialog);
int pictureIdAtPoint(HWND dialog, int x, int y);
RECT smallPictureRect(HWND dialog);
int smallPictureIdAtPoint(HWND dialog, int x, int y);
int pointInDroppedRefList(HWND dialog, int x, int y);
int searchDialogKind(HWND window); // 0 search, 1 sum, 2 job list

void tabHelp(HELPINFO *request, HWND dialog);
void smallobj_q9Helper(HELPINFO *request, HWND dialog);
void docRefdlg_q9Helper(HELPINFO *request, HWND dialog);
void prodDialog_q9Helper(HELPINFO *request, HWND dialog);
void edit_q9Helper(HELPINFO *request, HWND dialog);
void search_q9Helper(HELPINFO *request, HWND dialog);
void textsearch_q9Helper(HELPINFO *request, HWND dialog);
void printdlg_q9Helper(HELPINFO *request, HWND dialog);
void calcdlgHelp(HELPINFO *request, HWND dialog);
void attributedlg_q9Helper(HELPINFO *request, HWND dialog);
void textnotedlg_q9Helper(HELPINFO *request, HWND dialog);
void itemManager_dlg_q9Helper(HELPINFO *request, HWND dialog);
// The anchor of a control id in a dialog page's table ("" without a row), for tests: page is
// the handler's name as above.
const char *dialogHelpAnchor(const char *handler, int id, int kind);

// ---- what F1 and the Help menu can open -------------------------------------------------------
// A file of the program folder: folder, name and extension, and the anchor opened ("" for the
// page itself).
struct HelpTarget {
    std::string folder, name, extension, anchor;
};
// Every target of the tables above, of the Help menu, of the drawing-board symbols and of the
// states of a diagram window.
std::vector<HelpTarget> helpTargets();
