// about.h: the about box, dialog 102, with the version text and the maker's contact lines.
#pragma once
#include <windows.h>

INT_PTR CALLBACK aboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void showAboutBox(HWND owner);
