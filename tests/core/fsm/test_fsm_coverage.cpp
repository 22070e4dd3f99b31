// test_fsm_coverage.cpp: the developer's coverage file of the state machine (layout, reading it
// back, faults) and the self-test: the two questions of a cell, which cells are asked, and
// the schedule of tests over the dispatches.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <direct.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "frame/diag.h"
#include "frame/options.h"
#include "fsm/fsm.h"
#include "model/env.h"
#include "model/q9obj.h"
#include "test_host.h"

namespace {

// rmdir takes away only an empty folder and the result is ignored, so a path that is missing or is
// a plain file passes without harm.
void removeFolder(const std::string &path) {
#if defined(_WIN32)
    _rmdir(path.c_str());
#else
    rmdir(path.c_str());
#endif
}

// Carriage returns are dropped, so the tests see the same lines under either line ending. Empty
// lines are kept, but a closing newline adds none: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Both ends are included, so the whole table is 0 to FSM_STATES - 1.
void setAllConditions(int first, int last, int code) {
    for (int s = first; s <= last; ++s)
        for (int e = 0; e < FSM_EVENTS; ++e) fsmTable[s][e].condition = code;
}

class FsmCoverage : public ::testing::Test {
protected:
    // The options are cleared before fsm_init because it acts on them. fsm_debug is then set
    // directly: fsm_exit writes no file without it, and nearly all the tests here need one.
    void SetUp() override {
        resetPanicCounter();
        gOptions.fsm_debug.current = 0;
        gOptions.autotest.current = 0;
        gOptions.debug.current = 0;
        fsm_init();
        // The leading :: reaches the global function; inside the fixture the plain name is the
        // TestHost member.
        ASSERT_TRUE(::host().currentFolder(savedFolder, sizeof savedFolder));
        folder = makeTempFolder("fsmcov");
        ASSERT_TRUE(::host().setCurrentFolder(folder.c_str()));
        // Temporary folders may come back from an earlier run.
        removeFolder(folder + "conditions.fsm");
        std::remove((folder + "conditions.fsm").c_str());
        setAllConditions(0, FSM_STATES - 1, FSM_UNTESTED);
        fsmTestCounter = 1;
        fsm_debug = 1;
    }
    // The table and these counters are globals that outlive the fixture, so codes, trace and a
    // half-finished schedule would leak into the next test. The current folder belongs to the
    // whole process and goes back too.
    void TearDown() override {
        fsm_debug = 0;
        fsmAutotest = 0;
        fsmTestRunning = 0;
        fsmTestCounter = 1;
        setAllConditions(0, FSM_STATES - 1, FSM_UNTESTED);
        ::host().setCurrentFolder(savedFolder);
    }
    std::string file() { return readFile(folder + "conditions.fsm"); }
    bool fileExists() {
        FILE *f = std::fopen((folder + "conditions.fsm").c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    }

    TestHost host;
    char savedFolder[1024] = {};
    std::string folder;
};

// The 62 lines are 8 of legend, 2 empty, 2 of header, 1 empty, 47 state rows (indexes 13 to 59), 1
// empty and the counter. Row s is therefore lines[13 + s].
TEST_F(FsmCoverage, FileLaysOutOneCodeColumnPerEvent) {
    fsmTable[0][0].condition = FSM_SOUND;
    fsmTable[46][39].condition = FSM_FAULT;
    fsmTestCounter = 1234;
    fsm_exit();
    auto lines = linesOf(file());
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines[0].rfind(" 1 = INRECT_FSM      ", 0), 0u) << lines[0];
    EXPECT_NE(lines[7].find("40 = CENTER_FSM"), std::string::npos) << lines[7];
    for (int empty : {8, 9, 12, 60}) EXPECT_EQ(lines[empty], "") << empty + 1;
    EXPECT_EQ(lines[10].rfind("### aaaaaaaaaaaa ", 0), 0u);
    EXPECT_EQ(lines[11].rfind(std::string(19, ' '), 0), 0u);
    // Each event's number stands over the two-character column of its codes.
    for (int e = 1; e <= FSM_EVENTS; ++e) {
        const std::string &header = lines[e % 2 ? 10 : 11];
        char number[4];
        std::snprintf(number, sizeof number, "%2d", e);
        EXPECT_EQ(header.substr(17 + 2 * (e - 1), 2), number) << e;
    }
    // The row prefix is 17 characters: the state in 3, the name right-aligned in 13, and a space.
    // Each code then takes two, here a 3 for the sound first cell and 39 zeros.
    std::string idleRow = "  0         IDLE  3";
    for (int e = 1; e < FSM_EVENTS; ++e) idleRow += " 0";
    EXPECT_EQ(lines[13], idleRow);
    // State 12 has no name, yet its row must be there to keep the later rows in their places.
    EXPECT_EQ(lines[13 + 12].substr(0, 17), " 12       (null) ");
    EXPECT_EQ(lines[13 + 46].substr(0, 17), " 46      RefMARK ");
    // Event 40 starts at 17 + 2 * 39, which is 17 + 78.
    EXPECT_EQ(lines[13 + 46].substr(17 + 78, 2), " 1");
    EXPECT_EQ(lines[61], "1234");
}

TEST_F(FsmCoverage, CodesAndCounterComeBackAndRewritingChangesNothing) {
    // The pattern differs between neighbours in both directions, so a shifted row or column shows:
    // row 0 starts 0 1 2 3, row 1 starts 3 0 1 2.
    for (int s = 0; s < FSM_COUNTED_ROWS; ++s)
        for (int e = 0; e < FSM_EVENTS; ++e) fsmTable[s][e].condition = (s * 7 + e) % 4;
    fsmTestCounter = 5001;
    fsm_exit();
    std::string first = file();
    // 9 is outside the 0 to 3 of the pattern, so a cell the reader skipped cannot pass for one it
    // read.
    setAllConditions(0, FSM_COUNTED_ROWS - 1, 9);
    fsmTestCounter = 1;
    fsm_read_conditions();
    for (int s = 0; s < FSM_COUNTED_ROWS; ++s)
        for (int e = 0; e < FSM_EVENTS; ++e) ASSERT_EQ(fsmTable[s][e].condition, (s * 7 + e) % 4) << s << " " << e;
    EXPECT_EQ(fsmTestCounter, 5001);
    fsm_exit();
    EXPECT_EQ(file(), first);
    EXPECT_EQ(panicCount(), 0);
}

// Without a file the reader still clears the counted rows, so old codes do not survive. The rows
// that the file does not hold must be left as they were.
TEST_F(FsmCoverage, MissingFileStartsEveryCountedCodeAtZero) {
    setAllConditions(0, FSM_STATES - 1, FSM_SOUND);
    fsm_read_conditions();
    EXPECT_EQ(fsmTable[0][0].condition, 0);
    EXPECT_EQ(fsmTable[46][39].condition, 0);
    EXPECT_EQ(fsmTable[RefMOVE][0].condition, FSM_SOUND) << "RefMOVE is not in the file";
    EXPECT_EQ(fsmTable[UNDEFINED][0].condition, FSM_SOUND);
}

TEST_F(FsmCoverage, RowOutOfOrderIsReportedAndReadingGoesOn) {
    setAllConditions(0, FSM_COUNTED_ROWS - 1, FSM_IMPOSSIBLE);
    fsm_exit();
    auto lines = linesOf(file());
    // Only the number of row 5 is changed. The reader reports it once but stores the codes by
    // position, so they still land in state 5 and the rows after it are not shifted.
    lines[13 + 5].replace(0, 3, "  6");
    // This row breaks off after one readable code: cell 0 becomes 3, and from the x on the cells
    // get -1 instead of keeping the 0 set below.
    lines[13 + 9] = "  9         PDOWN  3 x";
    std::string edited;
    for (const std::string &l : lines) edited += l + "\n";
    writeFile(folder + "conditions.fsm", edited);
    setAllConditions(0, FSM_COUNTED_ROWS - 1, 0);
    fsm_read_conditions();
    EXPECT_EQ(panicCount(), 1);
    EXPECT_EQ(fsmTable[5][0].condition, FSM_IMPOSSIBLE);
    EXPECT_EQ(fsmTable[9][0].condition, FSM_SOUND);
    EXPECT_EQ(fsmTable[9][1].condition, -1) << "a code that cannot be read";
    EXPECT_EQ(fsmTable[9][39].condition, -1);
    EXPECT_EQ(fsmTable[46][39].condition, FSM_IMPOSSIBLE);
}

// A folder with the file's name blocks the write. Two calls must give two boxes: the error is not
// shown just the first time.
TEST_F(FsmCoverage, UnwritableFileGivesTheSystemErrorBox) {
    makeFolder(folder + "conditions.fsm");
    fsm_exit();
    fsm_exit();
    // Removed before the ASSERT, which leaves the test at once when it fails and would let the
    // folder stay behind.
    removeFolder(folder + "conditions.fsm");
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "Systemfel");
    // The new file is written beside it; a folder cannot be replaced by it.
    EXPECT_EQ(host.boxes[0].text, "fsm_exit(): Kunde inte skriva filen\n\nFilen: conditions.fsm\n"
                                  "Åtkomst nekad: filen eller mappen är skrivskyddad eller får inte ändras.");
    EXPECT_EQ(host.boxes[0].owner, nullptr);
}

