// groups_iface.h: the diagram-group list of the main window as start-up calls it. Until the
// list is built no group list opens.
#pragma once
#include <windows.h>

// Reads the group and shows its list box; 1 when done.
int openWorkspaceList(HWND window, const char *path);
