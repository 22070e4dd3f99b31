// simple_object_dialog.cpp: the simple property window ("#32770", template "OBJECTDIALOG") of
// flows without "Avancerat", events, signals, terminals, links and references, over a working
// copy: the designation, the description in an embedded read-only editor, the layers and (not
// for terminals) the picture. "OK" stores the copy back when it carries a change mark.
#include "win/dialogs/dialogs_iface.h"

#include <string>

#include "win/frame/app_messages.h"
#include "win/frame/context_help.h"
#include "dialogs/simple_dialog.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/filesearch.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "win/frame/lasterror.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
// Closing with the save question; 1 when the dialog went.
int closeObjectDialog(HWND dialog);

// Both are recorded by registerObjectDialogClass and read at the next open, so that call has to
// come first. g_owner also stands in for the diagram in goAway while "hChild" is not set.
HWND g_owner = nullptr;
HINSTANCE g_instance = nullptr;

// Index i belongs to the box labelled i + 1 and to bit i of the layer mask; build, boxesTicked and
// onDestroy all rely on this order.
const wchar_t *const kLayerProps[8] = {L"hBtn_checkl1", L"hBtn_checkl2", L"hBtn_checkl3", L"hBtn_checkl4",
                                       L"hBtn_checkl5", L"hBtn_checkl6", L"hBtn_checkl7", L"hBtn_checkl8"};
// Every property that build sets must be named here or in kLayerProps, because onDestroy clears
// the window by walking these two lists. A new SetPropW name needs an entry as well.
const wchar_t *const kProperties[] = {L"id",      L"source",          L"copy",     L"info",         L"hChild",
                                      L"editor",  L"close",           L"cancel",   L"print",        L"designationLabel",
                                      L"designation", L"attribute",   L"picture",  L"pictName",     L"selectButton",
                                      L"applyButton"};

// The state of a dialog lives in window properties, so several can be open side by side. A
// property that was never set reads as null, which is how the other functions notice a dialog that
// build left half finished.
Q9Obj *copyOf(HWND d) { return static_cast<Q9Obj *>(GetPropW(d, L"copy")); }
Q9Obj *sourceOf(HWND d) { return static_cast<Q9Obj *>(GetPropW(d, L"source")); }
HWND propWindow(HWND d, const wchar_t *name) { return static_cast<HWND>(GetPropW(d, name)); }
int kindOf(HWND d) { return (int)(INT_PTR)GetPropW(d, L"id"); }

// The buffer has one place more than the text for the terminator GetWindowTextW writes; the resize
// drops it again. A missing field, such as the picture name of a terminal, gives an empty string.
std::string fieldText(HWND field) {
    if (!field) return std::string();
    const int n = GetWindowTextLengthW(field);
    std::wstring w((std::size_t)n + 1, L'\0');
    GetWindowTextW(field, &w[0], n + 1);
    w.resize((std::size_t)n);
    return fromWide(w.c_str());
}

// Reads the edit control's own modify flag, which build clears after filling the field, so 1 means
// changed since opening. A field that does not exist counts as unchanged.
int modified(HWND field) { return field && SendMessageW(field, EM_GETMODIFY, 0, 0) ? 1 : 0; }

// The picture file, or "ingen bild.bmp" of the program folder for a name that is missing or
// may not be opened; none for an empty name.
HBITMAP loadPicture(const char *name) {
    if (!name || !*name) return nullptr;
    std::wstring path = toWide(name);
    // The path test comes first, so the file system is not asked about a name that fails it; such
    // a name takes the same way as a missing file or a folder.
    const DWORD attributes = isLocalPicturePath(name) ? GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        char folder[MAX_PATH * 3] = "";
        getProgramDir(folder, sizeof folder);
        path = toWide(folder) + L"\\ingen bild.bmp";
    }
    // The caller owns the bitmap: build keeps it as "picture" and onDestroy deletes it. If the
    // substitute cannot be loaded either, the result is null and paint draws just the empty frame.
    return (HBITMAP)LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
}

