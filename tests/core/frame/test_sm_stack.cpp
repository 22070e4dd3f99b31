// The state path: pushes that do not fit, pops, prefixes, saving and the diagram names.
#include <cstring>
#include <string>

#include "frame/options.h"
#include "test_frame_fixture.h"

using StatePath = FrameFixture;

// Names are joined without a separator, so the stack itself has to know where each one begins.
// "-!-" is an ordinary name that counts towards the depth: with "Ritbordet" below it the depth is
// 2. diagramStateName drops the folder and writes into the caller's buffer, so "C:\x\a.q9" gives
// "diagram a.q9".
TEST_F(StatePath, NamesStandBackToBackAndPopRemovesTheTop) {
    EXPECT_STREQ(sm_top(), "");
    sm_push("Ritbordet");
    sm_push("-!-");
    char name[64];
    sm_push(diagramStateName(name, sizeof name, "C:\\x\\a.q9"));
    EXPECT_STREQ(sm_text(), "Ritbordet-!-diagram a.q9");
    EXPECT_STREQ(sm_top(), "diagram a.q9");
    sm_pop();
    EXPECT_STREQ(sm_text(), "Ritbordet-!-");
    EXPECT_EQ(sm_depth(), 2);
    sm_pop();
    sm_pop();
    sm_pop(); // on an empty stack: nothing
    EXPECT_TRUE(sm_isEmpty());
    EXPECT_STREQ(sm_text(), "");
}

// A push beyond 20 names is dropped without a sign to the caller: depth and text stay as they
// were. A caller that later pops for such a push would take off someone else's name.
TEST_F(StatePath, TheTwentyFirstNameIsIgnored) {
    for (int i = 0; i < 21; ++i) sm_push("x");
    EXPECT_EQ(sm_depth(), 20);
    EXPECT_EQ(std::string(sm_text()), std::string(20, 'x'));
}

// The text may hold at most 1022 characters. On top of 1000, a name of 22 makes 1022 and is taken,
// while one of 23 would make 1023 and is refused whole, not cut to fit.
TEST_F(StatePath, ANameMustLeaveRoomBelow1023Characters) {
    struct Case {
        std::size_t length;
        bool taken;
    } cases[] = {{23, false}, {22, true}};
    for (const Case &c : cases) {
        sm_clear();
        sm_push(std::string(1000, 'a').c_str());
        sm_push(std::string(c.length, 'b').c_str());
        EXPECT_EQ(sm_depth(), c.taken ? 2 : 1) << c.length;
        EXPECT_EQ(std::strlen(sm_text()), c.taken ? 1022u : 1000u) << c.length;
    }
}

// The tag is compared with the start of each name, from the top down, and the match goes too.
// "Process 1" does not begin with "diagram" and is popped, "diagram a.q9" does and is the last to
// go.
TEST_F(StatePath, PopUntilRemovesThroughTheFirstMatchFromTheTop) {
    for (const char *n : {"Ritbordet", "-!-", "diagram a.q9", "Process 1"}) sm_push(n);
    sm_pop_until_tag("diagram");
    EXPECT_STREQ(sm_text(), "Ritbordet-!-");
    // With no match the search runs to the bottom, so a tag that is not on the path costs the
    // whole path.
    sm_pop_until_tag("nothing like it");
    EXPECT_TRUE(sm_isEmpty());
}

// The prefix is held against each name by itself, wherever it stands in the stack. The result is 1
// or 0, not a position: "diagram " is found in the second name and still gives 1. A prefix longer
// than the name, such as "Ritbordet-", does not match.
TEST_F(StatePath, ContainsComparesPrefixes) {
    EXPECT_EQ(sm_contains("Rit"), 0);
    sm_push("Ritbordet");
    sm_push("diagram b.q9");
    EXPECT_EQ(sm_contains("Rit"), 1);
    EXPECT_EQ(sm_contains("diagram "), 1);
    EXPECT_EQ(sm_contains("Ritbordet-"), 0);
}

