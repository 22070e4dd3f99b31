// End to end: what q9.exe shows of its command line and language files, and that it always
// ends with exit code 0.
#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// The Swedish source term. The language files written by the tests below use the same words as the
// key before the colon, so a change here must be made there too.
const wchar_t kOptionTitle[] = L"Q9 - Kommandoradsargument";

// Keeps the order of the boxes, so comparing the result with a list checks count, order and
// wording in one go.
std::vector<std::wstring> texts(const std::vector<q9drive::Box> &boxes) {
    std::vector<std::wstring> v;
    for (const auto &b : boxes) v.push_back(b.text);
    return v;
}

} // namespace

TEST(StartupOptions, EachProblemGetsItsBoxInOrder) {
    long code = 0;
    // One command line holds five kinds of problem: a value below the lower limit (5 < 10), an
    // unknown flag, an unknown word, a number that is refused and a missing parameter. -vak has to
    // stay last, for an argument after it could be taken as its parameter.
    auto boxes = e2e::runToExit(L"-calcdepth 5 -x -fsm bogus -simulation 0 -vak", &code);
    ASSERT_EQ(boxes.size(), 5u);
    for (const auto &b : boxes) EXPECT_EQ(b.title, kOptionTitle);
    std::vector<std::wstring> want = {
        L"-calcdepth 5\n\n\nParametern till calcdepth uppfyller inte villkoret: 10 <= parametervärde < 1024.\n\n"
        L"Standardvärde (256) används.\n\n",
        L"Ogiltig flagga \"-x\"\n",
        L"Okänd parameter \"bogus\" till flaggan \"fsm\"\n",
        L"Parametern \"0\" till \"simulation\" är felaktig\n",
        L"Parameter saknas till flaggan \"vak\"\n",
    };
    EXPECT_EQ(texts(boxes), want);
    EXPECT_EQ(code, 0);
}

// A number is the whole parameter and fits 32 bits; a box quotes the parameter as it was typed.
TEST(StartupOptions, BadNumbersAreQuotedAsTyped) {
    // The tail that the calcdepth boxes share. The table below holds only the line that differs,
    // the echo of flag and parameter.
    const std::wstring depthLimit = L"\n\n\nParametern till calcdepth uppfyller inte villkoret: 10 <= parametervärde "
                                    L"< 1024.\n\nStandardvärde (256) används.\n\n";
    struct {
        // For calcdepth, box is just the beginning of the expected text; for the other flags it is
        // the whole text.
        const wchar_t *arguments, *box;
    } cases[] = {
        {L"-calcdepth abc", L"-calcdepth abc"},
        {L"-calcdepth 12abc", L"-calcdepth 12abc"},
        {L"-calcdepth 99999999999", L"-calcdepth 99999999999"},
        {L"-vak abc", L"Parametern \"abc\" till \"vak\" är felaktig\n"},
        {L"-simulation 3x", L"Parametern \"3x\" till \"simulation\" är felaktig\n"},
    };
    std::wstring arguments;
    std::vector<std::wstring> want;
    for (const auto &c : cases) {
        // The cases are joined with single blanks into one command line, so a single run gives a
        // box for each, in table order.
        arguments += std::wstring(arguments.empty() ? L"" : L" ") + c.arguments;
        // The second character tells the two kinds apart: "-calcdepth abc" has 'c' there and gets
        // the tail, "Parametern ..." has 'a' and stays as it is. A new case whose text has 'c' in
        // that place would get the tail as well.
        want.push_back(std::wstring(c.box) + (c.box[1] == L'c' ? depthLimit : L""));
    }
    // Starts at a value other than the expected 0, so the last check fails if the exit code is
    // never filled in.
    long code = -5;
    auto boxes = e2e::runToExit(arguments + L" -showoptions", &code);
    // Five refused numbers and the list from -showoptions make six boxes.
    ASSERT_EQ(boxes.size(), want.size() + 1);
    for (const auto &b : boxes) EXPECT_EQ(b.title, kOptionTitle);
    // Nothing was taken: only -showoptions differs from its default.
    want.push_back(L"Ändrade parametrar\n\nshowoptions ( current / default ) = [1][0]\n");
    EXPECT_EQ(texts(boxes), want);
    EXPECT_EQ(code, 0);
}

