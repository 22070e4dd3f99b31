// Term table: the two language files, first match, the split at the first colon, the limits,
// the messages about missing or empty files, and translations that would break a format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "test_host.h"

namespace {

// Checks how terms are loaded from terms.txt and language.txt, looked up, and reported on when a
// file is of no use. A test writes its files into the test host's program folder, calls
// loadLanguage and then asks translate, which falls back to the term itself. Message boxes land in
// the host's list, where they can be counted and read. The table, the options and the note about a
// missing file are global, so the fixture resets them before and after each test.
class Terms : public ::testing::Test {
protected:
    void SetUp() override {
        setOptionDefaults();
        freeLanguageTable();
        setLanguageFileMissing(1, "");
        // Counted after the table is freed, so that entries left by an earlier test do not raise
        // the baseline. TearDown frees the table before it compares for the same reason.
        blocks_ = wallocCount();
    }
    void TearDown() override {
        freeLanguageTable();
        setLanguageFileMissing(1, "");
        setOptionDefaults();
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
    }
    // A null argument leaves that file unwritten, which is how a test gets a missing file as
    // opposed to an empty one.
    void files(const char *terms, const char *language) {
        if (terms) writeFile(t.programFolder + "terms.txt", terms);
        if (language) writeFile(t.programFolder + "language.txt", language);
    }
    TestHost t;

private:
    int blocks_ = 0;
};

} // namespace

// Four of the five lines become entries. The line without a colon is skipped, while ":empty term"
// counts as an entry whose term is the empty string. Later colons belong to the translation, so
// "a:b:c" gives "b:c".
TEST_F(Terms, LinesSplitAtTheFirstColon) {
    files(nullptr, "Arkiv:File\r\na:b:c\nno colon here\n:empty term\nHjälp:Help");
    loadLanguage();
    EXPECT_STREQ(translate("Arkiv"), "File");
    EXPECT_STREQ(translate("a"), "b:c");
    EXPECT_STREQ(translate("no colon here"), "no colon here");
    EXPECT_STREQ(translate(""), "empty term");
    EXPECT_STREQ(translate("Hjälp"), "Help"); // last line without a line feed
    EXPECT_STREQ(translate("arkiv"), "arkiv"); // case-sensitive
    EXPECT_EQ(termCount(), 4);
    EXPECT_TRUE(t.boxes.empty());
}

// Both files feed one table with terms.txt first, and the first match wins. "Öppna" stands only in
// language.txt and is still found.
TEST_F(Terms, TermsFileWinsOverLanguageFile) {
    files("Spara:Save\n", "Spara:Sichern\nÖppna:Öffnen\n");
    loadLanguage();
    EXPECT_STREQ(translate("Spara"), "Save");
    EXPECT_STREQ(translate("Öppna"), "Öffnen");
}

TEST_F(Terms, UntranslatedTextIsTheTermItself) {
    const char *term = "Inget diagram är aktivt";
    // EXPECT_EQ compares addresses here: the result can be the caller's own string, so it must not
    // be freed and lives no longer than the argument.
    EXPECT_EQ(translate(term), term); // empty table: the very pointer
    EXPECT_EQ(translate(nullptr), nullptr);
}

TEST_F(Terms, MissingLanguageFileIsReportedAfterStartOnly) {
    loadLanguage();
    EXPECT_TRUE(t.boxes.empty());
    // Loading only remembers that the file is missing. The box comes with this later call.
    reportLanguageFileError(nullptr);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Q9Lens: Configuration error");
    EXPECT_EQ(t.boxes[0].flags & 0xF0u, (unsigned)Q9_MB_ICONINFORMATION);
    std::string path = t.programFolder + "language.txt";
    // A position of 0 means that the message begins with this text.
    EXPECT_EQ(t.boxes[0].text.find("The file \n    " + path + " \nis missing."), 0u) << t.boxes[0].text;
    EXPECT_NE(t.boxes[0].text.find("application language for Q9Lens.\n\nEs gibt keines Datei für Übersetzung"),
              std::string::npos);
    EXPECT_NE(t.boxes[0].text.find("traducir de sueco en español."), std::string::npos);
    EXPECT_NE(t.boxes[0].text.find("oversætning fra svensk til dansk."), std::string::npos);
}

// A file counts as empty when no line gives an entry, even if it has text. Unlike a missing file,
// this is reported during the load itself.
TEST_F(Terms, EmptyLanguageFileIsReportedAtOnce) {
    files(nullptr, "only lines\nwithout colons\n");
    loadLanguage();
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Information");
    EXPECT_EQ(t.boxes[0].text,
              "The language file [language.txt] is empty. Swedish is choosen as application language for "
              "Q9Scribe/Q9Lens.");
    reportLanguageFileError(nullptr); // it was found: nothing more
    EXPECT_EQ(t.boxes.size(), 1u);
}

