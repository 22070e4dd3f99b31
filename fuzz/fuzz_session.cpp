// Fuzzing the session file as the program reads it at start-up: the input is the session file,
// read through the host with the main window's placement, on one of a few work areas (chosen by
// the input's last byte, which stays part of the file) and with the state machine's trace
// switch on or off (the same byte), and the group it names opened. Whatever the file holds, the
// tables stay within their 8 records, every record is a terminated path with its zoom in
// 100..1400 and a rectangle that either leaves the placement to the system or lies reachable on
// the work area. What is written reads back as the same paths, placement, group and records,
// save those the writer must leave out, and nothing leaks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/options.h"
#include "frame/session.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "host.h"
#include "list/alloc.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;
const char *const kSessionPath = "C:\\Q9\\q9dwsp.txt";
Q9Window const kMainWindow = reinterpret_cast<Q9Window>(uintptr_t(0x5151));
const uint8_t *g_data = nullptr;
size_t g_size = 0;
const std::string g_written = "/tmp/fuzz_session_" + std::to_string(getpid()) + ".txt";

// Work areas of a primary screen: plain, the task bar at the top, at the left, a small screen.
const Q9Rect kWorkAreas[4] = {{0, 0, 1024, 768}, {0, 40, 1920, 1080}, {62, 0, 1366, 768}, {0, 0, 640, 440}};
Q9Rect g_area;
const SessionPlacement *g_placement = nullptr;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_session: %s\n", what);
        std::abort();
    }
}

void workArea(Q9Rect *area) { *area = g_area; }
void placeMainWindow(Q9Window window, const SessionPlacement *placement) {
    check(window == kMainWindow && placement == g_placement, "another window or placement placed");
}
int box(Q9Window, unsigned, const char *title, const char *text) {
    check(title && text, "a box without title or text");
    return Q9_IDOK;
}

// The session file is the input, what the writer makes is a file of its own, and every group
// the session names is there and empty; nothing else opens.
FILE *openFile(const char *path, const char *mode) {
    static const char nothing[1] = {0};
    if (std::strcmp(path, kSessionPath) == 0)
        return g_size ? fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb") : fmemopen((void *)nothing, 1, "r");
    if (path == g_written || path == g_written + ".new") return std::fopen(path, mode);
    if (std::strcmp(mode, "rb") == 0 && path != std::string("C:\\Q9\\missing.txt"))
        return fmemopen((void *)nothing, 1, "r");
    return nullptr;
}

void install() {
    Q9Host h = defaultHost();
    h.openFile = openFile;
    h.messageBox = box;
    setHost(h);
    FrameHooks f = defaultFrameHooks();
    f.fsmTraceOn = fsmTraceSwitch;
    setFrameHooks(f);
    setSessionHooks(SessionHooks{workArea, placeMainWindow});
}

int records(session_window *out, int mode) {
    int n = 0;
    session_window w;
    for (int more = firstSessionWindow(mode, &w); more && n < SESSION_MAX_WINDOWS + 1; more = nextSessionWindow(&w))
        out[n++] = w;
    return n;
}

void checkRecord(const session_window &w) {
    check(std::memchr(w.path, 0, sizeof w.path) != nullptr, "path without terminator");
    check(w.zoom >= SESSION_ZOOM_MIN && w.zoom <= SESSION_ZOOM_MAX, "zoom out of range");
    check(w.show >= 0 && w.show <= SESSION_SHOW_MAX, "show command out of range");
    check(w.active <= 1, "active mark not 0 or 1");
    if (asksSystemPlacement(&w)) {
        check(w.right == 0 && w.bottom == 0, "system placement with a size");
    } else {
        const Q9Rect &a = g_area;
        check(w.right >= w.left && w.bottom >= w.top, "inverted rectangle");
        check((int64_t)w.right - 80 >= a.left && (int64_t)w.left + 80 <= a.right, "off the work area sideways");
        check(w.top >= a.top && (int64_t)w.top + 80 <= a.bottom, "off the work area vertically");
    }
}

bool holdsLineBreak(const char *text) { return std::strpbrk(text, "\r\n") != nullptr; }

// What the writer leaves out: a path it cannot quote or put on one line, a new diagram.
bool written(const session_window &w) {
    const char *newName = translate(newDiagramBaseName);
    return !std::strchr(w.path, '"') && !holdsLineBreak(w.path) &&
           !(newName[0] && std::strncmp(fileNamePart(w.path), newName, std::strlen(newName)) == 0);
}

