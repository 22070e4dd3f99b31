// toolbar_tips.h: the toolbar's tooltips, which notify the main window: a button's text from the
// term table, and the state path naming the tip while it shows.
#pragma once
#include <windows.h>

// A WM_NOTIFY of a tooltip (its text asked for, its end); any other notice does nothing.
void toolbarTipNotified(NMHDR *header);
