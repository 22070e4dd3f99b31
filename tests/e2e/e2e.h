// e2e.h: shared pieces of the end-to-end tests.
#pragma once
#include <string>
#include <vector>

#include "q9drive.h"

#include <commctrl.h>

namespace e2e {

// A private program folder: q9.exe copied from the built one, with the given files beside it
// (name -> bytes). Files of the built folder are not copied unless listed in `keep`.
std::wstring makeProgramFolder(const wchar_t *tag, const std::vector<std::pair<std::wstring, std::string>> &files,
                               const std::vector<std::wstring> &keep = {});

// Starts q9.exe with the arguments, answers every box with its first button, and returns the
// boxes; the exit code lands in *exitCode (-1 when it did not end in time).
std::vector<q9drive::Box> runToExit(const std::wstring &arguments, long *exitCode,
                                    const std::wstring &exe = std::wstring(),
                                    const std::wstring &cwd = std::wstring());

// Answers every box with its first button and, once the main window stands with no box open,
// posts it WM_CLOSE; returns the boxes when the process has ended (or on time-out).
std::vector<q9drive::Box> collectBoxesClosingMainWindow(q9drive::Q9 &q9, DWORD ms);

// Answers the boxes of start-up until the main window has stood for a while with none open.
void answerStartupBoxes(q9drive::Q9 &q9, HWND main);

std::string utf8(const std::wstring &w);

// Answers every box with its first button until none has come for quietMs (at most maxMs).
void settle(q9drive::Q9 &q9, DWORD quietMs = 1500, DWORD maxMs = 20000);
// The first direct child window of the class, or NULL.
HWND childOfClass(HWND parent, const wchar_t *className);

// The diagram text with the "checksum" line the integrity check expects (a last one already
// there is replaced), as the signing tool writes it.
std::string signDiagram(std::string text);

// Moves the pointer to a client point of the window: the cursor itself (the program asks
// whether it is over the window) and the move message.
void moveMouse(const q9drive::Q9 &q9, HWND window, int x, int y);

// The view of a diagram window as a map from model to client points, read from the model
// point that status part 3 shows ("X = %d Y = %d") at two client points.
struct ViewMap {
    bool ok = false;
    double x0 = 0, y0 = 0, sx = 1, sy = 1; // model = origin + client * scale
    POINT client(int modelX, int modelY) const;
};
ViewMap readViewMap(const q9drive::Q9 &q9, HWND diagram, HWND statusBar);

// Reads of the common controls of the program's windows, through memory reserved in its
// process (the controls take and give their records there).
int listViewCount(HWND list);
std::wstring listViewText(const q9drive::Q9 &q9, HWND list, int row, int column);
// Selects and focuses the row.
bool listViewSelect(const q9drive::Q9 &q9, HWND list, int row);
// Every item of a tree view, depth first, two blanks before the text for each level.
std::vector<std::wstring> treeViewLines(const q9drive::Q9 &q9, HWND tree);
// The first item whose text is the given one, depth first; NULL when none is.
HTREEITEM treeViewFind(const q9drive::Q9 &q9, HWND tree, const std::wstring &text);
// The first child window, at any depth, of the class (and control id when not 0).
HWND descendant(HWND parent, const wchar_t *className, int id = 0);

} // namespace e2e
