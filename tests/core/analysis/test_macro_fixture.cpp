// test_macro_fixture.cpp: the recording client of the engine tests.
#include "test_macro_fixture.h"

#include <cstring>

#include "list/alloc.h"
#include "analysis/macro_engine.h"

// Runs a macro client on scripted input and records what comes back. SetUp publishes the fixture
// through `current`, because the callbacks are plain functions with no fixture argument. run()
// fills `typed` and pulls lines with editorModuleLoop; the engine's reader takes from that queue,
// while the writer and hook append to the vectors that errors() and reserved() filter.
MacroTest *MacroTest::current = nullptr;

namespace {
const char *const kEnd = "__slut__";

int typedReader(char *buffer, int size, Q9Window) {
    MacroTest *t = MacroTest::current;
    // The decrement happens only above 0: a budget of 3 runs onBudget in the third call, then
    // stays at 0 and never fires again.
    if (t->readerBudget > 0 && --t->readerBudget == 0 && t->onBudget) t->onBudget();
    // The owner's reader waits only when the engine has nothing of its own to give.
    if (t->client->workPending || t->client->inputReady) {
        // Cleared so that one signal ends only one wait; 0 tells the caller that no line was read.
        t->client->inputReady = 0;
        return 0;
    }
    std::string line = kEnd;
    if (!t->typed.empty()) {
        line = t->typed.front();
        t->typed.pop_front();
    }
    std::snprintf(buffer, (std::size_t)size, "%s", line.c_str());
    return 1;
}

int recordWriter(const char *text, Q9Window) {
    MacroTest::current->written.push_back(text);
    return 0;
}

int recordHook(const char *text, Q9Window) {
    MacroTest::current->history.push_back(text);
    return 1;
}
} // namespace

void MacroTest::SetUp() {
    current = this;
    blocksBefore = wallocCount();
    savedFolder = currentFolderText();
    folder = makeTempFolder("macro");
    ASSERT_TRUE(::host().setCurrentFolder(folder.c_str()));
    ASSERT_EQ(initMacroEngine(), 0);
    client = createMacroClient(nullptr, typedReader, withWriter ? recordWriter : nullptr, nullptr);
    ASSERT_TRUE(client);
    client->hook = recordHook;
}

void MacroTest::TearDown() {
    // The client goes before its engine, and both before the block count is compared. It is still
    // null when an ASSERT in SetUp failed early.
    if (client) destroyMacroClient(client);
    EXPECT_EQ(closeMacroEngine(), 0);
    ::host().setCurrentFolder(savedFolder.c_str());
    EXPECT_EQ(wallocCount(), blocksBefore) << "blocks leaked";
    current = nullptr;
}

void MacroTest::file(const std::string &name, const std::string &text) { writeFile(folder + name, text); }

std::vector<std::string> MacroTest::run(const std::vector<std::string> &lines, int steps) {
    for (const std::string &l : lines) typed.push_back(l);
    std::vector<std::string> owner;
    char buffer[MACRO_LINE_SIZE];
    client->running = 1;
    for (int i = 0; i < steps; ++i) {
        char *line = editorModuleLoop(buffer, sizeof buffer, client);
        if (!line) break;
        // The end marker is dropped, whereas "stopp" is recorded first and so is the last entry of
        // the result.
        if (std::strcmp(line, kEnd) == 0) break;
        owner.push_back(line);
        if (std::strncmp(line, "stopp", 5) == 0) break;
    }
    return owner;
}

std::vector<std::string> MacroTest::reserved() const {
    std::vector<std::string> r;
    for (const std::string &h : history)
        if (h.rfind("_internalCmdHistory", 0) == 0) r.push_back(h);
    return r;
}

std::vector<std::string> MacroTest::errors() const {
    std::vector<std::string> r;
    for (const std::string &w : written)
        if (w.rfind("Macro error: ", 0) == 0) r.push_back(w);
    return r;
}

std::vector<std::string> MacroTest::queued() const {
    std::vector<std::string> q;
    for (uint32_t i = 0; i < client->queue->count; ++i) q.push_back(static_cast<const char *>(client->queue->elements[i]));
    return q;
}
