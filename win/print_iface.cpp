// print_iface.cpp: the least printing (import and export are in xml_export.cpp).
#include "print_iface.h"

namespace {
int g_headerFlags, g_footerFlags;
int g_margins[4];
} // namespace

int set_print_header_flags(int flags) {
    int previous = g_headerFlags;
    g_headerFlags = flags;
    return previous;
}
int set_print_footer_flags(int flags) {
    int previous = g_footerFlags;
    g_footerFlags = flags;
    return previous;
}
void set_print_margins(const int margins[4], int previous[4]) {
    for (int i = 0; i < 4; ++i) {
        if (previous) previous[i] = g_margins[i];
        g_margins[i] = margins[i];
    }
}
void print_child_window(HWND) {}
int openPrintSetup(HWND, HINSTANCE, int *) { return 1; }
