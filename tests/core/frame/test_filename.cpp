// File names kept whole: one that fits its field is copied, one that does not is refused with a
// box that names it whole, and the field is left empty rather than holding a cut name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/filename.h"
#include "frame/groups.h"
#include "test_host.h"

TEST(FileNames, ANameIsCopiedWholeOrRefusedWithItsBox) {
    struct Case {
        std::size_t length;
        bool fits;
    } cases[] = {{0, true}, {1, true}, {259, true}, {260, true}, {261, false}, {283, false}};
    for (const Case &c : cases) {
        TestHost t;
        const std::string name = "C:\\" + std::string(c.length > 3 ? c.length - 3 : 0, 'n');
        const std::string given = c.length >= 3 ? name : std::string(c.length, 'n');
        char field[261];
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(copyFileName(field, sizeof field, given.c_str()), c.fits ? 1 : 0) << c.length;
        EXPECT_EQ(std::string(field), c.fits ? given : std::string()) << c.length;
        if (c.fits) {
            EXPECT_TRUE(t.boxes.empty()) << c.length;
        } else {
            ASSERT_EQ(t.boxes.size(), 1u) << c.length;
            EXPECT_EQ(t.boxes[0].title, "Q9: för långt filnamn");
            EXPECT_EQ(t.boxes[0].text.find(given + "\n\n"), 0u) << "the whole name, first";
            EXPECT_NE(t.boxes[0].text.find(" 260 "), std::string::npos) << t.boxes[0].text;
        }
    }
}

// A group file named by a path too long for the group's field: refused whole before any file
// is opened, the entries as they were.
TEST(FileNames, AGroupPathTooLongIsRefusedBeforeAnythingOpens) {
    TestHost t;
    ASSERT_EQ(read_diagram_group(""), 1);
    const std::string path = t.programFolder + std::string(GROUP_PATH_SIZE, 'g') + ".pws";
    EXPECT_EQ(read_diagram_group(path.c_str()), 0);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Q9: för långt filnamn");
    EXPECT_EQ(t.boxes[0].text.find(path + "\n\n"), 0u);
    EXPECT_EQ(groupEntryCount(), 0);
}

// A name that can never be a diagram file is told by its text alone: a wildcard or another
// character no file name holds, or a device in any part of it or the device namespace. The rest
// (a network share, a name that merely begins like a device) may be one.
TEST(FileNames, ANameThatCanNeverBeADiagramFileIsToldByItsText) {
    enum { MAY, CHARACTERS, DEVICE };
    struct Case {
        const char *name;
        int verdict;
    } cases[] = {
        {"plan.q9", MAY},
        {"C:\\mapp\\plan.q9", MAY},
        {"c:plan.q9", MAY},
        {"\\\\server\\share\\plan.q9", MAY},
        {"mapp/plan.q9~", MAY},
        {"Åtgärd för kund.q9", MAY},
        {"console.q9", MAY},
        {"com10.q9", MAY},
        {"lpt.q9", MAY},
        {"nullpunkt.q9", MAY},
        {"*.q9", CHARACTERS},
        {"?.q9", CHARACTERS},
        {"C:\\mapp\\*.q9", CHARACTERS},
        {"plan?.q9", CHARACTERS},
        {"a<b.q9", CHARACTERS},
        {"a>b.q9", CHARACTERS},
        {"a|b.q9", CHARACTERS},
        {"a\"b.q9", CHARACTERS},
        {"tab\t.q9", CHARACTERS},
        {"C:\\mapp:ström.q9", CHARACTERS},
        {"plan.q9:ström.q9", CHARACTERS},
        {"NUL.q9", DEVICE},
        {"nul", DEVICE},
        {"C:\\mapp\\con.q9", DEVICE},
        {"C:\\nul\\plan.q9", DEVICE},
        {"LPT1.q9", DEVICE},
        {"com9.q9", DEVICE},
        {"COM\xB9.q9", DEVICE}, // a superscript one
        {"prn .q9", DEVICE},
        {"aux.plan.q9", DEVICE},
        {"CONOUT$.q9", DEVICE},
        {"\\\\.\\PhysicalDrive0", DEVICE},
        {"\\\\?\\C:\\plan.q9", DEVICE},
        {"//./plan.q9", DEVICE},
    };
    for (const Case &c : cases) {
        const char *reason = nonDiagramNameReason(c.name);
        const int verdict = !reason ? MAY : std::strncmp(reason, "namnger en enhet", 16) == 0 ? DEVICE : CHARACTERS;
        EXPECT_EQ(verdict, c.verdict) << c.name << ": " << (reason ? reason : "may be one");
    }
}

// The opener's rule: a folder and a name told by its text get the box that names them, and
// nothing is opened; a file, a missing file (it becomes an empty diagram) and no name pass.
TEST(FileNames, TheOpenerRefusesAFolderAndANameThatCanNeverBeADiagramFile) {
    TestHost t;
    const std::string folder = makeTempFolder("diagram_names");
    makeFolder(folder + "mapp.q9");
    writeFile(folder + "plan.q9", "diagram\n");
    struct Case {
        std::string name;
        int may;
        const char *why;
    } cases[] = {
        {folder + "plan.q9", 1, nullptr},
        {folder + "saknas.q9", 1, nullptr},
        {"", 1, nullptr},
        {folder + "mapp.q9", 0, "är en mapp, ingen fil."},
        {folder + "*.q9", 0, "har tecken som inget filnamn kan ha"},
        {"NUL.q9", 0, "namnger en enhet i Windows"},
    };
    for (const Case &c : cases) {
        t.boxes.clear();
        EXPECT_EQ(mayOpenDiagramName(nullptr, c.name.c_str()), c.may) << c.name;
        if (c.may) {
            EXPECT_TRUE(t.boxes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(t.boxes.size(), 1u) << c.name;
        EXPECT_EQ(t.boxes[0].title, "Q9: ingen diagramfil");
        EXPECT_EQ(t.boxes[0].text.find("Namnet\n\n" + c.name + "\n\n" + c.why), 0u) << t.boxes[0].text;
        EXPECT_NE(t.boxes[0].text.find("inget diagram öppnades."), std::string::npos) << t.boxes[0].text;
    }
    EXPECT_EQ(mayOpenDiagramName(nullptr, nullptr), 1);
}