TEST(StartupOptions, MoreThanThirtyTwoArgumentsAreRefused) {
    std::wstring args;
    // One more than the limit. The flag may be repeated: the next test gives it 32 times and gets
    // no box.
    for (int i = 1; i <= 33; ++i) args += L" -notod";
    long code = -5;
    auto boxes = e2e::runToExit(args, &code);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Error in initOptionHandler");
    EXPECT_EQ(boxes[0].text, L"Too many arguments (more than 32) on the command line");
    EXPECT_EQ(code, 0);
}

TEST(StartupOptions, ThirtyTwoArgumentsStartNormally) {
    std::wstring args;
    // The largest count still accepted, the other side of the limit from the test above.
    for (int i = 1; i <= 32; ++i) args += L" -notod";
    long code = -5;
    auto boxes = e2e::runToExit(args, &code);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : e2e::utf8(boxes[0].text));
    EXPECT_EQ(code, 0);
}

TEST(StartupOptions, HelpShowsTheUsageText) {
    long code = -5;
    auto boxes = e2e::runToExit(L"-hx", &code);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, kOptionTitle);
    const std::wstring &t = boxes[0].text;
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(t.rfind(L"Q9Lens\n\nTillgängliga kommandoradsparametrar:\n-h\t\tvisa denna hjälptext", 0), 0u) << e2e::utf8(t);
    EXPECT_NE(t.find(L"\n-calcdepth value\t(10 <= value < 1024) "), std::wstring::npos);
    EXPECT_NE(t.find(L"\n\nKommandorad: "), std::wstring::npos);
    // The program's path before the arguments depends on where the tests run, so only the end of
    // the command line is compared.
    EXPECT_NE(t.find(L" -hx\n\nAktuell katalog: "), std::wstring::npos);
    EXPECT_EQ(code, 0);
}

TEST(StartupOptions, ShowOptionsListsWhatChanged) {
    long code = -5;
    // 1023 is the highest value that 10 <= value < 1024 lets through. The expected lines follow
    // the order of the flags here.
    auto boxes = e2e::runToExit(L"-showoptions -notod -calcdepth 1023", &code);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, kOptionTitle);
    EXPECT_EQ(boxes[0].text, L"Ändrade parametrar\n\n"
                             L"showoptions ( current / default ) = [1][0]\n"
                             L"notod ( current / default ) = [1][0]\n"
                             L"calcdepth ( current / default ) = [1023][256]\n");
    EXPECT_EQ(code, 0);
}

TEST(LanguageFiles, TermsTranslationIsUsed) {
    // The box title is translated when it is shown, after the language files were read; the
    // messages themselves were formatted while the options were parsed, before that, and stay
    // Swedish. A translation with conversions its term lacks is not taken.
    std::wstring dir = e2e::makeProgramFolder(
        L"terms", {{L"terms.txt", "Q9 - Kommandoradsargument:Q9 - Command line\r\n"
                                  "Ritbordet:%s%s%n\n"},
                   {L"language.txt", "Q9 - Kommandoradsargument:Q9 - Kommandozeile\n"}});
    long code = -5;
    // The program is started from the new folder, so that it reads the language files written
    // there. The invalid flag is given only to get a box whose title can be checked.
    auto boxes = e2e::runToExit(L"-x", &code, dir + L"q9.exe");
    ASSERT_EQ(boxes.size(), 1u);
    // Both files translate this term; the one in terms.txt wins over the one in language.txt.
    EXPECT_EQ(boxes[0].title, L"Q9 - Command line");
    EXPECT_EQ(boxes[0].text, L"Ogiltig flagga \"-x\"\n");
    EXPECT_EQ(code, 0);
}

