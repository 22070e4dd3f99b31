// Object records and kinds: the kind table, what every constructor sets, names, the family
// of copies and the ownership of what records hold.
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/strlist.h"
#include "items/product_iface.h"
#include "model/attribute.h"
#include "test_model_fixture.h"

// The second argument picks the form: 1 the bare noun, 2 the definite, 3 the indefinite. Numbers
// just outside, 0 and 4, give an empty string and not null, so the result can be printed directly.
TEST(ModelKinds, NounsAndLookups) {
    Q9Obj process{PROCESS_Q9, "p"};
    EXPECT_STREQ(object_kind_name(&process, 1), "process");
    EXPECT_STREQ(object_kind_name(&process, 2), "processen");
    EXPECT_STREQ(object_kind_name(&process, 3), "en process");
    EXPECT_STREQ(object_kind_name(&process, 0), "");
    EXPECT_STREQ(object_kind_name(&process, 4), "");
    EXPECT_EQ(object_kind_by_noun("lager"), STORE_Q9); // never 6
    EXPECT_EQ(object_kind_by_noun("händelse"), EVENT_Q9);
    EXPECT_STREQ(object_kind_noun(REFERENCE_Q9), "referens");
    EXPECT_STREQ(object_kind_indefinite(PIPE_Q9), "ett flöde");
}

