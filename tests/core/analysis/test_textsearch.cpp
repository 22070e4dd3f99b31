// test_textsearch.cpp: the free-text search: the text test at each byte and past its first
// 1,024 bytes, lower case in Windows-1252, the word list, counting hits, the contradiction's
// candidates, and the scan of a small diagram's texts and documents through a stand-in of the
// word library and a private folder of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/textsearch.h"
#include "frame/strlist.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/properties.h"
#include "test_model_fixture.h"

namespace {

// Checks the search in layers: the text test on files, the splitting of search words, the hits on
// one line, the suggested separators, and last scanTextSearch on objects built in a diagram. The
// scan tests install fakeConvert and the posix functions through the setters, and TearDown puts
// the earlier ones back. These functions and the tests share globals: g_convertResult and
// g_writeText steer the conversion, while g_converted and g_dir record the calls and the latest
// private folder for checking after the scan. SetUp resets these four.
std::string g_dir;

namespace fs = std::filesystem;
// Numbers the folders within the run, so that a test's own folder and the private one made during
// its scan get different names.
int g_folders = 0;

// A fresh folder without its trailing separator.
std::string makeDir() {
    std::string d = makeTempFolder(("textsearch" + std::to_string(++g_folders)).c_str());
    // The guard is needed because pop_back on an empty string is undefined; posixFolder turns an
    // empty name into a failure.
    if (!d.empty()) d.pop_back();
    return d;
}
void removeAll(const std::string &path) {
    // With an error_code a failed removal does not throw, so it cannot end TearDown with an
    // exception.
    std::error_code ignored;
    fs::remove_all(fs::path(path), ignored);
}
bool exists(const std::string &path) {
    std::error_code ignored;
    return fs::exists(fs::path(path), ignored);
}

// ---- the text test --------------------------------------------------------------------------

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = makeDir() + "/"; }
    void TearDown() override { removeAll(dir); }
    std::string file(const std::string &name, const std::string &bytes) {
        writeFile(dir + name, bytes);
        return dir + name;
    }
    TestHost host;
    std::string dir;
};

TEST_F(TextFileTest, EachByteIsTextOrNotAsTheTableSays) {
    // The accepted bytes outside the run 32 to 125. 126 is in neither set, so it is expected to
    // fail, as is byte 0.
    std::vector<int> text = {9, 10, 13, 146, 180, 196, 197, 214, 228, 229, 246};
    for (int c = 32; c <= 125; ++c) text.push_back(c);
    for (int c = 0; c < 256; ++c) {
        bool expected = std::find(text.begin(), text.end(), c) != text.end();
        // The byte stands between ordinary letters. Appending a char to a std::string keeps byte 0
        // too, which a C string would take for its end.
        std::string path = file("b" + std::to_string(c), std::string("ab") + (char)c + "cd");
        EXPECT_EQ(isTextFile(path.c_str()), expected ? 1 : 0) << "byte " << c;
    }
}

TEST_F(TextFileTest, OnlyTheFirst1024BytesAreLookedAt) {
    // 1,024 letters put the byte 1 at offset 1024, just outside what is read; with one letter
    // less, in the next check, it sits at offset 1023, the last that counts.
    EXPECT_EQ(isTextFile(file("late", std::string(1024, 'a') + '\x01').c_str()), 1);
    EXPECT_EQ(isTextFile(file("edge", std::string(1023, 'a') + '\x01').c_str()), 0);
    EXPECT_EQ(isTextFile(file("empty", "").c_str()), 1);
    // -1 is a third answer, for a file that could not be tested. A caller that treats the answer
    // as true or false would take it for text.
    EXPECT_EQ(isTextFile((dir + "missing").c_str()), -1);
}

TEST_F(TextFileTest, DevicesAndNetworkPathsAreNotOpened) {
    // Device names count in either case, with an extension and behind a folder; two leading
    // separators of either kind mark a network path.
    for (const char *path : {"NUL", "con.txt", "C:\\docs\\COM1", "\\\\server\\share\\a.txt", "\\\\.\\PhysicalDrive0",
                             "//server/x"})
        EXPECT_EQ(isTextFile(path), -1) << path;
}

// ---- words and hits -------------------------------------------------------------------------

