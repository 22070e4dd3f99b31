// Entry of the front-end tests: every test starts from the headless stand-ins of the core's
// tables and installs the front-end parts it tests itself.
#include <gtest/gtest.h>

#include "headless_tables.h"

namespace {
class Headless : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { installHeadlessTables(); }
};
} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Headless);
    return RUN_ALL_TESTS();
}
