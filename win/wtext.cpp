// wtext.cpp: Windows-1252 <-> UTF-16, fixed to code page 1252 whatever the system's code page is.
#include "win/wtext.h"

#include <windows.h>

std::wstring toWide(const char *cp1252) {
    if (!cp1252 || !*cp1252) return std::wstring();
    int n = MultiByteToWideChar(1252, 0, cp1252, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(1252, 0, cp1252, -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

std::string fromWide(const wchar_t *utf16) {
    if (!utf16 || !*utf16) return std::string();
    int n = WideCharToMultiByte(1252, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(1252, 0, utf16, -1, &s[0], n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}