// Both lookups fall back to a usable value, row 0 for an id and BORDER_Q9 for a noun, so the
// return value alone does not reveal the failure. The counter is cleared between them so that each
// lookup is seen to panic exactly once.
TEST(ModelKinds, UnknownKindShowsHmmmAndGivesTheFirstRow) {
    TestHost host;
    resetPanicCounter();
    EXPECT_EQ(object_kind_index(42), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Hmmm");
    EXPECT_EQ(host.boxes[0].text, "42");
    EXPECT_EQ(panicCount(), 1);
    resetPanicCounter();
    EXPECT_EQ(object_kind_by_noun("hund"), BORDER_Q9);
    EXPECT_EQ(panicCount(), 1);
}

using ModelRecords = ModelTest;

TEST_F(ModelRecords, ConstructorsShareTheirStartingState) {
    // The layers must be set before the constructors run, since each new object takes them over
    // from the diagram.
    border->props.layers = 0x5;
    Process *p = process(nullptr, 10, 20, 110, 80);
    Event *e = add(newEvent(window, env, nullptr, 200, 20, 260, 60, env->pens[PEN_BLACK]));
    Store *s = add(newStore(window, env, nullptr, 400, 100, env->pens[PEN_BLACK]));
    Signal *g = add(newSignal(window, env, nullptr, e, p, 230, 61, 40, 200, SIGNAL_START));
    // Layers and designation are picked out while the concrete type is known, because the loop
    // reaches the objects only as Q9Obj. A null name makes the constructor generate one, and the
    // designation must then follow it.
    struct Expect {
        Q9Obj *o;
        const char *name;
        uint32_t layers;
        const char *designation;
    } rows[] = {
        {p, "process_001", p->props.layers, p->props.designation},
        {e, "event_001", e->props.layers, e->props.designation},
        {s, "store_001", s->props.layers, s->props.designation},
        {g, "signal_001", g->props.layers, g->props.designation},
    };
    for (const Expect &r : rows) {
        EXPECT_STREQ(r.o->name, r.name);
        EXPECT_EQ(r.layers, 0x5u) << r.name;
        EXPECT_STREQ(r.designation, r.name);
        EXPECT_STREQ(getObjAttrValue("ID", r.o), r.name);
        EXPECT_EQ(getTextTemplate(r.o), 1);
        EXPECT_EQ(isRuntimeUpdated(r.o), 0);
    }
    EXPECT_STREQ(p->props.shortDesignation, "process_001");
    EXPECT_EQ(p->colour, Q9_BACKGROUND);
    EXPECT_EQ(p->savedAreas->capacity, 5u);
    EXPECT_EQ(s->savedAreas->capacity, 2u);
    // An event has no list of saved areas at all, unlike a process or a store, so code that goes
    // through every kind must allow for null here.
    EXPECT_EQ(e->savedAreas, nullptr);
    EXPECT_EQ(g->hitSegment, -1);
    // The diagram object is "DIAGRAM" to formulas, whatever its name.
    EXPECT_STREQ(getObjAttrValue("ID", border), "DIAGRAM");
    EXPECT_STREQ(border->name, "Diagram");
    // Only the eight characters of the prefix are compared; the rest of the generated name is left
    // open.
    EXPECT_EQ(std::strncmp(margin->name, "desktop_", 8), 0);
}

// A name that is too long is cut and the object is still made: of 80 characters the first 63
// remain.
TEST_F(ModelRecords, LongNamesKeepTheirFirst63Characters) {
    std::string longName(80, 'x');
    Process *p = process(longName.c_str(), 0, 0, 100, 60);
    EXPECT_EQ(std::strlen(p->name), 63u);
    EXPECT_EQ(std::string(p->name), longName.substr(0, 63));
}

TEST_F(ModelRecords, UniqueNamesAreComparedAcrossKinds) {
    process("process_001", 0, 0, 100, 60);
    process("process_002", 0, 100, 100, 160);
    char buffer[64];
    EXPECT_STREQ(find_unique_object_name(PROCESS_Q9, env, buffer, sizeof buffer), "process_003");
    // An event may carry a process-like name, and it still blocks that number: with 001 and 002
    // held by processes and 003 by the event, the next free one is 004.
    add(newEvent(window, env, "process_003", 300, 0, 360, 40, env->pens[PEN_BLACK]));
    EXPECT_STREQ(find_unique_object_name(PROCESS_Q9, env, buffer, sizeof buffer), "process_004");
    // The search works on whole names and only the result is cut, here to four characters and the
    // terminator. A cut name is no longer sure to be unique, so callers need a buffer that holds
    // all of it.
    char small[5];
    EXPECT_STREQ(find_unique_object_name(PROCESS_Q9, env, small, sizeof small), "proc");
    // No names are generated for the border kind. The result is null and the buffer is emptied, so
    // "proc" or an earlier name cannot be mistaken for an answer.
    EXPECT_EQ(find_unique_object_name(BORDER_Q9, env, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
}

// Naming marks the numbers taken in one pass; it must pick what trying every number against
// every name picks: random tables of near names (other kinds' prefixes, two or four digits,
// 000, numbers past 255, trailing text) and a small buffer.
TEST_F(ModelRecords, UniqueNamesAreTheFirstNumberNoNameHas) {
    const char *forms[] = {"process_%03d", "link_%03d", "link_%02d", "link_%04d", "link_%03dx", "linkx%03d", "link_%d"};
    // A fixed seed repeats the same sequence on the same C library, so a round that fails can be
    // run again.
    std::srand(11);
    for (int round = 0; round < 60; ++round) {
        // The objects live on from round to round and the table only grows, so the old names are
        // wiped first. Entries 0 and 1 are left out here and in the naming loop below, and keep
        // their names throughout.
        for (int i = env->nextObj - 1; i >= 2; --i) setObjectName(env->objTab[i], "x");
        // From 2 to 201 links are wanted. When an earlier round already made more, the larger
        // table is used as it is.
        const int n = 2 + std::rand() % 200;
        while (env->nextObj < n + 2) ASSERT_TRUE(insert(newLink(window, env, "x", 0, 0, 0, 0), env));
        for (int i = 2; i < env->nextObj; ++i) {
            char name[32];
            // About one number in thirty is drawn from 0 to 1199, to reach past 255. The others
            // lie between 1 and n / 2 + 1, for n = 10 between 1 and 6, so that numbers collide
            // often and gaps appear at varying places.
            std::snprintf(name, sizeof name, forms[std::rand() % 7], std::rand() % 30 == 0 ? std::rand() % 1200 : 1 + std::rand() % (n / 2 + 1));
            setObjectName(env->objTab[i], name);
        }
        std::string expected;
        // This is the plain search used as the yardstick: each number from 1 is formatted and
        // compared with every name, entries 0 and 1 included, until one is free.
        for (int k = 1; k <= 255 && expected.empty(); ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "link_%03d", k);
            bool taken = false;
            for (int i = 0; i < env->nextObj; ++i) taken = taken || std::strcmp(env->objTab[i]->name, name) == 0;
            if (!taken) expected = name;
        }
        char buffer[64], small[7];
        ASSERT_STREQ(find_unique_object_name(LINK_Q9, env, buffer, sizeof buffer), expected.c_str()) << round;
        ASSERT_STREQ(find_unique_object_name(LINK_Q9, env, small, sizeof small), expected.substr(0, 6).c_str());
    }
}

TEST_F(ModelRecords, NamesRunOutAt255ButProcessNamesGoOnTo999) {
    // 254 objects of the diagram's own fit in the table.
    for (int i = 1; i <= 254; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "link_%03d", i);
        Link *l = newLink(window, env, name, 0, 0, 0, 0);
        ASSERT_TRUE(insert(l, env)) << i;
    }
    char buffer[64];
    EXPECT_STREQ(find_unique_object_name(LINK_Q9, env, buffer, sizeof buffer), "link_255");
    // With 001 to 254 on the links, this takes the last number. The result is then null, but the
    // buffer still holds the last name tried, unlike for the border kind, so callers must go by
    // the result and not by the buffer.
    setObjectName(margin, "link_255"); // names are compared with every object, the margin too
    EXPECT_EQ(find_unique_object_name(LINK_Q9, env, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "link_255");
    // These processes go into rectTab through insertKindTable and not into the object table, which
    // the links have filled. With 255 of them the process search goes on to 256, where the general
    // one would have stopped.
    for (int i = 0; i < 255; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "process_%03d", i + 1);
        Process *p = newProcess(window, env, name, 0, 0, 10, 10, nullptr);
        insertKindTable(env, p);
    }
    EXPECT_EQ(env->nextRect, 255);
    EXPECT_STREQ(find_unique_process_name(env, buffer, sizeof buffer), "process_256");
    // The processes were entered by hand and are freed by hand. nextRect is then set to 0 so that
    // nothing walks the table over freed records.
    for (int i = 0; i < env->nextRect; ++i) free_object(env->rectTab[i], ARTICLES_RELEASED);
    env->nextRect = 0;
}

namespace {
// Counts references in place of the product operations. Both callbacks ignore their argument, so a
// test can use a made-up address as an article tree.
int g_refs = 0;
void retainCount(product_record *) { ++g_refs; }
void releaseCount(product_record *) { --g_refs; }
} // namespace

TEST_F(ModelRecords, ClonedFlowSharesItsArticleTree) {
    Q9ProductOps previous = setProductOps(Q9ProductOps{retainCount, releaseCount});
    // The count starts at 1 for the reference the flow itself is taken to hold. Cloning makes it 2
    // and freeing the clone leaves it there; the second clone makes it 3 and assigning back brings
    // it to 2.
    g_refs = 1;
    Pipe *f = add(newPipe(window, env, "f", 10, 10, 100, 100, env->pens[PEN_BLACK]));
    f->articles = reinterpret_cast<product_record *>(0x77);
    Pipe *copy = cloneKind(f);
    EXPECT_EQ(g_refs, 2);
    freeKind(copy); // freeing the clone keeps the reference
    EXPECT_EQ(g_refs, 2);
    copy = cloneKind(f);
    EXPECT_EQ(g_refs, 3);
    assignKind(f, copy); // assigning it back gives one up
    EXPECT_EQ(g_refs, 2);
    freeKind(copy);
    // The made-up address must be gone before the previous operations return, since those may
    // follow the pointer.
    f->articles = nullptr;
    setProductOps(previous);
}

// A diagram's own flow gives its article reference up when freed; a dialog's copy leaves it to
// the caller. The margin and a note are freed like every other kind, without a box.
TEST_F(ModelRecords, FreeingAnObjectReleasesItsArticlesOnlyWhenAsked) {
    Q9ProductOps previous = setProductOps(Q9ProductOps{retainCount, releaseCount});
    struct Case {
        ArticleRef articles;
        int refsAfter;
    } cases[] = {{ARTICLES_KEPT, 1}, {ARTICLES_RELEASED, 0}};
    for (const Case &c : cases) {
        g_refs = 1;
        // The flow is not added to the diagram, so free_object below is the only one to free it,
        // and each case needs a new one.
        Pipe *f = newPipe(window, env, "f", 10, 10, 100, 100, env->pens[PEN_BLACK]);
        f->articles = reinterpret_cast<product_record *>(0x77);
        free_object(f, c.articles);
        EXPECT_EQ(g_refs, c.refsAfter) << c.articles;
    }
    setProductOps(previous);

    resetPanicCounter();
    free_object(newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]));
    free_object(newTextNote(window, env, "n", "", 0, 0, 10, 10, 0, 0, 10, 10, "Arial", 10, 0));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(panicCount(), 0);
}

