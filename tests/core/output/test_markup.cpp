// The print markup: each line form as the readers deliver it, long lines in pieces, the owed
// verbatim lines, and user text written so that it reads back exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "output/markup.h"
#include "test_host.h"

namespace {

// One record as a short text: T text|eol, H font text, I indent text, C kind args.
std::string describe(const print_command &c) {
    // The end-of-line flag is spelled out only where it departs from the usual. A text normally
    // carries its own newline in c.text, so "T a\n" means the flag is clear and "|1" marks a set
    // one. A heading holds no newline and normally has the flag set, so "|0" marks a heading that
    // goes on in the next record.
    switch (c.type) {
    case PRINT_TEXT:
        return "T " + std::string(c.text) + (c.endOfLine ? "|1" : "");
    case PRINT_HEADING:
        return "H" + std::to_string(c.font) + " " + c.text + (c.endOfLine ? "" : "|0");
    case PRINT_INDENTED:
        return "I" + std::to_string(c.indent) + " " + c.text;
    case PRINT_COMMAND:
        switch (c.kind) {
        case CMD_FONT: return "FONT " + std::to_string(c.font);
        case CMD_LINEFEED: return "LF " + std::to_string(c.count);
        case CMD_FORMFEED: return "FF " + std::to_string(c.count);
        case CMD_GOTO:
            return std::string("GOTO ") + (c.mode == GOTO_ABS ? "ABS " : "REL ") + std::to_string(c.x) + " " +
                   std::to_string(c.y);
        case CMD_INDENT: return "INDENT " + std::to_string(c.indent);
        default: return "NONE";
        }
    }
    return "?";
}

// Owns the files a reader works on. The two read helpers turn a whole input into a list of
// described records, so that a test compares plain strings.
class Markup : public ::testing::Test {
protected:
    // The counter gives each input its own file, so a test can feed several to one reader. Binary
    // mode lets carriage returns and zero bytes reach the reader as written.
    FILE *fileOf(const std::string &bytes) {
        std::string path = folder_ + "m" + std::to_string(++files_) + ".txt";
        writeFile(path, bytes);
        FILE *f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        opened_.push_back(f);
        return f;
    }
    // Takes a reader from outside, so state left by one input meets the next; NewFileOwesNothing
    // depends on that. Each record is made into text before next() is called again, so no pointer
    // to a record is kept.
    std::vector<std::string> read(MarkupReader &reader, const std::string &bytes) {
        reader.setInput(fileOf(bytes));
        std::vector<std::string> out;
        while (const print_command *c = reader.next()) out.push_back(describe(*c));
        return out;
    }
    std::vector<std::string> read(const std::string &bytes) {
        MarkupReader reader(MarkupReader::BAD_KIND_SILENT);
        return read(reader, bytes);
    }
    void TearDown() override {
        // The files stay open until here because a reader takes its lines from the FILE while the
        // test runs.
        for (FILE *f : opened_) std::fclose(f);
    }
    std::string folder_ = makeTempFolder("markup");
    int files_ = 0;
    std::vector<FILE *> opened_;
    TestHost host_;
};

typedef std::vector<std::string> Records;

struct LineCase {
    // Becomes the last part of the test's name, so googletest needs it unique in the table and
    // made of letters, digits and underscores.
    const char *name;
    std::string input;
    Records records;
};

class MarkupLines : public Markup, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MarkupLines, ReadAsRecords) { EXPECT_EQ(read(GetParam().input), GetParam().records); }

