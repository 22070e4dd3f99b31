// The edit manager and the object-dialog registry: where texts live by kind, opening editors
// over copies (the limit, the budget, the title), storing back and discarding, the closing
// walks, and the diagram window's side of a child that went, by class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/child_notice.h"
#include "dialogs/editmanager.h"
#include "dialogs/editmanager_tables.h"
#include "frame/strlist.h"
#include "test_model_fixture.h"

namespace {

// One record per successful makeEditor call, in opening order. The copy is not owned here: storing
// hands it to the object and discarding frees it, so after a discard the pointer is stale and must
// not be followed.
struct Made {
    Q9Window owner;
    strlist *copy;
    int type;
    std::string title;
};
std::vector<Made> g_made;
// Not reset between tests, so each editor made in one run gets its own handle, and g_nextEditor -
// 1 is the latest one.
uintptr_t g_nextEditor = 0x7000;
bool g_failMaking = false;

// Stands in for the window maker that editTextWindow calls. The failure check comes before the
// push, so a failed opening leaves no record in g_made. The title is kept as a std::string and
// does not depend on the caller's buffer.
Q9Window makeEditor(void *, Q9Window owner, strlist *copy, int type, const char *title) {
    if (g_failMaking) return nullptr;
    g_made.push_back(Made{owner, copy, type, title});
    return fakeWindow(g_nextEditor++);
}

// Goes through the real manager with the fake maker. The result is the object when an editor
// opened and null when it was refused, which is what the tests check.
Q9Obj *openEditor(Q9Window owner, Q9Obj *o, int type) {
    return editTextWindow(owner, o, EDIT_OPEN_TOO, type, makeEditor, nullptr);
}

// Every test starts with empty editor and dialog tables and three objects: an event with two lines
// of description, a process with one log line, and a link to which no lines are added. The line
// counts below rest on these texts.
class EditManagerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The manager's tables are shared by all tests in the program. Entries left by an earlier
        // test would count towards the editor limit here.
        resetEditManager();
        g_made.clear();
        // The test that makes the maker fail does not switch it back, so this line does it for the
        // next one.
        g_failMaking = false;
        event = add(newEvent(window, env, "e1", 10, 10, 60, 40, env->pens[PEN_BLACK]));
        strlist_append(event->props.lines, "första raden");
        strlist_append(event->props.lines, "andra raden");
        process = ModelTest::process("p1", 100, 100, 200, 160);
        strlist_append(process->props.log, "loggrad");
        link = add(newLink(window, env, "l1", 0, 0, 50, 50));
    }
    void TearDown() override {
        // The tables are emptied before the base fixture ends, so that no entry outlasts the model
        // objects it points at.
        resetEditManager();
        ModelTest::TearDown();
    }
    Event *event = nullptr;
    Process *process = nullptr;
    Link *link = nullptr;
    Q9Window owner = fakeWindow(0x2000);
};

// Each kind's texts, by type: the text kinds have a description alone.
TEST_F(EditManagerTest, TextsLiveInTheRecordOfTheirKind) {
    // The expected value is the record's own list, compared by pointer: a slot leading to an equal
    // copy would fail. The event's log and the link's notes are valid requests that have no text,
    // so they give null without a panic.
    struct Case {
        Q9Obj *object;
        int type;
        strlist *expected;
    } cases[] = {
        {process, TEXT_DESCRIPTION, process->props.freeText}, {process, TEXT_LOG, process->props.log},
        {process, TEXT_NOTES, process->props.notes},          {border, TEXT_NOTES, border->props.notes},
        {event, TEXT_DESCRIPTION, event->props.lines},        {event, TEXT_LOG, nullptr},
        {link, TEXT_NOTES, nullptr},
    };
    for (const Case &c : cases) {
        strlist **slot = objectTextSlot(c.object, c.type);
        // A kind without the text may return no slot at all, so the slot is tested before it is
        // followed.
        EXPECT_EQ(slot ? *slot : nullptr, c.expected) << c.object->name << " " << c.type;
    }
    EXPECT_EQ(panicCount(), 0);
    // Kinds without texts, and types outside 1..3, are impossible requests.
    EXPECT_EQ(objectTextSlot(margin, TEXT_DESCRIPTION), nullptr);
    EXPECT_EQ(objectTextSlot(process, 4), nullptr);
    // One panic from the margin, which has no texts, and one from type 4, just past the last type.
    EXPECT_EQ(panicCount(), 2);
    EXPECT_EQ(objectChangedMark(margin), nullptr);
}

