// Document references and mail addresses on their way to the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/docref.h"
#include "test_host.h"

namespace {

struct ShellCall {
    std::string verb, file, parameters;
};
// recordShell is passed as a plain function with no context argument, so its record and its answer
// have to be global.
std::vector<ShellCall> g_calls;
// recordShell returns this for each call, so a test can play a shell that refuses.
int g_shellResult = DOCREF_DONE;

int recordShell(const char *verb, const char *file, const char *parameters) {
    // A NULL verb is stored as "", since a std::string cannot be built from NULL. An expected verb
    // of "" therefore accepts both NULL and an empty verb. The file and the parameters have no
    // such guard and must not be NULL.
    g_calls.push_back({verb ? verb : "", file, parameters});
    return g_shellResult;
}

class DocRef : public ::testing::Test {
protected:
    // The table tests also call this by hand between their cases. It resets only the shell record
    // and its answer, so those loops clear host.boxes themselves.
    void SetUp() override {
        g_calls.clear();
        g_shellResult = DOCREF_DONE;
    }
    TestHost host;
};

} // namespace

TEST(DocRefSplit, SplitsFilesAndParameters) {
    // Without quotes the file ends at the first blank and that blank is dropped: "brev.doc -p 2"
    // gives the parameters "-p 2". After a closing quote the rest is kept as it stands, so the
    // parameters are " /x" with their leading blank. Quotes around nothing count as empty, and a
    // missing closing quote is an error of its own.
    struct Case {
        const char *reference;
        int ok;
        const char *file, *parameters;
        int why;
    } cases[] = {
        {"C:\\doc\\a.rtf", 1, "C:\\doc\\a.rtf", "", PREPARE_OK},
        {"  \tbrev.doc -p 2", 1, "brev.doc", "-p 2", PREPARE_OK},
        {"\"C:\\Mina dok\\a.rtf\" /x", 1, "C:\\Mina dok\\a.rtf", " /x", PREPARE_OK},
        {"\"C:\\Mina dok\\a.rtf", 0, nullptr, nullptr, PREPARE_UNBALANCED},
        {"   ", 0, nullptr, nullptr, PREPARE_EMPTY},
        {"\"\"", 0, nullptr, nullptr, PREPARE_EMPTY},
    };
    for (const Case &c : cases) {
        char buffer[DOCREF_BUFFER_SIZE];
        char *file = nullptr, *parameters = nullptr;
        int why = -1;
        ASSERT_EQ(prepareSE(&file, &parameters, buffer, sizeof buffer, c.reference, &why), c.ok) << c.reference;
        // The reason is checked on success too, so prepareSE has to set it on every path.
        EXPECT_EQ(why, c.why) << c.reference;
        // After a refusal the file and parameters are left unchecked; the NULLs in those rows are
        // only placeholders.
        if (c.ok) {
            EXPECT_STREQ(file, c.file);
            EXPECT_STREQ(parameters, c.parameters);
        }
    }
}