TEST_F(FsmCoverage, NothingIsWrittenWithoutTheTrace) {
    fsm_debug = 0;
    fsm_exit();
    EXPECT_FALSE(fileExists());
}

// The first question is whether the test can be made, and No gives impossible. The second is
// whether it went wrong: Yes gives fault, No gives sound. Cancel at either leaves code and file
// alone and returns 0. A fault is asked again, while impossible and sound cells return 1 without a
// box.
TEST_F(FsmCoverage, TwoQuestionsDecideTheCode) {
    struct Case {
        int before;
        std::vector<int> answers;
        int after, result;
        size_t boxes;
        bool written;
    };
    const Case cases[] = {
        {0, {Q9_IDNO}, FSM_IMPOSSIBLE, 1, 1, true},
        {0, {Q9_IDYES, Q9_IDYES}, FSM_FAULT, 1, 2, true},
        {0, {Q9_IDYES, Q9_IDNO}, FSM_SOUND, 1, 2, true},
        {0, {Q9_IDCANCEL}, 0, 0, 1, false},
        {0, {Q9_IDYES, Q9_IDCANCEL}, 0, 0, 2, false},
        {FSM_FAULT, {Q9_IDYES, Q9_IDNO}, FSM_SOUND, 1, 2, true},
        {FSM_IMPOSSIBLE, {}, FSM_IMPOSSIBLE, 1, 0, false},
        {FSM_SOUND, {}, FSM_SOUND, 1, 0, false},
    };
    for (const Case &c : cases) {
        // The file of the case before would otherwise make the check of written pass by itself.
        std::remove((folder + "conditions.fsm").c_str());
        host.boxes.clear();
        host.answers.assign(c.answers.begin(), c.answers.end());
        fsmTable[INRECT][1].condition = c.before;
        // The event argument is a column index from 0, so 1 means event number 2, OUTRECT_FSM, as
        // the box text below confirms.
        EXPECT_EQ(fsm_test_cell(INRECT, 1, "Titel"), c.result);
        EXPECT_EQ(fsmTable[INRECT][1].condition, c.after);
        ASSERT_EQ(host.boxes.size(), c.boxes);
        EXPECT_EQ(fileExists(), c.written);
    }
    host.boxes.clear();
    host.answers = {Q9_IDYES, Q9_IDCANCEL};
    fsmTable[INRECT][1].condition = 0;
    fsm_test_cell(INRECT, 1, "Titel");
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "FSM-test: Titel");
    EXPECT_EQ(host.boxes[0].text.rfind("Testa tillstånd INRECT och händelse OUTRECT_FSM\n\n    Utför test", 0), 0u);
    // The mask keeps the button and icon bits; other flags, such as topmost, are checked on their
    // own.
    EXPECT_EQ(host.boxes[0].flags & 0xFFu, unsigned(Q9_MB_YESNOCANCEL | Q9_MB_ICONINFORMATION));
    EXPECT_EQ(host.boxes[0].owner, nullptr);
    EXPECT_EQ(host.boxes[1].title, "FSM-test, utfall av: Titel");
    EXPECT_EQ(host.boxes[1].flags & 0xFFu, unsigned(Q9_MB_YESNOCANCEL | Q9_MB_ICONQUESTION));
    EXPECT_NE(host.boxes[1].flags & Q9_MB_TOPMOST, 0u);
}

