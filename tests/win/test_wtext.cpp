// The window boundary's conversions: Windows-1252 bytes in the program, UTF-16 at the API.
#include <gtest/gtest.h>

#include "win/wtext.h"

TEST(WindowText, SwedishLettersCrossTheBoundary) {
    // The literal is compiled to Windows-1252 bytes.
    const char *cp = "Ändrade parametrar åäö";
    EXPECT_EQ((unsigned char)cp[0], 0xC4u);
    EXPECT_EQ(toWide(cp), std::wstring(L"Ändrade parametrar åäö"));
    EXPECT_EQ(fromWide(L"Ändrade parametrar åäö"), std::string(cp));
    EXPECT_EQ(toWide(nullptr), std::wstring());
    EXPECT_EQ(fromWide(L""), std::string());
    // A character outside Windows-1252 becomes '?', never a best-fit look-alike.
    EXPECT_EQ(fromWide(L"\u4E2D"), std::string("?"));
    EXPECT_EQ(fromWide(L"\u03A9mega"), std::string("?mega"));
}

// Names take the exact road: refused whole when a character has no Windows-1252 form.
TEST(WindowText, ExactConversionRefusesWhatWindows1252CannotHold) {
    struct Case {
        const wchar_t *wide;
        bool held;
        const char *narrow;
    } cases[] = {{L"Omega.xml", true, "Omega.xml"}, {L"a\u00DF.xml", true, "a\xDF.xml"},
                 {L"\u20AC\u0160.q9", true, "\x80\x8A.q9"},  {L"\u03A9mega.xml", false, ""},
                 {L"\u03B1\u03B2.xml", false, ""},        {L"a\xD800" L"b", false, ""},
                 {L"", true, ""}};
    for (const Case &c : cases) {
        std::string out = "x";
        EXPECT_EQ(fromWideExact(c.wide, out), c.held);
        EXPECT_EQ(out, c.narrow);
    }
}
