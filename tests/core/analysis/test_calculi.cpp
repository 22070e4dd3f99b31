// test_calculi.cpp: the calculi on small diagrams registered as the current diagram: the
// generated formulas, the rules that keep the user's contents, the passes of the update list,
// the end points, the traced route (cycles included), the shares of -simulation and the merge
// of the profit rows, and that a run stays on its own diagram.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_iface.h"
#include "analysis/calculi.h"
#include "analysis/calculi_passes.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "model/childtable.h"
#include "frame/options.h"
#include "frame/strlist.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/delete.h"
#include "formula/formula.h"
#include "formula/formula_cleanup.h"
#include "reader/reader.h"
#include "test_model_fixture.h"

namespace {

// One list window as it was when it opened. recordWindow copies everything into strings and maps,
// so the record stays readable after the run has freed its rows and commands.
struct Shown {
    std::string title;
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> commands;
};

// Splits each element at its first '=', so a value may hold further '=' signs: "MAX_t=$ID = $Q.X"
// becomes key "MAX_t" with value "$ID = $Q.X". Elements without '=' are dropped, a repeated key
// keeps its last value, and a null row gives an empty map.
std::map<std::string, std::string> rowMap(const Q9List *row) {
    std::map<std::string, std::string> m;
    for (uint32_t i = 0; row && i < row->count; ++i) {
        std::string e = static_cast<const char *>(row->elements[i]);
        std::size_t eq = e.find('=');
        if (eq != std::string::npos) m[e.substr(0, eq)] = e.substr(eq + 1);
    }
    return m;
}

// The hooks are plain function pointers and cannot carry a fixture, so they reach the running test
// through these globals. recordWindow dereferences g_shown without a check, so a list window may
// open only between SetUp and TearDown.
std::vector<Shown> *g_shown = nullptr;
// Stands for what the user does while a list window is open. It runs inside the call that opens
// the window, and so in the middle of the calculus. It runs for every window recorded, not just
// the first.
std::function<void()> g_whileOpen;
int g_draw = 0;
std::vector<int> g_draws;
std::vector<std::string> g_articleTexts;

// The window is recorded before g_whileOpen runs, so it counts in shown even when the callback
// closes the diagram or deletes an object. Null rows or commands are recorded as empty lists, a
// null title as "".
void recordWindow(Q9Window, Q9Instance, Q9List *rows, strlist *commands, const char *title) {
    Shown s;
    s.title = title ? title : "";
    for (uint32_t i = 0; rows && i < rows->count; ++i) s.rows.push_back(rowMap(static_cast<Q9List *>(rows->elements[i])));
    for (int32_t i = 0; commands && i < commands->count; ++i) s.commands.push_back(commands->items[i]);
    g_shown->push_back(s);
    if (g_whileOpen) g_whileOpen();
}
// This kind of window has no commands; its prefix is kept in the title field so that both kinds
// land in the same vector, in the order they opened.
void recordSearch(Q9Window w, Q9Instance i, Q9List *rows, const char *prefix) { recordWindow(w, i, rows, nullptr, prefix); }
int alive() { return 1; }
const char *hint(Q9Window, unsigned) { return "Tryck F1 på menyvalet \"Kalkyl...\" i menyn \"Verktyg\" för mer information."; }
int gone();
void focus(Q9Window) {}
void article(const char *text, int) { g_articleTexts.push_back(text); }
// Replaces the random draw with the numbers in g_draws, taken in turn, then 0 when they run out. A
// number at or above n is cut to n - 1: a scripted 8 gives 8 for n = 10 but 6 for n = 7.
int draw(int n) {
    int v = g_draw < (int)g_draws.size() ? g_draws[(std::size_t)g_draw++] : 0;
    return v < n ? v : n - 1;
}
Q9Window g_current = nullptr;
Q9Window currentDiagram() { return g_current; }
// Hands out the address of the diagram's own closed counter as its lock, which is why a test can
// see the lock by reading env->closed. A window that is not registered as a diagram has no lock
// and gives null.
int32_t *diagramLock(Q9Window w) {
    Env *e = isChildWindow(w) ? GetChildEnv(w) : nullptr;
    return e ? &e->closed : nullptr;
}

// Fixture that puts one registered diagram behind the calculi and swaps the program's windows,
// focus, article and random draw for the recorders above. Each set function returns the hooks it
// replaced; TearDown puts those back so that later tests find the program's own.
class CalcTest : public ModelTest {
protected:
    void SetUp() override {
        // The base must come first: window and env, which it creates, are used by every step
        // below.
        ModelTest::SetUp();
        registerWindow();
        env->active = env->lastActive = 1;
        g_current = window;
        FrameHooks hooks = defaultFrameHooks();
        hooks.currentDiagram = currentDiagram;
        hooks.diagramLock = diagramLock;
        previousFrame = setFrameHooks(hooks);
        g_shown = &shown;
        // List windows can be opened through these openers or through the report windows below.
        // Both end in recordWindow, so shown holds update lists and reports together, in the order
        // they came up.
        previousOpeners = setListWindowOpeners(ListWindowOpeners{recordSearch, recordWindow, nullptr, nullptr});
        previousHooks = setCalcHooks(CalcHooks{alive, focus, article, draw});
        ReportWindows windows = reportWindows();
        windows.openListWindowWithCommands = recordWindow;
        windows.menuHelpHint = hint;
        previousWindows = setReportWindows(windows);
        // With 0 the tests expect generated values to be plain zeros. The simulation tests set
        // their own size, and TearDown sets it back to 0.
        gOptions.simulation.current = 0;
    }
    void TearDown() override {
        setFrameHooks(previousFrame);
        setListWindowOpeners(previousOpeners);
        setCalcHooks(previousHooks);
        setReportWindows(previousWindows);
        g_shown = nullptr;
        // The callback usually captures locals of the test body by reference, and these are gone
        // by now. It is dropped before the base tears the diagram down.
        g_whileOpen = nullptr;
        g_draws.clear();
        g_draw = 0;
        g_articleTexts.clear();
        gOptions.simulation.current = 0;
        ModelTest::TearDown();
    }

