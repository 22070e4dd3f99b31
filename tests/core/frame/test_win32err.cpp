// The program's own Win32 error table: lookups, the shape of the table and the error box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/win32err.h"
#include "q9types.h"
#include "test_host.h"

namespace {

// The outcome of one lookup, copied out of the buffers so it outlives them; found is 1 for a row
// in the table and 0 otherwise.
struct Lookup {
    uint64_t found;
    std::string message;
    std::string name;
};

// Buffers start dirty, so a lookup that leaves them untouched shows.
Lookup lookUp(uint32_t code) {
    char message[WIN32_ERROR_TEXT_SIZE];
    char name[WIN32_ERROR_TEXT_SIZE];
    std::memset(message, 'x', sizeof message);
    std::memset(name, 'x', sizeof name);
    // The last byte is zeroed after the fill: if the lookup wrote nothing, building the strings
    // would otherwise read past the arrays.
    message[sizeof message - 1] = name[sizeof name - 1] = 0;
    uint64_t found = win32_error_text(code, message, name);
    return Lookup{found, message, name};
}

} // namespace

// The rows include the first code, 0, and the last, 6118, so a search that misses either end of
// the table fails here.
TEST(Win32ErrorTable, KnownCodesGiveTheirNameAndSystemText) {
    struct Case {
        uint32_t code;
        const char *name;
        const char *message;
    };
    const Case cases[] = {
        {0, "ERROR_SUCCESS", "The operation completed successfully."},
        {2, "ERROR_FILE_NOT_FOUND", "The system cannot find the file specified."},
        {5, "ERROR_ACCESS_DENIED", "Access is denied."},
        {87, "ERROR_INVALID_PARAMETER", "The parameter is incorrect."},
        // Inserts stay as they stand.
        {193, "ERROR_BAD_EXE_FORMAT", "%1 is not a valid Win32 application."},
        {1400, "ERROR_INVALID_WINDOW_HANDLE", "Invalid window handle."},
        {6118, "ERROR_NO_BROWSER_SERVERS_FOUND",
         "The list of servers for this workgroup is not currently available."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Lookup r = lookUp(c.code);
        EXPECT_EQ(r.found, 1u);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.message, c.message);
    }
}

// The end row only closes the table, so its own code must count as missing. Code 6119 lies one
// past the last real row. Both texts must be emptied on a miss, not left as the caller had them.
TEST(Win32ErrorTable, MissingCodesLeaveBothTextsEmpty) {
    // 35 is a gap inside the range, 7000 lies past it, and the end row's code is no row.
    for (uint32_t code : {35u, 6119u, 7000u, 0x7FFFFFFFu, (uint32_t)WIN32_ERROR_END}) {
        SCOPED_TRACE(code);
        Lookup r = lookUp(code);
        EXPECT_EQ(r.found, 0u);
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(r.name, "");
    }
}

// The table size counts the end row, so the last real row stands at size - 2. The comparison stops
// before the end row; being strict, it also rules out two rows with the same code.
TEST(Win32ErrorTable, RowsAscendFromSuccessToTheEndRow) {
    ASSERT_GE(win32ErrorTableSize, 2u);
    EXPECT_EQ(win32ErrorTable[0].code, 0u);
    const Win32ErrorText &end = win32ErrorTable[win32ErrorTableSize - 1];
    EXPECT_EQ(end.code, (uint32_t)WIN32_ERROR_END);
    EXPECT_STREQ(end.message, "");
    EXPECT_STREQ(end.name, "");
    EXPECT_EQ(win32ErrorTable[win32ErrorTableSize - 2].code, 6118u);
    for (std::size_t i = 1; i + 1 < win32ErrorTableSize; ++i)
        EXPECT_LT(win32ErrorTable[i - 1].code, win32ErrorTable[i].code) << "row " << i;
}

TEST(Win32ErrorTable, EveryRowFitsTheBuffersAsOneAsciiLine) {
    // The end row is left out, because its empty message and name would break the checks below.
    for (std::size_t i = 0; i + 1 < win32ErrorTableSize; ++i) {
        const Win32ErrorText &row = win32ErrorTable[i];
        SCOPED_TRACE(row.code);
        ASSERT_NE(row.message, nullptr);
        ASSERT_NE(row.name, nullptr);
        EXPECT_GT(std::strlen(row.message), 0u);
        // The length must stay below the buffer size, not equal it, since the terminator needs a
        // byte of its own.
        EXPECT_LT(std::strlen(row.message), (std::size_t)WIN32_ERROR_TEXT_SIZE);
        EXPECT_EQ(std::strncmp(row.name, "ERROR_", 6), 0) << row.name;
        // Only printable ASCII from blank to tilde passes, so a line break or a tab in a message
        // fails too.
        for (const char *p = row.message; *p; ++p) {
            EXPECT_TRUE(*p >= ' ' && *p <= '~') << "byte " << (int)(unsigned char)*p;
        }
        // Each row is found by its own code (no earlier row shadows it).
        Lookup r = lookUp(row.code);
        EXPECT_EQ(r.name, row.name);
    }
}

// The code is printed as a signed number, so 0xFFFFFFFF appears as -1. A null text or name counts
// as empty, while the colon and the equals sign stay.
TEST(Win32ErrorTitle, CallerTextNameAndSignedCode) {
    struct Case {
        const char *text;
        const char *name;
        uint32_t code;
        const char *title;
    };
    const Case cases[] = {
        {"CreateFile", "ERROR_FILE_NOT_FOUND", 2, "CreateFile : ERROR_FILE_NOT_FOUND = 2"},
        {"RegOpenKey", "", 7000, "RegOpenKey :  = 7000"},
        {"x", "", 0xFFFFFFFFu, "x :  = -1"},
        {nullptr, nullptr, 5, " :  = 5"},
    };
    for (const Case &c : cases) {
        char title[128];
        EXPECT_STREQ(formatLastErrorTitle(title, sizeof title, c.text, c.name, c.code), c.title);
    }
}

TEST(Win32ErrorTitle, LongTextIsCutToTheBuffer) {
    std::string text(300, 'a');
    char title[16];
    // The fill leaves no zero byte in the buffer, so a cut without a terminator would show.
    // Sixteen bytes hold 15 letters, and the name and code are lost in the cut.
    std::memset(title, 'z', sizeof title);
    formatLastErrorTitle(title, sizeof title, text.c_str(), "ERROR_SUCCESS", 0);
    EXPECT_EQ(std::string(title), std::string(15, 'a'));
}

// The box combines the parts tested above: the title is built from the caller's text, the name and
// the code, and the table's message becomes the body.
TEST(Win32ErrorBox, ShowsNameAndMessageWithoutOwner) {
    TestHost t;
    show_win32_error("GetDefaultPrinter", 2);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].owner, nullptr);
    EXPECT_EQ(t.boxes[0].title, "GetDefaultPrinter : ERROR_FILE_NOT_FOUND = 2");
    EXPECT_EQ(t.boxes[0].text, "The system cannot find the file specified.");
}

// The message must not be used as a format, or "%1" would be taken as an insert.
TEST(Win32ErrorBox, InsertsInTheMessageAreShownAsTheyStand) {
    TestHost t;
    show_win32_error("LoadLibrary", 193);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].text, "%1 is not a valid Win32 application.");
}

// A code outside the table still brings up a box, so the failure is reported with at least its
// number.
TEST(Win32ErrorBox, UnknownCodeGivesBlankNameAndEmptyText) {
    TestHost t;
    show_win32_error("Open", 7000);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Open :  = 7000");
    EXPECT_EQ(t.boxes[0].text, "");
}