TEST_F(FsmCoverage, SystematicTestAsksTheFirstRowWithOpenCells) {
    setAllConditions(0, FSM_STATES - 1, FSM_SOUND);
    EXPECT_EQ(fsm_systematic_test(), 0);
    EXPECT_TRUE(host.boxes.empty());
    fsmTable[UNDEFINED][7].condition = FSM_FAULT;
    fsmTable[UNDEFINED][9].condition = FSM_UNTESTED;
    // Faulty and untested cells both count as open, so cells 7 and 9 are asked. Cancelling the
    // first does not end the row.
    host.answers = {Q9_IDCANCEL, Q9_IDNO};
    // 38 cells that were sound already and the one answered No make 39; the cancelled cell is not
    // counted.
    EXPECT_EQ(fsm_systematic_test(), 39);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "FSM-test: Systematic test:");
    EXPECT_EQ(host.boxes[0].text.rfind("Testa tillstånd UNDEFINED och händelse PIPE_FSM", 0), 0u);
    EXPECT_EQ(fsmTable[UNDEFINED][9].condition, FSM_IMPOSSIBLE);
}

TEST_F(FsmCoverage, RandomTestsNeverChooseIdle) {
    // Only the IDLE row stays untested, so a box could come up just if one of the random tests
    // picked it. Many rounds make a rare pick likely to show.
    setAllConditions(1, FSM_STATES - 1, FSM_SOUND);
    for (int i = 0; i < 300; ++i) {
        fsm_random_cell_test();
        fsm_random_fragment_test();
        fsm_random_state_test();
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FsmCoverage, FragmentAsksUntilTenAreAnswered) {
    // More answers than ten, so that the stop comes from the fragment's own limit and not from
    // running out of them.
    host.answers.assign(40, Q9_IDNO);
    EXPECT_EQ(fsm_state_fragment_test(INSTORE, 0, "Random"), 10);
    EXPECT_EQ(host.boxes.size(), 10u);
    EXPECT_EQ(host.boxes[0].title, "FSM-test: Random state fragment test:");
    EXPECT_EQ(fsmTable[INSTORE][9].condition, FSM_IMPOSSIBLE);
    EXPECT_EQ(fsmTable[INSTORE][10].condition, FSM_UNTESTED);
    // Cells already decided count as answered; the fragment stops at the last event.
    host.boxes.clear();
    // Events 5 to 9 were decided above and count without a box; 10 to 14 are asked, which makes
    // ten answered with five boxes.
    EXPECT_EQ(fsm_state_fragment_test(INSTORE, 5, "Random"), 10);
    EXPECT_EQ(host.boxes.size(), 5u);
    host.boxes.clear();
    // From index 37 only 37, 38 and 39 are left.
    EXPECT_EQ(fsm_state_fragment_test(INLINK, 37, "Random"), 3);
    EXPECT_EQ(host.boxes.size(), 3u);
    host.boxes.clear();
    host.answers = {Q9_IDCANCEL};
    fsm_state_test(INLINK, "Prefix");
    EXPECT_EQ(host.boxes[0].title, "FSM-test: Prefix of state INLINK, all events");
}

// The counter is looked at before it is raised, so 999 runs nothing and 1000 does. 64000 is a
// multiple of 1000, 4000 and 16000 too, and the rarest test wins. Without autotest the dispatches
// are still counted; while a test runs the counter stands still.
TEST_F(FsmCoverage, EveryThousandthDispatchRunsATest) {
    Q9Obj border{BORDER_Q9, "border"};
    Env *env = new Env();
    initEnvDefaults(env, reinterpret_cast<Q9Window>(0x10), nullptr, 1, 0);
    // A closed Env would have its events ignored, and a missing current object would be reported
    // as a panic.
    env->closed = 0;
    env->current_object = &border;
    struct Case {
        int counter, autotest, running;
        const char *title; // of the first box, nullptr for none
        int counterAfter;
    };
    const Case cases[] = {
        {999, 1, 0, nullptr, 1000},
        {1000, 1, 0, "FSM-test: Random cell test:", 1001},
        {4000, 1, 0, "FSM-test: Random state fragment test:", 4001},
        {16000, 1, 0, "FSM-test: Random state test:", 16001},
        {64000, 1, 0, "FSM-test: Systematic test:", 64001},
        {1000, 0, 0, nullptr, 1001},
        {1000, 1, 1, nullptr, 1000},
    };
    for (const Case &c : cases) {
        host.boxes.clear();
        fsmTestCounter = c.counter;
        fsmAutotest = c.autotest;
        fsmTestRunning = c.running;
        env->state = IDLE;
        fsm(ENTER_FSM, env); // IDLE ignores it: only the hook acts
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(fsmTestCounter, c.counterAfter);
        if (c.title) {
            ASSERT_FALSE(host.boxes.empty());
            EXPECT_EQ(host.boxes[0].title, c.title);
        } else {
            EXPECT_TRUE(host.boxes.empty());
        }
        EXPECT_EQ(env->state, IDLE);
    }
    fsmTestRunning = 0;
    delete env;
}

} // namespace