TEST(DocRefSplit, ProgramsAndScriptsAreRecognisedByTheirType) {
    struct Case {
        const char *file;
        int program;
    } cases[] = {
        {"C:\\doc\\plan.rtf", 0},     {"rapport.PDF", 0},           {"http://example.com", 0},
        {"https://x.se/a.exe", 0},    {"mailto:a@b.com", 0},        {"C:\\doc\\", 0},
        {"setup.exe", 1},             {"C:\\x\\RUN.BAT", 1},        {"evil.exe.", 1},
        {"evil.cmd  ", 1},            {"a.vbs", 1},                 {"a.js", 1},
        {"a.ps1", 1},                 {"a.msi", 1},                 {"a.lnk", 1},
        {"a.hta", 1},                 {"a.reg", 1},                 {"a.cpl", 1},
        {"a.scr", 1},                 {"a.pif", 1},                 {"file://srv/a.wsf", 1},
        {"notes.txt:hidden.exe", 1},  {"cmd", 1},                   {"C:\\Windows\\System32\\cmd", 1},
        {"a.jsx", 0},                 {"data.exe.txt", 0},          {"HTTPS://x.se", 0},
        {"mailto://a@b.com", 0},      {"file://srv/a.txt", 0},      {"ms-settings://x.txt", 1},
        {"ftp://x.se/a.txt", 1},      {"search-ms://q.pdf", 1},     {"httpx://x.se", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(isProgramReference(c.file), c.program) << c.file;
}

TEST(DocRefSplit, OnlyPathsEndingInTheDiagramTypeOpenAsDiagrams) {
    // One more character is accepted after ".q9", as in "Order.q9~", but not a further type as in
    // "Order.q9.txt". The comparison is case-sensitive, and NULL is answered with 0.
    struct Case {
        const char *path;
        int diagram;
    } cases[] = {
        {"C:\\a\\Order.q9", 1}, {"Order.q9~", 1},      {"Order.q9x", 1},     {"C:\\a\\Order.Q9", 0},
        {"Order.q9.txt", 0},      {"Order.q9.exe", 0},   {"C:\\a\\Order", 0}, {"Order.q", 0},
        {"", 0},                  {nullptr, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(isDiagramPath(c.path), c.diagram) << (c.path ? c.path : "NULL");
}

TEST_F(DocRef, EnvironmentReferencesAreExpandedInTheFileOnly) {
    host.environment = {{"DOCS", "C:\\Dok"}, {"COMSPEC", "C:\\Windows\\system32\\cmd.exe"}};
    char out[64];
    // A lone '%' and a name the environment does not have stay as they were written.
    ASSERT_TRUE(expandEnvironmentRefs("%DOCS%\\a.rtf 100% %NONE%", out, sizeof out));
    EXPECT_STREQ(out, "C:\\Dok\\a.rtf 100% %NONE%");
    char tiny[8];
    // The expanded text has 12 characters and needs 13 bytes, so 8 are too few: the call fails
    // instead of passing off a cut path as a result.
    EXPECT_FALSE(expandEnvironmentRefs("%DOCS%\\a.rtf", tiny, sizeof tiny));

    // A variable that names a program asks first; its parameters reach the shell unexpanded.
    host.answers = {Q9_IDNO};
    // Answering No gives the same result as a refusal by the shell; only the empty call record
    // tells the two apart.
    EXPECT_EQ(openReferenceWith("%COMSPEC% /c %DOCS%", recordShell, 0), DOCREF_SHELL);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("C:\\Windows\\system32\\cmd.exe /c %DOCS%"), std::string::npos);
    EXPECT_TRUE(g_calls.empty());

    host.answers = {Q9_IDYES};
    EXPECT_EQ(openReferenceWith("%COMSPEC% /c %DOCS%", recordShell, 0), DOCREF_DONE);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].file, "C:\\Windows\\system32\\cmd.exe");
    EXPECT_EQ(g_calls[0].parameters, "/c %DOCS%");
}

TEST_F(DocRef, OpeningGivesTheResultsAndBoxesOfEachCase) {
    // The drive "C:\" takes 3 characters and ".rtf" 4, hence the 7: 3 + 253 + 4 = 260, the longest
    // reference accepted. One more character gives the 261 named in the box.
    const std::string exact = "C:\\" + std::string(DOCREF_MAX_LENGTH - 7, 'a') + ".rtf";
    ASSERT_EQ(exact.size(), (std::size_t)DOCREF_MAX_LENGTH);
    struct Case {
        std::string reference;
        bool null;
        // Decides only whether a failure of prepareSE is shown in a box. The boxes for an empty or
        // too long reference come with debug 0 as well.
        int debug;
        int result;
        const char *box; // NULL: no box
        // NULL means that the shell must not be called at all.
        const char *verb;
    } cases[] = {
        {"", true, 0, DOCREF_EMPTY, "Dokumentreferensen är tom.", nullptr},
        {"", false, 0, DOCREF_EMPTY, "Dokumentreferensen är tom.", nullptr},
        {exact + "x", false, 0, DOCREF_TOO_LONG,
         "Dokumentreferensen är för lång (261 tecken).\nMax längd är 260 tecken.", nullptr},
        {exact, false, 0, DOCREF_DONE, nullptr, ""},
        {"\"C:\\a b.rtf", false, 0, DOCREF_EMPTY, nullptr, nullptr},
        {"\"C:\\a b.rtf", false, 1, DOCREF_EMPTY, "prepareSE(): Obalanserade citationstecken i RefName_arg", nullptr},
        {"  ", false, 1, DOCREF_EMPTY, "prepareSE(): RefName_arg är tom", nullptr},
        {"https://x.se/a.exe", false, 0, DOCREF_DONE, nullptr, ""},
    };
    for (const Case &c : cases) {
        SetUp();
        host.boxes.clear();
        EXPECT_EQ(openReferenceWith(c.null ? nullptr : c.reference.c_str(), recordShell, c.debug), c.result)
            << c.reference;
        if (c.box) {
            ASSERT_EQ(host.boxes.size(), 1u) << c.reference;
            EXPECT_EQ(host.boxes[0].text, c.box);
            EXPECT_EQ(host.boxes[0].title, "Q9: Internt fel");
        } else {
            EXPECT_TRUE(host.boxes.empty()) << c.reference;
        }
        if (c.verb) {
            ASSERT_EQ(g_calls.size(), 1u) << c.reference;
            EXPECT_EQ(g_calls[0].verb, c.verb);
        } else {
            EXPECT_TRUE(g_calls.empty()) << c.reference;
        }
    }
    // The shell's refusal is the result.
    SetUp();
    g_shellResult = DOCREF_SHELL;
    EXPECT_EQ(openReferenceWith("\"C:\\Mina dok\\a.rtf\" -v", recordShell, 0), DOCREF_SHELL);
    ASSERT_EQ(g_calls.size(), 1u);
    // The blank after the closing quote reaches the shell unchanged.
    EXPECT_EQ(g_calls[0].parameters, " -v");
}

TEST_F(DocRef, AProgramIsStartedOnlyWhenTheUserConfirmsTheBoxThatNamesIt) {
    host.answers = {Q9_IDNO};
    EXPECT_EQ(openReferenceWith("\"C:\\Program Files\\x\\setup.exe\" /quiet", recordShell, 0), DOCREF_SHELL);
    ASSERT_EQ(host.boxes.size(), 1u);
    // The box shows the file without its quotes, then a blank, then the parameters. These keep
    // their own leading blank, which makes two blanks before "/quiet".
    EXPECT_NE(host.boxes[0].text.find("C:\\Program Files\\x\\setup.exe  /quiet"), std::string::npos);
    // The low four bits of the message box flags hold the set of buttons; the icon and the default
    // button lie above them and are not compared.
    EXPECT_EQ(host.boxes[0].flags & 0xF, (unsigned)Q9_MB_YESNO);
    EXPECT_TRUE(g_calls.empty());
    host.answers = {Q9_IDYES};
    EXPECT_EQ(openReferenceWith("run.bat", recordShell, 0), DOCREF_DONE);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].file, "run.bat");
    // An address of a scheme other than the web's and mail's goes to the program that
    // registered it: asked for like a program; once confirmed, ftp:// is explored.
    struct Case {
        const char *reference;
        int answer;
        int result;
        const char *verb; // NULL: the shell is not called
    } cases[] = {
        {"myapp://run?x=1", Q9_IDNO, DOCREF_SHELL, nullptr},
        {"ftp://srv/pub", Q9_IDYES, DOCREF_DONE, "explore"},
        {"FTP://srv/pub", Q9_IDYES, DOCREF_DONE, ""},
    };
    for (const Case &c : cases) {
        SetUp();
        host.boxes.clear();
        host.answers = {c.answer};
        EXPECT_EQ(openReferenceWith(c.reference, recordShell, 0), c.result) << c.reference;
        ASSERT_EQ(host.boxes.size(), 1u) << c.reference;
        EXPECT_EQ(host.boxes[0].title, "Q9: Starta program?");
        // Must stop the test on a mismatch, since g_calls[0] is read next.
        ASSERT_EQ(g_calls.size(), c.verb ? 1u : 0u) << c.reference;
        if (c.verb) {
            EXPECT_EQ(g_calls[0].verb, c.verb);
        }
    }
}

