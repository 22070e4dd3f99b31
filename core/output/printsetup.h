// printsetup.h: the numbers behind the print set-up dialog: the settings block it shows and
// fills, the smallest margins the default printer allows, margins in millimetres to the
// printer's device units and back, and the printable rectangle the report is printed in.
// Device values come from outside: every step is done in wide arithmetic and held to the page.
#pragma once
#include "output/pagedevice.h"
#include "q9types.h"

enum {
    PRINT_SETTINGS_WORDS = 13,
    // The words of the block: four margins, the header's and the footer's four items, alternation.
    SETTING_LEFT = 0, SETTING_TOP = 1, SETTING_RIGHT = 2, SETTING_BOTTOM = 3,
    SETTING_HEADER_FIRST = 4, SETTING_FOOTER_FIRST = 8, SETTING_ALTERNATE = 12,
    MARGIN_EDIT_MAX = 16, // characters a margin edit takes
    DEFAULT_MARGIN_MM = 25,
};

// The bit value a ticked item of the block stands for (1, 2, 4, ... 256 for words 4 to 12).
int settingBit(int word);

// What the dialog checks the margins against.
struct MarginLimits {
    int printer;    // 0: no default printer; nothing is checked then
    int minimum[4]; // device units: the printer's unprintable border, raised to the block's margins
    int dpiX, dpiY;
    int physicalWidth, physicalHeight;
};
// caps: the default printer's, NULL without one. settings: the block as the dialog opens.
MarginLimits marginLimits(const PageCaps *caps, const int settings[PRINT_SETTINGS_WORDS]);

// A margin edit's text as a whole number of millimetres, saturated; 0 without digits.
int readMarginText(const char *text);
// Device units to the whole millimetres shown: the floor.
int marginMillimetres(int dots, int dpi);
// What a margin edit shows after its check: the minimum's millimetres when the typed value is
// below the side's minimum, else the value as typed (mm). Without a printer always the latter.
int checkedMargin(const MarginLimits &limits, int side, int mm);

// The printable rectangle for margins in millimetres, in the printer's device units, inside
// its printable area; 0, 0, 0, 0 without a printer.
Q9Rect printableFromMargins(const PageCaps *caps, const int mm[4]);
// 25 mm on every side, as the report takes them when it is given no margins.
Q9Rect set_default_margins(const PageCaps &caps);