TEST_F(StatePath, ARestoredCopyIsValid) {
    sm_push("a");
    sm_push("bb");
    SmStack saved;
    sm_save(&saved);
    sm_pop();
    sm_push("ccc");
    sm_restore(&saved);
    EXPECT_STREQ(sm_text(), "abb");
    // Popping and pushing after the restore shows that the name boundaries came back along with
    // the text. The top is again "bb" with two characters, not "ccc" with three, so the pop leaves
    // "a" and the push gives "ad".
    sm_pop();
    sm_push("d");
    EXPECT_STREQ(sm_text(), "ad");
}

// A scope takes off its own names and no others, whatever the rest of the program did to the
// path meanwhile.
TEST_F(StatePath, AScopeTakesOffExactlyItsOwnNames) {
    // Each case runs meanwhile while the scope is alive. The lambdas capture nothing, which is
    // what lets them convert to plain function pointers.
    struct Case {
        const char *what;
        void (*meanwhile)();
        const char *left, *afterAPop; // the path after the scope, and after one pop more
    } cases[] = {
        {"nothing", [] {}, "Ritbordet", ""},
        {"a diagram's name pushed above", [] { sm_push_diagram("t", 0, "C:\\x\\a.q9"); }, "Ritbordet-!-diagram a.q9",
         "Ritbordet-!-"},
        {"its names popped and others pushed in their place",
         [] {
             // Two pops remove just what the scope pushed. The new names then stand at the same
             // depths, so a scope that went by depth alone would wrongly take them off.
             sm_pop();
             sm_pop();
             sm_push("-!-");
             sm_push("Menylisten");
         },
         "Ritbordet-!-Menylisten", "Ritbordet-!-"},
        {"the path filled to the last name", [] { while (sm_depth() < SM_MAX_NAMES) sm_push("xy"); },
         "Ritbordetxyxyxyxyxyxyxyxyxyxyxyxyxyxyxyxyxy", "Ritbordetxyxyxyxyxyxyxyxyxyxyxyxyxyxyxyxy"},
    };
    for (const Case &c : cases) {
        sm_clear();
        sm_push("Ritbordet");
        {
            // The scope puts two names on the path, and its destructor runs at the closing brace,
            // after meanwhile and before the checks.
            SmScope choosing("Väljer diagramfil");
            c.meanwhile();
        }
        EXPECT_STREQ(sm_text(), c.left) << c.what;
        // One more pop shows that names left above the scope kept their own boundaries when those
        // below them were removed: "diagram a.q9" goes as one name and "-!-" stays.
        sm_pop();
        EXPECT_STREQ(sm_text(), c.afterAPop) << c.what;
    }

    // A name that did not fit is not popped in its place: the one below it stays.
    sm_clear();
    // With 19 names in place only the first of the scope's two names fits, which makes 20. Leaving
    // the scope must take off that one alone; two pops would leave 18.
    for (int i = 0; i < SM_MAX_NAMES - 1; ++i) sm_push("x");
    {
        SmScope full("fits not");
        EXPECT_EQ(sm_depth(), SM_MAX_NAMES);
    }
    EXPECT_EQ(std::string(sm_text()), std::string(SM_MAX_NAMES - 1, 'x'));
}

TEST_F(StatePath, DiagramNamesArePushedShownAndTakenAwayTogether) {
    // The terms must be in place before the push, because the word "diagram" is translated when
    // the name is built and the path then holds "chart".
    useTerms("diagram:chart\n");
    sm_push("Ritbordet");
    // This pushes two names, "-!-" and "chart ba.q9", and also shows the path in status part 0,
    // which a plain sm_push is not expected to do here.
    sm_push_diagram("test", 1, "C:\\x\\ba.q9");
    EXPECT_STREQ(sm_text(), "Ritbordet-!-chart ba.q9");
    EXPECT_EQ(statusRecord().parts[0], "Ritbordet-!-chart ba.q9");
    sm_push("Process 1");
    diagram_name_cnd_pop_until_trace_sm_and_send("test", 2, "C:\\y\\other.q9");
    EXPECT_EQ(sm_depth(), 4); // not on the path: nothing
    // "Process 1" lies above the diagram's name and goes with it, as does the "-!-" below: the
    // depth falls from 4 to 1, and the status part follows.
    diagram_name_cnd_pop_until_trace_sm_and_send("test", 3, "C:\\x\\ba.q9");
    EXPECT_STREQ(sm_text(), "Ritbordet");
    EXPECT_EQ(statusRecord().parts[0], "Ritbordet");
}

