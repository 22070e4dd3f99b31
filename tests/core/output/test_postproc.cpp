// Postprocessors: the list read from the program folder alone, the command line built from a
// template (arguments quoted, never expanded; variables of the template expanded, with their
// two boxes), the program found by full path, and the start with its failure boxes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/progstart.h"
#include "list/alloc.h"
#include "list/los.h"
#include "output/postproc.h"
#include "test_host.h"

namespace {

// Holds one recorded call of startProgram. The strings are copies, so a record stays readable
// after the buffers behind the call's pointers are gone.
struct Started {
    std::string program, line;
    // In the tests below this is 1 for a template that begins with '@' and 0 for the others.
    int hidden;
};

// Replaces the program search and the start itself with lambdas over data in the test object, so
// no real program runs and no real folder is searched. Both replaced service tables are put back
// in TearDown.
class Postprocessors : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before a test allocates anything, because TearDown expects the same number once
        // everything has been freed.
        blocks_ = wallocCount();
        // Must be set before a service is called: the lambdas below capture nothing and reach the
        // running test through this pointer alone.
        current_ = this;
        resetPanicCounter();
        // TEMP is the variable the templates expand. PATH mixes full folders with "relative" and
        // ".", entries that depend on the current folder.
        host.environment = {{"TEMP", "C:\\tmp"}, {"PATH", "C:\\bin;relative;.;D:\\tools"}};
        Q9ProgramServices p{};
        p.systemFolders = [](Q9List *folders) { los_appendCopy(folders, "C:\\Windows\\system32\\"); };
        // The path must match an entry of files exactly, case included, so a test also settles
        // under which full path a program is found.
        p.fileExists = [](const char *path) { return current_->files.count(path) ? 1 : 0; };
        p.folderExists = [](const char *) { return 1; };
        previousPrograms_ = setProgramServices(p);
        Q9PostprocServices s{};
        s.startProgram = [](const char *program, const char *line, int hidden) {
            current_->started.push_back({program, line, hidden});
            // The code a test put in startCode becomes the outcome of the start: 0 means started,
            // any other value is the system's error code.
            return current_->startCode;
        };
        previous_ = setPostprocServices(s);
    }
    // The lists and options are freed before the blocks are counted, since blocks still held by
    // them would look like leaks. The services go back to the values that SetUp received from the
    // two setters.
    void TearDown() override {
        freePostprocessors();
        freeOptions();
        setOptionDefaults();
        setPostprocServices(previous_);
        setProgramServices(previousPrograms_);
        resetPanicCounter();
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
    }
    // Writes the bytes beside the program under the name the reader looks for, then reads them.
    // ASSERT_EQ leaves only this helper, not the test that called it, and requires it to return
    // void.
    void list(const std::string &bytes) {
        writeFile(host.programFolder + "Q9PostProcInit.txt", bytes);
        ASSERT_EQ(readPostprocessorFile(), 1);
    }
    // The built command line, or "<refused>".
    std::string build(const char *templ, std::vector<const char *> arguments) {
        CommandText out{};
        // A refused command leaves nothing here to free. Had the builder kept a block, the count
        // in TearDown would differ.
        if (!buildPostprocessorCommand(templ, arguments.data(), (int)arguments.size(), &out)) return "<refused>";
        // The text is copied first, because commandTextFree releases the buffer that out.text
        // points to.
        std::string line = out.text;
        commandTextFree(&out);
        return line;
    }
    // Joins title and text of each box in the order shown, so one comparison settles the number of
    // boxes, their order and their wording.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> t;
        for (const HostBox &b : host.boxes) t.push_back(b.title + " | " + b.text);
        return t;
    }

    TestHost host;
    std::set<std::string> files;
    std::vector<Started> started;
    unsigned startCode = 0;
    static Postprocessors *current_;

private:
    Q9PostprocServices previous_{};
    Q9ProgramServices previousPrograms_{};
    int blocks_ = 0;
};
Postprocessors *Postprocessors::current_ = nullptr;

} // namespace

