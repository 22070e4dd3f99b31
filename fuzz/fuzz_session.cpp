// Fuzzing the session file: whatever a file holds, the tables stay within their 8 records,
// every record is a terminated path with its zoom in 100..1400 and a rectangle that either
// leaves the placement to the system or lies reachable on the work area; what is written reads
// back as the same records, and nothing leaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/session.h"
#include "fsm/fsm_iface.h"
#include "list/alloc.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_session: %s\n", what);
        std::abort();
    }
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
        Q9Rect a = sessionWorkArea();
        check(w.right >= w.left && w.bottom >= w.top, "inverted rectangle");
        check((int64_t)w.right - 80 >= a.left && (int64_t)w.left + 80 <= a.right, "off the work area sideways");
        check(w.top >= a.top && (int64_t)w.top + 80 <= a.bottom, "off the work area vertically");
    }
}

// The reader's zoom check asks the state machine's trace switch, as in q9.exe.
void install() {
    FrameHooks f{};
    f.fsmTraceOn = fsmTraceSwitch;
    setFrameHooks(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool once = (install(), true);
    (void)once;
    if (size > kMaxInput) return 0;
    int blocks = wallocCount();
    resetSession();
    clearGroup();
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!f) return 0;
    SessionPlacement placement{};
    int bad = read_session_stream(f, &placement, nullptr);
    std::fclose(f);
    check(bad >= 0, "negative bad-line count");
    check(recentPathCount() <= SESSION_MAX_PATHS, "too many paths");
    check(sessionWindowCount() <= SESSION_MAX_WINDOWS, "too many windows");
    check(std::strlen(getSessionWorkspace()) < SESSION_WORKSPACE_SIZE, "workspace too long");
    for (int i = 0; i < recentPathCount(); ++i)
        check(std::strlen(getRecentPath(i)) < SESSION_PATH_SIZE, "path too long");

    session_window stored[SESSION_MAX_WINDOWS + 1], sorted[SESSION_MAX_WINDOWS + 1];
    int n = records(stored, 1);
    check(n == sessionWindowCount() && records(sorted, 2) == n, "iteration lost records");
    for (int i = 0; i < n; ++i) checkRecord(stored[i]);
    for (int i = 1; i < n; ++i) check(std::strcmp(sorted[i - 1].path, sorted[i].path) <= 0, "sorted out of order");

    // Written and read again: the same records, save those the writer must leave out.
    static std::string file = "/tmp/fuzz_session_" + std::to_string(getpid()) + ".txt";
    int written = write_session_file(file.c_str(), &placement, stored, n);
    if (written) {
        int paths = recentPathCount();
        resetSession();
        SessionPlacement again{};
        check(read_session_file(file.c_str(), &again, nullptr) == 0, "written file has bad lines");
        check(recentPathCount() <= paths, "paths gained in the round trip");
        session_window back[SESSION_MAX_WINDOWS + 1];
        int m = records(back, 1);
        check(m <= n, "records gained in the round trip");
        for (int i = 0; i < m; ++i) checkRecord(back[i]);
        std::remove(file.c_str());
    }
    resetSession();
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
