// diagram_iface.cpp: what the main window asks of the open diagram windows as a whole.
#include "win/window/diagram_iface.h"

#include <cstdio>

#include "win/frame/context_help.h"
#include "frame/childtable.h"
#include "frame/session.h"
#include "model/env.h"

void releaseDiagramTexts(Env *) {}
void mainWindowHelp(HWND window, HELPINFO *info) { main_window_wm_help(window, info); }
