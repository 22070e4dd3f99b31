// about.cpp: the about box.
#include "win/frame/about.h"

#include "frame/version.h"
#include "win/resource.h"
#include "win/frame/settings.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"
#include "win/frame/window_order.h"

namespace {
// Fills the about box with the version text and the maker's settings when it opens, and ends it on
// OK or cancel. showAboutBox runs it as a modal dialog, so the call returns only when the box is
// gone.
INT_PTR CALLBACK aboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDC_ABOUT_VERSION, toWide(versionText()).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_MAKER, toWide(getSetting("maker")).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_CONTACT1, toWide(getSetting("contact1")).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_CONTACT2, toWide(getSetting("contact2")).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_CONTACT3, toWide(getSetting("contact3")).c_str());
        // Nonzero lets the dialog manager give the focus to the first control itself.
        return 1;
    case WM_COMMAND:
        // Esc and the close box give IDCANCEL: they close it as Stäng does.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) endOwnDialog(dialog, 0);
        return 0;
    }
    return 0;
}
} // namespace

void showAboutBox(HWND owner) {
    // The template comes from the program's own module, and the result of the dialog is not used.
    runModal([&] { return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT), owner, aboutDlgProc, 0); });
}
