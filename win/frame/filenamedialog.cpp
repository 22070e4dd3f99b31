// filenamedialog.cpp: the common file dialogs. The open dialogs share one start folder and
// one file-title buffer; the save dialog always starts where the system chooses.
#include "win/frame/filenamedialog.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/frame/bitmap_picture.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "win/frame/host_win.h"
#include "win/wtext.h"
#include "win/frame/window_order.h"

namespace {
// Runs the system's open and save dialogs and, apart from these, copies a window's client area
// into a bitmap. The public functions choose filter, title and extension and end in openFileDialog
// or, by way of saveWithLabel, in savefile. Both build a Dialog, show it through runModal, bring
// the chosen name back with takeName and keep its title with copyTitle; savefile also puts the
// name to checkSaveName and asks again until it passes. g_result, g_fileTitle and g_folder are
// shared statics that the next dialog overwrites.
int savefile(HWND owner, char *file, int size, const char *filter, const char *title, const char *extension);
char g_fileTitle[63];
char g_folder[4096];
int g_result;

// A filter of NUL-separated pairs (ending with two NULs) in UTF-16.
std::wstring wideFilter(const char *filter) {
    std::wstring out;
    // Steps over one string and its NUL at a time and stops at an empty string, so no entry may be
    // empty. The filter literals end in a written \0, and the literal's own closing NUL makes the
    // second.
    for (const char *p = filter; *p; p += std::strlen(p) + 1) {
        out += toWide(p);
        out.push_back(L'\0');
    }
    out.push_back(L'\0');
    return out;
}

// The chosen name in the caller's buffer, or its box and 0: a name Windows-1252 cannot hold, or
// one that does not fit, is never taken in another form.
int takeName(HWND owner, char *file, int size, const wchar_t *wide) {
    std::string name;
    // The size is tested first because a negative one would turn into a huge limit in the cast. On
    // refusal the caller's buffer keeps its old contents.
    if (size <= 0 || !nameFromWide(owner, wide, name, (std::size_t)size)) return 0;
    std::memcpy(file, name.c_str(), name.size() + 1);
    return 1;
}

// The title only answers the naming rules and is never opened: it may be cut.
void copyTitle(const wchar_t *wide) { std::snprintf(g_fileTitle, sizeof g_fileTitle, "%s", fromWide(wide).c_str()); }

// Keeps alive the buffers that ofn points into, so it must outlive the system call. A copy would
// still point into the strings and title of the object it was made from.
struct Dialog {
    OPENFILENAMEW ofn{};
    std::vector<wchar_t> file;
    wchar_t title[63] = {0};
    std::wstring filter, caption, extension, folder;
    Dialog(HWND owner, const char *name, int size, const char *f, const char *t, const char *e, const char *dir) {
        // At least one element, so lstrcpynW has room for its closing NUL even when size is 0 or
        // less. A preset name too long for the buffer is cut.
        file.assign((std::size_t)(size > 0 ? size : 1), L'\0');
        std::wstring w = toWide(name ? name : "");
        lstrcpynW(file.data(), w.c_str(), (int)file.size());
        filter = wideFilter(f);
        caption = toWide(t);
        extension = e ? toWide(e) : std::wstring();
        folder = toWide(dir ? dir : "");
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filter.c_str();
        // Counts from 1: with kDiagramFilter the dialog opens on *.q9, not on *.q9~.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = (DWORD)file.size();
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = 63;
        // NULL leaves the start folder to the system; an empty g_folder and the "" from savefile
        // both end here.
        ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        ofn.lpstrTitle = caption.c_str();
        // Tests e rather than the converted string: with NULL the system adds no extension to a
        // typed name.
        ofn.lpstrDefExt = e ? extension.c_str() : nullptr;
    }
};

const char kGroupFilter[] = "Diagramgrupp (*.pws)\0*.pws\0";
const char kDiagramFilter[] = "Diagramfiler (*.q9)\0*.q9\0Diagrambackupfiler (*.q9~)\0*.q9~\0";
const char kBitmapFilter[] = "Bitmap (*.bmp)\0*.bmp\0";
const char kDocumentFilter[] =
    "Textfiler (.rtf;.txt)\0*.rtf;*.txt\0Diagramfiler (.q9)\0*.q9\0"
    "Bildfiler (.bmp;.dib;.gif;.jpg)\0*.bmp;*.dib;*.gif;*.jpg\0"
    "Browserfiler (.htm;.html;.htx;.asp;.shtml;.xml)\0*.htm;*.html;*.htx;*.asp;*.shtml;*.xml\0"
    "Officefiler (.doc;.pps;.ppt;.xls)\0*.doc;*.pps;*.ppt;*.xls\0Acrobatfiler (.pdf)\0*.pdf\0"
    "Körbara filer (.exe)\0*.exe\0Alla filer (*.*)\0*.*\0";
const char kImportFilter[] = "Importfiler (.imp)\0*.imp\0Textfiler (.txt)\0*.txt\0Alla filer (*.*)\0*.*\0";
const char kXmlFilter[] = "Xml (*.xml)\0*.xml\0";

// Gives "" rather than NULL when the window has no Env, no border or no label, so callers may look
// at the first character at once.
const char *diagramLabel(HWND diagramWindow) {
    Env *env = GetChildEnv((Q9Window)diagramWindow);
    if (!env || !env->border) return "";
    const char *label = get_object_label(env->border);
    return label ? label : "";
}

int saveWithLabel(HWND window, char *file, int size, const char *filter, const char *named, const char *plain,
                  const char *extension) {
    char title[512];
    const char *label = diagramLabel(window);
    // The translation of named is itself the format and must keep its single %s: a label Order
    // gives "Q9 - Spara 'Order' som XML". The plain title is passed as an argument, so a percent
    // sign in it would do no harm.
    if (*label) std::snprintf(title, sizeof title, translate(named), label);
    else std::snprintf(title, sizeof title, "%s", translate(plain));
    return savefile(window, file, size, filter, title, translate(extension));
}
} // namespace

