// Diagram-wide operations: the object table and its limit, marking, drawing by kind in the
// fixed order, zoom, iteration and the audit; the diagram self-check runner.
#include "frame/options.h"
#include "frame/strlist.h"
#include "model/connections.h"
#include "model/model_inner.h"
#include "test_model_fixture.h"

using ModelDiagram = ModelTest;

// The limit counts the user's objects apart from the two a fresh diagram already holds, so the
// table's next index ends at 254 + 2 = 256.
TEST_F(ModelDiagram, TheTableHolds254ObjectsOfTheDiagramsOwn) {
    for (int i = 0; i < DIAGRAM_OWN_OBJECTS; ++i) {
        Terminal *t = newTerminal(window, env, nullptr, 10, 10, 20, 20, nullptr);
        ASSERT_EQ(insertObject(t, env), 1) << i;
    }
    Terminal *extra = newTerminal(window, env, "extra", 10, 10, 20, 20, nullptr);
    // insert refuses quietly and raises the failure flag; insertObject is the one that shows the
    // box and lowers the flag again. That is why a single box stands after both calls.
    EXPECT_EQ(insert(extra, env), 0);
    EXPECT_EQ(getInsertFailed(), 1);
    EXPECT_EQ(insertObject(extra, env), 0);
    EXPECT_EQ(getInsertFailed(), 0); // shown and cleared
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Information");
    EXPECT_EQ(host.boxes[0].text, "Kan ej skapa fler än 254 objekt i ett Q9-diagram.");
    EXPECT_EQ(env->nextObj, 256);
    // The table refused it, so nothing else will free it.
    free_object(extra, ARTICLES_RELEASED);
}

TEST_F(ModelDiagram, KindTablesAreBoundedToo) {
    Q9Obj fake{EVENT_Q9, "e"};
    // The same object goes in every time: this table does not look for duplicates, unlike the mark
    // table, which refuses an object it already holds.
    for (int i = 0; i < ENV_TABLE_SIZE; ++i) ASSERT_EQ(insertKindTable(env, &fake), 1);
    EXPECT_EQ(insertKindTable(env, &fake), 0);
    // The refused insert moved nothing; the index of the last entry stays where the loop left it.
    EXPECT_EQ(env->lastEvent, 255);
    // Empties the table before fake goes out of scope, so no later walk over the events follows a
    // pointer to it.
    env->nextEvent = 0;
}

TEST_F(ModelDiagram, MarkingAddsOnceAndUnmarkingRedrawsTheHovered) {
    Process *p = process("p", 100, 100, 200, 160);
    Pipe *f = add(newPipe(window, env, "f", 10, 10, 100, 100, nullptr));
    EXPECT_EQ(insertMarked(p, env), 1);
    // Marking again answers 0 and leaves the count at 1.
    EXPECT_EQ(insertMarked(p, env), 0);
    EXPECT_EQ(env->nextMarked, 1);
    p->marked = 1;
    // The flow is marked by its segment alone and is never put in the mark table. The 2 answered
    // below thus shows that unmarking goes by the objects' own marks and not just by the table's
    // entries.
    f->markedSegment = 2;
    f->inside = 1;
    recorder.calls.clear();
    EXPECT_EQ(unmarkmarked(env), 2);
    EXPECT_EQ(p->marked, 0);
    EXPECT_EQ(f->markedSegment, 0);
    EXPECT_EQ(env->nextMarked, 0);
    // Both marks are cleared, but only the flow, which has the cursor inside, is drawn again, and
    // in the hover pen. The process gets no draw call here.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].name, "f");
    EXPECT_EQ(recorder.calls[0].pen, env->pens[PEN_CYAN]);
}

