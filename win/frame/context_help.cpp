// context_help.cpp: F1 help. Every request is decided afresh from the request, the menus and
// windows that exist at that moment and the current diagram; the tables are fixed in the code.
#include "win/frame/context_help.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/frame/frame_hooks.h"
#include "win/frame/drawboard.h"
#include "frame/board.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "win/frame/helper.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "model/env.h"
#include "model/q9obj.h"
#include "win/frame/toolbar.h"
#include "win/frame/wm_command.h"
#include "win/wtext.h"

const char *const kGroupListHelp = "diagramgrupp";
const char *const kDiagramCaptionHelp = "diagramCaption";

namespace {

struct Row {
    int low, high;
    const char *page; // "File" for "Q9GuiFile"
    const char *anchor;
};

const Row kMain[] = {
    {40010, 40010, "File", "FILE_OPEN"}, {40020, 40020, "File", "FILE_SAVE"}, {40030, 40030, "File", "FILE_EXIT"},
    {40040, 40040, "File", "FILE_SAVEAS"}, {40050, 40050, "File", "FILE_NEW"}, {40060, 40060, "File", "FILE_CLOSE"},
    {40070, 40070, "File", "FILE_NEWWORKSPACE"}, {40080, 40080, "File", "FILE_OPENWORKSPACE"},
    {40090, 40090, "File", "FILE_SAVEWORKSPACE"}, {40100, 40100, "File", "FILE_CLOSEWORKSPACE"},
    {40110, 40110, "File", "FILE_SAVEALL"}, {40120, 40120, "File", "FILE_PRINT"},
    {40140, 40140, "File", "FILE_OPTIONS"}, {40203, 40203, "File", "FILE_OPTIONS1"},
    {40204, 40204, "File", "ENLARGE"}, {60100, 60107, "File", "FILE_LAST"},
    {40210, 40210, "Edit", "EDIT_UNDO"}, {40220, 40220, "Edit", "EDIT_REDO"}, {40230, 40230, "Edit", "EDIT_CUT"},
    {40240, 40240, "Edit", "EDIT_COPY"}, {40250, 40250, "Edit", "EDIT_PASTE"}, {40255, 40255, "Edit", "EDIT_DELETE"},
    {40260, 40260, "Edit", "EDIT_ADDtoWORKSPACE"}, {40270, 40270, "Edit", "EDIT_DELETEfromWORKSPACE"},
    {40280, 40280, "Edit", "EDIT_MARK"},
    {40310, 40310, "View", "VIEW_GRID"}, {40320, 40320, "View", "VIEW_FULL"}, {40330, 40330, "View", "VIEW_ZOOMIN"},
    {40340, 40340, "View", "VIEW_ZOOMOUT"},
    {40131, 40131, "Tools", "TOOLS_SNAP"}, {40142, 40142, "Tools", "TOOLS_ITEMLIST"},
    {40143, 40143, "Tools", "TOOLS_PRODLIST"}, {40153, 40153, "Tools", "TOOLS_CONTACTLIST"},
    {40158, 40158, "Tools", "TOOLS_REFLIST"}, {40159, 40159, "Tools", "TOOLS_PICTURELIST"},
    {40161, 40161, "Tools", "TOOLS_CALC"}, {40162, 40162, "Tools", "TOOLS_ATTRIBUTE"},
    {40174, 40174, "Tools", "TOOLS_PICTURELISTONE"}, {40175, 40175, "Tools", "TOOLS_PICTURELISTTWO"},
    {40176, 40176, "Tools", "TOOLS_TEXTSEARCH"}, {40180, 40180, "Tools", "TOOLS_IMPORT"},
    {40199, 40199, "Tools", "TOOLS_ANCESTORLISTONE"}, {40200, 40200, "Tools", "TOOLS_TRACECOLOR"},
    {40201, 40201, "Tools", "TOOLS_ANCESTORLISTTWO"}, {40202, 40202, "Tools", "TOOLS_ANCESTORLIST"},
    {45092, 45092, "Tools", "TOOLS_SEARCH"}, {45093, 45093, "Tools", "TOOLS_EXPORTTODB"},
    {45094, 45094, "Tools", "TOOLS_EXPORTTOXML"}, {45095, 45095, "Tools", "TOOLS_JOBLIST"},
    {45096, 45096, "Tools", "TOOLS_SUM"}, {45097, 45097, "Tools", "TOOLS_GENERCHECK"},
    {45098, 45098, "Tools", "TOOLS_GENERINV"}, {45100, 45100, "Tools", "TOOLS_EXPORTTOHTML"},
    {40157, 40157, "Windows", "WINDOWS_MINIMIZEALL"}, {40510, 40510, "Windows", "WINDOWS_NEWWINDOW"},
    {40520, 40520, "Windows", "WINDOWS_CLOSEWINDOW"}, {40530, 40530, "Windows", "WINDOWS_CLOSEALL"},
    {40540, 40547, "Windows", "WINDOWS_INSERTEDFILE"}, {40550, 40550, "Windows", "WINDOWS_WINDOWS"},
    {40141, 40141, "Help", "HELP_TOD"}, {40168, 40168, "Help", "HELP_ABOUTHELP"}, {40169, 40169, "Help", "HELP_INDEX"},
    {40170, 40170, "Help", "HELP_CONTENT"}, {40410, 40410, "Help", "HELP_LASTERR"},
    {40420, 40420, "Help", "HELP_ABOUT"},
    {40099, 40099, "DrawingTable", "RMENU_TEXTMALLAR"}, {40101, 40102, "DrawingTable", "RMENU_TEXTMALLAR"},
    {45200, 45200, "", "produktvaljare"},
};

const Row kChild[] = {
    {40107, 40107, "Diagram", "IDLE_VERNR"}, {40119, 40119, "Diagram", "IDLE_MAKENEWOBJECT_REFERENCE"},
    {40120, 40120, "Diagram", "IDLE_SHOWSHORTTEXT"}, {40121, 40121, "Diagram", "IDLE_EDIT"},
    {40129, 40129, "Diagram", "IDLE_DELQUEST"}, {40156, 40156, "Diagram", "IDLE_CENTER"},
    {40177, 40177, "Diagram", "IDLE_SHOWATTRS"}, {40178, 40178, "Diagram", "IDLE_MAKENEWOBJECT_NOTE"},
    {40600, 40699, "Diagram", "IDLE_OPENDOCREF"}, {42100, 42100, "Diagram", "IDLE_SHOWPIPES"},
    {42110, 42110, "Diagram", "IDLE_SHOWSIGNALS"}, {42120, 42120, "Diagram", "IDLE_MAKENEWOBJECT_EVENT"},
    {42130, 42130, "Diagram", "IDLE_MAKENEWOBJECT_PROCESS"}, {42140, 42140, "Diagram", "IDLE_MAKENEWOBJECT_RESOURCE"},
    {42150, 42150, "Diagram", "IDLE_MAKENEWOBJECT_STORE"}, {42160, 42160, "Diagram", "IDLE_MAKENEWOBJECT_TERMINAL"},
    {42170, 42170, "Diagram", "IDLE_SHOWINFORMATION"}, {42175, 42175, "Diagram", "IDLE_SHOWGRAPHIC"},
    {42180, 42180, "Diagram", "IDLE_LASTERR"}, {42190, 42190, "Diagram", "IDLE_FLIPZOOM"},
    {50200, 50200, "Diagram", "IDLE_MAKENEWOBJECT"}, {62000, 62255, "Diagram", "IDLE_EDITNOTE"},
    {40111, 40111, "Process", "INRECT_DELETE"}, {40800, 40899, "Process", "INRECT_OPENDOCREF"},
    {42210, 42210, "Process", "INRECT_CHANGEBACKGROUNDCOLOR"}, {42220, 42220, "Process", "INRECT_DETAIL"},
    {42230, 42230, "Process", "INRECT_MARK"}, {42240, 42240, "Process", "INRECT_SHOWINFORMATION"},
    {42250, 42250, "Process", "INRECT_SHOWSHORTTEXT"}, {42260, 42260, "Process", "INRECT_EDIT"},
    {42270, 42270, "Process", "INRECT_CENTER"},
    {40103, 40103, "Flow", "INPIPE_FORWARD"}, {40104, 40104, "Flow", "INPIPE_BACKWARD"},
    {40108, 40108, "Flow", "INPIPE_SHOWSHORTTEXT"}, {40114, 40114, "Flow", "INPIPE_DELETE"},
    {40152, 40152, "Flow", "INPIPE_ADVANCED"}, {40154, 40154, "Flow", "INPIPE_CUTFLOW"},
    {40160, 40160, "Flow", "INPIPE_SIMPLE"}, {40172, 40172, "Flow", "INPIPE_CENTER"},
    {40700, 40799, "Flow", "INPIPE_OPENDOCREF"}, {42310, 42310, "Flow", "INPIPE_MARK"},
    {42320, 42320, "Flow", "INPIPE_SHOWINFORMATION"}, {42330, 42330, "Flow", "INPIPE_EDIT"},
    {42340, 42340, "Flow", "INPIPE_DETAIL"},
    {40112, 40112, "Event", "INEVENT_DELETE"}, {40145, 40145, "Event", "INEVENT_SHOWSHORTTEXT"},
    {42410, 42410, "Event", "INEVENT_MARK"}, {42420, 42420, "Event", "INEVENT_SHOWINFORMATION"},
    {42430, 42430, "Event", "INEVENT_EDIT"}, {42440, 42440, "Event", "INEVENT_CHANGEBGCOLOR"},
    {42450, 42450, "Event", "INEVENT_DETAIL"}, {42460, 42460, "Event", "INEVENT_CENTER"},
    {40115, 40115, "Resource", "INRESOURCE_DELETE"}, {40900, 40999, "Resource", "INRESOURCE_OPENDOCREF"},
    {42510, 42510, "Resource", "INRESOURCE_MARK"}, {42520, 42520, "Resource", "INRESOURCE_SHOWINFORMATION"},
    {42530, 42530, "Resource", "INRESOURCE_SHOWSHORTTEXT"}, {42540, 42540, "Resource", "INRESOURCE_EDIT"},
    {42550, 42550, "Resource", "INRESOURCE_CHANGEBACKGROUNDCOLOR"}, {42560, 42560, "Resource", "INRESOURCE_CENTER"},
    {40105, 40105, "Signal", "INSIGNAL_FORWARD"}, {40106, 40106, "Signal", "INSIGNAL_BACKWARD"},
    {40116, 40116, "Signal", "INSIGNAL_DELETE"}, {40148, 40148, "Signal", "INSIGNAL_SHOWSHORTTEXT"},
    {40166, 40166, "Signal", "INSIGNAL_CUTSIGNAL"}, {40173, 40173, "Signal", "INSIGNAL_CENTER"},
    {42600, 42600, "Signal", "INSIGNAL_MARK"}, {42610, 42610, "Signal", "INSIGNAL_SHOWINFORMATION"},
    {42620, 42620, "Signal", "INSIGNAL_EDIT"},
    {40117, 40117, "Store", "INSTORE_DELETE"}, {41000, 41099, "Store", "INSTORE_OPENDOCREF"},
    {42710, 42710, "Store", "INSTORE_MARK"}, {42720, 42720, "Store", "INSTORE_SHOWINFORMATION"},
    {42730, 42730, "Store", "INSTORE_SHOWSHORTTEXT"}, {42740, 42740, "Store", "INSTORE_EDIT"},
    {42750, 42750, "Store", "INSTORE_CHANGEBACKGROUNDCOLOR"}, {42760, 42760, "Store", "INSTORE_DETAIL"},
    {42770, 42770, "Store", "INSTORE_CENTER"},
    {40118, 40118, "Terminal", "INTERMINAL_DELETE"}, {42810, 42810, "Terminal", "INTERMINAL_MARK"},
    {42820, 42820, "Terminal", "INTERMINAL_SHOWINFORMATION"}, {42830, 42830, "Terminal", "INTERMINAL_EDIT"},
    {42840, 42840, "Terminal", "INTERMINAL_CHANGEBACKGROUNDCOLOR"}, {42850, 42850, "Terminal", "INTERMINAL_CENTER"},
    {40113, 40113, "Link", "INLINK_DELETE"}, {40132, 40132, "Link", "INLINK_SHOWINFORMATION"},
    {40133, 40133, "Link", "INLINK_EDIT"}, {40146, 40146, "Link", "INLINK_SHOWSHORTTEXT"},
    {40171, 40171, "Link", "INLINK_CENTER"}, {44100, 44100, "Link", "INLINK_MARK"},
    {40122, 40122, "Reference", "INREFERENCE_SHOWINFORMATION"}, {40123, 40123, "Reference", "INREFERENCE_EDIT"},
    {40124, 40124, "Reference", "INREFERENCE_MARK"}, {40125, 40125, "Reference", "INREFERENCE_DELETE"},
    {40126, 40126, "Reference", "INREFERENCE_CENTER"},
    {40127, 40127, "Reference", "INREFERENCE_CHANGEBACKGROUNDCOLOR"}, {40128, 40128, "Reference", "INREFERENCE_GOTO"},
    {40147, 40147, "Reference", "INREFERENCE_SHOWSHORTTEXT"}, {50000, 50000, "Reference", "INREFERENCE_INREF"},
    {60000, 60000, "Reference", "INREFERENCE_OUTREF"}, {50100, 50100, "OHelp", "MENU_HELP"},
};

struct KindAction {
    int id;
    const char *action;
};
const KindAction kKindActions[] = {{40109, "CENTER"}, {40110, "DETAIL"}, {43100, "UNMARK"},
                                   {43110, "SHOWINFORMATION"}, {43120, "SHOWSHORTTEXT"}, {43130, "EDIT"},
                                   {43140, "CHANGEBACKGROUNDCOLOR"}, {43150, "DELETE"}};

// The type word and IN word of each kind in the topics of kind-dependent items; "OBJECT" without
// a current object.
struct KindTopic {
    int kind;
    const char *type, *in;
};
const KindTopic kKindTopics[] = {{PIPE_Q9, "Flow", "INPIPE"},          {PROCESS_Q9, "Process", "INRECT"},
                                 {EVENT_Q9, "Event", "INEVENT"},       {6, "Store", "INSTORE"},
                                 {STORE_Q9, "Store", "INSTORE"},       {SIGNAL_Q9, "Signal", "INSIGNAL"},
                                 {TERMINAL_Q9, "Terminal", "INTERMINAL"}, {RESOURCE_Q9, "Resource", "INRESOURCE"},
                                 {LINK_Q9, "Link", "INLINK"},          {REFERENCE_Q9, "Reference", "INREFERENCE"}};
const KindTopic kNoObjectTopic = {0, "OBJECT", "OBJECT"};

// Topics named by the handlers themselves.
const char *const kCaptionTopic = "Q9Gui#Q9_CAPTIONBAR";
const char *const kBoardTopic = "Q9Gui#RitbordetQ9";
const char *const kStartTopic = "Q9Gui#";
const char *const kNewTopic = "Q9GuiDrawingTable#top";
const char *const kTemplatesTopic = "Q9GuiDrawingTable#RMENU_TEXTMALLAR";
const char *const kEnlargeTopic = "Q9GuiFile#ENLARGE";
const char *const kInRefTopic = "Q9GuiReference#INREFERENCE_INREF";
const char *const kOutRefTopic = "Q9GuiReference#INREFERENCE_OUTREF";
const char *const kGotoTopic = "Q9GuiReference#INREFERENCE_GOTO";
// Anchors of the page "Q9Gui" named by where the pointer is.
const char *const kMenuBarAnchor = "Menylisten";
const char *const kToolbarAnchor = "toolbar";
const char *const kBasketAnchor = "diagramkorgen";
const char *const kMenuTops[] = {"Q9GuiFile#top",  "Q9GuiEdit#top",    "Q9GuiView#top",
                                 "Q9GuiTools#top", "Q9GuiWindows#top", "Q9GuiHelp#top"};
// The popups of the main menu with topics of their own, in the order they are compared.
enum { POPUP_RECENT, POPUP_OPTIONS, POPUP_ENLARGE, POPUP_PICTURES, POPUP_ANCESTORS, POPUP_HELPME, POPUPS };
const char *const kPopupTopics[POPUPS] = {"Q9GuiFile#FILE_LAST", "Q9GuiFile#FILE_OPTIONS", "Q9GuiFile#ENLARGE",
                                          "Q9GuiTools#TOOLS_PICTURELIST", "Q9GuiTools#TOOLS_ANCESTORLIST",
                                          "Q9GuiHelp#HELP_HELPME"};
enum { STATUS_HELP_PARTS = 8 };

// The context menus known by their first item.
struct FirstItemTopic {
    int id;
    const char *topic;
    int escape;
};
const FirstItemTopic kMenusByFirstItem[] = {{40122, "Q9GuiReference#top", 0},
                                            {40128, "Q9GuiReference#INREFERENCE_GOTO", 0},
                                            {40132, "Q9GuiLink#top", 0},
                                            {40601, "Q9GuiDiagram#IDLE_OPENDOCREF", 0},
                                            {40701, "Q9GuiFlow#INPIPE_OPENDOCREF", 0},
                                            {40801, "Q9GuiProcess#INRECT_OPENDOCREF", 0},
                                            {40901, "Q9GuiResource#INRESOURCE_OPENDOCREF", 0},
                                            {41001, "Q9GuiStore#INSTORE_OPENDOCREF", 0},
                                            {42120, "Q9GuiDiagram#IDLE_MAKENEWOBJECT", 0},
                                            {42170, "Q9GuiDiagram#top", 0},
                                            {42240, "Q9GuiProcess#top", 0},
                                            {42320, "Q9GuiFlow#top", 0},
                                            {42420, "Q9GuiEvent#top", 0},
                                            {42520, "Q9GuiResource#top", 0},
                                            {42610, "Q9GuiSignal#top", 0},
                                            {42720, "Q9GuiStore#top", 0},
                                            {42820, "Q9GuiTerminal#top", 0},
                                            {50001, "Q9GuiReference#INREFERENCE_INREF", 1},
                                            {60001, "Q9GuiReference#INREFERENCE_OUTREF", 1},
                                            {62001, "Q9GuiDiagram#IDLE_EDITNOTE", 0}};

bool isSystemMenuId(int id) {
    return id == SC_SIZE || id == SC_MOVE || id == SC_MINIMIZE || id == SC_MAXIMIZE || id == SC_CLOSE ||
           id == SC_RESTORE;
}

const Row *findRow(const Row *rows, std::size_t n, int id) {
    for (std::size_t i = 0; i < n; ++i)
        if (id >= rows[i].low && id <= rows[i].high) return &rows[i];
    return nullptr;
}

const char *formatTopic(const Row *row, char *out, int size) {
    if (size <= 0) return out;
    if (!row) out[0] = 0;
    else std::snprintf(out, (std::size_t)size, "Q9Gui%s#%s", row->page, row->anchor);
    return out;
}

void postEscape(int times) {
    HWND main = getMainWindow();
    for (int i = 0; i < times; ++i) {
        PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(main, WM_KEYUP, VK_ESCAPE, 0);
    }
}

std::string menuTextAt(HMENU menu, UINT position, int limit) {
    wchar_t text[128] = {0};
    if (!GetMenuStringW(menu, position, text, limit < 128 ? limit : 128, MF_BYPOSITION)) return std::string();
    return fromWide(text);
}

} // namespace