    Process *proc(const char *name, int x) { return process(name, x, 100, x + 100, 160); }
    Store *store(const char *name, int x) { return add(newStore(window, env, name, x, 300, env->pens[PEN_BLACK])); }
    // A pipe between two objects is not enough for a calculus: the walk follows the flow lists of
    // the objects, so both ends are entered there too, as out-flow of the source and in-flow of
    // the target.
    Pipe *flow(const char *name, Q9Obj *from, Q9Obj *to) {
        Pipe *f = add(newPipeBetween(window, env, name, from, to, nullptr));
        connectEnd(from, f, true);
        connectEnd(to, f, false);
        return f;
    }
    // out is true when o is the source of the flow. Objects other than processes and stores are
    // left as they are, without an error.
    static void connectEnd(Q9Obj *o, Pipe *f, bool out) {
        if (o->id == PROCESS_Q9) out ? insertOutFlowToProcess(static_cast<Process *>(o), f) : insertInFlowToProcess(static_cast<Process *>(o), f);
        if (o->id == STORE_Q9) out ? insertOutFlowToStore(static_cast<Store *>(o), f) : insertInFlowToStore(static_cast<Store *>(o), f);
    }
    static attribute *attr(Q9Obj *o, const char *name) { return findObjAttr(name, o); }
    static std::string formula(Q9Obj *o, const char *name) {
        attribute *a = attr(o, name);
        return a && a->formula ? a->formula : std::string("<none>");
    }
    static std::string value(Q9Obj *o, const char *name) {
        attribute *a = attr(o, name);
        return a && a->value ? a->value : std::string("<none>");
    }
    // Turns the row into a plain value, as if the user had typed it: the formula goes first, so
    // that it cannot be worked out over the new value, and ATTR_PRESENT says the value holds. The
    // attribute must exist already, normally from an earlier run. ASSERT_NE leaves only this
    // helper, so the test itself goes on after a failure.
    static void setValue(Q9Obj *o, const char *name, const char *v) {
        attribute *a = attr(o, name);
        ASSERT_NE(a, nullptr) << name;
        setAttributeText(a, ATTR_TEXT_FORMULA, nullptr);
        setAttributeText(a, ATTR_TEXT_VALUE, v);
        a->flags |= ATTR_PRESENT;
    }
    // Marking has two halves, the object's own flag and the diagram's list of marked objects, and
    // both must agree.
    void mark(Q9Obj *o) {
        set_marked_object(o, 1);
        insertMarked(o, env);
    }
    // The result does not separate success from refusal: 0 is expected for a finished run and also
    // for one turned down with a box for lack of material, while 1 means the run was broken off.
    // Tests that care about the difference look at host.boxes and the rows too.
    int run(int kind, const char *aspect, const char *op, Q9List *rows) { return minmaxCalculus(env, kind, aspect, op, rows); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> v;
        for (const HostBox &b : host.boxes) v.push_back(b.title + ": " + b.text);
        return v;
    }

    std::vector<Shown> shown;
    FrameHooks previousFrame;
    ListWindowOpeners previousOpeners;
    CalcHooks previousHooks;
    ReportWindows previousWindows;
};

// Owns the list of rows that a run fills, and frees the rows with it. A run only appends, so a
// fresh Rows is used for every run whose rows are counted.
struct Rows {
    Q9List *list = createlist(16);
    ~Rows() { lolons_free(list); }
    // Returns a copy of the first row with this NAMN, or an empty map when there is none. Looking
    // up a column of a missing object therefore gives "", not a crash; use count() to tell a
    // missing column from an empty one.
    std::map<std::string, std::string> named(const std::string &name) const {
        for (uint32_t i = 0; i < list->count; ++i) {
            auto m = rowMap(static_cast<Q9List *>(list->elements[i]));
            if (m["NAMN"] == name) return m;
        }
        return {};
    }
};

// ---- generated formulas ---------------------------------------------------------------------

TEST_F(CalcTest, MaxOnAChainGeneratesTheFormulasOfEachObject) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    Pipe *f = flow("F", p, q);
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 0);
    EXPECT_TRUE(host.boxes.empty());
    // #max gives the largest value among the in-flows and @max, on the next line, the ID of the
    // flow that has it. The second is what lets a route be traced backwards.
    EXPECT_EQ(formula(q, "B_MAX_t"), "#max $F.ACC_MAX_t");
    EXPECT_EQ(formula(q, "ID_MAX_t"), "@max $F.ACC_MAX_t");
    EXPECT_EQ(formula(q, "ACC_MAX_t"), "$B_MAX_t + $PROCESS_t");
    EXPECT_EQ(value(q, "PROCESS_t"), "0");
    EXPECT_EQ(value(f, "TRANSPORT_t"), "0");
    EXPECT_EQ(formula(f, "ACC_MAX_t"), "$TRANSPORT_t + $P.ACC_MAX_t");
    // A condition rather than a number: 1 when this flow is the one its target chose, otherwise 0.
    // Tracing follows the flows where it holds.
    EXPECT_EQ(formula(f, "MAX_t"), "$ID = $Q.ID_MAX_t");
    // P has no in-flows, so there is nothing to take a maximum of. Its rows become plain values, 0
    // and an empty ID, instead of formulas.
    EXPECT_EQ(formula(p, "B_MAX_t"), "<none>");
    EXPECT_EQ(value(p, "B_MAX_t"), "0");
    EXPECT_EQ(value(p, "ID_MAX_t"), "");
    EXPECT_EQ(attr(q, "B_MAX_t")->comment, std::string("Genererad av Q9Forge"));
    EXPECT_EQ(f->avancerat, 1);

    // The first pass shows the update list with its column line.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Processer att uppdatera");
    ASSERT_EQ(shown[0].commands.size(), 1u);
    EXPECT_EQ(shown[0].commands[0], "kolumnlista BETECKNING PROCESS_t TRANSPORT_t TYP TOPSORTORDNING ID TERMINATOR");
    EXPECT_EQ(rows.list->count, 3u);
    EXPECT_EQ(rows.named("Q")["ACC_MAX_t"], "0");
    EXPECT_EQ(rows.named("Q")["TOPSORTORDNING"], "B");
    // Q has no out-flow and so ends the chain. P's row lacks the element altogether instead of
    // holding 0.
    EXPECT_EQ(rows.named("Q")["TERMINATOR"], "1");
    EXPECT_EQ(rows.named("P").count("TERMINATOR"), 0u);
    EXPECT_EQ(rows.named("F")["FRÅN"], "P");
    EXPECT_EQ(rows.named("F")["TILL"], "Q");
}

TEST_F(CalcTest, ASecondRunAddsNothingAndShowsNoUpdateList) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    Pipe *f = flow("F", p, q);
    {
        // The rows of the first run are freed at the end of this scope, so the second run can rely
        // only on the attributes left in the diagram.
        Rows first;
        run(CALC_MINMAX, "t", "MAX", first.list);
    }
    uint32_t attributes = getQ9ObjAttr(q)->count + getQ9ObjAttr(p)->count + getQ9ObjAttr(f)->count;
    shown.clear();
    Rows second;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", second.list), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(getQ9ObjAttr(q)->count + getQ9ObjAttr(p)->count + getQ9ObjAttr(f)->count, attributes);
    EXPECT_EQ(second.list->count, 3u) << "the rows computed once";
}

TEST_F(CalcTest, ObjectsWithoutAnIdGiveTheShorterFormulas) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    Pipe *f = flow("F", p, q);
    // Formulas refer to other objects by ID. Without P's ID the flow cannot name its source, and
    // its sum shrinks to its own transport; without Q's ID there is no choice to compare with, so
    // MAX_t is not generated at all.
    deleteObjAttr(p, "ID");
    deleteObjAttr(q, "ID");
    Rows rows;
    run(CALC_MINMAX, "t", "MAX", rows.list);
    EXPECT_EQ(formula(f, "ACC_MAX_t"), "$TRANSPORT_t");
    EXPECT_EQ(attr(f, "MAX_t"), nullptr);
    Rows sum;
    run(CALC_SUM, "s", "SUM", sum.list);
    // P does have its own sum here, but no ID to reach it by, so the flow's share of it becomes
    // the plain value 0.
    EXPECT_EQ(value(f, "B_SUM_s"), "0");
    EXPECT_EQ(formula(f, "ACC_SUM_s"), "$TRANSPORT_s + $B_SUM_s");
}

