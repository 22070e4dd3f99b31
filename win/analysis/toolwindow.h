// toolwindow.h: what the diagram's tool windows ("Kalkyl", "Textsökning") share: one window at a
// time for one diagram, refused beside a list window, a class of their own registered once, a
// title with the diagram's marked objects and a place beside the diagram.
#pragma once
#include <windows.h>

#include <string>

struct Env;

struct ToolWindowState {
    Env *env = nullptr;
    HFONT font = nullptr;
    HINSTANCE instance = nullptr;
    HWND diagram = nullptr;
    HWND window = nullptr;
    bool registered = false;
};

// Refuses with the text (and answers true) while a list window is open, bringing it to the front.
bool refusedBesideList(const char *text);
// Refuses (and answers false) while a list window is open or this tool window already is; the
// texts are the refusals of the two cases, translated when shown.
bool toolWindowMayOpen(const ToolWindowState &g, const char *besideList, const char *onlyOne);
// Takes the diagram and registers the class with the procedure the first time; when that fails
// it says so and lets the diagram go again.
bool beginToolWindow(ToolWindowState &g, Env *env, const wchar_t *cls, WNDPROC proc);
// ", 1 markerat objekt", ", N markerade objekt" or nothing.
std::string markedObjectsText(const Env *env);
// The window titled title (Windows-1252), of the size given, 100 pixels in from the diagram (or
// its frame while it is minimised); setOpen(1) first and setOpen(0) again when no window came.
HWND createToolWindow(ToolWindowState &g, const wchar_t *cls, const char *title, int width, int height,
                      void (*setOpen)(int));
