// win_bench_editor: filling a text editor window ("EditClass", with its buttons) with 100, 1,000
// and 5,000 lines, against one WM_SETTEXT of the same text into a plain read-only edit control
// made in the same run. Run under Wine or Windows; prints figures.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_diagram.h"
#include "dialogs/dialog_text.h"
#include "dialogs_iface.h"
#include "frame/strlist.h"
#include "list/alloc.h"
#include "win_utility.h"
#include "wtext.h"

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

double timeSetText(const std::wstring &text) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        HWND w = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                     ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN,
                                 0, 0, 800, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(w, WM_SETFONT, (WPARAM)getAppFont(2), TRUE);
        SendMessageW(w, WM_SETTEXT, 0, (LPARAM)text.c_str());
        SendMessageW(w, EM_SETREADONLY, TRUE, 0);
        times.push_back(msSince(start));
        DestroyWindow(w);
        pump();
    }
    return median(times);
}
} // namespace

int main() {
    HDC screen = GetDC(nullptr);
    createFonts(2, screen);
    ReleaseDC(nullptr, screen);
    registerEditClass(nullptr, GetModuleHandleW(nullptr));
    std::printf("%-8s %14s %18s %8s\n", "lines", "editor ms", "WM_SETTEXT ms", "ratio");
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
        const double editor = timeEditor(lines), baseline = timeSetText(text);
        std::printf("%-8d %14.2f %18.2f %8.2f\n", count, editor, baseline, baseline > 0 ? editor / baseline : 0.0);
        strlist_free(lines);
    }
    deleteFonts();
    return 0;
}
