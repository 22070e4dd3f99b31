// print_dialog.cpp: the print set-up dialog.
#include "win/output/print_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/frame/context_help.h"
#include "model/childtable.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/gdi_raii.h"
#include "win/output/list_utility.h"
#include "win/frame/mainwnd.h"
#include "win/output/print_device.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"
#include "win/frame/window_order.h"

namespace {
// Fills the block from the dialog: the margins as the default printer's printable rectangle in
// its device units (0, 0, 0, 0 without a printer), the items as their bits.
void readPrintSettings(HWND dialog);

// Runs the modal print set-up dialog over the caller's settings block. openPrintSetup fills the
// shared state g and starts the dialog; onInit builds the controls in code and shows the block in
// them, and printDlgProc then routes input to the margin checks, the painting and the buttons.
// Printing reads the controls back into the block, raises the request flag and posts APP_PRINT to
// the owner; cancelling skips all three. Since g holds the state of a single dialog, its open flag
// must be set before the dialog starts and cleared when it ends.
struct Setup {
    bool open = false;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    // The caller's block, not owned: it must stay valid until the modal call returns, because
    // onPrint writes through it.
    int *settings = nullptr;
    // Taken in onInit at each opening; without a printer checkMargin leaves the edits alone.
    MarginLimits limits{};
    bool requested = false; // the one-shot flag of the print message
};
Setup g;

// Indexed by side: left, top, right, bottom. onCommand goes the other way with id - PRINTDLG_LEFT,
// so the four ids must be consecutive and in this order.
const int kMarginIds[4] = {PRINTDLG_LEFT, PRINTDLG_TOP, PRINTDLG_RIGHT, PRINTDLG_BOTTOM};

// The default printer's page, when there is one.
bool printerCaps(PageCaps *caps) {
    // On false the caps stay unset, which is why the callers then pass a null pointer on instead
    // of their struct.
    HDC dc = defaultPrinterDC();
    if (!dc) return false;
    *caps = GdiPageDevice(dc).caps();
    DeleteDC(dc);
    return true;
}

int marginOf(HWND dialog, int side) {
    wchar_t text[MARGIN_EDIT_MAX + 2] = L"";
    // The count includes the terminator, so up to MARGIN_EDIT_MAX characters are read, the same
    // limit makeControls sets on the edit.
    GetDlgItemTextW(dialog, kMarginIds[side], text, MARGIN_EDIT_MAX + 1);
    return readMarginText(fromWide(text).c_str());
}

void showMargin(HWND dialog, int side, int mm) {
    char text[24];
    std::snprintf(text, sizeof text, "%d", mm);
    SetDlgItemTextW(dialog, kMarginIds[side], toWide(text).c_str());
}

// Below the side's minimum the edit shows the minimum again.
void checkMargin(HWND dialog, int side) {
    if (!g.limits.printer) return;
    int mm = marginOf(dialog, side);
    int shown = checkedMargin(g.limits, side, mm);
    // Written back when the value changed, so an acceptable margin keeps the text as the user
    // typed it.
    if (shown != mm) showMargin(dialog, side, shown);
}

void checkAllMargins(HWND dialog) {
    for (int side = 0; side < 4; ++side) checkMargin(dialog, side);
}

void makeControls(HWND d) {
    static const struct {
        const char *label;
        int lx, ly, ex, ey;
    } margins[4] = {{"Vänster", 30, 110, 30, 130},
                    {"Överkant", 125, 35, 125, 55},
                    {"Höger", 210, 115, 210, 135},
                    {"Underkant", 125, 205, 125, 225}};
    // The side indexes both this table and kMarginIds, so the rows must keep the order left, top,
    // right, bottom.
    for (int side = 0; side < 4; ++side) {
        const auto &m = margins[side];
        makeDialogControl(d, L"STATIC", translate(m.label), SS_LEFT, 0, m.lx, m.ly, 70, 20, 0);
        HWND edit = makeDialogControl(d, L"EDIT", "", ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, m.ex,
                                      m.ey, 60, 20, kMarginIds[side]);
        SendMessageW(edit, EM_LIMITTEXT, MARGIN_EDIT_MAX, 0);
    }
    // After the edits, below them: the control under the pointer is the edit, not its frame.
    makeDialogControl(d, L"BUTTON", translate("Marginaler i mm."), BS_GROUPBOX, WS_EX_TRANSPARENT, 15, 13, 285, 245, 0);
    static const char *const items[4] = {"Diagramnamn", "Datum", "Tid", "Sidnummer"};
    const struct {
        const char *label;
        int x, first;
    } bands[2] = {{"Sidhuvud", 330, PRINTDLG_HEADER_FIRST}, {"Sidfot", 480, PRINTDLG_FOOTER_FIRST}};
    // Each box gets the id first + i. itemId counts the same way from the settings words, so the
    // order of the items must match the order of the words in both bands.
    for (const auto &b : bands) {
        makeDialogControl(d, L"STATIC", translate(b.label), SS_LEFT, 0, b.x, 15, 120, 20, 0);
        for (int i = 0; i < 4; ++i)
            makeDialogControl(d, L"BUTTON", translate(items[i]), BS_AUTOCHECKBOX | WS_TABSTOP, 0, b.x, 35 + 20 * i, 120,
                              20, b.first + i);
    }
    makeDialogControl(d, L"BUTTON", translate("Alternerande sidhuvud/sidfot"), BS_AUTOCHECKBOX | WS_TABSTOP, 0, 330,
                      137, 250, 20, PRINTDLG_ALTERNATE);
    makeDialogControl(d, L"BUTTON", translate("Skriv ut"), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 380, 297, 100, 30,
                      PRINTDLG_PRINT);
    makeDialogControl(d, L"BUTTON", translate("Avbryt"), BS_PUSHBUTTON | WS_TABSTOP, 0, 495, 297, 100, 30,
                      PRINTDLG_CANCEL);
}

// Maps a settings word to its check box by its distance from the start of its band:
// SETTING_FOOTER_FIRST + 2 gives PRINTDLG_FOOTER_FIRST + 2, the footer's "Tid". The tests rely on
// the header words coming before the footer words and the alternation after both.
int itemId(int word) {
    if (word < SETTING_FOOTER_FIRST) return PRINTDLG_HEADER_FIRST + word - SETTING_HEADER_FIRST;
    if (word < SETTING_ALTERNATE) return PRINTDLG_FOOTER_FIRST + word - SETTING_FOOTER_FIRST;
    return PRINTDLG_ALTERNATE;
}

// Appends the current child window's file name to the dialog's own caption. It reads the caption
// it then replaces, so a second call would append the name again. With no child the part after the
// colon is empty.
void setCaption(HWND d) {
    wchar_t caption[128] = L"";
    GetWindowTextW(d, caption, 128);
    char title[1024] = "";
    if (HWND child = (HWND)getCurrentChild()) {
        wchar_t w[1024] = L"";
        GetWindowTextW(child, w, 1024);
        std::snprintf(title, sizeof title, "%s", fileNamePart(fromWide(w).c_str()));
        size_t n = std::strlen(title);
        // A star at the end of the child's title is not part of the file name.
        if (n && title[n - 1] == '*') title[n - 1] = '\0';
    }
    char text[521];
    std::snprintf(text, sizeof text, "%s: %s", fromWide(caption).c_str(), title);
    SetWindowTextW(d, toWide(text).c_str());
}

BOOL onInit(HWND d) {
    HICON icon = LoadIconW(g.instance, L"Q9ICON");
    SendMessageW(d, WM_SETICON, ICON_BIG, (LPARAM)icon);
    SendMessageW(d, WM_SETICON, ICON_SMALL, (LPARAM)icon);
    // The controls must exist before the margins and ticks are put into them below.
    makeControls(d);
    setCaption(d);
    PageCaps caps;
    const bool printer = printerCaps(&caps);
    // The limits must be set before the user can leave an edit, since checkMargin compares with
    // them.
    g.limits = marginLimits(printer ? &caps : nullptr, g.settings);
    for (int side = 0; side < 4; ++side) showMargin(d, side, g.settings[side]);
    for (int word = SETTING_HEADER_FIRST; word <= SETTING_ALTERNATE; ++word)
        CheckDlgButton(d, itemId(word), g.settings[word] ? BST_CHECKED : BST_UNCHECKED);
    SetFocus(GetDlgItem(d, PRINTDLG_PRINT));
    return FALSE; // the focus is set
}

// Dashes 4 pixels long every 8, across (y1 == y2) or down.
void dashedLine(HDC dc, int x1, int y1, int x2, int y2) {
    const bool across = y1 == y2;
    const int length = across ? x2 - x1 : y2 - y1;
    // The last dash is cut at the line's end: a length of 10 gives dashes from 0 to 4 and from 8
    // to 10. LineTo leaves out its end point, so a full dash is 4 pixels.
    for (int at = 0; at < length; at += 8) {
        const int end = at + 4 < length ? at + 4 : length;
        MoveToEx(dc, across ? x1 + at : x1, across ? y1 : y1 + at, nullptr);
        LineTo(dc, across ? x1 + end : x1, across ? y1 : y1 + end);
    }
}

void paintPageSketch(HDC dc) {
    RECT page{115, 90, 195, 190};
    FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
    Selection pen(dc, GetStockObject(BLACK_PEN));
    dashedLine(dc, 115, 105, 195, 105);
    dashedLine(dc, 115, 175, 195, 175);
    dashedLine(dc, 130, 90, 130, 190);
    dashedLine(dc, 180, 90, 180, 190);
}

// Three pages, the later ones over the earlier, each numbered at its top: the first and the
// third at the right, the second at the left, as alternating bands fall.
void paintPageStack(HDC dc) {
    Selection pen(dc, GetStockObject(BLACK_PEN));
    Selection brush(dc, GetStockObject(WHITE_BRUSH));
    Selection font(dc, getAppFont(APP_FONT_CONTROLS));
    TextStateSaver state(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // Each page is 40 by 50 and lies 26 to the right of and 18 below the one before, so the third
    // starts at 382, 201. Rectangle fills with the white brush and so covers the corner of the
    // page beneath.
    for (int i = 0; i < 3; ++i) {
        RECT r{330 + 26 * i, 165 + 18 * i, 370 + 26 * i, 215 + 18 * i};
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        RECT number{r.left + 3, r.top + 1, r.right - 3, r.top + 17};
        wchar_t digit[2] = {(wchar_t)(L'1' + i), 0};
        DrawTextW(dc, digit, 1, &number, DT_SINGLELINE | DT_NOPREFIX | (i == 1 ? DT_LEFT : DT_RIGHT));
    }
}

// BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
void onPaint(HWND d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(d, &ps);
    paintPageSketch(dc);
    paintPageStack(dc);
    EndPaint(d, &ps);
}

void close(HWND d, INT_PTR result) {
    g.open = false;
    endOwnDialog(d, result);
}

// The controls are read first, while the dialog still exists. The flag is raised before the
// message goes out, and the message is posted rather than sent, so the printing does not start
// inside this handler.
void onPrint(HWND d) {
    readPrintSettings(d);
    g.requested = true;
    PostMessageW(g.owner, WM_APP, APP_PRINT, 0);
    close(d, 1);
}

void onCommand(HWND d, int id, int code) {
    if (id >= PRINTDLG_LEFT && id <= PRINTDLG_BOTTOM) {
        HWND edit = GetDlgItem(d, id);
        // Entering an edit selects its whole text, so typing replaces the old margin; leaving it
        // checks the new one.
        if (code == EN_SETFOCUS) SendMessageW(edit, EM_SETSEL, 0, -1);
        else if (code == EN_KILLFOCUS) checkMargin(d, id - PRINTDLG_LEFT);
        return;
    }
    switch (id) {
    case PRINTDLG_PRINT:
    // IDOK and IDCANCEL also arrive from the keyboard through the dialog manager, Esc giving
    // IDCANCEL.
    case IDOK: onPrint(d); break;
    case PRINTDLG_CANCEL:
    case IDCANCEL: close(d, 0); break;
    default: break;
    }
}

INT_PTR CALLBACK printDlgProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogMessageFromOutside(d, message)) return TRUE;
    switch (message) {
    case WM_INITDIALOG: {
        const INT_PTR focus = onInit(d);
        // The size depends on the controls, so this has to follow onInit, which creates them.
        fitDialogToControls(d);
        return focus;
    }
    case WM_PAINT: onPaint(d); return TRUE;
    case WM_COMMAND: onCommand(d, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    // A click on the dialog's bare surface does not take the focus from an edit, so no
    // EN_KILLFOCUS comes; the margins are checked here instead.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: checkAllMargins(d); return TRUE;
    case WM_HELP: printdlg_q9Helper(reinterpret_cast<HELPINFO *>(lParam), d); return TRUE;
    case WM_CLOSE: close(d, 0); return TRUE;
    default: return FALSE;
    }
}

void readPrintSettings(HWND d) {
    int mm[4];
    for (int side = 0; side < 4; ++side) mm[side] = marginOf(d, side);
    // The default printer is asked again here, so the rectangle is in the units of the printer
    // that is the default at this moment.
    PageCaps caps;
    const bool printer = printerCaps(&caps);
    Q9Rect r = printableFromMargins(printer ? &caps : nullptr, mm);
    g.settings[SETTING_LEFT] = r.left;
    g.settings[SETTING_TOP] = r.top;
    g.settings[SETTING_RIGHT] = r.right;
    g.settings[SETTING_BOTTOM] = r.bottom;
    // A ticked box stores its word's bit and a cleared one 0; onInit tests for non-zero, so the
    // ticks survive the next opening.
    for (int word = SETTING_HEADER_FIRST; word <= SETTING_ALTERNATE; ++word)
        g.settings[word] = IsDlgButtonChecked(d, itemId(word)) == BST_CHECKED ? settingBit(word) : 0;
}
} // namespace

int takePrintRequest() {
    const bool requested = g.requested;
    // Reading clears the flag, so one press of the print button answers 1 once.
    g.requested = false;
    return requested ? 1 : 0;
}

int openPrintSetup(HWND owner, HINSTANCE instance, int settings[PRINT_SETTINGS_WORDS]) {
    if (g.open || !settings) return 1;
    g.open = true;
    g.owner = owner;
    g.instance = instance;
    g.settings = settings;
    // The dialog's result is dropped: the owner learns of a print from the posted message, not
    // from the return value.
    runModal([&] { return DialogBoxParamW(instance, L"IDD_PRINT_DLG_Q9", owner, printDlgProc, 0); });
    // Needed besides close: if the dialog cannot be created, close does not run, and a flag left
    // set would block later openings.
    g.open = false;
    return 1;
}