TEST(DocRefMail, AddressesCannotAddRecipientsOrAttachments) {
    char line[MAILTO_MAX_LENGTH + 1];
    EXPECT_STREQ(buildMailto(line, sizeof line, "anna.berg@firma.se", nullptr, nullptr), "mailto:anna.berg@firma.se");
    // A '?' would begin the header fields, '&' would add another, and ',' or ';' would separate
    // recipients, so each is encoded and stays part of the one address. '@', ':' and '=' are left
    // as they are.
    EXPECT_STREQ(buildMailto(line, sizeof line, "a@b.se?attach=C:\\x&cc=c@d.se,e@f.se;g", nullptr, nullptr),
                 "mailto:a@b.se%3Fattach=C:%5Cx%26cc=c@d.se%2Ce@f.se%3Bg");
    // Line breaks are encoded as well, and '%' becomes %25 so that a code already in the address
    // is not decoded as one.
    EXPECT_STREQ(buildMailto(line, sizeof line, "a@b.se\r\nBcc: x%y", nullptr, nullptr),
                 "mailto:a@b.se%0D%0ABcc:%20x%25y");
    // Each byte is encoded by itself: the Windows-1252 byte E5 becomes %E5, not a UTF-8 pair.
    EXPECT_STREQ(buildMailto(line, sizeof line, "a@b.se", "Hej d\xe5", "Rad 1&2"),
                 "mailto:a@b.se?subject=Hej%20d%E5&body=Rad%201%262");
    // The first field present takes the '?', so a body without a subject does not begin with '&'.
    EXPECT_STREQ(buildMailto(line, sizeof line, "a@b.se", nullptr, "x"), "mailto:a@b.se?body=x");
}

