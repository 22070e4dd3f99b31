// The shipped example diagrams: each passes the integrity check and reads without a box, and
// the order-flow example holds what its file says.
#include <string>

#include "frame/diag.h"
#include "frame/strlist.h"
#include "items/article_tree.h"
#include "list/los.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "list/compactrows.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "model/delete.h"
#include "test_reader_fixture.h"

namespace {
std::string examplesFolder() { return sourceRoot() + "dist/examples/"; }
const char *const kExamples[] = {"Orderflode.q9", "Reklamation.q9", "Verkstad.q9", "Kalkyl.q9"};
} // namespace

using ShippedExamples = ReaderTest;

TEST_F(ShippedExamples, PassTheCheckAndReadWithoutABox) {
    for (const char *name : kExamples) {
        const std::string file = examplesFolder() + name;
        EXPECT_EQ(checkDiagramPath(file.c_str()), INTEGRITY_PASSED) << name;
        resetDiagram();
        EXPECT_EQ(readDiagramFile(window, env, file.c_str()), READ_DONE) << name;
        EXPECT_EQ(titles(), std::vector<std::string>{}) << name;
        EXPECT_TRUE(auditDiagramAll(env)) << name;
    }
}

// Each attribute of the examples has its value flag or a formula, as the program writes them: a
// row with neither is an impossible state, and listing the objects of the example would panic.
TEST_F(ShippedExamples, EveryAttributeHasItsValueOrAFormula) {
    for (const char *name : kExamples) {
        const std::string file = examplesFolder() + name;
        resetDiagram();
        ASSERT_EQ(readDiagramFile(window, env, file.c_str()), READ_DONE) << name;
        for (int i = 0; i < env->nextObj; ++i) {
            const Q9List *list = env->objTab[i] ? getQ9ObjAttr(env->objTab[i]) : nullptr;
            for (uint32_t k = 0; list && k < list->count; ++k) {
                const attribute *a = static_cast<const attribute *>(list->elements[k]);
                EXPECT_TRUE(!a || (a->flags & ATTR_PRESENT) || a->formula)
                    << name << ": " << get_object_label(env->objTab[i]) << " " << (a->column ? a->column : "");
            }
        }
        const int panics = panicCount();
        Q9List *rows = createlist(8);
        PrepareLOLONS(env, rows, REPORT_KIND_OBJECTS);
        EXPECT_GT(rows->count, 0u) << name;
        freeCompactRows(rows);
        EXPECT_EQ(panicCount(), panics) << name;
    }
}

TEST_F(ShippedExamples, TheOrderFlowHoldsItsObjectsConnectionsTextsAndProducts) {
    const std::string file = examplesFolder() + "Orderflode.q9";
    ASSERT_EQ(readDiagramFile(window, env, file.c_str()), READ_DONE);
    EXPECT_EQ(titles(), std::vector<std::string>{});
    // Margin, diagram object, 2 events and stores ... every kind once or more.
    EXPECT_EQ(env->nextObj, 2 + 1 + 1 + 2 + 2 + 1 + 1 + 1 + 4 + 2 + 1);
    ASSERT_EQ(env->objTab[1], env->border);
    Border *d = static_cast<Border *>(env->border);
    EXPECT_STREQ(d->name, "d1");
    EXPECT_STREQ(d->props.designation, "Orderflöde");
    EXPECT_EQ(d->props.status[BORDER_VERSION_MAJOR], 2);
    EXPECT_EQ(d->props.status[BORDER_VERSION_MINOR], 3);
    EXPECT_EQ(strlist_count(d->props.freeText), 2);
    EXPECT_STREQ(lons_find("ÄGAR.NAMN", d->props.owner), "ÄGAR.NAMN=Anna Berg");

    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    Process *p2 = find<Process>(PROCESS_Q9, "p2");
    Store *s1 = find<Store>(STORE_Q9, "s1");
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    Pipe *f2 = find<Pipe>(PIPE_Q9, "f2");
    Pipe *f5 = find<Pipe>(PIPE_Q9, "f5");
    Signal *sig1 = find<Signal>(SIGNAL_Q9, "sig1");
    Link *l1 = find<Link>(LINK_Q9, "l1");
    Resource *r1 = find<Resource>(RESOURCE_Q9, "r1");
    Resource *r2 = find<Resource>(RESOURCE_Q9, "r2");
    TextNote *n1 = find<TextNote>(TEXTNOTE_Q9, "n1");
    ASSERT_TRUE(p1 && p2 && s1 && f1 && f2 && f5 && sig1 && l1 && r1 && r2 && n1);
    EXPECT_EQ(f1->source, s1);
    EXPECT_EQ(f1->target, p1);
    EXPECT_EQ(p1->inFlows[0], f1);
    EXPECT_EQ(p1->outFlows[0], f2);
    EXPECT_EQ(f2->target, p2);
    EXPECT_EQ(p2->deliveryFlow, f5);
    EXPECT_EQ(r2->deliveryFlow, f5);
    EXPECT_EQ(f5->target, r2);
    EXPECT_EQ(sig1->target, p1);
    EXPECT_EQ(p1->startSignals, 1);
    EXPECT_EQ(l1->source, r1);
    EXPECT_EQ(l1->target, p1);
    EXPECT_STREQ(p1->detailFile, "Mottagning.q9");
    EXPECT_STREQ(p1->props.designation, "Ta emot order");
    EXPECT_EQ(p1->props.status[PROCESS_CRITICAL], 1);
    EXPECT_STREQ(getObjAttrValue("Kostnad", p1), "1200");
    const attribute *total = findObjAttr("Totalt", p1);
    ASSERT_TRUE(total);
    EXPECT_STREQ(total->formula, "$Kostnad * $Antal");
    EXPECT_STREQ(n1->designation, "Anteckning");
    EXPECT_EQ(n1->frame, 1);
    EXPECT_EQ(strlist_count(n1->lines), 2);

    // Orderpaket holds Varor; f2 carries Varor itself, read again: one shared record.
    ASSERT_TRUE(f1->articles && f2->articles);
    EXPECT_STREQ(f1->articles->name, "Orderpaket");
    EXPECT_EQ(f2->articles, findProduct("Varor"));
    EXPECT_EQ(f2->articles->refCount, 2);
    EXPECT_EQ(countArticles(f1->articles), 3);
    EXPECT_EQ(findItemRecord("Skruv")->refCount, 2);
}

