// groups_iface.h: the diagram-group list of the main window: the list box at the top left of
// the client area (id 220) and the two File menu commands that open and close a group.
#pragma once
#include <windows.h>

// Reads the group (remembered for the session when read) and shows its entries, sorted by
// base name, in the list box, made on first use; its handle. A group that cannot be read
// still shows the list box with the entries held before.
HWND openWorkspaceList(HWND window, const char *path);
// LBN_DBLCLK opens or toggles the entry's diagram, LBN_KILLFOCUS drops the selection.
void workspaceListNotify(HWND window, HWND listBox, int code);
// File, Stäng diagramgrupp: may ask to close the group's diagram windows; always 7.
int id_sadtfile_closeworkspace(HWND window, WPARAM wParam, LPARAM lParam);
