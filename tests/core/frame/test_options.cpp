// Command-line options: the file part of the line, the argument limit, every option's values
// and messages, the usage text and the report of changed options.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/diag.h"
#include "frame/options.h"
#include "list/alloc.h"
#include "frame/calcdepth.h"
#include "test_host.h"

namespace {

// Turns a list into strings that can be compared as a whole. A null element shows as "<NULL>", but
// a null list looks the same as an empty one, so a test that cares has to check the pointer
// itself.
std::vector<std::string> texts(const Q9List *list) {
    std::vector<std::string> out;
    if (!list) return out;
    for (uint32_t i = 0; i < list->count; ++i)
        out.push_back(list->elements[i] ? static_cast<const char *>(list->elements[i]) : "<NULL>");
    return out;
}

// The usage text ends with the current folder, so the expected text is built from the same host
// call. The buffer starts empty to give "" if nothing is written to it.
std::string currentFolder() {
    char folder[1024] = "";
    host().currentFolder(folder, sizeof folder);
    return folder;
}

// Options, log level, log tags, calculation depth and panic counter are shared by the whole
// process. SetUp notes what it must give back, TearDown restores it, and the block count shows
// whether freeOptions released everything a parse allocated.
class OptionParser : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_ = wallocCount();
        // Returns the level that was in force, for TearDown. 100 is also the option's default, so
        // a level that a test finds changed must have been set by its own line.
        level_ = setLogLevel(100);
        // Setting the tags to what they already are changes nothing; the call is made for the old
        // value it returns.
        tags_ = setLogTags(logTags());
    }
    void TearDown() override {
        // Lists and messages must be freed before the block count is compared at the end. Freeing
        // does not reset everything, so defaults, depth, log settings and panic counter follow one
        // by one.
        freeOptions();
        setOptionDefaults();
        resetCalcDepth(); // every parse hands its depth over; the next test starts afresh
        setLogLevel(level_);
        setLogTags(tags_);
        resetPanicCounter();
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
    }
    // Runs the handler on a copy of the line; "<NULL>" when it was refused.
    std::string run(const std::string &line) {
        // The handler takes a writable line and returns a pointer into it. The copy is therefore a
        // member, so it stays valid after this function returns and a test can parse the same line
        // again.
        line_ = std::vector<char>(line.begin(), line.end());
        line_.push_back(0);
        char *filePart = initOptionHandler(line_.data());
        // Null means the whole line was refused; an empty text means it was parsed and names no
        // file.
        if (!filePart) return "<NULL>";
        // The result must point into the line and not at a copy. The upper limit includes the
        // closing zero, which is where an empty file part may point.
        EXPECT_GE(filePart, line_.data());
        EXPECT_LT(filePart, line_.data() + line_.size());
        return filePart;
    }
    std::vector<std::string> messages() { return texts(optionMessages()); }

    TestHost t;
    std::vector<char> line_;

private:
    int blocks_ = 0, level_ = 0;
    const char *tags_ = nullptr;
};

// -notod takes no parameter, so n words are exactly n arguments, which lets the tests count up to
// the limit.
std::string words(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " -notod" : "-notod");
    return s;
}

} // namespace

TEST_F(OptionParser, FiveProblemsGiveFiveMessagesInOrder) {
    // Every option here fails in its own way, and parsing goes on after each failure. The values
    // 5, bogus and 0 are consumed as parameters, so no file part is left.
    EXPECT_EQ(run("-calcdepth 5 -x -fsm bogus -simulation 0 -vak"), "");
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "-calcdepth 5\n\n\nParametern till calcdepth uppfyller inte villkoret: 10 <= "
                              "parametervärde < 1024.\n\nStandardvärde (256) används.\n\n",
                              "Ogiltig flagga \"-x\"\n",
                              "Okänd parameter \"bogus\" till flaggan \"fsm\"\n",
                              "Parametern \"0\" till \"simulation\" är felaktig\n",
                              "Parameter saknas till flaggan \"vak\"\n",
                          }));
    // Both refused values leave the defaults in force.
    EXPECT_EQ(gOptions.calcdepth.current, 256);
    EXPECT_EQ(gOptions.simulation.current, 0);
    EXPECT_TRUE(t.boxes.empty()); // nothing is shown while parsing

    // The collected messages come out as one box each, in the order they were found, without an
    // owner window.
    showOptionMessages();
    ASSERT_EQ(t.boxes.size(), 5u);
    for (const HostBox &b : t.boxes) {
        EXPECT_EQ(b.title, "Q9 - Kommandoradsargument");
        EXPECT_EQ(b.flags, (unsigned)Q9_MB_ICONEXCLAMATION);
        EXPECT_EQ(b.owner, nullptr);
    }
    EXPECT_EQ(t.boxes[1].text, "Ogiltig flagga \"-x\"\n");
}

