// Session file: the line formats read and written, bad and overlong lines, the recent paths,
// the window records and their placement on the work area, the safe rewrite, and the lookup
// of the session folder.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/defaulthandler.h"
#include "frame/diag.h"
#include "frame/groups.h"
#include "frame/session.h"
#include "frame/utility.h"
#include "fsm/fsm.h"
#include "list/alloc.h"
#include "test_host.h"

namespace {

// Exercises the session code mostly through real files: the Session fixture writes given bytes to
// a file, has read_session_file parse them into module-wide state, and the tests query that state
// through its getters. Writing goes the other way, from window records passed in plus the recent
// paths and workspace held by the module. Because that state outlives a test, the fixture resets
// it before and after each one and compares the count of allocated blocks. The SearchPath fixture
// instead swaps the host's command line and environment and checks which folder wins. Tests of a
// single record or of the string stack need no file.
const Q9Rect kWorkArea{0, 0, 1600, 1000};

// A fixed area keeps the expected numbers, such as the right edge 1600 of a default placement,
// independent of the monitor the tests run on.
void workArea(Q9Rect *area) { *area = kWorkArea; }

// The placement hook gets no context argument, so its calls are recorded in a global, which SetUp
// empties for each test.
std::vector<SessionPlacement> g_placed;
void placeMain(Q9Window, const SessionPlacement *p) { g_placed.push_back(*p); }

class Session : public ::testing::Test {
protected:
    // The block count is taken last, after the resets have released what an earlier test may have
    // left, so that the comparison in TearDown starts from an empty session and group.
    void SetUp() override {
        resetSession();
        clearGroup();
        g_placed.clear();
        previousHooks_ = setSessionHooks(SessionHooks{workArea, placeMain});
        folder_ = t.programFolder;
        file_ = folder_ + "q9dwsp.txt";
        blocks_ = wallocCount();
    }
    // Session and group are emptied before the count is compared; otherwise the records they still
    // hold would be reported as leaks.
    void TearDown() override {
        setSessionHooks(previousHooks_);
        resetSession();
        clearGroup();
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
    }
    // Returns the reader's count of refused lines, which is 0 for a file whose lines are all
    // accepted or ignored. A test that doesn't care about the main window's placement may leave p
    // out; a zeroed local then takes it.
    int read(const std::string &bytes, SessionPlacement *p = nullptr) {
        writeFile(file_, bytes);
        SessionPlacement local{};
        return read_session_file(file_.c_str(), p ? p : &local, nullptr);
    }
    // Mode 1 walks in file order, mode 2 sorted by path. nextSessionWindow is given neither mode
    // nor position, so the walk's state lives in the session module: finish one walk before
    // starting another.
    std::vector<session_window> windows(int mode) {
        std::vector<session_window> out;
        session_window w;
        for (int more = firstSessionWindow(mode, &w); more; more = nextSessionWindow(&w)) out.push_back(w);
        return out;
    }
    // The text written, its line ends made plain (the file is written in text mode).
    std::string write(const std::vector<session_window> &records, const SessionPlacement &p = {}) {
        EXPECT_EQ(write_session_file(file_.c_str(), &p, records.data(), (int)records.size()), 1);
        return plain(readFile(file_));
    }
    // On Windows a text-mode write turns "\n" into "\r\n". Only a '\r' directly before '\n' is
    // dropped, so "a\r\nb" becomes "a\nb" while a stray '\r' stays visible to the comparison.
    static std::string plain(std::string text) {
#if defined(_WIN32)
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
        text = out;
#endif
        return text;
    }

    TestHost t;
    std::string folder_, file_;

private:
    SessionHooks previousHooks_{};
    int blocks_ = 0;
};

// The record starts uninitialised, so initSessionWindow must come before the path is set. The
// result of setSessionWindowPath is ignored: a path that is too long would give a record with an
// empty path.
session_window record(const char *path) {
    session_window w;
    initSessionWindow(&w);
    setSessionWindowPath(&w, path);
    return w;
}

} // namespace

