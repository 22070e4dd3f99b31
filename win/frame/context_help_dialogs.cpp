// context_help_dialogs.cpp: F1 help of the dialogs and tool windows: the control under the pointer
// picks its row in the dialog's table of anchors.
#include "win/frame/context_help_dialogs.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/calculi.h"
#include "analysis/joblist.h"
#include "analysis/searchgui.h"
#include "dialogs/tab_pages.h"
#include "frame/terms.h"
#include "win/control_ids.h"
#include "win/frame/context_help.h"
#include "win/resource.h"
#include "win/wtext.h"

namespace {
// Declared ahead because objectDialogControlId calls it before its definition further down. The
// unnamed namespace is closed and reopened several times in this file, and each part belongs to
// the same namespace.
int isEditClassWindow(HWND window);

// Takes screen coordinates and does the conversion to the window's client area itself, so callers
// hand over MousePos unchanged.
int ctrlIdAtPoint(int x, int y, HWND window);

// Covers the ids from low to high, both ends included. An empty anchor is still a valid row: it
// gives the topic "page#", while an id without a row gives a null pointer and a report.
struct Anchor {
    int low, high;
    const char *anchor;
};
// The handler string is the key that tableOf compares, so it must match the name passed by the
// dialog's help function letter for letter. Two handlers may share one page, as the two
// calculation tables do.
struct DialogTable {
    const char *handler;
    const char *page;
    const Anchor *rows;
    std::size_t count;
};
// Expands to two comma-separated values, the array and its element count, so it fills two fields
// of DialogTable or two arguments of lookup. It must be given a real array: with a pointer the
// count would be wrong.
#define ROWS(name) name, sizeof name / sizeof name[0]

// A row of one control.
#define ONE(id, anchor) {id, id, anchor}

// The row for id 0 answers when no control was found under the pointer, because ctrlIdAtPoint then
// returns 0. The field ID_REFERENCES and its popup lead to the same anchor.
const Anchor kProperty[] = {{0, 0, "top"},
                            ONE(ID_DESIGNATION, "EDITDESIGNATION"),
                            ONE(ID_SUMMARY, "EDITSHORTTEXT"),
                            ONE(PROP_ENVIRONMENT, "CHECKUMWELT"),
                            ONE(PROP_CRITICAL, "CHECKCRITICAL"),
                            ONE(PROP_SHOW_ALWAYS, "CHECKSTATIC"),
                            ONE(PROP_DOC_DONE, "CHECKREADY"),
                            ONE(PROP_PERFORMED, "CHECKDONE"),
                            ONE(PROP_RUNNING, "CHECKRUNNING"),
                            ONE(PROP_OUT_OF_FUNCTION, "CHECKNONFUNC"),
                            ONE(PROP_NOT_EXISTING, "CHECKNONEXIST"),
                            ONE(PROP_SIMPLE, "CHECKSIMPLE"),
                            ONE(PROP_AUTOMATIC, "CHECKAUTO"),
                            ONE(PROP_PROJECT, "RADIOPROJ"),
                            ONE(PROP_PRODUCTION, "RADIOPROD"),
                            ONE(PROP_PLANNING, "RADIOPLAN"),
                            ONE(PROP_PRESENTATION, "PRESENTATION"),
                            ONE(ID_REFERENCES, "LISTREF"),
                            ONE(ID_REFERENCE_POPUP, "LISTREF"),
                            ONE(ID_TEXT_DESCRIPTION, "BUTTONTEXTDESC"),
                            ONE(ID_TEXT_NOTES, "BUTTONTEXTNOTE"),
                            ONE(ID_BROWSE_REFERENCE, "BUTTONBROWSE"),
                            ONE(ID_ADD_REFERENCE, "BUTTONREF"),
                            ONE(ID_OPEN_REFERENCE, "BUTTONSTART"),
                            ONE(ID_DELETE_REFERENCE, "BUTTONDELETE"),
                            ONE(ID_CHANGE_REFERENCE, "BUTTONCHANGE"),
                            ONE(ID_TEXT_LOG, "BUTTONTEXTLOG"),
                            ONE(ID_VERSION, "EDITVERNR")};
// Shared by the attribute tab and the separate attribute dialog. It holds no row for id 0 or the
// title, since attributeAnchor looks those up first in one of the two small tables below.
const Anchor kAttributeRows[] = {ONE(ATTR_PANEL_LIST, "LISTVIEW"),   ONE(ATTR_PANEL_NAME, "KEY"),
                                 ONE(ATTR_PANEL_VALUE, "STRING"),    ONE(ATTR_PANEL_APPLY, "APPLY"),
                                 ONE(ATTR_PANEL_SORT, "TYPE"),       ONE(ATTR_PANEL_OK, "QUIT"),
                                 ONE(ATTR_PANEL_FORMULA, "FORMULA"), ONE(ATTR_PANEL_CANCEL, "CANCEL"),
                                 ONE(ATTR_PANEL_COMMENT, "COMMENT"), ONE(ATTR_PANEL_UP, "UP"),
                                 ONE(ATTR_PANEL_DOWN, "DOWN"),       ONE(ATTR_PANEL_DELETE, "DELETE"),
                                 ONE(ATTR_PANEL_CLEAR, "CLEAR")};
// The tab version sends the background and the title to "top", while the dialog version below uses
// an empty anchor for both. This difference is why the two tables are kept apart.
const Anchor kAttributePage[] = {{0, 0, "top"}, ONE(ATTR_PANEL_TITLE, "top")};
const Anchor kAttributeDialog[] = {{0, 0, ""}, ONE(ATTR_PANEL_TITLE, "")};
const Anchor kPerson[] = {{0, 0, "top"},
                          ONE(CONTACT_NAME, "EDITNAME"),
                          ONE(CONTACT_CODE, "EDITCODE"),
                          ONE(CONTACT_ADDRESS, "EDITADDRESS"),
                          ONE(CONTACT_ZIP, "EDITZIP"),
                          ONE(CONTACT_CITY, "EDITCITY"),
                          ONE(CONTACT_DEPARTMENT, "EDITDEP"),
                          ONE(CONTACT_PHONE, "EDITTEL"),
                          ONE(CONTACT_MOBILE, "EDITCELL"),
                          ONE(CONTACT_FAX, "EDITFAX"),
                          ONE(CONTACT_EMAIL, "EDITEMAIL"),
                          ONE(ID_MAIL, "BUTTONMAIL"),
                          ONE(ID_SMALL_PICTURE, "SMALLPICTURE")};
// The layer boxes are one range with a single anchor. The path fields and browse buttons are
// numbered in steps of 10, so the third path field is ID_PATH_FIRST + 20 and gives "EDITPICNAME3",
// while the four browse buttons share "BTNPICNAME".
const Anchor kSettings[] = {{0, 0, "top"},
                            {ID_LAYER_CAPTION, ID_LAYER_LAST, "CHECKL"},
                            ONE(ID_PATH_FIRST, "EDITPICNAME1"),
                            ONE(ID_PATH_FIRST + 10, "EDITPICNAME2"),
                            ONE(ID_PATH_FIRST + 20, "EDITPICNAME3"),
                            ONE(ID_PATH_FIRST + 30, "EDITPICNAME4"),
                            ONE(ID_BROWSE_FIRST, "BTNPICNAME"),
                            ONE(ID_BROWSE_FIRST + 10, "BTNPICNAME"),
                            ONE(ID_BROWSE_FIRST + 20, "BTNPICNAME"),
                            ONE(ID_BROWSE_FIRST + 30, "BTNPICNAME"),
                            ONE(ID_APPLY_OPTIONS, "BTNAPPLY")};
const Anchor kContent[] = {{0, 0, "top"}, ONE(PRODUCT_TREE_VIEW, "PRODTREE"), ONE(PRODUCT_TREE_ADD, "BTNADDPROD"),
                           ONE(PRODUCT_TREE_DELETE, "BTNDELPROD"), ONE(ID_PRINT_CONTENT, "BTNPRINTPROD")};
// Rows for the part of the large object dialog outside its tab control. An editor has no row here,
// and tabHelp reports that case itself.
const Anchor kObjectL[] = {{0, 0, "top"}, ONE(IDOK, "OK"), ONE(IDCANCEL, "CANCEL"), ONE(ID_BIG_PICTURE, "BIGPICTURE")};
// ID_ON_EDITOR is what objectDialogControlId returns for a window of the editor class in place of
// its own id, so one row serves every such editor. The last row is a range that runs from the
// first layer id up to the layer label.
const Anchor kObjectS[] = {{0, 0, "top"},
                           ONE(IDOK, "OK"),
                           ONE(IDCANCEL, "CANCEL"),
                           ONE(ID_BIG_PICTURE, "BIGPICTURE"),
                           ONE(ID_ON_EDITOR, "SIMPLE_TEXT"),
                           ONE(SIMPLE_OK, "OK"),
                           ONE(SIMPLE_CANCEL, "CANCEL"),
                           ONE(SIMPLE_BROWSE, "BTNPICNAME1"),
                           ONE(SIMPLE_APPLY, "BTNAPPLY"),
                           ONE(SIMPLE_PICTURE, "EDITPICNAME1"),
                           ONE(SIMPLE_ADVANCED, "CHECKADVANCED"),
                           ONE(SIMPLE_DESIGNATION, "EDITDESIGNATION"),
                           ONE(SIMPLE_PRINT, "PRINT_OD"),
                           ONE(SIMPLE_ATTRIBUTE, "ATTRIBUTE"),
                           {SIMPLE_LAYER_FIRST, SIMPLE_LAYER_LABEL, "CHECKL"}};
// The empty anchor for id 0 opens the page itself as "Q9GuiDialogDocRef#" and does not count as a
// missing row.
const Anchor kDocRef[] = {{0, 0, ""},
                          ONE(DOCREF_DLG_HEADER, "HEADER"),
                          ONE(DOCREF_DLG_SUMMARY, "SUMMARY"),
                          ONE(DOCREF_DLG_PATH, "PATH"),
                          ONE(DOCREF_DLG_BROWSE, "BROWSE"),
                          ONE(DOCREF_DLG_DONE, "DONE"),
                          ONE(DOCREF_DLG_CANCEL, "CANCEL")};
// Has no row for id 0, so a request that resolves to 0 ends in reportMissingHelpCase instead of
// opening a topic.
const Anchor kAddProd[] = {ONE(ADD_PRODUCT_COMBO, "COMBOPRODS"),
                           ONE(ADD_PRODUCT_OK, "BUTTONOK"),
                           ONE(ADD_PRODUCT_CANCEL, "BUTTONCANCEL"),
                           ONE(ADD_PRODUCT_RADIO_PRODUCT, "RADIOPRODUCT"),
                           ONE(ADD_PRODUCT_RADIO_ARTICLE, "RADIOITEM"),
                           ONE(ADD_PRODUCT_TEMPLATE, "UPDATEPRODDIALOG")};
const Anchor kEditor[] = {{0, 0, "TEXT"}, ONE(EDITOR_ID_OK, "CLOSE"), ONE(EDITOR_ID_CANCEL, "CANCEL"),
                          ONE(EDITOR_ID_PRINT, "PRINT"), ONE(EDITOR_ID_TEXT, "TEXT")};
// Id 0 and SEARCH_LIST_VIEW are left out on purpose: their anchors depend on which of three search
// dialogs is open, and dialogHelpAnchor answers them before it reaches this table.
const Anchor kSearch[] = {ONE(SEARCH_VIEW_COMBO, "VIEW_HISTORY"),
                          ONE(SEARCH_COLUMN_COMBO, "COLUMN_NAMES"),
                          ONE(SEARCH_APPLY_BUTTON, "CHANGE_VIEW"),
                          ONE(SEARCH_ROW_LABEL, "NHITS_LABEL"),
                          ONE(SEARCH_COMMAND_COMBO, "COMMAND_HISTORY"),
                          ONE(SEARCH_RESULT_COMBO, "RESULT_HISTORY"),
                          ONE(SEARCH_RUN_BUTTON, "SEARCH"),
                          ONE(SEARCH_PRINT_BUTTON, "PRINT"),
                          ONE(SEARCH_QUIT_BUTTON, "QUIT"),
                          {1010, SEARCH_SHOW_ALL_BOX, "SHOW_EMPTY"}, // no control has 1010
                          ONE(JOB_CLEAR_BUTTON, "CLEAR"),
                          ONE(JOB_CENTER_BUTTON, "CENTER")};
const Anchor kTextSearch[] = {{0, 0, "top"},
                              ONE(TEXTSEARCH_ANY, "OR_LOGIC"),
                              ONE(TEXTSEARCH_ALL, "AND_LOGIC"),
                              ONE(TEXTSEARCH_CASE, "CASE"),
                              ONE(TEXTSEARCH_NOCASE, "NOCASE"),
                              ONE(TEXTSEARCH_BLANKS, "BLANK"),
                              ONE(TEXTSEARCH_SEARCH, "BUTTON_SEARCH"),
                              ONE(TEXTSEARCH_CANCEL, "BUTTON_CANCEL"),
                              ONE(TEXTSEARCH_WORDS, "EDIT_STRING1"),
                              ONE(TEXTSEARCH_SEPARATOR, "EDIT_STRING2")};
// The four header boxes and the four footer boxes are addressed by offset from their first id, in
// the order name, date, time, page. Renumbering them in another order would swap their help.
const Anchor kPrint[] = {{0, 0, "top"},
                         ONE(PRINTDLG_LEFT, "LMARGIN"),
                         ONE(PRINTDLG_TOP, "TMARGIN"),
                         ONE(PRINTDLG_RIGHT, "RMARGIN"),
                         ONE(PRINTDLG_BOTTOM, "BMARGIN"),
                         ONE(PRINTDLG_PRINT, "PRINT"),
                         ONE(PRINTDLG_CANCEL, "CANCEL"),
                         ONE(PRINTDLG_SETUP, "SETUP"),
                         ONE(PRINTDLG_HEADER_FIRST, "H_NAME"),
                         ONE(PRINTDLG_HEADER_FIRST + 1, "H_DATE"),
                         ONE(PRINTDLG_HEADER_FIRST + 2, "H_TIME"),
                         ONE(PRINTDLG_HEADER_FIRST + 3, "H_PAGE"),
                         ONE(PRINTDLG_FOOTER_FIRST, "F_NAME"),
                         ONE(PRINTDLG_FOOTER_FIRST + 1, "F_DATE"),
                         ONE(PRINTDLG_FOOTER_FIRST + 2, "F_TIME"),
                         ONE(PRINTDLG_FOOTER_FIRST + 3, "F_PAGE"),
                         ONE(PRINTDLG_ALTERNATE, "ALTERNATING")};
// The tabs by their position, then the controls of the pages.
const Anchor kCalcTabs[] = {{0, 0, "ENTRE"},
                            {1, 1, "MAX"},
                            {2, 2, "MIN"},
                            {3, 3, "SUM"},
                            {4, 4, "ECONOMY"},
                            ONE(CALC_ASPECT_EDIT, "EDITCALCTYPE"),
                            ONE(CALC_RADIO_COST, "COSTSTYPE_EXPENSE"),
                            ONE(CALC_RADIO_REVENUE, "COSTSTYPE_INCOME"),
                            ONE(CALC_RADIO_PROFIT, "COSTSTYPE_PROFIT")};
// Kept apart from kCalcTabs because the ids would collide: IDOK is 1 and IDCANCEL is 2, which in
// the tab table mean the second and third tab.
const Anchor kCalcMain[] = {{0, 0, "top"}, ONE(IDOK, "IDOK"), ONE(IDCANCEL, "IDCANCEL")};
const Anchor kTextNote[] = {{0, 0, "top"},
                            ONE(NOTE_DESIGNATION, "DESIGNATION"),
                            ONE(NOTE_CONTENT, "TEXT"),
                            ONE(NOTE_LEFT, "XCOORD"),
                            ONE(NOTE_TOP, "YCOORD"),
                            ONE(NOTE_WIDTH, "WIDHT"),
                            ONE(NOTE_HEIGHT, "HEIGHT"),
                            ONE(NOTE_FACE, "FONT"),
                            ONE(NOTE_SIZE, "SIZE"),
                            ONE(NOTE_DELETE, "DELETE"),
                            ONE(NOTE_OK, "OK"),
                            ONE(NOTE_CANCEL, "CANCEL"),
                            ONE(NOTE_GROUP, "LAYER_FRAME"),
                            ONE(NOTE_FRAME, "FRAME")};
// A label and its field share an anchor, so F1 on either opens the same place. The background and
// the group frame have an empty anchor and open the page itself.
const Anchor kItemManager[] = {{0, 0, ""},
                               ONE(ITEM_MANAGER_GROUP, ""),
                               ONE(ITEM_MANAGER_TYPE, "TYPE"),
                               ONE(ITEM_MANAGER_TYPE_LABEL, "TYPE"),
                               ONE(ITEM_MANAGER_PATH, "PATH"),
                               ONE(ITEM_MANAGER_PATH_LABEL, "PATH"),
                               ONE(ITEM_MANAGER_CANCEL, "CANCEL"),
                               ONE(ITEM_MANAGER_OK, "OK"),
                               ONE(ITEM_MANAGER_BROWSE, "BROWSE"),
                               ONE(ITEM_MANAGER_ACTIVE, "ATTACH"),
                               ONE(ITEM_MANAGER_OFF, "DEATTACH"),
                               ONE(ITEM_MANAGER_ADD, "ADD"),
                               ONE(ITEM_MANAGER_UPDATE, "UPDATE"),
                               ONE(ITEM_MANAGER_DELETE, "DEL"),
                               ONE(ITEM_MANAGER_LIST, "LV")};

// Joins each handler name to its page and rows. The attribute handlers are absent because their
// lookup takes two tables in turn; attributeAnchor serves them, and dialogHelpTopics has to add
// their rows separately.
const DialogTable kDialogs[] = {
    {"tabFlapsProperty_q9Helper", "Q9GuiDialogProperty", ROWS(kProperty)},
    {"tabFlapsPersonalInfo_q9Helper", "Q9GuiDialogRole", ROWS(kPerson)},
    {"tabFlapsSettings_q9Helper", "Q9GuiDialogSettings", ROWS(kSettings)},
    {"tabFlapsContent_q9Helper", "Q9GuiDialogContent", ROWS(kContent)},
    {"tabMain_q9Helper", "Q9GuiObjectL", ROWS(kObjectL)},
    {"smallobj_q9Helper", "Q9GuiObjectS", ROWS(kObjectS)},
    {"docRefdlg_q9Helper", "Q9GuiDialogDocRef", ROWS(kDocRef)},
    {"prodDialog_q9Helper", "Q9GuiDialogAddProd", ROWS(kAddProd)},
    {"edit_q9Helper", "Q9GuiDialogEditor", ROWS(kEditor)},
    {"search_q9Helper", "Q9GuiDialogSearch", ROWS(kSearch)},
    {"textsearch_q9Helper", "Q9GuiDialogTextSearch", ROWS(kTextSearch)},
    {"printdlg_q9Helper", "Q9GuiDialogPrint", ROWS(kPrint)},
    {"calcdlgTabs_q9Helper", "Q9GuiDialogCalc", ROWS(kCalcTabs)},
    {"calcdlgMain_q9Helper", "Q9GuiDialogCalc", ROWS(kCalcMain)},
    {"textnotedlg_q9Helper", "Q9GuiDialogTextNote", ROWS(kTextNote)},
    {"itemManager_dlg_q9Helper", "Q9GuiDialogItemManager", ROWS(kItemManager)},
};

// The items of the edit-field menu "TabMEnu", 46010, 46020 and 46030.
const char *const kEditFieldAnchors[] = {"TAB_MARKALL", "TAB_COPY", "TAB_PASTE"};

int g_addProductHelped; // the one-shot flag: the add-product dialog's request reached tabHelp too

// Returns a pointer into the static table, valid for the whole run, or null for a name without an
// entry, such as the two attribute handlers.
const DialogTable *tableOf(const char *handler) {
    for (const DialogTable &t : kDialogs)
        if (std::strcmp(t.handler, handler) == 0) return &t;
    return nullptr;
}

// The first row whose range holds the id wins, so an earlier range hides later rows with ids
// inside it. Null means no row and must be kept distinct from "", which is a found row with an
// empty anchor.
const char *lookup(const Anchor *rows, std::size_t n, int id) {
    for (std::size_t i = 0; i < n; ++i)
        if (id >= rows[i].low && id <= rows[i].high) return rows[i].anchor;
    return nullptr;
}

// Looks first in the small table of the variant, then in the shared rows. Id 0 gives "top" for the
// tab and "" for the dialog, while ATTR_PANEL_NAME is in neither small table and gives "KEY" for
// both. Null means that no table has the id.
const char *attributeAnchor(int id, bool dialog) {
    if (const char *a = dialog ? lookup(ROWS(kAttributeDialog), id) : lookup(ROWS(kAttributePage), id)) return a;
    return lookup(ROWS(kAttributeRows), id);
}

// The topic "page#anchor" for the request's window, or the debug report without a row.
void showDialogTopic(HELPINFO *request, const char *handler, const char *page, const char *anchor, int id) {
    // Tests for null and not for an empty string, so rows with an empty anchor still open their
    // page.
    if (!anchor) {
        // The line number passed on is the same for every dialog that ends here, so the handler
        // name and the id are what tell the cases apart in the report.
        reportMissingHelpCase(request, handler, id, __LINE__);
        return;
    }
    char topic[HELP_TOPIC_SIZE];
    // For the property page and ID_SUMMARY this gives "Q9GuiDialogProperty#EDITSHORTTEXT". A
    // longer text than the buffer would be cut off, still with its terminating zero.
    std::snprintf(topic, sizeof topic, "%s#%s", page, anchor);
    showHelpTopic(helpRequestOwner(request), topic);
}

// An id without a row is reported, but a handler name without a table returns silently. A
// misspelled handler string therefore shows up as F1 doing nothing.
void showFromTable(HELPINFO *request, const char *handler, int id) {
    const DialogTable *t = tableOf(handler);
    if (!t) return;
    showDialogTopic(request, handler, t->page, lookup(t->rows, t->count, id), id);
}

// The buffer starts zeroed, so a null window or a failed call gives an empty string, which matches
// neither class name compared below.
std::string className(HWND window) {
    wchar_t name[64] = {0};
    if (window) GetClassNameW(window, name, 64);
    return fromWide(name);
}

// Reads the visible page's window from the dialog's "dlg" property. The result is null when the
// property is not set, and callers test it before looking for controls.
HWND currentPage(HWND dialog) { return (HWND)GetPropW(dialog, L"dlg"); }

// Both sizes stay at -1 when the window is null, has no "picture" property, or the bitmap cannot
// be read. Callers take a negative size as unknown and keep their full frame.
void bitmapSize(HWND window, int *width, int *height) {
    *width = *height = -1;
    HBITMAP bitmap = window ? (HBITMAP)GetPropW(window, L"picture") : nullptr;
    BITMAP info;
    if (bitmap && GetObjectW(bitmap, sizeof info, &info)) {
        *width = info.bmWidth;
        *height = info.bmHeight;
    }
}

// The point is passed by value, so the caller's screen coordinates stay usable for a second
// conversion against another window.
POINT clientPoint(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return screen;
}

// F1 over a control of a dialog whose rows are the table named after its handler.
void helpFromControlTable(HELPINFO *request, HWND dialog, const char *handler) {
    // MousePos holds screen coordinates, which is what ctrlIdAtPoint expects.
    showFromTable(request, handler, ctrlIdAtPoint(request->MousePos.x, request->MousePos.y, dialog));
}

// The control under the pointer in an object dialog: its picture, an editor (and
// onEditor set), else the child control's id (0 over the dialog itself).
int objectDialogControlId(HWND dialog, POINT screen, bool *onEditor) {
    POINT p = clientPoint(dialog, screen);
    HWND child = ChildWindowFromPoint(dialog, p);
    *onEditor = false;
    // The picture is found by its rectangle and is tested before the child windows, so inside that
    // rectangle it wins over whatever control lies there.
    if (pictureIdAtPoint(dialog, p.x, p.y) == ID_BIG_PICTURE) return ID_BIG_PICTURE;
    // The child is null when the point is outside the client area and is the dialog itself when
    // the point is on bare background. Both become 0, the id of the tables' general row.
    if (!child || child == dialog) return 0;
    if (isEditClassWindow(child)) {
        *onEditor = true;
        return ID_ON_EDITOR;
    }
    return (int)GetWindowLongPtrW(child, GWL_ID);
}
} // namespace