TEST_F(ModelDiagram, AFullMarkTableSaysSomethingIsTerriblyWrong) {
    Q9Obj fakes[ENV_TABLE_SIZE + 1];
    // The objects must be distinct, since inserting one twice answers 0 as well and would look
    // like a full table. There is one more of them than the table has room for.
    for (int i = 0; i <= ENV_TABLE_SIZE; ++i) fakes[i].id = PROCESS_Q9;
    for (int i = 0; i < ENV_TABLE_SIZE; ++i) ASSERT_EQ(insertMarked(&fakes[i], env), 1);
    EXPECT_EQ(insertMarked(&fakes[ENV_TABLE_SIZE], env), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Systemfel");
    // The table points into a local array, so it is emptied before the array is gone.
    env->nextMarked = 0;
}

TEST_F(ModelDiagram, DrawsKindsInTheirOrderWithTheirPens) {
    Process *p = process("p", 100, 100, 200, 160);
    Terminal *t = add(newTerminal(window, env, "t", 10, 300, 40, 330, nullptr));
    Event *e = add(newEvent(window, env, "e", 300, 10, 360, 40, nullptr));
    Signal *s = add(newSignal(window, env, "s", e, p, 330, 41, 111, 100, SIGNAL_START));
    Link *l = add(newLink(window, env, "l", 20, 300, 150, 160));
    EXPECT_EQ(l->props.layers, 0u); // a bare link is on no layer until its ends give it one
    l->props.layers = 1;
    Pipe *f = add(newPipe(window, env, "f", 10, 10, 100, 100, nullptr));
    TextNote *n = add(newTextNote(window, env, "n", "rubrik", 0, 0, 50, 50, 0, 0, 50, 50, "Arial", 10, 1));
    Pipe *hidden = add(newPipe(window, env, "hidden", 10, 10, 100, 100, nullptr));
    // On layer 2 alone while the diagram shows layer 1, so this flow must be missing from the
    // order below.
    hidden->props.layers = 2;
    (void)s, (void)l, (void)f, (void)n, (void)t;
    appendlist(p->savedAreas, makeArea(1));
    // Drops whatever was recorded during the set-up, so that the indexes below count from the
    // start of the full redraw.
    recorder.calls.clear();
    drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    std::vector<std::string> order;
    for (const DrawCall &c : recorder.calls) order.push_back(c.what + ":" + c.name);
    // The order follows the kind and not the creation: the note was made after the flow, the link
    // and the signal, yet is drawn before them. The areas of process, event and terminal come
    // last.
    EXPECT_EQ(order, (std::vector<std::string>{"border:Diagram", "note:n", "signal:s", "pipe:f", "link:l", "area:p",
                                               "area:e", "area:t"}));
    // Index 2 is the signal and index 4 the link. Both keep pens of their own although the redraw
    // was asked for in black.
    EXPECT_EQ(recorder.calls[2].pen, env->pens[PEN_GREY]);
    EXPECT_EQ(recorder.calls[4].pen, env->pens[PEN_PALE_GREY]);
    EXPECT_EQ(p->savedAreas->count, 0u); // the hover areas go before a full redraw
    EXPECT_EQ(recorder.areasFreed, 1);

    env->showFlows = 0;
    // With flows switched off even a direct call to draw one must record nothing, though its layer
    // is shown.
    recorder.calls.clear();
    drawObject(f, env, env->pens[PEN_BLACK], nullptr, nullptr);
    EXPECT_TRUE(recorder.calls.empty());
    env->height = 151; // notes go from 151
    EXPECT_EQ(drawTextNote(n, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC), 0);
    env->height = 150;
    EXPECT_EQ(drawTextNote(n, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC), 1);
}

// Zoom runs from 100 to 1400. A step to 90 or 1500 answers 0 without a box; an accepted step
// answers the new zoom, even when the redraw after it finds no window.
TEST_F(ModelDiagram, ZoomLimits) {
    EXPECT_EQ(setZoom(100, 90, 0, 0), 0);
    EXPECT_EQ(setZoom(1400, 1500, 0, 0), 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(setZoom(100, 101, 0, 0), 101); // no current diagram window: Redraw says so
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "diagram / Redraw()");
    redrawEnv(env->windowDC, env->bufferDC, env, 200, 0, 0);
    EXPECT_EQ(env->height, 200);
    // With the view's centre at 0, 1000 is the border's right edge after the division by 2 that
    // zoom 200 means, and 512 is the half added after scaling.
    EXPECT_EQ(border->wRect.right, 1000 + 512);
}

TEST_F(ModelDiagram, AuditAfterReading) {
    EXPECT_EQ(auditDiagramAll(env), 1); // a fresh diagram: 0 objects + 2
    Process *a = process("a", 100, 100, 200, 160);
    Process *b = process("b", 300, 300, 400, 360);
    add(newTextNote(window, env, "n", "", 0, 0, 10, 10, 0, 0, 10, 10, "Arial", 10, 0));
    EXPECT_EQ(auditDiagramAll(env), 1);
    Pipe *f = add(newPipeBetween(window, env, "f", a, b, nullptr));
    // Making a flow between two processes does not list it at them. These two calls put it among
    // a's out-flows and b's in-flows before the audit runs.
    addInflow(a, f);
    addOutflow(b, f);
    EXPECT_EQ(auditDiagramAll(env), 1);
    // The first segment is level, so the second point must have the first one's y. One unit off is
    // enough to fail the whole audit.
    f->mK[1].y += 1; // a bent route fails the geometry check
    EXPECT_EQ(auditDiagramAll(env), 0);
    // Straightened again, so that the next failure can have no other cause than the lost process.
    f->mK[1].y -= 1;
    // In its kind table but not in the object table: the box, and the answer stands.
    Process *lost = newProcess(window, env, "lost", 0, 0, 10, 10, nullptr);
    insertKindTable(env, lost);
    // The box waits for an answer, which has to be queued before the call. Ignore lets the audit
    // run on to its result; abort, further down, leaves by HostExit instead of returning.
    host.answers.push_back(Q9_IDIGNORE);
    EXPECT_EQ(auditDiagramAll(env), 0); // the counts no longer add up
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "auditDiagram");
    EXPECT_EQ(host.boxes[0].text, "process lost [lost] finns i process-tabellen men ej i objekttabellen");
    host.answers.push_back(Q9_IDABORT);
    EXPECT_THROW(auditDiagram(window, lost), HostExit);
    // The lost process is the last entry in its table, so stepping the count back takes it out.
    // This has to come before the free, or the table would keep a pointer to freed memory.
    env->nextRect--;
    free_object(lost, ARTICLES_RELEASED);
}

