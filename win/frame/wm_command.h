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

// Opens a diagram window from the record: the one road every opener of this side takes.
int openDiagramRecord(HWND owner, const session_window *record, int flags, int activate);
// The diagram's extent grown by the percentage (truncated toward 0); counts a change. An area
// that would reach beyond the model's coordinate limit is refused in the status line: 0.
int enlargeDiagramArea(Env *env, int percent);
int isArticleTrace();
void toggleArticleTrace();
int textTemplatesOn();
// The print settings block of the last Skriv ut (13 words).
const int *printSettings();
