// mainwnd_rmenu.cpp: the main window's right-button menu.
#include "win/frame/mainwnd_rmenu.h"

#include "win/frame/menu.h"
#include "win/frame/process_values.h"
#include "win/resource.h"

namespace {
// Owns the whole menu. The popup below is a part of it and must not be destroyed on its own.
HMENU g_rightMenu;    // "RMenu"
HMENU g_rightSubMenu; // its first popup

// "Textmallar", the popup of the text templates' switch.
constexpr UINT kTextTemplatesPosition = 2;

const wchar_t kMenuProp[] = L"hRightButtonSubMenu";
} // namespace

void loadRightButtonMenu(HWND window) {
    g_rightMenu = LoadMenuW(getInstance(), L"RMenu");
    g_rightSubMenu = GetSubMenu(g_rightMenu, 0);
    SetPropW(window, kMenuProp, g_rightSubMenu);
    setMenuEntryId(g_rightSubMenu, kTextTemplatesPosition, ID_RMENU_TEXTMALLAR);
}

HMENU rightButtonMenu(HWND window) { return (HMENU)GetPropW(window, kMenuProp); }

void showRightButtonMenu(HWND window) {
    HMENU popup = rightButtonMenu(window);
    if (!popup) return;
    EnableMenuItem(popup, kTextTemplatesPosition, MF_BYPOSITION | MF_ENABLED);
    EnableMenuItem(popup, ID_SADTFILE_NEW, MF_BYCOMMAND | MF_GRAYED);
    POINT p;
    // Screen coordinates, as TrackPopupMenu wants them. Without TPM_RETURNCMD the choice reaches
    // the window as WM_COMMAND.
    GetCursorPos(&p);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
}

void freeRightButtonMenu(HWND window) {
    // The property goes before the menu is destroyed, so rightButtonMenu cannot hand out a dead
    // handle. DestroyMenu takes the popup along, and the cleared handles make a second call
    // harmless.
    RemovePropW(window, kMenuProp);
    if (g_rightMenu) {
        DestroyMenu(g_rightMenu);
        g_rightMenu = g_rightSubMenu = nullptr;
    }
}
