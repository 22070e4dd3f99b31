// win_bench_editor: opening and filling a text editor window ("EditClass", with its buttons) with
// 100, 1,000 and 5,000 lines, against one WM_SETTEXT of the same text into an edit control that
// stands ready, in the same run; beside them the fill line by line at the caret. Run under Wine
// or Windows; prints figures.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_diagram.h"
#include "fsm/layer_hooks.h"
#include "dialogs/dialog_text.h"
#include "win/dialogs/dialogs_iface.h"
#include "frame/strlist.h"
#include "list/alloc.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
using bench::Clock;
using bench::msSince;
constexpr int kRuns = 7;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

double timeEditor(strlist *lines) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        HWND w = editorCreate(lines, EDITOR_BUTTONS | EDITOR_PRINT, "Bänk", 0, 0, 800, 600);
        times.push_back(msSince(start));
        DestroyWindow(w);
        pump();
    }
    return median(times);
}

HWND makeEdit() {
    HWND w = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                             WS_POPUP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                                 ES_NOHIDESEL | ES_WANTRETURN,
                             0, 0, 800, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(w, WM_SETFONT, (WPARAM)getAppFont(2), TRUE);
    return w;
}

// One WM_SETTEXT of the whole text into an edit control that stands ready.
double timeSetText(HWND edit, const std::wstring &text) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        SetWindowTextW(edit, L"");
        const auto start = Clock::now();
        SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)text.c_str());
        times.push_back(msSince(start));
    }
    return median(times);
}

// Line by line at the caret with a typed carriage return between, for comparison.
double timeLineByLine(HWND edit, const strlist *lines) {
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        SetWindowTextW(edit, L"");
        const auto start = Clock::now();
        for (int32_t i = 0; i < lines->count; ++i) {
            if (i > 0) SendMessageW(edit, WM_CHAR, 13, 0);
            SendMessageW(edit, EM_REPLACESEL, FALSE, (LPARAM)toWide(lines->items[i]).c_str());
        }
        times.push_back(msSince(start));
    }
    return median(times);
}
} // namespace

int main() {
    installCoreLayerHooks(); // the model reaches the higher core layers through its tables
    HDC screen = GetDC(nullptr);
    createFonts(2, screen);
    ReleaseDC(nullptr, screen);
    registerEditClass(nullptr, GetModuleHandleW(nullptr));
    HWND edit = makeEdit();
    std::printf("%-8s %12s %16s %8s %20s\n", "lines", "editor ms", "WM_SETTEXT ms", "ratio", "line by line ms");
    for (int count : {100, 1000, 5000}) {
        strlist *lines = nullptr;
        strlist_create(&lines, count);
        for (int i = 0; i < count; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "Rad %d: kunden får sin leverans med bud inom två arbetsdagar.", i + 1);
            strlist_append(lines, line);
        }
        char *joined = joinControlLines(lines, EDITOR_LINE_MAX, nullptr);
        const std::wstring text = toWide(joined);
        wfree(joined);
        const double editor = timeEditor(lines), baseline = timeSetText(edit, text), byLine = timeLineByLine(edit, lines);
        std::printf("%-8d %12.2f %16.2f %8.2f %20.2f\n", count, editor, baseline, baseline > 0 ? editor / baseline : 0.0,
                    byLine);
        strlist_free(lines);
    }
    DestroyWindow(edit);
    deleteFonts();
    return 0;
}