INSTANTIATE_TEST_SUITE_P(
    Forms, MarkupLines,
    ::testing::Values(
        LineCase{"heading_h2", "HEADING H2 Egenskaper\n", {"H3 Egenskaper"}},
        LineCase{"heading_alone_is_text", "HEADING\n", {"T HEADING\n"}},
        LineCase{"heading_unknown_level", "HEADING X text\n", {"H0 text"}},
        LineCase{"heading_without_level", "HEADING text\n", {"H0 text"}},
        LineCase{"heading_levels", "HEADING I a\nHEADING H1 b\nHEADING H3 c\n", {"H1 a", "H2 b", "H4 c"}},
        LineCase{"empty_line_and_string", "\nSTRING\n", {"T \n", "T \n"}},
        LineCase{"label_and_value", "Beteckning:\\\nINDENT 30 value\n", {"T Beteckning:", "I30 value\n"}},
        LineCase{"backslash_without_newline", "a\\", {"T a"}},
        LineCase{"backslash_inside_kept", "a\\b\n", {"T a\\b\n"}},
        LineCase{"strings_owes_verbatim", "STRINGS 3 first\nCOMMAND FORMFEED\nHEADING H1 x\nHEADING H1 y\n",
                 {"T first\n", "T COMMAND FORMFEED\n", "T HEADING H1 x\n", "H2 y"}},
        LineCase{"strings_zero", "STRINGS 0 first\n", {"T 0 first\n"}},
        LineCase{"strings_not_a_number", "STRINGS x first\n", {"T x first\n"}},
        LineCase{"strings_without_text", "STRINGS 1\n", {"T \n"}},
        LineCase{"strings_negative_owes_nothing", "STRINGS -4 a\nHEADING H1 b\n", {"T a\n", "H2 b"}},
        LineCase{"linefeed_counts", "COMMAND LINEFEED\nCOMMAND LINEFEED 0\nCOMMAND LINEFEED 1\nCOMMAND LINEFEED 3\n",
                 {"LF 1", "LF 1", "LF 1", "LF 3"}},
        LineCase{"formfeed", "COMMAND FORMFEED\n", {"FF 1"}},
        LineCase{"goto_forms", "COMMAND GOTO 5 7\nCOMMAND GOTO REL 5\nCOMMAND GOTO ABS -2 3\nCOMMAND GOTO\n",
                 {"GOTO ABS 5 7", "GOTO REL 5 0", "GOTO ABS -2 3", "GOTO ABS 0 0"}},
        LineCase{"unknown_command", "COMMAND FRAME\n", {"NONE"}},
        LineCase{"font_names", "COMMAND FONT H1\nCOMMAND FONT H1 x\nCOMMAND FONTS I\nCOMMAND FONT BODY\n",
                 {"FONT 2", "FONT 0", "FONT 1", "FONT 0"}},
        LineCase{"command_indent", "COMMAND INDENT 30\nCOMMAND INDENT -1\n", {"INDENT 30", "INDENT -1"}},
        LineCase{"keyword_needs_blank", "COMMAND\nINDENTED 3 x\n", {"T COMMAND\n", "T INDENTED 3 x\n"}},
        LineCase{"case_sensitive", "heading H1 x\n", {"T heading H1 x\n"}},
        LineCase{"indent_text_verbatim", "INDENT 4 HEADING x\\\n", {"I4 HEADING x\\\n"}},
        LineCase{"numbers_saturate", "COMMAND GOTO 99999999999999999999 -99999999999999999999\nINDENT 99999999999 x\n",
                 {"GOTO ABS 2147483647 -2147483648", "I2147483647 x\n"}},
        LineCase{"crlf_read_as_lf", "a\r\nHEADING H1 b\r\n", {"T a\n", "H2 b"}}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

// The newline belongs to the last piece only. The 5001 bytes make three pieces only while
// MARKUP_PIECE_MAX lies between 1667 and 2500, so a change of that constant needs other lengths
// here.
TEST_F(Markup, LongLineArrivesInPiecesOfTheSameText) {
    std::string line(5000, 'x');
    Records r = read(line + "\n");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], "T " + std::string(MARKUP_PIECE_MAX, 'x'));
    EXPECT_EQ(r[1], "T " + std::string(MARKUP_PIECE_MAX, 'x'));
    EXPECT_EQ(r[2], "T " + std::string(5000 - 2 * MARKUP_PIECE_MAX, 'x') + "\n");
}

TEST_F(Markup, PiecesAreNeverParsedAnew) {
    // A second piece that happens to begin with a keyword is still the same text; a heading
    // goes on in its font and ends only with its last piece.
    std::string head(MARKUP_PIECE_MAX - 1, 'a');
    // The backslash is the last byte of the first piece, so the second begins exactly at
    // "HEADING". In the real heading the prefix "HEADING H3 " takes 11 bytes of the first piece,
    // which leaves MARKUP_PIECE_MAX - 11 for its text.
    Records r = read(head + "\\HEADING H1 x\n" + "HEADING H3 " + std::string(3000, 'h') + "\n");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], "T " + head + "\\"); // a piece boundary strips no backslash
    EXPECT_EQ(r[1], "T HEADING H1 x\n");
    EXPECT_EQ(r[2], "H4 " + std::string(MARKUP_PIECE_MAX - 11, 'h') + "|0");
    EXPECT_EQ(r[3], "H4 " + std::string(3000 - (MARKUP_PIECE_MAX - 11), 'h'));
}

// The backslash is byte MARKUP_PIECE_MAX and the newline comes right after it. The reader has to
// see that newline together with the full piece; otherwise the backslash would be kept and an
// empty piece would follow.
TEST_F(Markup, LineOfExactlyTheBufferEndsWithItsNewline) {
    Records r = read(std::string(MARKUP_PIECE_MAX - 1, 'y') + "\\\nnext\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "T " + std::string(MARKUP_PIECE_MAX - 1, 'y'));
    EXPECT_EQ(r[1], "T next\n");
}

TEST_F(Markup, LongVerbatimLineCountsOnce) {
    // The text "a" is the first of the two strings and the long line the second, although it
    // arrives as two records. The heading, fourth in the list, is therefore parsed again.
    Records r = read("STRINGS 2 a\n" + std::string(3000, 'v') + "\nHEADING H1 b\n");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3], "H2 b");
}

// The indent is read from the first piece and the nines after it are ignored. The rest of the line
// has to be dropped with its command, or it would come out as text before "next".
TEST_F(Markup, LongCommandLineIsNotPrinted) {
    Records r = read("COMMAND INDENT 3 " + std::string(3000, '9') + "\nnext\n");
    EXPECT_EQ(r, (Records{"INDENT 3", "T next\n"}));
}