int openFileDialog(HWND owner, char *file, int size, const char *filter, const char *title, const char *extension,
                   const char *folder) {
    std::snprintf(g_folder, sizeof g_folder, "%s", folder ? folder : "");
    Dialog d(owner, file, size, filter, title, extension, g_folder);
    // With OFN_CREATEPROMPT the user may agree to a file that does not exist yet, so a non-zero
    // answer does not prove that the file is there.
    d.ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT | OFN_LONGNAMES;
    g_result = runModal([&] { return GetOpenFileNameW(&d.ofn); });
    // A name that takeName refuses turns the whole answer into 0, and g_fileTitle then keeps the
    // title of an earlier choice.
    if (g_result) g_result = takeName(owner, file, size, d.file.data());
    if (g_result) copyTitle(d.title);
    return g_result;
}

int openDiagramGroupDialog(HWND owner, char *file, int size) {
    return openFileDialog(owner, file, size, kGroupFilter, translate("Q9 - Öppna diagramgrupp"), translate("pws"),
                          nullptr);
}
int openDiagramDialog(HWND owner, char *file, int size) { return openDiagramFileDialog(owner, file, size, nullptr); }
int openDiagramFileDialog(HWND owner, char *file, int size, const char *folder) {
    return openFileDialog(owner, file, size, kDiagramFilter, translate("Q9 - Öppna Diagram"), translate("q9"), folder);
}
int openImportDialog(HWND owner, char *file, int size) {
    return openFileDialog(owner, file, size, kImportFilter, translate("Öppna"), nullptr, nullptr);
}

int checkSaveName(HWND owner, char *file, char *fileTitle) {
    const char *newName = translate(newDiagramBaseName);
    // The test for an empty name is needed because strncmp over 0 characters finds a match with
    // anything. The comparison heeds case and looks at the beginning alone, so a longer name with
    // this start is refused too.
    if (*newName && std::strncmp(fileTitle, newName, std::strlen(newName)) == 0) {
        messageBoxF((Q9Window)owner, Q9_MB_ICONINFORMATION, translate("Q9 - Spara som"),
                    translate("Diagram får ej sparas med filnamn som börjar med \"%s\"."), newName);
        return 1;
    }
    std::size_t n = std::strlen(file);
    if (n > 0 && file[n - 1] == '~') {
        messageBoxF((Q9Window)owner, Q9_MB_ICONINFORMATION, translate("Q9 - Spara som"), "%s",
                    translate("Diagram får ej sparas med '.q9~' som filändelse"));
        // "plan.q9~" becomes "plan.q9" in the caller's buffer, which savefile then offers as the
        // preset name.
        file[n - 1] = 0;
        std::size_t t = std::strlen(fileTitle);
        // The title is tested for its own '~', since copyTitle may have cut the end off a long
        // one.
        if (t > 0 && fileTitle[t - 1] == '~') fileTitle[t - 1] = 0;
        return 2;
    }
    return 0;
}

