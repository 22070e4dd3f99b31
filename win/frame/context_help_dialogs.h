// context_help_dialogs.h: F1 help of the dialogs and tool windows, one handler per dialog.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

int pointInRect(int x, int y, int left, int top, int right, int bottom);
RECT pictureRect(HWND dialog);
int pictureIdAtPoint(HWND dialog, int x, int y);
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
// Every "page#anchor" of the dialogs' tables, for the list of what help can open.
std::vector<std::string> dialogHelpTopics();