TEST_F(EditManagerTest, AnEditorOpensOverACopyWithTheKindAndLabelAsTitle) {
    // The source is marked as changed first. Otherwise the zero on the copy could simply have been
    // inherited from an unmarked source.
    strlist_setChanged(event->props.lines, 1);
    ASSERT_EQ(openEditor(owner, event, TEXT_DESCRIPTION), event);
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0].title, "Händelse: e1");
    EXPECT_NE(g_made[0].copy, event->props.lines);
    EXPECT_EQ(g_made[0].copy->count, 2);
    EXPECT_EQ(g_made[0].copy->changed, 0) << "a fresh copy carries no change";
    EXPECT_EQ(editWindowCount(), 1);
    // The copy's pointer is the key to the entry. It leads back to the object without the editor's
    // handle.
    EXPECT_EQ(editCopyObject(g_made[0].copy), event);
    // No such text, or a window that could not be made: nothing stays behind.
    EXPECT_EQ(openEditor(owner, event, TEXT_LOG), nullptr);
    // From here the maker returns null. The count must stay at the one editor opened above, and
    // neither failure is a shortage of resources, so no box appears.
    g_failMaking = true;
    EXPECT_EQ(openEditor(owner, process, TEXT_LOG), nullptr);
    EXPECT_EQ(editWindowCount(), 1);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(EditManagerTest, TheEleventhEditorIsRefusedWithTheResourceBox) {
    // All of them are opened over the same process and the same text: the manager allows several
    // editors over one object.
    for (int i = 0; i < EDIT_WINDOWS_MAX; ++i) ASSERT_EQ(openEditor(owner, process, TEXT_LOG), process) << i;
    // Taken when the table is full but before the refused opening, so a copy left behind by the
    // refusal would show as a higher count.
    const int blocks = wallocCount();
    EXPECT_EQ(openEditor(owner, process, TEXT_LOG), nullptr);
    EXPECT_EQ(wallocCount(), blocks) << "the copy is freed";
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9: resursbrist");
    EXPECT_EQ(host.boxes[0].text, "För många öppna editeringsfönster.\nStäng minst ett och försök igen.");
    EXPECT_EQ(host.boxes[0].owner, nullptr);
    EXPECT_EQ(host.boxes[0].flags, (unsigned)(Q9_MB_TOPMOST | Q9_MB_TASKMODAL));
    // Two editors over one object: the one opened last is found.
    EXPECT_EQ(find_object_edit_window(process), fakeWindow(g_nextEditor - 1));
    EXPECT_EQ(find_object_edit_window(nullptr), nullptr);
}

TEST_F(EditManagerTest, AnEditorThatWouldBringTheAllocatorNearItsLimitIsRefused) {
    // A text of more lines than the blocks left: refused before any copy is made.
    const int lines = WMALLOC_LIMIT - wallocCount() - EDIT_BLOCK_RESERVE + 10;
    // The number of lines is worked out from the blocks in use before the loop: it fills what the
    // limit leaves above the reserve, plus ten. A copy would need as many lines again, for which
    // there is no room.
    for (int i = 0; i < lines; ++i) strlist_append(process->props.notes, "x");
    EXPECT_EQ(openEditor(owner, process, TEXT_NOTES), nullptr);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9: resursbrist");
    EXPECT_EQ(editWindowCount(), 0);
    // Gives the many blocks back before the fixture ends.
    strlist_clear(process->props.notes);
}