TEST_F(OptionParser, FilePart) {
    struct Case {
        const char *line, *filePart;
    } cases[] = {
        {"-notod", ""},
        {"", ""},
        {"a.q9", "a.q9"},
        {"-notod   \"my file.q9\"  b.q9 ", "\"my file.q9\"  b.q9 "}, // spacing and quotes kept
        {"-exit abc abc", "abc"},                                   // the name, not the text inside -exit's
        {"-debug -- x", "x"},                                       // "--" is an (invalid) option
    };
    for (const Case &c : cases) {
        std::string filePart = run(c.line);
        EXPECT_EQ(filePart, c.filePart) << c.line;
        // Messages and lists of one line must be freed before the next line is parsed, both for
        // the block count and to keep the cases apart.
        freeOptions();
    }
    run("-exit abc abc");
    // "-exit " takes 6 characters and "abc " 4, so the file part starts at offset 10. Comparing
    // the pointer matters, because the same text also stands at offset 6 as the option's
    // parameter.
    EXPECT_EQ(initOptionHandler(line_.data()), line_.data() + 10);
}

// A first argument "session=FOLDER" names the session folder: it is no file, and the options
// after it count.
TEST_F(OptionParser, AFirstSessionArgumentIsNeitherFileNorEndOfOptions) {
    // The word is matched without regard to case, may be quoted and may name an empty folder, but
    // "=" must follow "session" directly. Anything else in first place is a file, and that ends
    // the options.
    struct Case {
        const char *line, *filePart;
        int32_t notod;
    } cases[] = {
        {"session=C:\\s -notod", "", 1},
        {"SESSION=C:\\s -notod a.q9", "a.q9", 1},
        {"\"session=C:\\my s\" -notod", "", 1},
        {"session= -notod", "", 1},
        {"session=C:\\s a.q9 -notod", "a.q9 -notod", 0}, // files end the options
        {"-notod session=C:\\s", "session=C:\\s", 1},     // only the first argument names it
        {"sessions=C:\\s -notod", "sessions=C:\\s -notod", 0},
        {"session -notod", "session -notod", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.line), c.filePart) << c.line;
        // notod shows whether parsing went on after the first argument: 1 when -notod was read as
        // an option, 0 when it fell into the file part.
        EXPECT_EQ(gOptions.notod.current, c.notod) << c.line;
        EXPECT_TRUE(messages().empty()) << c.line;
        freeOptions();
    }
}

TEST_F(OptionParser, ThirtyThreeArgumentsAreRefused) {
    // One argument above the limit refuses the whole line. This error is shown at once in a box of
    // its own, and no message list is made.
    EXPECT_EQ(run(words(33)), "<NULL>");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Error in initOptionHandler");
    EXPECT_EQ(t.boxes[0].text, "Too many arguments (more than 32) on the command line");
    EXPECT_EQ(optionMessages(), nullptr);

    t.boxes.clear();
    EXPECT_EQ(run(words(32)), ""); // exactly 32 start normally
    EXPECT_EQ(gOptions.notod.current, 1);
    EXPECT_TRUE(t.boxes.empty());
    freeOptions();
    EXPECT_EQ(run(words(31) + " file.q9"), "file.q9"); // the 32nd argument is the file part
    freeOptions();
    // Still 32 arguments: a trailing blank, or a quoted name with blanks as the 32nd.
    EXPECT_EQ(run(words(31) + " file.q9  "), "file.q9  ");
    freeOptions();
    // A quoted name counts as one argument despite its blank; counted as two it would make 33 and
    // be refused.
    EXPECT_EQ(run(words(31) + " \"my file.q9\""), "\"my file.q9\"");
    EXPECT_TRUE(t.boxes.empty());
}

