// Diagnostics: panic with and without -debug, the formatted boxes with their count and the
// diagram lock, beep patterns, the log filter and the calling names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/diag.h"
#include "frame/options.h"
#include "list/los.h"
#include "test_host.h"

namespace {

// A fake table of diagram windows: one current window whose Env lock is `lock`.
Q9Window g_current = nullptr;
// When false, diagramLock answers null even for the current window, which is how a diagram without
// an Env, or one destroyed meanwhile, is played.
bool g_hasEnv = true;
int32_t g_lock = 0;
// The names the fake stack walker reports, innermost first; each test sets its own.
std::vector<std::string> g_names;

Q9Window currentDiagram() { return g_current; }
// Any window other than the current one has no lock here, so a lock that is seen to change was
// reached through the current diagram and not through a box's owner.
int32_t *diagramLock(Q9Window w) { return (w == g_current && g_hasEnv) ? &g_lock : nullptr; }
int collectNames(Q9List *names) {
    for (const std::string &n : g_names) los_appendCopy(names, n.c_str());
    return 1;
}

Q9Window fakeWindow(int n) { return reinterpret_cast<Q9Window>((uintptr_t)(0x1000 + n)); }

// What the box saw while it was up.
struct Seen {
    // Both values are taken before the box is answered, since the count and the lock are back to
    // normal once the call has returned.
    int openBoxes;
    int32_t lock;
};
std::vector<Seen> g_seen;
Q9Host g_testHost;
// Notes the state, then hands the box on to the TestHost recorder, so t.boxes and t.answers work
// as usual. The entries of g_seen therefore run parallel to those of t.boxes.
int watchingBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    g_seen.push_back({openMessageBoxes(), g_lock});
    return g_testHost.messageBox(owner, flags, title, text);
}

class Diagnostics : public ::testing::Test {
protected:
    // Options, the panic count and the fakes' globals outlive a test, so they are reset here. The
    // recorder must be copied into g_testHost before setHost installs the watching host; copied
    // afterwards, g_testHost would hold watchingBox itself, which would then call itself without
    // end.
    void SetUp() override {
        setOptionDefaults();
        resetPanicCounter();
        g_current = nullptr;
        g_hasEnv = true;
        g_lock = 0;
        g_names.clear();
        g_seen.clear();
        FrameHooks hooks{};
        hooks.currentDiagram = currentDiagram;
        hooks.diagramLock = diagramLock;
        hooks.collectCallingNames = collectNames;
        previous_ = setFrameHooks(hooks);
        // The recorder of TestHost, watched from inside each box.
        g_testHost = host();
        // Every member but messageBox is passed through from the host in place, so exits and beeps
        // still reach the recorder.
        Q9Host watch{};
        watch.messageBox = watchingBox;
        watch.exitProcess = host().exitProcess;
        watch.beep = host().beep;
        watch.programFolder = host().programFolder;
        watch.tickCount = host().tickCount;
        watch.getEnvironment = host().getEnvironment;
        outer_ = setHost(watch);
    }
    // The recorder's host goes back in before the member t is destroyed.
    void TearDown() override {
        setHost(outer_);
        setFrameHooks(previous_);
        setOptionDefaults();
        resetPanicCounter();
    }
    TestHost t; // constructed before SetUp, destroyed after TearDown
    FrameHooks previous_;
    Q9Host outer_;
};

} // namespace

// With debug off a panic only counts and returns, which lets other tests check panicCount() after
// a call that fails.
TEST_F(Diagnostics, PanicWithoutDebugReturnsEveryTime) {
    g_names = {"f"};
    panic("main_q9.cpp", 10);
    panic("main_q9.cpp", 11);
    EXPECT_EQ(panicCount(), 2);
    EXPECT_TRUE(t.boxes.empty());
}

TEST_F(Diagnostics, PanicWithDebugShowsTheBoxLocksTheDiagramAndEnds) {
    gOptions.debug.current = 1;
    g_names = {"inner", "outer"};
    g_current = fakeWindow(1);
    // The test host ends the "process" by throwing HostExit, so the catch both checks the exit
    // code and lets the test go on.
    try {
        panic("main_q9.cpp", 42);
        FAIL() << "panic returned";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "System panic");
    EXPECT_EQ(t.boxes[0].text, "Panic in file main_q9.cpp at line 42\n\ncalling names:\ninner!outer");
    EXPECT_EQ(t.boxes[0].owner, nullptr);
    EXPECT_EQ(g_lock, 1); // no state-machine step while the process ends
}

TEST_F(Diagnostics, PanicDuringAPanicEndsWithCodeTwoWithoutABox) {
    // This must come before debug is turned on: it leaves the count at 1, so the next panic is
    // taken as one that happens during another and exits with 2 before any box.
    panic("a.cpp", 1); // the first panic of the run, silent
    gOptions.debug.current = 1;
    try {
        panic("a.cpp", 2);
        FAIL() << "panic returned";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_TRUE(t.boxes.empty());
}

TEST_F(Diagnostics, MessageBoxFAddsFlagsCountsAndFormats) {
    t.answers = {Q9_IDNO};
    EXPECT_EQ(messageBoxF(nullptr, Q9_MB_YESNO, "Q9 - Test", "%s %d", "tal", 5), Q9_IDNO);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].flags, Q9_MB_YESNO | 0x42000u);
    EXPECT_EQ(t.boxes[0].text, "tal 5");
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].openBoxes, 1);
    EXPECT_EQ(openMessageBoxes(), 0);
}