TEST_F(Postprocessors, TheListBindsEventsByTheirExactNames) {
    // A line splits at its '=' and keeps the blanks on both sides: "bmp = paint %s" gives the
    // event "bmp " and the template " paint %s". Of two lines for "exit" the first counts. The
    // "long" line has 5 + 1100 = 1105 characters and is dropped; the "edge" line has 5 +
    // (POSTPROC_LINE_MAX - 5), exactly the limit, and is kept.
    list("  # kommentar\r\n\r\n\t\r\nxml=notepad.exe %s\r\nbmp = paint %s\r\nexit=first %s\r\nexit=second %s\r\n"
         "utan likhetstecken\r\n" +
         std::string("long=") + std::string(1100, 'x') + "\r\nedge=" + std::string(POSTPROC_LINE_MAX - 5, 'y') + "\r\n");
    EXPECT_STREQ(postprocessorTemplate("xml"), "notepad.exe %s");
    EXPECT_EQ(postprocessorTemplate("bmp"), nullptr) << "\"bmp \" with its blank is another event";
    EXPECT_STREQ(postprocessorTemplate("bmp "), " paint %s");
    EXPECT_STREQ(postprocessorTemplate("exit"), "first %s");
    EXPECT_EQ(postprocessorTemplate("utan likhetstecken"), nullptr);
    EXPECT_EQ(postprocessorTemplate("long"), nullptr) << "a line over 1,023 characters is ignored whole";
    EXPECT_EQ(postprocessorTemplate(std::string(1100, 'x').c_str()), nullptr) << "and not read on in pieces";
    ASSERT_NE(postprocessorTemplate("edge"), nullptr);
    EXPECT_EQ(std::string(postprocessorTemplate("edge")), std::string(POSTPROC_LINE_MAX - 5, 'y'));
    // Lines that were skipped, with no '=' or too long, leave no message behind.
    showPostprocessorMessages();
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Postprocessors, WithoutTheFileOnlyTheVerifyWordShowsItsMessage) {
    EXPECT_EQ(readPostprocessorFile(), 0);
    showPostprocessorMessages();
    EXPECT_TRUE(host.boxes.empty());
    runPostprocessor("xml", "C:\\x.xml");
    EXPECT_TRUE(started.empty());

    // Builds the option text "-verify PostProcInit". With it the same missing file that was silent
    // above gives a message.
    std::vector<char> line{'-', 'v', 'e', 'r', 'i', 'f', 'y', ' '};
    for (char c : std::string("PostProcInit")) line.push_back(c);
    line.push_back(0);
    initOptionHandler(line.data());
    host.boxes.clear();
    EXPECT_EQ(readPostprocessorFile(), 0);
    showPostprocessorMessages();
    std::string folder = host.programFolder;
    // programFolder ends in a backslash, which the box leaves out.
    folder.pop_back();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Q9 - Postprocessor | \n\n Kunde inte hitta eller öppna filen \n\n\t"
                                                   "Q9PostProcInit.txt\n\n i katalogen\n\n\t" +
                                                   folder + "\n\n"});
    // The mask 0xF0 picks the icon bits out of the flags, so the buttons and other bits don't
    // matter here.
    EXPECT_EQ(host.boxes[0].flags & 0xF0u, (unsigned)Q9_MB_ICONEXCLAMATION);
}

