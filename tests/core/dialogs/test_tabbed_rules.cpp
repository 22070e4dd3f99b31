// The rules of the tabbed property window over plain values: pages, captions and sizes, where
// pictures go, the development modes and the text buttons, the time texts, what each page stores
// and counts as changed (nothing the user did not change), and the content page's additions and
// removals with their reference counts, through commit and cancel.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "dialogs/tab_content.h"
#include "dialogs/tab_pages.h"
#include "dialogs/tabbed_dialog.h"
#include "frame/strlist.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "items/product_iface.h"
#include "list/los.h"
#include "model/attribute.h"
#include "test_reader_fixture.h"

namespace {

// The example diagram in the source tree. The names, counts and stamps expected below come from
// it. sourceRoot() must end with a separator, since the path is simply joined on.
std::string examplePath() { return sourceRoot() + "dist/examples/Orderflode.q9"; }

// Each test reads the example diagram afresh, so changes to objects, products and reference counts
// do not carry over through the diagram. The flow f1 comes with an article tree and f5 without
// one, which gives the content page both of its starting points.
class TabbedRules : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        ASSERT_EQ(readDiagramFile(window, env, examplePath().c_str()), READ_DONE);
        p1 = find<Process>(PROCESS_Q9, "p1");
        f1 = find<Pipe>(PIPE_Q9, "f1");
        f5 = find<Pipe>(PIPE_Q9, "f5");
        // The tests follow these pointers without checking. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(p1 && f1 && f5);
        // Both flows are made advanced by hand, since a simple flow has no tabbed window.
        f1->avancerat = f5->avancerat = 1;
    }
    // A product that no longer exists gives -1, so a freed record can't be mistaken for one with a
    // count of 0.
    int refs(const char *product) {
        product_record *p = findProduct(product);
        return p ? p->refCount : -1;
    }
    int itemRefs(const char *name) {
        item_record *r = findItemRecord(name);
        return r ? r->refCount : -1;
    }
    // The order matters, as the expected vectors below are written in it: Orderpaket, Varor,
    // Orderblankett, Skruv, Mutter.
    std::vector<int> counts() {
        return {refs("Orderpaket"), refs("Varor"), itemRefs("Orderblankett"), itemRefs("Skruv"), itemRefs("Mutter")};
    }
    Process *p1 = nullptr;
    Pipe *f1 = nullptr, *f5 = nullptr;
};

// ---- kinds, captions, sizes ---------------------------------------------------------------------

TEST_F(TabbedRules, EachKindHasItsPagesAndCaptions) {
    // A page count of 0 means that the kind has no tabbed window. The fifth caption, index 4, is
    // checked because it differs on the border.
    struct Case {
        Q9Obj *object;
        int pages;
        const char *fifth;
    } cases[] = {
        {p1, 6, " Service "},
        {env->border, 6, "Författare"},
        {find<Store>(STORE_Q9, "s1"), 6, " Service "},
        {find<Resource>(RESOURCE_Q9, "r1"), 6, " Service "},
        {f1, 7, " Service "},
        {find<Event>(EVENT_Q9, "e1"), 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object->name);
        EXPECT_EQ(tabPageCount(c.object), c.pages);
        EXPECT_EQ(isTabbedDialogKind(c.object), c.pages != 0);
        const char *fifth = tabCaption(c.object, 4);
        EXPECT_STREQ(fifth ? fifth : "(none)", c.fifth ? c.fifth : "(none)");
        // Index 6 exists for the seven pages of a flow; for the others the caption is null.
        EXPECT_EQ(tabCaption(c.object, 6) != nullptr, c.pages == 7);
    }
    EXPECT_STREQ(tabCaption(f1, 6), " Flödesinnehåll ");
    EXPECT_STREQ(tabCaption(p1, 0), " Egenskaper ");
    f5->avancerat = 0;
    EXPECT_FALSE(isTabbedDialogKind(f5)) << "a simple flow gets the simple window";
}

TEST_F(TabbedRules, TheSizeIsThreeQuartersOfTheDrawingAreaFittedIntoTheWorkArea) {
    // The drawing area is the back buffer, screen-sized; the diagram's extent plays no part.
    env->screenWidth = 1001;
    // Whole-number division cuts the size: three quarters of 1001 is 750 and of 601 is 450. The
    // extent below is four times as large, so using it would give 3003 by 1803.
    env->screenHeight = 601;
    env->dia_maxX = 4004;
    env->dia_maxY = 2404;
    EXPECT_EQ(tabbedDialogSize(env).width, 750);
    EXPECT_EQ(tabbedDialogSize(env).height, 450);
    // Without a diagram there is no drawing area, and a fixed size is used.
    EXPECT_EQ(tabbedDialogSize(nullptr).width, 800);
    EXPECT_EQ(tabbedDialogSize(nullptr).height, 600);
    const Q9Rect area{0, 0, 1024, 738};
    // In the second row the window is 750 by 450 and sticks out to the right and below. It keeps
    // its size and moves to 1024 - 750 = 274 and 738 - 450 = 288.
    struct Case {
        Q9Rect window, fitted;
    } cases[] = {
        {{100, 50, 850, 500}, {100, 50, 850, 500}},      // inside: unchanged
        {{400, 300, 1150, 750}, {274, 288, 1024, 738}},  // moved back in
        {{30, 20, 3102, 2324}, {0, 0, 1024, 738}},       // larger: cut to the area
        {{-50, -10, 700, 440}, {0, 0, 750, 450}},
    };
    for (const Case &c : cases) {
        const Q9Rect r = fitWindowInto(c.window, area);
        EXPECT_EQ(r.left, c.fitted.left);
        EXPECT_EQ(r.top, c.fitted.top);
        EXPECT_EQ(r.right, c.fitted.right);
        EXPECT_EQ(r.bottom, c.fitted.bottom);
    }
}