// A UTF-8 byte order mark is no part of the first term; a line too long is ignored whole, so
// its tail never stands as a term of its own.
TEST(LanguageFiles, AByteOrderMarkIsSkippedAndALineTooLongIsIgnoredWhole) {
    // "X:" and 2045 letters make 2047 characters, so a reader that took the line in pieces of 2047
    // would find the known term at the start of its second piece and show EVIL as the title.
    const std::string tooLong = "X:" + std::string(2045, 'y') + "Q9 - Kommandoradsargument:EVIL\r\n";
    // The second case begins with a valid line, so the file still holds a term when the long line
    // is dropped; a file without any term brings a box of its own.
    struct {
        const wchar_t *tag;
        std::string language;
        const wchar_t *title;
    } cases[] = {
        {L"bomlang", "\xEF\xBB\xBF" "Q9 - Kommandoradsargument:Q9 - Kommandozeile\r\n", L"Q9 - Kommandozeile"},
        {L"longlang", "Ritbordet:Board\r\n" + tooLong, L"Q9 - Kommandoradsargument"},
    };
    for (const auto &c : cases) {
        // The tag gives each case its own folder name, and names the case if the count of boxes is
        // wrong.
        std::wstring dir = e2e::makeProgramFolder(c.tag, {{L"language.txt", c.language}});
        long code = -5;
        auto boxes = e2e::runToExit(L"-x", &code, dir + L"q9.exe");
        ASSERT_EQ(boxes.size(), 1u) << e2e::utf8(c.tag);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].text, L"Ogiltig flagga \"-x\"\n");
        EXPECT_EQ(code, 0);
    }
}

TEST(LanguageFiles, MissingLanguageFileIsReportedOnce) {
    // The empty list means that no language file is written to the folder.
    std::wstring dir = e2e::makeProgramFolder(L"nolang", {});
    long code = -5;
    auto boxes = e2e::runToExit(L"", &code, dir + L"q9.exe");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Q9Lens: Configuration error");
    // The message quotes the full path, which is known only at run time, so the text is put
    // together around dir.
    std::wstring want = L"The file \n    " + dir + L"language.txt \nis missing.\n\n\n"
        L"There is no language file. Swedish is choosen as application language for Q9Lens.\n\n"
        L"Es gibt keines Datei für Übersetzung von Swedish zu Deutch.\n\n"
        L"Il n'y a pas de fichier pour traduire de suédois en francais.\n\n"
        L"No hay document para traducir de sueco en español.\n\n"
        L"Der findes ingen fil til oversætning fra svensk til dansk.\n\n"
        L"Det finnes ingen fil for oversettning fra svensk til norsk.\n\n";
    EXPECT_EQ(boxes[0].text, want);
    EXPECT_EQ(code, 0);
}

TEST(LanguageFiles, EmptyLanguageFileIsReportedAtStart) {
    // The file has content, but a line without a colon gives no term, and a file without terms is
    // reported as empty.
    std::wstring dir = e2e::makeProgramFolder(L"emptylang", {{L"language.txt", "no colon here\n"}});
    long code = -5;
    auto boxes = e2e::runToExit(L"", &code, dir + L"q9.exe");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Information");
    EXPECT_EQ(boxes[0].text, L"The language file [language.txt] is empty. Swedish is choosen as application "
                             L"language for Q9Scribe/Q9Lens.");
    EXPECT_EQ(code, 0);
}

TEST(LanguageFiles, DebugShowsNeitherLanguageBox) {
    std::wstring dir = e2e::makeProgramFolder(L"debuglang", {});
    long code = -5;
    // The folder lacks language.txt just as in the missing-file test, where a start without
    // arguments brings a box; with -debug none may come.
    auto boxes = e2e::runToExit(L"-debug", &code, dir + L"q9.exe");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(code, 0);
}
