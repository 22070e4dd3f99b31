// Diagram groups: the reader and its limits, base names and their sorted order, lookups, and
// opening an entry through the window side's callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/groups.h"
#include "frame/session.h"
#include "frame/sm_stack.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "test_host.h"

namespace {

// Each test starts and ends with no group open, and the block count must come back to where it
// started. A test that reads entries and loses one of them therefore fails by itself instead of
// disturbing the next one.
class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        clearGroup();
        // The count is taken after clearGroup, so entries left over from an earlier test are not
        // part of the baseline.
        blocks_ = wallocCount();
    }
    void TearDown() override {
        // The group has to go before the comparison: entries still held are ordinary use, and what
        // remains after the clear is a leak.
        clearGroup();
        EXPECT_EQ(wallocCount(), blocks_);
    }
    // Goes through a real file in the host's program folder, because read_diagram_group takes a
    // path. The path stays in path_ so that tests can compare it with getGroupPath and with the
    // line in the session file.
    int read(const std::string &bytes) {
        path_ = t.programFolder + "grupp.pws";
        writeFile(path_, bytes);
        return read_diagram_group(path_.c_str());
    }
    // Order 2 of groupEntryAt is the sorted one. Order 1 is that of the file, and any other number
    // tried here (3) gives null.
    std::vector<std::string> sorted() {
        std::vector<std::string> out;
        for (int i = 0; i < groupEntryCount(); ++i) out.push_back(groupEntryAt(2, i)->baseName);
        return out;
    }
    TestHost t;
    std::string path_;

private:
    int blocks_ = 0;
};

} // namespace

TEST_F(Groups, ReadsOnePathPerLine) {
    // The input mixes a carriage return with line feed, a bare line feed, an empty line and a last
    // line with no ending. The carriage return must not end up in the path of entry 0.
    ASSERT_EQ(read("C:\\b\\Zeta.q9\r\nC:\\a\\alfa.q9\n\nC:\\a\\beta.q9"), 1);
    EXPECT_EQ(isGroupOpen(), 1);
    EXPECT_EQ(getGroupPath(), path_);
    ASSERT_EQ(groupEntryCount(), 4); // the empty line is an entry too
    EXPECT_STREQ(groupEntryPath(0), "C:\\b\\Zeta.q9");
    EXPECT_STREQ(groupEntryBaseName(1), "alfa");
    EXPECT_STREQ(groupEntryPath(2), "");
    EXPECT_STREQ(groupEntryPath(3), "C:\\a\\beta.q9"); // last line without a line feed
    // Valid indexes run from 0 to 3 here; one past the end and a negative one both give null.
    EXPECT_EQ(groupEntryPath(4), nullptr);
    EXPECT_EQ(groupEntryBaseName(-1), nullptr);
    // Byte order: upper case before lower case.
    EXPECT_EQ(sorted(), (std::vector<std::string>{"", "Zeta", "alfa", "beta"}));
    // In file order index 0 is Zeta, while in sorted order index 0 is the empty line's entry,
    // whose base name is "".
    EXPECT_STREQ(groupEntryAt(1, 0)->path, "C:\\b\\Zeta.q9");
    EXPECT_EQ(groupEntryAt(3, 0), nullptr);
    char line[600];
    // The index is a sorted position: 1 is Zeta, whereas entry 1 of the file is alfa. The line is
    // a blank, the base name, a tab and the path.
    EXPECT_STREQ(groupListLine(1, line, sizeof line), " Zeta\tC:\\b\\Zeta.q9");
    // An index out of range gives an empty string, not null, so the result can be shown without a
    // check.
    EXPECT_STREQ(groupListLine(9, line, sizeof line), "");
}

TEST_F(Groups, KeepsTheFirstTwoHundredLines) {
    std::string lines;
    // The paths run from d0 to d200, which makes 201 lines, one above the limit.
    for (int i = 0; i < 201; ++i) lines += "C:\\d" + std::to_string(i) + ".q9\n";
    read(lines);
    EXPECT_EQ(groupEntryCount(), 200);
    // Index 199 is the 200th and last kept line; d200 is dropped, and the lookup below confirms
    // it.
    EXPECT_STREQ(groupEntryPath(199), "C:\\d199.q9");
    EXPECT_EQ(find_group_entry("C:\\d200.q9", 1), -1);
}