// The first argument is the expected depth. A box needs both the debug option and a difference:
// one name against 0 speaks, one against 1 does not.
TEST_F(StatePath, TheDepthCheckSpeaksOnlyWithDebug) {
    sm_push("a");
    exit_outdoor_check_sm(0, "m", 7);
    EXPECT_TRUE(host_.boxes.empty());
    gOptions.debug.current = 1;
    exit_outdoor_check_sm(1, "m", 7);
    EXPECT_TRUE(host_.boxes.empty());
    exit_outdoor_check_sm(0, "m", 7);
    // The option is global and ASSERT_EQ leaves the test when it fails, so it is switched off
    // before that check.
    gOptions.debug.current = 0;
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].title, "exit_outdoor_check_sm");
    EXPECT_EQ(host_.boxes[0].text, "exit_outdoor_check_sm failed in module m at line 7\n\tExpected number of elements "
                                   "in stack is \t0\n\tReal number of elements in stack is \t\t1\n\na");
}

// A path of up to 90 characters is shown as it is. From a longer one the last 90 are taken, and
// the text starts at the first blank among them, so that no word is cut; without a blank the 90
// are shown whole. The leading "..." comes on top of that.
TEST_F(StatePath, ShownTextKeepsTheEndOfALongPath) {
    char out[1100];
    std::string ninety(90, 'p');
    EXPECT_EQ(std::string(statePathShownText(ninety.c_str(), out, sizeof out)), ninety);
    // 91 characters: from the first blank within the last 90.
    std::string longer = "0123456789 abc" + std::string(77, 'q');
    ASSERT_EQ(longer.size(), 91u);
    EXPECT_EQ(std::string(statePathShownText(longer.c_str(), out, sizeof out)), "... abc" + std::string(77, 'q'));
    std::string noBlank(95, 'z');
    EXPECT_EQ(std::string(statePathShownText(noBlank.c_str(), out, sizeof out)), "..." + std::string(90, 'z'));
}

TEST_F(StatePath, StepwiseAsksAfterEveryShowing) {
    sm_push("Ritbordet");
    setStepwise(1);
    // The answers are used in order. Yes keeps stepwise on, No turns it off, and the third showing
    // therefore asks nothing: two boxes in all.
    host_.answers = {Q9_IDYES, Q9_IDNO};
    trace_sm_and_send();
    EXPECT_EQ(stepwise(), 1);
    trace_sm_and_send();
    EXPECT_EQ(stepwise(), 0);
    trace_sm_and_send();
    ASSERT_EQ(host_.boxes.size(), 2u);
    EXPECT_EQ(host_.boxes[0].title, "Stepwise");
    EXPECT_EQ(host_.boxes[0].text, "Ritbordet");
    // The low four bits of the flags hold the button set; the mask leaves out icon and other bits.
    EXPECT_EQ(host_.boxes[0].flags & 0xF, (unsigned)Q9_MB_YESNOCANCEL);
}

TEST_F(StatePath, BlankingWritesOneThousandTwentyFourBlanks) {
    clearStatusPart(3);
    EXPECT_EQ(statusRecord().parts[3], std::string(1024, ' '));
    clearStatusText();
    EXPECT_EQ(statusRecord().parts[0], std::string(1024, ' '));
}

// The folders are dropped up to the last separator, which differs between platforms, while file
// and function are joined by "/" on both.
TEST(ModuleLabel, FileNamePartAndName) {
#if defined(_WIN32)
    EXPECT_STREQ(moduleFunctionLabel("C:\\src\\frame\\menu.cpp", "menu_handler"), "menu.cpp/menu_handler");
#else
    EXPECT_STREQ(moduleFunctionLabel("/src/frame/menu.cpp", "menu_handler"), "menu.cpp/menu_handler");
#endif
}