TEST_F(Session, ReadsEveryKindOfLine) {
    SessionPlacement p{};
    // Both kinds of line end are mixed on purpose. A '^' in a path line stands for a blank, since
    // a blank separates the path from its time; a q9 path is quoted instead. After that path come
    // show, left, top, right, bottom, maxX, maxY, minX, minY, zoom, centreX, centreY and active.
    int bad = read("path C:\\Mina^dokument 1700000000\r\n"
                   "path C:\\Q9 1800000000\n"
                   "position 2 3 -1 -1 -8 -8 10 20 810 620\n"
                   "workspace C:\\grupper\\Min grupp.pws\n"
                   "q9 \"C:\\Mina dokument\\a.q9\" 1 100 50 700 550 -1 -1 -32000 -32000 250 40 -30 1\n"
                   "unknown keyword here\n"
                   "\n"
                   "nokeywordline\n",
                   &p);
    // Unknown keywords, an empty line and a line of one unknown word are skipped without being
    // counted as bad.
    EXPECT_EQ(bad, 0);
    ASSERT_EQ(recentPathCount(), 2);
    EXPECT_STREQ(getRecentPath(0), "C:\\Q9"); // newest first
    EXPECT_STREQ(getRecentPath(1), "C:\\Mina dokument");
    EXPECT_EQ(getRecentPathRecord(1)->time, 1700000000);
    EXPECT_EQ(getRecentPath(2), nullptr);
    EXPECT_STREQ(getSessionWorkspace(), "C:\\grupper\\Min grupp.pws");

    EXPECT_EQ(p.flags, 2u);
    EXPECT_EQ(p.show, 3u);
    EXPECT_EQ(p.minPosition.x, -1);
    EXPECT_EQ(p.maxPosition.y, -8);
    EXPECT_EQ(p.normal.left, 10);
    EXPECT_EQ(p.normal.bottom, 620);
    ASSERT_EQ(g_placed.size(), 1u); // placed at once
    EXPECT_EQ(g_placed[0].normal.right, 810);

    auto w = windows(1);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_STREQ(w[0].path, "C:\\Mina dokument\\a.q9");
    EXPECT_EQ(w[0].show, 1);
    EXPECT_EQ(w[0].left, 100);
    EXPECT_EQ(w[0].top, 50);
    EXPECT_EQ(w[0].right, 700);
    EXPECT_EQ(w[0].bottom, 550);
    EXPECT_EQ(w[0].maxX, -1);
    EXPECT_EQ(w[0].minX, -32000);
    EXPECT_EQ(w[0].zoom, 250);
    EXPECT_EQ(w[0].centreX, 40);
    EXPECT_EQ(w[0].centreY, -30);
    EXPECT_EQ(w[0].active, 1);
}

TEST_F(Session, AMissingFileGivesTheWorkAreaPlacement) {
    SessionPlacement p{};
    // A value that the defaults don't have, to prove that a missing file overwrites the placement
    // rather than leaving it as passed in.
    p.flags = 9;
    EXPECT_EQ(read_session_file((folder_ + "none.txt").c_str(), &p, nullptr), 0);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.show, 1u);
    EXPECT_EQ(p.minPosition.x, -1);
    EXPECT_EQ(p.maxPosition.y, -1);
    EXPECT_EQ(p.normal.left, 0);
    EXPECT_EQ(p.normal.right, 1600);
    EXPECT_EQ(p.normal.bottom, 1000);
    EXPECT_TRUE(t.boxes.empty());
}

TEST_F(Session, APositionLineWithFewNumbersLeavesTheRest) {
    SessionPlacement p{};
    p.normal = Q9Rect{1, 2, 3, 4};
    // Five numbers fill flags, show, minPosition and the x of maxPosition, in that order; the
    // normal rectangle gets none and keeps its 1, 2, 3, 4. Numbers out of range are clamped:
    // 4294967295 gives INT32_MAX, where wrapping would have given -1.
    read("position 0 1 -2147483648 4294967295 99999999999\n", &p);
    EXPECT_EQ(p.show, 1u);
    EXPECT_EQ(p.minPosition.x, INT32_MIN); // CW_USEDEFAULT read whole
    EXPECT_EQ(p.minPosition.y, INT32_MAX); // saturated, no overflow
    EXPECT_EQ(p.maxPosition.x, INT32_MAX);
    EXPECT_EQ(p.normal.left, 1); // missing: unchanged
    EXPECT_EQ(p.normal.bottom, 4);
}

TEST_F(Session, BadLinesAreCounted) {
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += "path C:\\p" + std::to_string(i) + " " + std::to_string(1000 + i) + "\n";
    lines += "path without-time\n";
    for (int i = 0; i < 9; ++i) lines += "q9 \"C:\\d" + std::to_string(i) + ".q9\"\n";
    // Two path lines beyond the eight places, one path line without a time, and the ninth q9 line.
    EXPECT_EQ(read(lines), 2 + 1 + 1);
    // Reading keeps the first eight lines even though p8 and p9 are newer, unlike addRecentPath,
    // which replaces the oldest entry when the list is full. The newest one kept is therefore p7,
    // with time 1007.
    EXPECT_EQ(recentPathCount(), 8); // the first eight
    EXPECT_EQ(sessionWindowCount(), 8);
    std::vector<std::string> paths;
    for (const char *p = firstRecentPath(); p; p = nextRecentPath()) paths.push_back(p);
    ASSERT_EQ(paths.size(), 8u);
    EXPECT_EQ(paths.front(), "C:\\p7");
    EXPECT_EQ(paths.back(), "C:\\p0");
}