TEST_F(Groups, AnOverlongLineIsSkippedWhole) {
    // 3 + 254 + 3 = 260 characters, a length that must still be accepted and kept whole.
    std::string path260 = "C:\\" + std::string(254, 'p') + ".q9";
    ASSERT_EQ(path260.size(), 260u);
    // The first line has 3 + 400 + 10 = 413 characters and ends in something that looks like a
    // path. A reader that split long lines at its buffer size could make an entry of that tail.
    read("C:\\" + std::string(400, 'x') + "C:\\tail.q9\n" + path260 + "\nC:\\ok.q9\n");
    // The overlong line counts once as bad and takes up no entry, so the 260-character path
    // becomes entry 0.
    EXPECT_EQ(groupBadLines(), 1);
    ASSERT_EQ(groupEntryCount(), 2);
    EXPECT_EQ(groupEntryPath(0), path260);
    EXPECT_STREQ(groupEntryPath(1), "C:\\ok.q9");
}

TEST_F(Groups, FindsByPathOrBaseNameAndTheLastWins) {
    read("C:\\a\\plan.q9\nC:\\b\\plan.q9\nC:\\a\\plan.q9\n");
    // Entries 0 and 2 hold the same path, and the later index is returned.
    EXPECT_EQ(find_group_entry("C:\\a\\plan.q9", 1), 2);
    EXPECT_EQ(find_group_entry("plan", 2), 2);
    // Mode 2 compares base names, which have lost their extension, so a name with ".q9" finds
    // nothing.
    EXPECT_EQ(find_group_entry("plan.q9", 2), -1);
    EXPECT_EQ(find_group_entry("c:\\a\\plan.q9", 1), -1); // exact bytes
    // A mode other than 1 and 2 finds nothing, even though "plan" is a base name in the group.
    EXPECT_EQ(find_group_entry("plan", 3), -1);
    EXPECT_EQ(find_group_entry(nullptr, 1), -1);
}

// The text is cut at its last dot wherever that stands, and the folders go afterwards. In
// "C:\ver.2\plan" the last dot is in the folder name, so "C:\ver" is left and the result is "ver".
// "b.c.q9" loses just its last part and gives "b.c".
TEST(GroupBaseName, CutsTheExtensionThenTheFolders) {
    struct Case {
        const char *path, *base;
    } cases[] = {
        {"C:\\a\\b.q9", "b"},       {"C:\\ver.2\\plan", "ver"}, {"plan", "plan"},
        {"plan.q9", "plan"},        {"", ""},                   {"C:\\a\\b.c.q9", "b.c"},
        {"C:\\a\\", ""},            {".q9", ""},
    };
    for (const Case &c : cases) EXPECT_STREQ(group_base_name(c.path), c.base) << c.path;
    // The input has 303 characters; the name is cut to 260 rather than refused.
    std::string longName = std::string(300, 'n') + ".q9";
    EXPECT_EQ(std::string(group_base_name(longName.c_str())), std::string(260, 'n'));
    EXPECT_STREQ(group_base_name(nullptr), "");
}

TEST_F(Groups, AMissingFileKeepsTheEntries) {
    read("C:\\a.q9\n");
    std::string missing = t.programFolder + "none.pws";
    // A failed read has already taken over the new path but still holds the old entries. After a
    // 0, getGroupPath does not tell which file the entries came from.
    EXPECT_EQ(read_diagram_group(missing.c_str()), 0);
    EXPECT_EQ(getGroupPath(), missing);
    EXPECT_EQ(groupEntryCount(), 1);
    // Clearing first makes the next checks meaningful: the open state and the count of 0 then come
    // from reading the new group's name.
    clearGroup();
    EXPECT_EQ(read_diagram_group(translate(newGroupName)), 1); // a new group, not stored
    EXPECT_EQ(isGroupOpen(), 1);
    EXPECT_EQ(groupEntryCount(), 0);
    read("C:\\a.q9\n");
    // An empty path succeeds like a new group does, and it drops the entry read just before.
    EXPECT_EQ(read_diagram_group(""), 1);
    EXPECT_EQ(groupEntryCount(), 0);
    EXPECT_STREQ(getGroupPath(), "");
}

