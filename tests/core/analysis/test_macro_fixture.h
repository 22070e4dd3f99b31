// test_macro_fixture.h: an engine with one client whose reader hands out typed lines, whose
// writer and history hook record, and an owner loop that reads through the four levels and
// records what reaches the owner. Macro files are written into a folder of the test's own,
// which is current while the test runs; boxes, program starts and the clock are the test
// host's.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "analysis/macro.h"
#include "test_host.h"

class MacroTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Writes a macro file into the test's folder.
    void file(const std::string &name, const std::string &text);
    // Types the lines, then reads until every line, queued line and frame is used up (or
    // "stopp" reaches the owner, or steps run out); returns the lines that reached the owner.
    std::vector<std::string> run(const std::vector<std::string> &typed, int steps = 10000);
    // The history hook's reserved words only, in order.
    std::vector<std::string> reserved() const;
    // The writer's texts that begin with "Macro error: ".
    std::vector<std::string> errors() const;
    std::vector<std::string> queued() const;
    std::string path(const std::string &name) const { return folder + name; }

    TestHost host;
    std::string folder, savedFolder;
    macro_client *client = nullptr;
    std::deque<std::string> typed;
    std::vector<std::string> written, history;
    bool withWriter = true;
    // After this many calls of the reader, onBudget runs in it (as a key the user presses while
    // the reader waits); -1 for no limit.
    int readerBudget = -1;
    std::function<void()> onBudget;
    int blocksBefore = 0;
    static MacroTest *current;
};
