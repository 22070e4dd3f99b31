// The rules of the simple property window, the note dialog and the editors' texts over plain
// values: what OK stores and closing asks, picture paths, field numbers, the note's rectangle,
// faces and sizes, and the edit-control texts both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialog_text.h"
#include "dialogs/note_dialog.h"
#include "dialogs/simple_dialog.h"
#include "frame/strlist.h"
#include "list/los.h"
#include "list/sortkeys.h"
#include "test_model_fixture.h"

namespace {

// Checks OK and closing on clones, and the helpers of the note dialog and the editors on tables of
// plain values. The fixture adds a signal with designation, picture and layers 0x3, and a flow
// with layers 0x1. A test of OK or closing clones one of them, lets fieldsOf fill in what an
// untouched window would hold, changes a field, calls simpleDialogOk or simpleDialogClose, and
// compares the answer, and after OK the clone too, before free_object releases it.
class DialogRulesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        signal = add(newSignal(window, env, "s1", nullptr, nullptr, 0, 0, 100, 100, SIGNAL_NONE));
        copyBounded(signal->props.designation, sizeof signal->props.designation, "Klar");
        copyBounded(signal->props.picture, sizeof signal->props.picture, "bild.bmp");
        signal->props.layers = 0x3;
        flow = add(newPipe(window, env, "f1", 0, 0, 10, 10, env->pens[PEN_BLACK]));
        flow->props.layers = 0x1;
    }
    SimpleDialogFields fieldsOf(Q9Obj *o) {
        SimpleDialogFields f;
        f.boxes = simpleDialogLayers(o);
        f.designation = get_object_label(o);
        // A terminal gets null here, as it shows no picture; for a flow without a picture the
        // field is an empty string.
        f.picture = o->id == TERMINAL_Q9 ? nullptr : simpleDialogPicture(o);
        return f;
    }
    Signal *signal = nullptr;
    Pipe *flow = nullptr;
};

TEST_F(DialogRulesTest, OkStoresOnlyAChangedCopy) {
    // Clearing every layer is refused and leaves the copy at 0x3. A changed text, flagged by
    // editorChanged, is enough to store although no other field differs. The edits are lambdas
    // without captures, which lets them convert to plain function pointers.
    struct Case {
        const char *what;
        void (*edit)(SimpleDialogFields &);
        int result;
        uint32_t layers;
        const char *picture;
    } cases[] = {
        {"untouched", [](SimpleDialogFields &) {}, SIMPLE_NOTHING, 0x3, "bild.bmp"},
        {"no layer", [](SimpleDialogFields &f) { f.boxes = 0; }, SIMPLE_NO_LAYER, 0x3, "bild.bmp"},
        {"layers", [](SimpleDialogFields &f) { f.boxes = 0x81; }, SIMPLE_STORE, 0x81, "bild.bmp"},
        {"picture", [](SimpleDialogFields &f) { f.picture = "annan.bmp"; }, SIMPLE_STORE, 0x3, "annan.bmp"},
        {"text", [](SimpleDialogFields &f) { f.editorChanged = 1; }, SIMPLE_STORE, 0x3, "bild.bmp"},
    };
    for (const Case &c : cases) {
        // A fresh clone for each case, since storing writes the new layers or picture into the
        // copy.
        Signal *copy = cloneKind(signal);
        SimpleDialogFields f = fieldsOf(copy);
        c.edit(f);
        EXPECT_EQ(simpleDialogOk(copy, f), c.result) << c.what;
        EXPECT_EQ(copy->props.layers, c.layers) << c.what;
        EXPECT_STREQ(copy->props.picture, c.picture) << c.what;
        EXPECT_STREQ(copy->props.designation, "Klar") << c.what;
        free_object(copy);
    }
}

TEST_F(DialogRulesTest, OkKeepsTheDesignationWholeAndLeavesAnEmptyOneEmpty) {
    const std::string long100(100, 'x');
    Signal *copy = cloneKind(signal);
    SimpleDialogFields f = fieldsOf(copy);
    f.editorChanged = 1;
    f.designation = long100.c_str();
    EXPECT_EQ(simpleDialogOk(copy, f), SIMPLE_STORE);
    EXPECT_EQ(std::string(copy->props.designation), long100) << "the record holds 127, not 39";
    free_object(copy);
    // The field shows the internal name of an object without a designation: it stays empty.
    signal->props.designation[0] = 0;
    copy = cloneKind(signal);
    f = fieldsOf(copy);
    EXPECT_STREQ(f.designation, "s1");
    // Changing the layers from 0x3 to 0x1 makes OK store. The designation field still holds the
    // fallback s1, and writing that back would turn the internal name into a designation.
    f.boxes = 0x1;
    EXPECT_EQ(simpleDialogOk(copy, f), SIMPLE_STORE);
    EXPECT_STREQ(copy->props.designation, "");
    free_object(copy);
}

