// Item-handler libraries: reading the item list from the program folder only, resolving the
// library names inside it, attaching, the init/raise/kill calls, the item manager's rows taken
// over, and the list written back. A recording library table stands in for the system loader.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "items/handlers.h"
#include "list/alloc.h"
#include "list/los.h"
#include "test_host.h"

namespace {

// Says which exports fakeSymbol finds in one library and what its init answers. The tests fill it
// by position, so the field order matters: FakeLibrary{false} has no interface, FakeLibrary{true,
// true, 0} has an init that answers 0.
struct FakeLibrary {
    bool hasInterface = true;
    bool hasInit = true;
    int initResult = 1;
    bool hasKill = true;
};

// fakeSymbol adds a second entry under the bare file name. A std::map keeps its nodes in place
// when it grows, so fakeLoad can hand out the address of a key as the module handle.
std::map<std::string, FakeLibrary> g_libraries; // by full path
std::vector<std::string> g_calls;
// Successful loads minus unloads; TearDown expects it back at 0.
int g_loaded = 0;
ItemHandlerInterface g_table;

// Fills every slot of g_table, so that a test can recognise the table in a record by this
// function's address.
int entry(void *, void *) { return 7; }
// Answers null unless the caller passes room for the table.
void *getInterface(void *room) {
    g_calls.push_back("get");
    return room ? &g_table : nullptr;
}
// One function per module for each export, told apart by the module's name in the calls.
std::string g_current;
// Logs under g_current, the module whose symbol was looked up last. The name is right only if the
// caller looks up an export just before calling it; looking up several modules first would credit
// the last one.
int initCall() {
    g_calls.push_back("init " + g_current);
    return g_libraries[g_current].initResult;
}
int raiseCall() {
    g_calls.push_back("raise " + g_current);
    return 0;
}
int killCall() {
    g_calls.push_back("kill " + g_current);
    return 0;
}

// Logs before it searches, so a failed attempt shows in g_calls too, while g_loaded counts the
// successes alone. The handle is the address of the path, which fakeSymbol reads back.
void *fakeLoad(const char *path) {
    g_calls.push_back(std::string("load ") + path);
    auto it = g_libraries.find(path);
    if (it == g_libraries.end()) return nullptr;
    ++g_loaded;
    return const_cast<std::string *>(&it->first);
}
// Turns the handle back into the path, notes the module for the calls to come, and answers null
// for an export the library is set to lack.
void *fakeSymbol(void *module, const char *name) {
    const std::string &path = *static_cast<std::string *>(module);
    const FakeLibrary &library = g_libraries[path];
    // "dir/a.dll" gives "a.dll". Without a separator, npos + 1 wraps to 0 and the whole path is
    // kept.
    g_current = path.substr(path.find_last_of("/\\") + 1);
    g_libraries[g_current] = library; // initResult looked up by the bare name
    if (!std::strcmp(name, "GetItemHandlerInterface") && library.hasInterface) return (void *)getInterface;
    if (!std::strcmp(name, "InitItemHandler") && library.hasInit) return (void *)initCall;
    if (!std::strcmp(name, "RaiseItemHandler")) return (void *)raiseCall;
    if (!std::strcmp(name, "KillItemHandler") && library.hasKill) return (void *)killCall;
    return nullptr;
}
// Counts but does not log, so the call lists the tests compare hold no unload entries.
void fakeUnload(void *) { --g_loaded; }

// Each test starts with an empty program folder of its own, no known libraries and fresh handler
// lists, and must end with every library unloaded and every counted block returned.
class ItemHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the lists are created, so that TearDown also notices if the lists
        // themselves are left behind.
        blocks_ = wallocCount();
        folder = makeTempFolder("items");
        host.programFolder = folder;
        g_libraries.clear();
        g_calls.clear();
        g_loaded = 0;
        for (auto &slot : g_table.slot) slot = entry;
        previous_ = setItemLibraryOps(Q9LibraryOps{fakeLoad, fakeSymbol, fakeUnload});
        ASSERT_TRUE(createItemHandlerLists());
    }
    void TearDown() override {
        // Must come before the old loader table is put back: the modules still attached carry
        // handles from fakeLoad, which only fakeUnload can take.
        exitItemHandlers();
        setItemLibraryOps(previous_);
        EXPECT_EQ(g_loaded, 0) << "a library stayed loaded";
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
    }
    // Makes a library known to the fake loader; no file is created on disk. The folder text
    // already ends in a separator, so the name is just added.
    void library(const char *name, FakeLibrary l = {}) { g_libraries[folder + name] = l; }
    // Null when there is no list or i is past its count, so a test can check for a missing record
    // instead of reading outside the array.
    const item_handler *record(uint32_t i) {
        const Q9List *r = itemHandlerRecords();
        return r && i < r->count ? static_cast<const item_handler *>(r->elements[i]) : nullptr;
    }
    // The rows as the item manager gets them: type, path and state as text, for example {"Bra",
    // "good.dll", "1"}.
    std::vector<std::vector<std::string>> display() {
        Q9List *rows = createlist(4);
        EXPECT_TRUE(getItemHandlerDisplayList(rows));
        std::vector<std::vector<std::string>> out;
        for (uint32_t i = 0; i < rows->count; ++i) {
            const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
            std::vector<std::string> texts;
            // Copied into a std::string, since the rows and their texts are freed before the
            // function returns.
            for (uint32_t j = 0; j < row->count; ++j) texts.push_back(static_cast<const char *>(row->elements[j]));
            out.push_back(texts);
        }
        lolos_free(rows);
        return out;
    }

    TestHost host;
    std::string folder;
    Q9LibraryOps previous_{};
    int blocks_ = 0;
};