TEST_F(CalcTest, SumGivesSharesOnFlowsOutOfProcessesAndStores) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    Store *s = store("S", 700);
    Pipe *f = flow("F", p, q), *g = flow("G", q, s);
    Rows rows;
    run(CALC_SUM, "u", "SUM", rows.list);
    EXPECT_EQ(value(f, "PROCENTANDEL_u"), "0");
    // A flow out of a process or store carries only its share of the source's sum, so what leaves
    // a process on two flows need not be counted twice further on.
    EXPECT_EQ(formula(f, "B_SUM_u"), "$PROCENTANDEL_u % $P.ACC_SUM_u");
    EXPECT_EQ(formula(g, "ACC_SUM_u"), "$TRANSPORT_u + $B_SUM_u");
    EXPECT_EQ(formula(s, "B_SUM_u"), "#sum $G.ACC_SUM_u");
    EXPECT_EQ(formula(s, "ACC_SUM_u"), "$B_SUM_u + $LAGER_u");
    // A sum uses all in-flows, so no single flow is chosen. Neither the ID row nor the condition
    // on the flow exists for it, unlike for MAX.
    EXPECT_EQ(attr(s, "ID_SUM_u"), nullptr);
    EXPECT_EQ(attr(g, "SUM_u"), nullptr);
}

// ---- the user's contents --------------------------------------------------------------------

TEST_F(CalcTest, TheUsersOwnBKeepsItsContentWithTheDeviationOnce) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    {
        Rows rows;
        run(CALC_MINMAX, "t", "MAX", rows.list);
    }
    setValue(q, "B_MAX_t", "7");
    // P has no in-flows, so the run expects a value in its B row. The lines below put a formula
    // there instead and clear ATTR_PRESENT, the opposite deviation from Q's, where a formula is
    // expected and a value is held.
    setValue(p, "B_MAX_t", "0");
    attribute *pb = attr(p, "B_MAX_t");
    setAttributeText(pb, ATTR_TEXT_VALUE, nullptr);
    setAttributeText(pb, ATTR_TEXT_FORMULA, "$PROCESS_t");
    pb->flags &= ~(uint32_t)ATTR_PRESENT;

    shown.clear();
    Rows rows;
    run(CALC_MINMAX, "t", "MAX", rows.list);
    attribute *qb = attr(q, "B_MAX_t");
    EXPECT_EQ(std::string(qb->value), "7") << "the user's value stays in force";
    // The generated formula that lost to the user's value is kept in the comment. That also marks
    // the deviation as seen, which is why the second run below shows no window.
    EXPECT_EQ(std::string(qb->comment), "#max $F.ACC_MAX_t");
    EXPECT_EQ(std::string(attr(q, "ID_MAX_t")->comment), "@max $F.ACC_MAX_t");
    EXPECT_EQ(rows.named("Q")["Varning"], "") << "only the aspect's entries and ID are kept";
    // Expected a value, held a formula: the formula goes.
    EXPECT_EQ(attr(p, "B_MAX_t")->formula, nullptr);
    EXPECT_EQ(value(p, "B_MAX_t"), "0");
    // The accumulated value builds on the user's number: B 7 + PROCESS 0 = 7.
    EXPECT_EQ(rows.named("Q")["ACC_MAX_t"], "7");
    ASSERT_EQ(shown.size(), 1u) << "the changed objects are shown";

    shown.clear();
    Rows again;
    run(CALC_MINMAX, "t", "MAX", again.list);
    EXPECT_TRUE(shown.empty()) << "a later pass counts it as unchanged";
}

// ---- passes ---------------------------------------------------------------------------------

struct PassCase {
    // One way the user may act on the update list. windows stays 1 even when another pass is asked
    // for: the edit changes a value but leaves no row to generate, so the second pass has nothing
    // to list.
    const char *name;
    bool edit;           // the user changes the diagram while the list is open
    int answer;          // the answer to "ett varv till"
    std::size_t windows; // update lists shown
    bool asked;
};

class CalcPasses : public CalcTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(CalcPasses, TheUpdateListAndTheQuestionFollowTheChanges) {
    const PassCase &c = GetParam();
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    Env *e = env;
    // An edit is a new value together with a step of changeCount, as a change made by hand would
    // leave behind. The untouched case must do neither, or the question would be expected there
    // too.
    g_whileOpen = [&] {
        if (!c.edit) return;
        setValue(q, "PROCESS_t", "5");
        ++e->changeCount;
    };
    // Queued for every case. In the untouched one no question comes up and the answer is left
    // unused.
    host.answers.push_back(c.answer);
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 0);
    EXPECT_EQ(shown.size(), c.windows);
    bool asked = false;
    for (const HostBox &b : host.boxes) asked |= b.text == "Vill du kontrollera ett varv till?";
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(rows.list->count, 3u) << "one set of rows, computed after the answer";
    // With the edit Q holds B 0 + PROCESS 5 = 5. Rows worked out before the window opened would
    // still say 0.
    EXPECT_EQ(rows.named("Q")["ACC_MAX_t"], c.edit ? "5" : "0");
}

INSTANTIATE_TEST_SUITE_P(Calc, CalcPasses,
                         ::testing::Values(PassCase{"Untouched", false, Q9_IDYES, 1, false},
                                           PassCase{"EditedYes", true, Q9_IDYES, 1, true},
                                           PassCase{"EditedNo", true, Q9_IDNO, 1, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The run holds its visited objects across the question of another pass: the diagram is
// locked while it is up, and unlocked after.
TEST_F(CalcTest, TheQuestionOfAnotherPassLocksTheDiagram) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    Env *e = env;
    e->closed = 0; // as the window's start-up leaves it
    g_whileOpen = [&] {
        setValue(q, "PROCESS_t", "5");
        ++e->changeCount;
    };
    bool locked = false;
    // The lock must be sampled while the box is up, since it is back at 0 when the run returns.
    // The last check holds the other half: a lock left behind would keep the diagram locked after
    // the run.
    host.whileUp = [&](const HostBox &b) {
        if (b.text == "Vill du kontrollera ett varv till?") locked = e->closed > 0;
    };
    host.answers.push_back(Q9_IDNO);
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 0);
    host.whileUp = nullptr;
    EXPECT_TRUE(locked);
    EXPECT_EQ(e->closed, 0);
}

// The update list lets the user edit the diagram: an object the run visited deleted meanwhile
// ends the run with the box, before anything of the walk is read again.
TEST_F(CalcTest, AVisitedObjectDeletedDuringTheUpdateListEndsTheRun) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    // R has no flows, yet with nothing marked the run takes in the whole diagram, so R is among
    // the visited objects and its deletion matters.
    proc("R", 700);
    g_whileOpen = [&] {
        Q9Obj *r = findObjectByName(env, "R", PROCESS_Q9);
        ASSERT_NE(r, nullptr);
        // Deletion goes by position in the object table, so the pointer is first turned into its
        // index.
        delete_q9obj(env, findPtrIndex(env->objTab, &env->nextObj, r));
    };
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 1);
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - Internt fel");
    // Only the run ends; the diagram stays open, unlike in the next test.
    EXPECT_TRUE(isChildWindow(window));
}

TEST_F(CalcTest, ClosingTheDiagramDuringTheUpdateListAbandonsTheRun) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    Env saved;
    g_whileOpen = [&] {
        // The fixture still has to free the diagram's objects after the window is gone. The Env is
        // therefore copied byte for byte before removeChild, and put back below into a newly
        // registered Env for the same window. env must take the new address, since the old one is
        // no longer valid.
        std::memcpy(static_cast<void *>(&saved), static_cast<void *>(env), sizeof(Env));
        removeChild(window);
    };
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 1);
    env = addChild(window);
    std::memcpy(static_cast<void *>(env), static_cast<void *>(&saved), sizeof(Env));
    // No box here: the user closed the diagram, so the run gives up silently, whereas a deleted
    // object is reported.
    EXPECT_TRUE(host.boxes.empty());
}