TEST(TextSearchWords, LowerCaseCoversTheLettersOfTheCodePage) {
    EXPECT_EQ(lowerCp1252('A'), 'a');
    EXPECT_EQ(lowerCp1252(0xC5), 0xE5); // Å
    EXPECT_EQ(lowerCp1252(0xC4), 0xE4); // Ä
    EXPECT_EQ(lowerCp1252(0xD6), 0xF6); // Ö
    // It lies among capitals whose small letters are 0x20 higher, but adding 0x20 here would give
    // 0xF7, the division sign.
    EXPECT_EQ(lowerCp1252(0xD7), 0xD7); // the multiplication sign
    // The distance is 0x10 here, not the 0x20 of the letters above, so one common offset does not
    // cover the code page.
    EXPECT_EQ(lowerCp1252(0x8A), 0x9A); // Š
    EXPECT_EQ(lowerCp1252('1'), '1');
}

struct WordCase {
    const char *text;
    char separator;
    int caseDistinguished, onBlanks;
    std::vector<std::string> words;
};

class TextSearchPrepare : public ::testing::TestWithParam<WordCase> {};
TEST_P(TextSearchPrepare, TheWordListIsSplitAsAsked) {
    const WordCase &c = GetParam();
    TextSearchOptions o{1, c.caseDistinguished, c.onBlanks};
    char buffer[TEXTSEARCH_WORDS_MAX + 1];
    char *words[TEXTSEARCH_WORD_ARRAY];
    int n = prepareSearchWords(c.text, c.separator, o, buffer, sizeof buffer, words, TEXTSEARCH_WORD_ARRAY);
    std::vector<std::string> got(words, words + n);
    EXPECT_EQ(got, c.words);
}
// Repeated and outer separators give no empty words, and ";;a;;b;a;" gives a and b because the
// second a is dropped as a duplicate. With ';' as separator the blank in "röd kula" stays in the
// word. "ÅSA Örn" is lowered because its case flag is 0.
INSTANTIATE_TEST_SUITE_P(
    TextSearch, TextSearchPrepare,
    ::testing::Values(WordCase{"   order    faktura", ' ', 1, 0, {"order", "faktura"}},
                      WordCase{"röd kula;blå ask", ';', 1, 1, {"röd kula", "blå ask"}},
                      WordCase{"ÅSA Örn", ' ', 0, 0, {"åsa", "örn"}}, WordCase{";;a;;b;a;", ';', 1, 0, {"a", "b"}},
                      WordCase{"   ", ' ', 1, 0, {}}));

TEST(TextSearchWords, TheLongestListFillsTheWordArray) {
    std::string text;
    // Makes 600 different words, a0 to z0, then a1 and on: i = 27 gives b1. They must differ,
    // since a repeated word is dropped. With blanks the text is 2,140 characters long.
    for (int i = 0; i < 600; ++i) text += std::string(1, (char)('a' + i % 26)) + std::to_string(i / 26) + " ";
    TextSearchOptions o{1, 1, 0};
    char buffer[TEXTSEARCH_WORDS_MAX + 1];
    char *words[TEXTSEARCH_WORD_ARRAY];
    int n = prepareSearchWords(text.c_str(), ' ', o, buffer, sizeof buffer, words, TEXTSEARCH_WORD_ARRAY);
    EXPECT_GT(n, 200);
    EXPECT_LE(std::strlen(buffer), (std::size_t)TEXTSEARCH_WORDS_MAX);
}

struct HitCase {
    const char *line;
    std::vector<const char *> words;
    int matchAny, caseDistinguished;
    int hits;
};
class TextSearchHits : public ::testing::TestWithParam<HitCase> {};
TEST_P(TextSearchHits, OccurrencesAreCounted) {
    const HitCase &c = GetParam();
    std::vector<char *> words;
    // The pointers lead to string literals, and writing to one is undefined, so countLineHits has
    // to leave the words as they are.
    for (const char *w : c.words) words.push_back(const_cast<char *>(w));
    int found[8];
    TextSearchOptions o{c.matchAny, c.caseDistinguished, 0};
    EXPECT_EQ(countLineHits(c.line, words.data(), (int)words.size(), o, found), c.hits);
}
// Hits may overlap: "aa" is found at offsets 0 and 1 of "aaa". When all words are required, a
// missing x brings the two hits of ab down to 0, whereas "ab x" gives 1 + 1 = 2. With case ignored
// the word is passed in lower case already, as prepareSearchWords delivers it.
INSTANTIATE_TEST_SUITE_P(TextSearch, TextSearchHits,
                         ::testing::Values(HitCase{"aaa", {"aa"}, 1, 1, 2}, HitCase{"ab ab", {"ab", "x"}, 1, 1, 2},
                                           HitCase{"ab ab", {"ab", "x"}, 0, 1, 0}, HitCase{"ab x", {"ab", "x"}, 0, 1, 2},
                                           HitCase{"ÖRN", {"örn"}, 1, 0, 1}, HitCase{"ÖRN", {"örn"}, 1, 1, 0}));

