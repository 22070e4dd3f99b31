// Tips of the day: collecting the tip files of the tips folder and its tier folders, the
// missing marker and folders, one tip's box, and the run of tips to the last one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <direct.h>
#else
#include <sys/stat.h>
#endif

#include "frame/tips.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "test_host.h"

namespace {


const std::string S(1, PATH_SEPARATOR);


// Temporary folders are named by process and serial, which repeat from run to run under Wine:
// a tips folder must not find the marker a former run left there.
std::string freshFolder() {
    static int serial = 0;
    std::string f = makeTempFolder("tips") + "p" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
                    std::to_string(++serial);
    makeFolder(f);
    return f + S;
}

class Tips : public ::testing::Test {
protected:
    void SetUp() override {
        freeTips();
        t.programFolder = freshFolder();
        saved_ = currentFolderText();
        tod_ = t.programFolder + "tod" + S;
        blocks_ = wallocCount();
    }
    void TearDown() override {
        freeTips();
        setTipWindow(nullptr);
        host().setCurrentFolder(saved_.c_str());
        EXPECT_EQ(wallocCount(), blocks_);
    }
    // The marker, the tier folders (those named), and tip files given as relative names.
    void install(bool marker, std::vector<std::string> folders, std::vector<std::string> files) {
        makeFolder(tod_.substr(0, tod_.size() - 1));
        if (marker) writeFile(tod_ + "Q9.tod", "Välkommen\nQ9 visar processkartor.\n");
        for (auto &f : folders) makeFolder(tod_ + f);
        for (auto &f : files) writeFile(tod_ + f, "Rubrik " + f + "\nText\n");
    }
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        for (int i = 0; i < tipCount(); ++i) out.push_back(tipEntry(i));
        std::sort(out.begin(), out.end());
        return out;
    }
    TestHost t;
    std::string saved_, tod_;

private:
    int blocks_ = 0;
};

} // namespace

TEST_F(Tips, CollectsTheTipsFolderAndTheTiersReadAtStart) {
    install(true, {"Sprout", "Meadow", "Harbor", "Summit"},
            {"a.tod", "b.tod", "notes.txt", "Sprout" + S + "s.tod", "Harbor" + S + "h.tod", "Summit" + S + "x.tod"});
    std::string elsewhere = makeTempFolder("cwd");
    ASSERT_TRUE(host().setCurrentFolder(elsewhere.c_str()));
    std::string before = currentFolderText();
    EXPECT_EQ(loadTips(), 5);
    EXPECT_EQ(currentFolderText(), before);
    EXPECT_EQ(entries(), (std::vector<std::string>{"." + S + "Q9.tod", "." + S + "a.tod", "." + S + "b.tod",
                                                   "Harbor" + S + "h.tod", "Sprout" + S + "s.tod"}));
    EXPECT_TRUE(t.boxes.empty());
    EXPECT_EQ(tipMarkerFound(), 1);
}

TEST_F(Tips, AMissingTierFolderIsReportedOnlyWhenItIsRead) {
    install(true, {"Sprout", "Harbor"}, {"a.tod"}); // no Meadow, no Summit
    EXPECT_EQ(loadTips(), 2);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Q9: katalog saknas");
    EXPECT_EQ(t.boxes[0].text, "Tipskatalogen för Meadow saknas");
    EXPECT_EQ(t.boxes[0].owner, nullptr);
}

TEST_F(Tips, WithoutTheMarkerNothingLoadsAndStartUpReportsIt) {
    install(false, {"Sprout", "Meadow", "Harbor"}, {"a.tod"});
    EXPECT_EQ(loadTips(), 0);
    EXPECT_EQ(tipMarkerFound(), 0);
    EXPECT_TRUE(t.boxes.empty()); // not now: no window yet
    reportTipInstallation(nullptr);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Installationsfel");
    EXPECT_EQ(t.boxes[0].text, " Installationsfel upptäckt\n\n Kan inte hitta filen Q9.tod\n i katalogen tod");
}

TEST_F(Tips, AProgramFolderThatCannotBeEnteredGivesMinusOne) {
    t.programFolder = t.programFolder + "gone" + S;
    EXPECT_EQ(loadTips(), -1);
}