TEST(DocRefMail, TheLineStopsAt1023CharactersWithoutCuttingAnEncodedByte) {
    // Larger than the limit, so it is the limit and not the buffer's size that ends the line.
    char line[2048];
    std::string address(1014, 'a');
    address += "???";
    buildMailto(line, sizeof line, address.c_str(), nullptr, nullptr);
    // 7 + 1014 = 1021 characters; a 3-character code no longer fits.
    EXPECT_EQ(std::string(line), "mailto:" + std::string(1014, 'a'));
}

TEST(DocRefMail, ShellCodesHaveTheirEnglishTexts) {
    EXPECT_STREQ(shellErrorText(2), "The specified file was not found.");
    EXPECT_STREQ(shellErrorText(31), "There is no application associated with the given file name extension.");
    // A code without a text of its own gets the general one.
    EXPECT_STREQ(shellErrorText(99), "Unknown error returned from ShellExecute.");
}

// A scheme is the text before the first ':' when it is two or more characters of a letter
// and then letters, digits, '+', '-' or '.': its program receives the rest, whatever the
// ending looks like. A single letter is a drive.
TEST(DocRefSplit, EveryOtherSchemeAsksAsAProgramDoes) {
    // "ab:" is long enough for a scheme while "c:" is a drive. "1ab:", "-x:", "a b:" and a share
    // path with a later colon do not form a scheme, so their ending decides, here ".txt". The web
    // and mail schemes are recognised without "//" too, and "file:" still goes by its ending. A
    // scheme with nothing after its colon asks all the same.
    struct Case {
        const char *file;
        int program;
    } cases[] = {
        {"search-ms:query=x&crumb=location:\\\\host\\share\\a.txt", 1},
        {"ms-word:ofe|u|\\\\host\\s\\d.docx", 1},
        {"ms-msdt:x.txt", 1},
        {"javascript:alert(1).txt", 1},
        {"vbscript:x.pdf", 1},
        {"MS-Settings:x.txt", 1},
        {"x-q9+v1.2:a.txt", 1},
        {"ab:c.txt", 1},
        {"C:\\doc\\plan.rtf", 0},
        {"c:plan.rtf", 0},
        {"http:x.txt", 0},
        {"HTTPS:x.txt", 0},
        {"mailto:a@b.com?subject=x.exe", 0},
        {"file:C:/doc/plan.txt", 0},
        {"file:C:/doc/run.exe", 1},
        {"1ab:c.txt", 0},
        {"\\\\host\\share\\a:b.txt", 0},
        {"-x:a.txt", 0},
        {"a b:c.txt", 0},
        {"ms-settings:", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(isProgramReference(c.file), c.program) << c.file;
}
