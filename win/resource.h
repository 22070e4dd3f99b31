// resource.h: ids of the program's resources and of the main window's commands.
#pragma once

#define IDD_ABOUT 102
#define IDC_ABOUT_VERSION 1011
#define IDC_ABOUT_MAKER 1012
#define IDC_ABOUT_CONTACT1 1013
#define IDC_ABOUT_CONTACT2 1014
#define IDC_ABOUT_CONTACT3 1015
#define IDB_TOOLBAR 300
// Dialog templates whose controls the program makes.
#define ATTR_WINDOW_TEMPLATE 1001
#define ADD_PRODUCT_TEMPLATE 1002
#define NOTE_DIALOG_TEMPLATE 1003

#define ID_STATUSBAR 25001
#define ID_TOOLBAR 200
#define ID_ARTLIST 45200
#define ID_GROUPLIST 220
#define MAIN_TIMER_ID 2

// The command ids of the menus, accelerators and toolbar.
#include "frame/command_ids.h"
