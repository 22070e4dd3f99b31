// context_help_dialogs.cpp: F1 help of the dialogs and tool windows: the control under the pointer
// picks its row in the dialog's table of anchors.
#include "win/frame/context_help_dialogs.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/terms.h"
#include "win/frame/context_help.h"
#include "win/wtext.h"

namespace {
struct Anchor {
    int low, high;
    const char *anchor;
};
struct DialogTable {
    const char *handler;
    const char *page;
    const Anchor *rows;
    std::size_t count;
};
#define ROWS(name) name, sizeof name / sizeof name[0]

const Anchor kProperty[] = {
    {0, 0, "top"}, {210, 210, "EDITDESIGNATION"}, {220, 220, "EDITSHORTTEXT"}, {300, 300, "CHECKUMWELT"},
    {301, 301, "CHECKCRITICAL"}, {302, 302, "CHECKSTATIC"}, {303, 303, "CHECKREADY"}, {304, 304, "CHECKDONE"},
    {305, 305, "CHECKRUNNING"}, {306, 306, "CHECKNONFUNC"}, {307, 307, "CHECKNONEXIST"}, {308, 308, "CHECKSIMPLE"},
    {309, 309, "CHECKAUTO"}, {320, 320, "RADIOPROJ"}, {321, 321, "RADIOPROD"}, {322, 322, "RADIOPLAN"},
    {323, 323, "PRESENTATION"}, {400, 400, "LISTREF"}, {410, 410, "LISTREF"}, {500, 500, "BUTTONTEXTDESC"},
    {501, 501, "BUTTONTEXTNOTE"}, {502, 502, "BUTTONBROWSE"}, {503, 503, "BUTTONREF"}, {504, 504, "BUTTONSTART"},
    {505, 505, "BUTTONDELETE"}, {506, 506, "BUTTONCHANGE"}, {507, 507, "BUTTONTEXTLOG"}, {900, 900, "EDITVERNR"}};
const Anchor kAttributeRows[] = {{200, 200, "LISTVIEW"}, {211, 211, "KEY"},     {221, 221, "STRING"},
                                 {230, 230, "APPLY"},    {231, 231, "TYPE"},    {240, 240, "QUIT"},
                                 {241, 241, "FORMULA"},  {250, 250, "CANCEL"},  {251, 251, "COMMENT"},
                                 {260, 260, "UP"},       {270, 270, "DOWN"},    {280, 280, "DELETE"},
                                 {290, 290, "CLEAR"}};
const Anchor kAttributePage[] = {{0, 0, "top"}, {190, 190, "top"}};
const Anchor kAttributeDialog[] = {{0, 0, ""}, {190, 190, ""}};
const Anchor kPerson[] = {{0, 0, "top"},          {100, 100, "EDITNAME"}, {110, 110, "EDITCODE"},
                          {120, 120, "EDITADDRESS"}, {130, 130, "EDITZIP"}, {140, 140, "EDITCITY"},
                          {150, 150, "EDITDEP"},   {160, 160, "EDITTEL"},  {170, 170, "EDITCELL"},
                          {180, 180, "EDITFAX"},   {190, 190, "EDITEMAIL"}, {800, 800, "BUTTONMAIL"},
                          {1001, 1001, "SMALLPICTURE"}};
const Anchor kSettings[] = {{0, 0, "top"},          {310, 318, "CHECKL"},       {600, 600, "EDITPICNAME1"},
                            {610, 610, "EDITPICNAME2"}, {620, 620, "EDITPICNAME3"}, {630, 630, "EDITPICNAME4"},
                            {700, 700, "BTNPICNAME"}, {710, 710, "BTNPICNAME"},   {720, 720, "BTNPICNAME"},
                            {730, 730, "BTNPICNAME"}, {740, 740, "BTNAPPLY"}};
const Anchor kContent[] = {{0, 0, "top"}, {905, 905, "PRODTREE"}, {910, 910, "BTNADDPROD"},
                           {920, 920, "BTNDELPROD"}, {930, 930, "BTNPRINTPROD"}};
const Anchor kObjectL[] = {{0, 0, "top"}, {1, 1, "OK"}, {2, 2, "CANCEL"}, {1000, 1000, "BIGPICTURE"}};
const Anchor kObjectS[] = {{0, 0, "top"},           {1, 1, "OK"},
                           {2, 2, "CANCEL"},        {1000, 1000, "BIGPICTURE"},
                           {1200, 1200, "SIMPLE_TEXT"}, {42001, 42001, "OK"},
                           {42002, 42002, "CANCEL"}, {42003, 42003, "BTNPICNAME1"},
                           {42004, 42004, "BTNAPPLY"}, {42005, 42005, "EDITPICNAME1"},
                           {42006, 42006, "CHECKADVANCED"}, {42008, 42008, "EDITDESIGNATION"},
                           {42009, 42009, "PRINT_OD"}, {42010, 42010, "ATTRIBUTE"},
                           {42101, 42109, "CHECKL"}};
const Anchor kDocRef[] = {{0, 0, ""},         {1100, 1100, "HEADER"}, {1110, 1110, "SUMMARY"}, {1120, 1120, "PATH"},
                          {1130, 1130, "BROWSE"}, {1140, 1140, "DONE"},  {1150, 1150, "CANCEL"}};
const Anchor kAddProd[] = {{100, 100, "COMBOPRODS"},   {101, 101, "BUTTONOK"},   {102, 102, "BUTTONCANCEL"},
                           {103, 103, "RADIOPRODUCT"}, {104, 104, "RADIOITEM"}, {1002, 1002, "UPDATEPRODDIALOG"}};
const Anchor kEditor[] = {{0, 0, "TEXT"}, {42001, 42001, "CLOSE"}, {42002, 42002, "CANCEL"},
                          {42003, 42003, "PRINT"}, {42004, 42004, "TEXT"}};
const Anchor kSearch[] = {{100, 100, "VIEW_HISTORY"},    {200, 200, "COLUMN_NAMES"},  {300, 300, "CHANGE_VIEW"},
                          {500, 500, "NHITS_LABEL"},     {600, 600, "COMMAND_HISTORY"}, {700, 700, "RESULT_HISTORY"},
                          {800, 800, "SEARCH"},          {900, 900, "PRINT"},         {1000, 1000, "QUIT"},
                          {1010, 1011, "SHOW_EMPTY"},    {1100, 1100, "CLEAR"},       {1200, 1200, "CENTER"}};
const Anchor kTextSearch[] = {{0, 0, "top"},           {31, 31, "OR_LOGIC"},   {32, 32, "AND_LOGIC"},
                              {33, 33, "CASE"},        {34, 34, "NOCASE"},     {35, 35, "BLANK"},
                              {36, 36, "BUTTON_SEARCH"}, {37, 37, "BUTTON_CANCEL"}, {38, 38, "EDIT_STRING1"},
                              {39, 39, "EDIT_STRING2"}};
const Anchor kPrint[] = {{0, 0, "top"},          {42001, 42001, "LMARGIN"}, {42002, 42002, "TMARGIN"},
                         {42003, 42003, "RMARGIN"}, {42004, 42004, "BMARGIN"}, {42105, 42105, "PRINT"},
                         {42106, 42106, "CANCEL"},  {42107, 42107, "SETUP"},   {42200, 42200, "H_NAME"},
                         {42201, 42201, "H_DATE"},  {42202, 42202, "H_TIME"},  {42203, 42203, "H_PAGE"},
                         {42210, 42210, "F_NAME"},  {42211, 42211, "F_DATE"},  {42212, 42212, "F_TIME"},
                         {42213, 42213, "F_PAGE"},  {42310, 42310, "ALTERNATING"}};
const Anchor kCalcTabs[] = {{0, 0, "ENTRE"}, {1, 1, "MAX"}, {2, 2, "MIN"}, {3, 3, "SUM"}, {4, 4, "ECONOMY"},
                            {30001, 30001, "EDITCALCTYPE"}, {30002, 30002, "COSTSTYPE_EXPENSE"},
                            {30003, 30003, "COSTSTYPE_INCOME"}, {30004, 30004, "COSTSTYPE_PROFIT"}};
const Anchor kCalcMain[] = {{0, 0, "top"}, {1, 1, "IDOK"}, {2, 2, "IDCANCEL"}};
const Anchor kTextNote[] = {{0, 0, "top"},         {1001, 1001, "DESIGNATION"}, {1002, 1002, "TEXT"},
                            {1003, 1003, "XCOORD"}, {1004, 1004, "YCOORD"},     {1005, 1005, "WIDHT"},
                            {1006, 1006, "HEIGHT"}, {1007, 1007, "FONT"},       {1008, 1008, "SIZE"},
                            {1017, 1017, "DELETE"}, {1018, 1018, "OK"},         {1019, 1019, "CANCEL"},
                            {1020, 1020, "LAYER_FRAME"}, {1021, 1021, "FRAME"}};
const Anchor kItemManager[] = {{0, 0, ""},          {42108, 42108, ""},      {42000, 42000, "TYPE"},
                               {42300, 42300, "TYPE"}, {42001, 42001, "PATH"}, {42301, 42301, "PATH"},
                               {42100, 42100, "CANCEL"}, {42101, 42101, "OK"},   {42102, 42102, "BROWSE"},
                               {42103, 42103, "ATTACH"}, {42104, 42104, "DEATTACH"}, {42105, 42105, "ADD"},
                               {42106, 42106, "UPDATE"}, {42107, 42107, "DEL"},   {42200, 42200, "LV"}};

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

const DialogTable *tableOf(const char *handler) {
    for (const DialogTable &t : kDialogs)
        if (std::strcmp(t.handler, handler) == 0) return &t;
    return nullptr;
}

const char *lookup(const Anchor *rows, std::size_t n, int id) {
    for (std::size_t i = 0; i < n; ++i)
        if (id >= rows[i].low && id <= rows[i].high) return rows[i].anchor;
    return nullptr;
}

const char *attributeAnchor(int id, bool dialog) {
    if (const char *a = dialog ? lookup(ROWS(kAttributeDialog), id) : lookup(ROWS(kAttributePage), id)) return a;
    return lookup(ROWS(kAttributeRows), id);
}

// The topic "page#anchor" for the request's window, or the debug report without a row.
void showDialogTopic(HELPINFO *request, const char *handler, const char *page, const char *anchor, int id) {
    if (!anchor) {
        reportMissingHelpCase(request, handler, id, __LINE__);
        return;
    }
    char topic[HELP_TOPIC_SIZE];
    std::snprintf(topic, sizeof topic, "%s#%s", page, anchor);
    showHelpTopic(helpRequestOwner(request), topic);
}

void showFromTable(HELPINFO *request, const char *handler, int id) {
    const DialogTable *t = tableOf(handler);
    if (!t) return;
    showDialogTopic(request, handler, t->page, lookup(t->rows, t->count, id), id);
}

std::string className(HWND window) {
    wchar_t name[64] = {0};
    if (window) GetClassNameW(window, name, 64);
    return fromWide(name);
}

HWND currentPage(HWND dialog) { return (HWND)GetPropW(dialog, L"dlg"); }

void bitmapSize(HWND window, int *width, int *height) {
    *width = *height = -1;
    HBITMAP bitmap = window ? (HBITMAP)GetPropW(window, L"picture") : nullptr;
    BITMAP info;
    if (bitmap && GetObjectW(bitmap, sizeof info, &info)) {
        *width = info.bmWidth;
        *height = info.bmHeight;
    }
}

POINT clientPoint(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return screen;
}

// F1 over a control of a dialog whose rows are the table named after its handler.
void helpFromControlTable(HELPINFO *request, HWND dialog, const char *handler) {
    showFromTable(request, handler, ctrlIdAtPoint(request->MousePos.x, request->MousePos.y, dialog));
}

// The control under the pointer in an object dialog: its picture (1000), an editor (1200, and
// onEditor set), else the child control's id (0 over the dialog itself).
int objectDialogControlId(HWND dialog, POINT screen, bool *onEditor) {
    POINT p = clientPoint(dialog, screen);
    HWND child = ChildWindowFromPoint(dialog, p);
    *onEditor = false;
    if (pictureIdAtPoint(dialog, p.x, p.y) == 1000) return 1000;
    if (!child || child == dialog) return 0;
    if (isEditClassWindow(child)) {
        *onEditor = true;
        return 1200;
    }
    return (int)GetWindowLongPtrW(child, GWL_ID);
}
} // namespace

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
        int k = kind >= 0 && kind <= 2 ? kind : 0;
        if (id == 0) return kinds[k];
        if (id == 400) return views[k];
    }
    if (std::strcmp(handler, "calcdlgTabs_q9Helper") == 0 && id >= 0 && id <= 4) {
        static const char *const tabs[] = {"ENTRE", "MAX", "MIN", "SUM", "ECONOMY"};
        return tabs[id];
    }
    const DialogTable *t = tableOf(handler);
    const char *a = t ? lookup(t->rows, t->count, id) : nullptr;
    return a ? a : "";
}