// Gives the anchor without opening anything and returns "" instead of null, so a caller cannot
// tell a missing row from an empty anchor. The kind matters for the search handler alone.
const char *dialogHelpAnchor(const char *handler, int id, int kind) {
    if (std::strcmp(handler, "tabFlapsAttribute_q9Helper") == 0) {
        const char *a = attributeAnchor(id, false);
        return a ? a : "";
    }
    if (std::strcmp(handler, "attributedlg_q9Helper") == 0) {
        const char *a = attributeAnchor(id, true);
        return a ? a : "";
    }
    if (std::strcmp(handler, "search_q9Helper") == 0) {
        static const char *const kinds[] = {"search_dialog", "sum_dialog", "job_dialog"};
        static const char *const views[] = {"LISTVIEW_SEARCH", "LISTVIEW_SUM", "LISTVIEW_JOB"};
        // A kind outside 0 to 2 is treated as 0, which keeps the index inside both arrays.
        int k = kind >= 0 && kind <= 2 ? kind : 0;
        // With kind 2, id 0 gives "job_dialog" and the list gives "LISTVIEW_JOB". Other ids mean
        // the same in all three dialogs and fall through to kSearch.
        if (id == 0) return kinds[k];
        if (id == SEARCH_LIST_VIEW) return views[k];
    }
    if (std::strcmp(handler, "calcdlgTabs_q9Helper") == 0 && id >= 0 && id <= 4) {
        // Repeats the first five rows of kCalcTabs in the same order. This copy answers first, so
        // a changed tab anchor has to be changed in both places.
        static const char *const tabs[] = {"ENTRE", "MAX", "MIN", "SUM", "ECONOMY"};
        return tabs[id];
    }
    const DialogTable *t = tableOf(handler);
    const char *a = t ? lookup(t->rows, t->count, id) : nullptr;
    return a ? a : "";
}