// The owner is window 2 but the lock taken is that of window 1, the current diagram. It is held
// only while the box is up. Without an owner nothing is locked, even though a diagram is still
// current.
TEST_F(Diagnostics, MessageBoxFWithOwnerLocksTheCurrentDiagramWhileUp) {
    g_current = fakeWindow(1);
    messageBoxF(fakeWindow(2), 0, "t", "x");
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].lock, 1);
    EXPECT_EQ(g_lock, 0);

    messageBoxF(nullptr, 0, "t", "no owner, no lock");
    EXPECT_EQ(g_seen[1].lock, 0);
}

// The missing lock is found before the box is counted or shown, so openMessageBoxes() stays 0 and
// the answer is 0, which is no button. The short variant behaves the same and adds the second
// panic.
TEST_F(Diagnostics, MessageBoxFForADiagramWithoutEnvPanicsAndShowsNothing) {
    g_current = fakeWindow(1);
    g_hasEnv = false;
    EXPECT_EQ(messageBoxF(fakeWindow(2), 0, "t", "x"), 0);
    EXPECT_TRUE(t.boxes.empty());
    EXPECT_EQ(panicCount(), 1);
    EXPECT_EQ(openMessageBoxes(), 0);
    EXPECT_EQ(messageBoxFShort(fakeWindow(2), 0, "t", "x"), 0);
    EXPECT_EQ(panicCount(), 2);
}

namespace {
// The box's own loop destroys the diagram window.
int destroyingBox(Q9Window, unsigned, const char *, const char *) {
    // From here the lock lookup answers null. The code under test has to ask again after the box
    // returns; unlocking through a pointer kept from before would change the 77.
    g_hasEnv = false;
    g_lock = 77; // freed memory in the real program: must not be written
    return Q9_IDOK;
}
} // namespace

TEST_F(Diagnostics, AWindowDestroyedWhileTheBoxIsUpIsNotUnlocked) {
    g_current = fakeWindow(1);
    Q9Host h{};
    h.messageBox = destroyingBox;
    Q9Host before = setHost(h);
    EXPECT_EQ(messageBoxF(fakeWindow(2), 0, "t", "x"), Q9_IDOK);
    setHost(before);
    EXPECT_EQ(g_lock, 77);
}

// The limits are buffers of 10240 and 1024 characters less the terminating zero. Longer text is
// cut, not refused.
TEST_F(Diagnostics, BoxTextsAreBounded) {
    std::string huge(20000, 'x');
    messageBoxF(nullptr, 0, "t", "%s", huge.c_str());
    messageBoxFShort(nullptr, Q9_MB_OK, "t", "%s", huge.c_str());
    plainMessageBox(nullptr, Q9_MB_ICONEXCLAMATION, "t", "%s", huge.c_str());
    ASSERT_EQ(t.boxes.size(), 3u);
    EXPECT_EQ(t.boxes[0].text.size(), 10239u);
    EXPECT_EQ(t.boxes[1].text.size(), 1023u);
    EXPECT_EQ(t.boxes[2].text.size(), 10239u);
    EXPECT_EQ(t.boxes[1].flags, 0x42000u);
    EXPECT_EQ(t.boxes[2].flags, (unsigned)Q9_MB_ICONEXCLAMATION); // unchanged
    EXPECT_EQ(g_seen[1].openBoxes, 0);                            // the short box is not counted
    EXPECT_EQ(g_seen[2].openBoxes, 0);
}

// Zero and negative counts give no sound, and dblirt is silent until debug is on, whereas
// beepPattern sounds regardless. One pattern is four tones, so dblirt(2) gives 2 * 4 = 8.
TEST_F(Diagnostics, BeepPatterns) {
    beepPattern(0);
    beepPattern(-1);
    dblirt(2);
    dblirt_trace(2, "x.cpp", 1, "t");
    EXPECT_TRUE(t.beeps.empty());
    beepPattern(1);
    EXPECT_EQ(t.beeps, (std::vector<unsigned>{440, 220, 660, 0}));
    t.beeps.clear();
    gOptions.debug.current = 1;
    dblirt(2);
    EXPECT_EQ(t.beeps.size(), 8u);
    awBeep(1220, 200, "x.cpp", 3);
    EXPECT_EQ(t.beeps.back(), 1220u);
}

TEST_F(Diagnostics, LogFilterSettersAnswerThePreviousValue) {
    int level = setLogLevel(5);
    // Putting the old level back answers the 5 just set, which checks the setter and restores the
    // filter in one call; the tags below do likewise.
    EXPECT_EQ(setLogLevel(level), 5);
    const char *tags = setLogTags("A,B");
    EXPECT_STREQ(setLogTags(tags), "A,B");
    blirt("PANIC", 100, "tag", "%s %d", "nothing", 1);
}

TEST_F(Diagnostics, CallingFunctionNames) {
    g_names = {"alpha", "beta", "gamma"};
    char buffer[32] = "old";
    EXPECT_EQ(getCallingFunctionNamesString(buffer, sizeof buffer, '!'), 1);
    EXPECT_STREQ(buffer, "alpha!beta!gamma");
    // Eight bytes hold seven characters and the terminating zero, so the joined names are cut
    // inside the second one.
    char small[8];
    getCallingFunctionNamesString(small, sizeof small, '!');
    EXPECT_STREQ(small, "alpha!b");
    EXPECT_EQ(getCallingFunctionNamesString(nullptr, 10, '!'), 0);
    EXPECT_EQ(collectCallingFunctionNames(nullptr), 0);

    // The buffer still holds the names from the first call; a failed collection must empty it
    // rather than leave them. TearDown puts the earlier hooks back.
    setFrameHooks(defaultFrameHooks()); // no stack walker: no names
    EXPECT_EQ(getCallingFunctionNamesString(buffer, sizeof buffer, '!'), 0);
    EXPECT_STREQ(buffer, "");
}
