// The checks of the "Detaljera" command before any window opens.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "win/window/detail.h"
#include "frame/diag.h"
#include "test_draw_fixture.h"
#include "model/window_iface.h"

namespace {

// Runs detailProcess and openObjectDocument with the outside world replaced by recorders: message
// boxes land in g_boxes and status bar texts in g_status. The box's answers are taken from
// g_answers. The fixture empties these globals and installs the recorders before each test. A test
// then sets the file name, queues answers if it needs them, makes the call and compares the return
// value with what was recorded.
std::vector<std::string> g_boxes;
std::deque<int> g_answers;
// Stores title and text joined by ": " so that one comparison covers both. Answers leave the queue
// from the front, and an empty queue answers Q9_IDOK, so a test queues just the answers that
// matter to it.
int answerBox(Q9Window, unsigned, const char *title, const char *text) {
    g_boxes.push_back(std::string(title) + ": " + text);
    if (g_answers.empty()) return Q9_IDOK;
    int a = g_answers.front();
    g_answers.pop_front();
    return a;
}
std::vector<std::string> g_status;
void recordStatus(Env *, int, const char *text) { g_status.push_back(text); }

class Detail : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        g_boxes.clear();
        g_answers.clear();
        g_status.clear();
        // The host is copied and one entry changed, so the other entries set up by DrawTest stay
        // in force.
        Q9Host h = host();
        h.messageBox = answerBox;
        setHost(h);
        Q9WindowServices s{};
        s.childMsgToStatusBar = recordStatus;
        previous = setWindowServices(s);
        p = add(newProcess(reinterpret_cast<Q9Window>(hwnd), env, "P1", 100, 100, 200, 180, env->pens[PEN_BLACK]));
        env->current_object = env->current_rect = p;
        env->moveObject = -1;
        // Makes a later panicCount() above zero the work of the test itself.
        resetPanicCounter();
    }
    void TearDown() override {
        setWindowServices(previous);
        DrawTest::TearDown();
    }
    void name(const char *path) { copyBounded(env->Filename, sizeof env->Filename, path); }
    Q9WindowServices previous{};
    Process *p = nullptr;
};

} // namespace

TEST_F(Detail, AnUntitledDiagramMustBeSavedFirst) {
    name("Nytt Diagram 1");
    g_answers = {Q9_IDNO};
    EXPECT_EQ(detailProcess(hwnd, env), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Q9 - Detaljera: Det går inte att göra \"Detaljera\" på en process\t\nsom ligger i ett nytt, "
                          "osparat diagram.\n\nVill du spara diagrammet nu?");
    // Saving leaves the name as it was: the detail ends there.
    g_boxes.clear();
    // The earlier No has been taken from the queue, so Yes answers the question and the second box
    // gets the default Q9_IDOK.
    g_answers = {Q9_IDYES};
    EXPECT_EQ(detailProcess(hwnd, env), 0);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1], "Q9 - Detaljera: Diagrammet ej sparat. Detaljeringen avbruten.");
}

TEST_F(Detail, TheExtensionMustBeLowerCaseQ9) {
    name("C:\\dok\\Order.Q9");
    EXPECT_EQ(detailProcess(hwnd, env), 0);
    ASSERT_FALSE(g_boxes.empty());
    // The expected text holds the file name without its directory: "Order.Q9", not the whole path.
    EXPECT_EQ(g_boxes[0], "Q9 - Internt fel vid detaljera: Filnamnet för diagrammet \"Order.Q9\" saknar ändelsen "
                          ".q9\t\n\nSpara, eller \"Spara som\", diagrammet och försök igen.");
    EXPECT_GT(panicCount(), 0);
}

TEST_F(Detail, AMovingObjectOrNoProcessStopsTheCommand) {
    name("C:\\dok\\Order.q9");
    env->moveObject = 3;
    EXPECT_EQ(detailProcess(hwnd, env), 0);
    ASSERT_EQ(g_status.size(), 1u);
    EXPECT_EQ(g_status[0], "Det går ej att \"detaljera\" ett objekt som är under förflyttning.");
    env->moveObject = -1;
    env->current_rect = nullptr;
    EXPECT_EQ(detailProcess(hwnd, env), 0);
    // Covers both calls: a moving object is reported in the status bar, and a missing process
    // brings up no box either.
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Detail, AnUnmarkedProcessWithoutADetailFileDoesNothing) {
    name("C:\\dok\\Order.q9");
    // The return value is 1 here, against 0 in the refused cases above, although nothing is shown
    // and detailFile stays empty.
    EXPECT_EQ(detailProcess(hwnd, env), 1);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(p->detailFile[0], '\0');
}

TEST_F(Detail, OtherKindsAreAnsweredWithABox) {
    Store *s = add(newStore(reinterpret_cast<Q9Window>(hwnd), env, "S1", 400, 140, env->pens[PEN_BLACK]));
    openObjectDocument(s, env);
    openObjectDocument(border, env);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0], "Information: Denna funktion är ej implementerad ännu");
    // Compares the start of the text alone, since the source line number that follows may change.
    EXPECT_EQ(g_boxes[1].rfind("Logical error: Unknown id 3 in child_utils on line ", 0), 0u) << g_boxes[1];
}