TEST_F(Groups, ReadingClearsTheCancelledClose) {
    // The flag is set before the read, so the 0 below can come from nothing but the read.
    setGroupCloseCancelled(1);
    read("C:\\a.q9\n");
    EXPECT_EQ(groupCloseCancelled(), 0);
    clearGroup();
    EXPECT_EQ(isGroupOpen(), 0);
    EXPECT_EQ(groupEntryCount(), 0);
}

// ---- opening an entry -----------------------------------------------------------------------

namespace {

// Plays the window side for openGroupEntry. The vectors open and minimised run in parallel, one
// element per window, and a window's handle is its index plus one.
struct FakeFrame {
    std::vector<std::string> open;   // paths shown in windows
    std::vector<bool> minimised;
    std::vector<std::string> opened; // paths given to the opener
    bool refuse = false;
    int zooms = 0, zoomEnabled = 0;
};

// The plus one keeps the first window's handle from being null, since null is the answer for a
// path with no window. toggle takes the one off again.
Q9Window showing(void *c, const char *path) {
    auto *f = static_cast<FakeFrame *>(c);
    for (size_t i = 0; i < f->open.size(); ++i)
        if (f->open[i] == path) return reinterpret_cast<Q9Window>(i + 1);
    return nullptr;
}
void toggle(void *c, Q9Window w) {
    auto *f = static_cast<FakeFrame *>(c);
    size_t i = reinterpret_cast<size_t>(w) - 1;
    f->minimised[i] = !f->minimised[i];
}
// The opener of a missing file makes an empty diagram of that name, as the real one does.
int opener(void *c, const session_window *r) {
    auto *f = static_cast<FakeFrame *>(c);
    EXPECT_EQ(r->zoom, 100);
    EXPECT_TRUE(asksSystemPlacement(r));
    // The attempt is recorded before the refusal is looked at, so refused paths show up in opened
    // too.
    f->opened.push_back(r->path);
    if (f->refuse) return 0;
    f->open.push_back(r->path);
    // Both vectors must grow together, or toggle would index past the end of minimised.
    f->minimised.push_back(false);
    return 1;
}
// The increment comes before the comparison, so the call is counted and reports success from the
// first time on.
int zoom(void *c) { return ++static_cast<FakeFrame *>(c)->zooms > 0; }
void enableZoom(void *c) { ++static_cast<FakeFrame *>(c)->zoomEnabled; }

// The first value is the pointer that the callbacks get back as c. The hooks refer to f and do not
// own it, so f must outlive the call.
GroupOpenHooks hooksFor(FakeFrame &f) { return GroupOpenHooks{&f, showing, toggle, opener, zoom, enableZoom}; }

} // namespace

TEST_F(Groups, OpeningAnEntryOpensOrToggles) {
    read("C:\\saknas\\Borta.q9\nC:\\a\\alfa.q9\n");
    FakeFrame f;
    ASSERT_EQ(openGroupEntry(0, hooksFor(f)), 1); // sorted: Borta first
    EXPECT_EQ(f.opened, (std::vector<std::string>{"C:\\saknas\\Borta.q9"}));
    EXPECT_EQ(f.zooms, 1);
    EXPECT_EQ(f.zoomEnabled, 1);
    // Open and not minimised: minimised; again: restored.
    EXPECT_EQ(openGroupEntry(0, hooksFor(f)), 1);
    EXPECT_TRUE(f.minimised[0]);
    EXPECT_EQ(openGroupEntry(0, hooksFor(f)), 1);
    EXPECT_FALSE(f.minimised[0]);
    // Two toggles later the opener has still been called once: an entry whose path has a window
    // never reaches it.
    EXPECT_EQ(f.opened.size(), 1u);
    f.refuse = true;
    EXPECT_EQ(openGroupEntry(1, hooksFor(f)), 0);
    // A refused opening does not run the zoom hook, so the count stays at 1 from the first entry.
    EXPECT_EQ(f.zooms, 1);
    EXPECT_EQ(openGroupEntry(2, hooksFor(f)), 0); // no such entry
    // Entry 0 exists and has a window in f, but these hooks are all null, so the 0 comes from the
    // missing opener.
    EXPECT_EQ(openGroupEntry(0, GroupOpenHooks{}), 0); // no opener: nothing opens
}

