// window_hooks.h: what a diagram window asks of the windows it owns above it: its tool windows
// ("Kalkyl", "Textsökning"), its object dialogs and editors. Each of those installs its entries
// at start; until then every entry panics (an entry never installed).
#pragma once
#include <windows.h>

struct Q9Obj;

struct DiagramWindowHooks {
    void (*closeCalcDialogOf)(HWND diagram); // win/analysis: installCalcDialog
    void (*closeTextSearchOf)(HWND diagram); // win/analysis: installTextSearch
    // Everything the diagram has open of editors and dialogs; how many closed. The editor over
    // an object's text (edit_text_window). Both win/dialogs: installEditManager.
    int (*closeDiagramDialogs)(HWND diagram);
    Q9Obj *(*editTextWindow)(HWND owner, void *objectOrCopy, int operation, int textType);
};

const DiagramWindowHooks &diagramWindowHooks();
// NULL entries keep the entry in force. Returns the previous table.
DiagramWindowHooks setDiagramWindowHooks(const DiagramWindowHooks &hooks);
DiagramWindowHooks defaultDiagramWindowHooks();
