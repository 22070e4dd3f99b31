// win_bench_start: q9.exe started through the driver on the 254-object diagram until the
// diagram is painted, beside q9.exe started without a diagram until its empty main window is
// painted: the floor of every start. Run under Wine or Windows, from the build folder (the
// program folder Q9 beside it, or the one Q9_PROGRAM_DIR names); prints figures.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_file.h"
#include "bench_timing.h"
#include "q9drive.h"

namespace {
constexpr int kRounds = 11;
constexpr double kLimitMs = 60000;

std::wstring programExe() {
    wchar_t buf[MAX_PATH];
    if (GetEnvironmentVariableW(L"Q9_PROGRAM_DIR", buf, MAX_PATH) > 0) return q9drive::programFolder() + L"q9.exe";
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring self(buf, n);
    return self.substr(0, self.find_last_of(L'\\') + 1) + L"Q9\\q9.exe";
}

HWND visibleOfClass(const q9drive::Q9 &q9, const wchar_t *className) {
    for (HWND w : q9.windows())
        if (q9drive::Q9::className(w) == className && IsWindowVisible(w)) return w;
    return nullptr;
}

// Painted: its thread is back in its message loop (it answers a sent message) and no part of
// the window waits for WM_PAINT.
bool painted(HWND w) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) return false;
    return IsWindowVisible(w) && !GetUpdateRect(w, nullptr, FALSE);
}

// Milliseconds from the start of q9.exe until its main window, and its diagram window when one
// is asked for, are painted and stay so for three checks in a row (a message still queued
// could draw again); -1 when that did not come within the limit. The program is closed after.
double startUntilPainted(const q9drive::Q9::Options &options, bool withDiagram) {
    const auto start = bench::Clock::now();
    double at = -1;
    q9drive::Q9 q9(options);
    if (!q9.started()) return -1;
    int steady = 0;
    while (bench::msSince(start) < kLimitMs && steady < 3) {
        HWND main = visibleOfClass(q9, L"Q9");
        HWND diagram = withDiagram ? visibleOfClass(q9, L"DiagramWindow") : nullptr;
        const bool done = main && painted(main) && (!withDiagram || (diagram && painted(diagram)));
        if (done && steady++ == 0) at = bench::msSince(start);
        if (!done) steady = 0;
        Sleep(steady ? 20 : 1);
    }
    if (steady < 3) at = -1;
    if (HWND main = visibleOfClass(q9, L"Q9")) PostMessageW(main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 20 && !q9.waitExit(500);) {
        q9drive::Box box;
        if (q9.waitBox(box, 100)) {
            q9.answer(box, box.buttons.empty() ? IDOK : box.buttons.front().id);
            ++i;
        }
    }
    return at;
}
} // namespace

int main() {
    const std::wstring exe = programExe();
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("no q9.exe at %ls\n", exe.c_str());
        return 1;
    }
    // Folders of this run: the diagram's, an empty current folder, and the session folder,
    // whose session file is removed before each start so no window of an earlier one comes back.
    const std::wstring files = q9drive::makeTempFolder(L"bench-start");
    const std::wstring empty = q9drive::makeTempFolder(L"bench-start-cwd");
    const std::wstring session = q9drive::makeTempFolder(L"bench-start-session");
    const std::wstring diagram = files + L"Prestanda.q9";
    const std::string text = bench::diagramText();
    q9drive::writeFile(diagram, text);
    const std::wstring sessionFile = session + L"q9dwsp.txt";
    // The same diagram without its objects: the start of a diagram window with nothing to
    // read, fit or draw, which splits the extra time of the full one in two.
    const std::wstring bareDiagram = files + L"Tom.q9";
    q9drive::writeFile(bareDiagram,
                       bench::signedText("# 0 objekt\ndiagram\nborder d 0 0 6500 4500\nattribut\nborder_info Tom Tom\n"));

    q9drive::Q9::Options bare;
    bare.exe = exe;
    bare.arguments = L"-notod";
    bare.currentFolder = empty;
    bare.env = {L"session=" + session.substr(0, session.size() - 1)};
    q9drive::Q9::Options opened = bare;
    opened.arguments = L"-notod \"" + diagram + L"\"";
    q9drive::Q9::Options openedBare = bare;
    openedBare.arguments = L"-notod \"" + bareDiagram + L"\"";

    std::vector<double> withDiagram, withoutDiagram, withBareDiagram;
    for (int round = -1; round < kRounds; ++round) { // round -1 warms the caches, uncounted
        DeleteFileW(sessionFile.c_str());
        const double b = startUntilPainted(bare, false);
        DeleteFileW(sessionFile.c_str());
        const double d = startUntilPainted(opened, true);
        DeleteFileW(sessionFile.c_str());
        const double e = startUntilPainted(openedBare, true);
        if (b < 0 || d < 0 || e < 0) {
            std::printf("q9.exe was not painted within %.0f s (%s)\n", kLimitMs / 1000,
                        b < 0 ? "without a diagram" : d < 0 ? "with the diagram" : "with it empty");
            return 1;
        }
        if (round < 0) continue;
        withoutDiagram.push_back(b * 1000);
        withDiagram.push_back(d * 1000);
        withBareDiagram.push_back(e * 1000);
        std::printf("start %d: %6.0f ms with the diagram, %6.0f ms with it empty, %6.0f ms without\n", round + 1, d, e,
                    b);
    }
    DeleteFileW(sessionFile.c_str());
    DeleteFileW(diagram.c_str());
    DeleteFileW(bareDiagram.c_str());
    RemoveDirectoryW(session.c_str());
    RemoveDirectoryW(empty.c_str());
    RemoveDirectoryW(files.c_str());

    std::printf("\ndiagram file: %zu bytes, %d starts of each, the median shown\n\n", text.size(), kRounds);
    bench::printHeader();
    bench::printRow("q9.exe start to the painted 254-object diagram",
                    bench::Timing{bench::median(withDiagram), bench::median(withoutDiagram)},
                    "q9.exe start to the painted empty main window", 1.2);
    bench::printRow("q9.exe start to the painted diagram of no objects",
                    bench::Timing{bench::median(withBareDiagram), bench::median(withoutDiagram)},
                    "q9.exe start to the painted empty main window");
    std::printf("of the extra time: %.0f ms the diagram window itself, %.0f ms reading, fitting and painting 254 objects\n",
                (bench::median(withBareDiagram) - bench::median(withoutDiagram)) / 1000,
                (bench::median(withDiagram) - bench::median(withBareDiagram)) / 1000);
    return 0;
}
