// Which objects a report prints and in what order, with marks and without, and its title.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model/object_utility.h"
#include "test_report_fixture.h"

namespace {

typedef std::vector<std::string> Names;

// Processes near and far, a store, a terminal on a flow into a process, a terminal and an
// event joined only by a signal, a resource linked to a process, a note.
const char *const kDiagram = "diagram\n"
                             "border d1 0 0 3000 2000\n"
                             "attribut\n"
                             "border_info Inköpsplan Inköp 0 0 0 0 0 1 0\n"
                             "process far 900 900 1100 1000 0 0 10284011\n"
                             "instream f1\n"
                             "attribut\n"
                             "process near 300 200 500 300 0 0 10284011\n"
                             "inlinks l1\n"
                             "attribut\n"
                             "store st 700 100 0 14540253\n"
                             "attribut\n"
                             "terminal ton 100 1500 300 1600 0 15658734\n"
                             "outstream f1\n"
                             "attribut\n"
                             "terminal tloose 2000 1500 2200 1600 0 15658734\n"
                             "insignal sg\n"
                             "attribut\n"
                             "event ev 1800 100 1900 200 0 12639424\n"
                             "outsignal sg\n"
                             "attribut\n"
                             "resource res 300 600 500 700 0 13434879\n"
                             "outlinks l1\n"
                             "attribut\n"
                             "note nt 100 1800 400 1900\n"
                             "attribut\n"
                             "flow f1 300 1550 600 1550 600 950 900 950 0\n"
                             "attribut\n"
                             "signal sg 1850 200 1850 300 1850 300 2100 300 2100 300 2100 1500 0\n"
                             "attribut\n"
                             "link l1 400 600 400 300\n"
                             "attribut\n";

class PrintOrder : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        diagram(kDiagram);
    }
    void mark(int kind, const char *name) { set_marked_object(find<Q9Obj>(kind, name), 1); }
};

TEST_F(PrintOrder, BoxesByDistanceThenLooseObjectsThenTheRest) {
    // The terminal on the flow into "far", the flow and the linked resource print in the
    // sections of their boxes; the event, its signal and the terminal it reaches hang on none.
    EXPECT_EQ(order(), (Names{"d1", "near", "st", "far", "ev", "sg", "tloose", "l1"}));
}

TEST_F(PrintOrder, MarkedObjectsAlone) {
    const struct {
        const char *name;
        std::vector<std::pair<int, const char *>> marks;
        Names printed;
    } cases[] = {
        {"one process", {{PROCESS_Q9, "far"}}, {"far"}},
        // A marked link stands for its resource, which is then there twice.
        {"link and its resource", {{LINK_Q9, "l1"}, {RESOURCE_Q9, "res"}}, {"res", "res"}},
        {"a flow on a marked process", {{PIPE_Q9, "f1"}, {PROCESS_Q9, "far"}}, {"far"}},
        {"nothing of a note", {{TEXTNOTE_Q9, "nt"}}, {"d1", "near", "st", "far", "ev", "sg", "tloose", "l1"}},
    };
    for (const auto &c : cases) {
        for (int i = 2; i < env->nextObj; ++i)
            if (env->objTab[i]->id != TEXTNOTE_Q9) set_marked_object(env->objTab[i], 0);
        for (const auto &m : c.marks) {
            Q9Obj *o = find<Q9Obj>(m.first, m.second);
            ASSERT_NE(o, nullptr) << m.second;
            if (o->id != TEXTNOTE_Q9) set_marked_object(o, 1);
        }
        EXPECT_EQ(order(), c.printed) << c.name;
    }
}

TEST_F(PrintOrder, OneMarkedProcessPrintsOneEntryAndNoDiagramSection) {
    mark(PROCESS_Q9, "far");
    std::string markup = report();
    EXPECT_EQ(section(markup, "HEADING H3 Inneh"), "HEADING H3 Innehållsförteckning\n\nSTRINGS 1 far - 'far'\n\n\n");
    EXPECT_EQ(markup.find("Diagram '"), std::string::npos);
}

TEST_F(PrintOrder, EqualKeysKeepTheirPlaceAndAnyCoordinatesOrderByDistance) {
    Process *nearP = find<Process>(PROCESS_Q9, "near"), *farP = find<Process>(PROCESS_Q9, "far");
    Store *st = find<Store>(STORE_Q9, "st");
    // A process at the origin shares the border's key; the border was first and stays first.
    nearP->mRect.left = nearP->mRect.top = 0;
    // Beyond what 32 bits hold: 2 * 46,341^2 > 2^31, and INT32_MIN squared.
    farP->mRect.left = farP->mRect.top = 46341;
    st->cx = INT32_MIN;
    st->cy = INT32_MIN;
    EXPECT_EQ(order(), (Names{"d1", "near", "far", "st", "ev", "sg", "tloose", "l1"}));
    EXPECT_EQ(print_sort_key(INT32_MIN, INT32_MIN), 2 * (uint64_t)((int64_t)INT32_MIN * INT32_MIN));
    EXPECT_GT(print_sort_key(46341, 46341), print_sort_key(46340, 46341));
}

TEST_F(PrintOrder, WhatHangsOnABox) {
    const struct {
        int kind;
        const char *object;
        int boxKind;
        const char *box;
        int hangs;
    } cases[] = {
        {PIPE_Q9, "f1", PROCESS_Q9, "far", 1},        {TERMINAL_Q9, "ton", PROCESS_Q9, "far", 1},
        {TERMINAL_Q9, "ton", PROCESS_Q9, "near", 0},  {RESOURCE_Q9, "res", PROCESS_Q9, "near", 1},
        {EVENT_Q9, "ev", PROCESS_Q9, "near", 0},      {SIGNAL_Q9, "sg", PROCESS_Q9, "far", 0},
        {TERMINAL_Q9, "tloose", PROCESS_Q9, "far", 0}, {PIPE_Q9, "f1", STORE_Q9, "st", 0},
        {RESOURCE_Q9, "res", BORDER_Q9, "d1", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(print_objects_connected(find<Q9Obj>(c.kind, c.object), find<Q9Obj>(c.boxKind, c.box)), c.hangs)
            << c.object << " on " << c.box;
}

TEST_F(PrintOrder, TitleIsTheDesignationElseTheDocumentNameCut) {
    std::string title;
    order("Plan", &title);
    EXPECT_EQ(title, "Inköp");
    std::string longName(60, 'x');
    role_record *r = get_object_properties(env->border);
    std::snprintf(r->shortDesignation, sizeof r->shortDesignation, "%s", "d1");
    order(longName.c_str(), &title);
    EXPECT_EQ(title, std::string(REPORT_TITLE_MAX, 'x'));
    std::snprintf(r->shortDesignation, sizeof r->shortDesignation, "%s", std::string(40, 'y').c_str());
    order("Plan", &title);
    EXPECT_EQ(title, std::string(40, 'y'));
}

} // namespace