TEST_F(ModelDiagram, CurrentObjectAndCursorInside) {
    Process *p = process("p", 100, 100, 200, 160);
    Pipe *f = add(newPipe(window, env, "f", 10, 10, 100, 100, nullptr));
    EXPECT_EQ(set_current_object(env, p), 1);
    EXPECT_EQ(env->current_rect, p);
    EXPECT_EQ(p->inside, 1);
    // Moving to another object clears the old one's inside mark and its kind's pointer, so at most
    // one of current_rect and current_pipe is set here.
    EXPECT_EQ(set_current_object(env, f), 1);
    EXPECT_EQ(p->inside, 0);
    EXPECT_EQ(f->inside, 1);
    EXPECT_EQ(env->current_rect, nullptr);
    EXPECT_EQ(env->current_pipe, f);
    EXPECT_EQ(set_current_object(env, border), 1);
    EXPECT_EQ(env->current_object, border);
    EXPECT_EQ(env->current_pipe, nullptr);
    // The border can be current but the margin can't, and a missing diagram is refused without
    // being touched.
    EXPECT_EQ(set_current_object(env, margin), 0);
    EXPECT_EQ(set_current_object(nullptr, p), 0);
}

// A file in a folder, written the platform's way: the box names the file alone.
#if defined(_WIN32)
static const char kNestedFile[] = "\\d\\k\\fil.q9";
#else
static const char kNestedFile[] = "/d/k/fil.q9";
#endif

namespace {
// The runner takes plain function pointers, so the run counts are kept outside the functions, one
// for each.
int g_runs[3];
int passes(char *, std::size_t, void *) {
    ++g_runs[0];
    return 0;
}
int fails(char *b, std::size_t n, void *) {
    ++g_runs[1];
    std::snprintf(b, n, "trasigt");
    return 1;
}
int alsoFails(char *b, std::size_t n, void *) {
    ++g_runs[2];
    std::snprintf(b, n, "också");
    return 1;
}
} // namespace

