// Named timers: ids, the table limit, durations and the report lines.
#include <gtest/gtest.h>

#include <string>

#include "frame/diag.h"
#include "frame/timers.h"
#include "test_host.h"

namespace {
// Covers a fixed table of named timers that measure against the test host's clock. createTimer
// hands out an id, startTimer and stopTimer add a run to that entry, and timerReportLine formats
// the result. The table and the panic counter are global, so the fixture resets both around each
// test.
class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        resetTimerTable();
        resetPanicCounter();
    }
    void TearDown() override {
        resetTimerTable();
        resetPanicCounter();
    }
    TestHost t;
};
} // namespace

TEST_F(Timers, IdsStartAfterTheDefaultClockAndStopAtTheLimit) {
    EXPECT_STREQ(timerEntry(0)->name, "DefaultClock");
    EXPECT_EQ(createTimer("first"), 1);
    // Slot 0 belongs to the default clock, so the ids run from 1 to TIMER_TABLE_SIZE - 1. That
    // frees 0 to mean that no timer could be made.
    for (int i = 2; i < TIMER_TABLE_SIZE; ++i) ASSERT_EQ(createTimer("more"), i);
    EXPECT_EQ(panicCount(), 0);
    EXPECT_EQ(createTimer("one too many"), 0);
    EXPECT_EQ(panicCount(), 1);
    EXPECT_TRUE(t.boxes.empty()); // the panic is silent without -debug
    EXPECT_EQ(timerCount(), TIMER_TABLE_SIZE);
}

TEST_F(Timers, TotalsAddUpOverRuns) {
    int id = createTimer("calc");
    t.clock = 1000;
    startTimer(id);
    t.clock = 1030;
    stopTimer(id);
    t.clock = 2000;
    startTimer(id);
    t.clock = 2012;
    stopTimer(id);
    const Timer *e = timerEntry(id);
    EXPECT_EQ(e->last, 12);
    EXPECT_EQ(e->total, 42);
    EXPECT_EQ(e->starts, 2);

    // Unsigned subtraction survives the wrap: 0x10 - 0xFFFFFFF0 is 0x20 in 32 bits.
    t.clock = 0xFFFFFFF0u; // the tick counter wraps
    startTimer(id);
    t.clock = 0x10;
    stopTimer(id);
    EXPECT_EQ(timerEntry(id)->last, 0x20);

    // A reset clears the figures but keeps the name, so the id stays usable.
    resetTimer(id);
    EXPECT_EQ(timerEntry(id)->total, 0);
    EXPECT_EQ(timerEntry(id)->starts, 0);
    EXPECT_STREQ(timerEntry(id)->name, "calc");

    startTimer(57); // ids not in use touch nothing
    stopTimer(-1);
    EXPECT_EQ(timerEntry(57), nullptr);
}

// The layout follows the number of starts: none leaves the brackets blank, one shows only the
// count, and from two on total and mean appear, here 10 ms / 2 = 5.00.
TEST_F(Timers, ReportLines) {
    int id = createTimer("calc");
    char line[256];
    EXPECT_EQ(std::string(timerReportLine(id, "none", line, sizeof line)),
              "calc                    : timer =    0 ms [" + std::string(42, ' ') + "] none\n");
    t.clock = 10;
    startTimer(id);
    t.clock = 15;
    stopTimer(id);
    EXPECT_EQ(std::string(timerReportLine(id, "one", line, sizeof line)),
              "calc                    : timer =    5 ms [ " + std::string(10, ' ') + " count =  1 " +
                  std::string(18, ' ') + " ] one\n");
    startTimer(id);
    t.clock = 20;
    stopTimer(id);
    EXPECT_EQ(std::string(timerReportLine(id, "two", line, sizeof line)),
              "calc                    : timer =    5 ms [     10 ms, count =  2, mean =    5.00 ms ] two\n");
    char small[8];
    // Eight bytes hold seven characters and the NUL, so the padded name is cut.
    EXPECT_STREQ(timerReportLine(id, "x", small, sizeof small), "calc   ");
    logTimer(id, "silent");
}