TEST_F(TabbedRules, PicturesAreCentredClippedOrFramedEmpty) {
    const TabbedLayout l = tabbedLayout(744, 421);
    EXPECT_EQ(l.tab.left, 10);
    // The order of the whole-number steps counts: 2 * 744 / 3 is 496, less 30 is 466.
    EXPECT_EQ(l.tab.right - l.tab.left, 2 * 744 / 3 - 30);
    EXPECT_EQ(l.ok.left, 744 - 140);
    EXPECT_EQ(l.cancel.top, 421 - 40);
    // 734 * 65 / 100 is cut to 477, and 12 more gives 489. With the bottom at 227 this agrees with
    // the frame used for the pictures below.
    EXPECT_EQ(l.frame.left, (744 - 10) * 65 / 100 + 12);
    EXPECT_EQ(l.frame.bottom, 421 - 194);
    const Q9Rect f{489, 12, 730, 227}; // 241 x 215
    // In the first row the picture is 41 by 15 in a frame of 241 by 215, so 100 is left over on
    // each side and it starts at 589, 112. The edge starts two pixels further left and up, at 587,
    // 110, and ends where the picture ends, at 630, 127.
    struct Case {
        int bw, bh, has;
        PicturePlace want;
    } cases[] = {
        {41, 15, 1, {589, 112, 41, 15, {587, 110, 630, 127}}},      // smaller: centred
        {600, 100, 1, {489, 69, 241, 100, {487, 67, 730, 169}}},    // wider: from the left, clipped
        {60, 900, 1, {579, 12, 60, 215, {577, 10, 639, 227}}},      // taller: from the top, clipped
        {0, 0, 0, {489, 12, 0, 0, {489, 12, 730, 227}}},            // none: the frame itself
    };
    for (const Case &c : cases) {
        const PicturePlace p = framePicturePlace(f, c.bw, c.bh, c.has);
        EXPECT_EQ(p.x, c.want.x) << c.bw;
        EXPECT_EQ(p.y, c.want.y) << c.bw;
        EXPECT_EQ(p.width, c.want.width) << c.bw;
        EXPECT_EQ(p.height, c.want.height) << c.bw;
        EXPECT_EQ(p.edge.left, c.want.edge.left) << c.bw;
        EXPECT_EQ(p.edge.top, c.want.edge.top) << c.bw;
        EXPECT_EQ(p.edge.right, c.want.edge.right) << c.bw;
        EXPECT_EQ(p.edge.bottom, c.want.edge.bottom) << c.bw;
    }
    const PicturePlace person = personPicturePlace(200, 300, 1);
    // A picture of 200 by 300 is cut to 70 by 95, the largest a person's picture gets here.
    EXPECT_EQ(person.width, 70);
    EXPECT_EQ(person.height, 95);
    EXPECT_EQ(person.edge.right, 425);
    const PicturePlace none = personPicturePlace(0, 0, 0);
    EXPECT_EQ(none.edge.left, 353);
    EXPECT_EQ(none.edge.top, 173);
    // The empty frame is two pixels wider and higher than the largest picture. From 353 it reaches
    // 425, the same right edge as the full-size picture above.
    EXPECT_EQ(none.edge.right - none.edge.left, 72);
    EXPECT_EQ(none.edge.bottom - none.edge.top, 97);
}

TEST_F(TabbedRules, LayerBitsAreLayersOneToEight) {
    EXPECT_EQ(setLayerBit(0, 1), 0x1u);
    // Layer n is bit n - 1, so layer 8 adds 0x80 to the 0x1 already there.
    EXPECT_EQ(setLayerBit(0x1, 8), 0x81u);
    EXPECT_EQ(clearLayerBit(0x81, 1), 0x80u);
    EXPECT_EQ(testLayerBit(0x10, 5), 1);
    EXPECT_EQ(testLayerBit(0x10, 4), 0);
    // Outside 1 to 8 the mask comes back unchanged and a test answers 0, even with every bit set.
    // Layer 9 must not reach bit 0x100, and 0 or -1 must not end in a negative shift.
    for (int n : {0, 9, -1}) {
        EXPECT_EQ(setLayerBit(0x3, n), 0x3u) << n;
        EXPECT_EQ(testLayerBit(0xFFFFFFFF, n), 0) << n;
    }
}

// ---- modes and text buttons ------------------------------------------------------------------

