// output_iface.cpp: the window side of the text commands and of the postprocessors (the shell
// openers are in openReference.cpp).
#include "win/output/output_iface.h"

#include <algorithm>
#include <cstring>

#include "win/window/child_services.h"
#include "win/window/child_window.h"
#include "model/childtable.h"
#include "win/frame/frame_hooks.h"
#include "win/frame/helper.h"
#include "model/env.h"
#include "win/window/open_diagram.h"
#include "output/copydata.h"

namespace {
void report_unfreed_memory(HWND window);
// WM_COPYDATA of the main window: a command of 1,023 characters or more is ignored (0); else
// the command's reply.
LRESULT on_wm_copydata(HWND window, WPARAM wParam, LPARAM lParam);

int openByName(Q9Window mainWindow, const char *path) {
    HWND main = (HWND)mainWindow;
    SetFocus(main);
    SetForegroundWindow(main);
    if (!openDiagram(main, path, 0, 1)) return 0;
    // A ninth window is refused and a read that overflows closes its window again, each
    // after its box: the diagram is open only when its window is there.
    if (!findDiagramWindowByPath(absoluteDiagramPath(path).c_str())) return 0;
    zoomToFitActive();
    return 1;
}

int windowCommand(Q9Window window, int command) {
    static const WPARAM kCodes[] = {SC_CLOSE, SC_MINIMIZE, SC_RESTORE};
    HWND w = (HWND)window;
    if (command < 0 || command > 2 || !IsWindow(w)) return 0;
    // Not from the keyboard (lParam 0): the diagram window drops such a restore of a minimised
    // window, which is the one a restore is for.
    SendMessageW(w, WM_SYSCOMMAND, kCodes[command], command == COPYDATA_RESTORE ? 1 : 0);
    // Judged by the window afterwards: a close can be cancelled in its save question.
    switch (command) {
    case COPYDATA_CLOSE: return !IsWindow(w) ? 1 : 0;
    case COPYDATA_MINIMIZE: return IsWindow(w) && IsIconic(w) ? 1 : 0;
    default: return IsWindow(w) && !IsIconic(w) ? 1 : 0;
    }
}

// The least client area of a sized diagram window, in pixels each way.
const int kLeastClient = 100;

int getNormalRect(Q9Window window, Q9Rect *rect, Q9WindowRoom *room) {
    HWND w = (HWND)window;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(w, &wp)) return 0;
    *rect = Q9Rect{wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                   wp.rcNormalPosition.bottom};
    // The normal position of a top-level window counts from the primary work area's corner.
    RECT primary{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0) ||
        !GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &monitor))
        return 0;
    const RECT &work = monitor.rcWork;
    room->area = Q9Rect{work.left - primary.left, work.top - primary.top, work.right - primary.left,
                        work.bottom - primary.top};
    RECT least{0, 0, kLeastClient, kLeastClient};
    const DWORD style = (DWORD)GetWindowLongPtrW(w, GWL_STYLE);
    AdjustWindowRectEx(&least, style, FALSE, (DWORD)GetWindowLongPtrW(w, GWL_EXSTYLE));
    // The scroll bars take their room from the client area.
    if (style & WS_VSCROLL) least.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) least.bottom += GetSystemMetrics(SM_CYHSCROLL);
    room->leastWidth = std::max<int32_t>(least.right - least.left, GetSystemMetrics(SM_CXMINTRACK));
    room->leastHeight = std::max<int32_t>(least.bottom - least.top, GetSystemMetrics(SM_CYMINTRACK));
    return 1;
}

int setNormalRect(Q9Window window, const Q9Rect &rect) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement((HWND)window, &wp)) return 0;
    wp.rcNormalPosition = RECT{rect.left, rect.top, rect.right, rect.bottom};
    return SetWindowPlacement((HWND)window, &wp) ? 1 : 0;
}

void arrangeMinimised(Q9Window mainWindow, Q9Window window) { arrangeBasketWindows((HWND)mainWindow, (HWND)window); }

intptr_t sendToSelf(Q9Window mainWindow, const char *line) {
    COPYDATASTRUCT data{};
    data.cbData = (DWORD)std::strlen(line) + 1;
    data.lpData = const_cast<char *>(line);
    return (intptr_t)SendMessageW((HWND)mainWindow, WM_COPYDATA, (WPARAM)mainWindow, (LPARAM)&data);
}

unsigned startProgram(const char *program, const char *commandLine, int hidden) {
    return (unsigned)startProgramAt(program, commandLine, hidden ? SW_HIDE : SW_SHOWNORMAL);
}

} // namespace

void installOutputServices() {
    Q9CommandServices c{};
    c.openDiagram = openByName;
    c.windowCommand = windowCommand;
    c.zoomStep = zoomStep;
    c.getNormalRect = getNormalRect;
    c.setNormalRect = setNormalRect;
    c.arrangeMinimised = arrangeMinimised;
    c.sendToSelf = sendToSelf;
    setCommandServices(c);
    Q9PostprocServices p{};
    p.startProgram = startProgram;
    setPostprocServices(p);
    FrameOutput f{};
    f.copyData = on_wm_copydata;
    f.reportUnfreedMemory = report_unfreed_memory;
    setFrameOutput(f);
}

namespace {
LRESULT on_wm_copydata(HWND window, WPARAM wParam, LPARAM lParam) {
    const COPYDATASTRUCT *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    if (!data || !data->lpData) return 0;
    std::size_t n = strnlen(static_cast<const char *>(data->lpData), data->cbData);
    if (n >= 1023) return 0;
    return (LRESULT)receiveCopydata((Q9Window)window, (Q9Window)wParam, static_cast<const char *>(data->lpData), n);
}

void report_unfreed_memory(HWND) {}
} // namespace
