// about.h: the about box, dialog 102, with the version text and the maker's contact lines.
#pragma once
#include <windows.h>

void showAboutBox(HWND owner);