TEST_F(Tips, OneTipInItsBox) {
    std::string file = t.programFolder + "tip.tod";
    std::string longLine(2000, 'l');
    writeFile(file, "\xEF\xBB\xBFZooma\r\nAnvänd Ctrl och hjulet.\r\n" + longLine + "\r\n");
    Q9Window main = reinterpret_cast<Q9Window>(0x1234);
    setTipWindow(main);
    t.answers = {Q9_IDYES, Q9_IDNO};
    EXPECT_EQ(showTipFile(file.c_str()), 1);
    EXPECT_EQ(showTipFile(file.c_str()), 0);
    ASSERT_EQ(t.boxes.size(), 2u);
    const HostBox &b = t.boxes[0];
    EXPECT_EQ(b.owner, main);
    EXPECT_EQ(b.flags, (unsigned)(Q9_MB_YESNO | Q9_MB_ICONINFORMATION | Q9_MB_TOPMOST));
    EXPECT_EQ(b.title, "Tips - Zooma");
    EXPECT_EQ(b.text, "\nAnvänd Ctrl och hjulet.\n\nFler tips?"); // the line too long is left out whole
}

TEST_F(Tips, AnEmptyOrMissingTipFileCountsAsNo) {
    std::string one = t.programFolder + "one.tod";
    writeFile(one, "Bara rubrik\n");
    t.answers = {Q9_IDYES, Q9_IDYES};
    EXPECT_EQ(showTipFile(one.c_str()), 0);
    std::string none = t.programFolder + "none.tod";
    EXPECT_EQ(showTipFile(none.c_str()), 0);
    ASSERT_EQ(t.boxes.size(), 2u);
    EXPECT_EQ(t.boxes[0].title, "Tips");
    EXPECT_EQ(t.boxes[0].text, "Tipsfilen " + one + " verkar vara tom");
    EXPECT_EQ(t.boxes[1].text, "Kunde inte öppna filen " + none);
}

TEST_F(Tips, ShowsTipsUntilNoOrTheEnd) {
    install(true, {"Sprout", "Meadow", "Harbor"}, {"a.tod", "Meadow" + S + "m.tod"});
    ASSERT_EQ(loadTips(), 3);
    t.answers = {Q9_IDNO};
    showTips();
    EXPECT_EQ(tipCount(), 2); // the shown tip left the list
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title.rfind("Tips - ", 0), 0u);
    t.boxes.clear();
    t.answers = {Q9_IDYES, Q9_IDNO}; // "Nej" to the last one
    showTips();
    EXPECT_EQ(tipCount(), 0);
    ASSERT_EQ(t.boxes.size(), 3u);
    EXPECT_EQ(t.boxes[2].title, "Slut på tips");
    EXPECT_EQ(t.boxes[2].text, "Du har nu tittat på alla tips som finns.");
    EXPECT_TRUE(t.boxes[2].flags & Q9_MB_ICONINFORMATION);
}

TEST_F(Tips, AMissingTipFileGetsTheInstallationError) {
    install(true, {"Sprout", "Meadow", "Harbor"}, {});
    ASSERT_EQ(loadTips(), 1);
    std::remove((tod_ + "Q9.tod").c_str());
    t.answers = {Q9_IDYES};
    showTips();
    ASSERT_EQ(t.boxes.size(), 2u);
    EXPECT_EQ(t.boxes[0].title, "Installationsfel");
    EXPECT_EQ(t.boxes[1].title, "Slut på tips");
}

// The tips shipped in the program folder: the marker, the three tier folders read at start,
// and every tip a heading and a text in Windows-1252.
TEST_F(Tips, TheShippedTipsLoadAndShow) {
    std::string dist = sourceRoot() + "dist" + S;
    FILE *marker = std::fopen((dist + "tod" + S + "Q9.tod").c_str(), "rb");
    if (!marker) GTEST_SKIP() << "no sources at " << dist;
    std::fclose(marker);
    t.programFolder = dist;
    int n = loadTips();
    EXPECT_GE(n, 12);
    EXPECT_TRUE(t.boxes.empty());
    for (int i = 0; i < n; ++i) t.answers.push_back(Q9_IDYES);
    showTips();
    ASSERT_EQ((int)t.boxes.size(), n + 1);
    for (int i = 0; i < n; ++i) {
        const HostBox &b = t.boxes[(std::size_t)i];
        EXPECT_EQ(b.title.rfind("Tips - ", 0), 0u) << b.title << ": " << b.text;
        EXPECT_GT(b.text.size(), 40u) << b.title;
        EXPECT_EQ(b.text.find('\xC3'), std::string::npos) << b.title << " is not Windows-1252";
        EXPECT_EQ(b.text.find('\r'), std::string::npos) << b.title;
    }
    EXPECT_EQ(t.boxes.back().title, "Slut på tips");
}
