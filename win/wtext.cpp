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

namespace {
// No best fit ("Ω" would become "O"); *inexact tells whether the default character stood in.
std::string narrow(const wchar_t *utf16, bool *inexact) {
    *inexact = false;
    if (!utf16 || !*utf16) return std::string();
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, utf16, -1, nullptr, 0, "?", &usedDefault);
    if (n <= 0) {
        *inexact = true;
        return std::string();
    }
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, utf16, -1, &s[0], n, "?", &usedDefault);
    s.resize(static_cast<size_t>(n - 1));
    // The way back must give the same characters (a lone surrogate, a combining form).
    *inexact = usedDefault || toWide(s.c_str()) != utf16;
    return s;
}
} // namespace

std::string fromWide(const wchar_t *utf16) {
    bool inexact;
    return narrow(utf16, &inexact);
}

bool fromWideExact(const wchar_t *utf16, std::string &out) {
    bool inexact;
    out = narrow(utf16, &inexact);
    if (inexact) out.clear();
    return !inexact;
}