TEST_F(Markup, NewFileOwesNothing) {
    MarkupReader reader(MarkupReader::BAD_KIND_SILENT);
    read(reader, "STRINGS 5 a\nb\n");
    // Five strings were announced; "a" and "b" used two, so three are still owed when the file
    // ends. Setting the next input must clear them, or its heading would come back as verbatim
    // text.
    EXPECT_EQ(reader.owed(), 3);
    EXPECT_EQ(read(reader, "HEADING H1 x\n"), (Records{"H2 x"}));
}

// Both readers refuse the record with 0. They differ only in the message box, which the silent one
// leaves out.
TEST_F(Markup, EachReaderAnswersABadKindItsOwnWay) {
    print_command record{};
    MarkupReader list(MarkupReader::BAD_KIND_SILENT), report(MarkupReader::BAD_KIND_BOX);
    EXPECT_EQ(list.parse_to_command(&record, 9, ""), 0);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(report.parse_to_command(&record, 1, ""), 0);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "Oväntad kommandotyp funnen i parse_to_command");
    EXPECT_EQ(host_.boxes[0].title, "Systemfel i print Q9");
}

// The length 4 is needed because the literal holds a zero byte, where a string made without it
// would end after "a".
TEST_F(Markup, NulBytesAreLeftOut) { EXPECT_EQ(read(std::string("a\0b\n", 4)), (Records{"T ab\n"})); }

// ---- user text ---------------------------------------------------------------------------------

struct WriteCase {
    const char *name;
    std::string text;
    // With -1 the text comes back as plain text records; the cases with 30 and 4 come back as
    // indented ones.
    int indent;
    // What the text alone reads back as; the test adds the record of the heading that follows.
    Records records;
};

class MarkupUserText : public Markup, public ::testing::WithParamInterface<WriteCase> {};

// A round trip through writer and reader. The heading put after the text shows that the writer
// announced exactly as many verbatim lines as it wrote: one too many would turn the heading into
// text.
TEST_P(MarkupUserText, PrintsAsWritten) {
    std::string path = folder_ + "w.txt";
    FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(writeMarkupText(out, GetParam().text.c_str(), GetParam().indent), 1);
    // What follows the text is read as markup again.
    std::fputs("HEADING H1 after\n", out);
    std::fclose(out);
    Records want = GetParam().records;
    want.push_back("H2 after");
    EXPECT_EQ(read(readFile(path)), want);
}

// A final backslash would be read as a continuation, so it comes back as an open record that keeps
// it, followed by an empty line that ends it; on paper that is one line. Indented text needs no
// such pair. CR LF, LF and a lone CR each end a line, so "a\r\nHEADING H1 b\nc\\\rd" has four
// lines and gives five records.
INSTANTIATE_TEST_SUITE_P(
    Writer, MarkupUserText,
    ::testing::Values(WriteCase{"plain", "Order 12", -1, {"T Order 12\n"}},
                      WriteCase{"empty", "", -1, {"T \n"}},
                      WriteCase{"keyword_first", "COMMAND FORMFEED", -1, {"T COMMAND FORMFEED\n"}},
                      WriteCase{"string_alone", "STRING", -1, {"T STRING\n"}},
                      WriteCase{"strings_first", "STRINGS 9 x", -1, {"T STRINGS 9 x\n"}},
                      WriteCase{"final_backslash", "C:\\data\\", -1, {"T C:\\data\\", "T \n"}},
                      WriteCase{"line_breaks", "a\r\nHEADING H1 b\nc\\\rd", -1,
                                {"T a\n", "T HEADING H1 b\n", "T c\\", "T \n", "T d\n"}},
                      WriteCase{"indented_value", "HEADING x\\", 30, {"I30 HEADING x\\\n"}},
                      WriteCase{"indented_lines", "a\nb", 4, {"I4 a\n", "I4 b\n"}}),
    [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

// A stream opened for reading refuses every write, and both the plain and the indented form must
// return 0 for it. The empty file is made first because "rb" does not create one.
TEST_F(Markup, FailedWriteIsReported) {
    std::string path = folder_ + "ro.txt";
    writeFile(path, "");
    FILE *readOnly = std::fopen(path.c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(writeMarkupText(readOnly, "text"), 0);
    EXPECT_EQ(writeMarkupText(readOnly, "text", 30), 0);
    std::fclose(readOnly);
}

TEST_F(Markup, LongUserLineKeepsItsBackslashAcrossPieces) {
    std::string path = folder_ + "long.txt";
    FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // "STRINGS 2 " and the text fill a piece up to its first backslash.
    std::string text = std::string(MARKUP_PIECE_MAX - 11, 'z') + "\\";
    writeMarkupText(out, text.c_str());
    std::fclose(out);
    std::string joined;
    // Dropping the two characters "T " joins the records as they would be printed, wherever the
    // pieces were cut.
    for (const std::string &r : read(readFile(path))) joined += r.substr(2);
    EXPECT_EQ(joined, text + "\n");
}

} // namespace