int ctrlIdAtPoint(int x, int y, HWND window) {
    POINT p = clientPoint(window, POINT{x, y});
    HWND child = ChildWindowFromPoint(window, p);
    return child ? (int)GetWindowLongPtrW(child, GWL_ID) : 0;
}

int pointInRect(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

int pointInTabControl(int x, int y, HWND dialog) {
    HWND tab = (HWND)GetPropW(dialog, L"tabwnd");
    RECT r;
    if (!tab || !GetWindowRect(tab, &r)) return 0;
    return pointInRect(x, y, r.left, r.top, r.right, r.bottom);
}

int isSimpleObjectDialog(HWND window) { return className(window) == "#32770"; }
int isEditClassWindow(HWND window) { return className(window) == "EditClass"; }

RECT pictureRect(HWND dialog) {
    bool simple = isSimpleObjectDialog(dialog);
    RECT r = simple ? RECT{535, 21, 745, 251} : RECT{498, 11, 746, 357};
    int width, height;
    bitmapSize(dialog, &width, &height);
    if (width >= 0 && width < r.right - r.left) {
        if (!simple) r.left += (r.right - r.left - width) / 2;
        r.right = r.left + width + 4;
    }
    if (height >= 0 && height < r.bottom - r.top) {
        if (!simple) r.top += (r.bottom - r.top - height) / 2;
        r.bottom = r.top + height + 4;
    }
    return r;
}

int pictureIdAtPoint(HWND dialog, int x, int y) {
    RECT r = pictureRect(dialog);
    return pointInRect(x, y, r.left, r.top, r.right, r.bottom) ? 1000 : 0;
}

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
    return pointInRect(x, y, r.left, r.top, r.right, r.bottom) ? 1001 : 0;
}