RECT innerRect(HWND d) {
    RECT c{};
    GetClientRect(d, &c);
    return RECT{c.left + 10, c.top + 10, c.right - 10, c.bottom - 10};
}
int splitWidth(const RECT &inner) { return (inner.right - inner.left) * 70 / 100; }

// The layer group stands at fixed pixels while the picture part hangs from the client's bottom
// and the editor takes 70 % of the width, so the template's units (about 430 pixels high under
// some fonts) let them overlap. The client is given the one size where all of them fit apart:
// high enough that the picture field starts below the group, wide enough that "Avancerat" clears
// "Skriv ut" and the picture field clears "Bläddra...", yet narrow enough that the editor ends
// left of the group and the picture area ends above it.
enum { CLIENT_WIDTH = 760, CLIENT_HEIGHT = 490 };

// The constants are client sizes while SetWindowPos takes the outer size, so the frame for the
// window's current styles is added first. It has to run before layout, which places the controls
// from the client size it finds.
void fitLayerGroup(HWND d) {
    RECT c{};
    GetClientRect(d, &c);
    if (c.right == CLIENT_WIDTH && c.bottom == CLIENT_HEIGHT) return;
    RECT w{0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    AdjustWindowRectEx(&w, (DWORD)GetWindowLongW(d, GWL_STYLE), FALSE, (DWORD)GetWindowLongW(d, GWL_EXSTYLE));
    SetWindowPos(d, nullptr, 0, 0, w.right - w.left, w.bottom - w.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Places the controls from the client size. At 760 x 490 the inner area is 10..750 by 10..480, so
// W is 518 and X is 528: the editor covers x 10..518 and y 55..440, "Skriv ut" ends at 515, the
// picture name covers 528..653 and "Bläddra..." starts at 670.
void layout(HWND d) {
    RECT c{};
    GetClientRect(d, &c);
    const RECT in = innerRect(d);
    const int W = splitWidth(in), X = W + 10;
    MoveWindow(propWindow(d, L"designationLabel"), in.left, in.top + 13, 85, 25, TRUE);
    MoveWindow(propWindow(d, L"designation"), in.left + 85, in.top + 10, W - 95, 25, TRUE);
    if (HWND editor = propWindow(d, L"editor")) MoveWindow(editor, in.left, c.top + 55, W - 10, c.bottom - 105, TRUE);
    MoveWindow(propWindow(d, L"close"), in.left, c.bottom - 35, 125, 25, TRUE);
    MoveWindow(propWindow(d, L"cancel"), in.left + 135, c.bottom - 35, 125, 25, TRUE);
    MoveWindow(propWindow(d, L"print"), in.left + 380, c.bottom - 35, 125, 25, TRUE);
    // Terminals have no picture controls, so the right-hand column is left out.
    if (kindOf(d) == TERMINAL_Q9) return;
    // The two buttons share one place: build makes SIMPLE_ADVANCED for PIPE_Q9 and
    // SIMPLE_ATTRIBUTE for LINK_Q9. For the other kinds GetDlgItem finds nothing and the place
    // stays empty.
    if (HWND b = GetDlgItem(d, kindOf(d) == PIPE_Q9 ? SIMPLE_ADVANCED : SIMPLE_ATTRIBUTE)) MoveWindow(b, X, c.bottom - 25, 125, 25, TRUE);
    MoveWindow(propWindow(d, L"pictName"), X, c.bottom - 60, 125, 25, TRUE);
    MoveWindow(propWindow(d, L"selectButton"), in.right - 80, c.bottom - 60, 80, 25, TRUE);
    MoveWindow(propWindow(d, L"applyButton"), in.right - 80, c.bottom - 25, 80, 25, TRUE);
}

void paint(HWND d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(d, &ps);
    const RECT in = innerRect(d);
    if (kindOf(d) != TERMINAL_Q9) {
        const int W = splitWidth(in);
        // In the 760 x 490 client this gives x 540..748 and y 22..228, which ends above the layer
        // group's top at 273. The widths repeat the split used in layout, so the two must change
        // together.
        const RECT area{W + 22, in.top + 12, W + 22 + (in.right - (W + 10)) - 14, in.top + 12 + (in.bottom - in.top) - 264};
        RECT edge{area.left - 2, area.top - 2, area.right, area.bottom};
        if (HBITMAP picture = static_cast<HBITMAP>(GetPropW(d, L"picture"))) {
            BITMAP b{};
            GetObjectW(picture, sizeof b, &b);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, picture);
            // Copied one to one without scaling: a picture larger than the area shows its top left
            // part.
            BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, 0, 0, SRCCOPY);
            // The bitmap must be out of the memory DC before the DC goes, since the window keeps
            // it for the next paint and onDestroy deletes it later; a bitmap still selected into a
            // DC cannot be deleted.
            SelectObject(memory, old);
            DeleteDC(memory);
            // The frame shrinks to a smaller picture: one 100 pixels wide moves the right edge
            // from 748 to 540 + 100 + 4 = 644. A picture that does not fit leaves the frame at the
            // full area.
            if (area.left + b.bmWidth + 4 < area.right) edge.right = area.left + b.bmWidth + 4;
            if (area.top + b.bmHeight + 4 < area.bottom) edge.bottom = area.top + b.bmHeight + 4;
            if (edge.right > in.right) edge.right = in.right;
            if (edge.bottom > in.bottom) edge.bottom = in.bottom - 145;
        }
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    // Fixed pixels that enclose the label and the boxes build places: the boxes span x 566..666
    // and y 308..408. Moving one means moving the other.
    RECT group{536, 273, 686, 418};
    DrawEdge(dc, &group, EDGE_ETCHED, BF_RECT);
    EndPaint(d, &ps);
}

// Bit i stands for the box labelled i + 1, so boxes 1 and 3 ticked give 5. Zero means no layer,
// which runOk refuses to store.
uint32_t boxesTicked(HWND d) {
    uint32_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if (SendMessageW(propWindow(d, kLayerProps[i]), BM_GETCHECK, 0, 0) == BST_CHECKED) mask |= 1u << i;
    return mask;
}

// Gathers what the user has changed for the simpleDialog functions. The result points into the two
// strings passed in, so the caller must keep them alive and unchanged as long as it uses the
// fields; both callers hold them as locals.
SimpleDialogFields fieldsOf(HWND d, const std::string &designation, const std::string &picture) {
    SimpleDialogFields f;
    f.boxes = boxesTicked(d);
    f.editorChanged = propWindow(d, L"editor") ? editorTextChanged(propWindow(d, L"editor")) : 0;
    f.designationModified = modified(propWindow(d, L"designation"));
    f.pictureModified = modified(propWindow(d, L"pictName"));
    if (HWND advanced = GetDlgItem(d, SIMPLE_ADVANCED)) f.advancedTicked = SendMessageW(advanced, BM_GETCHECK, 0, 0) == BST_CHECKED;
    f.designation = designation.c_str();
    // Null tells a kind without a picture field apart from a field the user has emptied, which
    // gives an empty string.
    f.picture = kindOf(d) == TERMINAL_Q9 ? nullptr : picture.c_str();
    return f;
}

void noLayerBox(HWND d) {
    messageBoxF((Q9Window)d, 0, translate("Information"), "%s", translate("Ett objekt måste tillhöra minst ett skikt."));
}

// "OK": 0 when the window stays (no layer ticked).
int runOk(HWND d) {
    Q9Obj *copy = copyOf(d);
    if (!copy) return 0;
    if (!boxesTicked(d)) {
        // While all dialogs are being closed this one may not hold things up: it goes without a
        // message and without storing.
        if (closingAllObjectDialogs()) return 1;
        noLayerBox(d);
        return 0;
    }
    const std::string designation = fieldText(propWindow(d, L"designation"));
    const std::string picture = fieldText(propWindow(d, L"pictName"));
    // Read before the editor gets its OK below, because fieldsOf asks the editor through the
    // "editor" property, which the next line removes.
    const SimpleDialogFields f = fieldsOf(d, designation, picture);
    if (HWND editor = static_cast<HWND>(RemovePropW(d, L"editor"))) SendMessageW(editor, WM_COMMAND, EDITOR_ID_OK, 0);
    Q9Obj *source = sourceOf(d);
    Env *env = GetChildEnv((Q9Window)propWindow(d, L"hChild"));
    // Stored only into an object its diagram still holds.
    if (simpleDialogOk(copy, f) == SIMPLE_STORE && env && source) {
        // The source pointer is only compared here and not followed until it is found in the
        // table, since the object may have been removed from the diagram while the dialog was
        // open.
        for (int32_t i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i)
            if (env->objTab[i] == source) {
                assign_object(source, copy);
                break;
            }
    }
    return 1;
}

LRESULT CALLBACK SimpleObjectDialogProc(HWND d, UINT m, WPARAM wp, LPARAM lp);

// Both ways of closing and a failed opening end here. Destroying the window brings WM_DESTROY, and
// onDestroy does the freeing, so nothing may be read from the window's properties afterwards.
void goAway(HWND d) { destroyActivatingOwner(d, propWindow(d, L"hChild") ? propWindow(d, L"hChild") : g_owner); }

// Must cope with a window at any stage of build. The copy and the picture are taken out of their
// properties as they are freed, and "hChild" is read before the loops clear it. The notice goes
// out just when "hChild" was set, which is just when build raised the lock.
void onDestroy(HWND d) {
    if (Q9Obj *copy = static_cast<Q9Obj *>(RemovePropW(d, L"copy"))) free_object(copy);
    if (HWND diagram = propWindow(d, L"hChild"))
        SendMessageW(diagram, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), (LPARAM)d);
    if (HBITMAP picture = static_cast<HBITMAP>(RemovePropW(d, L"picture"))) DeleteObject(picture);
    for (const wchar_t *name : kProperties) RemovePropW(d, name);
    for (const wchar_t *name : kLayerProps) RemovePropW(d, name);
}

// Steps 2 to 8 of opening; false when the dialog is to go again.
bool build(HWND d, Q9Obj *o) {
    // Set first, since layout, paint and fieldsOf choose by the kind stored here.
    SetPropW(d, L"id", (HANDLE)(INT_PTR)o->id);
    SendMessageW(d, WM_SETICON, ICON_BIG, (LPARAM)LoadIconW(g_instance, L"Q9ICON"));
    // The controls are made 10 x 10 at the corner; layout gives them their real places at the end.
    HWND ok = makeDialogControl(d, L"BUTTON", translate("OK"), BS_PUSHBUTTON, 0, 0, 0, 10, 10, SIMPLE_OK);
    HWND cancel = makeDialogControl(d, L"BUTTON", translate("Avbryt"), BS_PUSHBUTTON, 0, 0, 0, 10, 10, SIMPLE_CANCEL);
    HWND print =
        makeDialogControl(d, L"BUTTON", translate("Skriv ut"), BS_PUSHBUTTON | WS_DISABLED, 0, 0, 0, 10, 10, SIMPLE_PRINT);
    if (o->id == PIPE_Q9)
        makeDialogControl(d, L"BUTTON", translate("Avancerat"), BS_CHECKBOX | WS_DISABLED, 0, 0, 0, 10, 10,
                          SIMPLE_ADVANCED);
    if (o->id == LINK_Q9)
        SetPropW(d, L"attribute",
                 makeDialogControl(d, L"BUTTON", translate("Attribut"), BS_PUSHBUTTON | WS_DISABLED, 0, 0, 0, 10, 10,
                                   SIMPLE_ATTRIBUTE));
    HWND label = makeDialogControl(d, L"STATIC", translate("Beteckning:"), 0, 0, 0, 0, 10, 10, SIMPLE_LABEL);
    HWND designation = makeDialogControl(d, L"EDIT", get_object_label(o), ES_AUTOHSCROLL | WS_DISABLED,
                                         WS_EX_CLIENTEDGE, 0, 0, 10, 10, SIMPLE_DESIGNATION);
    SetPropW(d, L"close", ok);
    SetPropW(d, L"cancel", cancel);
    SetPropW(d, L"print", print);
    SetPropW(d, L"designationLabel", label);
    SetPropW(d, L"designation", designation);
    if (!ok || !cancel || !designation) return false;
    subclassEdit(designation);
    // The text just filled in must not count as the user's change, as modified reads this flag.
    SendMessageW(designation, EM_SETMODIFY, FALSE, 0);

    HWND diagram = (HWND)get_object_window(o);
    Env *env = diagram ? GetChildEnv((Q9Window)diagram) : nullptr;
    if (!env) return false;
    fsmSemaphore(&env->closed, FSM_LOCK);
    SetPropW(d, L"hChild", diagram); // from now on its notice lowers the lock again

    if (!copyFitsBudget(o)) {
        messageBoxF((Q9Window)d, 0, translate("Q9: minnesbrist"), "%s",
                    translate("Minnesbrist, stäng ett eller flera fönster och försök igen"));
        return false;
    }
    Q9Obj *copy = clone_object(o);
    if (!copy) return false;
    // Stored before the checks that follow, so that a return of false from here on still frees the
    // copy.
    SetPropW(d, L"copy", copy);
    role_record *role = get_object_properties(copy);
    text_record *text = get_object_text_record(copy);
    // The description is taken from the copy, from its role record if it has one and otherwise
    // from its text record; the editor thus works on the copy's lines and not on those of the
    // source.
    strlist *description = role ? role->freeText : text ? text->lines : nullptr;
    if ((!role && !text) || !description) return false;
    SetPropW(d, L"info", role ? (void *)role : (void *)text);
    setObjectWindowTitle(diagram, d, "uppgifter för", copy);

    makeDialogControl(d, L"STATIC", translate(simpleDialogLayerLabel(o->id)), SS_CENTER, 0, 0, 0, 10, 10,
                      SIMPLE_LAYER_LABEL);
    MoveWindow(GetDlgItem(d, SIMPLE_LAYER_LABEL), 541, 283, 140, 25, FALSE);
    const uint32_t layers = simpleDialogLayers(copy);
    for (int i = 0; i < 8; ++i) {
        const char digit[2] = {(char)('1' + i), 0};
        HWND box =
            makeDialogControl(d, L"BUTTON", digit, BS_AUTOCHECKBOX | WS_DISABLED, 0, 0, 0, 10, 10, SIMPLE_LAYER_FIRST + i);
        // Two columns of four, filled downwards: i = 5, the box "6", lands at x 626 and y 308 + 25
        // * 1 = 333.
        MoveWindow(box, i < 4 ? 566 : 626, 308 + 25 * (i % 4), 40, 25, FALSE);
        SendMessageW(box, BM_SETCHECK, (layers >> i) & 1 ? BST_CHECKED : BST_UNCHECKED, 0);
        SetPropW(d, kLayerProps[i], box);
    }
    if (o->id != TERMINAL_Q9) {
        const char *picture = simpleDialogPicture(copy);
        HWND name = makeDialogControl(d, L"EDIT", picture, ES_AUTOHSCROLL | WS_DISABLED, WS_EX_CLIENTEDGE, 0, 0, 10, 10,
                                      SIMPLE_PICTURE);
        if (name) {
            subclassEdit(name);
            SendMessageW(name, EM_SETMODIFY, FALSE, 0);
        }
        SetPropW(d, L"pictName", name);
        SetPropW(d, L"selectButton",
                 makeDialogControl(d, L"BUTTON", translate("Bläddra..."), BS_PUSHBUTTON | WS_DISABLED, 0, 0, 0, 10, 10,
                                   SIMPLE_BROWSE));
        SetPropW(d, L"applyButton",
                 makeDialogControl(d, L"BUTTON", translate("Verkställ"), BS_PUSHBUTTON | WS_DISABLED, 0, 0, 0, 10, 10,
                                   SIMPLE_APPLY));
        if (HBITMAP bitmap = loadPicture(picture)) SetPropW(d, L"picture", bitmap);
    }

    registerEditClass(d, g_instance);
    HWND editor = editorCreate(description, EDITOR_CHILD, nullptr, 0, 0, 1, 1);
    if (!editor) return false;
    SetPropW(d, L"editor", editor);
    // Set last, once nothing more can fail; runOk stores nothing while it is missing.
    SetPropW(d, L"source", o);
    fitLayerGroup(d);
    layout(d);
    ShowWindow(d, SW_SHOW);
    InvalidateRect(d, nullptr, TRUE);
    UpdateWindow(d);
    SetFocus(GetDlgItem(editor, EDITOR_ID_TEXT));
    return true;
}

LRESULT CALLBACK SimpleObjectDialogProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    if (dialogMessageFromOutside(d, m)) return TRUE;
    switch (m) {
    case WM_COMMAND:
        if (LOWORD(wp) == SIMPLE_OK && runOk(d)) goAway(d);
        else if (LOWORD(wp) == SIMPLE_CANCEL) closeObjectDialog(d);
        return FALSE;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing. TRUE keeps the default dialog handling from closing the window on its own
        // after the user chose to stay.
        if ((wp & 0xFFF0) == SC_CLOSE) {
            closeObjectDialog(d);
            SetWindowLongPtrW(d, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        return FALSE;
    case WM_PAINT: paint(d); return TRUE;
    case WM_HELP: smallobj_q9Helper(reinterpret_cast<HELPINFO *>(lp), d); return TRUE;
    case WM_DESTROY: onDestroy(d); return FALSE;
    default: return FALSE;
    }
}
} // namespace

void registerObjectDialogClass(HWND parent, HINSTANCE instance) {
    g_owner = parent;
    g_instance = instance;
}

HWND openSimpleObjectDialogWindow(Q9Obj *o, int) {
    if (!isSimpleDialogKind(o)) {
        panic("simple_object_dialog.cpp", __LINE__);
        return nullptr;
    }
    HWND d = CreateDialogParamW(g_instance, L"OBJECTDIALOG", g_owner, SimpleObjectDialogProc, 0);
    if (!d) {
        show_last_error("*mainW = CreateDialog( ... )");
        return nullptr;
    }
    // The window already exists when build fails, so it is destroyed here and the caller gets
    // null.
    if (!build(d, o)) {
        goAway(d);
        return nullptr;
    }
    // Its template puts it at the corner of the diagram's client area, which may lie low on the
    // board: moved in to stand whole on it.
    fitWindowOntoBoard(d);
    return d;
}

namespace {
// Asks the simpleDialog code whether there is anything to save and returns 0 when the window
// stays. Without a copy there is nothing to lose, so it goes at once.
int closeObjectDialog(HWND d) {
    Q9Obj *copy = copyOf(d);
    if (!copy) {
        goAway(d);
        return 1;
    }
    const std::string designation = fieldText(propWindow(d, L"designation"));
    const std::string picture = fieldText(propWindow(d, L"pictName"));
    const int all = closingAllObjectDialogs();
    switch (simpleDialogClose(copy, fieldsOf(d, designation, picture), all)) {
    case SIMPLE_NO_LAYER: noLayerBox(d); return 0;
    case SIMPLE_NOTHING: goAway(d); return 1;
    default: break;
    }
    wchar_t title[512] = L"";
    GetWindowTextW(d, title, 512);
    // When all dialogs are closing the box offers no Cancel, so the answer can only be to save or
    // to drop the changes.
    const int answer = messageBoxF((Q9Window)d, (all ? Q9_MB_YESNO : Q9_MB_YESNOCANCEL) | Q9_MB_ICONEXCLAMATION,
                                   fromWide(title).c_str(), "%s", translate("Vill du spara ändringarna?"));
    if (answer == Q9_IDCANCEL && !all) return 0;
    // Yes takes the same way as the OK button, including its layer check; if runOk refuses, the
    // window stays open. No falls through to goAway, and the copy is freed unsaved.
    if (answer == Q9_IDYES && !runOk(d)) return 0;
    goAway(d);
    return 1;
}
} // namespace
