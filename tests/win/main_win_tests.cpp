// Entry of the front-end tests: every test starts from the headless stand-ins of the core's
// tables and installs the front-end parts it tests itself.
#include <gtest/gtest.h>

#include "headless_tables.h"
#include "q9drive.h"

namespace {
class Headless : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { installHeadlessTables(); }
};
} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // An end-to-end test that ended badly may have left its Wine slot's desktop at another size.
    if (!::testing::GTEST_FLAG(list_tests)) q9drive::setDesktopSize(q9drive::kDesktopWidth, q9drive::kDesktopHeight);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Headless);
    return RUN_ALL_TESTS();
}
