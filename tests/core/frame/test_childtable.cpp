// The table of diagram windows: registration, lookup, the current window, the iterations and
// the modified mark.
#include <vector>

#include "model/childtable.h"
#include "frame/diag.h"
#include "model/env.h"
#include "model/objects.h"
#include "test_frame_fixture.h"

namespace {

// A window handle made from a number, to serve as a key in the table; win(0) is the null handle,
// which the current-window cases use for "none".
Q9Window win(intptr_t n) { return reinterpret_cast<Q9Window>(n); }

// The calls of the title hook, in order, so that a test can count how often a title was marked.
std::vector<std::pair<Q9Window, int>> g_titles;
void recordTitle(Q9Window w, int on) { g_titles.push_back({w, on}); }

class ChildTable : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        g_titles.clear();
        setChildTableHooks(ChildTableHooks{recordTitle});
    }
    // Removing index 0 until the table is empty works because the later entries move down. The
    // hooks are emptied before the base fixture is torn down, so recordTitle does not stay
    // registered for other tests.
    void TearDown() override {
        while (getNumberOfChildren() > 0) removeChild(childByIndex(0));
        setChildTableHooks(ChildTableHooks{});
        FrameFixture::TearDown();
    }
    // Registers a window and gives the fields these tests read known values. A new Env comes
    // filled with 0xCD, so active, lastActive and the counts would otherwise be nonzero garbage.
    // The result is null when the table refuses the window.
    Env *add(intptr_t n, int active = 0, int lastActive = 0) {
        Env *e = addChild(win(n));
        if (e) {
            e->active = active;
            e->lastActive = lastActive;
            e->hwnd = win(n);
            e->modified = 0;
            e->changeCount = e->changeCountCopy = 0;
        }
        return e;
    }
};

} // namespace

TEST_F(ChildTable, EightWindowsAtMostAndTheEnvIsFilledWithCD) {
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(canAddChild());
        Env *e = addChild(win(i));
        ASSERT_TRUE(e);
        // One byte inside the Env stands as a sample for the fill.
        EXPECT_EQ(reinterpret_cast<unsigned char *>(e)[100], 0xCD);
    }
    EXPECT_FALSE(canAddChild());
    EXPECT_EQ(addChild(win(9)), nullptr);
    EXPECT_EQ(getNumberOfChildren(), 8);
}

TEST_F(ChildTable, RemovingMovesTheLaterEntriesDown) {
    add(1);
    add(2);
    add(3);
    removeChild(win(1));
    EXPECT_EQ(childByIndex(0), win(2));
    EXPECT_EQ(childByIndex(1), win(3));
    EXPECT_EQ(indexOfChild(win(1)), -1);
    EXPECT_EQ(isChildWindow(win(3)), 1);
    removeChild(win(77)); // unknown: ignored
    EXPECT_EQ(getNumberOfChildren(), 2);
}

// Registering a window again makes a second entry with its own Env instead of reusing the first,
// and lookup by handle answers the newer one.
TEST_F(ChildTable, TheLaterEntryOfATwiceRegisteredWindowWins) {
    Env *first = add(5);
    Env *second = add(5);
    EXPECT_NE(first, second);
    EXPECT_EQ(GetChildEnv(win(5)), second);
}

TEST_F(ChildTable, AnUnknownWindowIsAPanicOutsideAnOpening) {
    resetPanicCounter();
    EXPECT_EQ(GetChildEnv(win(42)), nullptr);
    EXPECT_EQ(panicCount(), 1);
}

TEST_F(ChildTable, TheCurrentWindow) {
    // The expected choice is the last window with active set; failing that, the last with
    // lastActive set; failing that, null. In {1, 0}, {0, 1} the first window therefore wins
    // although the second is later.
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> flags; // {active, lastActive} per window 1..n
        intptr_t current;
    } cases[] = {
        {"none", {}, 0},
        {"one never activated", {{0, 0}}, 0},
        {"one activated once", {{0, 1}}, 1},
        {"two last active, none active: the later", {{0, 1}, {0, 1}}, 2},
        {"the active one before last active ones", {{1, 0}, {0, 1}}, 1},
        {"the later active one", {{1, 0}, {1, 0}, {0, 0}}, 2},
        {"two, neither", {{0, 0}, {0, 0}}, 0},
    };
    for (const Case &c : cases) {
        while (getNumberOfChildren() > 0) removeChild(childByIndex(0));
        // Numbering restarts with each case, after the table is emptied, so that window n belongs
        // to the nth pair of flags.
        intptr_t n = 0;
        for (auto f : c.flags) add(++n, f.first, f.second);
        EXPECT_EQ(getCurrentChild(), win(c.current)) << c.name;
    }
}