// A name may be relative or a full path as long as it ends up inside the folder. "sub/../../e.dll"
// goes one level down and two up, so it ends outside and is refused; drive letters, shares and
// colons are refused on every platform.
TEST_F(ItemHandlers, NamesResolveInsideTheProgramFolderOnly) {
    char sep = folder.back();
    struct Case {
        std::string name;
        std::string expected; // "" refused
    } cases[] = {
        {"a.dll", folder + "a.dll"},
        {std::string("sub") + sep + "b.dll", folder + "sub" + sep + "b.dll"},
        {folder + "c.dll", folder + "c.dll"},
        {"", ""},
        {std::string("..") + sep + "d.dll", ""},
        {std::string("sub") + sep + ".." + sep + ".." + sep + "e.dll", ""},
        {"../f.dll", ""},
        {"..\\g.dll", ""},
        {"/etc/h.dll", ""},
        {"\\\\server\\share\\i.dll", ""},
        {"C:\\Windows\\System32\\j.dll", ""},
        {"C:k.dll", ""},
        {"l.dll:stream", ""},
        {std::string(300, 'x'), ""},
    };
    for (const Case &c : cases) {
        // Left uninitialised on purpose of the check below: a refusal must itself write an empty
        // string, or the comparison with "" fails.
        char buffer[ITEM_PATH_SIZE];
        EXPECT_EQ(resolveItemLibraryPath(c.name.c_str(), buffer, sizeof buffer), c.expected.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(std::string(buffer), c.expected) << c.name;
    }
}

// Puts a list with the same name in two folders and uses the type text, "Farlig" or "Egen", to
// tell which one was read.
TEST_F(ItemHandlers, TheListIsReadFromTheProgramFolderNotTheCurrentOne) {
    std::string elsewhere = makeTempFolder("items-cwd");
    writeFile(elsewhere + "Q9Items.txt", "Farlig=a.dll\n");
    // The library exists in the program folder, so if the list in the current folder were read, a
    // load would show up in g_calls.
    library("a.dll");
    std::string before = currentFolderText();
    // The leading :: is needed because the fixture's member host hides the function of that name.
    ASSERT_TRUE(::host().setCurrentFolder(elsewhere.c_str()));
    // Answers 0 because the program folder has no such file yet, but the full path is kept all the
    // same, as the next check shows.
    EXPECT_EQ(setItemsFile("Q9Items.txt"), 0);
    EXPECT_EQ(std::string(getItemsFile()), folder + "Q9Items.txt");
    EXPECT_EQ(loadItemHandlers(), 0);
    EXPECT_EQ(itemHandlerRecords()->count, 0u);
    EXPECT_TRUE(g_calls.empty());

    writeFile(folder + "Q9Items.txt", "Egen=a.dll\n");
    EXPECT_EQ(setItemsFile("Q9Items.txt"), 1);
    EXPECT_EQ(loadItemHandlers(), 1);
    ::host().setCurrentFolder(before.c_str());
    ASSERT_NE(record(0), nullptr);
    EXPECT_STREQ(record(0)->type, "Egen");
    EXPECT_EQ(record(0)->state, ITEM_STATE_ACTIVE);
    // One slot taken as a sample: the table getInterface handed out has reached the record.
    EXPECT_EQ(record(0)->iface.slot[23], entry);
    // The order is load, interface, init. There is no raise, because init answered 1.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"load " + folder + "a.dll", "get", "init a.dll"}));

    // Empty and over-long names leave no list to read or write.
    EXPECT_EQ(setItemsFile(""), 0);
    EXPECT_STREQ(getItemsFile(), "");
    EXPECT_EQ(setItemsFile(std::string(260, 'q').c_str()), 0);
    EXPECT_STREQ(getItemsFile(), "");
}

// One line for each way an entry can turn out, with mixed line ends. Bad lines stay in the list
// with a state of their own, so the manager can still show them.
TEST_F(ItemHandlers, RecordStatesAfterReading) {
    library("good.dll");
    library("plain.dll", FakeLibrary{false});
    library("failing.dll", FakeLibrary{true, true, 0});
    writeFile(folder + "Q9Items.txt", "Bra=good.dll\r\nUtan likhetstecken\nVanlig=plain.dll\nBorta=missing.dll\n"
                                      "Utanför=../good.dll\nFel=failing.dll\n");
    ASSERT_EQ(setItemsFile("Q9Items.txt"), 1);
    // Answers 0 although good.dll is attached and initialised; the bad lines do not stop the
    // others.
    EXPECT_EQ(loadItemHandlers(), 0);
    // Here 1 is an attached library, 5 one that could not be loaded or has no usable path, and 6
    // one without the interface export. A failed init leaves the state at 1.
    EXPECT_EQ(display(), (std::vector<std::vector<std::string>>{{"Bra", "good.dll", "1"},
                                                                {"Utan likhetstecken", "", "5"},
                                                                {"Vanlig", "plain.dll", "6"},
                                                                {"Borta", "missing.dll", "5"},
                                                                {"Utanför", "../good.dll", "5"},
                                                                {"Fel", "failing.dll", "1"}}));
    EXPECT_EQ(record(2)->module, nullptr); // unloaded again
    // Four loads are tried: good, plain, missing and failing. Three succeed and plain is unloaded
    // again, which leaves two.
    EXPECT_EQ(g_loaded, 2);
    // The refused path never reached the loader; the failed init was raised.
    for (const std::string &call : g_calls) EXPECT_EQ(call.find(".."), std::string::npos) << call;
    // Both inits come after the last load, so initialising is a second pass over the list once all
    // lines are attached.
    std::vector<std::string> tail(g_calls.end() - 3, g_calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"init good.dll", "init failing.dll", "raise failing.dll"}));

    g_calls.clear();
    exitItemHandlers();
    // The kill call also goes to failing.dll, though its init answered 0.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill good.dll", "kill failing.dll"}));
    // The \r is the sign: a list written at exit has lines ending in \n alone.
    EXPECT_EQ(readFile(folder + "Q9Items.txt").substr(0, 13), "Bra=good.dll\r"); // unchanged: not written
    // exitItemHandlers has already run in this test, so the lists are made again for the one in
    // TearDown.
    ASSERT_TRUE(createItemHandlerLists());
}