TEST(TextSearchHitsLong, ALongLineIsMatchedInItsFirst1023Characters) {
    // ABC takes offsets 1020 to 1022, the last of the characters looked at, and D starts at 1023.
    // So abc is found and def is not.
    std::string line = std::string(1020, 'x') + "ABCDEF";
    char word[] = "abc", late[] = "def";
    char *words[] = {word, late};
    int found[2];
    TextSearchOptions o{1, 0, 0};
    EXPECT_EQ(countLineHits(line.c_str(), words, 2, o, found), 1);
    EXPECT_EQ(found[1], 0);
}

struct CandidateCase {
    const char *words;
    const char *candidates;
};
class TextSearchCandidates : public ::testing::TestWithParam<CandidateCase> {};
TEST_P(TextSearchCandidates, TheFirstThreeUnusedAreSuggested) {
    char out[4];
    separatorCandidates(GetParam().words, out, sizeof out);
    EXPECT_STREQ(out, GetParam().candidates);
}
// Candidates are tried in a fixed order, passing over those in the text: with , and ; taken the
// next three are / ! @. The third text uses up the whole supply and gets an empty string; the
// fourth leaves one free, so the answer may be shorter than three.
INSTANTIATE_TEST_SUITE_P(TextSearch, TextSearchCandidates,
                         ::testing::Values(CandidateCase{"a b", ",;/"}, CandidateCase{"a,b;c", "/!@"},
                                           CandidateCase{",;/!@#$%&(){}[]+?\\<>|:._*-^~\xA8\xA4=", ""},
                                           CandidateCase{",;/!@#$%&(){}[]+?\\<>|:._*-^~\xA8=", "\xA4"}));

// ---- the scan -------------------------------------------------------------------------------

std::vector<std::string> g_converted; // the paths the library was given
int g_convertResult = 0;
// False together with an answer of 0 plays a conversion that claims success but leaves no text
// file.
bool g_writeText = true;

// Records the call as one string, such as "path n=1 i=1 order", so that a test can check path,
// count, flag and words by searching in it.
int fakeConvert(const char *path, char **words, int count, int ignoreCase, int, int) {
    std::string args = std::string(path) + " n=" + std::to_string(count) + " i=" + std::to_string(ignoreCase);
    for (int i = 0; i < count; ++i) args += std::string(" ") + words[i];
    g_converted.push_back(args);
    // The word is on the second line, hence the RADNUMMER 2 expected of a converted document. One
    // line ends in CR LF and the other in LF.
    if (g_convertResult == 0 && g_writeText) writeFile(std::string(path) + "_txt", "ingen\r\nen order i Word\n");
    return g_convertResult;
}

int posixFolder(char *buffer, std::size_t size) {
    std::string d = makeDir();
    // The size check counts the terminating zero, which the memcpy below also copies.
    if (d.empty() || d.size() + 1 > size) return 0;
    std::memcpy(buffer, d.c_str(), d.size() + 1);
    g_dir = d;
    return 1;
}
int posixCopy(const char *from, const char *to) {
    if (exists(to)) return 0;
    writeFile(to, readFile(from));
    return 1;
}
void posixRemove(const char *path) { removeAll(path); }

class TextScanTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        dir = makeDir() + "/";
        previous = setTextSearchPlatform(TextSearchPlatform{posixFolder, posixCopy, posixRemove});
        previousConvert = setWordSearchFunction(fakeConvert);
        // Globals outlive a test; without this, earlier calls and answers would carry over into
        // the next one.
        g_converted.clear();
        g_convertResult = 0;
        g_writeText = true;
        g_dir.clear();
    }
    void TearDown() override {
        setTextSearchPlatform(previous);
        setWordSearchFunction(previousConvert);
        removeAll(dir);
        ModelTest::TearDown();
    }
    static void addLine(strlist *&list, const char *line) {
        // The list is made with its first line, so an object without text keeps a null list, which
        // the scan also meets.
        if (!list) strlist_create(&list, 4);
        strlist_append(list, line);
    }
    static void addReference(Process *p, const char *caption, const std::string &path) {
        if (!p->props.documentReferences) p->props.documentReferences = createlist(4);
        // Position carries the meaning: caption first, path second. The outer list keeps the
        // pointer, so r is not freed here.
        Q9List *r = los_create(3);
        los_appendCopy(r, caption);
        los_appendCopy(r, path.c_str());
        appendlist(p->props.documentReferences, r);
    }
    std::vector<std::map<std::string, std::string>> scan(const char *text, int matchAny = 1, int caseDistinguished = 1,
                                                         TextSearchOutcome *outcome = nullptr) {
        TextSearchOptions o{matchAny, caseDistinguished, 0};
        char buffer[TEXTSEARCH_WORDS_MAX + 1];
        char *words[TEXTSEARCH_WORD_ARRAY];
        // The same options and separator go to the preparation and the scan, so that with case
        // ignored the words arrive in lower case.
        int n = prepareSearchWords(text, ' ', o, buffer, sizeof buffer, words, TEXTSEARCH_WORD_ARRAY);
        Q9List *rows = createlist(8);
        TextSearchOutcome ignored{};
        scanTextSearch(nullptr, env, words, n, ' ', o, rows, outcome ? outcome : &ignored);
        std::vector<std::map<std::string, std::string>> out;
        for (uint32_t i = 0; i < rows->count; ++i) {
            std::map<std::string, std::string> m;
            const Q9List *row = static_cast<Q9List *>(rows->elements[i]);
            for (uint32_t k = 0; k < row->count; ++k) {
                std::string e = static_cast<const char *>(row->elements[k]);
                // A cell is NAME=value, cut at its first '=', so that a value may contain another:
                // RADNUMMER=2 gives key RADNUMMER and value 2.
                m[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
            }
            out.push_back(m);
        }
        freeCompactRows(rows);
        return out;
    }
    TestHost host;
    std::string dir;
    TextSearchPlatform previous;
    FindInWordAndConvertFn previousConvert;
};

// Also fixes the row order: designation, free text, notes, then the reference's caption and path.
// The referenced file is never written, so its contents add no sixth row. The free-text line
// without a hit still counts in RADNUMMER.
TEST_F(TextScanTest, EveryTextOfAnObjectGivesARowPerMatchingLine) {
    Process *p = process("P1", 100, 100, 200, 160);
    std::snprintf(p->props.shortDesignation, sizeof p->props.shortDesignation, "Orderhantering");
    addLine(p->props.freeText, "ingen träff");
    addLine(p->props.freeText, "en order och en ORDER");
    addLine(p->props.notes, "order");
    addReference(p, "Orderblankett", dir + "orderlista.txt");
    auto rows = scan("order", 1, 0);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]["TEXTELEMENT"], "beteckning");
    EXPECT_EQ(rows[0]["BETECKNING"], "Orderhantering");
    EXPECT_EQ(rows[1]["TEXTELEMENT"], "beskrivning");
    EXPECT_EQ(rows[1]["RADNUMMER"], "2");
    EXPECT_EQ(rows[1]["TRÄFFAR"], "2");
    EXPECT_EQ(rows[1]["TEXTRAD"], "en order och en ORDER") << "the line as stored";
    EXPECT_EQ(rows[1]["NAMN"], "P1");
    EXPECT_EQ(rows[1]["TYP"], "process");
    EXPECT_EQ(rows[2]["TEXTELEMENT"], "anteckningar");
    EXPECT_EQ(rows[3]["TEXTELEMENT"], "Referens 1, ledtext");
    EXPECT_EQ(rows[4]["TEXTELEMENT"], "Referens 1, sökväg");
}

TEST_F(TextScanTest, TheWordsFoundAreSortedAndMatchAllNeedsEveryWord) {
    Process *p = process("P1", 100, 100, 200, 160);
    addLine(p->props.freeText, "zeta alfa zeta");
    addLine(p->props.freeText, "bara alfa");
    auto any = scan("zeta alfa");
    ASSERT_EQ(any.size(), 2u);
    // A found word is named once and in sorted order, though zeta stands twice in the line and
    // came first in the search.
    EXPECT_EQ(any[0]["TRÄFFORD"], "alfa zeta");
    EXPECT_EQ(any[1]["TRÄFFORD"], "alfa");
    auto all = scan("zeta alfa", 0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["TRÄFFORD"], "alfa zeta");
    // Counts occurrences, not words: two of zeta and one of alfa.
    EXPECT_EQ(all[0]["TRÄFFAR"], "3");
}

