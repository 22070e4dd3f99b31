// control_ids.h: the control ids of the dialogs and tool windows, one block per dialog, shared
// by the dialog that makes the controls and by its F1 help table. A prefix per dialog keeps
// names apart where two dialogs would use the same one. The ids the core's bookkeeping knows
// stay in the core: the property page's boxes and the person pages' fields
// (dialogs/tab_pages.h), the list windows' controls (analysis/searchgui.h, analysis/joblist.h)
// and the calculation window's aspect and radio buttons (analysis/calculi.h).
#pragma once

// ---- the tabbed property window's pages ------------------------------------------------------
// The property page.
#define ID_DESIGNATION 210
#define ID_SUMMARY 220
#define ID_REFERENCES 400
#define ID_REFERENCE_POPUP 410
#define ID_TEXT_DESCRIPTION 500
#define ID_TEXT_NOTES 501
#define ID_BROWSE_REFERENCE 502
#define ID_ADD_REFERENCE 503
#define ID_OPEN_REFERENCE 504
#define ID_DELETE_REFERENCE 505
#define ID_CHANGE_REFERENCE 506
#define ID_TEXT_LOG 507
#define ID_VERSION 900
// The person pages (their fields are the core's).
#define ID_MAIL 800
// The options page: the layer boxes, then four picture paths and their buttons, ten apart.
#define ID_LAYER_CAPTION 310
#define ID_LAYER_FIRST 311
#define ID_LAYER_LAST 318
#define ID_PATH_FIRST 600
#define ID_BROWSE_FIRST 700
#define ID_APPLY_OPTIONS 740
// The content page (its tree and buttons are the product tree's, below).
#define ID_PRINT_CONTENT 930
// Every page: the time of the last change.
#define ID_CHANGED_TEXT 1100
// Not controls: the ids the help gives the places F1 finds by position.
#define ID_BIG_PICTURE 1000
#define ID_SMALL_PICTURE 1001
#define ID_ON_EDITOR 1200

// ---- the attribute panel (the attribute page and the attribute window) ------------------------
#define ATTR_PANEL_TITLE 190
#define ATTR_PANEL_LIST 200
#define ATTR_PANEL_NAME 211
#define ATTR_PANEL_VALUE 221
#define ATTR_PANEL_SORT 231
#define ATTR_PANEL_FORMULA 241
#define ATTR_PANEL_COMMENT 251
#define ATTR_PANEL_APPLY 230
#define ATTR_PANEL_OK 240
#define ATTR_PANEL_CANCEL 250
#define ATTR_PANEL_UP 260
#define ATTR_PANEL_DOWN 270
#define ATTR_PANEL_DELETE 280
#define ATTR_PANEL_CLEAR 290

// ---- the product tree of the content page and the dialog "Tillägg i produktlista" -------------
#define PRODUCT_TREE_VIEW 905
#define PRODUCT_TREE_ADD 910
#define PRODUCT_TREE_DELETE 920
#define ADD_PRODUCT_COMBO 100
#define ADD_PRODUCT_OK 101
#define ADD_PRODUCT_CANCEL 102
#define ADD_PRODUCT_RADIO_PRODUCT 103
#define ADD_PRODUCT_RADIO_ARTICLE 104

// ---- the item manager -------------------------------------------------------------------------
#define ITEM_MANAGER_LIST 42200
#define ITEM_MANAGER_GROUP 42108
#define ITEM_MANAGER_TYPE_LABEL 42300
#define ITEM_MANAGER_TYPE 42000
#define ITEM_MANAGER_PATH_LABEL 42301
#define ITEM_MANAGER_PATH 42001
#define ITEM_MANAGER_BROWSE 42102
#define ITEM_MANAGER_ACTIVE 42103
#define ITEM_MANAGER_OFF 42104
#define ITEM_MANAGER_ADD 42105
#define ITEM_MANAGER_UPDATE 42106
#define ITEM_MANAGER_DELETE 42107
#define ITEM_MANAGER_OK 42101
#define ITEM_MANAGER_CANCEL 42100

// ---- the simple property window ---------------------------------------------------------------
#define SIMPLE_OK 42001
#define SIMPLE_CANCEL 42002
#define SIMPLE_BROWSE 42003
#define SIMPLE_APPLY 42004
#define SIMPLE_PICTURE 42005
#define SIMPLE_ADVANCED 42006
#define SIMPLE_LABEL 42007
#define SIMPLE_DESIGNATION 42008
#define SIMPLE_PRINT 42009
#define SIMPLE_ATTRIBUTE 42010
#define SIMPLE_LAYER_FIRST 42101
#define SIMPLE_LAYER_LABEL 42109

// ---- the text-note dialog ---------------------------------------------------------------------
#define NOTE_DESIGNATION 1001
#define NOTE_CONTENT 1002
#define NOTE_LEFT 1003
#define NOTE_TOP 1004
#define NOTE_WIDTH 1005
#define NOTE_HEIGHT 1006
#define NOTE_FACE 1007
#define NOTE_SIZE 1008
#define NOTE_LAYER_FIRST 1009
#define NOTE_DELETE 1017
#define NOTE_OK 1018
#define NOTE_CANCEL 1019
#define NOTE_GROUP 1020
#define NOTE_FRAME 1021

// ---- the editor window ------------------------------------------------------------------------
#define EDITOR_ID_OK 42001
#define EDITOR_ID_CANCEL 42002
#define EDITOR_ID_PRINT 42003
#define EDITOR_ID_TEXT 42004

// ---- "Textsökning" ----------------------------------------------------------------------------
#define TEXTSEARCH_ANY 31
#define TEXTSEARCH_ALL 32
#define TEXTSEARCH_CASE 33
#define TEXTSEARCH_NOCASE 34
#define TEXTSEARCH_BLANKS 35
#define TEXTSEARCH_SEARCH 36
#define TEXTSEARCH_CANCEL 37
#define TEXTSEARCH_WORDS 38
#define TEXTSEARCH_SEPARATOR 39

// ---- print set-up: the margins, the header's and footer's four items each ---------------------
#define PRINTDLG_LEFT 42001
#define PRINTDLG_TOP 42002
#define PRINTDLG_RIGHT 42003
#define PRINTDLG_BOTTOM 42004
#define PRINTDLG_PRINT 42105
#define PRINTDLG_CANCEL 42106
#define PRINTDLG_SETUP 42107
#define PRINTDLG_HEADER_FIRST 42200
#define PRINTDLG_FOOTER_FIRST 42210
#define PRINTDLG_ALTERNATE 42310

// ---- the document-reference dialog (its help rows) --------------------------------------------
#define DOCREF_DLG_HEADER 1100
#define DOCREF_DLG_SUMMARY 1110
#define DOCREF_DLG_PATH 1120
#define DOCREF_DLG_BROWSE 1130
#define DOCREF_DLG_DONE 1140
#define DOCREF_DLG_CANCEL 1150
