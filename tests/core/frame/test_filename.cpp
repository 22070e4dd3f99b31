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
