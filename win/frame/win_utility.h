// win_utility.h: small shared services of the user interface: the four application fonts,
// text measuring, a framed text box, the clipboard keys of edit controls, object window
// titles, the Windows version class, the program-wide button and Shift flags and the cursors.
#pragma once
#include <windows.h>

struct strlist;
struct Q9Obj;

// The application fonts by number.
enum {
    APP_FONT_HEAVY = 1,    // 100 points, heavy
    APP_FONT_CONTROLS = 2, // 10-point Arial of the controls, lists and diagrams
    APP_FONT_BOARD = 3,    // 12 points, the drawing board's
    APP_FONT_TITLE = 4,    // 48 points, heavy italic: the product name on the board
};
// Makes font APP_FONT_HEAVY..APP_FONT_TITLE for the device context; for another number nothing
// is made.
HFONT createFonts(int number, HDC dc);
// Font APP_FONT_HEAVY..APP_FONT_TITLE; any other number comes back unchanged.
HFONT getAppFont(int number);
void deleteFonts();
// The width of the text's first `length` characters in the device's font.
int getTextWidth(HDC dc, const char *text, int length);
// The rectangle {0, 0, widest + 4, sum of heights + 4}; the mean line height, rounded up.
int textBlockExtent(HDC dc, RECT *rect, const strlist *lines);
void drawTextBox(HDC dc, const RECT *rect, const strlist *lines, int lineHeight, COLORREF frame, COLORREF fill,
                 int margin, COLORREF text);
LRESULT CALLBACK editSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Installs editSubclassProc in front of the edit control's procedure.
void subclassEdit(HWND edit);
// At each message fetched in every loop of the thread (the main loop, the console's, those of
// dialogs and boxes), before any accelerator: Ctrl+A selects the whole text of whichever edit
// field has it, a WM_QUIT the program did not ask for is dropped (dropForeignQuit), and so is a
// command or input that comes while nothing may start (dropHeldMessage).
void installMessageFetchHook();
int getWindowsPlatform();
// Destroys a window of the program, first handing the activation to the window it belongs to,
// which the system would otherwise leave to no window at all.
void destroyActivatingOwner(HWND window, HWND owner);

// The window's title gets (on) or loses the trailing '*'; the rest becomes the whole title when
// keepFull is not 0, else its file-name part.
void setTitleModifiedMark(HWND window, int on, int keepFull);
void setTitleModified(HWND window, int on);
// "Diagram <file name>, <label> <indefinite kind noun> <object label>" on the window, the file
// being the diagram window's; the first three words are translated.
void setObjectWindowTitle(HWND diagramWindow, HWND window, const char *label, const Q9Obj *object);
// The same with the object's own diagram window.
void setObjectWindowTitle2(HWND window, const char *label, const Q9Obj *object);

// A visible child control of a dialog or window made at its initialisation, with the parent's
// instance, in the dialog font (2).
HWND makeDialogControl(HWND parent, const wchar_t *cls, const char *text, DWORD style, DWORD exStyle, int x, int y,
                       int w, int h, int id);

// Grows a dialog whose controls were placed in pixels until its client area holds each of them
// with a margin of at least DIALOG_MARGIN: the template's size is in dialog units of its font,
// which need not come out as large as the controls' pixels. Centred in the main window's free
// area and kept on screen.
enum { DIALOG_MARGIN = 10 };
void fitDialogToControls(HWND dialog);

// ---- the program-wide button and Shift flags, and the cursors ---------------------------------
// Set by the diagram windows; the main window clears them when a release went to another window.
void setLButtonDownFlag(int value);
int isLButtonDown();
void setShiftDownFlag(int value);
int isShiftDown();
// Loaded at start.
void loadCursors();
HCURSOR arrowCursor();
HCURSOR crossCursor();

// The main window's client area between the toolbar's bottom and the status bar's top, in
// screen coordinates: where diagram and list windows go, so the menu and toolbar stay free.
// Without a main window, the work area.
RECT mainFreeArea();
// The same into the free area (the board), so the menu, the toolbar and the status bar stay free.
RECT fitIntoFreeArea(RECT r);
// A window of the program placed by its template or by the system moved so: whole on the board.
void fitWindowOntoBoard(HWND window);
// A remembered placement's normal rectangle (in workspace coordinates) fitted so: a window
// opened there is whole on the screen, whatever moved since.
void fitPlacementIntoWorkArea(WINDOWPLACEMENT *placement);
// WM_GETMINMAXINFO of a window the main window owns: maximised, it fills the board (the free
// area), so the main window's menu and toolbar stay in reach.
void maximiseOnBoard(HWND window, MINMAXINFO *info);
// The main window moved or changed its size: its maximised windows fill the board anew.
void refitMaximisedOnBoard();
// A window of that size centred in the free area, moved and cut to fit the work area.
RECT centredInFreeArea(LONG width, LONG height);
// A rectangle for the index-th window of a cascade in the free area: each a caption lower and to
// the right, wrapping after eight; width or height 0 takes the cascade's own size.
RECT cascadedRect(int index, int width, int height);
// The first place of the cascade whose corner no shown window of the program holds, so a window
// opened after one was closed does not land exactly on another; all held, the count of diagrams.
int firstFreeCascadePlace();
// The box of the limit of eight diagram windows; the text before it (empty, or what was not
// opened) leads it.
void showWindowLimit(const char *notOpened);