// The workshop example gives every report rows: material on both resources, checklist lines on
// both processes, pictures, document references, persons and attributes with formulas.
TEST_F(ShippedExamples, TheWorkshopGivesEveryReportRows) {
    const std::string file = examplesFolder() + "Verkstad.q9";
    ASSERT_EQ(readDiagramFile(window, env, file.c_str()), READ_DONE);
    setMaterialColumnNames();
    auto count = [&](int kind) {
        Q9List *rows = createlist(8);
        PrepareLOLONS(env, rows, kind);
        int n = (int)rows->count;
        freeCompactRows(rows);
        return n;
    };
    EXPECT_EQ(count(REPORT_KIND_MATERIAL), 2);
    EXPECT_GT(count(REPORT_KIND_ATTRIBUTES), 4);
    EXPECT_GT(count(REPORT_KIND_DOCREFS), 0);
    EXPECT_GT(count(REPORT_KIND_PICTURES), 3);
    EXPECT_GT(count(REPORT_KIND_CONTACTS), 0);
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    insertMarked(p1, env);
    set_marked_object(p1, 1);
    EXPECT_GE(count(REPORT_KIND_PREDECESSORS), 2); // p1 and the store before it
    EXPECT_GE(count(REPORT_KIND_SUCCESSORS), 2);
    EXPECT_EQ(titles(), std::vector<std::string>{});
}

// The order flow's p2 delivers to r2 through f5, held in the delivery slots of both ends:
// deleting either end's object or the flow itself leaves no slot pointing at what was freed.
TEST_F(ShippedExamples, DeletingAroundTheDeliveryFlowEmptiesBothSlots) {
    const struct {
        const char *marked;
        int answer; // to keeping f5 on a new terminal
        bool flowKept;
    } cases[] = {{"p2", Q9_IDNO, false}, {"p2", Q9_IDYES, true}, {"f5", Q9_IDOK, false}};
    const std::string file = examplesFolder() + "Orderflode.q9";
    for (const auto &c : cases) {
        resetDiagram();
        ASSERT_EQ(readDiagramFile(window, env, file.c_str()), READ_DONE);
        env->askBeforeDelete = 0;
        Process *p2 = find<Process>(PROCESS_Q9, "p2");
        Resource *r2 = find<Resource>(RESOURCE_Q9, "r2");
        Q9Obj *marked = find<Q9Obj>(c.marked[0] == 'p' ? PROCESS_Q9 : PIPE_Q9, c.marked);
        ASSERT_TRUE(p2 && r2 && marked);
        set_marked_object(marked, 1);
        insertMarked(marked, env);
        // p2's signal, in-flow and out-flow go first, then its delivery flow f5.
        host.answers = {Q9_IDNO, Q9_IDNO, Q9_IDNO, c.answer};
        EXPECT_EQ(deleteMarkedObjects(env), 1) << c.marked;
        if (c.marked[0] == 'p') {
            ASSERT_EQ(host.boxes.size(), 4u);
            EXPECT_NE(host.boxes[3].text.find("flödet [ f5 ]"), std::string::npos) << host.boxes[3].text;
        }
        Pipe *f5 = find<Pipe>(PIPE_Q9, "f5");
        EXPECT_EQ(f5 != nullptr, c.flowKept) << c.marked;
        EXPECT_EQ(r2->deliveryFlow, c.flowKept ? f5 : nullptr) << c.marked;
        EXPECT_EQ(r2->deliveryCount, c.flowKept ? 1 : 0) << c.marked;
        if (c.marked[0] == 'f') {
            EXPECT_EQ(p2->deliveryFlow, nullptr);
            EXPECT_EQ(p2->deliveryCount, 0);
        }
        if (f5) {
            EXPECT_EQ(f5->source->id, TERMINAL_Q9);
        }
        EXPECT_EQ(connectionFaults(env), "") << c.marked;
        EXPECT_TRUE(auditDiagramAll(env)) << c.marked;
    }
}