int pointInDroppedRefList(HWND dialog, int x, int y) {
    HWND page = currentPage(dialog);
    HWND combo = page ? GetDlgItem(page, 400) : nullptr;
    if (!combo || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return 0;
    if (!GetPropW(dialog, L"information")) return 0;
    int rows = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    if (rows <= 0) rows = 5;
    if (rows > 6) rows = 6;
    int itemHeight = (int)SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    RECT client;
    GetClientRect(combo, &client);
    return pointInRect(x, y, 125, 255, 425, 255 + client.bottom + rows * itemHeight);
}

int searchDialogKind(HWND window) {
    wchar_t title[32] = {0};
    GetWindowTextW(window, title, 32);
    std::string text = fromWide(title);
    std::string job = translate("Jobblista för"), sum = translate("Summor i");
    if (text.compare(0, job.size(), job) == 0) return 2;
    if (text.compare(0, sum.size(), sum) == 0) return 1;
    return 0;
}

void tabHelp(HELPINFO *request, HWND dialog) {
    if (g_addProductHelped) {
        g_addProductHelped = 0;
        return;
    }
    if (request->iContextType == HELPINFO_MENUITEM) {
        int id = request->iCtrlId;
        const char *anchor = id >= 46010 && id <= 46030 && id % 10 == 0 ? kEditFieldAnchors[(id - 46010) / 10] : nullptr;
        if (anchor) showDialogTopic(request, "tabCutnPaste_q9Helper", "Q9GuiDialogRole", anchor, id);
        else if (id == 177 || (id >= 768 && id <= 772)) logOnly("F1 i ett editfält på en objektdialog");
        else reportMissingHelpCase(request, "tabCutnPaste_q9Helper", id, __LINE__);
        return;
    }
    int x = request->MousePos.x, y = request->MousePos.y;
    if (!pointInTabControl(x, y, dialog)) {
        bool onEditor;
        const int id = objectDialogControlId(dialog, request->MousePos, &onEditor);
        if (onEditor) reportMissingHelpCase(request, "tabMain_q9Helper", id, __LINE__);
        else showFromTable(request, "tabMain_q9Helper", id);
        return;
    }
    HWND tab = (HWND)GetPropW(dialog, L"tabwnd");
    int selected = tab ? (int)SendMessageW(tab, TCM_GETCURSEL, 0, 0) : -1;
    HWND page = currentPage(dialog);
    int id = page ? ctrlIdAtPoint(x, y, page) : 0;
    switch (selected) {
    case 0:
        if (pointInDroppedRefList(dialog, clientPoint(page, request->MousePos).x,
                                  clientPoint(page, request->MousePos).y))
            id = 400;
        showFromTable(request, "tabFlapsProperty_q9Helper", id);
        break;
    case 1:
        showDialogTopic(request, "tabFlapsAttribute_q9Helper", "Q9GuiDialogAttribute", attributeAnchor(id, false), id);
        break;
    case 2:
    case 3:
    case 4:
        if (id == 0) {
            POINT p = clientPoint(dialog, request->MousePos);
            id = smallPictureIdAtPoint(dialog, p.x, p.y);
        }
        showFromTable(request, "tabFlapsPersonalInfo_q9Helper", id);
        break;
    case 5: showFromTable(request, "tabFlapsSettings_q9Helper", id); break;
    case 6: showFromTable(request, "tabFlapsContent_q9Helper", id); break;
    default: reportMissingHelpCase(request, "tabFlaps_q9Helper", selected, __LINE__); break;
    }
}

void smallobj_q9Helper(HELPINFO *request, HWND dialog) {
    bool onEditor;
    showFromTable(request, "smallobj_q9Helper", objectDialogControlId(dialog, request->MousePos, &onEditor));
}

void docRefdlg_q9Helper(HELPINFO *request, HWND dialog) { helpFromControlTable(request, dialog, "docRefdlg_q9Helper"); }

void prodDialog_q9Helper(HELPINFO *request, HWND dialog) {
    helpFromControlTable(request, dialog, "prodDialog_q9Helper");
    g_addProductHelped = 1;
}

void edit_q9Helper(HELPINFO *request, HWND dialog) { helpFromControlTable(request, dialog, "edit_q9Helper"); }

void search_q9Helper(HELPINFO *request, HWND dialog) {
    int id = ctrlIdAtPoint(request->MousePos.x, request->MousePos.y, dialog);
    const char *anchor = dialogHelpAnchor("search_q9Helper", id, searchDialogKind(dialog));
    showDialogTopic(request, "search_q9Helper", "Q9GuiDialogSearch", *anchor ? anchor : nullptr, id);
}

void textsearch_q9Helper(HELPINFO *request, HWND dialog) {
    helpFromControlTable(request, dialog, "textsearch_q9Helper");
}

void printdlg_q9Helper(HELPINFO *request, HWND dialog) { helpFromControlTable(request, dialog, "printdlg_q9Helper"); }

void calcdlgHelp(HELPINFO *request, HWND dialog) {
    int x = request->MousePos.x, y = request->MousePos.y;
    if (pointInTabControl(x, y, dialog)) {
        HWND page = currentPage(dialog);
        int id = page ? ctrlIdAtPoint(x, y, page) : 0;
        if (id == 0) {
            HWND tab = (HWND)GetPropW(dialog, L"tabwnd");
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
void addRows(std::vector<std::string> &out, const char *page, const Anchor *rows, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(std::string(page) + "#" + rows[i].anchor);
}
} // namespace

std::vector<std::string> dialogHelpTopics() {
    std::vector<std::string> out;
    for (const DialogTable &t : kDialogs) addRows(out, t.page, t.rows, t.count);
    addRows(out, "Q9GuiDialogAttribute", ROWS(kAttributePage));
    addRows(out, "Q9GuiDialogAttribute", ROWS(kAttributeDialog));
    addRows(out, "Q9GuiDialogAttribute", ROWS(kAttributeRows));
    for (int kind = 0; kind < 3; ++kind)
        for (int id : {0, 400}) out.push_back(std::string("Q9GuiDialogSearch#") + dialogHelpAnchor("search_q9Helper", id, kind));
    for (int tab = 0; tab <= 4; ++tab)
        out.push_back(std::string("Q9GuiDialogCalc#") + dialogHelpAnchor("calcdlgTabs_q9Helper", tab, 0));
    for (const char *a : kEditFieldAnchors) out.push_back(std::string("Q9GuiDialogRole#") + a);
    return out;
}