TEST_F(EditManagerTest, TitlesUpperCaseTheirFirstCharacterOnlyWhenItIsALetter) {
    // The bytes follow Windows-1252, where no single offset fits all letters: 0xe4 goes down by
    // 0x20 to 0xc4, 0x9a by 0x10 to 0x8a, and 0xff by 0x60 to 0x9f. 0xf7 lies among the small
    // letters but is the division sign, so it stays.
    struct Case {
        char in, out;
    } cases[] = {{'p', 'P'}, {'\xe4', '\xc4'}, {'\xe5', '\xc5'}, {'\xf6', '\xd6'}, {'\x9a', '\x8a'},
                 {'\xff', '\x9f'}, {'\xf7', '\xf7'}, {'1', '1'},     {'[', '['},     {'P', 'P'},
                 {'\xc4', '\xc4'}};
    // The cast prints a high byte as 228 and not as -28 where char is signed.
    for (const Case &c : cases) EXPECT_EQ(upperLetter(c.in), c.out) << (int)(unsigned char)c.in;
}

TEST_F(EditManagerTest, StoringBackReplacesTheTextAndPassesItsChangeToTheObject) {
    ASSERT_EQ(openEditor(owner, link, TEXT_DESCRIPTION), link);
    strlist *copy = g_made[0].copy;
    // Appending sets the copy's own mark. Storing moves that mark to link->props.changed and
    // clears it on the copy.
    strlist_append(copy, "ny rad");
    EXPECT_EQ(copy->changed, 1);
    // When storing, the second argument is the copy and not the object. The manager finds the
    // entry by that pointer and returns the object it belongs to; the owner and the maker play no
    // part and are null.
    EXPECT_EQ(editTextWindow(nullptr, copy, EDIT_STORE, TEXT_DESCRIPTION, nullptr, nullptr), link);
    EXPECT_EQ(link->props.lines, copy) << "the object owns the copy now";
    EXPECT_EQ(link->props.changed, 1);
    EXPECT_EQ(copy->changed, 0);
    EXPECT_EQ(editWindowCount(), 0);
    // The text kinds keep one text: whatever the type, the description is replaced.
    ASSERT_EQ(openEditor(owner, event, TEXT_DESCRIPTION), event);
    strlist *eventCopy = g_made[1].copy;
    // The editor was opened for the description, yet the store names the notes.
    EXPECT_EQ(editTextWindow(nullptr, eventCopy, EDIT_STORE, TEXT_NOTES, nullptr, nullptr), event);
    EXPECT_EQ(event->props.lines, eventCopy);
    EXPECT_EQ(event->props.changed, 0) << "an unchanged copy leaves no mark";
}

TEST_F(EditManagerTest, DiscardingFreesTheCopyAndAnUnknownCopyChangesNothing) {
    ASSERT_EQ(openEditor(owner, process, TEXT_LOG), process);
    ASSERT_EQ(openEditor(owner, event, TEXT_DESCRIPTION), event);
    strlist *log = process->props.log;
    EXPECT_EQ(editTextWindow(nullptr, g_made[0].copy, EDIT_DISCARD, TEXT_LOG, nullptr, nullptr), process);
    EXPECT_EQ(process->props.log, log);
    EXPECT_EQ(editWindowCount(), 1);
    // The process was in slot 0 and the event in slot 1; after the discard the event is in slot 0.
    // An index into the table therefore does not hold across a discard.
    EXPECT_EQ(editWindowEntry(0)->object, event) << "the last entry moved into the freed slot";
    // A clone the manager never handed out has no entry. The store returns null with one panic and
    // does not take the list over, so the test frees it at the end.
    strlist *stranger = strlist_clone(log);
    EXPECT_EQ(editTextWindow(nullptr, stranger, EDIT_STORE, TEXT_LOG, nullptr, nullptr), nullptr);
    EXPECT_EQ(editWindowCount(), 1);
    EXPECT_EQ(panicCount(), 1);
    // Another operation panics and hands the argument back.
    EXPECT_EQ(editTextWindow(nullptr, process, 7, TEXT_LOG, nullptr, nullptr), process);
    EXPECT_EQ(panicCount(), 2);
    strlist_free(stranger);
}