TEST_F(TextScanTest, OnlyTheMarkedObjectsAreSearched) {
    Process *a = process("A", 100, 100, 200, 160), *b = process("B", 300, 100, 400, 160);
    addLine(a->props.freeText, "order");
    addLine(b->props.freeText, "order");
    // The object's flag and the diagram's marked list are set separately. With nothing marked, as
    // in the other tests, objects are searched without this restriction.
    set_marked_object(b, 1);
    insertMarked(b, env);
    auto rows = scan("order");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["NAMN"], "B");
}

TEST_F(TextScanTest, ATextDocumentIsReadLineByLineKeepingOneNumberForALongLine) {
    Process *p = process("P1", 100, 100, 200, 160);
    writeFile(dir + "notes.txt", std::string(1500, 'x') + " order\r\nnext order\n");
    // The quotation marks around the path must come off before the file is opened and its name
    // shown.
    addReference(p, "", "\"" + dir + "notes.txt\"");
    auto rows = scan("order");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["TEXTELEMENT"], "notes.txt");
    EXPECT_EQ(rows[0]["RADNUMMER"], "2") << "the tail of line 1 is no line of its own";
    EXPECT_EQ(rows[0]["TEXTRAD"], "next order");
}

struct LibraryCase {
    const char *name;
    int result;
    bool writes;
    std::size_t rows; // of the document
    bool unsearched;
    bool missingBox;
};
class TextScanLibrary : public TextScanTest, public ::testing::WithParamInterface<LibraryCase> {};
TEST_P(TextScanLibrary, EachAnswerOfTheLibraryIsTakenAsItSays) {
    const LibraryCase &c = GetParam();
    g_convertResult = c.result;
    g_writeText = c.writes;
    Process *p = process("P1", 100, 100, 200, 160);
    // None of the first four bytes passes the text test, so the document goes to the library
    // instead of being read line by line.
    writeFile(dir + "Avtal.DOC", std::string("\xD0\xCF\x11\xE0 binary", 11));
    addReference(p, "", dir + "Avtal.DOC");
    TextSearchOutcome outcome{};
    auto rows = scan("order", 1, 0, &outcome);
    std::size_t documentRows = 0;
    for (auto &r : rows) documentRows += r["TEXTELEMENT"] == "Avtal.DOC";
    EXPECT_EQ(documentRows, c.rows);
    if (c.rows) {
        EXPECT_EQ(rows[0]["RADNUMMER"], "2");
    }
    EXPECT_EQ(outcome.documentsUnsearched, c.unsearched ? 1 : 0);
    bool missing = false;
    for (const HostBox &b : host.boxes) missing |= b.text.find("finns ej") != std::string::npos;
    EXPECT_EQ(missing, c.missingBox);
    ASSERT_EQ(g_converted.size(), 1u);
    // The scan was told 0 for distinguishing case, and the library gets the opposite flag,
    // ignoreCase 1.
    EXPECT_NE(g_converted[0].find(" n=1 i=1 order"), std::string::npos) << g_converted[0];
    // rfind from position 0 can match only at the start, so 0 means that the path begins with the
    // private folder.
    EXPECT_EQ(g_converted[0].rfind(g_dir, 0), 0u) << "converted in the private folder: " << g_converted[0];
    EXPECT_FALSE(exists(g_dir)) << "the private folder is removed";
    EXPECT_FALSE(exists(dir + "Avtal.DOC_txt")) << "nothing written beside the document";
}
// No match is an ordinary answer: no rows, no box, nothing unsearched. 2 and -1 both leave the
// document unsearched. An answer of 0 without a text file brings the box instead.
INSTANTIATE_TEST_SUITE_P(TextSearch, TextScanLibrary,
                         ::testing::Values(LibraryCase{"Converted", 0, true, 1, false, false},
                                           LibraryCase{"NoWord", WORDSEARCH_NO_MATCH, false, 0, false, false},
                                           LibraryCase{"Error2", 2, false, 0, true, false},
                                           LibraryCase{"ErrorMinus1", -1, false, 0, true, false},
                                           LibraryCase{"NothingWritten", 0, false, 0, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TextScanTest, WithoutTheLibraryTextsAreSearchedAndDocumentsReportedUnsearched) {
    setWordSearchFunction(nullptr);
    Process *p = process("P1", 100, 100, 200, 160);
    addLine(p->props.freeText, "order");
    writeFile(dir + "a.doc", std::string("\x01\x02", 2));
    addReference(p, "", dir + "a.doc");
    TextSearchOutcome outcome{};
    auto rows = scan("order", 1, 1, &outcome);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(outcome.documentsUnsearched, 1);
    EXPECT_TRUE(g_converted.empty());
}

} // namespace
