// Help paths, the html program's command line, the text window's size, and the version text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/helptext.h"
#include "frame/version.h"

TEST(HelpPaths, PartsOnlyWhenGiven) {
    char out[261];
    // The backslash belongs to the folder and the dot to the extension: a null folder or extension
    // takes its separator with it.
    EXPECT_STREQ(helpRelativePath("help", "Q9Gui", "html", out, sizeof out), "help\\Q9Gui.html");
    EXPECT_STREQ(helpRelativePath(nullptr, "tips", "txt", out, sizeof out), "tips.txt");
    EXPECT_STREQ(helpRelativePath("help", "idle", nullptr, out, sizeof out), "help\\idle");
    // An array and not a literal, because the split writes into the text: it ends the name at "#"
    // and returns a pointer to what follows.
    char name[] = "Q9GuiMain#TOP";
    EXPECT_STREQ(splitHelpAnchor(name), "TOP");
    EXPECT_STREQ(name, "Q9GuiMain");
    char plain[] = "Q9Gui";
    EXPECT_EQ(splitHelpAnchor(plain), nullptr);
}

// Quotes may come from the command, from the path or from neither, and the result has one pair in
// each case. Without "%1" the path is appended after a blank, and a second "%1" is left as it
// stands.
TEST(HelpCommand, ThePathIsQuotedExactlyOnce) {
    struct Case {
        const char *command, *path, *line;
    } cases[] = {
        {"\"C:\\b\\view.exe\" \"%1\"", "C:\\p\\help\\a.html#X", "\"C:\\b\\view.exe\" \"C:\\p\\help\\a.html#X\""},
        {"\"C:\\b\\view.exe\" \"%1\"", "\"C:\\p q\\a.html\"", "\"C:\\b\\view.exe\" \"C:\\p q\\a.html\""},
        {"view.exe %1", "C:\\p q\\a.html", "view.exe \"C:\\p q\\a.html\""},
        {"view.exe %1", "\"C:\\p\\a.html\"", "view.exe \"C:\\p\\a.html\""},
        {"C:\\b\\view.exe", "C:\\p\\a.html", "C:\\b\\view.exe \"C:\\p\\a.html\""},
        {"view.exe -n %1 %1", "a.html", "view.exe -n \"a.html\" %1"},
    };
    for (const Case &c : cases) {
        char out[780];
        ASSERT_EQ(helpCommandLine(c.command, c.path, out, sizeof out), 1) << c.command;
        EXPECT_STREQ(out, c.line) << c.command;
    }
    // The full line needs 17 characters. One that does not fit gives 0 and an empty text, never a
    // shortened command that could be started.
    char small[8];
    EXPECT_EQ(helpCommandLine("view.exe %1", "a.html", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

// Five lines and up take 16 each, so 39 give 624, and 40 or more stop at 640. Fewer than five get
// the height of ten lines, 160. Widths follow 7 per character plus 105, so 20 gives 245, up to
// 7168.
TEST(TextWindow, HeightCountsTenToFortyLines) {
    struct Case {
        int lines, longest, width, height;
    } cases[] = {{3, 20, 245, 160}, {4, 20, 245, 160}, {5, 20, 245, 80}, {39, 1, 112, 624}, {40, 1, 112, 640},
                 {100, 2000, 7168, 640}};
    for (const Case &c : cases) {
        int w = 0, h = 0;
        textWindowSize(c.lines, c.longest, &w, &h);
        EXPECT_EQ(w, c.width) << c.lines;
        EXPECT_EQ(h, c.height) << c.lines;
    }
}

TEST(VersionText, TheStampIsDayMinuteSecond) {
    char out[64];
    // The stamp is the day's last digit, then minute and second: 14 and 11:20:11 give 4, 20, 11.
    // The hour is not in it.
    EXPECT_STREQ(versionTextFor("Mar 14 2024", "11:20:11", out, sizeof out), "Q9 Lens ver. 1.1.1.42011");
    EXPECT_STREQ(versionTextFor("Mar  7 2024", "09:05:59", out, sizeof out), "Q9 Lens ver. 1.1.1.70559");
    EXPECT_EQ(std::strncmp(versionText(), "Q9 Lens ver. 1.1.1.", 19), 0);
    // 19 characters of fixed text and 5 digits.
    EXPECT_EQ(std::strlen(versionText()), 24u);
}