int gone() { return 0; }

TEST_F(CalcTest, ClosingTheProgramDuringTheUpdateListAbandonsTheRun) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    // Starts from the hooks now in force, so focus, article and draw remain the recorders and just
    // the answer about the main window changes.
    CalcHooks hooks = calcHooks();
    hooks.mainWindowAlive = gone;
    setCalcHooks(hooks);
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 1);
}

// A formula's box lets the user close the window: the run ends there, before the rows of the
// next flow or the trace of the next flow read what was freed, and nothing is shown after it.
TEST_F(CalcTest, ClosingTheDiagramUnderAFormulasBoxAbandonsTheRun) {
    // The two places where a formula can stop a run with its box: while the rows are worked out,
    // and later while the route is traced. Each needs its own dividing flow, since the first round
    // would never get as far as the trace.
    struct Case {
        const char *road;
        bool marked; // Q marked: F2, out of Q, is traced but not among the rows
        const char *row; // the flow row that divides by 0
    } cases[] = {
        {"the rows of the flows", false, "V"},
        {"the trace", true, "MAX_t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.road);
        // The first round closed the window and left env null, so the second one needs a new
        // diagram.
        if (!env) {
            makeEnv();
            registerWindow();
            env->active = env->lastActive = 1;
        }
        host.boxes.clear();
        shown.clear();
        Process *p = proc("P", 100), *q = proc("Q", 400), *r = proc("R", 700);
        Pipe *f1 = flow("F1", p, q), *f2 = flow("F2", q, r);
        Pipe *dividing = c.marked ? f2 : f1;
        // Z is 0, so "100 / $Z" raises the division box as soon as the row is worked out. In the
        // second case the row takes the name MAX_t, the condition the trace reads on F2, and so
        // the box waits until then.
        addAttribute(dividing->attributes, "Z", "0", ATTR_VALUE_ROW, "");
        addAttribute(dividing->attributes, c.row, "100 / $Z", ATTR_FORMULA_ROW, "");
        if (c.marked) mark(q);
        closeWhileBoxUp(1);
        calculationsNow(env, CALC_MAX, "t", "MAX");
        EXPECT_EQ(env, nullptr) << "the window was closed";
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "Q9 - formelfel, division med 0");
        // The update list may have opened before the box, so shown need not be empty. Any other
        // title would mean that the run went on to its report.
        for (const Shown &s : shown) EXPECT_EQ(s.title, "Processer att uppdatera") << "no report";
        EXPECT_TRUE(g_articleTexts.empty());
    }
}

// ---- refusals -------------------------------------------------------------------------------

TEST_F(CalcTest, TooLittleToCalculateIsSaid) {
    Rows none;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", none.list), 0);
    Process *p = proc("P", 100);
    mark(p);
    Rows one;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", one.list), 0);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - Fel vid kalkyl");
    // rfind with start 0 can match only at the beginning, so this checks how the text starts
    // without tying the test to its remainder.
    EXPECT_EQ(host.boxes[0].text.rfind("Inga processer markerade.\n", 0), 0u) << host.boxes[0].text;
    EXPECT_EQ(host.boxes[1].text.rfind("Det finns inte tillräckligt underlag för att skapa en  min/max-kalkyl.\n", 0), 0u)
        << host.boxes[1].text;
    EXPECT_TRUE(shown.empty());
}

TEST_F(CalcTest, AFormulaTooLongRefusesTheRunBeforeTheFirstPass) {
    Process *q = proc("Q", 600);
    std::string id(300, 'x');
    // Each ID is 301 characters, so a reference " $ID.ACC_MAX_t" takes 313, and #max over the four
    // flows would be 4 + 4 * 313 = 1256 characters.
    for (int i = 0; i < 4; ++i) {
        std::string name = "P" + std::to_string(i);
        Process *p = proc(name.c_str(), 100 * i);
        Pipe *f = flow(("F" + std::to_string(i)).c_str(), p, q);
        setObjAttr(f, "ID", (id + std::to_string(i)).c_str());
    }
    uint32_t before = getQ9ObjAttr(q)->count;
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 0);
    // The refusal must come before anything is generated. An unchanged count shows that Q was not
    // left with half of its rows.
    EXPECT_EQ(getQ9ObjAttr(q)->count, before);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_NE(host.boxes.back().text.find("\"Q\""), std::string::npos) << host.boxes.back().text;
}

// title is compared only for a refused name; for an accepted one it stays "" and the test checks
// instead that no box came up.
struct AspectCase {
    const char *aspect;
    int accepted;
    const char *title;
};
class CalcAspects : public CalcTest, public ::testing::WithParamInterface<AspectCase> {};
TEST_P(CalcAspects, TheAspectIsChecked) {
    const AspectCase &c = GetParam();
    EXPECT_EQ(checkAspectName(c.aspect, nullptr), c.accepted);
    if (c.accepted) {
        EXPECT_TRUE(host.boxes.empty());
    } else {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, c.title);
    }
}
// The longest name accepted and the first one refused. They are objects of the whole file because
// the cases keep their c_str() pointers, which must stay valid until the parameterized tests have
// run.
const std::string kLongest(114, 'a'), kTooLong(115, 'a');
INSTANTIATE_TEST_SUITE_P(Calc, CalcAspects,
                         ::testing::Values(AspectCase{"tid", 1, ""}, AspectCase{"", 0, "Q9: kalkyl"},
                                           AspectCase{"a b", 0, "Felaktigt format"}, AspectCase{"a%", 0, "Felaktigt format"},
                                           AspectCase{"=", 0, "Felaktigt format"}, AspectCase{kLongest.c_str(), 1, ""},
                                           AspectCase{kTooLong.c_str(), 0, "Felaktigt format"}));

// ---- end points and tracing -----------------------------------------------------------------

TEST_F(CalcTest, EqualEndPointsStayAndAChainKeepsItsLastObject) {
    Process *a = proc("A", 100), *b = proc("B", 300), *c = proc("C", 500);
    flow("F1", a, b);
    flow("F2", b, c);
    Process *d = proc("D", 700);
    std::vector<std::map<std::string, std::string>> none;
    // Builds a row by hand, so that the choice of end points is tested without a calculus before
    // it. The row belongs to the list it is appended to and is freed with it.
    auto row = [](const char *name, const char *acc) {
        Q9List *r = lons_create(4);
        lons_appendCopy(r, (std::string("NAMN=") + name).c_str());
        lons_appendCopy(r, "TYP=process");
        lons_appendCopy(r, "TERMINATOR=1");
        lons_appendCopy(r, (std::string("ACC_MIN_t=") + acc).c_str());
        return r;
    };
    Rows rows;
    appendlist(rows.list, row("A", "3"));
    appendlist(rows.list, row("B", "3"));
    appendlist(rows.list, row("C", "3"));
    appendlist(rows.list, row("D", "3"));
    // Its 1 is smaller than every 3 and would win under CALC_MIN, but the row has no TERMINATOR
    // and so is no candidate.
    Q9List *more = lons_create(2);
    lons_appendCopy(more, "NAMN=X");
    lons_appendCopy(more, "ACC_MIN_t=1");
    appendlist(rows.list, more);
    Q9Obj *ends[8];
    // A, B and C tie at 3 on one chain, and only C, the last of them, is kept. D ties as well but
    // lies on no chain with the others, so it stays: two end points.
    ASSERT_EQ(calcEndPoints(env, rows.list, CALC_MIN, "MIN_t", ends, 8), 2);
    EXPECT_EQ(ends[0], c);
    EXPECT_EQ(ends[1], d);
    ASSERT_EQ(calcEndPoints(env, rows.list, CALC_MAX, "MIN_t", ends, 8), 2);
    (void)none;
}

