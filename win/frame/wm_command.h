// wm_command.h: the commands of the main window "Q9": menus, accelerators, toolbar, the
// right-button menu, the article combo box, the group list and the numbered entries of the
// File and Window menus. Always 1.
#pragma once
#include <windows.h>

#include <cstdint>

struct Env;
struct session_window;

LRESULT wm_command(HWND window, WPARAM wParam, LPARAM lParam);
// The marking-rectangle mode (the command ID_SADTEDIT_MARK toggles it); the diagram window's one
// rectangle switches it off.
extern int rubberBandMarkMode;
// The help page a help command opens, NULL for another id.
const char *helpPageOfCommand(UINT id);
// 1 for the commands that act on the current diagram window.
int needsCurrentDiagram(UINT id);

// The "Öppna" dialog in the folder (NULL: where the system chooses) and the chosen file opened.
void id_sadtfile_open(HWND owner, WPARAM wParam, const char *folder);
// Opens a diagram window from the record: the one road every opener of this side takes.
int openDiagramRecord(HWND owner, const session_window *record, int flags, int activate);
void listCommand(HWND window, UINT id);
void startToolWindow(UINT id, Env *env, int kind);
int zoomInCmd(HWND window);
int zoomOutCmd(HWND window);
// The current diagram's zoom times numerator / denominator, held to 100..1400; the new zoom,
// or 0 when nothing changed.
int setZoomFactor(HWND window, int numerator, int denominator);
// The diagram's extent grown by the percentage (truncated toward 0); counts a change. An area
// that would reach beyond the model's coordinate limit is refused in the status line: 0.
int enlargeDiagramArea(Env *env, int percent);
// Every formula of the diagram computed anew; 1 when every attribute converted, 0 also when
// the window is not (or no longer) a diagram window.
int recalcDiagramAttributes(HWND diagramWindow);
void applyTextTemplateFlag();
void rebuildRecentDirsMenu();
int isArticleTrace();
void toggleArticleTrace();
int textTemplatesOn();
// The print settings block of the last Skriv ut (13 words).
const int *printSettings();