TEST_F(Postprocessors, TemplatesTakeTheirArgumentsQuotedAndNeverExpanded) {
    struct Case {
        const char *templ;
        std::vector<const char *> arguments;
        const char *expected;
    } cases[] = {
        {"notepad.exe %s", {"C:\\x.xml"}, "notepad.exe C:\\x.xml"},
        {"rec %s", {"C:\\a b\\%{TEMP}.xml"}, "rec \"C:\\a b\\%{TEMP}.xml\""},
        {"rec %s", {"C:\\a b\\"}, "rec \"C:\\a b\\\\\""},
        {"rec \"%s\"", {"C:\\a b\\"}, "rec \"C:\\a b\\\\\""},
        {"rec \"%s\"", {"C:\\x.xml"}, "rec \"C:\\x.xml\""},
        {"rec %s", {"a\"b"}, "rec \"a\\\"b\""},
        {"rec %s", {"a\\\\\"b"}, "rec \"a\\\\\\\\\\\"b\""},
        {"rec %s", {""}, "rec \"\""},
        {"rec %s %s", {"a b"}, "rec \"a b\" \"a b\""},
        {"rec %s", {"q9.log", "commandHistory.txt", "viewHistory.txt"}, "rec q9.log commandHistory.txt viewHistory.txt"},
        {"rec 100%% %d %", {"a"}, "rec 100% %d %"},
        {"@cmd /c copy %s %%{TEMP}\\out.xml", {"C:\\x.xml"}, "@cmd /c copy ^\"C:\\x.xml^\" C:\\tmp\\out.xml"},
        {"rec %{TEMP} %%%%{TEMP}", {"a"}, "rec C:\\tmp %C:\\tmp"},
        {"", {"a"}, ""},
    };
    // Percent signs are reduced before variables are expanded: "%%{TEMP}" becomes "%{TEMP}" and
    // then C:\tmp, while "%%%%{TEMP}" becomes "%%{TEMP}" and then %C:\tmp. "%d" and a lone '%'
    // stay as they are. The %{TEMP} inside an argument also stays, because only the template's own
    // text is expanded.
    for (const Case &c : cases) EXPECT_EQ(build(c.templ, c.arguments), c.expected) << c.templ;
    EXPECT_TRUE(host.boxes.empty());
}

// Through cmd an argument is always quoted and every metacharacter escaped with a caret, so cmd
// reads no quoted stretch, no command separator, redirection or group, and expands no variable:
// each '%' and '!' stands between quoted pieces that the program's runtime joins again.
TEST_F(Postprocessors, ThroughCmdEveryArgumentIsOneLiteralText) {
    // Lets one template name cmd through a variable, so the choice of quoting must look at the
    // expanded program word.
    host.environment.push_back({"COMSPEC", "C:\\Windows\\system32\\cmd.exe"});
    struct Case {
        const char *templ;
        std::vector<const char *> arguments;
        const char *expected;
    } cases[] = {
        {"cmd /c rec %s", {"C:\\d\\Order&calc&.bmp"}, "cmd /c rec ^\"C:\\d\\Order^&calc^&.bmp^\""},
        {"cmd /c rec %s", {"a b|c<d>e^f(g)h"}, "cmd /c rec ^\"a b^|c^<d^>e^^f^(g^)h^\""},
        {"cmd /c rec %s", {"%TEMP%.bmp"}, "cmd /c rec ^\"^\"^%^\"TEMP^\"^%^\".bmp^\""},
        {"cmd /c rec %s", {"x!TEMP!y"}, "cmd /c rec ^\"x^\"^!^\"TEMP^\"^!^\"y^\""},
        {"cmd /c rec %s", {"a\"b"}, "cmd /c rec ^\"a\\^\"b^\""},
        {"cmd /c rec %s", {"C:\\a b\\"}, "cmd /c rec ^\"C:\\a b\\\\^\""},
        {"cmd /c rec %s", {"a\\%b"}, "cmd /c rec ^\"a\\\\^\"^%^\"b^\""},
        {"cmd /c rec %s", {""}, "cmd /c rec ^\"^\""},
        {"cmd /c rec %s", {"q9.log", "commandHistory.txt", "viewHistory.txt"},
         "cmd /c rec ^\"q9.log^\" ^\"commandHistory.txt^\" ^\"viewHistory.txt^\""},
        // The template's own quotes around the argument give way to the argument's.
        {"@cmd /c copy \"%s\" %%{TEMP}\\x", {"a&b"}, "@cmd /c copy ^\"a^&b^\" C:\\tmp\\x"},
        // cmd named by a path, in capitals, or by a variable.
        {"C:\\Windows\\System32\\CMD.EXE /c rec %s", {"a&b"}, "C:\\Windows\\System32\\CMD.EXE /c rec ^\"a^&b^\""},
        {"@%%{COMSPEC} /c rec %s", {"a&b"}, "@C:\\Windows\\system32\\cmd.exe /c rec ^\"a^&b^\""},
        // With delayed expansion cmd reads the carets of a line with a '!' twice.
        {"cmd /v:on /c rec %s", {"x!TEMP!^y"}, "cmd /v:on /c rec ^\"x^\"^^!^\"TEMP^\"^^!^\"^^^^y^\""},
        {"cmd /v:on /c rec %s", {"a^b"}, "cmd /v:on /c rec ^\"a^^b^\""},
        {"cmd /V:ON /c rec ! %s", {"a^b"}, "cmd /V:ON /c rec ! ^\"a^^^^b^\""},
        {"cmd /c rec /v:on %s", {"a!b"}, "cmd /c rec /v:on ^\"a^\"^!^\"b^\""},
        // Other programs read their command line themselves: quoting where it is needed.
        {"cmdx /c rec %s", {"a&b"}, "cmdx /c rec a&b"},
        {"rec cmd %s", {"a&b"}, "rec cmd a&b"},
    };
    // For %TEMP%.bmp the quotes close before each '%' and open again after it, giving
    // ^"^"^%^"TEMP^"^%^".bmp^". A backslash before such a closing quote is doubled, as in a\%b.
    // Under /v:on a caret in the argument becomes four when the line holds a '!', even one from
    // the template, and two when it holds none. A /v:on after /c belongs to the command and
    // changes nothing.
    for (const Case &c : cases) EXPECT_EQ(build(c.templ, c.arguments), c.expected) << c.templ;
    EXPECT_TRUE(host.boxes.empty());
}