TEST_F(OptionParser, ValuesAndTheirMessages) {
    // A missing parameter is reported the first time, but not for -exit or -resource when an
    // earlier use already gave a value, nor for -fsm after "ignore". Unknown options are reported
    // by their first letter alone, and names must match in full and in case, so -calc is not
    // -calcdepth.
    struct Case {
        const char *line;
        std::vector<std::string> messages;
    } cases[] = {
        {"-calcdepth 1023", {}},
        {"-calcdepth 10", {}},
        {"-calcdepth", {"Parameter saknas till flaggan \"calcdepth\"\n"}},
        {"-fsm", {"Parameter saknas till flaggan \"fsm\"\n"}},
        {"-fsm ignore -fsm debug -fsm", {}},
        {"-exit", {"Parameter saknas till flaggan \"exit\"\n"}},
        {"-exit bye -exit", {}},
        {"-log", {"Parameter saknas till flaggan \"log\"\n"}},
        {"-resource", {"Parameter saknas till flaggan \"resource\"\n"}},
        {"-resource a -resource", {}},
        {"-verify", {"Parameter saknas till flaggan \"verify\"\n"}},
        {"-simulation", {"Parameter saknas till flaggan \"simulation\"\n"}},
        {"-simulation abc", {"Parametern \"abc\" till \"simulation\" är felaktig\n"}},
        {"-simulation 7", {}},
        {"-vak abc", {"Parametern \"abc\" till \"vak\" är felaktig\n"}},
        {"-", {"Felaktig parameter \"\"\n"}},
        {"-reference", {"Argumentet \"reference\" är ej giltigt\n"}},
        {"-signal", {"Argumentet \"signal\" är ej giltigt\n"}},
        {"-event -flow -link -process -terminal",
         {"Ogiltig flagga \"-e\"\n", "Ogiltig flagga \"-f\"\n", "Ogiltig flagga \"-l\"\n", "Ogiltig flagga \"-p\"\n",
          "Ogiltig flagga \"-t\"\n"}},
        {"-Debug -notodd -calc 20", {"Ogiltig flagga \"-D\"\n", "Ogiltig flagga \"-n\"\n", "Ogiltig flagga \"-c\"\n"}},
    };
    for (const Case &c : cases) {
        run(c.line);
        EXPECT_EQ(messages(), c.messages) << c.line;
        freeOptions();
    }
}

// The lower limit is included and the upper one is not: 1023 is accepted and 1024 refused.
// getCalcDepth is read as well because the parse has to hand its result over to the calculation
// side.
TEST_F(OptionParser, CalcDepthBoundsAndHandOver) {
    run("-calcdepth 1024");
    EXPECT_EQ(gOptions.calcdepth.current, 256);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(getCalcDepth(), 256);
    freeOptions();
    run("-calcdepth 1023");
    EXPECT_EQ(gOptions.calcdepth.current, 1023);
    EXPECT_EQ(getCalcDepth(), 1023);
    freeOptions();
    run("-calcdepth 99999999999999999999"); // past 32 bits: refused
    EXPECT_EQ(gOptions.calcdepth.current, 256);
    // The previous line left the depth at 1023. That it is 256 again shows that a parse hands over
    // the default even when the number is refused.
    EXPECT_EQ(getCalcDepth(), 256);
}