// The walks over a window's editors and dialogs, with a close that takes the entry out as the
// owner's notice handling does.
Q9Window g_refuse = nullptr;
// The handles in the order they were asked to close, with the refused one included.
std::vector<Q9Window> g_closed;
// Plays the editor window and its owner in one. A refused editor is recorded but keeps its entry,
// as a window that will not close would.
void closeEditorNow(Q9Window editor) {
    g_closed.push_back(editor);
    if (editor == g_refuse) return;
    // A discard moves the last entry into slot i, which this loop then steps past. The handles are
    // distinct, so there is no second match to miss.
    for (int i = 0; i < editWindowCount(); ++i)
        if (editWindowEntry(i)->editor == editor)
            editTextWindow(nullptr, editWindowEntry(i)->copy, EDIT_DISCARD, TEXT_DESCRIPTION, nullptr, nullptr);
}
void closeDialogNow(Q9Window dialog) {
    g_closed.push_back(dialog);
    if (dialog != g_refuse) unregister_object_dialog(dialog);
}
int g_shown = 0;
// Adds for shown and subtracts for hidden, so a total of -2 shows both that two windows were
// reached and that they got the value 0.
void countShow(Q9Window, int on) { g_shown += on ? 1 : -1; }

TEST_F(EditManagerTest, ClosingAWindowsEditorsClosesOnlyThoseAndEndsWhenOneRefuses) {
    const Q9Window other = fakeWindow(0x2100);
    for (Q9Window w : {owner, other, owner, owner}) ASSERT_TRUE(openEditor(w, event, TEXT_DESCRIPTION));
    g_closed.clear();
    const Q9Window refused = editWindowEntry(2)->editor;
    g_refuse = refused;
    // The owner has slots 0, 2 and 3. All three are asked and one refuses, so the result counts
    // the requests, not the editors that went. A walk that waited until the owner had no entries
    // left would never end here.
    EXPECT_EQ(closeEditWindowsOf(owner, closeEditorNow), 3);
    EXPECT_EQ(editWindowCount(), 2);
    for (int i = 0; i < editWindowCount(); ++i)
        EXPECT_TRUE(editWindowEntry(i)->owner == other || editWindowEntry(i)->editor == refused);
    g_refuse = nullptr;
    g_shown = 0;
    // A null owner stands for every window, so both the other window's editor and the refused one
    // are reached.
    EXPECT_EQ(eachEditWindow(nullptr, countShow, 0), 2);
    EXPECT_EQ(g_shown, -2);
    EXPECT_EQ(eachEditWindow(other, countShow, 1), 1);
}

TEST_F(EditManagerTest, TheRegistryKeepsSixteenDialogsWithoutGaps) {
    const Q9Window a = fakeWindow(1), b = fakeWindow(2), c = fakeWindow(3);
    for (Q9Window d : {a, b, c}) ASSERT_EQ(register_object_dialog(owner, d), 1);
    EXPECT_EQ(unregister_object_dialog(a), a);
    EXPECT_EQ(objectDialogCount(), 2);
    // The walk's position, kept by the caller and started at 0. After a is taken out, c stands in
    // slot 0 and b still in slot 1.
    int index = 0;
    EXPECT_EQ(nextObjectDialog(nullptr, &index), c) << "the former third fills slot 0";
    EXPECT_EQ(unregister_object_dialog(a), nullptr);
    // Two dialogs are left, so the new handles start at 102 and cannot meet the 99 used for the
    // refused one.
    for (int i = objectDialogCount(); i < OBJECT_DIALOGS_MAX; ++i) ASSERT_EQ(register_object_dialog(owner, fakeWindow(100 + i)), 1);
    EXPECT_TRUE(objectDialogsFull());
    EXPECT_EQ(register_object_dialog(owner, fakeWindow(99)), 0);
    EXPECT_EQ(objectDialogCount(), OBJECT_DIALOGS_MAX);
}

TEST_F(EditManagerTest, ClosingAWindowsDialogsClosesEveryOneOfItsOwnAlsoThoseMovedUp) {
    const Q9Window other = fakeWindow(0x2100);
    // In the first row, closing the dialog in slot 0 moves the third one, also the owner's, into
    // that slot. A walk that simply went on to slot 1 would miss it.
    struct Case {
        std::vector<Q9Window> owners;
        Q9Window refuse; // the dialog whose close is refused, or none
        int closed;
        int left;
    } cases[] = {
        {{owner, other, owner}, nullptr, 2, 1},
        {{owner, owner, owner}, nullptr, 3, 0},
        {{owner, owner, owner}, fakeWindow(0x41), 3, 0}, // a refused close is taken out all the same
        {{other}, nullptr, 0, 1},
    };
    for (const Case &c : cases) {
        resetEditManager();
        // Handles run from 0x40, so the 0x41 refused in the third row is the second dialog.
        for (std::size_t i = 0; i < c.owners.size(); ++i) register_object_dialog(c.owners[i], fakeWindow(0x40 + i));
        g_refuse = c.refuse;
        g_closed.clear();
        EXPECT_EQ(closeObjectDialogsOf(owner, closeDialogNow), c.closed);
        EXPECT_EQ(objectDialogCount(), c.left);
        EXPECT_EQ(closingAllObjectDialogs(), 0);
        int index = 0;
        while (Q9Window d = nextObjectDialog(nullptr, &index)) EXPECT_EQ(objectDialogOwner(d), other);
    }
    g_refuse = nullptr;
}

