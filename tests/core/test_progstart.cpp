// The program word of a command line: where it ends, what it is, and what is left for the
// program.
#include <gtest/gtest.h>

#include <string>

#include "frame/progstart.h"

// Runs splitProgramWord over a table of command lines, comparing the returned kind, the copied
// word and the remaining text for each, then repeats the call with a buffer too small for the
// word.
TEST(ProgramWord, QuotesBlanksAndKinds) {
    struct {
        // Quotes are dropped and shield blanks even in mid-word: a"b c"d e gives the word "ab cd"
        // and leaves " e", separator included.
        const char *line, *word, *rest;
        int kind;
    } cases[] = {
        {"notepad \"a b.txt\"", "notepad", " \"a b.txt\"", PROGRAM_WORD_BARE},
        {"  \"C:\\Program Files\\x.exe\" -a  b", "C:\\Program Files\\x.exe", " -a  b", PROGRAM_WORD_ABSOLUTE},
        {"C:/q9/x.exe", "C:/q9/x.exe", "", PROGRAM_WORD_ABSOLUTE},
        {"\\\\server\\share\\x.exe arg", "\\\\server\\share\\x.exe", " arg", PROGRAM_WORD_ABSOLUTE},
        {"sub\\x.exe", "sub\\x.exe", "", PROGRAM_WORD_RELATIVE},
        {".\\x.exe", ".\\x.exe", "", PROGRAM_WORD_RELATIVE},
        {"..\\x", "..\\x", "", PROGRAM_WORD_RELATIVE},
        {"\\x.exe", "\\x.exe", "", PROGRAM_WORD_RELATIVE},
        {"C:x.exe", "C:x.exe", "", PROGRAM_WORD_RELATIVE},
        {"a\"b c\"d e", "ab cd", " e", PROGRAM_WORD_BARE},
        {"prog\targ", "prog", "\targ", PROGRAM_WORD_BARE},
        {"", "", "", PROGRAM_WORD_NONE},
        {"  \"\" x", "", " x", PROGRAM_WORD_NONE},
    };
    for (const auto &c : cases) {
        char word[64];
        // Starts null so that a call leaving it unset fails even where "" is expected.
        const char *rest = nullptr;
        EXPECT_EQ(splitProgramWord(c.line, word, sizeof word, &rest), c.kind) << c.line;
        EXPECT_STREQ(word, c.word) << c.line;
        EXPECT_STREQ(rest, c.rest) << c.line;
    }
    // Four bytes hold three characters and the terminator, so "notepad" is cut to "not" while its
    // kind stays bare; the rest pointer may be null.
    char small[4];
    EXPECT_EQ(splitProgramWord("notepad", small, sizeof small, nullptr), PROGRAM_WORD_BARE);
    EXPECT_STREQ(small, "not");
}