// A line beyond the reader's buffer must neither be cut into a record nor leave its tail to be
// read as the next line.
TEST_F(Session, AnOverlongLineIsRefusedWhole) {
    // Long enough that the tail lies past the line limit. A reader that went on from where its
    // buffer ended could take the tail for a q9 line of its own.
    std::string longPath(SESSION_LINE_MAX + 50, 'x');
    std::string tail = " q9 \"C:\\smuggled.q9\"";
    int bad = read("q9 \"C:\\" + longPath + tail + "\n" + "path C:\\" + longPath + " 5\n" +
                   "q9 \"C:\\" + std::string(300, 'y') + ".q9\" 1\n" + // fits the line, not the record
                   "path C:\\" + std::string(270, 'z') + " 5\n" + "workspace C:\\" + std::string(300, 'w') + "\n" +
                   "q9 \"C:\\after.q9\"\n");
    // The two lines over the limit, then the q9, path and workspace lines whose paths are too long
    // for their fields. The last line must still be read, which shows that the reader finds the
    // next line start again.
    EXPECT_EQ(bad, 5);
    auto w = windows(1);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_STREQ(w[0].path, "C:\\after.q9");
    EXPECT_EQ(recentPathCount(), 0);
    EXPECT_STREQ(getSessionWorkspace(), "");
}

TEST_F(Session, APathAsLongAsTheRecordHoldsIsKept) {
    // Three characters of "C:\" plus SESSION_WINDOW_PATH_SIZE - 4 make one less than the field's
    // size, leaving just the byte for the terminator.
    std::string path = "C:\\" + std::string(SESSION_WINDOW_PATH_SIZE - 4, 'a');
    EXPECT_EQ(read("q9 \"" + path + "\" 1\n"), 0);
    auto w = windows(1);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(std::string(w[0].path), path);
}

TEST_F(Session, AQ9LineWithOnlyItsPathTakesTheDefaults) {
    read("q9 \"C:\\a b\\x.q9\"\n");
    auto w = windows(1);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_STREQ(w[0].path, "C:\\a b\\x.q9");
    EXPECT_EQ(w[0].show, 1);
    EXPECT_EQ(w[0].zoom, 100);
    EXPECT_EQ(w[0].active, 0);
    EXPECT_EQ(w[0].centreX, 0);
    // Differs from a fresh record: initSessionWindow sets maxX to -1, but a q9 line without that
    // number gives Q9_CW_USEDEFAULT.
    EXPECT_EQ(w[0].maxX, Q9_CW_USEDEFAULT);
    EXPECT_EQ(w[0].minY, Q9_CW_USEDEFAULT);
    // The missing rectangle leaves the placement to the system, as a default record does.
    EXPECT_TRUE(asksSystemPlacement(&w[0]));
    EXPECT_EQ(w[0].left, Q9_CW_USEDEFAULT);
    EXPECT_EQ(w[0].top, Q9_CW_USEDEFAULT);
    EXPECT_EQ(w[0].right, 0);
    EXPECT_EQ(w[0].bottom, 0);
}

TEST_F(Session, ZoomAndShowAreKeptInTheirRanges) {
    // fsm_debug is a global, so it is put back right after the read, before the first ASSERT: a
    // failing ASSERT leaves the test at once and would otherwise leave the switch on for later
    // tests.
    int saved = fsm_debug;
    fsm_debug = 1; // as -fsm debug sets it
    SessionPlacement p{};
    read("position 2 0 -1 -1 -1 -1 0 0 800 600\n"
         "q9 \"a.q9\" 1 0 0 100 100 0 0 0 0 50\n"
         "q9 \"b.q9\" 99 0 0 100 100 0 0 0 0 5000\n"
         "q9 \"c.q9\" 3 0 0 100 100 0 0 0 0 99999999999 0 0 256\n"
         "q9 \"d.q9\" 0 0 0 100 100 0 0 0 0 100\n",
         &p);
    fsm_debug = saved;
    // Show command 0 would hide the window: it counts as the normal show.
    EXPECT_EQ(p.show, 1u);
    auto w = windows(1);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[3].show, 1);
    // Zoom is held between 100 and 1400: 50 becomes 100, 5000 becomes 1400, and the number too big
    // for an int also ends at 1400. Only the value that is too low brings up a box, hence exactly
    // one.
    EXPECT_EQ(w[0].zoom, 100);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Error");
    EXPECT_EQ(t.boxes[0].text, "Height = 50");
    EXPECT_EQ(w[1].zoom, 1400);
    EXPECT_EQ(w[1].show, 1); // no such show command
    EXPECT_EQ(w[2].zoom, 1400);
    EXPECT_EQ(w[2].show, 3);
    // The mark in the file is 256, whose low byte is 0; storing it in a byte without testing it
    // first would lose it.
    EXPECT_EQ(w[2].active, 1); // any non-zero mark, not its low byte
}