TEST_F(EditManagerTest, TheRememberedTextsAreThreeListsMadeAndFreedOnce) {
    const int blocks = wallocCount();
    initDialogMemory();
    // The second call must find the lists in place. If it made new ones, the first three would be
    // lost and the block count at the end would not match.
    initDialogMemory();
    EXPECT_EQ(dialogMemoryLists(), 3);
    freeDialogMemory();
    EXPECT_EQ(dialogMemoryLists(), 0);
    EXPECT_EQ(wallocCount(), blocks);
}

// ---- the diagram window's side -------------------------------------------------------------

TEST_F(EditManagerTest, ChildClassesAreToldApartByName) {
    // The names are compared whole and with their case: "EditClass" is not taken for "Edit", and
    // "edit" is unknown.
    struct Case {
        const char *name;
        int code;
    } cases[] = {{"ObjectDialog", CHILD_TABBED_DIALOG}, {"Edit", CHILD_SHORT_TEXT},     {"EditClass", CHILD_EDITOR},
                 {"#32770", CHILD_SIMPLE_DIALOG},       {"SearchGUI", CHILD_LIST_WINDOW}, {"edit", CHILD_UNKNOWN},
                 {"Static", CHILD_UNKNOWN},             {nullptr, CHILD_UNKNOWN}};
    for (const Case &c : cases) EXPECT_EQ(childClassCode(c.name), c.code) << (c.name ? c.name : "NULL");
}

TEST_F(EditManagerTest, AnEditorThatWentStoresOrDiscardsByItsCloseCode) {
    struct Case {
        int closeCode;
        bool stored;
    } cases[] = {{1, true}, {2, false}, {0, false}, {3, false}};
    for (const Case &c : cases) {
        // Set as if the diagram were closed to input by its child; the handling must bring it back
        // to 0 whatever the close code.
        env->closed = 1;
        env->changeCount = 0;
        // Emptied in each round so that g_made[0] is the copy of this round's editor.
        g_made.clear();
        ASSERT_EQ(openEditor(window, link, TEXT_DESCRIPTION), link);
        strlist *copy = g_made[0].copy;
        strlist_append(copy, "ändrad");
        const strlist *before = link->props.lines;
        EXPECT_EQ(editorWindowGone(env, copy, TEXT_DESCRIPTION, c.closeCode), link) << c.closeCode;
        EXPECT_EQ(env->closed, 0);
        EXPECT_EQ(editWindowCount(), 0) << "the entry always goes";
        EXPECT_EQ(link->props.lines == copy, c.stored) << c.closeCode;
        if (!c.stored) {
            EXPECT_EQ(link->props.lines, before);
        }
        // The mark travels from the copy to link->props.changed and from there into the diagram's
        // count. With close code 1 the count goes from 0 to 1; with the others nothing reaches the
        // object.
        EXPECT_EQ(env->changeCount, c.stored ? 1 : 0) << c.closeCode;
        EXPECT_EQ(link->props.changed, 0) << "the diagram took the mark over";
    }
}

TEST_F(EditManagerTest, AStoreBackIntoAnObjectGoneFromItsDiagramIsNotWritten) {
    // Made but never added to the diagram, so a search of env does not find it. The editor's entry
    // must still go, and the test frees the object itself.
    Link *loose = newLink(window, env, "loose", 0, 0, 10, 10);
    ASSERT_EQ(openEditor(window, loose, TEXT_DESCRIPTION), loose);
    strlist *copy = g_made[0].copy;
    strlist_append(copy, "ändrad");
    const strlist *before = loose->props.lines;
    env->closed = 1;
    EXPECT_EQ(editorWindowGone(env, copy, TEXT_DESCRIPTION, 1), loose);
    EXPECT_EQ(loose->props.lines, before);
    EXPECT_EQ(env->changeCount, 0);
    EXPECT_EQ(editWindowCount(), 0);
    free_object(loose);
}

