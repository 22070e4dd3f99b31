// attribute_panel.h: the controls through which the attribute rows of one object (or item
// type) are seen and edited: a list view with one line per attribute, the fields of the row in
// hand and the buttons Verkställ, Rensa and Ta bort. The panel works on a row list (a list of
// string lists, six texts a row in full mode, three in short mode); the modal attribute window
// (template 1001) hosts it for the object dialogs and the item types.
#pragma once
#include <windows.h>

#include <cstddef>

#include "list/list.h"
#include "win/control_ids.h"
#include "win/resource.h"

struct Q9Obj;

// The data of the attribute window: the rows and the short-mode flag.
struct AttributeWindowData {
    Q9List *rows;
    int shortMode;
};

void createAttributePanel(HWND window, HINSTANCE instance, const char *title, Q9List *rows, int subclass,
                          int shortMode);
// Moves the panel's right column left and its lower part up so that it lies inside a window of
// width x height smaller than the panel; the list becomes that much smaller.
void fitAttributePanel(HWND window, int width, int height);
// Keeps the panel's fields and "Ta bort" closed from now on, whatever row it shows: for a host
// that only shows the rows.
void closeAttributePanel(HWND window);
// Takes the panel's own properties off a window that goes.
void forgetAttributePanel(HWND window);
void showAttributeRow(HWND window, int index);
int attributeRowChanged(HWND window, Q9List *rows);
void attributeSelectNext(HWND window, HWND listView, Q9List *rows);
void attributeSelectPrevious(HWND window, HWND listView, Q9List *rows);
void attributeSelectClicked(HWND window, Q9List *rows);
void refreshAttributeSelection(HWND window);
int applyAttribute(HWND window, Q9List *rows);
int clearAttributeFields(HWND window);
int deleteAttribute(HWND window, Q9List *rows);
// 1 for a formula that may be stored with its value to be computed; else 0 with a message (or
// an empty one for a lone '$' reference).
int checkFormulaPart(const char *formula, char *message, std::size_t size);
void setAttributeOwner(Q9Obj *object);
void setAttributeInstance(HINSTANCE instance);
void setAttributeCaptions(const char *caption, const char *nameLabel);
void attributeColumnTitles(HWND window, HDC dc, int shortMode);
INT_PTR CALLBACK AttributeListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