TEST_F(ChildTable, TheNoDiagramBox) {
    // Only the first sentence is given a translation; the rest of the expected text has none and
    // appears in Swedish. The accented letters are byte escapes, so the comparison does not depend
    // on the encoding of the source.
    useTerms("Inget diagram \xe4r aktivt:No diagram is active\n");
    showNoActiveDiagram(nullptr);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].title, "Q9 - Vilket diagram avses");
    EXPECT_EQ(host_.boxes[0].text, "No diagram is active.\n\nAktivera det diagram du vill arbeta med p\xe5 ett av "
                                   "f\xf6ljande s\xe4tt:\t\n\n\tklicka p\xe5 diagrammet\n\n\t\teller\n\n\tv\xe4lj "
                                   "F\xf6nster-menyn och d\xe4refter \xf6nskat diagram\n");
}

TEST_F(ChildTable, LocalIterationVisitsInOrder) {
    // The position lives in the caller's variable, so such loops do not share state as the global
    // iteration does.
    int i = 0;
    EXPECT_EQ(firstChild(&i), nullptr);
    add(1);
    add(2);
    std::vector<Q9Window> seen;
    for (Q9Window w = firstChild(&i); w; w = nextChild(&i)) seen.push_back(w);
    EXPECT_EQ(seen, (std::vector<Q9Window>{win(1), win(2)}));
}

TEST_F(ChildTable, AGlobalIterationOverNothingLeavesNoTrace) {
    EXPECT_EQ(firstChildGlobal(), nullptr);
    add(1);
    // If the empty start above had counted as a running iteration, this one would be taken as
    // nested and would beep. The null from the next call ends it.
    EXPECT_EQ(firstChildGlobal(), win(1));
    EXPECT_EQ(nextChildGlobal(), nullptr);
    EXPECT_TRUE(host_.beeps.empty());
    EXPECT_EQ(statusRecord().parts[3], "");
}

// The global iteration has one shared position. Starting it again before it has returned null
// gives the warning and begins at the first window, so the outer loop loses its place and the two
// calls after it continue the inner one.
TEST_F(ChildTable, ANestedGlobalIterationWarnsAndRestarts) {
    add(1);
    add(2);
    EXPECT_EQ(firstChildGlobal(), win(1));
    EXPECT_EQ(nextChildGlobal(), win(2));
    EXPECT_EQ(firstChildGlobal(), win(1)); // nested
    EXPECT_EQ(statusRecord().parts[3], "sem: 2");
    EXPECT_EQ(host_.beeps, (std::vector<unsigned>{1220, 660}));
    EXPECT_EQ(nextChildGlobal(), win(2));
    EXPECT_EQ(nextChildGlobal(), nullptr);
}

TEST_F(ChildTable, TheModifiedMarkIsSetOnce) {
    // Both changes raise the window's counts to 2, but the title hook and the diagram's own number
    // react only to the first: one title, and 4 becomes 5. Clearing sets changeCount to 0 without
    // touching modified.
    Env *e = add(3);
    Border diagram{};
    diagram.id = BORDER_Q9;
    diagram.props.status[BORDER_VERSION_MINOR] = 4;
    e->border = &diagram;
    EXPECT_EQ(setChildModified(e, 1), 1);
    EXPECT_EQ(setChildModified(e, 1), 1);
    EXPECT_EQ(e->changeCount, 2);
    EXPECT_EQ(e->changeCountCopy, 2);
    EXPECT_EQ(e->modified, 1);
    EXPECT_EQ(g_titles.size(), 1u);
    EXPECT_EQ(diagram.props.status[BORDER_VERSION_MINOR], 5); // the diagram object counts the first change
    EXPECT_EQ(setChildModified(e, 0), 1);
    EXPECT_EQ(e->changeCount, 0);
    EXPECT_EQ(e->modified, 1); // the mark stays
    resetPanicCounter();
    EXPECT_EQ(setChildModified(nullptr, 1), 0);
    EXPECT_EQ(panicCount(), 1);
}

// A file may carry the largest count: the next change keeps it there.
TEST_F(ChildTable, TheDiagramsChangeCountStopsAtItsLargest) {
    Env *e = add(3);
    Border diagram{};
    diagram.id = BORDER_Q9;
    // One more than INT32_MAX would overflow a signed 32-bit integer, so the count has to be held
    // rather than raised.
    diagram.props.status[BORDER_VERSION_MINOR] = INT32_MAX;
    e->border = &diagram;
    EXPECT_EQ(setChildModified(e, 1), 1);
    EXPECT_EQ(diagram.props.status[BORDER_VERSION_MINOR], INT32_MAX);
}