TEST_F(ModelDiagram, TestRunnerStopsAtTheFirstFailure) {
    DiagramTest table[] = {{passes, "Test A", "första", 1}, {fails, "Test B", "andra", 1}, {alsoFails, "Test C", "tredje", 1}};
    // The counts outlive a single run of this test, so they start from 0 here and a repeated run
    // sees its own numbers.
    std::fill(std::begin(g_runs), std::end(g_runs), 0);
    host.answers.push_back(Q9_IDYES);
    // The answer is the failing test's index in the table, counted from 0: 1 for Test B. Once B is
    // switched off the run goes past it and stops at Test C, answering 2.
    EXPECT_EQ(runDiagramTests(window, table, 3, kNestedFile, nullptr), 1);
    EXPECT_EQ(g_runs[2], 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Test B: fil");
    // rfind with position 0 can match at the very start alone, so this checks how the text begins.
    // The title drops the extension, while the text keeps it.
    EXPECT_EQ(host.boxes[0].text.rfind("andra\n\n\n    I diagrammet i filen: \tfil.q9\t\t\n", 0), 0u);
    EXPECT_NE(host.boxes[0].text.find("trasigt"), std::string::npos);
    EXPECT_EQ(table[1].enabled, 1); // yes: keep testing

    host.answers.push_back(Q9_IDNO);
    runDiagramTests(window, table, 3, "fil.q9", nullptr);
    EXPECT_EQ(table[1].enabled, 0); // no: that test stops
    host.answers.push_back(Q9_IDYES);
    EXPECT_EQ(runDiagramTests(window, table, 3, "fil.q9", nullptr), 2);

    // The failure is still answered, but no box is shown, so no answer is queued for this run.
    gOptions.noindoor.current = 1; // run but shown nothing
    const std::size_t boxes = host.boxes.size();
    EXPECT_EQ(runDiagramTests(window, table, 3, "fil.q9", nullptr), 2);
    EXPECT_EQ(host.boxes.size(), boxes);
    gOptions.noindoor.current = 0;
    host.answers.push_back(Q9_IDCANCEL);
    EXPECT_THROW(runDiagramTests(window, table, 3, "fil.q9", nullptr), HostExit);
}

TEST_F(ModelDiagram, EventTimePoint) {
    Event *e = add(newEvent(window, env, "e", 10, 10, 60, 40, nullptr));
    // Builds a local time from calendar numbers: tm counts years from 1900 and months from 0, and
    // -1 leaves summer time to mktime. The expected values thus hold in whatever time zone the
    // test runs.
    auto at = [](int y, int mo, int d, int h, int mi, int s) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = s;
        t.tm_isdst = -1;
        return (int64_t)std::mktime(&t);
    };
    const Q9Color passed = q9Rgb(254, 194, 194), ahead = q9Rgb(190, 220, 190);
    EXPECT_EQ(eventTimeColorAt(e, 0), 0u); // no lines
    strlist_append(e->props.lines, "$: TIDPUNKT 2005");
    EXPECT_EQ(eventTimeColorAt(e, 0), 0u); // a blank for the '=': no time point
    // The faulty line from before stays in the list, so the search has to go past it. Parts left
    // out take their lowest value: 2005 means 1 January 2005, 00.00.00.
    strlist_append(e->props.lines, "$: TIDPUNKT=2005");
    EXPECT_EQ(eventTimeColorAt(e, at(2005, 1, 1, 0, 0, 0)), ahead); // the same second: not passed
    EXPECT_EQ(eventTimeColorAt(e, at(2005, 1, 1, 0, 0, 1)), passed);
    strlist_clear(e->props.lines);
    strlist_append(e->props.lines, "$: TIDPUNKT=2005-10");
    EXPECT_EQ(eventTimeColorAt(e, at(2005, 10, 1, 0, 0, 0)), ahead);
    EXPECT_EQ(eventTimeColorAt(e, at(2005, 9, 30, 23, 59, 59)), ahead);
    EXPECT_EQ(eventTimeColorAt(e, at(2005, 10, 1, 0, 0, 1)), passed);
    strlist_clear(e->props.lines);
    strlist_append(e->props.lines, "$: TIDPUNKT=snart");
    EXPECT_EQ(eventTimeColorAt(e, at(1990, 1, 1, 0, 0, 0)), passed); // no number: before 1970
    // The text still says a point that has passed, yet the background comes out as the stored
    // colour: drawing reads timeColour and does not work it out anew.
    e->timeColour = ahead;
    EXPECT_EQ(get_object_bgcolor(e), ahead);

    // Read as "%d-%d-%d %d.%d.%d" reads, every number held to 32 bits: the year and month
    // offsets of numbers at the ends of the range stay defined, and times no clock can hold
    // count as passed.
    const struct {
        const char *point;
        int64_t now;
        Q9Color colour;
    } cases[] = {
        {"2005-10-02 12.30.15", at(2005, 10, 2, 12, 30, 15), ahead},
        {"2005-10-02 12.30.15", at(2005, 10, 2, 12, 30, 16), passed},
        {"2005-10-02\t12.30", at(2005, 10, 2, 12, 30, 0), ahead},   // any white space between
        {"2005-10-02 12:30", at(2005, 10, 2, 12, 0, 0), ahead},      // stops at ':': 12.00.00
        {"2005 -10", at(2005, 1, 1, 0, 0, 0), ahead},                // stops at the blank
        {"-2147483648-1-1", at(1990, 1, 1, 0, 0, 0), passed},
        {"2005--2147483648-1", at(1990, 1, 1, 0, 0, 0), passed},
        {"99999999999999-99999999999999-1 -99999999999.0.0", at(1990, 1, 1, 0, 0, 0), passed},
        {"2147483647-2147483647-2147483647 2147483647.2147483647.2147483647", at(1990, 1, 1, 0, 0, 0), passed},
    };
    for (const auto &c : cases) {
        // One line at a time, since a line left from the case before could be found first.
        strlist_clear(e->props.lines);
        strlist_append(e->props.lines, (std::string("$: TIDPUNKT=") + c.point).c_str());
        EXPECT_EQ(eventTimeColorAt(e, c.now), c.colour) << c.point;
    }
}

