// printsetup.cpp: margins between millimetres and the printer's device units.
#include "output/printsetup.h"

#include <climits>

#include "output/listprinter.h"
#include "output/markup.h"

namespace {

int held(long long v, long long lo, long long hi) {
    // An empty or negative range collapses to its lower end, so a printable width of -3 gives 0
    // instead of a negative edge. The value is narrowed to int only once it is within the range.
    if (hi < lo) hi = lo;
    return (int)(v < lo ? lo : v > hi ? hi : v);
}

int dpiOf(const MarginLimits &l, int side) { return side == SETTING_LEFT || side == SETTING_RIGHT ? l.dpiX : l.dpiY; }
int extentOf(const MarginLimits &l, int side) {
    return side == SETTING_LEFT || side == SETTING_RIGHT ? l.physicalWidth : l.physicalHeight;
}

} // namespace

// Word 4 gives 1 and word 12 gives 256. Other words give 0, which also keeps the shift count from
// being negative.
int settingBit(int word) { return word >= SETTING_HEADER_FIRST && word <= SETTING_ALTERNATE ? 1 << (word - 4) : 0; }

int readMarginText(const char *text) { return text ? markupNumber(text) : 0; }

// Millimetres to device units: the ceiling of mm x dots per millimetre, held to [0, extent].
static int marginDots(int mm, int dpi, int extent) { return held(millimetresToDots(mm, dpi), 0, extent); }

int marginMillimetres(int dots, int dpi) {
    if (dpi <= 0) return 0;
    // dots / (dpi / 25.4), rounded down.
    long long tenths = (long long)dots * 254;
    // Both sides are scaled by ten to keep 25.4 whole: 100 dots at 300 dpi are 25400 / 3000, so 8
    // mm. Integer division cuts towards zero, so the negative branch rounds away from it: -1 dot
    // gives -1 mm.
    long long per = (long long)dpi * 10;
    long long mm = tenths >= 0 ? tenths / per : -((-tenths + per - 1) / per);
    return held(mm, INT_MIN, INT_MAX);
}

MarginLimits marginLimits(const PageCaps *caps, const int settings[PRINT_SETTINGS_WORDS]) {
    MarginLimits l{};
    if (!caps || caps->dpiX <= 0 || caps->dpiY <= 0) return l;
    const PageCaps &c = *caps;
    l.printer = 1;
    l.dpiX = c.dpiX;
    l.dpiY = c.dpiY;
    l.physicalWidth = c.physicalWidth > 0 ? c.physicalWidth : 0;
    l.physicalHeight = c.physicalHeight > 0 ? c.physicalHeight : 0;
    // The order must match SETTING_LEFT to SETTING_BOTTOM. The right border is what remains: a
    // page 2480 wide with offset 50 and 2380 printable leaves 50.
    const long long border[4] = {c.offsetX, c.offsetY, (long long)c.physicalWidth - c.offsetX - c.printableWidth,
                                 (long long)c.physicalHeight - c.offsetY - c.printableHeight};
    for (int side = 0; side < 4; ++side) {
        int own = held(border[side], 0, extentOf(l, side));
        int asked = settings ? marginDots(settings[side], dpiOf(l, side), extentOf(l, side)) : 0;
        l.minimum[side] = asked > own ? asked : own;
    }
    return l;
}

int checkedMargin(const MarginLimits &l, int side, int mm) {
    if (!l.printer || side < 0 || side > 3) return mm;
    // The comparison is made in device units, where the minimum is kept, so a typed value that
    // passes is returned unrounded.
    if (marginDots(mm, dpiOf(l, side), extentOf(l, side)) >= l.minimum[side]) return mm;
    return marginMillimetres(l.minimum[side], dpiOf(l, side));
}

Q9Rect printableFromMargins(const PageCaps *caps, const int mm[4]) {
    if (!caps || caps->dpiX <= 0 || caps->dpiY <= 0) return Q9Rect{0, 0, 0, 0};
    const PageCaps &c = *caps;
    const long long l = marginDots(mm[SETTING_LEFT], c.dpiX, c.physicalWidth);
    const long long t = marginDots(mm[SETTING_TOP], c.dpiY, c.physicalHeight);
    const long long r = marginDots(mm[SETTING_RIGHT], c.dpiX, c.physicalWidth);
    const long long b = marginDots(mm[SETTING_BOTTOM], c.dpiY, c.physicalHeight);
    // Margins count from the paper's edge but the rectangle from the printable area's, hence the
    // offset: 25 mm at 300 dpi is 296 dots, and with offset 50 the left edge is 246.
    return Q9Rect{held(l - c.offsetX, 0, c.printableWidth), held(t - c.offsetY, 0, c.printableHeight),
                  held((long long)c.physicalWidth - c.offsetX - r, 0, c.printableWidth),
                  held((long long)c.physicalHeight - c.offsetY - b, 0, c.printableHeight)};
}

Q9Rect set_default_margins(const PageCaps &c) {
    const long long a = millimetresToDots(DEFAULT_MARGIN_MM, c.dpiX), d = millimetresToDots(DEFAULT_MARGIN_MM, c.dpiY);
    // The right edge here is the last printable column, printableWidth - 1, so this border is one
    // more than the blank strip: 51 for width 2480, offset 50 and 2380 printable.
    const long long rightBorder = (long long)c.physicalWidth - c.offsetX - ((long long)c.printableWidth - 1);
    const long long bottomBorder = (long long)c.physicalHeight - c.offsetY - ((long long)c.printableHeight - 1);
    Q9Rect r;
    r.left = held(a < c.offsetX ? 0 : a - c.offsetX, 0, INT_MAX);
    r.top = held(d < c.offsetY ? 0 : d - c.offsetY, 0, INT_MAX);
    // A margin that reaches past the border is measured from the paper's edge: with the numbers
    // above, 296 dots give 2480 - 50 - 296 = 2134. A smaller one ends at the last column, 2379. At
    // exactly 51 both ways give 2379.
    r.right = held(a >= rightBorder ? (long long)c.physicalWidth - c.offsetX - a : (long long)c.printableWidth - 1, INT_MIN,
                   INT_MAX);
    r.bottom = held(d >= bottomBorder ? (long long)c.physicalHeight - c.offsetY - d : (long long)c.printableHeight - 1,
                    INT_MIN, INT_MAX);
    return r;
}