// cmd reads the command line of cmd itself and of every batch file, which the system runs
// through cmd; any other program reads its own.
TEST_F(Postprocessors, TheProgramWordTellsWhetherCmdReadsTheLine) {
    host.environment.push_back({"COMSPEC", "C:\\Windows\\system32\\cmd.exe"});
    // The name TOOL says nothing of a batch file; only its value, ending in .bat, does.
    host.environment.push_back({"TOOL", "C:\\q9\\post.bat"});
    struct Case {
        const char *templ;
        int shell;
    } cases[] = {
        {"post.bat %s", TEMPLATE_CMD},
        {"POST.CMD %s", TEMPLATE_CMD},
        {"\"x.Bat\" %s", TEMPLATE_CMD},
        {"\"C:\\a b\\post.bat\" %s", TEMPLATE_CMD},
        {"@tools\\post.bat %s", TEMPLATE_CMD},
        {"post.bat. %s", TEMPLATE_CMD}, // the file system drops the trailing dot
        {"%%{TOOL} %s", TEMPLATE_CMD},
        {"post.bat /v:on %s", TEMPLATE_CMD}, // its arguments, not cmd's switches
        {"cmd /c rec %s", TEMPLATE_CMD},
        {"cmd.exe /c rec %s", TEMPLATE_CMD},
        {"%%{COMSPEC} /c rec %s", TEMPLATE_CMD},
        {"cmd /v:on /c rec %s", TEMPLATE_CMD_DELAYED},
        // cmd however the word spells it: the system drops trailing dots and blanks, takes
        // either case, a full path and the file's own stream.
        {"cmd.exe. /c type %s", TEMPLATE_CMD},
        {"CMD.EXE.. . /c type %s", TEMPLATE_CMD},
        {"\"cmd.exe \" /c type %s", TEMPLATE_CMD},
        {"\"cmd \" /c type %s", TEMPLATE_CMD},
        {"\"C:\\Windows\\System32\\Cmd.Exe\" /c type %s", TEMPLATE_CMD},
        {"C:/windows/system32/cmd /c type %s", TEMPLATE_CMD},
        {"c:cmd.exe /c type %s", TEMPLATE_CMD},
        {"cmd.com /c type %s", TEMPLATE_CMD},
        {"cmd.exe::$DATA /c type %s", TEMPLATE_CMD},
        {"cmd.exe. /v:on /c rec %s", TEMPLATE_CMD_DELAYED},
        {"post.bat::$data %s", TEMPLATE_CMD},
        {"\"post.bat .\" %s", TEMPLATE_CMD},
        {"cmdx.exe /c type %s", TEMPLATE_PROGRAM},
        {"cmd.exe.exe /c type %s", TEMPLATE_PROGRAM},
        {"xcmd /c type %s", TEMPLATE_PROGRAM},
        {"cmd.ex /c type %s", TEMPLATE_PROGRAM},
        {"prog.exe %s", TEMPLATE_PROGRAM},
        {"rec %s", TEMPLATE_PROGRAM},
        {"post.bat.exe %s", TEMPLATE_PROGRAM},
        {"post.batch %s", TEMPLATE_PROGRAM},
        {"bat %s", TEMPLATE_PROGRAM},
        {".bat\\rec.exe %s", TEMPLATE_PROGRAM},
        {"rec post.bat %s", TEMPLATE_PROGRAM},
    };
    // The last part of the program word decides, without regard to case and as if trailing dots,
    // blanks and ::$DATA were gone. So "post.bat ." counts as post.bat, while .bat\rec.exe counts
    // as rec.exe and "rec post.bat" as rec. TEMPLATE_CMD_DELAYED needs cmd itself with /v:on
    // before /c; after post.bat the same switch is just an argument.
    for (const Case &c : cases) EXPECT_EQ(templateShell(c.templ), c.shell) << c.templ;
    // A batch file's argument is escaped as for cmd: the name runs nothing.
    EXPECT_EQ(build("post.bat %s", {"C:\\d\\a&q9inj&.xml"}), "post.bat ^\"C:\\d\\a^&q9inj^&.xml^\"");
    EXPECT_EQ(build("POST.CMD \"%s\"", {"a|b"}), "POST.CMD ^\"a^|b^\"");
    // The program word goes into the line as the template spells it, trailing dot included; only
    // the argument is rewritten.
    EXPECT_EQ(build("cmd.exe. /c type %s", {"a&q9inj&.xml"}), "cmd.exe. /c type ^\"a^&q9inj^&.xml^\"");
}