TEST_F(DialogRulesTest, AFlowTakesItsFirstPictureAndTheAdvancedBox) {
    Pipe *copy = cloneKind(flow);
    SimpleDialogFields f = fieldsOf(copy);
    EXPECT_STREQ(f.picture, "");
    f.picture = "flode.bmp";
    f.advancedTicked = 1;
    EXPECT_EQ(simpleDialogOk(copy, f), SIMPLE_STORE);
    EXPECT_STREQ(simpleDialogPicture(copy), "flode.bmp");
    EXPECT_EQ(copy->avancerat, 1);
    // Storing also sets the record's mark, the one that makes closing ask for a signal.
    EXPECT_EQ(copy->props.changed, 1);
    free_object(copy);
}

// With untouched fields the record's own mark makes closing ask for a signal but not for a flow. A
// window without layers is refused, except when everything is being closed: then the answer is the
// ordinary question.
TEST_F(DialogRulesTest, ClosingAsksWhenAnythingChangedOrTheRecordAlreadyCarriesAMark) {
    struct Case {
        const char *what;
        bool flowCase;
        int recordMark;
        void (*edit)(SimpleDialogFields &);
        int closingAll;
        int result;
    } cases[] = {
        {"untouched", false, 0, [](SimpleDialogFields &) {}, 0, SIMPLE_NOTHING},
        {"marked signal", false, 1, [](SimpleDialogFields &) {}, 0, SIMPLE_ASK},
        {"marked flow", true, 1, [](SimpleDialogFields &) {}, 0, SIMPLE_NOTHING},
        {"designation", false, 0, [](SimpleDialogFields &f) { f.designationModified = 1; }, 0, SIMPLE_ASK},
        {"picture", false, 0, [](SimpleDialogFields &f) { f.pictureModified = 1; }, 0, SIMPLE_ASK},
        {"layers", true, 0, [](SimpleDialogFields &f) { f.boxes = 0x2; }, 0, SIMPLE_ASK},
        {"no layer", false, 0, [](SimpleDialogFields &f) { f.boxes = 0; }, 0, SIMPLE_NO_LAYER},
        {"no layer, closing all", false, 0, [](SimpleDialogFields &f) { f.boxes = 0; }, 1, SIMPLE_ASK},
    };
    for (const Case &c : cases) {
        // The cast gives the two branches a common type, since one is a Pipe pointer and the other
        // a Signal pointer.
        Q9Obj *copy = c.flowCase ? static_cast<Q9Obj *>(cloneKind(flow)) : cloneKind(signal);
        // The mark sits in the props of the concrete kind, so it cannot be set through the Q9Obj
        // pointer.
        if (c.flowCase)
            static_cast<Pipe *>(copy)->props.changed = c.recordMark;
        else
            static_cast<Signal *>(copy)->props.changed = c.recordMark;
        SimpleDialogFields f = fieldsOf(copy);
        c.edit(f);
        EXPECT_EQ(simpleDialogClose(copy, f, c.closingAll), c.result) << c.what;
        free_object(copy);
    }
}

TEST_F(DialogRulesTest, TheLayerLabelAndPictureFollowTheKind) {
    Terminal *t = add(newTerminal(window, env, "t1", 0, 0, 50, 50, env->pens[PEN_BLACK]));
    // The name is stored in the record, yet simpleDialogPicture answers with an empty string for
    // this kind.
    copyBounded(t->props.picture, sizeof t->props.picture, "kund.bmp");
    EXPECT_STREQ(simpleDialogPicture(t), "") << "a terminal shows no picture";
    EXPECT_STREQ(simpleDialogLayerLabel(TERMINAL_Q9), "Visa terminal i skikt");
    EXPECT_STREQ(simpleDialogLayerLabel(PIPE_Q9), "Visa flöde i skikt");
    EXPECT_STREQ(simpleDialogLayerLabel(PROCESS_Q9), "");
    EXPECT_TRUE(isSimpleDialogKind(t));
    EXPECT_FALSE(isSimpleDialogKind(border));
}