// A line too long is left out whole: its cut type or path would name another library.
TEST_F(ItemHandlers, AByteOrderMarkIsSkippedAndALineTooLongIsLeftOut) {
    library("good.dll");
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // in "\xBFBra" the B would become part of the escape.
    writeFile(folder + "Q9Items.txt", "\xEF\xBB\xBF" "Bra=good.dll\r\nLång=" + std::string(ITEM_LINE_MAX, 'x') +
                                          "\r\nVanlig=good.dll\n");
    ASSERT_EQ(setItemsFile("Q9Items.txt"), 1);
    EXPECT_EQ(readItemsFile(), 0);
    EXPECT_EQ(display(), (std::vector<std::vector<std::string>>{{"Bra", "good.dll", "1"}, {"Vanlig", "good.dll", "1"}}));
}

TEST_F(ItemHandlers, AtMost128Lines) {
    std::string text;
    // Makes T0 to T128, one line more than is kept. T127 in the last record shows that the first
    // 128 stay and the rest are dropped.
    for (int i = 0; i < 129; ++i) text += "T" + std::to_string(i) + "=x.dll\n";
    writeFile(folder + "Q9Items.txt", text);
    setItemsFile("Q9Items.txt");
    EXPECT_EQ(readItemsFile(), 0);
    EXPECT_EQ(itemHandlerRecords()->count, 128u);
    EXPECT_STREQ(record(127)->type, "T127");
}

