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
#include "window/menuhelp.h"
#include "win/resource.h"
#include "win/wtext.h"

// Turns an F1 request into a help page with an anchor and opens it. For the main window,
// main_window_wm_help passes menu items straight to main_q9Helper and tests other requests by
// pointer position, area by area in a fixed order; what no area claims ends in main_q9Helper as
// well. For diagram windows, child_q9Helper starts from the command id. Both helpers look the id
// up in a table of ranges and turn to the menu handle when no row fits. helpTargets lists the same
// tables and constants as a collection of targets, so a topic added to a handler must be added
// there too.
const char *const kDiagramCaptionHelp = "diagramCaption";

namespace {
// The text help of the diagram-group list.
const char *const kGroupListHelp = "diagramgrupp";

// One help entry: the ids from low to high, both ends included, share one topic. A single command
// has low equal to high, and a run of ids needs just one row.
struct Row {
    int low, high;
    const char *page; // "File" for "Q9GuiFile"
    const char *anchor;
};

// Commands of the main window. findRow takes the first row that fits, so a narrow row must stand
// before a wider one that covers it. The ranges need consecutive ids: FIRST_RECENT_FOLDER_ID to +
// 7 is eight entries, and ID_RMENU_TEXTMALLAR_PA must not be above ID_RMENU_TEXTMALLAR_AV or its
// row never fits. An empty page is allowed: ID_ARTLIST gives "Q9Gui#produktvaljare".
const Row kMain[] = {
    {ID_SADTFILE_OPEN, ID_SADTFILE_OPEN, "File", "FILE_OPEN"},
    {ID_SADTFILE_SAVE, ID_SADTFILE_SAVE, "File", "FILE_SAVE"},
    {ID_SADTFILE_EXIT, ID_SADTFILE_EXIT, "File", "FILE_EXIT"},
    {ID_SADTFILE_SAVEAS, ID_SADTFILE_SAVEAS, "File", "FILE_SAVEAS"},
    {ID_SADTFILE_NEW, ID_SADTFILE_NEW, "File", "FILE_NEW"},
    {ID_SADTFILE_CLOSE, ID_SADTFILE_CLOSE, "File", "FILE_CLOSE"},
    {ID_SADTFILE_NEWWORKSPACE, ID_SADTFILE_NEWWORKSPACE, "File", "FILE_NEWWORKSPACE"},
    {ID_SADTFILE_OPENWORKSPACE, ID_SADTFILE_OPENWORKSPACE, "File", "FILE_OPENWORKSPACE"},
    {ID_SADTFILE_SAVEWORKSPACE, ID_SADTFILE_SAVEWORKSPACE, "File", "FILE_SAVEWORKSPACE"},
    {ID_SADTFILE_CLOSEWORKSPACE, ID_SADTFILE_CLOSEWORKSPACE, "File", "FILE_CLOSEWORKSPACE"},
    {ID_SADTFILE_SAVEALL, ID_SADTFILE_SAVEALL, "File", "FILE_SAVEALL"},
    {ID_SADTFILE_PRINT, ID_SADTFILE_PRINT, "File", "FILE_PRINT"},
    {ID_SADTFILE_OPTIONS, ID_SADTFILE_OPTIONS, "File", "FILE_OPTIONS"},
    {ID_SADTFILE_ITEMMANAGER, ID_SADTFILE_ITEMMANAGER, "File", "FILE_OPTIONS1"},
    {ID_Q9FILE_ENLARGE, ID_Q9FILE_ENLARGE, "File", "ENLARGE"},
    {FIRST_RECENT_FOLDER_ID, FIRST_RECENT_FOLDER_ID + 7, "File", "FILE_LAST"},
    {ID_SADTEDIT_UNDO, ID_SADTEDIT_UNDO, "Edit", "EDIT_UNDO"},
    {ID_SADTEDIT_REDO, ID_SADTEDIT_REDO, "Edit", "EDIT_REDO"}, {ID_SADTEDIT_CUT, ID_SADTEDIT_CUT, "Edit", "EDIT_CUT"},
    {ID_SADTEDIT_COPY, ID_SADTEDIT_COPY, "Edit", "EDIT_COPY"},
    {ID_SADTEDIT_PASTE, ID_SADTEDIT_PASTE, "Edit", "EDIT_PASTE"},
    {ID_SADTEDIT_DELETE, ID_SADTEDIT_DELETE, "Edit", "EDIT_DELETE"},
    {ID_SADTEDIT_ADDTOWORKSPACE, ID_SADTEDIT_ADDTOWORKSPACE, "Edit", "EDIT_ADDtoWORKSPACE"},
    {ID_SADTEDIT_DELETEFROMWORKSPACE, ID_SADTEDIT_DELETEFROMWORKSPACE, "Edit", "EDIT_DELETEfromWORKSPACE"},
    {ID_SADTEDIT_MARK, ID_SADTEDIT_MARK, "Edit", "EDIT_MARK"},
    {ID_SADTVIEW_GRID, ID_SADTVIEW_GRID, "View", "VIEW_GRID"},
    {ID_SADTVIEW_FULL, ID_SADTVIEW_FULL, "View", "VIEW_FULL"},
    {ID_SADTVIEW_ZOOMIN, ID_SADTVIEW_ZOOMIN, "View", "VIEW_ZOOMIN"},
    {ID_SADTVIEW_ZOOMOUT, ID_SADTVIEW_ZOOMOUT, "View", "VIEW_ZOOMOUT"},
    {ID_SADTTOOLS_SNAP, ID_SADTTOOLS_SNAP, "Tools", "TOOLS_SNAP"},
    {ID_SADTTOOLS_ITEMLIST, ID_SADTTOOLS_ITEMLIST, "Tools", "TOOLS_ITEMLIST"},
    {ID_SADTTOOLS_PRODLIST, ID_SADTTOOLS_PRODLIST, "Tools", "TOOLS_PRODLIST"},
    {ID_SADTTOOLS_CONTACTLIST, ID_SADTTOOLS_CONTACTLIST, "Tools", "TOOLS_CONTACTLIST"},
    {ID_SADTTOOLS_REFLIST, ID_SADTTOOLS_REFLIST, "Tools", "TOOLS_REFLIST"},
    {ID_SADTTOOLS_PICTURELIST, ID_SADTTOOLS_PICTURELIST, "Tools", "TOOLS_PICTURELIST"},
    {ID_SADTTOOLS_CALC, ID_SADTTOOLS_CALC, "Tools", "TOOLS_CALC"},
    {ID_SADTTOOLS_ATTRIBUTE, ID_SADTTOOLS_ATTRIBUTE, "Tools", "TOOLS_ATTRIBUTE"},
    {ID_SADTTOOLS_PICTURELISTONE, ID_SADTTOOLS_PICTURELISTONE, "Tools", "TOOLS_PICTURELISTONE"},
    {ID_SADTTOOLS_PICTURELISTTWO, ID_SADTTOOLS_PICTURELISTTWO, "Tools", "TOOLS_PICTURELISTTWO"},
    {ID_SADTTOOLS_TEXTSEARCH, ID_SADTTOOLS_TEXTSEARCH, "Tools", "TOOLS_TEXTSEARCH"},
    {ID_SADTTOOLS_IMPORT, ID_SADTTOOLS_IMPORT, "Tools", "TOOLS_IMPORT"},
    {ID_SADTTOOLS_ANCESTORLISTONE, ID_SADTTOOLS_ANCESTORLISTONE, "Tools", "TOOLS_ANCESTORLISTONE"},
    {ID_SADTTOOLS_TRACECOLOR, ID_SADTTOOLS_TRACECOLOR, "Tools", "TOOLS_TRACECOLOR"},
    {ID_SADTTOOLS_ANCESTORLISTTWO, ID_SADTTOOLS_ANCESTORLISTTWO, "Tools", "TOOLS_ANCESTORLISTTWO"},
    {ID_SADTTOOLS_ANCESTORLIST, ID_SADTTOOLS_ANCESTORLIST, "Tools", "TOOLS_ANCESTORLIST"},
    {ID_SADTTOOLS_SEARCH, ID_SADTTOOLS_SEARCH, "Tools", "TOOLS_SEARCH"},
    {ID_SADTTOOLS_EXPORTTODB, ID_SADTTOOLS_EXPORTTODB, "Tools", "TOOLS_EXPORTTODB"},
    {ID_SADTTOOLS_EXPORTTOXML, ID_SADTTOOLS_EXPORTTOXML, "Tools", "TOOLS_EXPORTTOXML"},
    {ID_SADTTOOLS_JOBLIST, ID_SADTTOOLS_JOBLIST, "Tools", "TOOLS_JOBLIST"},
    {ID_SADTTOOLS_SUM, ID_SADTTOOLS_SUM, "Tools", "TOOLS_SUM"},
    {ID_SADTTOOLS_GENERCHECK, ID_SADTTOOLS_GENERCHECK, "Tools", "TOOLS_GENERCHECK"},
    {ID_SADTTOOLS_GENERINV, ID_SADTTOOLS_GENERINV, "Tools", "TOOLS_GENERINV"},
    {ID_SADTTOOLS_EXPORTTOHTML, ID_SADTTOOLS_EXPORTTOHTML, "Tools", "TOOLS_EXPORTTOHTML"},
    {ID_SADTWINDOWS_MINALL, ID_SADTWINDOWS_MINALL, "Windows", "WINDOWS_MINIMIZEALL"},
    {ID_SADTWINDOWS_NEWWINDOW, ID_SADTWINDOWS_NEWWINDOW, "Windows", "WINDOWS_NEWWINDOW"},
    {ID_SADTWINDOWS_CLOSEWINDOW, ID_SADTWINDOWS_CLOSEWINDOW, "Windows", "WINDOWS_CLOSEWINDOW"},
    {ID_SADTWINDOWS_CLOSEALL, ID_SADTWINDOWS_CLOSEALL, "Windows", "WINDOWS_CLOSEALL"},
    {FIRST_WINDOW_ENTRY_ID, FIRST_WINDOW_ENTRY_ID + 7, "Windows", "WINDOWS_INSERTEDFILE"},
    {ID_SADTWINDOWS_WINDOWS, ID_SADTWINDOWS_WINDOWS, "Windows", "WINDOWS_WINDOWS"},
    {ID_SADTHELP_TOD, ID_SADTHELP_TOD, "Help", "HELP_TOD"},
    {ID_SADTHELP_ABOUTHELP, ID_SADTHELP_ABOUTHELP, "Help", "HELP_ABOUTHELP"},
    {ID_SADTHELP_INDEX, ID_SADTHELP_INDEX, "Help", "HELP_INDEX"},
    {ID_SADTHELP_CONTENT, ID_SADTHELP_CONTENT, "Help", "HELP_CONTENT"},
    {ID_SADTHELP_LASTERR, ID_SADTHELP_LASTERR, "Help", "HELP_LASTERR"},
    {ID_SADTHELP_ABOUT, ID_SADTHELP_ABOUT, "Help", "HELP_ABOUT"},
    {ID_RMENU_TEXTMALLAR, ID_RMENU_TEXTMALLAR, "DrawingTable", "RMENU_TEXTMALLAR"},
    {ID_RMENU_TEXTMALLAR_PA, ID_RMENU_TEXTMALLAR_AV, "DrawingTable", "RMENU_TEXTMALLAR"},
    {ID_ARTLIST, ID_ARTLIST, "", "produktvaljare"},
};

// Commands of the diagram windows, searched in the same way. Each DOCREFS row covers 100 ids, base
// to base + 99, and the notes row covers 256, so a new command id inside such a block would get
// the block's topic if its own row came later. The commands in kKindActions have no row here,
// because their topic depends on the current object.
const Row kChild[] = {
    {CM_VERSION, CM_VERSION, "Diagram", "IDLE_VERNR"},
    {CM_CREATE_REFERENCE, CM_CREATE_REFERENCE, "Diagram", "IDLE_MAKENEWOBJECT_REFERENCE"},
    {CM_DIAGRAM_SUMMARY, CM_DIAGRAM_SUMMARY, "Diagram", "IDLE_SHOWSHORTTEXT"},
    {CM_DIAGRAM_DESCRIPTION, CM_DIAGRAM_DESCRIPTION, "Diagram", "IDLE_EDIT"},
    {CM_CONFIRM_DELETE, CM_CONFIRM_DELETE, "Diagram", "IDLE_DELQUEST"},
    {CM_DIAGRAM_CENTRE, CM_DIAGRAM_CENTRE, "Diagram", "IDLE_CENTER"},
    {CM_SHOW_VALUES, CM_SHOW_VALUES, "Diagram", "IDLE_SHOWATTRS"},
    {CM_CREATE_NOTE, CM_CREATE_NOTE, "Diagram", "IDLE_MAKENEWOBJECT_NOTE"},
    {CM_DIAGRAM_DOCREFS, CM_DIAGRAM_DOCREFS + 99, "Diagram", "IDLE_OPENDOCREF"},
    {CM_SHOW_FLOWS, CM_SHOW_FLOWS, "Diagram", "IDLE_SHOWPIPES"},
    {CM_SHOW_SIGNALS, CM_SHOW_SIGNALS, "Diagram", "IDLE_SHOWSIGNALS"},
    {CM_CREATE_EVENT, CM_CREATE_EVENT, "Diagram", "IDLE_MAKENEWOBJECT_EVENT"},
    {CM_CREATE_PROCESS, CM_CREATE_PROCESS, "Diagram", "IDLE_MAKENEWOBJECT_PROCESS"},
    {CM_CREATE_RESOURCE, CM_CREATE_RESOURCE, "Diagram", "IDLE_MAKENEWOBJECT_RESOURCE"},
    {CM_CREATE_STORE, CM_CREATE_STORE, "Diagram", "IDLE_MAKENEWOBJECT_STORE"},
    {CM_CREATE_TERMINAL, CM_CREATE_TERMINAL, "Diagram", "IDLE_MAKENEWOBJECT_TERMINAL"},
    {CM_DIAGRAM_DETAILS, CM_DIAGRAM_DETAILS, "Diagram", "IDLE_SHOWINFORMATION"},
    {CM_SHOW_GRAPHICS, CM_SHOW_GRAPHICS, "Diagram", "IDLE_SHOWGRAPHIC"},
    {CM_LAST_ERROR, CM_LAST_ERROR, "Diagram", "IDLE_LASTERR"},
    {CM_QUICK_ZOOM, CM_QUICK_ZOOM, "Diagram", "IDLE_FLIPZOOM"},
    {CM_CREATE_POPUP, CM_CREATE_POPUP, "Diagram", "IDLE_MAKENEWOBJECT"},
    {CM_NOTES, CM_NOTES + 255, "Diagram", "IDLE_EDITNOTE"},
    {CM_PROCESS_DELETE, CM_PROCESS_DELETE, "Process", "INRECT_DELETE"},
    {CM_PROCESS_DOCREFS, CM_PROCESS_DOCREFS + 99, "Process", "INRECT_OPENDOCREF"},
    {CM_PROCESS_COLOUR, CM_PROCESS_COLOUR, "Process", "INRECT_CHANGEBACKGROUNDCOLOR"},
    {CM_DETAIL, CM_DETAIL, "Process", "INRECT_DETAIL"},
    {CM_PROCESS_MARK, CM_PROCESS_MARK, "Process", "INRECT_MARK"},
    {CM_PROCESS_DETAILS, CM_PROCESS_DETAILS, "Process", "INRECT_SHOWINFORMATION"},
    {CM_PROCESS_SUMMARY, CM_PROCESS_SUMMARY, "Process", "INRECT_SHOWSHORTTEXT"},
    {CM_PROCESS_DESCRIPTION, CM_PROCESS_DESCRIPTION, "Process", "INRECT_EDIT"},
    {CM_PROCESS_CENTRE, CM_PROCESS_CENTRE, "Process", "INRECT_CENTER"},
    {CM_FLOW_FORWARD, CM_FLOW_FORWARD, "Flow", "INPIPE_FORWARD"},
    {CM_FLOW_BACKWARD, CM_FLOW_BACKWARD, "Flow", "INPIPE_BACKWARD"},
    {CM_FLOW_SUMMARY, CM_FLOW_SUMMARY, "Flow", "INPIPE_SHOWSHORTTEXT"},
    {CM_FLOW_DELETE, CM_FLOW_DELETE, "Flow", "INPIPE_DELETE"},
    {CM_FLOW_ADVANCED, CM_FLOW_ADVANCED, "Flow", "INPIPE_ADVANCED"},
    {CM_FLOW_CUT, CM_FLOW_CUT, "Flow", "INPIPE_CUTFLOW"},
    {CM_FLOW_SIMPLE, CM_FLOW_SIMPLE, "Flow", "INPIPE_SIMPLE"},
    {CM_FLOW_CENTRE, CM_FLOW_CENTRE, "Flow", "INPIPE_CENTER"},
    {CM_FLOW_DOCREFS, CM_FLOW_DOCREFS + 99, "Flow", "INPIPE_OPENDOCREF"},
    {CM_FLOW_MARK, CM_FLOW_MARK, "Flow", "INPIPE_MARK"},
    {CM_FLOW_DETAILS, CM_FLOW_DETAILS, "Flow", "INPIPE_SHOWINFORMATION"},
    {CM_FLOW_DESCRIPTION, CM_FLOW_DESCRIPTION, "Flow", "INPIPE_EDIT"},
    {CM_FLOW_DETAIL, CM_FLOW_DETAIL, "Flow", "INPIPE_DETAIL"},
    {CM_EVENT_DELETE, CM_EVENT_DELETE, "Event", "INEVENT_DELETE"},
    {CM_EVENT_SUMMARY, CM_EVENT_SUMMARY, "Event", "INEVENT_SHOWSHORTTEXT"},
    {CM_EVENT_MARK, CM_EVENT_MARK, "Event", "INEVENT_MARK"},
    {CM_EVENT_DETAILS, CM_EVENT_DETAILS, "Event", "INEVENT_SHOWINFORMATION"},
    {CM_EVENT_DESCRIPTION, CM_EVENT_DESCRIPTION, "Event", "INEVENT_EDIT"},
    {CM_EVENT_COLOUR, CM_EVENT_COLOUR, "Event", "INEVENT_CHANGEBGCOLOR"},
    {CM_EVENT_DETAIL, CM_EVENT_DETAIL, "Event", "INEVENT_DETAIL"},
    {CM_EVENT_CENTRE, CM_EVENT_CENTRE, "Event", "INEVENT_CENTER"},
    {CM_RESOURCE_DELETE, CM_RESOURCE_DELETE, "Resource", "INRESOURCE_DELETE"},
    {CM_RESOURCE_DOCREFS, CM_RESOURCE_DOCREFS + 99, "Resource", "INRESOURCE_OPENDOCREF"},
    {CM_RESOURCE_MARK, CM_RESOURCE_MARK, "Resource", "INRESOURCE_MARK"},
    {CM_RESOURCE_DETAILS, CM_RESOURCE_DETAILS, "Resource", "INRESOURCE_SHOWINFORMATION"},
    {CM_RESOURCE_SUMMARY, CM_RESOURCE_SUMMARY, "Resource", "INRESOURCE_SHOWSHORTTEXT"},
    {CM_RESOURCE_DESCRIPTION, CM_RESOURCE_DESCRIPTION, "Resource", "INRESOURCE_EDIT"},
    {CM_RESOURCE_COLOUR, CM_RESOURCE_COLOUR, "Resource", "INRESOURCE_CHANGEBACKGROUNDCOLOR"},
    {CM_RESOURCE_CENTRE, CM_RESOURCE_CENTRE, "Resource", "INRESOURCE_CENTER"},
    {CM_SIGNAL_FORWARD, CM_SIGNAL_FORWARD, "Signal", "INSIGNAL_FORWARD"},
    {CM_SIGNAL_BACKWARD, CM_SIGNAL_BACKWARD, "Signal", "INSIGNAL_BACKWARD"},
    {CM_SIGNAL_DELETE, CM_SIGNAL_DELETE, "Signal", "INSIGNAL_DELETE"},
    {CM_SIGNAL_SUMMARY, CM_SIGNAL_SUMMARY, "Signal", "INSIGNAL_SHOWSHORTTEXT"},
    {CM_SIGNAL_CUT, CM_SIGNAL_CUT, "Signal", "INSIGNAL_CUTSIGNAL"},
    {CM_SIGNAL_CENTRE, CM_SIGNAL_CENTRE, "Signal", "INSIGNAL_CENTER"},
    {CM_SIGNAL_MARK, CM_SIGNAL_MARK, "Signal", "INSIGNAL_MARK"},
    {CM_SIGNAL_DETAILS, CM_SIGNAL_DETAILS, "Signal", "INSIGNAL_SHOWINFORMATION"},
    {CM_SIGNAL_DESCRIPTION, CM_SIGNAL_DESCRIPTION, "Signal", "INSIGNAL_EDIT"},
    {CM_STORE_DELETE, CM_STORE_DELETE, "Store", "INSTORE_DELETE"},
    {CM_STORE_DOCREFS, CM_STORE_DOCREFS + 99, "Store", "INSTORE_OPENDOCREF"},
    {CM_STORE_MARK, CM_STORE_MARK, "Store", "INSTORE_MARK"},
    {CM_STORE_DETAILS, CM_STORE_DETAILS, "Store", "INSTORE_SHOWINFORMATION"},
    {CM_STORE_SUMMARY, CM_STORE_SUMMARY, "Store", "INSTORE_SHOWSHORTTEXT"},
    {CM_STORE_DESCRIPTION, CM_STORE_DESCRIPTION, "Store", "INSTORE_EDIT"},
    {CM_STORE_COLOUR, CM_STORE_COLOUR, "Store", "INSTORE_CHANGEBACKGROUNDCOLOR"},
    {CM_STORE_DETAIL, CM_STORE_DETAIL, "Store", "INSTORE_DETAIL"},
    {CM_STORE_CENTRE, CM_STORE_CENTRE, "Store", "INSTORE_CENTER"},
    {CM_TERMINAL_DELETE, CM_TERMINAL_DELETE, "Terminal", "INTERMINAL_DELETE"},
    {CM_TERMINAL_MARK, CM_TERMINAL_MARK, "Terminal", "INTERMINAL_MARK"},
    {CM_TERMINAL_DETAILS, CM_TERMINAL_DETAILS, "Terminal", "INTERMINAL_SHOWINFORMATION"},
    {CM_TERMINAL_DESCRIPTION, CM_TERMINAL_DESCRIPTION, "Terminal", "INTERMINAL_EDIT"},
    {CM_TERMINAL_COLOUR, CM_TERMINAL_COLOUR, "Terminal", "INTERMINAL_CHANGEBACKGROUNDCOLOR"},
    {CM_TERMINAL_CENTRE, CM_TERMINAL_CENTRE, "Terminal", "INTERMINAL_CENTER"},
    {CM_LINK_DELETE, CM_LINK_DELETE, "Link", "INLINK_DELETE"},
    {CM_LINK_DETAILS, CM_LINK_DETAILS, "Link", "INLINK_SHOWINFORMATION"},
    {CM_LINK_DESCRIPTION, CM_LINK_DESCRIPTION, "Link", "INLINK_EDIT"},
    {CM_LINK_SUMMARY, CM_LINK_SUMMARY, "Link", "INLINK_SHOWSHORTTEXT"},
    {CM_LINK_CENTRE, CM_LINK_CENTRE, "Link", "INLINK_CENTER"}, {CM_LINK_MARK, CM_LINK_MARK, "Link", "INLINK_MARK"},
    {CM_REFERENCE_DETAILS, CM_REFERENCE_DETAILS, "Reference", "INREFERENCE_SHOWINFORMATION"},
    {CM_REFERENCE_DESCRIPTION, CM_REFERENCE_DESCRIPTION, "Reference", "INREFERENCE_EDIT"},
    {CM_REFERENCE_MARK, CM_REFERENCE_MARK, "Reference", "INREFERENCE_MARK"},
    {CM_REFERENCE_DELETE, CM_REFERENCE_DELETE, "Reference", "INREFERENCE_DELETE"},
    {CM_REFERENCE_CENTRE, CM_REFERENCE_CENTRE, "Reference", "INREFERENCE_CENTER"},
    {CM_REFERENCE_COLOUR, CM_REFERENCE_COLOUR, "Reference", "INREFERENCE_CHANGEBACKGROUNDCOLOR"},
    {CM_REFERENCE_GOTO, CM_REFERENCE_GOTO, "Reference", "INREFERENCE_GOTO"},
    {CM_REFERENCE_SUMMARY, CM_REFERENCE_SUMMARY, "Reference", "INREFERENCE_SHOWSHORTTEXT"},
    {CM_REF_TO, CM_REF_TO, "Reference", "INREFERENCE_INREF"},
    {CM_REF_FROM, CM_REF_FROM, "Reference", "INREFERENCE_OUTREF"}, {CM_HELP, CM_HELP, "OHelp", "MENU_HELP"},
};

// A command whose topic depends on the kind of the current object. The action is the last part of
// the anchor, after the kind's IN word and an underscore.
struct KindAction {
    int id;
    const char *action;
};
const KindAction kKindActions[] = {{CM_MARKED_CENTRE, "CENTER"}, {CM_MARKED_DETAIL, "DETAIL"}, {CM_UNMARK, "UNMARK"},
                                   {CM_MARKED_DETAILS, "SHOWINFORMATION"}, {CM_MARKED_SUMMARY, "SHOWSHORTTEXT"},
                                   {CM_MARKED_DESCRIPTION, "EDIT"},
                                   {CM_MARKED_COLOUR, "CHANGEBACKGROUNDCOLOR"}, {CM_MARKED_DELETE, "DELETE"}};

// The type word and IN word of each kind in the topics of kind-dependent items; "OBJECT" without
// a current object.
struct KindTopic {
    int kind;
    const char *type, *in;
};
// Kind 6 and STORE_Q9 share the words of Store. A kind without a row here ends in Q9_PANIC in
// objectTypeHelp, so a new kind of object needs its own row.
const KindTopic kKindTopics[] = {{PIPE_Q9, "Flow", "INPIPE"},          {PROCESS_Q9, "Process", "INRECT"},
                                 {EVENT_Q9, "Event", "INEVENT"},       {6, "Store", "INSTORE"},
                                 {STORE_Q9, "Store", "INSTORE"},       {SIGNAL_Q9, "Signal", "INSIGNAL"},
                                 {TERMINAL_Q9, "Terminal", "INTERMINAL"}, {RESOURCE_Q9, "Resource", "INRESOURCE"},
                                 {LINK_Q9, "Link", "INLINK"},          {REFERENCE_Q9, "Reference", "INREFERENCE"}};
// Stands in when there is no current object: the action CENTER then gives
// "Q9GuiOBJECT#OBJECT_CENTER". Its kind 0 is not compared with anything.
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
// In the order of the menu bar, since the index is the position passed to GetSubMenu and
// GetMenuItemRect. The two loops that use it are bounded by a literal 6, so a change in the number
// of top menus must be made in both of them as well.
const char *const kMenuTops[] = {"Q9GuiFile#top",  "Q9GuiEdit#top",    "Q9GuiView#top",
                                 "Q9GuiTools#top", "Q9GuiWindows#top", "Q9GuiHelp#top"};
// The popups of the main menu with topics of their own, in the order they are compared.
enum { POPUP_RECENT, POPUP_OPTIONS, POPUP_ENLARGE, POPUP_PICTURES, POPUP_ANCESTORS, POPUP_HELPME, POPUPS };
// Indexed by the POPUP_ names, so the strings must stand in the order of the enum.
// mainMenuPointHelp fills its array of handles by the same names and uses one index for both.
const char *const kPopupTopics[POPUPS] = {"Q9GuiFile#FILE_LAST", "Q9GuiFile#FILE_OPTIONS", "Q9GuiFile#ENLARGE",
                                          "Q9GuiTools#TOOLS_PICTURELIST", "Q9GuiTools#TOOLS_ANCESTORLIST",
                                          "Q9GuiHelp#HELP_HELPME"};
// Both the size of the buffer handed to SB_GETPARTS and the limit of the loop that reads it back.
enum { STATUS_HELP_PARTS = 8 };

// The context menus known by their first item.
struct FirstItemTopic {
    // Id of the item at position 0 of the menu.
    int id;
    const char *topic;
    // Nonzero posts one Escape to the main window before the topic is opened.
    int escape;
};
// Used when the pointer is on no item of the menu. The entries with + 1 match menus whose first
// item has the id just after the base. Changing which item comes first in a context menu means
// changing its row here, or objectMenuPointHelp reaches its panic.
const FirstItemTopic kMenusByFirstItem[] = {{CM_REFERENCE_DETAILS, "Q9GuiReference#top", 0},
                                            {CM_REFERENCE_GOTO, "Q9GuiReference#INREFERENCE_GOTO", 0},
                                            {CM_LINK_DETAILS, "Q9GuiLink#top", 0},
                                            {CM_DIAGRAM_DOCREFS + 1, "Q9GuiDiagram#IDLE_OPENDOCREF", 0},
                                            {CM_FLOW_DOCREFS + 1, "Q9GuiFlow#INPIPE_OPENDOCREF", 0},
                                            {CM_PROCESS_DOCREFS + 1, "Q9GuiProcess#INRECT_OPENDOCREF", 0},
                                            {CM_RESOURCE_DOCREFS + 1, "Q9GuiResource#INRESOURCE_OPENDOCREF", 0},
                                            {CM_STORE_DOCREFS + 1, "Q9GuiStore#INSTORE_OPENDOCREF", 0},
                                            {CM_CREATE_EVENT, "Q9GuiDiagram#IDLE_MAKENEWOBJECT", 0},
                                            {CM_DIAGRAM_DETAILS, "Q9GuiDiagram#top", 0},
                                            {CM_PROCESS_DETAILS, "Q9GuiProcess#top", 0},
                                            {CM_FLOW_DETAILS, "Q9GuiFlow#top", 0},
                                            {CM_EVENT_DETAILS, "Q9GuiEvent#top", 0},
                                            {CM_RESOURCE_DETAILS, "Q9GuiResource#top", 0},
                                            {CM_SIGNAL_DETAILS, "Q9GuiSignal#top", 0},
                                            {CM_STORE_DETAILS, "Q9GuiStore#top", 0},
                                            {CM_TERMINAL_DETAILS, "Q9GuiTerminal#top", 0},
                                            {CM_REF_TO + 1, "Q9GuiReference#INREFERENCE_INREF", 1},
                                            {CM_REF_FROM + 1, "Q9GuiReference#INREFERENCE_OUTREF", 1},
                                            {CM_NOTES + 1, "Q9GuiDiagram#IDLE_EDITNOTE", 0}};

// System menu commands arrive in iCtrlId just as the program's own commands do. Both helpers
// therefore test for them before searching their tables, and only log them.
bool isSystemMenuId(int id) {
    return id == SC_SIZE || id == SC_MOVE || id == SC_MINIMIZE || id == SC_MAXIMIZE || id == SC_CLOSE ||
           id == SC_RESTORE;
}

// Linear search where the first hit wins; null means no row covers the id. The result points into
// the fixed table, so it stays valid and must not be freed.
const Row *findRow(const Row *rows, std::size_t n, int id) {
    for (std::size_t i = 0; i < n; ++i)
        if (id >= rows[i].low && id <= rows[i].high) return &rows[i];
    return nullptr;
}

// Writes "Q9Gui" + page + "#" + anchor, so the row "File", "FILE_OPEN" becomes
// "Q9GuiFile#FILE_OPEN". Without a row the result is an empty string, which callers detect by
// looking at the first character. A topic longer than size is cut but still terminated; with size
// 0 or less the buffer is left untouched and must not be read as a result.
const char *formatTopic(const Row *row, char *out, int size) {
    if (size <= 0) return out;
    if (!row) out[0] = 0;
    else std::snprintf(out, (std::size_t)size, "Q9Gui%s#%s", row->page, row->anchor);
    return out;
}

// The keys are posted, not sent, so they wait in the queue until a message loop fetches them, and
// the caller goes on to open the help meanwhile. Each round is a full key press, down and up, and
// Escape leaves one menu level at a time.
void postEscape(int times) {
    HWND main = getMainWindow();
    for (int i = 0; i < times; ++i) {
        PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(main, WM_KEYUP, VK_ESCAPE, 0);
    }
}

// Text of the item at a position, not of a command id, because of MF_BYPOSITION. The text keeps
// its "&", so it must be compared with strings that have it too. limit is capped at the
// 128-character buffer, and longer text is cut. An empty result can mean a failed call or an item
// without text, such as a separator.
std::string menuTextAt(HMENU menu, UINT position, int limit) {
    wchar_t text[128] = {0};
    if (!GetMenuStringW(menu, position, text, limit < 128 ? limit : 128, MF_BYPOSITION)) return std::string();
    return fromWide(text);
}

} // namespace