TEST_F(TabbedRules, TheDevelopmentModeDecidesTheTextButtons) {
    Border *b = static_cast<Border *>(env->border);
    // editType is a mask of the texts that already have an open editor; their buttons go off
    // whatever the mode. The line counts matter in Produktion, where a description or notes
    // without lines can't be opened.
    struct Case {
        int planning, project, production;
        int descLines, noteLines, editType;
        TextButtons want;
    } cases[] = {
        {1, 0, 0, 0, 0, 0, {1, 1, 0}}, // Planering: no Logg
        {0, 1, 0, 3, 1, 0, {1, 1, 0}}, // Projekt: no Logg
        {0, 0, 1, 0, 2, 0, {0, 1, 1}}, // Produktion without a description
        {0, 0, 1, 1, 0, 0, {1, 0, 1}},
        {1, 0, 1, 0, 0, 0, {1, 1, 0}}, // Planering wins over Produktion
        {0, 0, 0, 0, 0, 0, {1, 1, 1}}, // no mode
        {0, 0, 0, 0, 0, TEXT_BUTTON_LOG | TEXT_BUTTON_DESCRIPTION, {0, 1, 0}}, // editors open
    };
    for (const Case &c : cases) {
        b->props.status[BORDER_PLANNING] = c.planning;
        b->props.status[BORDER_PROJECT] = c.project;
        b->props.status[BORDER_PRODUCTION] = c.production;
        const TextButtons t = textButtonStates(b, c.descLines, c.noteLines, c.editType);
        SCOPED_TRACE(testing::Message() << c.planning << c.project << c.production << " " << c.descLines << c.noteLines);
        EXPECT_EQ(t.description, c.want.description);
        EXPECT_EQ(t.notes, c.want.notes);
        EXPECT_EQ(t.log, c.want.log);
        // textButtonUsable isn't told about open editors, so the two can be compared just where
        // none is open.
        if (!c.editType) {
            EXPECT_EQ(textButtonUsable(b, TEXT_BUTTON_DESCRIPTION, c.descLines, c.noteLines), t.description);
            EXPECT_EQ(textButtonUsable(b, TEXT_BUTTON_NOTES, c.descLines, c.noteLines), t.notes);
            EXPECT_EQ(textButtonUsable(b, TEXT_BUTTON_LOG, c.descLines, c.noteLines), t.log);
        }
    }
    // A mode word of 2 counts as set.
    b->props.status[BORDER_PLANNING] = 2;
    // Notes and description have lines here, so the log is off because of the mode word alone: it
    // is tested for being set, not for being 1.
    EXPECT_EQ(textButtonStates(b, 1, 1, 0).log, 0);
    // 5 is no mode. The answer is 0 with one panic, which is cleared afterwards because it was
    // expected.
    EXPECT_EQ(diagramModeWord(b, 5), 0);
    EXPECT_EQ(panicCount(), 1);
    resetPanicCounter();
}

TEST_F(TabbedRules, ALineCountShowsOnlyForAText) {
    // A single line that is empty or just a line break counts as no text, but two empty lines
    // count as two. The special case therefore applies to a list of one line, not to empty lines
    // as such.
    struct Case {
        std::vector<const char *> texts;
        int shown;
    } cases[] = {{{}, 0}, {{""}, 0}, {{"\n"}, 0}, {{"a"}, 1}, {{"", ""}, 2}, {{"\n", "x", "y"}, 3}};
    for (const Case &c : cases) {
        strlist *l = nullptr;
        strlist_create(&l, 4);
        for (const char *t : c.texts) strlist_append(l, t);
        EXPECT_EQ(shownLineCount(l), c.shown) << c.texts.size();
        strlist_free(l);
    }
    EXPECT_EQ(shownLineCount(nullptr), 0);
}

TEST_F(TabbedRules, ATimeStampWithoutALocalTimeShowsNoDate) {
    char text[256];
    const std::string prefix = "Senast ändrad: ";
    // The small numbers some files give with a person list or the pictures are no times either.
    for (int64_t stamp : {(int64_t)0, (int64_t)-1, (int64_t)INT32_MIN, (int64_t)7, (int64_t)20, (int64_t)315532799}) EXPECT_EQ(changedText(text, sizeof text, stamp), prefix) << stamp;
    changedText(text, sizeof text, 1718000300);
    const std::string shown = text;
    EXPECT_EQ(shown.compare(0, prefix.size(), prefix), 0);
    // The stamp lies in the middle of 2024, so the year holds in any time zone. The day and the
    // hour do not, and are left unchecked.
    EXPECT_NE(shown.find(" 2024 kl: "), std::string::npos) << shown;
    char stamp[64];
    // The month is printed as it stands, 1 as 01, unlike the month of a C struct tm, which counts
    // from 0. The fourth value and the seconds are not printed. The next line shows that a year of
    // five digits is not cut.
    EXPECT_STREQ(logEntryStamp(stamp, sizeof stamp, Q9LocalTime{2024, 1, 5, 5, 9, 3, 7}), "2024-01-05 09:03:");
    EXPECT_STREQ(logEntryStamp(stamp, sizeof stamp, Q9LocalTime{12345, 11, 30, 0, 23, 59, 0}), "12345-11-30 23:59:");
}

// ---- the property page ---------------------------------------------------------------------------

// The fields as the page shows the copy.
struct Shown {
    // These strings hold the text that f points into. Whoever assigns one of them must set the
    // matching pointer in f again, as the cases below do, since the assignment may move the
    // characters.
    std::string designation, summary, version;
    PropertyFields f;
    Shown(const Q9Obj *copy, const role_record &r, const Q9List *references) {
        designation = r.shortDesignation;
        // The lines are joined with a carriage return and line feed between them and none after
        // the last, the form in which a multi-line edit field holds them. Storing has to split
        // them the same way.
        for (int32_t i = 0; r.shortText && i < r.shortText->count; ++i)
            summary += std::string(i ? "\r\n" : "") + r.shortText->items[i];
        f.designation = designation.c_str();
        f.summary = summary.c_str();
        f.references = references;
        // The list of boxes for a kind ends with 0. Keeping present apart from checked lets the
        // store tell a box that is not ticked from one the kind does not have.
        for (const int *id = propertyBoxes(copy->id); *id; ++id) {
            f.present |= 1u << propertyBoxBit(*id);
            if (propertyBoxChecked(copy, *id)) f.checked |= 1u << propertyBoxBit(*id);
        }
        // The border alone has a version field here; for other kinds f.version keeps its default.
        if (copy->id == BORDER_Q9) {
            char v[40];
            version = versionText(v, sizeof v, copy);
            f.version = version.c_str();
        }
    }
};