TEST_F(Postprocessors, AVariableThatCannotBeExpandedStopsTheCommandWithItsBox) {
    struct Case {
        const char *templ;
        const char *argument;
        const char *box;
    } cases[] = {
        {"%%{NOSUCHVAR}\\x %s", "C:\\x.xml",
         "Q9: Miljövariabel kan inte översättas | Miljövariabeln\n\tNOSUCHVAR\ni uttrycket\n\t%{NOSUCHVAR}\\x "
         "C:\\x.xml\nkan inte översättas. Den saknas i miljövariabellistan."},
        {"rec %%{TEMP", "a",
         "Q9: Fel vid översättning av variabler | Vid översättningen av strängen:\n\trec %{TEMP\nhittades inte den "
         "avslutande parentesen i ett variablenamn.\nFormen för en variabel är %%{...}"},
        // A reference may not reach into an argument: the argument never names a variable.
        {"rec %%{%s}", "TEMP",
         "Q9: Fel vid översättning av variabler | Vid översättningen av strängen:\n\trec %{TEMP}\nhittades inte den "
         "avslutande parentesen i ett variablenamn.\nFormen för en variabel är %%{...}"},
    };
    for (const Case &c : cases) {
        // The host goes on collecting boxes, so each case starts from none and must add exactly
        // one.
        host.boxes.clear();
        // In the last case the finished text "rec %{TEMP}" looks like a whole reference, yet it is
        // refused: its name came from the argument, and a reference must close within the
        // template's own text.
        EXPECT_EQ(build(c.templ, {c.argument}), "<refused>") << c.templ;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.box}) << c.templ;
    }
    // Nor across a slot that puts nothing in: no arguments, and through cmd its quotes go with it.
    const struct {
        const char *templ, *shown;
    } empty[] = {{"cmd /c rec %%{TEMP\"%s\"}", "cmd /c rec %{TEMP}"}, {"rec %%{TE%sMP}", "rec %{TEMP}"}};
    for (const auto &c : empty) {
        host.boxes.clear();
        // The argument count is 0 here, so %s puts in nothing and the text on both sides of it
        // meets. It still counts as two pieces.
        EXPECT_EQ(build(c.templ, {}), "<refused>") << c.templ;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string("Q9: Fel vid översättning av variabler | Vid "
                                                                   "översättningen av strängen:\n\t") +
                                                       c.shown +
                                                       "\nhittades inte den avslutande parentesen i ett variablenamn.\n"
                                                       "Formen för en variabel är %%{...}"})
            << c.templ;
    }
    host.boxes.clear();
    // The argument alone fills POSTPROC_COMMAND_MAX, and "rec " takes the line beyond it. The
    // temporary string lives until build has returned.
    EXPECT_EQ(build("rec %s", {std::string(POSTPROC_COMMAND_MAX, 'a').c_str()}), "<refused>");
    EXPECT_TRUE(host.boxes.empty()) << "a command too long is not started, and never cut";
}