TEST_F(EditManagerTest, ASimpleDialogThatWentHandsItsMarkToTheDiagram) {
    // The mark is what the dialog left on the object, and changeCount is what the diagram must
    // have counted from it. A mark of 0 counts nothing.
    struct Case {
        Q9Obj *source;
        int mark;
        bool registered;
        int changeCount;
        int recomputed;
    } cases[] = {
        {event, 1, true, 1, 0},
        {event, 0, true, 0, 0},
        {link, 0, false, 0, 1}, // a link's diagram recomputes, and the direct dialog was never counted
    };
    for (const Case &c : cases) {
        resetEditManager();
        env->closed = 1;
        env->changeCount = 0;
        const Q9Window dialog = fakeWindow(0x99);
        // Raising the counter goes with registering. In the link's row neither is done, and the
        // counter must then stay at 0 and not fall to -1.
        if (c.registered) {
            register_object_dialog(window, dialog);
            raiseOpenObjectDialogs();
        }
        *objectChangedMark(c.source) = c.mark;
        EXPECT_EQ(simpleDialogGone(env, dialog, c.source), c.recomputed);
        EXPECT_EQ(env->closed, 0);
        EXPECT_EQ(objectDialogCount(), 0);
        EXPECT_EQ(openObjectDialogs(), 0);
        EXPECT_EQ(env->changeCount, c.changeCount);
        EXPECT_EQ(*objectChangedMark(c.source), 0);
    }
}

// The diagram's first change counts the version up by itself: a version the user typed stays as
// typed, whether or not the diagram was already marked.
TEST_F(EditManagerTest, ATabbedDialogThatWentCountsAnEditedVersionOnce) {
    for (int modified : {0, 1}) {
        resetEditManager();
        register_object_dialog(window, fakeWindow(0x98));
        raiseOpenObjectDialogs();
        env->closed = 1;
        env->modified = modified;
        env->changeCount = 0;
        // The 4 is the minor version the user typed, and versionChanged tells that it was edited.
        // If the first change of an unmarked diagram raised it again, the first round would end at
        // 5.
        border->props.status[BORDER_VERSION_MINOR] = 4;
        border->versionChanged = 1;
        tabbedDialogGone(env, fakeWindow(0x98), border);
        EXPECT_EQ(border->props.status[BORDER_VERSION_MINOR], 4) << modified;
        EXPECT_EQ(border->versionChanged, 0);
        EXPECT_EQ(env->modified, 1);
        EXPECT_EQ(env->changeCount, 1);
        EXPECT_EQ(openObjectDialogs(), 0);
        EXPECT_EQ(objectDialogCount(), 0);
        EXPECT_EQ(env->closed, 0);
    }
}

} // namespace

namespace {
// The blocks a working copy holds, against what the budget counts for it.
TEST_F(EditManagerTest, ACopyFitsTheBudgetUnlessItsTextsWouldNearTheLimit) {
    // With the two lines from SetUp the event has 502. The copy must stay below 564 blocks, which
    // leaves at most 61 for everything besides one block per line.
    for (int i = 0; i < 500; ++i) strlist_append(event->props.lines, "rad");
    const int before = wallocCount();
    Q9Obj *copy = clone_object(event);
    const int held = wallocCount() - before;
    free_object(copy);
    EXPECT_LT(held, 500 + 64) << "the budget counts lines and 64 more";
    EXPECT_TRUE(copyFitsBudget(event));
    // Fills the process up to about the reserve. A copy needs the same number of lines once more
    // and cannot fit.
    const int lines = WMALLOC_LIMIT - wallocCount() - EDIT_BLOCK_RESERVE;
    for (int i = 0; i < lines; ++i) strlist_append(process->props.freeText, "x");
    EXPECT_FALSE(copyFitsBudget(process));
    strlist_clear(process->props.freeText);
}
} // namespace