// A device name counts when it is the whole name before the extension, in either case: nul.bmp is
// refused, console.bmp and com10 are not. It is also found behind a drive colon, as in c:aux, and
// with a blank before the dot, as in "prn .bmp". Two leading separators of either kind are refused
// as well.
TEST(PicturePaths, OnlyLocalFilesMayBeOpened) {
    struct Case {
        const char *path;
        int local;
    } cases[] = {
        {"bild.bmp", 1},          {"C:\\bilder\\bild.bmp", 1},   {"bilder/bild.bmp", 1},
        {"console.bmp", 1},       {"com10", 1},                  {"lpt.bmp", 1},
        {"", 0},                  {"\\\\server\\share\\b.bmp", 0}, {"//server/share/b.bmp", 0},
        {"\\\\?\\C:\\b.bmp", 0},  {"\\\\.\\PhysicalDrive0", 0},  {"CON", 0},
        {"nul.bmp", 0},           {"C:\\bilder\\COM1", 0},        {"lpt9.txt", 0},
        {"c:aux", 0},             {"bilder\\Conout$", 0},        {"prn .bmp", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(isLocalPicturePath(c.path), c.local) << c.path;
    EXPECT_EQ(isLocalPicturePath(nullptr), 0);
}

TEST(NoteFields, NumbersSaturateAndTheRectangleStaysInsideTheDiagram) {
    struct Number {
        const char *text;
        int32_t value;
    } numbers[] = {{"100", 100}, {"  42x", 42}, {"", 0}, {"abc", 0}, {"-5", -5},
                   {"99999999999999999999", INT32_MAX}, {"-99999999999999999999", INT32_MIN}};
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 42x" gives 42. Text without a number gives 0, and a number beyond 32 bits gives the nearest
    // limit.
    for (const Number &n : numbers) EXPECT_EQ(noteNumber(n.text), n.value) << n.text;
    struct Rect {
        int32_t l, t, w, h;
        Q9Rect expected;
    } rects[] = {
        {100, 100, 200, 50, {100, 100, 300, 150}},
        {100, 100, 2400, 50, {100, 100, 2380, 150}},     // a width of the diagram's: maxX - 20
        {100, 100, INT32_MAX, INT32_MAX, {100, 100, 2380, 1580}},
        {2000, 100, 1000, 50, {2000, 100, 2400, 150}},   // held at the edge
        {-50, -50, 10, 10, {0, 0, 10, 10}},
        {5000, 5000, 0, 0, {2399, 1599, 2400, 1600}},    // never inverted or empty
        {2390, 10, 2400, 10, {2390, 10, 2391, 20}},      // maxX - 20 left of the left edge
    };
    for (const Rect &r : rects) {
        // For -50, -50, 10, 10 the corner moves to 0, 0 before the size is added, so the right
        // edge is 10 and not -40. A height of INT32_MAX ends at 1600 - 20 = 1580, the same rule as
        // for the width; simply adding it to a top of 100 would overflow.
        const Q9Rect got = noteRectFromFields(r.l, r.t, r.w, r.h, 2400, 1600);
        EXPECT_EQ(got.left, r.expected.left) << r.l << "," << r.w;
        EXPECT_EQ(got.top, r.expected.top) << r.t << "," << r.h;
        EXPECT_EQ(got.right, r.expected.right) << r.l << "," << r.w;
        EXPECT_EQ(got.bottom, r.expected.bottom) << r.t << "," << r.h;
    }
}

TEST(NoteFields, FacesAreListedOnceSortedAndShareTheSixteenSizes) {
    // The count must come back to this after los_freeDeep, which has to release the strings as
    // well as the list.
    const int blocks = wallocCount();
    Q9List *faces = los_create(8);
    // The empty name and the second Arial are dropped, so five calls leave three faces.
    for (const char *f : {"Times New Roman", "Arial", "", "Courier New", "Arial"}) noteFontAdd(faces, f);
    los_sort(faces);
    ASSERT_EQ(faces->count, 3u);
    EXPECT_STREQ(static_cast<const char *>(faces->elements[0]), "Arial");
    // The index is the place after sorting: Arial 0, Courier New 1, Times New Roman 2.
    EXPECT_EQ(noteFontIndex(faces, "Times New Roman"), 2);
    EXPECT_EQ(noteFontIndex(faces, "Tahoma"), -1);
    los_freeDeep(faces);
    EXPECT_EQ(wallocCount(), blocks);
    EXPECT_STREQ(noteSizeTexts()[0], "8");
    EXPECT_STREQ(noteSizeTexts()[NOTE_SIZE_COUNT - 1], "72");
    EXPECT_EQ(noteSizeIndex(12), 4);
    // A size that is not in the list gives -1, not the nearest one.
    EXPECT_EQ(noteSizeIndex(13), -1);
}

// Copies the lines into strings so that they are compared as text; l must not be null.
std::vector<std::string> linesOf(const strlist *l) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < l->count; ++i) out.push_back(l->items[i]);
    return out;
}