// Follows rows from the manager into the records, through the dialog, and out to the file at exit.
TEST_F(ItemHandlers, ManagerRowsTakenOverAndWrittenAtExit) {
    library("good.dll");
    writeFile(folder + "Q9Items.txt", "");
    setItemsFile("Q9Items.txt");
    EXPECT_EQ(loadItemHandlers(), 0); // an empty list
    Q9List *rows = createlist(4);
    // Type, path and active text. An empty active text counts as not active and comes back as "0".
    const char *texts[][3] = {{"Ny", "good.dll", "1"}, {"Av", "good.dll", "0"}, {"Saknas", "nowhere.dll", "1"},
                              {"Säker", "good.dll", ""}};
    for (auto &t : texts) {
        Q9List *row = los_create(3);
        for (const char *s : t) los_appendCopy(row, s);
        appendlist(rows, row);
    }
    EXPECT_EQ(setItemHandlersFromList(rows), 1);
    // The rows and their texts are freed here and the records are read afterwards, so the handler
    // side must have made its own copies.
    lolos_free(rows);
    EXPECT_TRUE(itemHandlersChanged());
    EXPECT_EQ(display(), (std::vector<std::vector<std::string>>{{"Ny", "good.dll", "1"},
                                                                {"Av", "good.dll", "0"},
                                                                {"Saknas", "nowhere.dll", "5"},
                                                                {"Säker", "good.dll", "0"}}));
    // Three rows name good.dll but just one of them is active, so it is loaded once.
    EXPECT_EQ(g_loaded, 1); // only the active row; InitItemHandler not called
    for (const std::string &call : g_calls) EXPECT_NE(call.rfind("init", 0), 0u) << call;

    // The manager's dialog: OK replaces the display rows with the edited ones.
    setItemManagerDialog([](Q9List *r) {
        // los_replaceCopy hands back the text it replaced, and the caller has to free it or
        // TearDown reports a leak.
        wfree(los_replaceCopy(static_cast<Q9List *>(r->elements[0]), "Ändrad", 0));
        return 1;
    });
    rows = createlist(2);
    EXPECT_TRUE(buildItemHandlerDisplayList(rows));
    EXPECT_EQ(runItemManagerDialog(rows), 1);
    lolos_free(rows);
    setItemManagerDialog(nullptr);
    EXPECT_EQ(display()[0][0], "Ändrad");

    exitItemHandlers();
    // The state is not part of the file: the inactive rows and the missing library are written
    // just like the active one.
    EXPECT_EQ(readFile(folder + "Q9Items.txt"), "Ny=good.dll\nAv=good.dll\nSaknas=nowhere.dll\nSäker=good.dll\n");
    EXPECT_FALSE(itemHandlersChanged());
    ASSERT_TRUE(createItemHandlerLists());

    // Too many rows change nothing.
    rows = createlist(130);
    for (int i = 0; i < 129; ++i) appendlist(rows, los_create(1));
    EXPECT_EQ(setItemHandlersFromList(rows), 0);
    lolos_free(rows);
    EXPECT_FALSE(itemHandlersChanged());
}

TEST(ItemHandlerStates, TextsBothWays) {
    // State 3 is left out because its text is empty and could not lead back to it.
    for (int state : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(itemHandlerStateFromText(itemHandlerStateText(state)), state);
    EXPECT_STREQ(itemHandlerStateText(3), "");
    EXPECT_STREQ(itemHandlerStateText(2), "!!! Säker ?");
    // A text that matches no state gives -1, which is not a state number.
    EXPECT_EQ(itemHandlerStateFromText("aktiv"), -1);
}

} // namespace