TEST_F(Terms, WithDebugNeitherLanguageMessageShows) {
    gOptions.debug.current = 1;
    files(nullptr, "no colon\n");
    loadLanguage();
    // The first load met a file without entries. Removing the file and loading again covers the
    // missing one, so both messages are tried under debug.
    std::remove((t.programFolder + "language.txt").c_str());
    freeLanguageTable();
    loadLanguage();
    reportLanguageFileError(nullptr);
    EXPECT_TRUE(t.boxes.empty());
}

// Entries 0 to 99 fill the table; the remaining 50 lines are dropped, and their terms come back
// untranslated.
TEST_F(Terms, TableHoldsAHundredEntries) {
    std::string lines;
    for (int i = 0; i < 150; ++i) lines += "t" + std::to_string(i) + ":x" + std::to_string(i) + "\n";
    files(nullptr, lines.c_str());
    loadLanguage();
    EXPECT_EQ(termCount(), TERM_TABLE_SIZE);
    EXPECT_STREQ(translate("t99"), "x99");
    EXPECT_STREQ(translate("t100"), "t100");
}

TEST_F(Terms, ALineTooLongIsIgnoredWholeAndAByteOrderMarkIsSkipped) {
    // Past 2,047 characters neither the line's start nor its tail ("xxx...:tail") is a term.
    const std::string tail(3000 - (TERM_LINE_MAX - 2), 'x');
    std::string line = "k:" + std::string(3000, 'x') + ":tail\n";
    // The literal is split after the mark because a hex escape takes in each hex digit that
    // follows, and the "f" of "first" is one.
    files(nullptr, ("\xEF\xBB\xBF" "first:först\n" + line + "after:efter\n").c_str());
    loadLanguage();
    EXPECT_STREQ(translate("first"), "först");
    EXPECT_STREQ(translate("k"), "k");
    EXPECT_STREQ(translate(tail.c_str()), tail.c_str());
    EXPECT_STREQ(translate("after"), "efter");
}

// A translation is used as the printf format for the term's arguments, so its conversions must
// read the same types in the same order. Letters that take the same type may be exchanged, as %d
// for %i or %f for %e. The two sides are not treated alike: a malformed "%" in the translation
// refuses it, while one in the term is passed over.
TEST(TermConversions, TranslationMustTakeTheSameArguments) {
    struct Case {
        const char *term, *translation;
        int expected;
    } cases[] = {
        {"Antal barn är %d", "Number of children: %d", 1},
        {"Antal barn är %d", "Number of children: %i", 1},
        {"Antal barn är %d", "Number of children", 0},      // too few
        {"Antal barn är %d", "Children %d %d", 0},          // too many
        {"Antal barn är %d", "Children %s", 0},             // another kind
        {"Antal barn är %d", "Children %ld", 0},            // another length
        {"%s %d", "%-10s %5d", 1},                          // flags and widths are free
        {"%s %d", "%d %s", 0},                              // the order counts
        {"%*d", "%*d", 1},
        {"%*d", "%d", 0},
        {"Inget", "None", 1},
        {"Inget", "None %s", 0},                            // no conversions in, none out
        {"Inget", "100%% done", 1},
        {"Inget", "100% done", 0},                          // "% d" is a conversion
        {"%d", "%n", 0},
        {"%s", "%1$s", 0},                                  // positional
        {"%s", "%99999s", 0},                               // a width that would run for ages
        {"%s", "%1024s", 1},
        {"%s", "%ls", 0},
        {"%s", "%S", 0},
        {"%d", "%", 0},
        {"100% rabatt %d", "100 %% off %d", 1},             // the term's own slip does not count
        {"%c %f %p %lu %x", "%c %e %p %lu %X", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(conversionsMatch(c.term, c.translation), c.expected) << c.term << " -> " << c.translation;
}

// Two lines share a term, and the first asks for five arguments where the term supplies one. The
// lookup goes on to the next line with that term instead of falling back to the Swedish text.
TEST_F(Terms, HostileTranslationsAreNotTaken) {
    files(nullptr, "Antal barn är %d:%s%s%s%s%n\nAntal barn är %d:Children: %d\nRADNUMMER=%d:ROW=%d\n");
    loadLanguage();
    const char *format = translate("Antal barn är %d");
    EXPECT_STREQ(format, "Children: %d"); // the bad line is skipped, the next one taken
    char text[64];
    // The chosen translation is run as a real format with the single int that the term promises.
    std::snprintf(text, sizeof text, format, 3);
    EXPECT_STREQ(text, "Children: 3");
    EXPECT_STREQ(translate("RADNUMMER=%d"), "ROW=%d");
}