TEST_F(CalcTest, TheRouteOfTheLargestValueIsTracedAndReported) {
    // P1 -> Q <- P2, the route through P2 the longer one.
    Process *p1 = proc("P1", 100), *p2 = proc("P2", 100), *q = proc("Q", 500);
    Pipe *f1 = flow("F1", p1, q), *f2 = flow("F2", p2, q);
    mark(q);
    {
        Rows rows;
        run(CALC_MINMAX, "t", "MAX", rows.list);
    }
    setValue(f1, "TRANSPORT_t", "2");
    setValue(f2, "TRANSPORT_t", "5");
    shown.clear();
    // F1 brings 2 and F2 brings 5, so Q's largest value is 5 and its chosen ID is F2. The
    // condition is then 1 on F2 and 0 on F1, and the trace goes back from Q over F2 to P2.
    calculationsNow(env, CALC_MAX, "t", "MAX");
    ASSERT_EQ(shown.size(), 1u);
    const Shown &report = shown[0];
    EXPECT_EQ(report.title, "MAX_t");
    // The commands have an order: the window is hidden while columns and sorting are set and shown
    // again last.
    ASSERT_EQ(report.commands.size(), 4u);
    EXPECT_EQ(report.commands[0], "dölj");
    EXPECT_EQ(report.commands[1], "kolumnlista SPÅRAD TERMINATOR ACC_MAX_t TYP BETECKNING B_MAX_t PROCESS_t TRANSPORT_t "
                                  "FRÅN TILL TOPSORTORDNING");
    EXPECT_EQ(report.commands[2], "sorteringslista SPÅRAD=fallande TERMINATOR=fallande ACC_MAX_t=stigande");
    EXPECT_EQ(report.commands[3], "visa");
    std::map<std::string, std::string> traced;
    for (const auto &r : report.rows) traced[r.at("NAMN")] = r.count("SPÅRAD") ? r.at("SPÅRAD") : "";
    EXPECT_EQ(traced["F2"], "1");
    EXPECT_EQ(traced["P2"], "1");
    EXPECT_EQ(traced["Q"], "1");
    EXPECT_EQ(traced["F1"], "");
    EXPECT_EQ(traced["P1"], "");
    EXPECT_EQ(f2->traceState, 1);
    EXPECT_EQ(f1->traceState, 0);
    // Tracing also marks the objects on the route, so the diagram itself is changed and not just
    // the report.
    EXPECT_TRUE(get_marked_object(p2));
    EXPECT_FALSE(get_marked_object(p1));
    EXPECT_EQ(value(f2, "SPÅRAD"), "1");
    ASSERT_EQ(g_articleTexts.size(), 1u);
    EXPECT_EQ(g_articleTexts[0], "Kalkyl: MAX_t");
}

TEST_F(CalcTest, TracingEndsOnACycleOfFlows) {
    // A -> B -> A, B -> C: each flow's condition holds; C is the end point.
    Process *a = proc("A", 100), *b = proc("B", 300), *c = proc("C", 500);
    Pipe *ab = flow("AB", a, b), *ba = flow("BA", b, a), *bc = flow("BC", b, c);
    // N is 1 on all three flows, so no condition ever stops the walk and only the guard against
    // cycles can end it. From C it goes to BC, then AB, then BA, whose source B leads back to AB,
    // still unfinished.
    for (Pipe *f : {ab, ba, bc}) addAttribute(f->attributes, "N", "1", ATTR_VALUE_ROW, "");
    Rows rows;
    Q9Obj *ends[1] = {c};
    ASSERT_EQ(traceAllFlows(env, rows.list, "N", ends, 1), 1);
    EXPECT_EQ(bc->traceState, 1);
    EXPECT_EQ(ab->traceState, 1);
    // Met again while AB was being computed, AB counted as not traced for it.
    EXPECT_EQ(ba->traceState, 0);
}

TEST_F(CalcTest, ACircleOfFlowsStopsTheCalculusAtOnceWithTheDepthBox) {
    // Two ways round the circle at every level would take for ever if each were walked.
    Process *a = proc("A", 100), *b = proc("B", 300), *c = proc("C", 500);
    flow("AB", a, b);
    flow("BA", b, a);
    flow("CB", c, b);
    flow("BC", b, c);
    flow("AC", a, c);
    flow("CA", c, a);
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 1);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "Q9 - För djup rekursion");
    // The bound is the point of the test: a box for each way round the circle would flood the
    // user. Each of the three processes has two in-flows, so the number of routes doubles with
    // every level.
    EXPECT_LE(host.boxes.size(), 2u);
}

TEST_F(CalcTest, ACancelledConditionStopsTheTracing) {
    Process *a = proc("A", 100), *b = proc("B", 300);
    Pipe *ab = flow("AB", a, b);
    addAttribute(ab->attributes, "N", "$NOWHERE.X", ATTR_FORMULA_ROW, "");
    // The formula names an object that does not exist, so its box comes up, and Cancel must end
    // the whole trace with 0 end points.
    host.answers.push_back(Q9_IDCANCEL);
    host.answers.push_back(Q9_IDCANCEL);
    Rows rows;
    Q9Obj *ends[1] = {b};
    EXPECT_EQ(traceAllFlows(env, rows.list, "N", ends, 1), 0);
    // Leaving through a cancelled box skips the normal way out, so the test checks that what was
    // pushed for cleanup has been released too.
    EXPECT_EQ(cleanupCount(), -1) << "the cleanup stack is freed";
}

// ---- simulation -----------------------------------------------------------------------------

