// open_diagram.h: the one road from a file name to a diagram window: the question when the
// diagram is already shown, the integrity pre-check, the window with its Env, the read, the
// scroll bars and placement, and the Window menu and commands that follow.
#pragma once
#include <string>
#include <windows.h>

struct session_window;

// 1 while openDiagram runs.
extern int openingDiagram;

int openDiagram(HWND owner, session_window *record, int newFlag, int moveCursor);
// A default record with the path (cut to 260 characters).
int openDiagram(HWND owner, const char *path, int newFlag, int moveCursor);
// Takes every numbered diagram entry off the Window menu and adds the listed ones again.
void rebuildWindowMenu(HWND owner);
void updateArticleMenuItems();
// The path as the opener stores it for a file that is read: absolute, or the path itself when it
// cannot be made so within the path size.
std::string absoluteDiagramPath(const char *path);
HWND findDiagramWindowByPath(const char *path);
HWND findChildByPath(const char *path);
int isPathOpen(const char *path);
int openDocumentPath(const char *path);