// The zoom is corrected with or without the switch; only the message depends on it.
TEST_F(Session, TheHeightBoxNeedsTheTraceSwitch) {
    int saved = fsm_debug;
    fsm_debug = 0;
    read("q9 \"a.q9\" 1 0 0 100 100 0 0 0 0 50\n");
    fsm_debug = saved;
    EXPECT_TRUE(t.boxes.empty());
    EXPECT_EQ(windows(1).at(0).zoom, 100);
}

TEST_F(Session, WindowRecordsComeInFileOrSortedOrder) {
    read("q9 \"C:\\b.q9\"\nq9 \"C:\\C.q9\"\nq9 \"C:\\a.q9\"\n");
    auto stored = windows(1), sorted = windows(2);
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_STREQ(stored[0].path, "C:\\b.q9");
    EXPECT_STREQ(sorted[0].path, "C:\\C.q9"); // byte order: upper case first
    EXPECT_STREQ(sorted[1].path, "C:\\a.q9");
    EXPECT_STREQ(sorted[2].path, "C:\\b.q9");
    session_window untouched = record("keep");
    // This fixture doesn't reset the panic counter, so the test compares with the count before the
    // call.
    int panics = panicCount();
    EXPECT_EQ(firstSessionWindow(3, &untouched), 0);
    EXPECT_EQ(panicCount(), panics + 1);
    EXPECT_STREQ(untouched.path, "keep");
    // A start refused for its mode leaves no walk to continue, so the next call gives nothing and
    // doesn't resume an earlier one.
    EXPECT_EQ(nextSessionWindow(&untouched), 0);
    resetSession();
    EXPECT_EQ(firstSessionWindow(1, &untouched), 0);
}

namespace {
// Callback for openSessionWindows. It notes each path it is offered, opened or not, and returns 1
// only when the file exists; context is the caller's vector of strings.
int openIfPresent(void *context, const session_window *r) {
    auto *seen = static_cast<std::vector<std::string> *>(context);
    seen->push_back(r->path);
    FILE *f = std::fopen(r->path, "rb"); // the opener's own business: here, only files that exist
    if (!f) return 0;
    std::fclose(f);
    return 1;
}
} // namespace

TEST_F(Session, MissingDiagramsDoNotStopTheReopening) {
    std::string present = folder_ + "b.q9";
    writeFile(present, "x");
    read("q9 \"" + folder_ + "c-missing.q9\"\nq9 \"" + present + "\"\nq9 \"" + folder_ + "a-missing.q9\"\nq9 \"\"\n");
    std::vector<std::string> seen;
    // Counts the successful opens, not the records offered. The records are offered in sorted
    // order, not file order, so the empty path comes first, and the failure on "a-missing" must
    // not keep "b.q9" from being tried.
    EXPECT_EQ(openSessionWindows(openIfPresent, &seen), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"", folder_ + "a-missing.q9", present, folder_ + "c-missing.q9"}));
    EXPECT_EQ(openSessionWindows(nullptr, nullptr), 0);
}

