// filenamedialog.h: the common file dialogs with the program's filters and titles, the save
// dialog with its naming rules, and a window's client area written as a bitmap file.
#pragma once
#include <windows.h>

// GetOpenFileName with the filter (pairs separated by NUL, ending with two), the translated
// title and default extension, starting in the folder (NULL or "": where the system chooses).
// Non-zero when a file was chosen.
int openFileDialog(HWND owner, char *file, int size, const char *filter, const char *title, const char *extension,
                   const char *folder);
int openDiagramGroupDialog(HWND owner, char *file, int size);
int openDiagramDialog(HWND owner, char *file, int size);
int openDiagramFileDialog(HWND owner, char *file, int size, const char *folder);
int openBitmapDialog(HWND owner, char *file, int size);
int openDocumentDialog(HWND owner, char *file, int size);
int openImportDialog(HWND owner, char *file, int size);

int saveAsXmlDialog(HWND diagramWindow, char *file, int size);
int saveAsBitmapDialog(HWND diagramWindow, char *file, int size);

// What the save dialog does with a chosen name: 0 accept, 1 refused (new-diagram name), 2 the
// trailing '~' removed from both buffers. Separate so the rules can be tested.
int checkSaveName(HWND owner, char *file, char *fileTitle);

// The window's client area as a packed bitmap (bitmap_picture.h) the caller frees
// (GlobalFree); NULL when the device cannot give a picture or the conversion fails.
HGLOBAL captureWindowPicture(HWND window, HDC dc);