// ---- topics ---------------------------------------------------------------------------------
HWND helpRequestOwner(const HELPINFO *request) {
    // hItemHandle is a window only for HELPINFO_WINDOW; for a menu item it is a menu handle and
    // must not go to GetParent. Menu requests and a null request therefore get no owner.
    return request && request->iContextType == HELPINFO_WINDOW ? GetParent((HWND)request->hItemHandle) : nullptr;
}

// Takes page and anchor joined by "#" in one string. Whole pages are opened by calling
// openHelpFile directly with HELP_DOCUMENT instead.
void showHelpTopic(HWND owner, const char *topic) { openHelpFile(owner, 0, "help", topic, "html", HELP_HTML); }

// Returns out itself, so the result lives as long as the caller's buffer. An id that has no row
// gives an empty string.
const char *mainHelpTopic(int id, char *out, int size) {
    return formatTopic(findRow(kMain, sizeof kMain / sizeof kMain[0], id), out, size);
}
const char *childHelpTopic(int id, char *out, int size) {
    return formatTopic(findRow(kChild, sizeof kChild / sizeof kChild[0], id), out, size);
}

namespace {
// A null anchor gives "Q9Gui#", the same topic as kStartTopic.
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

// Works on a copy, since the text may be a constant, and cuts it to HELP_TOPIC_SIZE - 1
// characters. Null counts as empty.
void helpTopicFromMenuText(HWND window, const char *text) {
    char copy[HELP_TOPIC_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    // Drops the first "&" only. strlen(amp) counts the "&" itself, so moving that many bytes from
    // amp + 1 also brings the terminator: for "&File" the length is 5 and the bytes moved are
    // "File" and the closing zero.
    if (char *amp = std::strchr(copy, '&')) std::memmove(amp, amp + 1, std::strlen(amp));
    mainWindowHelp(window, copy);
}

// Adds just "Q9Gui", so the topic passed in must begin with the page word: "Flow#INPIPE_DELETE"
// becomes "Q9GuiFlow#INPIPE_DELETE".
void openGuiTopic(HWND window, const char *topic) {
    char full[HELP_TOPIC_SIZE];
    std::snprintf(full, sizeof full, "Q9Gui%s", topic ? topic : "");
    showHelpTopic(window, full);
}
} // namespace

void reportMissingHelpCase(HELPINFO *r, const char *handler, int id, int line) {
    // Silent unless the debug option is on, so ordinary users do not see the box. The arguments
    // after the text must follow the order and types of its format: the handle is narrowed to
    // unsigned for %x, which keeps only the low 32 bits in a 64-bit build, and iCtrlId is widened
    // to long for %ld.
    if (!optionValue(OPTV_DEBUG) || !r) return;
    messageBoxF(nullptr, 0, handler,
                "ID %d har ej ännu fått en egen case-sats\nKontrollera om det skall ha en sådan!\n\nAlla medlemmar i "
                "structen\n\nlphi->cbSize:\t\t%d\nlphi->dwContextId:\t\t%d\nlphi->hItemHandle:\t\t0x%x\nlphi->"
                "iContextType:\t%d\nlphi->iCtrlId:\t\t%ld\nlphi->MousePos.x:\t\t%d\nlphi->MousePos.y:\t\t%d\n\n%s() "
                "in file %s at line %d",
                id, (int)r->cbSize, (int)r->dwContextId, (unsigned)(uintptr_t)r->hItemHandle, r->iContextType,
                (long)r->iCtrlId, (int)r->MousePos.x, (int)r->MousePos.y, handler, "helper", line);
}

namespace {
// ---- the main window ------------------------------------------------------------------------
int mainMenuPointHelp(HELPINFO *request) {
    // Finds the topic of a whole menu from its handle: first the top menus, then the known popups,
    // then menus recognised by an item's text. Returns 1 when a topic was opened and 0 when the
    // caller must choose another. The handles are fetched again on every call, so a rebuilt menu
    // does not leave stale ones behind.
    HWND main = getMainWindow();
    HMENU bar = GetMenu(main);
    // For a window request this is really a window handle. It matches no submenu, and the IsMenu
    // test further down turns it away.
    HMENU item = (HMENU)request->hItemHandle;
    for (int i = 0; i < 6; ++i)
        if (bar && item == GetSubMenu(bar, i)) {
            showHelpTopic(nullptr, kMenuTops[i]);
            return 1;
        }
    // Each level is looked up only if the one above exists. A position without a popup gives null
    // and is skipped in the comparison, so a shortened menu just loses that topic.
    HMENU file = bar ? GetSubMenu(bar, MENU_FILE) : nullptr;
    HMENU options = file ? GetSubMenu(file, OPTIONS_POSITION) : nullptr;
    HMENU tools = bar ? GetSubMenu(bar, MENU_TOOLS) : nullptr;
    HMENU help = bar ? GetSubMenu(bar, MENU_HELP) : nullptr;
    HMENU helpMe = nullptr;
    // Found by search and not by a fixed position: the last item of the Help menu that opens a
    // popup is taken. A second popup placed after it would take its topic.
    for (int i = 0; help && i < GetMenuItemCount(help); ++i)
        if (HMENU sub = GetSubMenu(help, i)) helpMe = sub;
    HMENU popups[POPUPS] = {};
    popups[POPUP_RECENT] = file ? GetSubMenu(file, RECENT_FOLDERS_POSITION) : nullptr;
    popups[POPUP_OPTIONS] = options;
    popups[POPUP_ENLARGE] = options ? GetSubMenu(options, ENLARGE_POSITION) : nullptr;
    popups[POPUP_PICTURES] = tools ? GetSubMenu(tools, PICTURES_POSITION) : nullptr;
    popups[POPUP_ANCESTORS] = tools ? GetSubMenu(tools, ANCESTORS_POSITION) : nullptr;
    popups[POPUP_HELPME] = helpMe;
    for (int i = 0; i < POPUPS; ++i)
        if (popups[i] && item == popups[i]) {
            showHelpTopic(nullptr, kPopupTopics[i]);
            return 1;
        }
    // The handle is about to be used in menu calls, so anything that is not a living menu stops
    // here.
    if (!item || !IsMenu(item)) return 0;
    int position = MenuItemFromPoint(nullptr, item, request->MousePos);
    // MenuItemFromPoint gives -1 when the pointer is on no item, for example when F1 was pressed
    // with the menu opened from the keyboard. The first item then speaks for the menu.
    if (position < 0) position = 0;
    std::string text = menuTextAt(item, (UINT)position, 64);
    if (text.empty()) return 0;
    // The comparison is with the translated text, "&" included. A change to one of these menu
    // texts must be made here too, or the menu loses its topic.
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
    // The request must not be null; main_window_wm_help has tested it before calling. The order
    // below goes from special ids to the general table, and the menu handle is tried last for an
    // id that has no row.
    int id = request->iCtrlId;
    HWND owner = helpRequestOwner(request);
    // Without an id only the handle can tell what was meant. A window request that matched no area
    // also arrives here, and then the drawing board's topic is opened.
    if (id == 0) {
        if (!mainMenuPointHelp(request)) showHelpTopic(owner, kBoardTopic);
        return;
    }
    if (isSystemMenuId(id)) {
        logOnly("F1 i systemmenyn på ritbordet");
        return;
    }
    // Needs the eleven HELPME ids to be consecutive. Two Escapes are posted here, against one for
    // the enlargement steps below.
    if (id >= ID_SADTHELP_HELPME_1 && id <= ID_SADTHELP_HELPME_11) {
        postEscape(2);
        openHelpFile(owner, 0, "help", helpPageOfCommand((UINT)id), "html", HELP_DOCUMENT);
        return;
    }
    // All ids from 10 to 40 share the topic of the popup that holds them, so no row per step is
    // needed.
    if (id >= ID_Q9FILE_ENLARGE10 && id <= ID_Q9FILE_ENLARGE40) {
        postEscape(1);
        showHelpTopic(owner, kEnlargeTopic);
        return;
    }
    // The group list has a plain text page, which formatTopic cannot express, so it is handled
    // apart from kMain.
    if (id == ID_GROUPLIST) {
        openHelpFile(owner, 0, "help", kGroupListHelp, "txt", HELP_TEXT);
        return;
    }
    char topic[HELP_TOPIC_SIZE];
    // The first character is zero when kMain has no row for the id.
    if (*mainHelpTopic(id, topic, sizeof topic)) {
        showHelpTopic(owner, topic);
        return;
    }
    if (mainMenuPointHelp(request)) return;
    // In debug mode the box replaces the help so that the missing entry is noticed; otherwise the
    // user still gets the start page.
    if (optionValue(OPTV_DEBUG)) reportMissingHelpCase(request, "main_q9Helper", id, __LINE__);
    else showHelpTopic(owner, kStartTopic);
}
} // namespace

void main_window_wm_help(HWND window, HELPINFO *request) {
    if (!request) return;
    // Menu items are decided by id and menu handle. The area tests below are meant for windows,
    // and an open menu can lie over any of those areas.
    if (request->iContextType == HELPINFO_MENUITEM) {
        main_q9Helper(request);
        return;
    }
    // Screen coordinates. Every rectangle below must be in screen coordinates too before it is
    // compared with p; only symbolRowAt gets a converted point.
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
    // GetMenuItemRect gives screen coordinates, so p needs no conversion. The search stops at the
    // first item that holds the point.
    for (int i = 0; bar && i < 6 && !chosen; ++i) {
        RECT r;
        if (GetMenuItemRect(window, bar, (UINT)i, &r) && PtInRect(&r, p)) chosen = kMenuTops[i];
    }
    RECT first, client;
    if (bar && GetMenuItemRect(window, bar, 0, &first) && GetClientRect(window, &client)) {
        // Widens the first item's rectangle to the client width, so the empty stretch after the
        // last item counts too: left 8 and a client width of 1000 give 8 to 1008. This test comes
        // before the one for chosen and wins when both hold the point.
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
    // A request that carries a control id is not answered here even when the pointer is over the
    // toolbar.
    if (request->iCtrlId == 0 && toolbar && GetWindowRect(toolbar, &box) && PtInRect(&box, p)) {
        helpTopicFromMenuText(window, kToolbarAnchor);
        return;
    }
    POINT client_p = p;
    ScreenToClient(window, &client_p);
    int row = symbolRowAt(client_p.x, client_p.y);
    // Row 0 and below count as no symbol. A row without a help key does not end the search: the
    // areas below are still tried.
    if (row > 0) {
        // The rows are indexed by object kind, as the hit test counts them.
        const char *key = boardSymbols()[row].helpKey;
        if (key && *key) {
            openHelpFile(window, 0, "html", translate(key), "html", HELP_DOCUMENT);
            return;
        }
    }
    RECT basket = frameDiagramWindows().basketRect();
    // An empty rectangle means there is no basket to hit, so the conversion is skipped.
    if (basket.right > basket.left && basket.bottom > basket.top) {
        POINT corners[2] = {{basket.left, basket.top}, {basket.right, basket.bottom}};
        // Moves both corners from client to screen coordinates. With the client origin at 100, 80
        // a basket from 10, 20 to 60, 70 becomes 110, 100 to 160, 150.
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
        // Fills in the right edge of each part, measured from the left of the status bar, and
        // returns how many parts the bar has. That count can exceed the buffer, so the loop checks
        // both limits.
        int n = (int)SendMessageW(status, SB_GETPARTS, STATUS_HELP_PARTS, (LPARAM)edges);
        for (int i = 0; i < n && i < STATUS_HELP_PARTS; ++i) {
            // A part starts where the previous one ends, and an edge of -1 means it runs to the
            // end of the bar. With box.left 100 and edges 200, 350, -1 the second part covers 300
            // to 449, so x = 320 opens "part_2"; the third runs from 450 to box.right.
            int left = box.left + (i == 0 ? 0 : edges[i - 1]);
            int right = edges[i] < 0 ? box.right : box.left + edges[i];
            if (p.x >= left && p.x < right) {
                char anchor[16];
                std::snprintf(anchor, sizeof anchor, "part_%d", i + 1);
                statusBarHelp(window, anchor);
                return;
            }
        }
        // On the bar but in none of the parts examined: the page opens without an anchor.
        statusBarHelp(window, "");
        return;
    }
    // No area matched. The control id decides, or the drawing board's topic if the id is 0.
    main_q9Helper(request);
}

namespace {
// ---- the diagram windows' menus -------------------------------------------------------------
void objectTypeHelp(HELPINFO *request, const char *action) {
    // Both the window and its Env can be missing, for instance when no diagram is open. The OBJECT
    // words are then kept.
    HWND child = (HWND)getCurrentChild();
    Env *env = child ? GetChildEnv((Q9Window)child) : nullptr;
    const KindTopic *words = &kNoObjectTopic;
    // The id field of the current object holds its kind, which is what the table is searched for.
    if (env && env->current_object) {
        const KindTopic *found = nullptr;
        for (const KindTopic &k : kKindTopics)
            if (k.kind == env->current_object->id) found = &k;
        // A kind that is not in the table is a programming error. If the panic returns, the OBJECT
        // words are still in place and a topic is opened.
        if (found) words = found;
        else Q9_PANIC();
    }
    char topic[HELP_TOPIC_SIZE];
    // For a process and the action DELETE this gives "Process#INRECT_DELETE"; openGuiTopic adds
    // the "Q9Gui" in front.
    std::snprintf(topic, sizeof topic, "%s#%s_%s", words->type, words->in, action);
    openGuiTopic(helpRequestOwner(request), topic);
}

int objectMenuPointHelp(HELPINFO *request) {
    // Last resort for diagram menus, used when the id has no entry in the tables. Returns 1 when a
    // topic was opened and 0 when the caller should report the case.
    HMENU menu = (HMENU)request->hItemHandle;
    if (!menu || !IsMenu(menu)) return 0;
    HWND owner = nullptr;
    int position = MenuItemFromPoint(nullptr, menu, request->MousePos);
    std::string first = menuTextAt(menu, 0, 64);
    // With the pointer on an item, only the reference lists and the goto entry are known here.
    // Other items return 0 and do not fall back on the topic of the whole menu.
    if (position >= 0) {
        int id = (int)GetMenuItemID(menu, position);
        // Both bounds are strict: CM_REF_TO and CM_HELP have rows of their own in kChild. The test
        // depends on the numeric order of the ids, so renumbering commands can move items in or
        // out of it.
        if (id > CM_REF_TO && id < CM_HELP) {
            postEscape(1);
            showHelpTopic(owner, kInRefTopic);
            return 1;
        }
        if (id > CM_REF_FROM && id < CM_REF_FROM + 100) {
            postEscape(1);
            showHelpTopic(owner, kOutRefTopic);
            return 1;
        }
        // Recognised by its position, together with the text of the menu's first item, which tells
        // the reference menu from others that have an item at the same position.
        if (position == RMENU_REFERENCE_POSITION && first == translate("&Ändra uppgifter")) {
            showHelpTopic(owner, kGotoTopic);
            return 1;
        }
        return 0;
    }
    int firstId = (int)GetMenuItemID(menu, 0);
    // GetMenuItemID gives -1 for an item that opens a popup, so here only the text can identify
    // the menu.
    if (firstId == -1) {
        if (first == translate("&till...")) {
            showHelpTopic(owner, kGotoTopic);
            return 1;
        }
        Q9_PANIC();
        return 0;
    }
    // A first item with id 0, such as a separator, identifies nothing; it is left to the caller
    // without a panic.
    if (firstId == 0) return 0;
    for (const FirstItemTopic &m : kMenusByFirstItem)
        if (m.id == firstId) {
            if (m.escape) postEscape(1);
            showHelpTopic(owner, m.topic);
            return 1;
        }
    // A menu whose first item is unknown means kMenusByFirstItem has fallen behind the menus.
    Q9_PANIC();
    return 0;
}
} // namespace

void child_q9Helper(HELPINFO *request) {
    // The request must not be null, as it is read without a test.
    int id = request->iCtrlId;
    if (isSystemMenuId(id)) {
        logOnly("F1 i systemmenyn på ett diagram");
        return;
    }
    if ((id >= 4096 && id <= 4100) || id == 4102 || id == 4103) {
        logOnly("F1 i scrollmenyn på ett diagram");
        return;
    }
    // Tried before kChild, because these commands act on the current object and their page can
    // only be chosen once its kind is known.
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
    // If nothing matches, the user sees no help at all; only debug mode shows a box. The main
    // window's helper opens the start page in the same situation.
    if (!objectMenuPointHelp(request)) reportMissingHelpCase(request, "child_q9Helper", id, __LINE__);
}

// ---- what F1 and the Help menu can open -------------------------------------------------------
namespace {
// Splits at the first "#": "Q9GuiFile#FILE_OPEN" gives the page "Q9GuiFile" and the anchor
// "FILE_OPEN". Without a "#" the whole string is the page and the anchor is empty, as it also is
// for "Q9Gui#".
void addTopic(std::vector<HelpTarget> &out, const std::string &topic) {
    const std::size_t hash = topic.find('#');
    out.push_back(HelpTarget{"help", topic.substr(0, hash), "html",
                             hash == std::string::npos ? std::string() : topic.substr(hash + 1)});
}
} // namespace

// Builds the list anew on each call and keeps duplicates: "Q9GuiFile#ENLARGE" comes from kMain,
// kPopupTopics and kEnlargeTopic. A caller that wants each target once must sort that out itself.
std::vector<HelpTarget> helpTargets() {
    std::vector<HelpTarget> out;
    for (const Row *table : {kMain, kChild}) {
        // Inside the loop the table is only a pointer and its length is lost, so the size is taken
        // from the array it points to. A third table would need its own case here.
        const std::size_t n = table == kMain ? sizeof kMain / sizeof kMain[0] : sizeof kChild / sizeof kChild[0];
        char topic[HELP_TOPIC_SIZE];
        // The buffer is overwritten for every row; addTopic stores copies of its parts, so nothing
        // points back into it.
        for (std::size_t i = 0; i < n; ++i) addTopic(out, formatTopic(&table[i], topic, sizeof topic));
    }
    for (const KindAction &a : kKindActions) {
        // Combines every action with every kind, in the same form as objectTypeHelp builds it,
        // whether or not a menu offers that pair.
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
    // Counts to STATUS_PARTS, while F1 looks at no more than STATUS_HELP_PARTS parts. The
    // numbering starts at 1, as in main_window_wm_help.
    for (int i = 1; i <= STATUS_PARTS; ++i) addTopic(out, "Q9GuiStatusBar#part_" + std::to_string(i));
    for (const FirstItemTopic &m : kMenusByFirstItem) addTopic(out, m.topic);
    // The whole pages of the Help menu and of the general help.
    for (UINT id = 40000; id < 46000; ++id)
        if (const char *page = helpPageOfCommand(id)) addTopic(out, page);
    addTopic(out, kGeneralHelpPage);
    out.push_back(HelpTarget{"help", kGroupListHelp, "txt", ""});
    out.push_back(HelpTarget{"help", kDiagramCaptionHelp, "txt", ""});
    // The list of state machine topics has no count; a null marks its end.
    for (int i = 0; const char *topic = fsmHelpTopicAt(i); ++i) out.push_back(HelpTarget{"help", topic, "txt", ""});
    // The drawing board's symbols open their pages whole, from the folder "html".
    for (int row = 1; row < SYMBOL_ROWS; ++row)
        if (const char *key = boardSymbols()[row].helpKey)
            if (*key) out.push_back(HelpTarget{"html", translate(key), "html", ""});
    // The dialogs and tool windows.
    for (const std::string &topic : dialogHelpTopics()) addTopic(out, topic);
    return out;
}
