// win_bench_report: the whole print of a diagram report on the default printer, from a diagram
// window of 254 objects (processes and stores with 40 attributes each, flows between the
// processes): the report written, its cover picture drawn and copied, its pages laid out and
// spooled. Beside it, in the same run, the same report's markup printed through the list
// printer on the same printer (no cover, no collecting). Run under Wine with the test printer
// up (scripts/printer-env.sh) or on Windows; prints the figure, the baseline and the ratio.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_timing.h"
#include "child.h"
#include "diagram_window.h"
#include "frame/childtable.h"
#include "frame/session.h"
#include "list_utility.h"
#include "mainwnd.h"
#include "drawQ9Object.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "open_diagram.h"
#include "output/pageband.h"
#include "output/printorder.h"
#include "output/report.h"
#include "output/reportprint.h"
#include "print_report.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "win_utility.h"

namespace {
constexpr int kRuns = 3;

std::string attributes(const char *kind) {
    std::string s = std::string(kind) + "_attributes\n40\n";
    for (int a = 0; a < 40; ++a)
        s += "1\n" + std::to_string(a + 1) + "\nEgenskap " + std::to_string(a) + "\n" + std::to_string(1000 + 37 * a) +
             " kr\n\n\nUppskattad kostnad\n";
    return s;
}

// 100 processes in a grid joined by 99 flows, and 55 stores: 254 objects.
std::string diagram() {
    std::string s = "diagram\nborder d1 0 0 4000 3000\nattribut\nborder_info Bench Bench 0 0 0 0 0 1 0\n";
    auto px = [](int i) { return 350 * (i % 10) + 100; };
    auto py = [](int i) { return 250 * (i / 10) + 100 + 20 * (i % 10); }; // every flow turns
    for (int i = 0; i < 100; ++i) {
        s += "process p" + std::to_string(i) + " " + std::to_string(px(i)) + " " + std::to_string(py(i)) + " " +
             std::to_string(px(i) + 100) + " " + std::to_string(py(i) + 60) + " 0 0 10284011\n";
        if (i > 0) s += "instream f" + std::to_string(i - 1) + "\n";
        if (i < 99) s += "outstream f" + std::to_string(i) + "\n";
        s += "attribut\nprocess_info Process^" + std::to_string(i) + " P" + std::to_string(i) + " 0 0 1 0 0 0 0 0 0\n";
        s += attributes("process");
    }
    for (int i = 0; i < 55; ++i) {
        s += "store s" + std::to_string(i) + " " + std::to_string(px(i) + 200) + " " + std::to_string(py(i) + 180) +
             " 0 14540253\nattribut\nstore_info Lager^" + std::to_string(i) + " L" + std::to_string(i) + " 0 0 1\n";
        s += attributes("store");
    }
    for (int i = 0; i < 99; ++i) {
        const int x1 = px(i) + 100, y1 = py(i) + 30, x2 = px(i + 1), y2 = py(i + 1) + 30, mx = x1 + 20;
        s += "flow f" + std::to_string(i) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
             std::to_string(mx) + " " + std::to_string(y1) + " " + std::to_string(mx) + " " + std::to_string(y2) + " " +
             std::to_string(x2) + " " + std::to_string(y2) + " 0\nattribut\npipe_info Fl" + std::to_string(i) + " F" +
             std::to_string(i) + " 0 0 1\n";
    }
    return s;
}

std::string writeSigned(const std::string &text) {
    return writeSignedDiagram(testTempFolder() + "q9benchreport.q9", text);
}
} // namespace

int main() {
    installWin32ModelDraw();
    installReportPrinting();
    createFonts(2, nullptr);
    registerDiagramWindowClasses(L"Q9BenchReportMain");
    HWND main = makeTestMainWindow(L"Q9BenchReportMain");
    setMainWindow(main);
    if (openDiagramAt(main, writeSigned(diagram())) != 1) {
        std::printf("the diagram did not open\n");
        return 1;
    }
    HWND window = (HWND)childByIndex(0);
    ShowWindow(window, SW_SHOW);
    Env *env = GetChildEnv((Q9Window)window);
    std::printf("%d objects in the diagram window\n", env ? env->nextObj - 2 : -1);

    // The baseline's markup, written once: the list printer reads it from the start each time.
    PrintFile file;
    Q9Obj *objects[PRINT_OBJECTS_MAX];
    char title[REPORT_TITLE_MAX + 1];
    int n = collect_print_objects((Q9Window)window, objects, "q9benchreport", title);
    write_report(file.stream(), objects, n, 0, REPORT_OWN_PAGES, "q9benchreport");
    std::fflush(file.stream());
    const ListPrintJob job{"q9benchreport", 1, 0, HEADER_NAME, FOOTER_PAGE};
    bool printed = true, listed = true;
    const bench::Timing t = bench::timeAgainst(
        kRuns, 1, [&](int) { printed = print_diagram_report((Q9Window)window, REPORT_OWN_PAGES) && printed; },
        [&](int) { listed = printThroughListPrinter(file.stream(), job) == LIST_PRINT_DONE && listed; });
    if (!printed || !listed) {
        std::printf(!printed ? "the report was not printed (is the test printer up?)\n" : "the list print failed\n");
        return 1;
    }
    bench::printHeader();
    bench::printRow("the whole report print (write, cover, pages, spool)", t, "its markup through the list printer");
    DestroyWindow(window);
    DestroyWindow(main);
    return 0;
}
