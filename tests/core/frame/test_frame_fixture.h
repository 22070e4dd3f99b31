// test_frame_fixture.h: a fixture for the frame's state path and status line: an empty state
// path, the status parts recorded, the platform table recorded, and no translations.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "test_host.h"

struct StatusRecord {
    std::string parts[6];
    int writes = 0;
};
// What the status parts were last given.
StatusRecord &statusRecord();

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Reads "term:translation" lines as a language file would give them.
    void useTerms(const std::string &lines);

    TestHost host_;
    StatusLineHooks previous_{};
};
