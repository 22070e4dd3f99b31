// wtext.h: the window boundary's conversions between the program's Windows-1252 texts and the
// UTF-16 of the wide API.
#pragma once
#include <string>

std::wstring toWide(const char *cp1252);
std::string fromWide(const wchar_t *utf16);
