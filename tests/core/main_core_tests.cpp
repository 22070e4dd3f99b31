// Entry of the core tests: death tests fork a fresh process so the allocator's count stays sane;
// every test starts from the headless stand-ins of the window side.
#include <gtest/gtest.h>

#include "headless_tables.h"

namespace {
class Headless : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { installHeadlessTables(); }
};
} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ::testing::UnitTest::GetInstance()->listeners().Append(new Headless);
    return RUN_ALL_TESTS();
}