struct ShareCase {
    // others lists the shares already present on the other flows out of the same process, and
    // share is what the flow under test must get. The first three cases follow from the sums
    // alone: 100 - 30 - 20 = 50, 100 - 60 - 40 = 0, and 90 + 40 = 130 leaves 0 rather than -30.
    const char *name;
    std::vector<const char *> others; // shares already on the other out-flows ("" none)
    int drawn;
    const char *share;
};
class CalcShares : public CalcTest, public ::testing::WithParamInterface<ShareCase> {};
TEST_P(CalcShares, TheShareComesFromWhatTheOthersLeave) {
    const ShareCase &c = GetParam();
    gOptions.simulation.current = 10;
    Process *s = proc("S", 100);
    std::vector<Pipe *> others;
    for (std::size_t i = 0; i < c.others.size(); ++i) {
        Process *t = proc(("T" + std::to_string(i)).c_str(), 300 + 100 * (int)i);
        Pipe *f = flow(("O" + std::to_string(i)).c_str(), s, t);
        // An empty entry adds no attribute at all, which is different from a share of 0: the flow
        // still waits for its share.
        if (*c.others[i]) addAttribute(f->attributes, "PROCENTANDEL_u", c.others[i], ATTR_VALUE_ROW, "");
    }
    Process *last = proc("L", 900);
    Pipe *mine = flow("M", s, last);
    // The run works upstream from L, so it reaches M through L's in-flows.
    mark(last);
    g_draws = {4, 4, c.drawn, 4, 4, 4, 4, 4, 4, 4};
    Rows rows;
    run(CALC_SUM, "u", "SUM", rows.list);
    EXPECT_EQ(value(mine, "PROCENTANDEL_u"), c.share);
}
INSTANTIATE_TEST_SUITE_P(Calc, CalcShares,
                         ::testing::Values(ShareCase{"AllOthersHaveOne", {"30", "20"}, 0, "50"},
                                           ShareCase{"NothingLeft", {"60", "40"}, 0, "0"},
                                           ShareCase{"MoreThanAll", {"90", "40"}, 0, "0"},
                                           ShareCase{"ADrawOfTheRest", {"40", ""}, 8, "3"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalcTest, ANegativeSimulationDrawsBelowItsSize) {
    gOptions.simulation.current = -7;
    std::vector<int> asked;
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    // draw() cuts a number to n - 1, so the 6 expected below comes through only if the run asks
    // for a range of at least 7. A smaller range would give a lower value.
    g_draws = {6, 6, 6, 6, 6, 6};
    Rows rows;
    run(CALC_MINMAX, "t", "MAX", rows.list);
    EXPECT_EQ(value(q, "PROCESS_t"), "6");
}

// ---- profit ---------------------------------------------------------------------------------

TEST_F(CalcTest, ProfitRowsMergeCostAndRevenue) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    Pipe *f = flow("F", p, q);
    Rows rows;
    // One call runs three calculi, cost, revenue and profit, each with its own update list. Their
    // columns end up in one row per object, which the counts below check.
    EXPECT_EQ(erpCalculus(env, rows.list, CALC_PROFIT_CHOICE), 0);
    EXPECT_EQ(formula(q, "PROCESS_VINST"), "$PROCESS_INTÄKT - $PROCESS_KOSTNAD");
    EXPECT_EQ(formula(f, "TRANSPORT_VINST"), "$TRANSPORT_INTÄKT - $TRANSPORT_KOSTNAD");
    auto merged = rows.named("Q");
    EXPECT_EQ(merged.count("ACC_SUM_KOSTNAD"), 1u);
    EXPECT_EQ(merged.count("ACC_SUM_INTÄKT"), 1u);
    EXPECT_EQ(merged.count("ACC_SUM_VINST"), 1u);
    // The third update list has the revenue and cost columns too.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[2].commands[0].find("PROCESS_INTÄKT"), std::string::npos) << shown[2].commands[0];
    EXPECT_NE(shown[2].commands[0].find("PROCENTANDEL_VINST"), std::string::npos) << shown[2].commands[0];
}

TEST_F(CalcTest, TheProfitMergeAddsMissingRowsAndElements) {
    Rows into, from;
    // Rows made by hand keep the merge apart from the three runs that normally feed it.
    auto make = [](std::initializer_list<const char *> entries) {
        Q9List *r = lons_create(4);
        for (const char *e : entries) lons_appendCopy(r, e);
        return r;
    };
    appendlist(into.list, make({"NAMN=P", "VINST=1"}));
    appendlist(from.list, make({"NAMN=P", "VINST=9", "KOSTNAD=4"}));
    appendlist(from.list, make({"NAMN=R", "KOSTNAD=2"}));
    // Entries already in the target win: P keeps VINST 1 and not 9, gains KOSTNAD 4, and R comes
    // in as a new row. Both lists are freed by their own Rows afterwards, so no entry may end up
    // belonging to both.
    mergeProfitRows(into.list, from.list);
    ASSERT_EQ(into.list->count, 2u);
    EXPECT_EQ(into.named("P")["VINST"], "1");
    EXPECT_EQ(into.named("P")["KOSTNAD"], "4");
    EXPECT_EQ(into.named("R")["KOSTNAD"], "2");
}

TEST_F(CalcTest, TheShippedExampleTracesItsLongerRouteAndSumsAndProfitsRun) {
    // The file is read into an empty diagram. The fixture's margin and border go with the other
    // objects, so new ones are made and env is pointed at the new border before the reader runs.
    destroyDiagramObjects(env);
    margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    ASSERT_EQ(readDiagramFile(window, env, (sourceRoot() + "dist/examples/Kalkyl.q9").c_str()), READ_DONE);
    // Only boxes raised by the calculi count in the check at the end, not those from reading the
    // file.
    host.boxes.clear();
    calculationsNow(env, CALC_MAX, "tid", "MAX");
    ASSERT_EQ(shown.size(), 2u) << "the update list, then the report";
    std::map<std::string, std::string> traced, acc;
    for (const auto &r : shown[1].rows) {
        traced[r.at("NAMN")] = r.count("SPÅRAD") ? r.at("SPÅRAD") : "";
        acc[r.at("NAMN")] = r.count("ACC_MAX_tid") ? r.at("ACC_MAX_tid") : "";
    }
    EXPECT_EQ(acc["p4"], "11");
    for (const char *on : {"f1", "f3", "f5", "p1", "p3", "p4", "s1"}) EXPECT_EQ(traced[on], "1") << on;
    for (const char *off : {"f2", "f4", "p2"}) EXPECT_EQ(traced[off], "") << off;
    // The shares the example ships (half each way from the reception, all of it on to the
    // delivery) carry the hours, the costs and the revenue to the delivery.
    Rows sum;
    EXPECT_EQ(sumCalculusCmd(env, sum.list, "tid", "SUM"), 0);
    EXPECT_EQ(sum.named("p4")["ACC_SUM_tid"], "14");
    EXPECT_EQ(sum.named("f2")["ACC_SUM_tid"], "1");
    // Profit is revenue less cost at both ends of the chain: 0 - 100 = -100 at p1 and 1500 - 950 =
    // 550 at p4.
    struct {
        int choice;
        const char *column, *p1, *p4;
    } economy[] = {
        {CALC_COST, "ACC_SUM_KOSTNAD", "100", "950"},
        {CALC_REVENUE, "ACC_SUM_INTÄKT", "0", "1500"},
        {CALC_PROFIT_CHOICE, "ACC_SUM_VINST", "-100", "550"},
    };
    for (const auto &e : economy) {
        Rows rows;
        EXPECT_EQ(erpCalculus(env, rows.list, e.choice), 0) << e.column;
        EXPECT_EQ(rows.named("p1")[e.column], e.p1) << e.column;
        EXPECT_EQ(rows.named("p4")[e.column], e.p4) << e.column;
    }
    // The message reads boxes[0], which works because gtest evaluates it only when the check
    // fails, and then there is a box.
    EXPECT_TRUE(host.boxes.empty()) << host.boxes[0].text;
}

// ---- the diagram of a run --------------------------------------------------------------------

// A second diagram, the current one while a run for the first goes on: every calculus of the run
// generates, looks up and shows the first diagram's objects only.
TEST_F(CalcTest, EveryRunWorksOnItsOwnDiagramNotOnTheCurrentOne) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    const Q9Window otherWindow = fakeWindow(0x1100);
    Env *other = addChild(otherWindow);
    initEnvDefaults(other, otherWindow, nullptr, 1, 0);
    // The second diagram has no real window, so it borrows the first one's pens, brushes and
    // device contexts for its objects to be created with.
    std::memcpy(other->pens, env->pens, sizeof other->pens);
    std::memcpy(other->brushes, env->brushes, sizeof other->brushes);
    other->windowDC = env->windowDC;
    other->bufferDC = env->bufferDC;
    std::vector<Q9Obj *> theirs;
    // The fixture's helpers insert into env only, so this does the same steps for the other
    // diagram: object table, kind table, and the list the checks below go through.
    auto theirProcess = [&](const char *name, int x) {
        Process *o = newProcess(otherWindow, other, name, x, 100, x + 100, 160, other->pens[PEN_BLACK]);
        EXPECT_TRUE(insertObject(o, other));
        insertKindTable(other, o);
        theirs.push_back(o);
        return o;
    };
    Process *x = theirProcess("X", 100), *y = theirProcess("Y", 400);
    // X and Y are joined by a flow so that the other diagram could be calculated as well. If it
    // were empty, a run that went to the wrong diagram would just be refused and leave no trace.
    Pipe *g = newPipeBetween(otherWindow, other, "G", x, y, nullptr);
    EXPECT_TRUE(insertObject(g, other));
    insertKindTable(other, g);
    connectEnd(x, g, true);
    connectEnd(y, g, false);
    theirs.push_back(g);
    // The other diagram is the one the user clicked last.
    env->active = env->lastActive = 0;
    other->active = other->lastActive = 1;
    ASSERT_EQ(getCurrentChild(), otherWindow);

    calculationsNow(env, CALC_MAX, "t", "MAX");
    sumNow(env, "t", "SUM");
    erpNow(env, CALC_RADIO_PROFIT);
    EXPECT_EQ(formula(q, "ACC_MAX_t"), "$B_MAX_t + $PROCESS_t");
    EXPECT_NE(formula(q, "ACC_SUM_t"), "<none>");
    EXPECT_NE(formula(q, "PROCESS_VINST"), "<none>");
    for (Q9Obj *o : theirs)
        for (const char *name : {"ACC_MAX_t", "B_MAX_t", "PROCESS_t", "TRANSPORT_t", "ACC_SUM_t", "ACC_SUM_VINST", "PROCESS_VINST"})
            EXPECT_EQ(attr(o, name), nullptr) << o->name << " " << name;
    ASSERT_FALSE(shown.empty());
    // The names differ between the two diagrams, so a single row with X, Y or G shows that a run
    // looked in the wrong one.
    for (const Shown &w : shown)
        for (const auto &row : w.rows) EXPECT_TRUE(row.at("NAMN") == "P" || row.at("NAMN") == "Q" || row.at("NAMN") == "F")
            << w.title << ": " << row.at("NAMN");

    // The objects are freed while their Env is still registered; removeChild comes after. Then the
    // first diagram is made active again, as the fixture left it.
    destroyAllObjects(other);
    removeChild(otherWindow);
    env->active = env->lastActive = 1;
}