namespace {
int ctrlIdAtPoint(int x, int y, HWND window) {
    POINT p = clientPoint(window, POINT{x, y});
    // Looks at direct children alone and also finds hidden or disabled ones. On bare background it
    // returns the window itself, so the result is then that window's own id; outside the client
    // area it returns null and the id becomes 0.
    HWND child = ChildWindowFromPoint(window, p);
    return child ? (int)GetWindowLongPtrW(child, GWL_ID) : 0;
}
} // namespace

// All four edges count as inside, unlike PtInRect, which leaves out the right and bottom ones.
// With left 10 and right 20, an x of 20 is a hit.
int pointInRect(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

namespace {
// Takes screen coordinates, since GetWindowRect also works in them. A dialog without a "tabwnd"
// property counts as not hit, which sends the caller down its path for the area outside the tabs.
int pointInTabControl(int x, int y, HWND dialog) {
    HWND tab = (HWND)GetPropW(dialog, L"tabwnd");
    RECT r;
    if (!tab || !GetWindowRect(tab, &r)) return 0;
    return pointInRect(x, y, r.left, r.top, r.right, r.bottom);
}

// "#32770" is the class Windows gives to standard dialogs. An object window with a class of its
// own therefore counts as the large kind, and pictureRect chooses its frame by this.
int isSimpleObjectDialog(HWND window) { return className(window) == "#32770"; }

int isEditClassWindow(HWND window) { return className(window) == "EditClass"; }
} // namespace

// Works in client coordinates of the dialog. The frame is 210 by 230 for the simple dialog and 248
// by 346 for the large one. A bitmap smaller than the frame shrinks the rectangle; an unknown or
// larger size keeps the whole frame.
RECT pictureRect(HWND dialog) {
    bool simple = isSimpleObjectDialog(dialog);
    RECT r = simple ? RECT{535, 21, 745, 251} : RECT{498, 11, 746, 357};
    int width, height;
    bitmapSize(dialog, &width, &height);
    if (width >= 0 && width < r.right - r.left) {
        // The large dialog centres the picture, the simple one keeps it at the left edge. A width
        // of 100 in the large dialog gives left 498 + (248 - 100) / 2 = 572 and right 676. The
        // left edge must be computed first, while right still holds the frame's edge.
        if (!simple) r.left += (r.right - r.left - width) / 2;
        r.right = r.left + width + 4;
    }
    if (height >= 0 && height < r.bottom - r.top) {
        // Same rule for the height: 100 in the large dialog gives top 11 + (346 - 100) / 2 = 134
        // and bottom 238.
        if (!simple) r.top += (r.bottom - r.top - height) / 2;
        r.bottom = r.top + height + 4;
    }
    return r;
}

// Expects client coordinates of the dialog. Without a readable bitmap the full frame counts, so F1
// on an empty picture area still gives the picture's help.
int pictureIdAtPoint(HWND dialog, int x, int y) {
    RECT r = pictureRect(dialog);
    return pointInRect(x, y, r.left, r.top, r.right, r.bottom) ? ID_BIG_PICTURE : 0;
}

namespace {
// The bitmap belongs to the current page, but the rectangle is in the client coordinates of the
// dialog around it. The frame is 70 by 93 and can only shrink: a bitmap 50 wide moves the right
// edge from 438 to 418.
RECT smallPictureRect(HWND dialog) {
    RECT r{368, 218, 438, 311};
    int width, height;
    bitmapSize(currentPage(dialog), &width, &height);
    if (width >= 0 && width < 70) r.right = 368 + width;
    if (height >= 0 && height < 93) r.bottom = 218 + height;
    return r;
}

int smallPictureIdAtPoint(HWND dialog, int x, int y) {
    RECT r = smallPictureRect(dialog);
    return pointInRect(x, y, r.left, r.top, r.right, r.bottom) ? ID_SMALL_PICTURE : 0;
}

// The open list of a combo box is not a child of the page, so ctrlIdAtPoint cannot find it and its
// area is worked out here. The point must be in client coordinates of the page, not of the dialog.
int pointInDroppedRefList(HWND dialog, int x, int y) {
    HWND page = currentPage(dialog);
    HWND combo = page ? GetDlgItem(page, ID_REFERENCES) : nullptr;
    if (!combo || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return 0;
    if (!GetPropW(dialog, L"information")) return 0;
    int rows = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // Covers both an empty list and the negative error result: the area is then taken as five rows
    // high, and a long list is capped at six.
    if (rows <= 0) rows = 5;
    if (rows > 6) rows = 6;
    int itemHeight = (int)SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    RECT client;
    GetClientRect(combo, &client);
    // The list is taken to start at y 255 and to reach below the combo box itself. With 10
    // entries, an item height of 16 and a combo height of 21, the bottom is 255 + 21 + 6 * 16 =
    // 372.
    return pointInRect(x, y, 125, 255, 425, 255 + client.bottom + rows * itemHeight);
}

// Tells the three search dialogs apart by the start of their title; the result indexes the arrays
// in dialogHelpAnchor. The title must have been made with the same translated words, and these
// must fit in the 31 characters read here. An empty translation would match every title.
int searchDialogKind(HWND window) {
    wchar_t title[32] = {0};
    GetWindowTextW(window, title, 32);
    std::string text = fromWide(title);
    std::string job = translate("Jobblista för"), sum = translate("Summor i");
    if (text.compare(0, job.size(), job) == 0) return 2;
    if (text.compare(0, sum.size(), sum) == 0) return 1;
    return 0;
}
} // namespace

// Help for the large object dialog. A menu request is settled by its item id; otherwise the
// pointer decides between the dialog's own controls and the current tab page, and the selected tab
// picks the table.
void tabHelp(HELPINFO *request, HWND dialog) {
    // The add-product dialog has already answered this request, so one call is swallowed to keep a
    // second topic from opening. The flag is cleared at once and the next request is handled
    // normally.
    if (g_addProductHelped) {
        g_addProductHelped = 0;
        return;
    }
    if (request->iContextType == HELPINFO_MENUITEM) {
        int id = request->iCtrlId;
        // Accepts 46010, 46020 and 46030 and turns them into indexes 0 to 2: 46020 gives (46020 -
        // 46010) / 10 = 1, "TAB_COPY". The test for a multiple of 10 rejects the ids in between.
        const char *anchor = id >= 46010 && id <= 46030 && id % 10 == 0 ? kEditFieldAnchors[(id - 46010) / 10] : nullptr;
        // These anchors live on the role page whichever tab is selected. The ids accepted in the
        // next branch open no topic and are not reported either, because logOnly discards its
        // text.
        if (anchor) showDialogTopic(request, "tabCutnPaste_q9Helper", "Q9GuiDialogRole", anchor, id);
        else if (id == 177 || (id >= 768 && id <= 772)) logOnly("F1 i ett editfält på en objektdialog");
        else reportMissingHelpCase(request, "tabCutnPaste_q9Helper", id, __LINE__);
        return;
    }
    int x = request->MousePos.x, y = request->MousePos.y;
    if (!pointInTabControl(x, y, dialog)) {
        bool onEditor;
        const int id = objectDialogControlId(dialog, request->MousePos, &onEditor);
        // kObjectL has no row for an editor, so this case is reported directly instead of being
        // looked up.
        if (onEditor) reportMissingHelpCase(request, "tabMain_q9Helper", id, __LINE__);
        else showFromTable(request, "tabMain_q9Helper", id);
        return;
    }
    HWND tab = (HWND)GetPropW(dialog, L"tabwnd");
    // The value is -1 when no tab is selected, and this ends in the default branch as a report.
    int selected = tab ? (int)SendMessageW(tab, TCM_GETCURSEL, 0, 0) : -1;
    HWND page = currentPage(dialog);
    // The control is searched for in the page, not in the dialog, because the page's controls are
    // children of the page. Without a page the id is 0, the general row.
    int id = page ? ctrlIdAtPoint(x, y, page) : 0;
    switch (selected) {
    case 0:
        // Overrides the control found underneath, since the open list covers other controls of the
        // page. The point is converted against the page, as pointInDroppedRefList requires.
        if (pointInDroppedRefList(dialog, clientPoint(page, request->MousePos).x,
                                  clientPoint(page, request->MousePos).y))
            id = ID_REFERENCES;
        showFromTable(request, "tabFlapsProperty_q9Helper", id);
        break;
    case 1:
        // Goes to showDialogTopic directly, because the attribute handler has no entry in kDialogs
        // and showFromTable would return without a word.
        showDialogTopic(request, "tabFlapsAttribute_q9Helper", "Q9GuiDialogAttribute", attributeAnchor(id, false), id);
        break;
    // Three tabs share one table of personal data, so the same control gives the same topic on
    // each of them.
    case 2:
    case 3:
    case 4:
        // The small picture is tried when no control id was found, so a control has priority over
        // it. The point is converted against the dialog here, because smallPictureRect uses the
        // dialog's coordinates and not the page's.
        if (id == 0) {
            POINT p = clientPoint(dialog, request->MousePos);
            id = smallPictureIdAtPoint(dialog, p.x, p.y);
        }
        showFromTable(request, "tabFlapsPersonalInfo_q9Helper", id);
        break;
    case 5: showFromTable(request, "tabFlapsSettings_q9Helper", id); break;
    case 6: showFromTable(request, "tabFlapsContent_q9Helper", id); break;
    // Reports the tab index in place of a control id, which shows which tab has no help.
    default: reportMissingHelpCase(request, "tabFlaps_q9Helper", selected, __LINE__); break;
    }
}

void smallobj_q9Helper(HELPINFO *request, HWND dialog) {
    bool onEditor;
    // The onEditor result is not needed here: kObjectS has a row for ID_ON_EDITOR, so an editor is
    // looked up like a control.
    showFromTable(request, "smallobj_q9Helper", objectDialogControlId(dialog, request->MousePos, &onEditor));
}

void docRefdlg_q9Helper(HELPINFO *request, HWND dialog) { helpFromControlTable(request, dialog, "docRefdlg_q9Helper"); }

void prodDialog_q9Helper(HELPINFO *request, HWND dialog) {
    helpFromControlTable(request, dialog, "prodDialog_q9Helper");
    // Makes the next call of tabHelp return without opening a topic, as the same request reaches
    // it too. The flag is not tied to a window, so it must be set just where that second call
    // follows.
    g_addProductHelped = 1;
}

void edit_q9Helper(HELPINFO *request, HWND dialog) { helpFromControlTable(request, dialog, "edit_q9Helper"); }

void search_q9Helper(HELPINFO *request, HWND dialog) {
    int id = ctrlIdAtPoint(request->MousePos.x, request->MousePos.y, dialog);
    const char *anchor = dialogHelpAnchor("search_q9Helper", id, searchDialogKind(dialog));
    // dialogHelpAnchor returns "" for an unknown id, which would open the bare page. It is turned
    // back into null so that the missing row is reported; no anchor of the search dialog is empty,
    // so nothing valid is lost.
    showDialogTopic(request, "search_q9Helper", "Q9GuiDialogSearch", *anchor ? anchor : nullptr, id);
}

void textsearch_q9Helper(HELPINFO *request, HWND dialog) {
    helpFromControlTable(request, dialog, "textsearch_q9Helper");
}

void printdlg_q9Helper(HELPINFO *request, HWND dialog) { helpFromControlTable(request, dialog, "printdlg_q9Helper"); }

// Inside the tab control a control of the page is looked up first and the selected tab is the
// fallback; outside it the main table answers. The page's controls must not use ids 1 to 4, as
// those would be read as tab positions.
void calcdlgHelp(HELPINFO *request, HWND dialog) {
    int x = request->MousePos.x, y = request->MousePos.y;
    if (pointInTabControl(x, y, dialog)) {
        HWND page = currentPage(dialog);
        int id = page ? ctrlIdAtPoint(x, y, page) : 0;
        if (id == 0) {
            HWND tab = (HWND)GetPropW(dialog, L"tabwnd");
            // The tab position takes the place of the id, so the third tab gives 2 and "MIN". With
            // no tab selected, -1 matches no row and is reported.
            id = tab ? (int)SendMessageW(tab, TCM_GETCURSEL, 0, 0) : -1;
        }
        const char *anchor = dialogHelpAnchor("calcdlgTabs_q9Helper", id, 0);
        showDialogTopic(request, "calcdlgTabs_q9Helper", "Q9GuiDialogCalc", *anchor ? anchor : nullptr, id);
        return;
    }
    showFromTable(request, "calcdlgMain_q9Helper", ctrlIdAtPoint(x, y, dialog));
}

void attributedlg_q9Helper(HELPINFO *request, HWND dialog) {
    int id = ctrlIdAtPoint(request->MousePos.x, request->MousePos.y, dialog);
    // Calls attributeAnchor and not dialogHelpAnchor, because the title's empty anchor must open
    // the page while a missing id must be reported. Only the null result keeps these two apart.
    showDialogTopic(request, "attributedlg_q9Helper", "Q9GuiDialogAttribute", attributeAnchor(id, true), id);
}

void textnotedlg_q9Helper(HELPINFO *request, HWND dialog) {
    helpFromControlTable(request, dialog, "textnotedlg_q9Helper");
}

void itemManager_dlg_q9Helper(HELPINFO *request, HWND dialog) {
    helpFromControlTable(request, dialog, "itemManager_dlg_q9Helper");
}

// ---- every topic of the tables --------------------------------------------------------------
namespace {
// Adds one topic for each row, so a range gives one entry and an empty anchor gives a topic ending
// in '#'.
void addRows(std::vector<std::string> &out, const char *page, const Anchor *rows, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(std::string(page) + "#" + rows[i].anchor);
}
} // namespace

// Lists what the functions above can open, without needing a window or a request. Repeated topics
// are kept, for example "BTNPICNAME" four times, so a caller that needs distinct ones must filter
// them. An anchor added outside the tables has to be added here by hand.
std::vector<std::string> dialogHelpTopics() {
    std::vector<std::string> out;
    for (const DialogTable &t : kDialogs) addRows(out, t.page, t.rows, t.count);
    addRows(out, "Q9GuiDialogAttribute", ROWS(kAttributePage));
    addRows(out, "Q9GuiDialogAttribute", ROWS(kAttributeDialog));
    addRows(out, "Q9GuiDialogAttribute", ROWS(kAttributeRows));
    // Adds the six search topics that depend on the kind and have no row in kSearch: background
    // and list for each of the three dialogs.
    for (int kind = 0; kind < 3; ++kind)
        for (int id : {0, (int)SEARCH_LIST_VIEW}) out.push_back(std::string("Q9GuiDialogSearch#") + dialogHelpAnchor("search_q9Helper", id, kind));
    // These come from the array inside dialogHelpAnchor, not from kCalcTabs, so they list what the
    // calculation dialog really opens even if the two copies differ.
    for (int tab = 0; tab <= 4; ++tab)
        out.push_back(std::string("Q9GuiDialogCalc#") + dialogHelpAnchor("calcdlgTabs_q9Helper", tab, 0));
    // The page name must stay the same as the one tabHelp uses for the edit-field menu.
    for (const char *a : kEditFieldAnchors) out.push_back(std::string("Q9GuiDialogRole#") + a);
    return out;
}