// A number the option refuses leaves the value in force, and the message names that value and
// quotes the parameter as it was typed: a number is the whole parameter and fits 32 bits.
TEST_F(OptionParser, RefusedNumbersKeepTheValueInForce) {
    // Stops at the open bracket so that each case can add the value that stays in force.
    const std::string depthLimit = "\n\n\nParametern till calcdepth uppfyller inte villkoret: 10 <= "
                                   "parametervärde < 1024.\n\nStandardvärde (";
    auto wrong = [](const char *parameter, const char *option) {
        return std::string("Parametern \"") + parameter + "\" till \"" + option + "\" är felaktig\n";
    };
    // After "-calcdepth 20 -calcdepth 5" the value is 20, and the message names 20, not the
    // default 256. 4294967297 is 2^32 + 1 and would pass as 1 if it were cut to 32 bits. In
    // "level=7x" the whole parameter is refused, so the 7 is not used either.
    struct Case {
        const char *line;
        int32_t calcdepth, simulation, vak, loglevel;
        std::vector<std::string> messages;
    } cases[] = {
        {"-calcdepth 20 -calcdepth 5", 20, 0, 0, 100, {"-calcdepth 5" + depthLimit + "20) används.\n\n"}},
        {"-calcdepth 9", 256, 0, 0, 100, {"-calcdepth 9" + depthLimit + "256) används.\n\n"}},
        {"-calcdepth -1024", 256, 0, 0, 100, {"-calcdepth -1024" + depthLimit + "256) används.\n\n"}},
        {"-calcdepth +20", 20, 0, 0, 100, {}},
        {"-calcdepth abc", 256, 0, 0, 100, {"-calcdepth abc" + depthLimit + "256) används.\n\n"}},
        {"-calcdepth 12abc", 256, 0, 0, 100, {"-calcdepth 12abc" + depthLimit + "256) används.\n\n"}},
        {"-calcdepth 2147483648", 256, 0, 0, 100, {"-calcdepth 2147483648" + depthLimit + "256) används.\n\n"}},
        {"-calcdepth 99999999999999999999", 256, 0, 0, 100,
         {"-calcdepth 99999999999999999999" + depthLimit + "256) används.\n\n"}},
        {"-calcdepth -", 256, 0, 0, 100, {"-calcdepth -" + depthLimit + "256) används.\n\n"}},
        {"-simulation 4 -simulation 0", 256, 4, 0, 100, {wrong("0", "simulation")}},
        {"-simulation -3", 256, -3, 0, 100, {}}, // the parameter is the next argument, whatever it looks like
        {"-simulation 4 -simulation 7x", 256, 4, 0, 100, {wrong("7x", "simulation")}},
        {"-simulation 4294967297", 256, 0, 0, 100, {wrong("4294967297", "simulation")}},
        {"-simulation -2147483648", 256, INT32_MIN, 0, 100, {}},
        {"-vak x -vak -2", 256, 0, -2, 100, {wrong("x", "vak")}},
        {"-vak 1 -vak 1x -vak 2147483648", 256, 0, 1, 100, {wrong("1x", "vak"), wrong("2147483648", "vak")}},
        {"-log level=7,tag=A", 256, 0, 0, 7, {}},
        {"-log level=7x,tag=A", 256, 0, 0, 100, {wrong("level=7x,tag=A", "log")}},
        {"-log tag=A,level=", 256, 0, 0, 100, {wrong("tag=A,level=", "log")}},
        {"-log level=99999999999", 256, 0, 0, 100, {wrong("level=99999999999", "log")}},
    };
    for (const Case &c : cases) {
        // The log level survives freeOptions, so without this a case that sets 7 would change what
        // the next one starts from.
        setLogLevel(100);
        run(c.line);
        EXPECT_EQ(gOptions.calcdepth.current, c.calcdepth) << c.line;
        EXPECT_EQ(gOptions.simulation.current, c.simulation) << c.line;
        EXPECT_EQ(gOptions.vak.current, c.vak) << c.line;
        EXPECT_EQ(gOptions.loglevel.current, c.loglevel) << c.line;
        // The level is kept in two places, the option and the log itself, and a parse must leave
        // them equal.
        EXPECT_EQ(logLevel(), c.loglevel) << c.line;
        EXPECT_EQ(messages(), c.messages) << c.line;
        freeOptions();
    }
    setLogLevel(100);
}

// Which options take the next argument as their parameter: the file part tells.
TEST_F(OptionParser, OnlyOptionsWithAParameterTakeTheNextArgument) {
    // With "-vak a.q9 b.q9" the first name is taken as the parameter although it is no number,
    // which leaves b.q9. -event and -reference are refused but take nothing, so there a.q9 remains
    // the file part.
    struct Case {
        const char *line, *filePart;
    } cases[] = {
        {"-event a.q9", "a.q9"},      {"-terminal a.q9", "a.q9"},     {"-reference a.q9", "a.q9"},
        {"-signal a.q9", "a.q9"},     {"-hx a.q9", "a.q9"},           {"-notod a.q9", "a.q9"},
        {"-vak a.q9 b.q9", "b.q9"},   {"-log a.q9 b.q9", "b.q9"},     {"-exit a.q9 b.q9", "b.q9"},
        {"-fsm ignore -fsm a.q9 b.q9", "b.q9"}, // taken even when -fsm is ignored
        {"-fsm a.q9 b.q9", "b.q9"},   {"-verify a.q9 b.q9", "b.q9"},  {"-simulation 0 b.q9", "b.q9"},
        {"-calcdepth 5 b.q9", "b.q9"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.line), c.filePart) << c.line;
        freeOptions();
    }
}

