// print_from_settings.cpp: one report with the block's header and footer items and margins; the
// former ones after it.
#include "win/frame/print_from_settings.h"

#include "model/childtable.h"
#include "output/printsetup.h"
#include "output/report.h"
#include "output/reportprint.h"

// Swaps the block's header, footer and margin settings into the shared print state for one report;
// without a current child it returns before touching them.
void printFromSettings(const int *block) {
    Q9Window child = getCurrentChild();
    if (!child) return;
    const int alternate = block[SETTING_ALTERNATE];
    // The alternate value starts both sums: 16 with items 1, 0, 4, 0 gives 21.
    int header = alternate, footer = alternate;
    for (int i = 0; i < 4; ++i) {
        header += block[SETTING_HEADER_FIRST + i];
        footer += block[SETTING_FOOTER_FIRST + i];
    }
    const int previousHeader = set_print_header_flags(header);
    const int previousFooter = set_print_footer_flags(footer);
    int previousMargins[4];
    // The former margins are saved here for the restoring call at the end.
    set_print_margins(block, previousMargins);
    print_diagram_report(child, REPORT_OWN_PAGES);
    set_print_header_flags(previousHeader);
    set_print_footer_flags(previousFooter);
    set_print_margins(previousMargins, nullptr);
}