TEST_F(Postprocessors, RunningStartsTheBoundCommandOrSaysWhyNot) {
    const std::string program = host.programFolder;
    // Only rec.exe exists, and the templates name it without extension or folder, so the search
    // has to supply both.
    files = {program + "rec.exe"};
    list("xml=@rec %s\nbmp=rec \"%s\"\nexit=rec %s\nbad=nosuch %s\nsub=tools\\rec %s\n");
    runPostprocessor("xml", "C:\\a b\\x.xml");
    runPostprocessor("bmp", "C:\\a b\\x.bmp");
    // The three names arrive as one text and leave unquoted as three arguments. The path with a
    // blank given to "xml" stays one quoted argument.
    runPostprocessor("exit", "q9.log commandHistory.txt viewHistory.txt");
    runPostprocessor("unbound", "x");
    // A folder of the list's own counts from the program folder, never from the current one.
    runPostprocessor("sub", "x");
    // Stops the test here if the count is wrong, because the lines below index the records. Four
    // starts from five calls also show that the unbound event started nothing.
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].program, program + "rec.exe");
    // The '@' only asks for a hidden start and is not passed on in the line.
    EXPECT_EQ(started[0].line, "rec \"C:\\a b\\x.xml\"");
    EXPECT_EQ(started[0].hidden, 1);
    EXPECT_EQ(started[1].line, "rec \"C:\\a b\\x.bmp\"");
    EXPECT_EQ(started[1].hidden, 0);
    EXPECT_EQ(started[2].line, "rec q9.log commandHistory.txt viewHistory.txt");
    EXPECT_EQ(started[3].program, program + "tools\\rec.exe");
    EXPECT_EQ(started[3].line, "tools\\rec x");
    EXPECT_TRUE(host.boxes.empty());

    started.clear();
    runPostprocessor("bad", "a");
    EXPECT_TRUE(started.empty()) << "a program that is not found is not started";
    struct Case {
        unsigned code;
        const char *text; // NULL: no box
    } cases[] = {
        {2, "Fel vid körning av postprocessor\n\t\"@rec x\"\nFilen hittades ej"},
        {3, "Fel vid körning av postprocessor\n\t\"@rec x\"\nFilen hittades ej p.g.a. felaktig sökväg"},
        {193, "Fel vid körning av postprocessor\n\t\"@rec x\" \nFilen har ett felaktigt format"},
        {11, "Fel vid körning av postprocessor\n\t\"@rec x\" \nFilen har ett felaktigt format"},
        {5, nullptr},
    };
    for (const Case &c : cases) {
        // Also drops the box that the "bad" event left before the loop.
        host.boxes.clear();
        startCode = c.code;
        runPostprocessor("xml", "x");
        // The box quotes the command with its '@'. Codes 11 and 193 share one text, and code 5
        // must leave the list of boxes empty.
        EXPECT_EQ(boxTexts(), c.text ? std::vector<std::string>{std::string("Q9: Fel vid körning av postprocessor | ") +
                                                                c.text}
                                     : std::vector<std::string>{})
            << c.code;
    }
    host.boxes.clear();
    // With a start that would succeed, the box below can come only from the search for the
    // program, and it reads like the one for code 2.
    startCode = 0;
    runPostprocessor("bad", "a");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Q9: Fel vid körning av postprocessor | Fel vid körning av "
                                                   "postprocessor\n\t\"nosuch a\"\nFilen hittades ej"});
}