// The pointers are compared to show that a clone has its own region, lists and saved areas, then
// an append to the clone's lines shows that the event's list stays at one entry.
TEST_F(ModelRecords, CopiesOwnTheirListsAndRegions) {
    Event *e = add(newEvent(window, env, "e", 10, 10, 60, 40, env->pens[PEN_BLACK]));
    strlist_append(e->props.lines, "rad");
    Process *p = process("p", 100, 100, 200, 160);
    appendlist(p->savedAreas, makeArea(7));
    strlist_append(p->props.freeText, "fri");

    Event *ce = cloneKind(e);
    Process *cp = cloneKind(p);
    EXPECT_NE(ce->region, e->region);
    EXPECT_NE(ce->props.lines, e->props.lines);
    EXPECT_NE(cp->attributes, p->attributes);
    ASSERT_EQ(cp->savedAreas->count, 1u);
    EXPECT_NE(cp->savedAreas->elements[0], p->savedAreas->elements[0]);
    strlist_append(ce->props.lines, "bara kopian");
    EXPECT_EQ(strlist_count(e->props.lines), 1);

    // The dialog's way: edit the copy, assign it back, free it.
    copyBounded(cp->props.designation, sizeof cp->props.designation, "ny text");
    // Assigning back must copy the contents and not the pointers. The clones are freed right after
    // and the originals are read once more, where a shared list would already be gone. The event
    // ends with two lines, its own and the one added to the clone.
    assignKind(p, cp);
    assignKind(e, ce);
    EXPECT_STREQ(p->props.designation, "ny text");
    EXPECT_EQ(strlist_count(e->props.lines), 2);
    freeKind(cp);
    freeKind(ce);
    EXPECT_STREQ(p->props.designation, "ny text");
    EXPECT_EQ(strlist_count(p->props.freeText), 1);
}

TEST_F(ModelRecords, StoreWithoutRegionIsRefused) {
    // Makes the creation of regions fail. A store cannot exist without one, so the constructor
    // returns null and shows a box, and callers must test the result.
    recorder.failRegions = true;
    EXPECT_EQ(newStore(window, env, "s", 100, 100, nullptr), nullptr);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "Error");
    // Only the fixed part of the text is searched for, as more may follow it.
    EXPECT_NE(host.boxes.back().text.find("No polygon-region created in store, in store at"), std::string::npos);
}
