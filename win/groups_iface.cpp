// groups_iface.cpp: the least group list: none opens.
#include "groups_iface.h"

int openWorkspaceList(HWND, const char *) { return 0; }
