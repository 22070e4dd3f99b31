// frame_hooks.h: what the main window and its commands ask of the windows above the frame: the
// diagram windows, the dialogs and editors, the list windows, and printing and exchange (whose
// list printer the editors and list windows reach through here as well). Each of those layers
// fills its own entries when it is installed; until then every entry panics (an entry never
// installed) and answers "nothing done".
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "output/printsetup.h"

struct Env;
struct session_window;
struct strlist;

struct FrameDiagramWindows {
    // Frees the role and text records still listed in a destroyed diagram window's Env.
    void (*releaseTexts)(Env *env);
    RECT (*basketRect)();
    void (*computeBasketRect)(HWND mainWindow);
    void (*arrangeBasketWindows)(HWND mainWindow, HWND excepted);
    void (*setWindowCaption)(HWND window, const char *path, int full);
    int (*zoomToFitActive)();
    void (*fixScrollBars)(Env *env);
    void (*setZoomButtons)(HWND mainWindow, int32_t zoom);
    int (*openDiagram)(HWND owner, session_window *record, int newFlag, int moveCursor);
    // A default record with the path.
    int (*openDiagramPath)(HWND owner, const char *path, int newFlag, int moveCursor);
    void (*saveDiagramAsBitmap)(HWND window, Env *env);
};
const FrameDiagramWindows &frameDiagramWindows();
// NULL entries keep the entry in force. Returns the previous table.
FrameDiagramWindows setFrameDiagramWindows(const FrameDiagramWindows &table);
FrameDiagramWindows defaultFrameDiagramWindows();

// Option bits of editorCreate.
enum { EDITOR_CHILD = 1, EDITOR_BUTTONS = 2, EDITOR_INFORMATION = 32, EDITOR_PRINT = 64, EDITOR_ESC_CLOSES = 128 };

struct FrameDialogs {
    int (*hideEditWindows)(HWND owner);
    int (*showEditWindows)(HWND owner);
    int (*hideObjectDialogs)(HWND owner);
    int (*showObjectDialogs)(HWND owner);
    // A window of the class "EditClass" showing the lines; NULL when it could not be completed.
    HWND (*editorCreate)(strlist *lines, int options, const char *title, int x, int y, int width, int height);
    // The owner and instance of the next editorCreate.
    void (*registerEditClass)(HWND owner, HINSTANCE instance);
};
const FrameDialogs &frameDialogs();
FrameDialogs setFrameDialogs(const FrameDialogs &table);
FrameDialogs defaultFrameDialogs();

struct FrameListWindows {
    // True when the list command waits until the list window a macro runs in has ended.
    bool (*deferWhileAListEnds)(unsigned id);
};
const FrameListWindows &frameListWindows();
FrameListWindows setFrameListWindows(const FrameListWindows &table);
FrameListWindows defaultFrameListWindows();

// A print of the list printer as the editors and list windows ask for it.
struct ListPrintJob {
    const char *documentName; // what the name items show
    int wordWrap;
    int fixedPitch;
    int headerFlags; // 0: no header
    int footerFlags; // 0: no footer
};
enum {
    LIST_PRINT_WRITE_FAILED = -3, // the markup could not be written
    LIST_PRINT_NO_FILE = -2,      // no temporary markup file could be made
    LIST_PRINT_NO_PRINTER = -1,
    LIST_PRINT_FAILED = 0,
    LIST_PRINT_DONE = 1,
};

struct FrameOutput {
    // WM_COPYDATA of the main window: the text command's reply.
    LRESULT (*copyData)(HWND window, WPARAM wParam, LPARAM lParam);
    void (*reportUnfreedMemory)(HWND window);
    // 1 once after the print set-up dialog asked for a print.
    int (*takePrintRequest)();
    int (*openPrintSetup)(HWND owner, HINSTANCE instance, int settings[PRINT_SETTINGS_WORDS]);
    int (*importFile)(HWND diagramWindow, const char *fileName);
    int (*exportDiagramXml)(HWND diagramWindow);
    // An editor's text on the list printer; a result of dialogs/dialog_text.h.
    int (*printLines)(const strlist *lines, const char *documentName);
    // The markup the writer puts in a private temporary file, printed: a LIST_PRINT_ result.
    int (*printMarkup)(const ListPrintJob &job, bool (*write)(FILE *markup, void *context), void *context);
};
const FrameOutput &frameOutput();
FrameOutput setFrameOutput(const FrameOutput &table);
FrameOutput defaultFrameOutput();