TEST(ControlTexts, LinesAreJoinedWithoutAFinalBreakAndReadBackWhole) {
    struct Case {
        std::vector<std::string> lines;
        // Limit for the length of a line; 0 means none. The 1,500 characters are cut to 1,023
        // under EDITOR_LINE_MAX and come through whole under 0.
        int maxLine;
        std::string text;
    } cases[] = {
        {{}, EDITOR_LINE_MAX, ""},
        {{"a"}, EDITOR_LINE_MAX, "a"},
        {{"a", "", "b"}, EDITOR_LINE_MAX, "a\r\n\r\nb"},
        {{"rad\nrest", "två"}, EDITOR_LINE_MAX, "rad\r\ntvå"}, // a line feed ends the shown line
        {{std::string(1500, 'x')}, EDITOR_LINE_MAX, std::string(1023, 'x')},
        {{std::string(1500, 'x')}, 0, std::string(1500, 'x')},
    };
    for (const Case &c : cases) {
        strlist *l = nullptr;
        strlist_create(&l, 4);
        for (const std::string &s : c.lines) strlist_append(l, s.c_str());
        // Starts at -1, so the 0 expected for an empty list must have been written by the call.
        int32_t n = -1;
        char *text = joinControlLines(l, c.maxLine, &n);
        EXPECT_EQ(std::string(text), c.text);
        // Counts the lines of the list, not what is shown: the case with a line feed loses "rest"
        // but still gives two.
        EXPECT_EQ(n, (int32_t)c.lines.size());
        // The joined text belongs to the caller and is released separately from the list.
        wfree(text);
        strlist_free(l);
    }
    // CR LF, a single LF and a single CR all end a line. A final break leaves an empty last line,
    // so the third text gives three lines, while an empty text gives none. The 5,000 characters
    // show that reading does not apply the editor's line limit.
    struct Back {
        std::string text;
        std::vector<std::string> lines;
    } backs[] = {
        {"", {}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"a\nb\rc", {"a", "b", "c"}},
        {std::string(5000, 'y') + "\r\nz", {std::string(5000, 'y'), "z"}},
    };
    for (const Back &b : backs) {
        strlist *l = nullptr;
        strlist_create(&l, 2);
        // An old line that must be gone afterwards: reading replaces the contents of the list
        // instead of adding to them.
        strlist_append(l, "gammal");
        EXPECT_EQ(readControlLines(l, b.text.c_str()), 1);
        EXPECT_EQ(linesOf(l), b.lines) << b.text.substr(0, 20);
        EXPECT_EQ(l->changed, 1);
        strlist_free(l);
    }
}

TEST(ControlTexts, EveryPrintResultHasItsBox) {
    EXPECT_STREQ(editorPrintMessage(EDITOR_PRINT_DONE), "\n          Utskrift klar          \n\n");
    EXPECT_STREQ(editorPrintMessage(EDITOR_PRINT_EMPTY), "Det finns ingen text att skriva ut");
    EXPECT_STREQ(editorPrintMessage(EDITOR_PRINT_WRITE_FAILED), "Fel vid mellanlagring av utskrift");
    // Three different failures share one text, so the box does not tell them apart.
    for (int r : {EDITOR_PRINT_NO_FILE, EDITOR_PRINT_NO_TEXT_WINDOW, EDITOR_PRINT_FAILED})
        EXPECT_STREQ(editorPrintMessage(r), "Kunde inte slutföra förberedelser\nför utskrift");
    // rfind at position 0 compares just the beginning, so more text may follow it.
    EXPECT_EQ(std::string(editorPrintMessage(EDITOR_PRINT_NO_PRINTER)).rfind("Hittade inte någon skrivare.", 0), 0u);
}

} // namespace
