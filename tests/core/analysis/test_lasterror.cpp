// The latest-error store: the box only once a message is stored, its count, the diagram's name
// that each message brings (or takes away), the limits of both texts, and a message shown as it
// stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "analysis/analysis_iface.h"
#include "test_host.h"

namespace {
// The fixture gives each test the same clock text, so whole titles can be compared, and a host
// that records the boxes instead of showing them.
class LatestError : public ::testing::Test {
protected:
    // The text is eight characters and its ending null makes nine, which is exactly the limit
    // passed here.
    void SetUp() override { std::snprintf(lastErrorTime(), 9, "%s", "12:34.56"); }
    TestHost host;
};
} // namespace

TEST_F(LatestError, EachShowingCountsAndANewMessageBringsItsOwnDiagramName) {
    setLatestError("");
    showLatestError(nullptr);
    EXPECT_TRUE(host.boxes.empty()) << "nothing stored, nothing shown";
    struct {
        const char *diagram, *message;
        int shows;
        const char *lastTitle;
    } cases[] = {
        {"Orderflode.q9", "Objektet kan inte flyttas dit", 2, "(2)   Senaste felmeddelande - Orderflode.q9   [12:34.56]"},
        {"", "Utan diagram: 100 %d %s", 1, "(1)   Senaste felmeddelande   [12:34.56]"},
        {"Reklamation.q9", "Igen", 3, "(3)   Senaste felmeddelande - Reklamation.q9   [12:34.56]"},
    };
    for (const auto &c : cases) {
        setLatestErrorDetail(c.diagram, c.message);
        // Counting from zero in each case makes the number in the last title equal to shows, as
        // "(3)" after three showings.
        lastErrorCount() = 0;
        host.boxes.clear();
        for (int i = 0; i < c.shows; ++i) showLatestError(nullptr);
        ASSERT_EQ(host.boxes.size(), (std::size_t)c.shows);
        EXPECT_EQ(host.boxes.back().title, c.lastTitle);
        // The second case holds %d and %s, which would come out altered if the message were ever
        // used as a format string.
        EXPECT_EQ(host.boxes.back().text, c.message) << "shown as it stands";
    }
}

TEST_F(LatestError, LongTextsAreCut) {
    const std::string message(5000, 'm'), name(300, 'n');
    setLatestErrorDetail(name.c_str(), message.c_str());
    lastErrorCount() = 0;
    showLatestError(nullptr);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, std::string(4095, 'm'));
    // Of 300 letters 255 remain: this run must stand right before the time, and the next check
    // rules out a 256th.
    EXPECT_NE(host.boxes[0].title.find(std::string(255, 'n') + "   ["), std::string::npos);
    EXPECT_EQ(host.boxes[0].title.find(std::string(256, 'n')), std::string::npos);
}