TEST_F(Groups, TheSessionNamesTheGroupOnlyWhileItIsOpen) {
    // Starts from an empty session, so a workspace line can come from nothing but the group read
    // next.
    resetSession();
    read("C:\\a.q9\n");
    std::string session = t.programFolder + "q9dwsp.txt";
    SessionPlacement p{};
    ASSERT_EQ(write_session_file(session.c_str(), &p, nullptr, 0), 1);
    // The leading line feed ties the match to the start of a line. Reading the group is enough;
    // the test never sets the session's workspace itself.
    EXPECT_NE(readFile(session).find("\nworkspace " + path_), std::string::npos);
    clearGroup();
    ASSERT_EQ(write_session_file(session.c_str(), &p, nullptr, 0), 1);
    // Searches for the bare word, so the line must be gone altogether and not merely left without
    // a path.
    EXPECT_EQ(readFile(session).find("workspace"), std::string::npos);
}

// ---- the state path -------------------------------------------------------------------------

namespace {
// The window side as ow_fix_stack_out sees it: diagram tells whether a diagram is in front, and
// entered counts how often one was asked to put its name back.
struct Foreground {
    bool diagram = false;
    int entered = 0;
};
int isForeground(void *c) { return static_cast<Foreground *>(c)->diagram; }
// Pushes a separator and a name, as a diagram does when it is activated.
void enter(void *c) {
    ++static_cast<Foreground *>(c)->entered;
    sm_push("-!-");
    sm_push("diagram a.q9");
}
} // namespace

TEST_F(Groups, TheStatePathNamesTheOpenGroup) {
    sm_clear();
    sm_push("Ritbordet");
    Foreground fg;
    GroupStateHooks hooks{&fg, isForeground, enter};
    std::string first = t.programFolder + "first.pws";
    SmScope reading;
    // open_workspace pushes the "läser" text and fills the scope. The same scope must go to
    // ow_fix_stack_out after the read, which uses it to take exactly those names out again.
    open_workspace(first.c_str(), reading);
    EXPECT_EQ(std::string(sm_text()), "Ritbordet-!-läser diagramgrupp: first.pws");
    setSessionWorkspace(first.c_str());
    read("C:\\a.q9\n");
    ow_fix_stack_out(first.c_str(), hooks, reading);
    EXPECT_EQ(std::string(sm_text()), "Ritbordet-!-diagramgrupp first.pws");

    // Another group replaces the first; a diagram in the foreground comes back after it.
    std::string second = t.programFolder + "second.pws";
    sm_push("-!-");
    sm_push("diagram a.q9");
    SmScope again;
    // Opening the second group removes the first group's name and the diagram above it, so the
    // reading text follows "Ritbordet" directly.
    open_workspace(second.c_str(), again);
    EXPECT_EQ(std::string(sm_text()), "Ritbordet-!-läser diagramgrupp: second.pws");
    setSessionWorkspace(second.c_str());
    fg.diagram = true;
    ow_fix_stack_out(second.c_str(), hooks, again);
    EXPECT_EQ(std::string(sm_text()), "Ritbordet-!-diagramgrupp second.pws-!-diagram a.q9");
    // One call in all: with no diagram in front, the first group did not ask for the name.
    EXPECT_EQ(fg.entered, 1);

    // A box of the read (a name too long) hands the activation to a diagram, which pushes its
    // name above the read's: the read's names go all the same, and the diagram's stays.
    sm_clear();
    sm_push("Ritbordet");
    fg.diagram = false;
    SmScope boxed;
    open_workspace(first.c_str(), boxed);
    sm_push("-!-");
    sm_push("diagram b.q9");
    ow_fix_stack_out(first.c_str(), hooks, boxed);
    EXPECT_EQ(std::string(sm_text()), "Ritbordet-!-diagram b.q9-!-diagramgrupp first.pws");
    // The state path and the session's workspace outlive this test, so both are emptied by hand
    // here.
    sm_clear();
    setSessionWorkspace("");
}