bool sameRecord(const session_window &a, const session_window &b) {
    return std::strcmp(a.path, b.path) == 0 &&
           std::tie(a.show, a.left, a.top, a.right, a.bottom, a.maxX, a.maxY, a.minX, a.minY, a.active, a.zoom,
                    a.centreX, a.centreY) == std::tie(b.show, b.left, b.top, b.right, b.bottom, b.maxX, b.maxY, b.minX,
                                                     b.minY, b.active, b.zoom, b.centreX, b.centreY);
}

std::vector<std::pair<std::string, int32_t>> recentPaths() {
    std::vector<std::pair<std::string, int32_t>> paths;
    for (int i = 0; i < recentPathCount(); ++i)
        if (!holdsLineBreak(getRecentPath(i))) paths.emplace_back(getRecentPath(i), getRecentPathRecord(i)->time);
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool once = (install(), true);
    (void)once;
    if (size > kMaxInput) return 0;
    g_data = data;
    g_size = size;
    const uint8_t choice = size ? data[size - 1] : 0;
    g_area = kWorkAreas[choice & 3];
    gOptions.fsm_debug.current = (choice >> 2) & 1;
    fsmTraceFromOptions();
    int blocks = wallocCount();
    resetSession();
    clearGroup();

    // No session file: the main window takes the work area.
    SessionPlacement placement{};
    g_placement = &placement;
    check(read_session_file("C:\\Q9\\missing.txt", &placement, kMainWindow) == 0, "a missing file had bad lines");
    check(placement.show == 1 && placement.normal.right == g_area.right && placement.normal.bottom == g_area.bottom,
          "a missing file left another placement");

    placement = SessionPlacement{0, 1, {-1, -1}, {-1, -1}, {10, 10, 810, 610}};
    int bad = read_session_file(kSessionPath, &placement, kMainWindow);
    check(bad >= 0, "negative bad-line count");
    check(recentPathCount() <= SESSION_MAX_PATHS, "too many paths");
    check(sessionWindowCount() <= SESSION_MAX_WINDOWS, "too many windows");
    check(std::strlen(getSessionWorkspace()) < SESSION_WORKSPACE_SIZE, "workspace too long");
    for (int i = 0; i < recentPathCount(); ++i)
        check(std::strlen(getRecentPath(i)) < SESSION_PATH_SIZE, "path too long");
    check(placement.show >= 1 && placement.show <= SESSION_SHOW_MAX, "main window show command out of range");

    session_window stored[SESSION_MAX_WINDOWS + 1], sorted[SESSION_MAX_WINDOWS + 1];
    int n = records(stored, 1);
    check(n == sessionWindowCount() && records(sorted, 2) == n, "iteration lost records");
    for (int i = 0; i < n; ++i) checkRecord(stored[i]);
    for (int i = 1; i < n; ++i) check(std::strcmp(sorted[i - 1].path, sorted[i].path) <= 0, "sorted out of order");

    // The group the session names opens as at start-up, and is written back.
    const std::string workspace = getSessionWorkspace();
    if (!workspace.empty() && read_diagram_group(workspace.c_str()) == 1) setSessionWorkspace(workspace.c_str());
    const std::string group = isGroupOpen() && !holdsLineBreak(getGroupPath()) ? getGroupPath() : "";

    // Written and read again: the same paths, placement, group and records, save what the writer
    // must leave out.
    if (write_session_file(g_written.c_str(), &placement, stored, n)) {
        const auto paths = recentPaths(); // as the writer left them, duplicates gone
        resetSession();
        SessionPlacement again{};
        g_placement = &again;
        check(read_session_file(g_written.c_str(), &again, kMainWindow) == 0, "written file has bad lines");
        check(recentPaths() == paths, "paths changed in the round trip");
        const uint32_t show = placement.show == 2 || placement.show == 6 || placement.show == 7 ? 1 : placement.show;
        check(again.flags == placement.flags && again.show == show &&
                  std::memcmp(&again.minPosition, &placement.minPosition, sizeof again.minPosition) == 0 &&
                  std::memcmp(&again.maxPosition, &placement.maxPosition, sizeof again.maxPosition) == 0 &&
                  std::memcmp(&again.normal, &placement.normal, sizeof again.normal) == 0,
              "placement changed in the round trip");
        check(getSessionWorkspace() == group, "group changed in the round trip");
        session_window back[SESSION_MAX_WINDOWS + 1];
        int m = records(back, 1);
        int k = 0;
        for (int i = 0; i < n; ++i) {
            if (!written(stored[i])) continue;
            check(k < m && sameRecord(stored[i], back[k]), "record changed in the round trip");
            ++k;
        }
        check(k == m, "records gained in the round trip");
        std::remove(g_written.c_str());
    }
    resetSession();
    clearGroup();
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