namespace {
// GetSaveFileName until a name is accepted: a name beginning with the new-diagram name asks
// again, a trailing '~' is taken away and asks again. Non-zero when accepted.
int savefile(HWND owner, char *file, int size, const char *filter, const char *title, const char *extension) {
    for (;;) {
        // Built anew on each round from file, so the dialog reopens with the refused or shortened
        // name. Asking again also lets OFN_OVERWRITEPROMPT ask about the shortened name.
        Dialog d(owner, file, size, filter, title, extension, "");
        d.ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_LONGNAMES;
        g_result = runModal([&] { return GetSaveFileNameW(&d.ofn); });
        if (!g_result) {
            // Zero comes both from Cancel and from a failure; the extended error is 0 for Cancel,
            // which ends without a message.
            if (CommDlgExtendedError() != 0)
                messageBoxF((Q9Window)owner, Q9_MB_ICONHAND, translate("Q9 - Systemfel"), "%s.\n\n%s.",
                            translate("Ett internt fel i fildialogen har inträffat"),
                            translate("Diagrammet är inte sparat, försk igen"));
            return 0;
        }
        if (!(g_result = takeName(owner, file, size, d.file.data()))) return 0;
        copyTitle(d.title);
        if (checkSaveName(owner, file, g_fileTitle) == 0) return g_result;
    }
}
} // namespace

int saveAsXmlDialog(HWND diagramWindow, char *file, int size) {
    return saveWithLabel(diagramWindow, file, size, kXmlFilter, "Q9 - Spara '%s' som XML", "Q9 - Spara som XML",
                         "xml");
}
int saveAsBitmapDialog(HWND diagramWindow, char *file, int size) {
    return saveWithLabel(diagramWindow, file, size, kBitmapFilter, "Q9 - Spara '%s' som bildfil",
                         "Q9 - Spara som bildfil", "bmp");
}

HGLOBAL captureWindowPicture(HWND window, HDC dc) {
    RECT r{};
    if (!window || !dc || !GetClientRect(window, &r)) return nullptr;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return nullptr;
    HDC memory = CreateCompatibleDC(dc);
    // Made to match dc, not memory: a new memory context holds a one-pixel monochrome bitmap, and
    // a bitmap made to match it would lose the colours.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (!bitmap) {
        if (memory) DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ former = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // The bitmap may not stay selected while the system reads its rows.
    SelectObject(memory, former);
    DeleteDC(memory);
    HGLOBAL dib = nullptr;
    if (GetDeviceCaps(dc, DRIVERVERSION) != 0) {
        // The system palette's entries, so the 8-bit picture keeps the screen's colours.
        struct {
            // LOGPALETTE ends in an array of one entry; the 254 that follow it directly bring the
            // room to 255, the number asked for below.
            LOGPALETTE head;
            PALETTEENTRY more[254];
        } lp{};
        lp.head.palVersion = 0x300;
        HDC screen = GetDC(nullptr);
        lp.head.palNumEntries = (WORD)GetSystemPaletteEntries(screen, 0, 255, lp.head.palPalEntry);
        // A display without a system palette gives 0 entries, and the conversion then gets a NULL
        // palette.
        HPALETTE palette = lp.head.palNumEntries ? CreatePalette(&lp.head) : nullptr;
        // bitmapToDib releases the context it is given: the screen's, not the memory one.
        dib = bitmapToDib(bitmap, BI_RGB, palette, screen);
        if (palette) DeleteObject(palette);
    }
    DeleteObject(bitmap);
    return dib;
}

int openBitmapDialog(HWND owner, char *file, int size) {
    return openFileDialog(owner, file, size, kBitmapFilter, translate("Öppna"), translate("bmp"), nullptr);
}

int openDocumentDialog(HWND owner, char *file, int size) {
    return openFileDialog(owner, file, size, kDocumentFilter, translate("Öppna"), nullptr, nullptr);
}
