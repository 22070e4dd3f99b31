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
    // A character outside Windows-1252 becomes the code page's default character, not garbage.
    EXPECT_EQ(fromWide(L"\u4E2D"), std::string("?"));
}