// A run whose diagram has closed is refused with the box and counts as abandoned.
TEST_F(CalcTest, ARunForADiagramThatHasClosedIsRefusedWithTheBox) {
    proc("P", 100);
    Env closed;
    // A copy of a working diagram, objects included, that differs only in its window handle. The
    // refusal can therefore come only from the window not being registered.
    std::memcpy(static_cast<void *>(&closed), static_cast<void *>(env), sizeof(Env));
    closed.hwnd = fakeWindow(0x1200); // no diagram window of the program
    Rows rows;
    EXPECT_EQ(anyCalculus(&closed, rows.list, CALC_MINMAX, "t", "MAX"), 1);
    // The profit choice consists of three runs, yet it must give one box and not three. Two calls
    // make the two boxes compared below.
    EXPECT_EQ(erpCalculus(&closed, rows.list, CALC_PROFIT_CHOICE), 1);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Q9 - Internt fel: Kalkylen kunde inte slutföras på grund av ett internt fel.\t\n\nProva att "
                              "starta om kalkylen.",
                              "Q9 - Internt fel: Kalkylen kunde inte slutföras på grund av ett internt fel.\t\n\nProva att "
                              "starta om kalkylen."}));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(rows.list->count, 0u);
}

TEST_F(CalcTest, ADebugRunLeavesNoListBehind) {
    gOptions.debug.current = 1;
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    int panics = panicCount();
    // Only the run is tracked: the fixture frees the objects after tracking ends, and entries of
    // their lists would stay in the table for later tests.
    const int tracked = claCount();
    setClaTracking(1);
    {
        // The rows must be freed before the count is compared, or the run's own result would look
        // like a list left behind.
        Rows rows;
        run(CALC_MINMAX, "t", "MAX", rows.list);
    }
    EXPECT_EQ(panicCount(), panics);
    EXPECT_EQ(claCount(), tracked);
    // TearDown resets the simulation size but not tracking or the debug option, so the test has to
    // turn both off itself.
    setClaTracking(0);
    gOptions.debug.current = 0;
}

// ---- values on generated graphs ---------------------------------------------------------------

// The values every row must show, worked out plainly: the largest accumulated value over the
// in-flows with an ID and the flow that gives it. Flow values are distinct powers of two and
// process values multiples of a larger one, so no two routes tie.
struct PlainMax {
    // Remembers the value of each object already worked out, so that a lattice costs one visit per
    // object and not one per route. An entry is made only when it is finished, so the graph must
    // be free of cycles.
    std::map<const Q9Obj *, long long> acc;
    // The largest in-flow plus the object's own value: in-flows of 3 and 5 with an own value of 2
    // give 7, and no in-flow gives just 2. In-flows without an ID are skipped, as the generated
    // #max cannot name them. own must hold every object reached, since at() throws otherwise.
    long long of(Q9Obj *o, const std::map<const Q9Obj *, long long> &own) {
        if (acc.count(o)) return acc[o];
        long long best = 0;
        bool any = false;
        int n = 0;
        Q9Obj **in = object_flows(o, 0, &n);
        for (int i = 0; i < n; ++i) {
            if (!getObjAttrValue("ID", in[i])) continue;
            long long v = flowAcc(static_cast<Pipe *>(in[i]), own);
            if (!any || v > best) best = v;
            any = true;
        }
        return acc[o] = best + own.at(o);
    }
    // Mirrors the shorter flow formula: a source without an ID cannot be referred to, so the flow
    // then counts with its own value alone.
    long long flowAcc(Pipe *f, const std::map<const Q9Obj *, long long> &own) {
        return own.at(f) + (getObjAttrValue("ID", f->source) ? of(f->source, own) : 0);
    }
};

struct Shape {
    const char *name;
    // For a lattice, the number of pairs: 6 gives 12 nodes plus the end, and 5 * 4 + 2 = 22 flows.
    // For a tree, the number of nodes: 15 gives 14 flows.
    int levels;
    bool lattice;
    bool withoutIds; // a process and a flow lose their ID, a store stands in the middle
};

