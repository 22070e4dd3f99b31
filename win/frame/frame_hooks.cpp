// frame_hooks.cpp: the frame's tables of the windows above it, and their defaults, which panic.
#include "win/frame/frame_hooks.h"

#include "dialogs/dialog_text.h"
#include "frame/diag.h"
#include "frame/utility.h"
#include "hook_table.h"

namespace {
// Entries never installed are impossible states; each answers "nothing done" after its panic.
void noEnv(Env *) { Q9_PANIC(); }
// The empty rectangle has all its sides at 0, so a caller that goes on after the panic has no
// stray values to draw with.
RECT noBasket() {
    Q9_PANIC();
    return RECT{};
}
void noMainWindow(HWND) { Q9_PANIC(); }
void noArrange(HWND, HWND) { Q9_PANIC(); }
void noCaption(HWND, const char *, int) { Q9_PANIC(); }
// Shared by two tables: it stands in for zoomToFitActive and for takePrintRequest, where 0 means
// that no print was asked for.
int noAnswer() {
    Q9_PANIC();
    return 0;
}
void noZoomButtons(HWND, int32_t) { Q9_PANIC(); }
int noOpen(HWND, session_window *, int, int) {
    Q9_PANIC();
    return 0;
}
int noOpenPath(HWND, const char *, int, int) {
    Q9_PANIC();
    return 0;
}
void noPicture(HWND, Env *) { Q9_PANIC(); }

// Stands in for all four hide and show entries of FrameDialogs.
int noWindows(HWND) {
    Q9_PANIC();
    return 0;
}
HWND noEditor(strlist *, int, const char *, int, int, int, int) {
    Q9_PANIC();
    return nullptr;
}
void noEditClass(HWND, HINSTANCE) { Q9_PANIC(); }

bool noDefer(unsigned) {
    Q9_PANIC();
    return false;
}

LRESULT noCopyData(HWND, WPARAM, LPARAM) {
    Q9_PANIC();
    return 0;
}
void noReport(HWND) { Q9_PANIC(); }
int noPrintSetup(HWND, HINSTANCE, int *) {
    Q9_PANIC();
    return 0;
}
int noImport(HWND, const char *) {
    Q9_PANIC();
    return 0;
}
int noExport(HWND) {
    Q9_PANIC();
    return 0;
}
int noLines(const strlist *, const char *) {
    Q9_PANIC();
    return EDITOR_PRINT_FAILED;
}
int noMarkup(const ListPrintJob &, bool (*)(FILE *, void *), void *) {
    Q9_PANIC();
    return LIST_PRINT_FAILED;
}

// The four tables start out filled with the panicking defaults, so callers can call through an
// entry without testing it for NULL.
FrameDiagramWindows g_diagrams = defaultFrameDiagramWindows();
FrameDialogs g_dialogs = defaultFrameDialogs();
FrameListWindows g_lists = defaultFrameListWindows();
FrameOutput g_output = defaultFrameOutput();
} // namespace

FrameDiagramWindows defaultFrameDiagramWindows() {
    // Filled by position, so the order must follow the fields of the struct. noEnv stands for both
    // releaseTexts and fixScrollBars; exchanging two entries of the same type would compile
    // without a word.
    return FrameDiagramWindows{noEnv,      noBasket,      noMainWindow, noArrange,  noCaption, noAnswer,
                               noEnv,      noZoomButtons, noOpen,       noOpenPath, noPicture};
}
// Refers to the live table, not a copy: a reference kept by a caller shows entries installed
// later.
const FrameDiagramWindows &frameDiagramWindows() { return g_diagrams; }
FrameDiagramWindows setFrameDiagramWindows(const FrameDiagramWindows &table) {
    // The table in force is also passed as the source for NULL entries, so a layer can fill in
    // just its own.
    return takeHookEntries(g_diagrams, table, g_diagrams);
}

FrameDialogs defaultFrameDialogs() {
    return FrameDialogs{noWindows, noWindows, noWindows, noWindows, noEditor, noEditClass};
}
const FrameDialogs &frameDialogs() { return g_dialogs; }
FrameDialogs setFrameDialogs(const FrameDialogs &table) { return takeHookEntries(g_dialogs, table, g_dialogs); }

FrameListWindows defaultFrameListWindows() { return FrameListWindows{noDefer}; }
const FrameListWindows &frameListWindows() { return g_lists; }
FrameListWindows setFrameListWindows(const FrameListWindows &table) { return takeHookEntries(g_lists, table, g_lists); }

FrameOutput defaultFrameOutput() {
    // Also by position; noLines and noMarkup answer with the failure values of their own result
    // sets.
    return FrameOutput{noCopyData, noReport, noAnswer, noPrintSetup, noImport, noExport, noLines, noMarkup};
}
const FrameOutput &frameOutput() { return g_output; }
FrameOutput setFrameOutput(const FrameOutput &table) { return takeHookEntries(g_output, table, g_output); }
