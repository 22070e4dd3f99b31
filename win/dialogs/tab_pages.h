// tab_pages.h: what the pages of the tabbed property window (one source file each) and the
// window itself (object_dialog.cpp) share: the page procedures, each page's store and change
// test over its controls, and the helpers every page uses to find its window, its copy and its
// controls. A page is a child dialog of the tab control: page -> tab control -> window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "list/list.h"
#include "win/control_ids.h"

struct Q9Obj;
struct role_record;

INT_PTR CALLBACK DialogFuncProperty(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogFuncAttribute(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogFuncOwner(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogFuncResponsible(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogFuncService(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogFuncOptions(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogFuncContent(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// ---- each page's store and change test, over its controls ----------------------------------
void storePropertyControls(HWND page, role_record *record);
int propertyControlsChanged(HWND page, const role_record *record);
// 1 when the version field of a shown property page reports a modification.
int versionFieldModified(HWND page);
void storeAttributeControls(HWND page, role_record *record);
int attributeControlsChanged(HWND page, const role_record *record);
void storePersonControls(HWND page, role_record *record, int index);
int personControlsChanged(HWND page, const role_record *record, int index);
void storeOptionsControls(HWND page, role_record *record);
int optionsControlsChanged(HWND page, const role_record *record);
void storeContentControls(HWND page, role_record *record);
int contentControlsChanged(HWND page, const role_record *record);
// The property page's text button of the kind (1, 2 or 4) made usable by the rule, when it exists.
void enableTextButton(HWND page, int kind, HWND diagram, int32_t descriptionLines, int32_t noteLines);

// Where the content page paints its three counts: right of the tree when the page is wide
// enough, else below the tree, above the buttons at buttonsY.
RECT contentCountsRect(int pageWidth, int buttonsY);

// ---- shared by the pages ---------------------------------------------------------------------
HWND tabbedWindowOfPage(HWND page);
Q9Obj *tabbedCopy(HWND window);
Q9Obj *tabbedSource(HWND window);
HWND copyDiagramWindow(HWND window);
// Records the page's index in the record and stretches it over the tab control's client area
// less 5 pixels at the right and the bottom; the page's client size.
SIZE beginPage(HWND page, role_record *record, int index);
// A read-only edit showing the text whole, with the clipboard keys; typing is limited.
HWND makeShowEdit(HWND page, const char *text, DWORD style, int x, int y, int w, int h, int id, int limit);
// The whole text of a control.
std::string controlText(HWND control);
int editModified(HWND edit);
int isChecked(HWND box);
// Sets the tabbed window's "noUpdatedCaption" to 0 and returns what it was (so filling the
// page's controls marks no title); the value goes back with resumeTitleMark.
HANDLE suspendTitleMark(HWND page);
void resumeTitleMark(HWND page, HANDLE value);
// Adds the title's change mark once; 1 when it was added now. Takes the window or a page.
int markObjectDialogChanged(HWND window, int isDialog);
// The page's tab-jump list of the controls by id, then the window's OK and Avbryt (IDOK and
// IDCANCEL among the ids put them there instead), set on the page and on the window; destroyed
// with destroyObjectDialogTabJumpList.
Q9List *createObjectDialogTabJumpList(HWND page, const int *ids, int count);
void destroyObjectDialogTabJumpList(HWND page);
// Gives the control the focus, now and when the page comes back; the window's OK takes it
// where the control is missing or disabled.
void focusPageControl(HWND page, HWND focus);
// The picture of a path for the frame and the person pages (see object_dialog.h).
HBITMAP loadPicture(const char *path);
// Paints the text at the point in the dialog font on a transparent background.
void paintText(HDC dc, int x, int y, const char *text);
// The tabbed window's OK and Avbryt, disabled and enabled around modal dialogs.
void disableDialogButtons(HWND page);
void enableDialogButtons(HWND page);
// "Senast ändrad: ..." of the stamp, as the pages show it.
HWND makeChangedText(HWND page, int64_t stamp, int x, int y, int w, int h);
// The diagram's mode word: 0 Planering, 1 Projekt, 2 Produktion; 0 for another mode (panic).
int isDiagramInPPP(HWND diagram, int mode);