TEST_F(TabbedRules, ThePropertyPageStoresOnlyWhatDiffers) {
    // Each case takes a fresh copy as shown, lets edit play the user or another window, and states
    // whether that counts as a change. The status word of 2 is set after the boxes were read: a
    // ticked box and a word of 2 both mean yes, so the word isn't rewritten as 1.
    struct Case {
        const char *what;
        void (*edit)(Shown &, role_record &);
        bool changed;
        void (*check)(const role_record &);
    } cases[] = {
        {"untouched", [](Shown &, role_record &) {}, false, [](const role_record &r) { EXPECT_EQ(r.lastChange, 1718000300); }},
        {"designation", [](Shown &s, role_record &) { s.designation = "Ny"; s.f.designation = s.designation.c_str(); }, true,
         [](const role_record &r) { EXPECT_STREQ(r.shortDesignation, "Ny"); EXPECT_EQ(r.lastChange, 4242); }},
        {"summary modified, same lines", [](Shown &s, role_record &) { s.f.summaryModified = 1; }, false,
         [](const role_record &r) { EXPECT_EQ(r.shortText->count, 1); }},
        {"summary modified, other lines",
         [](Shown &s, role_record &) { s.summary = "Ett\r\nTvå"; s.f.summary = s.summary.c_str(); s.f.summaryModified = 1; }, true,
         [](const role_record &r) { ASSERT_EQ(r.shortText->count, 2); EXPECT_STREQ(r.shortText->items[1], "Två"); }},
        {"a status word of 2 stays 2", [](Shown &, role_record &r) { r.status[PROCESS_RUNNING] = 2; }, false,
         [](const role_record &r) { EXPECT_EQ(r.status[PROCESS_RUNNING], 2); }},
        {"a box cleared", [](Shown &s, role_record &) { s.f.checked &= ~(1u << propertyBoxBit(PROP_CRITICAL)); }, true,
         [](const role_record &r) { EXPECT_EQ(r.status[PROCESS_CRITICAL], 0); }},
        {"the description came back from an editor", [](Shown &, role_record &r) { r.freeText->changed = 1; }, true,
         [](const role_record &r) { EXPECT_EQ(r.freeText->changed, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Process *copy = cloneKind(p1);
        role_record &r = copy->props;
        // A list of its own with the same content, so that the references are compared by what
        // they say and not by being the same list.
        Q9List *refs = lolos_deepCopy(r.documentReferences);
        Shown s(copy, r, refs);
        c.edit(s, r);
        // Asked before the store, because storing brings the record in line with the fields and
        // would leave nothing to find.
        EXPECT_EQ(propertyPageChanged(copy, &r, s.f), c.changed);
        // 4242 is the time of the store. It reaches lastChange when something changed; the
        // untouched case must keep the stamp from the file.
        storePropertyPage(copy, &r, s.f, 4242);
        EXPECT_EQ(r.changed, c.changed ? 1 : 0);
        c.check(r);
        lolos_free(refs);
        free_object(copy);
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(TabbedRules, TheVersionAndTheSimpleFlagOfTheOtherKinds) {
    // The border in the file has version 2.3, so that text changes nothing. A number too large
    // stops at INT32_MAX and a negative part is taken as written. Text without a number brings one
    // box and leaves both parts as they were.
    struct Case {
        const char *text;
        int boxes;
        int32_t major, minor;
        bool changed;
    } cases[] = {
        {"2.3", 0, 2, 3, false},
        {"3.14", 0, 3, 14, true},
        {"99999999999.-7", 0, INT32_MAX, -7, true},
        {"abc", 1, 2, 3, false},
        {"", 1, 2, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        host.boxes.clear();
        Border *copy = cloneKind(static_cast<Border *>(env->border));
        Shown s(copy, copy->props, copy->props.documentReferences);
        s.version = c.text;
        s.f.version = s.version.c_str();
        storePropertyPage(copy, &copy->props, s.f, 1);
        EXPECT_EQ((int)host.boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(host.boxes[0].title, "Q9: information");
        }
        EXPECT_EQ(copy->props.status[BORDER_VERSION_MAJOR], c.major);
        EXPECT_EQ(copy->props.status[BORDER_VERSION_MINOR], c.minor);
        EXPECT_EQ(copy->props.changed, c.changed ? 1 : 0);
        // Compares the copy's version with that of the border, which still has the old one because
        // nothing has been committed yet. After a commit there would be no difference to see.
        prepareTabbedCommit(copy, env->border, 0);
        EXPECT_EQ(copy->versionChanged, c.changed ? 1 : 0);
        free_object(copy);
    }
    // The boxes are cleared in each round, so this is the one from the last case, the empty text.
    EXPECT_EQ(host.boxes[0].text, "Fältet för versionnummer kan ej vara tomt.");
    // "Enkelt" shows clear; ticked, it clears the flow's "Avancerat".
    Pipe *copy = cloneKind(f1);
    Shown s(copy, copy->props, copy->props.documentReferences);
    EXPECT_FALSE(propertyPageChanged(copy, &copy->props, s.f));
    // The box is the opposite of the flag: avancerat is 1 while it stands clear, and ticking it
    // stores 0.
    s.f.checked |= 1u << propertyBoxBit(PROP_SIMPLE);
    EXPECT_TRUE(propertyPageChanged(copy, &copy->props, s.f));
    storePropertyPage(copy, &copy->props, s.f, 1);
    EXPECT_EQ(copy->avancerat, 0);
    // A cloned flow holds a reference on its article tree. It is given back before the copy is
    // freed, or the products' counts would stay one too high.
    releaseCopyArticles(copy, f1);
    free_object(copy);
}

TEST_F(TabbedRules, AnAutomaticProcessIsNarrowedOnCommit) {
    Process *copy = cloneKind(p1);
    copy->props.status[PROCESS_AUTOMATIC] = 1;
    // The width is taken off once, when the copy is prepared. The commit hands the finished
    // rectangle over, so the process ends 50 narrower and not 100.
    const int32_t right = copy->mRect.right;
    prepareTabbedCommit(copy, p1, 0);
    EXPECT_EQ(copy->mRect.right, right - 50);
    EXPECT_TRUE(commitTabbedCopy(p1, copy, env));
    EXPECT_EQ(p1->mRect.right, right - 50);
    free_object(copy);
}

// ---- the attribute page --------------------------------------------------------------------------

TEST_F(TabbedRules, TheAttributePageRewritesNothingWhileTheRowsStand) {
    // A value-less row without a formula and a deviation flag: neither may make a change.
    addAttribute(p1->attributes, "Tom", nullptr, ATTR_VALUE_ROW, nullptr);
    // The row just added is element 3, after the three in the file. The flag is set before
    // cloning, so the copy and the process carry the same.
    static_cast<attribute *>(p1->attributes->elements[3])->flags |= ATTR_DEVIATION;
    Process *copy = cloneKind(p1);
    // The page works on rows of texts. Column 0 is the row number and column 2 the value, as the
    // replacements below use them.
    Q9List *rows = attributesToLolos(copy->attributes, createlist(6));
    EXPECT_FALSE(attributePageChanged(copy, p1, &copy->props, rows));
    storeAttributePage(copy, p1, &copy->props, rows);
    EXPECT_EQ(copy->props.changed, 0);
    EXPECT_TRUE(static_cast<attribute *>(copy->attributes->elements[3])->flags & ATTR_DEVIATION) << "kept as it was";
    // A row whose value differs: rebuilt from the rows, renumbered, changed.
    Q9List *row = static_cast<Q9List *>(rows->elements[1]);
    // los_replaceCopy hands back the text it replaced, and the caller frees it.
    wfree(los_replaceCopy(row, "9", 0));
    wfree(los_replaceCopy(row, "1300", 2));
    EXPECT_TRUE(attributePageChanged(copy, p1, &copy->props, rows));
    storeAttributePage(copy, p1, &copy->props, rows);
    EXPECT_EQ(copy->props.changed, 1);
    const attribute *a = static_cast<const attribute *>(copy->attributes->elements[1]);
    EXPECT_STREQ(a->value, "1300");
    // The row was given number 9, but the rebuilt attribute gets its number from its place: the
    // second element is row 2.
    EXPECT_EQ(a->row, 2);
    lolos_free(rows);
    free_object(copy);
}

// ---- the person pages ----------------------------------------------------------------------------

TEST_F(TabbedRules, ContactFieldsAreShownAndStoredAsTheyStand) {
    // A contact list holds one text per field in a fixed order, written as role, dot, field name,
    // equals sign and value. The position says which field it is, so an entry must not be left
    // out.
    Q9List *list = los_create(10);
    los_appendCopy(list, "ÄGAR.NAMN=Anna Berg");
    los_appendCopy(list, "ÄGAR.ANSTÄLLNINGSNR");
    const std::string longDepartment = "ÄGAR.AVDELNING=" + std::string(30, 'L');
    los_appendCopy(list, longDepartment.c_str());
    EXPECT_STREQ(contactFieldValue(list, 0), "Anna Berg");
    EXPECT_STREQ(contactFieldValue(list, 1), "") << "no value part";
    EXPECT_STREQ(contactFieldValue(list, 7), "") << "no entry";
    struct Diff {
        // Tells whether a field counts as a difference, which is narrower than whether storing
        // would write it. An emptied field does not count, nor does text typed for an entry
        // without a value part, though setContactField writes "12" into that very entry below.
        int position;
        const char *text;
        int differs;
    } diffs[] = {{0, "Anna Berg", 0}, {0, "Bo", 1}, {0, "", 0}, {1, "77", 0}, {5, "Lund", 1}, {5, "", 0}};
    for (const Diff &d : diffs) EXPECT_EQ(contactFieldDiffers(list, d.position, d.text), d.differs) << d.position << d.text;
    // Equal: untouched, however long; different: replaced under its own name; missing: made.
    EXPECT_EQ(setContactField(std::string(30, 'L').c_str(), list, 2, "ÄGAR"), 0);
    EXPECT_EQ(setContactField("12", list, 1, "ÄGAR"), 1);
    EXPECT_STREQ(static_cast<const char *>(list->elements[1]), "ÄGAR.ANSTÄLLNINGSNR=12");
    // The list has three entries and the field is the sixth. The places between are filled so that
    // it lands at index 5, which makes the count six.
    EXPECT_EQ(setContactField("Lund", list, 5, "ÄGAR"), 1);
    EXPECT_STREQ(static_cast<const char *>(list->elements[5]), "ÄGAR.POSTORT=Lund");
    EXPECT_EQ(list->count, 6u);
    los_freeDeep(list);
}

TEST_F(TabbedRules, APersonPageStoresItsFieldsAndStampsAChange) {
    Process *copy = cloneKind(p1);
    role_record &r = copy->props;
    const char *texts[10];
    // The pointers lead into the copy's own list, as if the window showed the fields and nobody
    // typed.
    for (int i = 0; i < 10; ++i) texts[i] = contactFieldValue(r.responsible, i);
    EXPECT_FALSE(personPageChanged(&r, TAB_PAGE_RESPONSIBLE, texts));
    storePersonPage(&r, TAB_PAGE_RESPONSIBLE, texts, 99);
    EXPECT_EQ(r.changed, 0);
    // The 20 was read from the file; a store without a change must not replace it with 99.
    EXPECT_EQ(r.responsibleNumber, 20) << "no stamp without a change";
    // An emptied field empties the entry, though it asks no question.
    texts[0] = "";
    // Not a change to ask about, yet the store below writes the empty value and stamps 99. The
    // question and the store follow separate rules.
    EXPECT_FALSE(personPageChanged(&r, TAB_PAGE_RESPONSIBLE, texts));
    storePersonPage(&r, TAB_PAGE_RESPONSIBLE, texts, 99);
    EXPECT_STREQ(lons_find("ANSVARIG.NAMN", r.responsible), "ANSVARIG.NAMN=");
    EXPECT_EQ(r.responsibleNumber, 99);
    EXPECT_STREQ(personRole(TAB_PAGE_SERVICE), "SERVICE");
    // Page 5 belongs to no person, so it has no list.
    EXPECT_EQ(personList(&r, 5), nullptr);
    free_object(copy);
}

// ---- the options page ----------------------------------------------------------------------------

TEST_F(TabbedRules, TheOptionsPageStoresPathsAndLayers) {
    Process *copy = cloneKind(p1);
    role_record &r = copy->props;
    ASSERT_EQ(r.pictures->count, 1u);
    OptionsFields f;
    f.paths[0] = picturePath(&r, 0);
    // All eight layer boxes are on the page, and checked takes the lowest eight bits of the mask
    // as they stand.
    f.present = 0xFF;
    f.checked = r.layers & 0xFF;
    EXPECT_FALSE(optionsPageChanged(&r, f));
    storeOptionsPage(&r, f, 7);
    EXPECT_EQ(r.changed, 0);
    // A path in the third field is put at its own place; layers 1 and 5.
    f.paths[2] = "ansvarig.bmp";
    // 0x11 is bit 0 and bit 4, which are layers 1 and 5.
    f.checked = 0x11;
    EXPECT_TRUE(optionsPageChanged(&r, f));
    storeOptionsPage(&r, f, 7);
    // The list had one path and the new one belongs at index 2. An empty text is put at index 1,
    // because the place in the list says which picture a path is for.
    ASSERT_EQ(r.pictures->count, 3u);
    EXPECT_STREQ(picturePath(&r, 1), "");
    EXPECT_STREQ(picturePath(&r, 2), "ansvarig.bmp");
    EXPECT_EQ(r.layers & 0xFF, 0x11u);
    EXPECT_EQ(r.pictureNumber, 7);
    EXPECT_TRUE(tabbedCommitAllowed(&r));
    // The page itself stores a mask without layers. It is the commit check that turns it down, so
    // it must be asked after the store.
    f.checked = 0;
    storeOptionsPage(&r, f, 7);
    EXPECT_FALSE(tabbedCommitAllowed(&r)) << "an object belongs to a layer";
    char label[100];
    EXPECT_STREQ(optionsPathLabel(label, sizeof label, PROCESS_Q9, 3), "Sökväg till bild på processervice");
    EXPECT_STREQ(optionsPathLabel(label, sizeof label, STORE_Q9, 0), "Sökväg till lagerbild");
    EXPECT_STREQ(optionsPathLabel(label, sizeof label, BORDER_Q9, 3), "Sökväg till bild på diagramförfattare");
    free_object(copy);
}

// Every layer mask against every set of ticked boxes (GCC 12 once compiled this comparison into
// a change for every set layer).
TEST_F(TabbedRules, LayerBoxesChangeExactlyTheLayersThatDiffer) {
    // Starts out empty and without pictures, and the fields keep their default paths, so the
    // layers are all that can differ.
    role_record r{};
    int wrong = 0;
    for (uint32_t layers = 0; layers < 256; ++layers)
        for (uint32_t boxes = 0; boxes < 256; ++boxes) {
            // Set again for each pair, since the store below overwrites the mask.
            r.layers = layers | 0x100; // a bit beyond the eight boxes stays
            r.changed = 0;
            OptionsFields f;
            f.present = 0xFF;
            f.checked = boxes;
            const int differs = optionsPageChanged(&r, f);
            storeOptionsPage(&r, f, 1);
            // A pair is right when the question, the changed mark and the stored mask all agree:
            // equal masks give no change, others give one, and bit 0x100 is still there. Counting
            // the misses avoids a report for each of the 65536 pairs.
            if (differs != (layers != boxes) || r.changed != (layers != boxes) || r.layers != (boxes | 0x100)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// ---- the content page ----------------------------------------------------------------------------

TEST_F(TabbedRules, AFlowWithoutArticlesGetsATreeNamedByItsDiagramAndLabel) {
    // The name is the path up to the dot, then a slash and the flow's label. The dot is looked for
    // in the whole path, so one in a folder name ends it too, as the second example shows.
    char name[300];
    EXPECT_STREQ(contentTopProductName(name, sizeof name, "C:\\a\\b.q9", "F"), "C:\\a\\b/F");
    EXPECT_STREQ(contentTopProductName(name, sizeof name, "C:\\a.b\\c", "F"), "C:\\a/F");
    EXPECT_TRUE(isNewDiagramPath("C:\\x\\Nytt Diagram(2).q9"));
    EXPECT_FALSE(isNewDiagramPath("C:\\x\\Orderflode.q9"));
    Pipe *copy = cloneKind(f5);
    ASSERT_TRUE(makeCopyArticleTree(copy, "C:\\a\\b.q9"));
    EXPECT_STREQ(copy->articles->name, "C:\\a\\b/Tord");
    // Looked at only: no change, and nothing given to the flow.
    EXPECT_FALSE(contentPageChanged(copy, f5, &copy->props));
    // The tree was made just to have something to show. Still without entries, it is taken off the
    // copy and its product record goes as well.
    giveBackUnusedTree(copy, f5);
    EXPECT_EQ(copy->articles, nullptr);
    EXPECT_EQ(findProduct("C:\\a\\b/Tord"), nullptr);
    // Given an article, the page changed the copy and the commit hands the tree to the flow.
    makeCopyArticleTree(copy, "C:\\a\\b.q9");
    EXPECT_EQ(addProductOrItem(copy->articles, "ITEM=Skruv"), CONTENT_ARTICLE);
    EXPECT_TRUE(contentPageChanged(copy, f5, &copy->props));
    // The same call now leaves the tree alone, because it holds an article. It can therefore come
    // before every commit.
    giveBackUnusedTree(copy, f5);
    ASSERT_TRUE(commitTabbedCopy(f5, copy, env));
    free_object(copy);
    ASSERT_TRUE(f5->articles);
    EXPECT_EQ(f5->articles->refCount, 1) << "the flow holds the one reference the copy had";
}

TEST_F(TabbedRules, CountsRunThroughTheSubProducts) {
    // T has two articles and names S, which has three. That is five articles and one sub-product,
    // six in all. The sub-product is entered by name, so the count has to look S up.
    product_record *top = getOrCreateProduct("T", 1, 2);
    product_record *sub = getOrCreateProduct("S", 0, 3);
    los_appendCopy(top->articles, "Std=a");
    los_appendCopy(top->articles, "Std=b");
    los_appendCopy(top->subProducts, "S");
    for (const char *a : {"Std=c", "Std=d", "Std=e"}) los_appendCopy(sub->articles, a);
    const ContentCounts c = contentCounts(top);
    EXPECT_EQ(c.total, 6);
    EXPECT_EQ(c.subProducts, 1);
    EXPECT_EQ(c.articles, 5);
    EXPECT_EQ(contentCounts(nullptr).total, 0);
}

TEST_F(TabbedRules, AddingAndRemovingKeepTheCountsOfTheSharedProducts) {
    const std::vector<int> read = counts();
    EXPECT_EQ(read, (std::vector<int>{1, 2, 1, 2, 2}));
    Pipe *copy = cloneKind(f1);
    product_record *top = copy->articles;
    EXPECT_EQ(counts(), (std::vector<int>{2, 3, 2, 3, 3})) << "the copy's one reference on its whole tree";

    // The keys are the texts a drop or a choice would give: a kind, an equals sign and a name, for
    // articles with or without a handler before the name. What can't be added returns
    // CONTENT_NOTHING and tells the user with one box.
    struct Case {
        const char *key;
        int result;
        int boxes;
    } keys[] = {
        {"ITEM=Bricka", CONTENT_ARTICLE, 0},          // a new article
        {"ITEM=Std=Skruv", CONTENT_ARTICLE, 0},       // a known one, with its handler
        {"PRODUCT=Varor", CONTENT_SUBPRODUCT, 0},     // a second way to Varor
        {"PRODUCT=Orderpaket", CONTENT_NOTHING, 1},   // itself
        {"COLOUR=red", CONTENT_NOTHING, 1},
        {"noequals", CONTENT_NOTHING, 1},
    };
    for (const Case &k : keys) {
        host.boxes.clear();
        EXPECT_EQ(addProductOrItem(top, k.key), k.result) << k.key;
        EXPECT_EQ((int)host.boxes.size(), k.boxes) << k.key;
    }
    EXPECT_EQ(itemRefs("Bricka"), 2);
    // The flow and its copy share the record Orderpaket, which has two references, so each entry
    // added counts twice. Skruv goes from 3 to 5 by itself. Varor goes from 3 to 5 and takes its
    // own articles along: Skruv to 7 and Mutter to 5.
    EXPECT_EQ(counts(), (std::vector<int>{2, 5, 2, 7, 5}));
    // Varor inside Varor would hold itself.
    product_record *varor = findProduct("Varor");
    host.boxes.clear();
    // Orderpaket already holds Varor. The opposite entry would close a ring, and a walk through
    // the sub-products would find no end.
    EXPECT_EQ(addProductOrItem(varor, "PRODUCT=Orderpaket"), CONTENT_NOTHING);
    EXPECT_EQ(host.boxes.size(), 1u);
    // An article entry over 260 characters is refused before any count moves.
    const std::string tooLong = "ITEM=" + std::string(300, 'x');
    EXPECT_EQ(addProductOrItem(top, tooLong.c_str()), CONTENT_NOTHING);
    // The refusal comes before the item record is made, so none is left under the long name.
    EXPECT_EQ(findItemRecord(std::string(300, 'x').c_str()), nullptr);

    // Removing: the last references ask first ("Nej" keeps it), others go at once.
    host.boxes.clear();
    host.answers = {Q9_IDNO};
    // Bricka was added without a handler and is entered as "Std=Bricka". Both of its references
    // come from this one entry, so removing it would be the last time and the question is asked.
    EXPECT_EQ(removeArticle(nullptr, top, "Std=Bricka"), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Varning");
    EXPECT_EQ(host.boxes[0].text, "Du är på väg att ta bort artiklen  'Bricka'  för sista gången.\nVill du verkligen fortsätta?");
    host.answers = {Q9_IDYES};
    EXPECT_EQ(removeArticle(nullptr, top, "Std=Bricka"), 1);
    EXPECT_EQ(findItemRecord("Bricka"), nullptr);
    host.boxes.clear();
    EXPECT_EQ(removeArticle(nullptr, top, "Std=Skruv"), 1);
    // Takes off what adding Varor put on: Varor falls from 5 to 3 and Mutter from 5 to 3. Skruv,
    // already down from 7 to 5 by the line above, also ends at 3.
    EXPECT_EQ(removeSubProduct(nullptr, top, "Varor"), 1);
    EXPECT_TRUE(host.boxes.empty()) << "Varor and Skruv are carried elsewhere too";
    EXPECT_EQ(removeSubProduct(nullptr, top, "Saknas"), 0);
    EXPECT_EQ(counts(), (std::vector<int>{2, 3, 2, 3, 3}));
    // Cancel gives the copy's reference back: the counts are those read.
    releaseCopyArticles(copy, f1);
    // The reference has been given back above, so freeing the copy must not touch the counts
    // again.
    free_object(copy);
    EXPECT_EQ(counts(), read);
}

TEST_F(TabbedRules, RemovingASubProductForTheLastTimeAsksAndFreesIt) {
    Pipe *copy = cloneKind(f1);
    product_record *top = copy->articles;
    ASSERT_EQ(addProductOrItem(top, "PRODUCT=Extra"), CONTENT_SUBPRODUCT);
    ASSERT_EQ(addProductOrItem(findProduct("Extra"), "ITEM=Lock"), CONTENT_ARTICLE);
    // Both counts are 2 for the same reason: Orderpaket is held by the flow and the copy, and each
    // passes its reference down through Extra to Lock.
    EXPECT_EQ(refs("Extra"), 2);
    EXPECT_EQ(itemRefs("Lock"), 2);
    host.answers = {Q9_IDCANCEL};
    EXPECT_EQ(removeSubProduct(nullptr, top, "Extra"), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "Du är på väg att ta bort produkten  'Extra'  och dess nedbrytning för sista gången.\nVill du verkligen fortsätta?");
    host.answers = {Q9_IDYES};
    // With the product its own articles lose their references. Lock was held through Extra alone,
    // so its record goes too.
    EXPECT_EQ(removeSubProduct(nullptr, top, "Extra"), 1);
    EXPECT_EQ(findProduct("Extra"), nullptr);
    EXPECT_EQ(findItemRecord("Lock"), nullptr);
    releaseCopyArticles(copy, f1);
    free_object(copy);
}

TEST_F(TabbedRules, AProductNamedInsideItselfLosesOnlyTheEntry) {
    // A file may name a product among its own sub-products; the walks never counted that entry.
    product_record *top = getOrCreateProduct("Egen", 1, 0);
    los_appendCopy(top->subProducts, "Egen");
    // A second reference beside the one from the creation, so the record survives the removal and
    // can be looked at afterwards. The two releases at the end match these two.
    articleTreeAddRef(top);
    const int held = top->refCount;
    // The entry goes, but the count stays, because the entry never added to it. Taking one off
    // here would free the record while the tree above still uses it.
    EXPECT_EQ(removeSubProduct(nullptr, top, "Egen"), 1);
    ASSERT_TRUE(productIsLive(top)) << "the tree above still holds it";
    EXPECT_EQ(top->refCount, held);
    EXPECT_EQ(top->subProducts->count, 0u);
    releaseProduct(top);
    releaseProduct(top);
    EXPECT_EQ(findProduct("Egen"), nullptr);
}

TEST_F(TabbedRules, TheContentPageComparesTheTreesAndBeeps) {
    Pipe *copy = cloneKind(f1);
    EXPECT_FALSE(contentPageChanged(copy, f1, &copy->props)) << "the same record";
    EXPECT_TRUE(host.beeps.empty());
    // The copy carrying another tree than the flow's.
    releaseCopyArticles(copy, f1);
    // The copy now holds the one reference on a product of its own, so releasing it at the end
    // also removes the record.
    copy->articles = getOrCreateProduct("Annan", 0, 1);
    los_appendCopy(copy->articles->articles, "Std=Skruv");
    EXPECT_TRUE(contentPageChanged(copy, f1, &copy->props));
    // The beep comes from the comparison, when it finds a difference. The comparison of the same
    // record above gave none.
    EXPECT_EQ(host.beeps, (std::vector<unsigned>{1200}));
    storeContentPage(copy, f1, &copy->props);
    EXPECT_EQ(copy->props.changed, 1);
    releaseCopyArticles(copy, f1);
    free_object(copy);
    EXPECT_EQ(findProduct("Annan"), nullptr);
}

TEST_F(TabbedRules, CommitHandsTheReferenceOverAndCloseKeepsTheFlags) {
    const std::vector<int> read = counts();
    Pipe *copy = cloneKind(f1);
    ASSERT_TRUE(commitTabbedCopy(f1, copy, env));
    // The commit empties the copy's pointer, so freeing the copy gives nothing back. The counts
    // match those read at the start: the flow's old reference is gone and the copy's has taken its
    // place.
    EXPECT_EQ(copy->articles, nullptr);
    free_object(copy);
    EXPECT_EQ(counts(), read);
    // Nothing is assigned to an object its diagram no longer holds.
    Process *loose = cloneKind(p1);
    // Both are clones that were never added to env. The commit looks for its target in the
    // diagram, does not find it and returns false, and both objects still belong to the test.
    Process *other = cloneKind(p1);
    EXPECT_FALSE(commitTabbedCopy(loose, other, env));
    free_object(other);
    // Close with nothing changed gives the source the copy's runtime flags.
    other = cloneKind(p1);
    setRuntimeUpdated(other, 1);
    setTextTemplate(other, 0);
    // The flags go from the copy to the source. One is set to 1 and the other to 0, which shows
    // that a cleared flag is passed on as well as a set one.
    passRuntimeFlags(p1, other);
    EXPECT_EQ(isRuntimeUpdated(p1), 1);
    EXPECT_EQ(getTextTemplate(p1), 0);
    free_object(other);
    free_object(loose);
}

} // namespace