TEST_F(OptionParser, SwitchesAndTexts) {
    // -fsm is given twice and both words count: each sets its own switch and neither replaces the
    // other.
    run("-debug -noindoor -notepadhelp -notod -presentation -showoptions -fsm autotest -fsm debug "
        "-exit bye -simulation 3 -vak 1");
    EXPECT_EQ(optionValue(OPTV_DEBUG), 1);
    EXPECT_EQ(optionValue(OPTV_NOINDOOR), 1);
    EXPECT_EQ(optionValue(OPTV_NOTEPADHELP), 1);
    EXPECT_EQ(optionValue(OPTV_NOTOD), 1);
    EXPECT_EQ(optionValue(OPTV_PRESENTATION), 1);
    EXPECT_EQ(optionValue(OPTV_AUTOTEST), 1);
    EXPECT_EQ(optionValue(OPTV_FSM_DEBUG), 1);
    EXPECT_EQ(optionValue(OPTV_SIMULATION), 3);
    EXPECT_EQ(optionValue(OPTV_VAK), 1);
    // No -calcdepth is on the line; the default has its own call, separate from the current value.
    EXPECT_EQ(optionDefault(OPTV_CALCDEPTH), 256);
    EXPECT_STREQ(optionExitText(), "bye");
    freeOptions();

    // Once "ignore" is read, later -fsm options have no effect and give no message, but their
    // parameter is still consumed.
    run("-fsm ignore -fsm debug");
    EXPECT_EQ(gOptions.fsm_ignore.current, 1);
    EXPECT_EQ(gOptions.fsm_debug.current, 0);
    EXPECT_TRUE(messages().empty());
    freeOptions();

    run("-exit " + std::string(400, 'e'));
    // A longer text is cut to EXIT_TEXT_MAX without a message.
    EXPECT_EQ(std::strlen(optionExitText()), (std::size_t)EXIT_TEXT_MAX);
}