// ---- topics ---------------------------------------------------------------------------------
HWND helpRequestOwner(const HELPINFO *request) {
    return request && request->iContextType == HELPINFO_WINDOW ? GetParent((HWND)request->hItemHandle) : nullptr;
}

void showHelpTopic(HWND owner, const char *topic) { openHelpFile(owner, 0, "help", topic, "html", 4); }

const char *mainHelpTopic(int id, char *out, int size) {
    return formatTopic(findRow(kMain, sizeof kMain / sizeof kMain[0], id), out, size);
}
const char *childHelpTopic(int id, char *out, int size) {
    return formatTopic(findRow(kChild, sizeof kChild / sizeof kChild[0], id), out, size);
}

void mainWindowHelp(HWND window, const char *anchor) {
    char topic[HELP_TOPIC_SIZE];
    std::snprintf(topic, sizeof topic, "Q9Gui#%s", anchor ? anchor : "");
    showHelpTopic(window, topic);
}

void statusBarHelp(HWND window, const char *anchor) {
    char topic[HELP_TOPIC_SIZE];
    std::snprintf(topic, sizeof topic, "Q9GuiStatusBar#%s", anchor ? anchor : "");
    showHelpTopic(window, topic);
}

void helpTopicFromMenuText(HWND window, const char *text) {
    char copy[HELP_TOPIC_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    if (char *amp = std::strchr(copy, '&')) std::memmove(amp, amp + 1, std::strlen(amp));
    mainWindowHelp(window, copy);
}

void openGuiTopic(HWND window, const char *topic) {
    char full[HELP_TOPIC_SIZE];
    std::snprintf(full, sizeof full, "Q9Gui%s", topic ? topic : "");
    showHelpTopic(window, full);
}

void reportMissingHelpCase(HELPINFO *r, const char *handler, int id, int line) {
    if (!optionValue(OPTV_DEBUG) || !r) return;
    messageBoxF(nullptr, 0, handler,
                "ID %d har ej ännu fått en egen case-sats\nKontrollera om det skall ha en sådan!\n\nAlla medlemmar i "
                "structen\n\nlphi->cbSize:\t\t%d\nlphi->dwContextId:\t\t%d\nlphi->hItemHandle:\t\t0x%x\nlphi->"
                "iContextType:\t%d\nlphi->iCtrlId:\t\t%ld\nlphi->MousePos.x:\t\t%d\nlphi->MousePos.y:\t\t%d\n\n%s() "
                "in file %s at line %d",
                id, (int)r->cbSize, (int)r->dwContextId, (unsigned)(uintptr_t)r->hItemHandle, r->iContextType,
                (long)r->iCtrlId, (int)r->MousePos.x, (int)r->MousePos.y, handler, "helper", line);
}

// ---- the main window ------------------------------------------------------------------------
int mainMenuPointHelp(HELPINFO *request) {
    HWND main = getMainWindow();
    HMENU bar = GetMenu(main);
    HMENU item = (HMENU)request->hItemHandle;
    for (int i = 0; i < 6; ++i)
        if (bar && item == GetSubMenu(bar, i)) {
            showHelpTopic(nullptr, kMenuTops[i]);
            return 1;
        }
    HMENU file = bar ? GetSubMenu(bar, MENU_FILE) : nullptr;
    HMENU options = file ? GetSubMenu(file, 17) : nullptr;
    HMENU tools = bar ? GetSubMenu(bar, MENU_TOOLS) : nullptr;
    HMENU help = bar ? GetSubMenu(bar, MENU_HELP) : nullptr;
    HMENU helpMe = nullptr;
    for (int i = 0; help && i < GetMenuItemCount(help); ++i)
        if (HMENU sub = GetSubMenu(help, i)) helpMe = sub;
    HMENU popups[POPUPS] = {};
    popups[POPUP_RECENT] = file ? GetSubMenu(file, RECENT_FOLDERS_POSITION) : nullptr;
    popups[POPUP_OPTIONS] = options;
    popups[POPUP_ENLARGE] = options ? GetSubMenu(options, 0) : nullptr;
    popups[POPUP_PICTURES] = tools ? GetSubMenu(tools, 20) : nullptr;
    popups[POPUP_ANCESTORS] = tools ? GetSubMenu(tools, 22) : nullptr;
    popups[POPUP_HELPME] = helpMe;
    for (int i = 0; i < POPUPS; ++i)
        if (popups[i] && item == popups[i]) {
            showHelpTopic(nullptr, kPopupTopics[i]);
            return 1;
        }
    if (!item || !IsMenu(item)) return 0;
    int position = MenuItemFromPoint(nullptr, item, request->MousePos);
    if (position < 0) position = 0;
    std::string text = menuTextAt(item, (UINT)position, 64);
    if (text.empty()) return 0;
    if (text == translate("&Nytt")) {
        showHelpTopic(nullptr, kNewTopic);
        return 1;
    }
    if (text == translate("&Inläggning av textmallar") || text == translate("&På")) {
        showHelpTopic(nullptr, kTemplatesTopic);
        return 1;
    }
    return 0;
}

void main_q9Helper(HELPINFO *request) {
    int id = request->iCtrlId;
    HWND owner = helpRequestOwner(request);
    if (id == 0) {
        if (!mainMenuPointHelp(request)) showHelpTopic(owner, kBoardTopic);
        return;
    }
    if (isSystemMenuId(id)) {
        logOnly("F1 i systemmenyn på ritbordet");
        return;
    }
    if (id >= 40187 && id <= 40197) {
        postEscape(2);
        openHelpFile(owner, 0, "help", helpPageOfCommand((UINT)id), "html", 2);
        return;
    }
    if (id >= 40205 && id <= 40208) {
        postEscape(1);
        showHelpTopic(owner, kEnlargeTopic);
        return;
    }
    if (id == 220) {
        openHelpFile(owner, 0, "help", kGroupListHelp, "txt", 1);
        return;
    }
    char topic[HELP_TOPIC_SIZE];
    if (*mainHelpTopic(id, topic, sizeof topic)) {
        showHelpTopic(owner, topic);
        return;
    }
    if (mainMenuPointHelp(request)) return;
    if (optionValue(OPTV_DEBUG)) reportMissingHelpCase(request, "main_q9Helper", id, __LINE__);
    else showHelpTopic(owner, kStartTopic);
}

void main_window_wm_help(HWND window, HELPINFO *request) {
    if (!request) return;
    if (request->iContextType == HELPINFO_MENUITEM) {
        main_q9Helper(request);
        return;
    }
    POINT p = request->MousePos;
    TITLEBARINFO title{};
    title.cbSize = sizeof title;
    bool onTitle = GetTitleBarInfo(window, &title) && PtInRect(&title.rcTitleBar, p);
    // Some systems leave the title bar's rectangle empty; the window's own hit test knows it.
    if (!onTitle) onTitle = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTCAPTION;
    if (onTitle) {
        showHelpTopic(nullptr, kCaptionTopic);
        return;
    }
    HMENU bar = GetMenu(window);
    const char *chosen = nullptr;
    for (int i = 0; bar && i < 6 && !chosen; ++i) {
        RECT r;
        if (GetMenuItemRect(window, bar, (UINT)i, &r) && PtInRect(&r, p)) chosen = kMenuTops[i];
    }
    RECT first, client;
    if (bar && GetMenuItemRect(window, bar, 0, &first) && GetClientRect(window, &client)) {
        first.right = first.left + client.right;
        if (PtInRect(&first, p)) {
            helpTopicFromMenuText(window, kMenuBarAnchor);
            return;
        }
    }
    if (chosen) {
        showHelpTopic(nullptr, chosen);
        return;
    }
    RECT box;
    HWND toolbar = getToolbar();
    if (request->iCtrlId == 0 && toolbar && GetWindowRect(toolbar, &box) && PtInRect(&box, p)) {
        helpTopicFromMenuText(window, kToolbarAnchor);
        return;
    }
    POINT client_p = p;
    ScreenToClient(window, &client_p);
    int row = symbolRowAt(client_p.x, client_p.y);
    if (row > 0) {
        // The rows are indexed by object kind, as the hit test counts them.
        const char *key = boardSymbols()[row].helpKey;
        if (key && *key) {
            openHelpFile(window, 0, "html", translate(key), "html", 2);
            return;
        }
    }
    RECT basket = frameDiagramWindows().basketRect();
    if (basket.right > basket.left && basket.bottom > basket.top) {
        POINT corners[2] = {{basket.left, basket.top}, {basket.right, basket.bottom}};
        MapWindowPoints(window, nullptr, corners, 2);
        RECT screen{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        if (PtInRect(&screen, p)) {
            helpTopicFromMenuText(window, kBasketAnchor);
            return;
        }
    }
    HWND status = getStatusBar();
    if (status && GetWindowRect(status, &box) && PtInRect(&box, p)) {
        int edges[STATUS_HELP_PARTS] = {0};
        int n = (int)SendMessageW(status, SB_GETPARTS, STATUS_HELP_PARTS, (LPARAM)edges);
        for (int i = 0; i < n && i < STATUS_HELP_PARTS; ++i) {
            int left = box.left + (i == 0 ? 0 : edges[i - 1]);
            int right = edges[i] < 0 ? box.right : box.left + edges[i];
            if (p.x >= left && p.x < right) {
                char anchor[16];
                std::snprintf(anchor, sizeof anchor, "part_%d", i + 1);
                statusBarHelp(window, anchor);
                return;
            }
        }
        statusBarHelp(window, "");
        return;
    }
    main_q9Helper(request);
}

// ---- the diagram windows' menus -------------------------------------------------------------
void objectTypeHelp(HELPINFO *request, const char *action) {
    HWND child = (HWND)getCurrentChild();
    Env *env = child ? GetChildEnv((Q9Window)child) : nullptr;
    const KindTopic *words = &kNoObjectTopic;
    if (env && env->current_object) {
        const KindTopic *found = nullptr;
        for (const KindTopic &k : kKindTopics)
            if (k.kind == env->current_object->id) found = &k;
        if (found) words = found;
        else Q9_PANIC();
    }
    char topic[HELP_TOPIC_SIZE];
    std::snprintf(topic, sizeof topic, "%s#%s_%s", words->type, words->in, action);
    openGuiTopic(helpRequestOwner(request), topic);
}

int objectMenuPointHelp(HELPINFO *request) {
    HMENU menu = (HMENU)request->hItemHandle;
    if (!menu || !IsMenu(menu)) return 0;
    HWND owner = nullptr;
    int position = MenuItemFromPoint(nullptr, menu, request->MousePos);
    std::string first = menuTextAt(menu, 0, 64);
    if (position >= 0) {
        int id = (int)GetMenuItemID(menu, position);
        if (id > 50000 && id < 50100) {
            postEscape(1);
            showHelpTopic(owner, kInRefTopic);
            return 1;
        }
        if (id > 60000 && id < 60100) {
            postEscape(1);
            showHelpTopic(owner, kOutRefTopic);
            return 1;
        }
        if (position == 9 && first == translate("&Ändra uppgifter")) {
            showHelpTopic(owner, kGotoTopic);
            return 1;
        }
        return 0;
    }
    int firstId = (int)GetMenuItemID(menu, 0);
    if (firstId == -1) {
        if (first == translate("&till...")) {
            showHelpTopic(owner, kGotoTopic);
            return 1;
        }
        Q9_PANIC();
        return 0;
    }
    if (firstId == 0) return 0;
    for (const FirstItemTopic &m : kMenusByFirstItem)
        if (m.id == firstId) {
            if (m.escape) postEscape(1);
            showHelpTopic(owner, m.topic);
            return 1;
        }
    Q9_PANIC();
    return 0;
}

void child_q9Helper(HELPINFO *request) {
    int id = request->iCtrlId;
    if (isSystemMenuId(id)) {
        logOnly("F1 i systemmenyn på ett diagram");
        return;
    }
    if ((id >= 4096 && id <= 4100) || id == 4102 || id == 4103) {
        logOnly("F1 i scrollmenyn på ett diagram");
        return;
    }
    for (const KindAction &k : kKindActions)
        if (k.id == id) {
            objectTypeHelp(request, k.action);
            return;
        }
    char topic[HELP_TOPIC_SIZE];
    if (*childHelpTopic(id, topic, sizeof topic)) {
        showHelpTopic(helpRequestOwner(request), topic);
        return;
    }
    if (!objectMenuPointHelp(request)) reportMissingHelpCase(request, "child_q9Helper", id, __LINE__);
}

// ---- what F1 and the Help menu can open -------------------------------------------------------
namespace {
void addTopic(std::vector<HelpTarget> &out, const std::string &topic) {
    const std::size_t hash = topic.find('#');
    out.push_back(HelpTarget{"help", topic.substr(0, hash), "html",
                             hash == std::string::npos ? std::string() : topic.substr(hash + 1)});
}
} // namespace

std::vector<HelpTarget> helpTargets() {
    std::vector<HelpTarget> out;
    for (const Row *table : {kMain, kChild}) {
        const std::size_t n = table == kMain ? sizeof kMain / sizeof kMain[0] : sizeof kChild / sizeof kChild[0];
        char topic[HELP_TOPIC_SIZE];
        for (std::size_t i = 0; i < n; ++i) addTopic(out, formatTopic(&table[i], topic, sizeof topic));
    }
    for (const KindAction &a : kKindActions) {
        for (const KindTopic &k : kKindTopics)
            addTopic(out, std::string("Q9Gui") + k.type + "#" + k.in + "_" + a.action);
        addTopic(out, std::string("Q9Gui") + kNoObjectTopic.type + "#" + kNoObjectTopic.in + "_" + a.action);
    }
    for (const char *t : kMenuTops) addTopic(out, t);
    for (const char *t : kPopupTopics) addTopic(out, t);
    for (const char *t : {kCaptionTopic, kBoardTopic, kStartTopic, kNewTopic, kTemplatesTopic, kEnlargeTopic,
                          kInRefTopic, kOutRefTopic, kGotoTopic})
        addTopic(out, t);
    for (const char *a : {kMenuBarAnchor, kToolbarAnchor, kBasketAnchor}) addTopic(out, std::string("Q9Gui#") + a);
    addTopic(out, "Q9GuiStatusBar#");
    for (int i = 1; i <= STATUS_PARTS; ++i) addTopic(out, "Q9GuiStatusBar#part_" + std::to_string(i));
    for (const FirstItemTopic &m : kMenusByFirstItem) addTopic(out, m.topic);
    // The whole pages of the Help menu and of the general help.
    for (UINT id = 40000; id < 46000; ++id)
        if (const char *page = helpPageOfCommand(id)) addTopic(out, page);
    addTopic(out, kGeneralHelpPage);
    out.push_back(HelpTarget{"help", kGroupListHelp, "txt", ""});
    out.push_back(HelpTarget{"help", kDiagramCaptionHelp, "txt", ""});
    for (int i = 0; const char *topic = fsmHelpTopicAt(i); ++i) out.push_back(HelpTarget{"help", topic, "txt", ""});
    // The drawing board's symbols open their pages whole, from the folder "html".
    for (int row = 1; row < SYMBOL_ROWS; ++row)
        if (const char *key = boardSymbols()[row].helpKey)
            if (*key) out.push_back(HelpTarget{"html", translate(key), "html", ""});
    // The dialogs and tool windows.
    for (const std::string &topic : dialogHelpTopics()) addTopic(out, topic);
    return out;
}
