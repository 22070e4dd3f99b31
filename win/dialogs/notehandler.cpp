// notehandler.cpp: the text-note dialog (template 1003, modal, owned by the diagram window)
// over a copy of a note: "OK" applies the copy, "Ta bort" deletes the note, "Avbryt" forgets
// the copy. The faces offered are the TrueType families of the dialog's device.
#include "win/dialogs/dialogs_iface.h"
#include "win/frame/app_messages.h"

#include <string>

#include "win/window/child_services.h"
#include "win/frame/context_help.h"
#include "dialogs/dialog_text.h"
#include "dialogs/note_dialog.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "list/sortkeys.h"
#include "win/frame/mainwnd.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/objects.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"
#include "win/frame/window_order.h"

namespace {
// These codes travel from endOwnDialog through DialogBoxParamW to noteHandler, whose branches know
// only these three. Anything else, such as the -1 DialogBoxParamW gives when the dialog cannot be
// created, ends in panic there.
enum { RESULT_OK = 0, RESULT_CANCEL = 1, RESULT_DELETE = 2 };

// One dialog at a time: it is modal.
TextNote *g_copy = nullptr;
// Built in WM_INITDIALOG and freed with its strings in WM_DESTROY. The combo is filled in this
// list's order, so an index in the list is also an index in the combo.
Q9List *g_faces = nullptr;
// Borrowed from the caller of noteHandler for the time of the dialog; nothing here deletes it.
HFONT g_font = nullptr;
HINSTANCE g_instance = nullptr;
// The diagram's extents, taken from its Env before the dialog runs, so that applyFields can pass
// them on without touching the Env.
int32_t g_maxX = 0, g_maxY = 0;

struct Label {
    const char *text;
    // The count is an upper limit in characters, not the length of the translated text.
    int x, y, count;
};
// Drawn with the character count of the Swedish text, whatever the translation.
const Label kLabels[] = {{"Beteckning", 60, 25, 10}, {"Innehåll", 60, 80, 8}, {"Font", 60, 230, 4},
                         {"Storlek", 325, 230, 7},   {"X:", 444, 25, 2},      {"Y:", 564, 25, 2},
                         {"Bredd:", 444, 80, 6},     {"Höjd:", 564, 80, 5}};

// Needs g_instance and g_font, which noteHandler sets before the dialog starts. Failure gives
// null, and the control is then simply absent; textOf reads an absent control as empty text.
HWND make(HWND d, const wchar_t *cls, const char *text, DWORD style, DWORD exStyle, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(exStyle, cls, toWide(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, d,
                             (HMENU)(INT_PTR)id, g_instance, nullptr);
    if (c) SendMessageW(c, WM_SETFONT, (WPARAM)g_font, TRUE);
    return c;
}

// The buffer has room for the closing null that GetWindowTextW writes. The length asked for
// beforehand may exceed the real text, so the conversion goes through c_str(), which stops at the
// first null.
std::string textOf(HWND d, int id) {
    HWND c = GetDlgItem(d, id);
    const int n = c ? GetWindowTextLengthW(c) : 0;
    std::wstring w((std::size_t)n + 1, L'\0');
    if (c) GetWindowTextW(c, &w[0], n + 1);
    w.resize((std::size_t)n);
    return fromWide(w.c_str());
}

void setNumber(HWND d, int id, int32_t value) { SetDlgItemTextW(d, id, std::to_wstring(value).c_str()); }

// The enumeration can report one family several times, once for each character set it covers.
// Returning 1 keeps it going, also past the faces that are skipped.
int CALLBACK addFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD type, LPARAM) {
    if ((type & TRUETYPE_FONTTYPE) && font->lfPitchAndFamily != 0) noteFontAdd(g_faces, fromWide(font->lfFaceName).c_str());
    return 1;
}

// The list is sorted before the combo is filled, and the combo has no sorting style of its own.
// That keeps both in the same order, which initDialog relies on when it selects by noteFontIndex.
void buildFaces(HWND d) {
    g_faces = los_create(64);
    HDC dc = GetDC(d);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &lf, addFace, 0, 0);
    ReleaseDC(d, dc);
    los_sort(g_faces);
    HWND combo = GetDlgItem(d, NOTE_FACE);
    for (uint32_t i = 0; i < g_faces->count; ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)toWide(static_cast<const char *>(g_faces->elements[i])).c_str());
}

