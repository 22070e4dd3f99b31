// tab_options.cpp: page 5 of the tabbed property window, " Inställningar ": the four picture
// paths of the working copy and the eight layers it belongs to; all closed.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "dialogs/tab_pages.h"
#include "win/frame/app_messages.h"
#include "dialogs/tabbed_dialog.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "model/properties.h"
#include "model/q9obj.h"
#include "win/dialogs/tab_pages.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
// Shows four picture paths and eight layer boxes of a role record on a dialog page and reads them
// back from the controls. WM_INITDIALOG brings the record in lParam, and onInit builds the
// controls from it, taking the layer caption from the working copy of the tabbed window. onPaint
// draws the path labels by the id of the source object. Storing and change testing both gather the
// controls into a Fields and hand that to the model functions, so the two work from the same
// reading.
const char kFile[] = "tab_options.cpp";
enum { PATH_LIMIT = 256, FRAME_LEFT = 250, FRAME_TOP = 243, FRAME_RIGHT = 400, FRAME_BOTTOM = 405 };

// Gives the tops 25, 85, 145 and 205. onPaint draws the labels at 5 + 60 * i, twenty pixels
// higher, so the two formulas must change together.
int pathY(int i) { return 25 + 60 * i; }

BOOL onInit(HWND page, role_record *record) {
    SetPropW(page, L"info", record);
    const SIZE size = beginPage(page, record, TAB_PAGE_OPTIONS);
    const HANDLE mark = suspendTitleMark(page);
    Q9Obj *copy = tabbedCopy(tabbedWindowOfPage(page));
    // The button column stays 100 pixels from the right edge but not left of 150. A page 500 wide
    // gives 400, and the edits then run from 10 to 390.
    const int browseX = size.cx - 100 > 150 ? size.cx - 100 : 150;
    for (int i = 0; i < 4; ++i) {
        HWND path = makeShowEdit(page, picturePath(record, i), ES_AUTOHSCROLL, 10, pathY(i), browseX - 20, 22,
                                 ID_PATH_FIRST + 10 * i, PATH_LIMIT);
        // Clears the one style bit and writes the others back as read.
        if (i == 3) SetWindowLongPtrW(path, GWL_STYLE, GetWindowLongPtrW(path, GWL_STYLE) & ~WS_TABSTOP);
        makeDialogControl(page, L"BUTTON", translate("Bläddra..."), BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, browseX,
                        pathY(i) - 1, 90, 24, ID_BROWSE_FIRST + 10 * i);
    }
    // Without a working copy only the layer caption is lost; the boxes below depend on the record
    // alone.
    if (!copy) {
        messageBoxF(nullptr, 0, "Systemfel", "Pekare till objektet blev inte korrekt hämtat, rad %d fil %s.", __LINE__, kFile);
    } else {
        const char *caption = optionsLayerCaption(copy->id);
        if (!*caption) panic(kFile, __LINE__);
        makeDialogControl(page, L"STATIC", translate(caption), SS_CENTER, 0, FRAME_LEFT + 5, FRAME_TOP + 7, 140, 20,
                        ID_LAYER_CAPTION);
    }
    for (int n = 1; n <= 8; ++n) {
        const char digit[2] = {(char)('0' + n), 0};
        // Two columns of four: n = 6 lands at x 330, y 275 + 22 * 1 = 297.
        HWND box = makeDialogControl(page, L"BUTTON", translate(digit), BS_CHECKBOX | WS_TABSTOP | WS_DISABLED, 0,
                                   n <= 4 ? 265 : 330, 275 + 22 * ((n - 1) % 4), 50, 20, ID_LAYER_FIRST + n - 1);
        SendMessageW(box, BM_SETCHECK, record && testLayerBit(record->layers, n) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    makeDialogControl(page, L"BUTTON", translate("Verkställ"), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 10, 250, 100,
                    25, ID_APPLY_OPTIONS);
    makeChangedText(page, record ? record->pictureNumber : 0, 10, 290, FRAME_LEFT - 20, 40);
    // Each path and its button, the layer boxes, then the apply button.
    int ids[4 * 2 + 8 + 1];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        ids[count++] = ID_PATH_FIRST + 10 * i;
        ids[count++] = ID_BROWSE_FIRST + 10 * i;
    }
    // The array has 17 places, eight of them for the layers, so this id range must stay eight
    // long.
    for (int id = ID_LAYER_FIRST; id <= ID_LAYER_LAST; ++id) ids[count++] = id;
    ids[count++] = ID_APPLY_OPTIONS;
    createObjectDialogTabJumpList(page, ids, count);
    focusPageControl(page, GetDlgItem(page, ID_PATH_FIRST));
    resumeTitleMark(page, mark);
    // FALSE keeps the dialog manager from moving the focus that was just set.
    return FALSE;
}

void onPaint(HWND page) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    if (const Q9Obj *source = tabbedSource(tabbedWindowOfPage(page)))
        for (int i = 0; i < 4; ++i) {
            char label[200];
            paintText(dc, 10, 5 + 60 * i, optionsPathLabel(label, sizeof label, source->id, i));
        }
    RECT c{};
    GetClientRect(page, &c);
    // A page 380 high ends the frame at 378, and a tall one at 405.
    const int bottom = c.bottom - 2 < (int)FRAME_BOTTOM ? c.bottom - 2 : (int)FRAME_BOTTOM;
    RECT frame{FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    EndPaint(page, &ps);
}

struct Fields {
    std::string text[4];
    // f.paths points into the strings of this same object, so f is usable only while the object
    // lives, and a copied Fields would still point at the first one's strings.
    OptionsFields f;
    explicit Fields(HWND page) {
        for (int i = 0; i < 4; ++i) {
            text[i] = controlText(GetDlgItem(page, ID_PATH_FIRST + 10 * i));
            f.paths[i] = text[i].c_str();
        }
        for (int n = 1; n <= 8; ++n)
            if (HWND box = GetDlgItem(page, ID_LAYER_FIRST + n - 1)) {
                // Layer n uses bit n - 1. A missing box stays out of both masks, which keeps it
                // apart from a box that is there but unchecked.
                f.present |= 1u << (n - 1);
                if (isChecked(box)) f.checked |= 1u << (n - 1);
            }
    }
};
} // namespace

void storeOptionsControls(HWND page, role_record *record) {
    if (!page || !record) return;
    const Fields fields(page);
    storeOptionsPage(record, fields.f, stampNow());
}

int optionsControlsChanged(HWND page, const role_record *record) {
    if (!page || !record) return 0;
    const Fields fields(page);
    return optionsPageChanged(record, fields.f);
}

INT_PTR CALLBACK DialogFuncOptions(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(page, message)) return TRUE;
    switch (message) {
    case WM_INITDIALOG: return onInit(page, reinterpret_cast<role_record *>(lParam));
    case WM_PAINT: onPaint(page); return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE) markObjectDialogChanged(page, 0);
        return TRUE;
    case WM_DESTROY:
        destroyObjectDialogTabJumpList(page);
        // The properties go before the window does; the record behind "info" is not freed here.
        for (const wchar_t *name : {L"info", L"focusControl"}) RemovePropW(page, name);
        return FALSE;
    default: return FALSE;
    }
}