// The clock's second: only events whose colour changes are drawn again, filled with it.
TEST_F(ModelDiagram, EventsTakeTheirTimeColourOnceEachChange) {
    Event *past = add(newEvent(window, env, "past", 10, 10, 60, 40, nullptr));
    Event *later = add(newEvent(window, env, "later", 100, 10, 160, 40, nullptr));
    Event *none = add(newEvent(window, env, "none", 200, 10, 260, 40, nullptr));
    strlist_append(past->props.lines, "$: TIDPUNKT=2000");
    strlist_append(later->props.lines, "$: TIDPUNKT=2030");
    const int64_t now = 1700000000; // 2023
    recorder.calls.clear();
    // The answer counts the events whose colour changed. The event without a time point keeps 0,
    // the colour it started with, and is neither counted nor drawn.
    EXPECT_EQ(recolourEventsAt(env, now), 2);
    EXPECT_EQ(past->timeColour, q9Rgb(254, 194, 194));
    EXPECT_EQ(later->timeColour, q9Rgb(190, 220, 190));
    EXPECT_EQ(none->timeColour, 0u);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].name, "past");
    EXPECT_EQ(recorder.calls[0].pen, env->pens[PEN_BLACK]);
    EXPECT_EQ(recolourEventsAt(env, now + 1), 0); // nothing changed: nothing drawn
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The start of 2030 is about 1893456000, below 1900000000, so the later event turns. The past
    // one keeps its colour and is not counted.
    EXPECT_EQ(recolourEventsAt(env, 1900000000), 1); // 2030 has passed too
    EXPECT_EQ(later->timeColour, q9Rgb(254, 194, 194));
}
