// wtext.h: the window boundary's conversions between the program's Windows-1252 texts and the
// UTF-16 of the wide API.
#pragma once
#include <string>

std::wstring toWide(const char *cp1252);
// Never best fit: a character Windows-1252 has not becomes '?', which no file name can hold.
// For texts that name nothing (what the user typed, a window's caption).
std::string fromWide(const wchar_t *utf16);
// The exact conversion every name from the system takes: false (and `out` empty) when a
// character has no Windows-1252 form, so that "Ωmega.xml" can never become "Omega.xml".
bool fromWideExact(const wchar_t *utf16, std::string &out);