// Every TrueType face shares the sixteen sizes; select the one of the copy (first is none is).
void fillSizes(HWND d, bool firstWhenNone) {
    // Emptying the list drops the selection as well, so it is set again from the copy's size.
    // Index -1 leaves the combo without a selection. CB_SETCURSEL sends no CBN_SELCHANGE, so the
    // copy's size is not changed from here.
    HWND sizes = GetDlgItem(d, NOTE_SIZE);
    SendMessageW(sizes, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < NOTE_SIZE_COUNT; ++i) SendMessageW(sizes, CB_ADDSTRING, 0, (LPARAM)toWide(noteSizeTexts()[i]).c_str());
    const int at = noteSizeIndex(g_copy->fontSize);
    SendMessageW(sizes, CB_SETCURSEL, at >= 0 ? at : firstWhenNone ? 0 : -1, 0);
}

// The order of creation is the tab order, so moving a call moves its control in the keyboard's
// path.
void createControls(HWND d) {
    make(d, L"EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 60, 45, 324, 25, NOTE_DESIGNATION);
    make(d, L"EDIT", "", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
         WS_EX_CLIENTEDGE, 60, 100, 324, 120, NOTE_CONTENT);
    // For a combo box the height, 150 here, includes the list that drops down, not just the closed
    // field.
    make(d, L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 60, 250, 250, 150, NOTE_FACE);
    make(d, L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 325, 250, 60, 150, NOTE_SIZE);
    for (int id : {NOTE_FACE, NOTE_SIZE}) SendDlgItemMessageW(d, id, CB_SETEXTENDEDUI, TRUE, 0);
    make(d, L"BUTTON", translate("Visa ram"), BS_AUTOCHECKBOX | WS_TABSTOP, 0, 60, 300, 80, 30, NOTE_FRAME);
    // The places follow the identifiers from NOTE_LEFT on: left, top, width, height, each under
    // its painted label. ES_NUMBER lets only digits be typed.
    const int places[4][2] = {{444, 45}, {564, 45}, {444, 100}, {564, 100}};
    for (int i = 0; i < 4; ++i)
        make(d, L"EDIT", "", ES_NUMBER | WS_TABSTOP, WS_EX_CLIENTEDGE, places[i][0], places[i][1], 65, 25, NOTE_LEFT + i);
    make(d, L"BUTTON", translate("Visas i skikt:"), BS_GROUPBOX, 0, 434, 145, 140, 150, NOTE_GROUP);
    for (int i = 0; i < 8; ++i) {
        // Two columns of four, captioned from 1. For i = 5 the caption is "6", in the right column
        // at x 519 and y 170 + 30 * 1 = 200.
        const char digit[2] = {(char)('1' + i), 0};
        make(d, L"BUTTON", digit, BS_AUTOCHECKBOX | WS_TABSTOP, 0, i < 4 ? 464 : 519, 170 + 30 * (i % 4), 40, 30,
             NOTE_LAYER_FIRST + i);
    }
    // Starts disabled; initDialog enables it only for a note that already has a face.
    make(d, L"BUTTON", translate("&Ta bort"), BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP, 0, 275, 305, 100, 25, NOTE_DELETE);
    make(d, L"BUTTON", translate("&OK"), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 390, 305, 100, 25, NOTE_OK);
    make(d, L"BUTTON", translate("&Avbryt"), BS_PUSHBUTTON | WS_TABSTOP, 0, 505, 305, 100, 25, NOTE_CANCEL);
}

void fillFields(HWND d) {
    const TextNote *n = g_copy;
    SetDlgItemTextW(d, NOTE_DESIGNATION, toWide(n->designation).c_str());
    // The last line gets no break of its own, so an edit adds no empty line.
    char *content = joinControlLines(n->lines, 0, nullptr);
    HWND field = GetDlgItem(d, NOTE_CONTENT);
    SetWindowTextW(field, toWide(content).c_str());
    wfree(content);
    // applyFields reads the content back only when this flag is set, so a text the user never
    // touched keeps its lines as they are.
    SendMessageW(field, EM_SETMODIFY, FALSE, 0);
    SendMessageW(field, EM_SETSEL, 0, 0);
    setNumber(d, NOTE_LEFT, n->mRect.left);
    setNumber(d, NOTE_TOP, n->mRect.top);
    // In the copy, right and bottom hold width and height, because noteHandler subtracted left and
    // top before the dialog opened.
    setNumber(d, NOTE_WIDTH, n->mRect.right);
    setNumber(d, NOTE_HEIGHT, n->mRect.bottom);
    CheckDlgButton(d, NOTE_FRAME, n->frame ? BST_CHECKED : BST_UNCHECKED);
    // Bit i belongs to the box captioned i + 1: a value of 5 has bits 0 and 2 set and checks "1"
    // and "3".
    for (int i = 0; i < 8; ++i) CheckDlgButton(d, NOTE_LAYER_FIRST + i, (n->layers >> i) & 1 ? BST_CHECKED : BST_UNCHECKED);
}

// The controls must exist before the faces and the fields are filled in.
void initDialog(HWND d) {
    createControls(d);
    buildFaces(d);
    fillFields(d);
    HWND faces = GetDlgItem(d, NOTE_FACE);
    // An empty face name marks a new note. It is offered Arial, and its size is set to 12 before
    // fillSizes, which selects by the copy's size.
    if (!g_copy->face[0]) {
        SendMessageW(faces, CB_SETCURSEL, (WPARAM)noteFontIndex(g_faces, "Arial"), 0);
        g_copy->fontSize = 12;
        fillSizes(d, true);
        SetWindowTextW(d, toWide(translate("Q9 - Skapa ny textnot")).c_str());
        return;
    }
    SendMessageW(faces, CB_SETCURSEL, (WPARAM)noteFontIndex(g_faces, g_copy->face), 0);
    fillSizes(d, false);
    EnableWindow(GetDlgItem(d, NOTE_DELETE), TRUE);
    const std::string title = std::string(translate("Q9 - Redigera textnot:")) + " " + g_copy->designation;
    SetWindowTextW(d, toWide(title.c_str()).c_str());
}

// Writes to the copy only. The note itself is untouched until noteHandler has checked that it
// still exists.
void applyFields(HWND d) {
    TextNote *n = g_copy;
    copyBounded(n->designation, sizeof n->designation, textOf(d, NOTE_DESIGNATION).c_str());
    if (SendDlgItemMessageW(d, NOTE_CONTENT, EM_GETMODIFY, 0, 0)) readControlLines(n->lines, textOf(d, NOTE_CONTENT).c_str());
    copyBounded(n->face, sizeof n->face, textOf(d, NOTE_FACE).c_str());
    n->fontSize = noteNumber(textOf(d, NOTE_SIZE).c_str());
    // Width and height go in as sizes. noteHandler assigns the result to the note without adding
    // left and top back.
    n->mRect = noteRectFromFields(noteNumber(textOf(d, NOTE_LEFT).c_str()), noteNumber(textOf(d, NOTE_TOP).c_str()),
                                  noteNumber(textOf(d, NOTE_WIDTH).c_str()), noteNumber(textOf(d, NOTE_HEIGHT).c_str()),
                                  g_maxX, g_maxY);
    n->frame = IsDlgButtonChecked(d, NOTE_FRAME) == BST_CHECKED ? 1 : 0;
    // Each bit is set or cleared by itself, so bits above the eighth keep their value.
    for (int i = 0; i < 8; ++i) {
        if (IsDlgButtonChecked(d, NOTE_LAYER_FIRST + i) == BST_CHECKED) n->layers |= 1u << i;
        else n->layers &= ~(1u << i);
    }
}

void paintLabels(HWND d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(d, &ps);
    HGDIOBJ old = SelectObject(dc, g_font);
    const int mode = SetBkMode(dc, TRANSPARENT);
    for (const Label &l : kLabels) {
        const std::wstring text = toWide(translate(l.text));
        // The smaller of length and limit is drawn. With "Storlek" limited to 7, a four-letter
        // translation draws 4 characters and a ten-letter one is cut to 7.
        TextOutW(dc, l.x, l.y, text.c_str(), (int)text.size() < l.count ? (int)text.size() : l.count);
    }
    // The device context gets its old mode and font back before EndPaint, so g_font is not left
    // selected in it.
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    EndPaint(d, &ps);
}

void onCommand(HWND d, WPARAM wp) {
    const int id = LOWORD(wp), code = HIWORD(wp);
    switch (id) {
    case NOTE_OK:
        applyFields(d);
        endOwnDialog(d, RESULT_OK);
        return;
    // The dialog manager sends IDCANCEL for the Esc key, so it has to end the dialog like the
    // button does.
    case IDCANCEL:
    case NOTE_CANCEL: endOwnDialog(d, RESULT_CANCEL); return;
    case NOTE_DELETE: endOwnDialog(d, RESULT_DELETE); return;
    case NOTE_FACE:
        if ((code == CBN_SELCHANGE || code == CBN_CLOSEUP) && SendDlgItemMessageW(d, NOTE_FACE, CB_GETCURSEL, 0, 0) >= 0)
            fillSizes(d, false);
        return;
    case NOTE_SIZE:
        // The size goes into the copy at once, because a later change of face makes fillSizes
        // rebuild the list and select by the copy's size.
        if ((code == CBN_SELCHANGE || code == CBN_CLOSEUP) && SendDlgItemMessageW(d, NOTE_SIZE, CB_GETCURSEL, 0, 0) >= 0)
            g_copy->fontSize = noteNumber(textOf(d, NOTE_SIZE).c_str());
        return;
    default: return;
    }
}

INT_PTR CALLBACK TextNoteDlgProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    if (dialogMessageFromOutside(d, m)) return TRUE;
    switch (m) {
    case WM_INITDIALOG:
        g_copy = reinterpret_cast<TextNote *>(lp);
        initDialog(d);
        fitDialogToControls(d);
        return TRUE;
    case WM_COMMAND: onCommand(d, wp); return TRUE;
    case WM_CLOSE: SendMessageW(d, WM_COMMAND, NOTE_CANCEL, 0); return TRUE;
    case WM_PAINT: paintLabels(d); return TRUE;
    case WM_HELP: textnotedlg_q9Helper(reinterpret_cast<HELPINFO *>(lp), d); return TRUE;
    case WM_DESTROY:
        if (g_faces) los_freeDeep(g_faces);
        g_faces = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

// The note and its window are still there after the dialog: the program may have closed them.
Env *stillThere(HWND diagram, const TextNote *note) {
    // The note's address is only compared with the table's entries and never followed, so the test
    // also works when the note has been freed.
    if (!getMainWindow() || !IsWindow(diagram) || !isChildWindow((Q9Window)diagram)) return nullptr;
    Env *env = GetChildEnv((Q9Window)diagram);
    return env && findPtrIndex(env->objTab, &env->nextObj, note) >= 0 ? env : nullptr;
}
} // namespace

// The dialog edits a clone, and the note changes only after "OK". Once made, the clone is freed at
// the end whatever the result, also when the diagram has gone.
void noteHandler(HINSTANCE instance, HWND diagram, HFONT font, int index) {
    Env *env = GetChildEnv((Q9Window)diagram);
    g_instance = instance;
    g_font = font;
    // The kind is checked before the cast below, and the index must lie in 0 to nextObj - 1.
    if (!env || index < 0 || index >= env->nextObj || !env->objTab[index] || env->objTab[index]->id != TEXTNOTE_Q9) {
        panic("notehandler.cpp", __LINE__);
        return;
    }
    TextNote *note = static_cast<TextNote *>(env->objTab[index]);
    TextNote *copy = cloneKind(note);
    if (!copy) return;
    // The fields show sizes, not edges: left 100 and right 340 become a width of 240.
    copy->mRect.right -= copy->mRect.left;
    copy->mRect.bottom -= copy->mRect.top;
    g_maxX = env->dia_maxX;
    g_maxY = env->dia_maxY;
    HWND owner = (HWND)note->window ? (HWND)note->window : diagram;
    const INT_PTR result = runModal(
        [&] { return DialogBoxParamW(instance, MAKEINTRESOURCEW(NOTE_DIALOG_TEMPLATE), owner, TextNoteDlgProc, (LPARAM)copy); });
    g_copy = nullptr;
    // Other messages ran while the dialog was open, so the Env fetched earlier may be gone. From
    // here only the freshly fetched one is used.
    env = stillThere(diagram, note);
    if (env && result == RESULT_OK) {
        // The note is painted over in the background pen while it still has its old rectangle;
        // after assignKind that place would be lost.
        drawTextNote(note, env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
        assignKind(note, copy);
        recalcKind(note, windowScreenRect(env->hwnd), env);
        drawTextNote(note, env, env->pens[PEN_DOT_BLACK], env->windowDC, env->bufferDC);
        setChildModified(env, 1);
        drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        scrollObjectIntoView(env, note);
    } else if (env && result == RESULT_DELETE) {
        drawTextNote(note, env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
        // The note leaves both tables before it is freed, so neither keeps a pointer to freed
        // memory for the redraw that follows.
        const int at = findPtrIndex(env->noteTab, &env->nextNote, note);
        if (at >= 0) removePtrAt(env->noteTab, &env->nextNote, at);
        const int objectAt = findPtrIndex(env->objTab, &env->nextObj, note);
        if (objectAt >= 0) removeFromObjTab(env, objectAt);
        freeKind(note);
        setChildModified(env, 1);
        drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    } else if (env && result != RESULT_CANCEL) {
        panic("notehandler.cpp", __LINE__);
    }
    freeKind(copy);
}