// The area is passed in directly, so no hook is needed here. A window keeps its size while being
// moved, unless it is inverted or larger than 32767 either way.
TEST(SessionWindowRecord, FitsTheWorkArea) {
    struct Case {
        const char *what;
        // At least 80 units stay reachable: a window off the left is moved until its right edge is
        // at 80 (400 wide, so left is -320), one off the right gets left 1600 - 80 = 1520, one
        // below gets top 1000 - 80 = 920. One above gets top 0, which keeps its upper edge in
        // view. The far-off case is first cut to a width of 32767, giving left 80 - 32767 =
        // -32687.
        Q9Rect in, out;
        // Bits for the edges changed: 1 left, 2 top, 4 right, 8 bottom. A plain move sideways sets
        // 1 | 4; the inverted case sets 4 | 8, since right and bottom are raised to left and top,
        // which stay.
        int moved;
    } cases[] = {
        {"on screen", {100, 100, 500, 400}, {100, 100, 500, 400}, 0},
        {"right edge left of the area", {-900, 100, -500, 400}, {-320, 100, 80, 400}, 1 | 4},
        {"above the area", {100, -300, 500, -100}, {100, 0, 500, 200}, 2 | 8},
        {"right of the area", {1700, 100, 2100, 400}, {1520, 100, 1920, 400}, 1 | 4},
        {"below the area", {100, 1200, 500, 1500}, {100, 920, 500, 1220}, 2 | 8},
        {"far off, no wrap", {INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX},
         {-32687, 0, 80, 32767}, 1 | 2 | 4 | 8},
        {"beyond the right end", {INT32_MAX - 10, 5, INT32_MAX, 50}, {1520, 5, 1530, 50}, 1 | 4},
        {"inverted", {500, 500, 100, 100}, {500, 500, 500, 500}, 4 | 8},
        {"system placement", {Q9_CW_USEDEFAULT, Q9_CW_USEDEFAULT, Q9_CW_USEDEFAULT, Q9_CW_USEDEFAULT},
         {Q9_CW_USEDEFAULT, Q9_CW_USEDEFAULT, 0, 0}, 4 | 8},
        {"default record", {Q9_CW_USEDEFAULT, Q9_CW_USEDEFAULT, 0, 0}, {Q9_CW_USEDEFAULT, Q9_CW_USEDEFAULT, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        session_window w;
        initSessionWindow(&w);
        w.left = c.in.left;
        w.top = c.in.top;
        w.right = c.in.right;
        w.bottom = c.in.bottom;
        EXPECT_EQ(fitWindowRectIn(&w, kWorkArea), c.moved) << c.what;
        EXPECT_EQ(w.left, c.out.left) << c.what;
        EXPECT_EQ(w.top, c.out.top) << c.what;
        EXPECT_EQ(w.right, c.out.right) << c.what;
        EXPECT_EQ(w.bottom, c.out.bottom) << c.what;
    }
}

TEST(SessionWindowRecord, DefaultsAndPath) {
    session_window w;
    // Filled with a pattern first, so that a checked field which initSessionWindow forgets to set
    // can't pass by happening to be zero.
    std::memset(&w, 0x55, sizeof w);
    initSessionWindow(&w);
    EXPECT_EQ(w.show, 1);
    EXPECT_EQ(w.left, Q9_CW_USEDEFAULT);
    EXPECT_EQ(w.right, 0);
    EXPECT_EQ(w.maxX, -1);
    EXPECT_EQ(w.minX, Q9_CW_USEDEFAULT);
    EXPECT_STREQ(w.path, "");
    EXPECT_EQ(w.zoom, 100);
    EXPECT_EQ(w.active, 0);
    EXPECT_EQ(setSessionWindowPath(&w, std::string(260, 'p').c_str()), 1);
    EXPECT_EQ(std::strlen(w.path), 260u);
    // 260 characters is the longest path a record takes. One more is refused and also clears the
    // path, so a caller that ignores the result has an empty path, neither the old one nor a cut
    // one.
    EXPECT_EQ(setSessionWindowPath(&w, std::string(261, 'p').c_str()), 0);
    EXPECT_STREQ(w.path, "");
}

TEST_F(Session, WritesTheLineFormats) {
    read("path C:\\Mina^dokument 1700000000\npath # 1600000000\n");
    ASSERT_EQ(read_diagram_group(""), 1);
    std::string group = folder_ + "g.pws";
    writeFile(group, "a.q9\n");
    ASSERT_EQ(read_diagram_group(group.c_str()), 1);
    // Show 2 is written as 1, so the next run doesn't start minimised; flags and positions go out
    // unchanged.
    SessionPlacement p{0, 2, {-1, -1}, {-8, -8}, {10, 20, 810, 620}}; // minimised
    session_window a = record("C:\\Mina dokument\\a.q9");
    a.left = 1, a.top = 2, a.right = 3, a.bottom = 4, a.maxX = 5, a.maxY = 6, a.minX = 7, a.minY = 8;
    // Any non-zero active mark is written as 1, so the 7 here does not reach the file.
    a.zoom = 300, a.centreX = -9, a.centreY = 10, a.active = 7;
    std::string text = write({a, record("C:\\b.q9")}, p);
    EXPECT_EQ(text, "path C:\\Mina^dokument 1700000000\n"
                    "path # 1600000000\n"
                    "position 0 1 -1 -1 -8 -8 10 20 810 620\n"
                    "workspace " + group + "\n"
                    "q9 \"C:\\Mina dokument\\a.q9\" 1 1 2 3 4 5 6 7 8 300 -9 10 1\n"
                    "q9 \"C:\\b.q9\" 1 -2147483648 -2147483648 0 0 -1 -1 -2147483648 -2147483648 100 0 0 0\n");
}

TEST_F(Session, WhatReadsBackIsWhatWasWritten) {
    session_window a = record("C:\\x y\\a.q9");
    a.left = 10, a.top = 20, a.right = 400, a.bottom = 300, a.zoom = 700, a.active = 1, a.show = 3;
    SessionPlacement p{0, 1, {-1, -1}, {-1, -1}, {0, 0, 1600, 1000}};
    // write() passes only window records and the placement; recent paths are taken from the
    // module's own list, so this one must be added beforehand.
    addRecentPath("C:\\x y");
    write({a}, p);
    // Empties the module, so that what is checked below can only have come from the file.
    resetSession();
    SessionPlacement q{};
    EXPECT_EQ(read_session_file(file_.c_str(), &q, nullptr), 0);
    EXPECT_EQ(q.normal.right, 1600);
    EXPECT_STREQ(getRecentPath(0), "C:\\x y");
    auto w = windows(1);
    ASSERT_EQ(w.size(), 1u);
    // Compares raw bytes, including padding and what follows the path's terminator, so both
    // records must have been cleared whole before they were filled.
    EXPECT_EQ(std::memcmp(&w[0], &a, sizeof a), 0);
}

TEST_F(Session, LeavesOutWhatCannotBeReopened) {
    char fresh[300];
    std::snprintf(fresh, sizeof fresh, "C:\\tmp\\%s(0)", newDiagramBaseName);
    // A quote inside the path would end the quoted field early, and a line break would split the
    // record into two lines. Such records are dropped on their own; the good one after them is
    // still written.
    std::string text = write({record(fresh), record("C:\\\"odd.q9"), record("C:\\two\nlines.q9"), record("C:\\ok.q9")});
    EXPECT_EQ(text.find("Nytt"), std::string::npos);
    EXPECT_EQ(text.find("odd"), std::string::npos);
    EXPECT_EQ(text.find("lines"), std::string::npos);
    EXPECT_NE(text.find("q9 \"C:\\ok.q9\""), std::string::npos);
}

TEST_F(Session, EqualPathsAreWrittenOnceWithTheNewerTime) {
    // Of the three times for C:\a the newest, 200, must win although it is neither the first nor
    // the last read.
    read("path C:\\a 100\npath C:\\b 300\npath C:\\a 200\npath C:\\a 50\n");
    std::string text = write({});
    EXPECT_EQ(text.substr(0, text.find("position")), "path C:\\b 300\npath C:\\a 200\n");
    // The duplicates are gone from the list in memory too, not just from the file.
    EXPECT_EQ(recentPathCount(), 2);
}

TEST_F(Session, RecentPathsRenewAndReplaceTheOldest) {
    read("path C:\\old 10\npath C:\\older 5\n");
    EXPECT_EQ(addRecentPath("C:\\older"), 1);
    EXPECT_STREQ(getRecentPath(0), "C:\\older"); // renewed: newest now
    EXPECT_EQ(recentPathCount(), 2);
    // Two entries plus six new ones fill the eight places exactly; the next addition is the first
    // that has to push one out. That is C:\old with time 10, because C:\older was renewed above.
    for (int i = 0; i < 6; ++i) addRecentPath(("C:\\n" + std::to_string(i)).c_str());
    EXPECT_EQ(recentPathCount(), 8);
    addRecentPath("C:\\ninth");
    EXPECT_EQ(recentPathCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_STRNE(getRecentPath(i), "C:\\old") << i; // the oldest went
    // A path of SESSION_PATH_SIZE characters leaves no room for its terminator and is refused.
    EXPECT_EQ(addRecentPath(std::string(SESSION_PATH_SIZE, 'l').c_str()), 0);
}

TEST_F(Session, SortsPathsByKeyAndOrder) {
    // Names and times run in opposite directions: a is the newest and c the oldest. Order 0
    // therefore gives "cba" by either key.
    read("path C:\\b 2\npath C:\\c 1\npath C:\\a 3\n");
    auto order = []() {
        std::string s;
        // The + 3 skips "C:\" and leaves the single letter.
        for (int i = 0; i < recentPathCount(); ++i) s += getRecentPath(i) + 3;
        return s;
    };
    EXPECT_EQ(order(), "abc"); // newest first after reading
    sortSessionPaths(1, 0);
    EXPECT_EQ(order(), "cba");
    sortSessionPaths(0, 1);
    EXPECT_EQ(order(), "abc");
    sortSessionPaths(0, 0);
    EXPECT_EQ(order(), "cba");
    sortSessionPaths(2, 0); // panics, nothing moves
    EXPECT_EQ(order(), "cba");
}

// The previous session survives a write that fails anywhere.
namespace {
// Shows that the write got as far as replacing the file, so the failure tested is the one at the
// last step and not an earlier one.
int g_renames = 0;
int failingRename(const char *, const char *, uint32_t *error) {
    ++g_renames;
    *error = 32;
    return 0;
}
} // namespace

TEST_F(Session, AFailedWriteKeepsThePreviousFile) {
    const std::string before = "path C:\\kept 1\nposition 0 1 -1 -1 -1 -1 0 0 10 10\n";
    writeFile(file_, before);
    // Works on a copy of the current host, so only the replacing step fails and the other file
    // calls keep working.
    Q9Host h = host();
    h.replaceFile = failingRename;
    setHost(h);
    SessionPlacement p{};
    g_renames = 0;
    uint32_t error = 0;
    EXPECT_EQ(write_session_file(file_.c_str(), &p, nullptr, 0, &error), 0);
    EXPECT_EQ(g_renames, 1);
    EXPECT_EQ(error, 32u);
    EXPECT_EQ(readFile(file_), before);
    // A failed write must also clear away its temporary file, or each failure would leave one more
    // in the folder.
    EXPECT_EQ(host().listFiles((folder_ + "*.tmp").c_str(), nullptr, nullptr), 0);

    // Here the folder itself doesn't exist. The error pointer is left out, which the writer must
    // accept.
    std::string nowhere = folder_ + "missing" + (char)PATH_SEPARATOR + "q9dwsp.txt";
    EXPECT_EQ(write_session_file(nowhere.c_str(), &p, nullptr, 0), 0);
    EXPECT_TRUE(t.boxes.empty()); // no message
}

TEST_F(Session, ASuccessfulWriteReplacesTheFile) {
    // Much longer than the new text: if the file were overwritten in place without being cut, old
    // bytes would remain at its end.
    writeFile(file_, std::string(5000, 'o'));
    SessionPlacement p{0, 1, {-1, -1}, {-1, -1}, {0, 0, 5, 5}};
    // The file has no position line, so p keeps the values set above and they are what the next
    // line expects to find written.
    EXPECT_EQ(read_session_file(file_.c_str(), &p, nullptr), 1); // one overlong line
    EXPECT_EQ(write({}, p), "position 0 1 -1 -1 -1 -1 0 0 5 5\n");
    EXPECT_FALSE(std::fopen((file_ + ".new").c_str(), "rb"));
}

// ---- the session folder ---------------------------------------------------------------------

namespace {
std::string g_commandLine;
// The pointer stays valid only until g_commandLine is next changed, so set the string before
// calling the code that reads it.
const char *fakeCommandLine() { return g_commandLine.c_str(); }
} // namespace

class SearchPath : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_ = strstack_liveBlocks();
        Q9Host h = host();
        h.commandLine = fakeCommandLine;
        setHost(h);
        ASSERT_TRUE(host().currentFolder(current_, sizeof current_));
    }
    void TearDown() override { EXPECT_EQ(strstack_liveBlocks(), blocks_); }
    // The buffer is returned after the stack is freed, so the result must be a copy in the buffer
    // and not a pointer into the stack. A failure would return something other than the buffer
    // itself.
    std::string find(const char *key = "session") {
        char buffer[SESSION_FOLDER_SIZE];
        strstack *s = strstack_create(4);
        EXPECT_EQ(find_search_path(s, key, buffer, sizeof buffer), buffer);
        strstack_free(s);
        return buffer;
    }
    TestHost t;
    char current_[SESSION_FOLDER_SIZE];

private:
    int blocks_ = 0;
};

// Priority from the top: first argument, environment, program folder. The key is matched without
// regard to case ("SESSION=" works), and an empty value counts as not set, so the search goes on
// to the environment.
TEST_F(SearchPath, TakesTheTopmostSetEntry) {
    struct Case {
        const char *what, *commandLine, *environment, *expected;
    } cases[] = {
        {"program folder", "\"C:\\Program Files\\Q9\\q9.exe\" a.q9", nullptr, "C:\\Program Files\\Q9"},
        {"environment over program folder", "C:\\Q9\\q9.exe a.q9", "D:\\sess", "D:\\sess"},
        {"argument over environment", "C:\\Q9\\q9.exe SESSION=E:\\arg a.q9", "D:\\sess", "E:\\arg"},
        {"quoted argument", "q9 \"session=E:\\my folder\" a.q9", nullptr, "E:\\my folder"},
        {"only the first argument counts", "C:\\Q9\\q9.exe a.q9 session=E:\\x", nullptr, "C:\\Q9"},
        {"key needs its equals sign", "C:\\Q9\\q9.exe sessionE:\\x", nullptr, "C:\\Q9"},
        {"empty argument value", "C:\\Q9\\q9.exe session=", "D:\\sess", "D:\\sess"},
    };
    for (const Case &c : cases) {
        g_commandLine = c.commandLine;
        // The environment carries over between the cases unless cleared, and D:\sess would then
        // win over the program folder.
        t.environment.clear();
        if (c.environment) t.environment.push_back({"session", c.environment});
        EXPECT_EQ(find(), c.expected) << c.what;
    }
}

TEST_F(SearchPath, FallsBackToTheCurrentFolder) {
    g_commandLine = "q9.exe a.q9"; // a program without a folder
    EXPECT_EQ(find(), current_);
    // 20 bytes more than a folder can take hold the separator, the ten characters of "q9dwsp.txt"
    // and the terminator.
    char path[SESSION_FOLDER_SIZE + 20];
    EXPECT_EQ(sessionFilePath(path, sizeof path), path);
    EXPECT_EQ(std::string(path), std::string(current_) + (char)PATH_SEPARATOR + "q9dwsp.txt");
    // Too long for the caller's buffer: no path rather than a cut one.
    std::size_t exact = std::strlen(path) + 1;
    // A buffer that fits to the byte, terminator included, is accepted; the call below offers one
    // byte less.
    EXPECT_EQ(sessionFilePath(path, exact), path);
    t.boxes.clear();
    EXPECT_EQ(sessionFilePath(path, exact - 1), nullptr);
    EXPECT_STREQ(path, "");
    ASSERT_EQ(t.boxes.size(), 1u) << "the user is told this run has no session";
    EXPECT_EQ(t.boxes[0].text.find(current_), 0u) << t.boxes[0].text;
}

TEST_F(SearchPath, TheSessionFileComesFromTheEnvironmentFolder) {
    std::string env = makeTempFolder("sessenv");
    writeFile(env + "q9dwsp.txt", "path C:\\from-env 1\n");
    writeFile(t.programFolder + "q9dwsp.txt", "path C:\\from-program 1\n");
    g_commandLine = "\"" + t.programFolder + "q9.exe\"";
    // makeTempFolder's result ends in a separator, which is cut off here because sessionFilePath
    // adds its own.
    t.environment.push_back({"session", env.substr(0, env.size() - 1)});
    char path[SESSION_FOLDER_SIZE + 20];
    sessionFilePath(path, sizeof path);
    resetSession();
    SessionPlacement p{};
    read_session_file(path, &p, nullptr);
    EXPECT_STREQ(getRecentPath(0), "C:\\from-env");
    // SearchPath doesn't reset the session in its TearDown, so the paths read here have to be
    // cleared by hand.
    resetSession();
}

TEST(SearchPathStack, PushesWithinItsCapacity) {
    int blocks = strstack_liveBlocks();
    strstack *s = strstack_create(2);
    EXPECT_EQ(strstack_top(s), nullptr);
    EXPECT_EQ(strstack_push(s, "a"), 1);
    // A null entry takes a place and reads back as "", which find_search_path can pass over as not
    // set.
    EXPECT_EQ(strstack_push(s, nullptr), 1);
    EXPECT_EQ(strstack_push(s, "c"), 0); // full: ignored
    EXPECT_STREQ(strstack_top(s), "");
    EXPECT_STREQ(strstack_next(s), "a");
    EXPECT_EQ(strstack_next(s), nullptr);
    // Four blocks for a stack holding two entries; the refused push must not have allocated
    // anything that stays.
    EXPECT_EQ(strstack_liveBlocks(), blocks + 4);
    strstack_free(s);
    EXPECT_EQ(strstack_liveBlocks(), blocks);
    char b[8];
    EXPECT_EQ(find_search_path(nullptr, "session", b, sizeof b), nullptr);
}