class CalcGraphs : public CalcTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(CalcGraphs, EveryRowHoldsThePlainLongestPath) {
    const Shape shape = GetParam();
    std::vector<Q9Obj *> nodes;
    std::vector<Pipe *> flows;
    auto node = [&](bool asStore) -> Q9Obj * {
        std::string name = "N" + std::to_string(nodes.size());
        Q9Obj *o = asStore ? static_cast<Q9Obj *>(store(name.c_str(), 100 + 150 * (int)nodes.size()))
                           : proc(name.c_str(), 100 + 150 * (int)nodes.size());
        nodes.push_back(o);
        return o;
    };
    auto link = [&](Q9Obj *from, Q9Obj *to) { flows.push_back(flow(("F" + std::to_string(flows.size())).c_str(), from, to)); };
    Q9Obj *end = nullptr;
    // Two nodes per level, each linked to both nodes of the next, so the number of routes doubles
    // with every level while the number of objects grows only by two.
    if (shape.lattice) {
        Q9Obj *left = node(false), *right = node(false);
        for (int level = 1; level < shape.levels; ++level) {
            Q9Obj *l = node(shape.withoutIds && level == shape.levels / 2), *r = node(false);
            link(left, l), link(left, r), link(right, l), link(right, r);
            left = l, right = r;
        }
        end = node(false);
        link(left, end), link(right, end);
    } else {
        end = node(false);
        // Built from the root, which is the end point, with the flows running from child to
        // parent. The size is tested only between pairs of children, so the count is always odd:
        // parents 0 to 6 give 1 + 2 * 7 = 15 nodes.
        for (std::size_t parent = 0; nodes.size() < (std::size_t)shape.levels; ++parent)
            for (int k = 0; k < 2; ++k) {
                Q9Obj *child = node(shape.withoutIds && nodes.size() == 3);
                link(child, nodes[parent]);
            }
    }
    // The IDs must go before the first run, because it is then that the formulas take their longer
    // or shorter form.
    if (shape.withoutIds) {
        deleteObjAttr(nodes[2], "ID");
        deleteObjAttr(flows[1], "ID");
    }
    // An object the walk does not reach, read by a visited one's own formula.
    Process *outside = proc("Outside", 100);
    addObjAttr(outside, "Y", "5", ATTR_VALUE_ROW, "");
    addObjAttr(outside, "Z", "$Y + $Y", ATTR_FORMULA_ROW, "");
    addObjAttr(nodes[1], "X_t", "$Outside.Z + $PROCESS_t", ATTR_FORMULA_ROW, "");
    // Only the end is marked. The walk goes upstream from it and reaches every node and flow of
    // the shape, but not Outside.
    mark(end);
    Rows first;
    ASSERT_EQ(run(CALC_MINMAX, "t", "MAX", first.list), 0);
    std::map<const Q9Obj *, long long> own;
    for (std::size_t i = 0; i < flows.size(); ++i) {
        // Flow number i has the value 2 to the power i. The lattice's 22 flows add up to 2^22 - 1,
        // less than the 2^23 given to some nodes, so the sum of a route tells exactly which flows
        // it took.
        own[flows[i]] = 1ll << i;
        setValue(flows[i], "TRANSPORT_t", std::to_string(own[flows[i]]).c_str());
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        own[nodes[i]] = i % 3 == 1 ? 1ll << 23 : 0;
        setValue(nodes[i], nodes[i]->id == STORE_Q9 ? "LAGER_t" : "PROCESS_t", std::to_string(own[nodes[i]]).c_str());
    }
    host.boxes.clear();
    shown.clear();
    Rows rows;
    ASSERT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 0);
    // A flow without an ID cannot say whether it is the chosen one: its box, once.
    EXPECT_EQ(boxTexts().size(), shape.withoutIds ? 1u : 0u) << ::testing::PrintToString(boxTexts());
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(rows.list->count, nodes.size() + flows.size());

    // Z is 5 + 5 = 10, and N1 has its own value 2^23 = 8388608, since 1 % 3 is 1. X_t must
    // therefore be 8388618.
    EXPECT_EQ(rows.named("N1")["X_t"], std::to_string(10 + own[nodes[1]]));
    // Only the rows' own formulas are stored as worked out.
    EXPECT_FALSE(attr(outside, "Z")->flags & ATTR_PRESENT);
    for (Q9Obj *o : nodes) {
        Q9List *list = getQ9ObjAttr(o);
        for (uint32_t i = 0; i < list->count; ++i)
            EXPECT_TRUE(static_cast<attribute *>(list->elements[i])->flags & ATTR_PRESENT) << o->name << " " << i;
    }

    PlainMax plain;
    for (Q9Obj *o : nodes) {
        auto row = rows.named(o->name);
        EXPECT_EQ(row["ACC_MAX_t"], std::to_string(plain.of(o, own))) << o->name;
        // Finds the expected choice without the generated formulas: the first in-flow with an ID,
        // then any with a larger value. Without in-flows chosen stays "", just as the row does.
        std::string chosen;
        long long best = 0;
        int n = 0;
        Q9Obj **in = object_flows(o, 0, &n);
        for (int i = 0; i < n; ++i)
            if (const char *id = getObjAttrValue("ID", in[i]); id && (chosen.empty() || plain.flowAcc(static_cast<Pipe *>(in[i]), own) > best))
                chosen = id, best = plain.flowAcc(static_cast<Pipe *>(in[i]), own);
        EXPECT_EQ(row["ID_MAX_t"], chosen) << o->name;
        EXPECT_EQ(row.count("ID"), getObjAttrValue("ID", o) ? 1u : 0u) << o->name;
    }
    for (Pipe *f : flows) {
        auto row = rows.named(f->name);
        EXPECT_EQ(row["ACC_MAX_t"], std::to_string(plain.flowAcc(f, own))) << f->name;
        // A target without an ID offers nothing to compare with, so the column must be missing
        // there, not 0.
        if (getObjAttrValue("ID", f->target))
            EXPECT_EQ(row["MAX_t"], rows.named(f->target->name)["ID_MAX_t"] == f->name ? "1" : "0") << f->name;
        else
            EXPECT_EQ(row.count("MAX_t"), 0u) << f->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CalcGraphs,
                         ::testing::Values(Shape{"tree", 15, false, false}, Shape{"lattice", 6, true, false},
                                           Shape{"treeWithoutIds", 15, false, true}, Shape{"latticeWithoutIds", 6, true, true}),
                         [](const ::testing::TestParamInfo<Shape> &i) { return std::string(i.param.name); });

TEST_F(CalcTest, AnUpstreamDivisionByZeroShowsItsBoxOnce) {
    Process *p = proc("P", 100), *q = proc("Q", 400);
    flow("F", p, q);
    mark(q);
    Rows first;
    run(CALC_MINMAX, "t", "MAX", first.list);
    addObjAttr(p, "Y", "0", ATTR_VALUE_ROW, "");
    attribute *v = attr(p, "PROCESS_t");
    ASSERT_NE(v, nullptr);
    setAttributeText(v, ATTR_TEXT_VALUE, nullptr);
    // P's own value now divides 0 by 0. The accumulated values of P, F and Q all build on it, so
    // working it out anew for each of them would repeat the box.
    setAttributeText(v, ATTR_TEXT_FORMULA, "$Y / $Y");
    host.boxes.clear();
    Rows rows;
    EXPECT_EQ(run(CALC_MINMAX, "t", "MAX", rows.list), 0);
    ASSERT_EQ(boxTexts().size(), 1u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(host.boxes[0].title, "Q9 - formelfel, division med 0");
    // The failed formula counts as 0 further on and the run still completes, in contrast to a
    // cancelled box or a closed window.
    EXPECT_EQ(rows.named("Q")["ACC_MAX_t"], "0");
}

} // namespace