TEST_F(OptionParser, CommaListsAddUp) {
    // Empty pieces between, before and after commas are dropped, and a second -resource adds to
    // the list: "a,,b" and ",c," together give a, b, c.
    run("-resource a,,b -resource ,c, -verify PostProcInit");
    const Q9List *r = getResourceList();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(texts(r), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(texts(getVerifyList()), (std::vector<std::string>{"PostProcInit"}));
    freeOptions();
    // After freeOptions the lists are null and not merely empty, so a caller has to expect null.
    EXPECT_EQ(getResourceList(), nullptr);
    EXPECT_EQ(getVerifyList(), nullptr);
}

TEST_F(OptionParser, LogLevelAndTags) {
    run("-log level=5,tag=A,B");
    EXPECT_EQ(gOptions.loglevel.current, 5);
    EXPECT_EQ(logLevel(), 5);
    // "tag=" takes the rest of the argument, commas included, so A and B are not split.
    EXPECT_STREQ(optionLogTagText(), "A,B");
    EXPECT_STREQ(logTags(), "A,B");
    freeOptions();
    run("-log tag=A,level=3");
    EXPECT_EQ(logLevel(), 3);
    // Here the level stands behind the tag: it is found and set to 3, yet its text also remains
    // part of the tags. Putting the level first keeps the tags free of it.
    EXPECT_STREQ(logTags(), "A,level=3");
    freeOptions();
    // Puts back the level that the lines above changed, so the 100 below shows that "-log nothing"
    // set none.
    setLogLevel(100);
    run("-log nothing");
    EXPECT_EQ(logLevel(), 100);
    EXPECT_EQ(optionLogTagText(), nullptr);
    freeOptions();
    run("-log tag=" + std::string(2000, 't'));
    // 2000 characters are cut to LOG_TAG_MAX.
    EXPECT_EQ(std::strlen(logTags()), (std::size_t)LOG_TAG_MAX);
}

TEST_F(OptionParser, UnknownOptionsWithDebugDoNotEndTheProgram) {
    // Any end of the process would come out here as HostExit.
    EXPECT_NO_THROW(run("-debug -x -calc -zz -verbose -signal -reference a.q9"));
    // Six refused options, from -x to -reference, give one message each. None of them takes a
    // parameter, so a.q9 stays the file part.
    EXPECT_EQ(messages().size(), 6u);
    // A wrong option is the user's mistake and not an internal error, so it must not count as a
    // panic even with -debug on.
    EXPECT_EQ(panicCount(), 0);
    EXPECT_EQ(gOptions.debug.current, 1);
}

TEST_F(OptionParser, UsageText) {
    // This is the text without -debug. It repeats the command line as typed and closes with the
    // current folder, so it has to be put together at run time.
    std::string expected = "Q9Lens\n\nTillgängliga kommandoradsparametrar:\n-h\t\tvisa denna hjälptext"
                           "\n-notepadhelp\töppna text-hjälp med notepad\n-resource style-list\n-showoptions"
                           "\n-notod\n-presentation\n-calcdepth value\t(10 <= value < 1024) \n-verify {PostProcInit}"
                           "\n\nKommandorad: -h\n\nAktuell katalog: " +
                           currentFolder();
    run("-h");
    EXPECT_EQ(messages(), (std::vector<std::string>{expected}));
    freeOptions();

    run("-hx"); // any word beginning with h
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Kommandorad: -hx\n"), std::string::npos);
    freeOptions();

    run("-debug -h");
    ASSERT_EQ(messages().size(), 1u);
    // With -debug the option list gains the lines for -simulation and -vak, which the plain text
    // leaves out.
    EXPECT_NE(messages()[0].find("{PostProcInit}\n-simulation value\n-vak\t{ 0, 1 }\n\n\nKommandorad: -debug -h"),
              std::string::npos);
    freeOptions();

    // A long command line: pieces that do not fit are left out, the text stays within its limit.
    run("-h -exit " + std::string(2000, 'q'));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_LE(messages()[0].size(), 1023u);
    // Finding even 300 of the letters in a row would mean that the long piece had been cut to fit;
    // it has to be left out whole.
    EXPECT_EQ(messages()[0].find(std::string(300, 'q')), std::string::npos);
}

TEST_F(OptionParser, ChangedOptionsReport) {
    run("-debug -showoptions");
    // Options that still have their default are not listed. -showoptions appears in its own report
    // because giving it changes it.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Ändrade parametrar\n\n"
                                                    "debug ( current / default ) = [1][0]\n"
                                                    "showoptions ( current / default ) = [1][0]\n"}));
    freeOptions();
    run("-showoptions -exit bye -calcdepth 20 -verify x -log level=7 -vak 2");
    // The order is fixed and not that of the command line: -showoptions comes first there but exit
    // leads the report, and verify moves from fourth place to last. verify is shown as 1 or 0, not
    // by its text, while exit shows the text itself.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Ändrade parametrar\n\n"
                                                    "exit ( current / default ) = [bye][]\n"
                                                    "showoptions ( current / default ) = [1][0]\n"
                                                    "calcdepth ( current / default ) = [20][256]\n"
                                                    "loglevel ( current / default ) = [7][100]\n"
                                                    "vak ( current / default ) = [2][0]\n"
                                                    "verify ( current / default ) = [1][0]\n"}));
}

TEST_F(OptionParser, MessagesAreShownUnchanged) {
    // The parameter consists of printf conversions. If the finished message were used as a format
    // on its way to the box, they would be acted on instead of shown.
    run("-simulation %s%n%s");
    showOptionMessages();
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].text, "Parametern \"%s%n%s\" till \"simulation\" är felaktig\n");
}

TEST_F(OptionParser, LookupIsExact) {
    EXPECT_EQ(lookupOption("debug"), OPT_DEBUG);
    EXPECT_EQ(lookupOption("terminal"), OPT_TERMINAL);
    EXPECT_EQ(lookupOption("reference"), OPT_REFERENCE);
    // Case counts, and 0 is the answer for any name that is no option, the empty one included.
    EXPECT_EQ(lookupOption("Debug"), 0);
    EXPECT_EQ(lookupOption(""), 0);
    EXPECT_EQ(lookupOption("nothing"), 0);
}

TEST(OptionTexts, SwedishLiteralsAreWindows1252) {
    const char *text = "Ändrade parametrar";
    // The first letter must be the single byte C4. In UTF-8 it would take two bytes and the length
    // would be 19, so this fails if the sources are saved or compiled in another encoding, which
    // would also upset the message comparisons.
    const unsigned char expected[] = {0xC4, 'n', 'd', 'r', 'a', 'd', 'e', ' ', 'p'};
    ASSERT_EQ(std::strlen(text), 18u);
    // The cast is needed because plain char may be signed, and C4 would then compare as a negative
    // number.
    for (std::size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ((unsigned char)text[i], expected[i]) << i;
}
