// The engine's own commands: the status of every command and its message byte for byte, macro
// files (loading once, the limits, whole lines, help.mcr from the program folder only), the
// log with a fixed clock, program starts, the editor, the limits without overrun, and the
// shipped help macro.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "analysis/search.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "list/los.h"
#include "test_host.h"
#include "test_macro_fixture.h"

using Strings = std::vector<std::string>;

namespace {
// The folder name is glued straight on, so sourceRoot() has to end in a separator.
std::string distFolder() { return sourceRoot() + "dist/"; }

// A client made afresh: its reader hands out the typed lines and its writer records (it has no
// hook, unlike the fixture's own).
void typeAndRecord(macro_client *client) {
    client->readerCtx = [](char *b, int s, Q9Window) {
        MacroTest *t = MacroTest::current;
        // While work is pending or input is ready no typed line is used up: the assignment clears
        // inputReady and its value, 0, tells the caller that no line was read. Without this a
        // typed command could get in ahead of work already waiting.
        if (t->client->workPending || t->client->inputReady) return t->client->inputReady = 0;
        // When the typed lines run out the sentinel "__slut__" is handed out instead. It passes
        // through the engine like a typed line, which is why it turns up in traces and in open
        // logs. snprintf keeps to the caller's size s and cuts what is longer.
        std::snprintf(b, (std::size_t)s, "%s", t->typed.empty() ? "__slut__" : t->typed.front().c_str());
        if (!t->typed.empty()) t->typed.pop_front();
        return 1;
    };
    client->writerCtx = [](const char *t, Q9Window) {
        MacroTest::current->written.push_back(t);
        return 0;
    };
}
} // namespace

// Each case starts from a fresh client with m.mcr and n.mcr on disk and m.mcr loaded.
TEST_F(MacroTest, EveryStatusOfTheCommandsAndTheirMessages) {
    file("m.mcr", "skriv i m\n");
    file("n.mcr", "skriv i n\n");
    // The status is the one left after the last typed line, while written gathers the output of
    // all of them. With "logg öppna en.log" and then "logg öppna två.log" the first gives 0 and no
    // text, so the row shows only the second: 4 and its message.
    struct Case {
        Strings typed;
        int status;
        Strings written; // everything written, "Macro error: " lines included
    } cases[] = {
        {{"kasta"}, 1, {"Macro error: Filen är ej laddad []"}},
        {{"kasta x"}, 1, {"Macro error: Filen är ej laddad [x.mcr]"}},
        {{"kasta m"}, 0, {}},
        {{"stopp"}, 0, {}},
        {{"lista"}, 1, {}},
        {{"laddad m"}, 0, {}},
        {{"laddad n"}, 1, {}},
        {{"ladda n"}, 0, {}},
        {{"ladda m"}, 0, {}},
        {{"ladda"}, 1, {"Macro error: Filen existerar inte []"}},
        {{"ladda saknas.txt"}, 3, {"Macro error: Filen existerar inte [saknas.txt]"}},
        {{"logg öppna en.log"}, 0, {}},
        {{"logg öppna en.log", "logg öppna två.log"}, 4, {"En loggfil är redan öppnad"}},
        {{"logg öppna plan.q9"}, 5, {"Kunde inte öppna loggfil [plan.q9]."}},
        {{"logg öppna"}, 5, {"Kunde inte öppna loggfil []."}},
        {{"logg öppna NUL.log"}, 5,
         {"Kunde inte öppna loggfil [NUL.log]: Namnet är reserverat för en enhet i Windows (som CON, PRN, AUX, NUL, "
          "COM1 och LPT1) och kan inte vara ett filnamn."}},
        {{"logg öppna saknas/en.log"}, 5, {"Kunde inte öppna loggfil [saknas/en.log]: Mappen finns inte."}},
        {{"logg öppna en.log", "logg stäng"}, 0, {}},
        {{"logg stäng"}, 5, {"Det finns ingen öppen loggfil att stänga."}},
        {{"logg på"}, 0, {}},
        {{"logg av"}, 0, {}},
        {{"logg"}, 2, {"Okänt logg-kommando []."}},
        {{"logg stänga"}, 2, {"Okänt logg-kommando [stänga]."}},
        {{"kör"}, 1, {"Macro error: Filen är ej laddad []"}},
        {{"kör n"}, 1, {"Macro error: Filen är ej laddad [n.mcr]"}},
        {{"kör m"}, 0, {"i m"}},
        {{"spåra 0"}, 0, {}},
        {{"spåra 1"}, 0, {"spåra 1", "__slut__"}}, // every line is traced from then on
        {{"hjälp"}, 0, {}},
        {{"repetera"}, 1, {}},
        {{"avbryt"}, 1, {}},
        {{"återta"}, 0, {"återta: NYI"}},
        {{"vänteläge"}, 0, {"vänteläge: NYI"}},
        {{"hoppa"}, 0, {"jump: NYI"}},
        {{"execw x"}, 0, {"execw: NYI"}},
    };
    for (const Case &c : cases) {
        // The client goes before the engine it works on, and both are made anew so that no loaded
        // file, open log, trace setting or status leaks from one row into the next.
        destroyMacroClient(client);
        closeMacroEngine();
        ASSERT_EQ(initMacroEngine(), 0);
        client = createMacroClient(nullptr, nullptr, nullptr, nullptr);
        typeAndRecord(client);
        // The file is loaded by a direct call that takes no client, so the new client's status is
        // not touched before the typed lines run.
        ASSERT_EQ(loadMacroFile("m.mcr"), 0);
        written.clear();
        run(c.typed);
        EXPECT_EQ(client->status, c.status) << c.typed.back();
        EXPECT_EQ(written, c.written) << c.typed.back();
    }
}

TEST_F(MacroTest, KastaOfAFileInUseAnswers2AndLeavesItLoaded) {
    // The macro throws away its own file while its frame still runs. Its second line then tests
    // for the status 2, so the text "i bruk" proves both the answer and that the running macro
    // could go on to its next line.
    file("m.mcr", "kasta m\nomlika 2 skriv i bruk\n");
    run({"ladda m", "kör m"});
    EXPECT_EQ(written, Strings{"i bruk"});
    EXPECT_GE(findLoadedFile("m.mcr"), 0);
}

TEST_F(MacroTest, LaddadWithoutANameLeavesTheStatus) {
    // 7 is neither the 0 nor the 1 that "laddad" answers for a name, so either answer would show
    // here.
    client->status = 7;
    run({"laddad"});
    EXPECT_EQ(client->status, 7);
}

TEST_F(MacroTest, ListaShowsEachLoadedFileOnceInLoadingOrder) {
    file("b.mcr", "");
    file("a.mcr", "");
    // The second "ladda b" adds no entry and does not move b. Loading b before a tells loading
    // order from alphabetical order.
    run({"lista", "ladda b", "ladda a", "ladda b", "lista"});
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - makrofiler");
    EXPECT_EQ(host.boxes[0].text, "Inga makrofiler är inlästa i rapportverktyget.");
    EXPECT_EQ(host.boxes[1].text, "Inlästa makrofiler:\t\n\nb.mcr\na.mcr\n");
    // The mask keeps the icon bits of the message box flags, so the choice of buttons is left
    // open.
    EXPECT_EQ(host.boxes[1].flags & 0xF0, (unsigned)Q9_MB_ICONINFORMATION);
}

TEST_F(MacroTest, LaddaCutsATrailingBlankAndKastaDoesNot) {
    file("m.mcr", "skriv x\n");
    run({"ladda m "});
    EXPECT_EQ(client->status, 0);
    EXPECT_GE(findLoadedFile("m.mcr"), 0);
    // Here the blank stays in the name and the extension is added after it: "m " becomes "m .mcr",
    // which is not the loaded "m.mcr".
    run({"kasta m "});
    EXPECT_EQ(client->status, 1);
    EXPECT_EQ(errors(), Strings{"Macro error: Filen är ej laddad [m .mcr]"});
}

TEST_F(MacroTest, AFileIsReadOnceUntilItIsThrownAway) {
    file("m.mcr", "skriv första\n");
    run({"ladda m", "kör m"});
    // The file changes on disk while the old text is loaded. "ladda m" alone keeps the old lines,
    // so the second run still writes "första"; only "kasta m" followed by "ladda m" brings in
    // "andra".
    file("m.mcr", "skriv andra\n");
    run({"ladda m", "kör m", "kasta m", "ladda m", "kör m"});
    EXPECT_EQ(written, (Strings{"första", "första", "andra"}));
}

TEST_F(MacroTest, ConditionsRunOnTheStatusOfTheLastCommand) {
    file("m.mcr", "");
    // The order of the rows matters, since one client carries its status from row to row. "ladda
    // saknas" leaves 3, and "skriv" keeps it, so "omlika 3" and "omstörre 0" run their commands,
    // "omlika 2" does not, and "omok" in the last row still finds an error. Conditions with
    // missing, empty or reversed braces write nothing, and "omok" after them still finds 0.
    struct {
        const char *line;
        Strings written;
    } cases[] = {
        {"om {laddad m} skriv ja", {"ja"}},
        {"om {laddad saknas} skriv ja", {}},
        {"ominte {laddad saknas} skriv nej", {"nej"}},
        {"ominte {laddad m} skriv nej", {}},
        {"om laddad m skriv ja", {}},
        {"om {} skriv ja", {}},
        {"om }laddad m{ skriv ja", {}},
        {"omok skriv ok", {"ok"}},
        {"ladda saknas", {"Macro error: Filen existerar inte [saknas.mcr]"}},
        {"omlika 3 skriv tre", {"tre"}},
        {"omlika 2 skriv två", {}},
        {"omstörre 0 skriv fel", {"fel"}},
        {"omlika 3", {}},
        {"omok skriv ok", {}},
    };
    run({"ladda m"});
    for (const auto &c : cases) {
        written.clear();
        run({c.line});
        EXPECT_EQ(written, c.written) << c.line;
    }
}

TEST_F(MacroTest, UtforLoadsAndRunsWithArgumentsOrSaysTheFileIsMissing) {
    // The argument a=5 replaces &a in the line before it runs, so "skriv a är &a" writes "a är 5".
    file("arg.mcr", "skriv a är &a\n");
    run({"utför arg a=5"});
    EXPECT_EQ(written, Strings{"a är 5"});
    written.clear();
    run({"utför saknas a=5"});
    // One message and nothing else: when the load fails, the run that "utför" would have made
    // after it is left out.
    EXPECT_EQ(written, Strings{"Macro error: Filen existerar inte [saknas.mcr]"});
}

TEST_F(MacroTest, RepeteraRunsTheMacroAgainUntilAvbryt) {
    file("r.mcr", "skriv varv\nomlika 0 avbryt\nrepetera\n");
    // "skriv" keeps the status, 0 from "kör": the first pass ends at "avbryt".
    run({"ladda r", "kör r"});
    EXPECT_EQ(written, Strings{"varv"});
    // This macro has no "avbryt" and would go on for ever. When the reader's budget is spent,
    // onBudget queues "stopp", which ends the loop and comes back from run as the line handed to
    // the owner. The callback has to be set before run.
    file("r2.mcr", "skriv varv\nrepetera\n");
    written.clear();
    readerBudget = 50;
    onBudget = [&]() { appendCommand("stopp", client); };
    EXPECT_EQ(run({"ladda r2", "kör r2"}), Strings{"stopp"});
    // Only a lower bound is asked for, as the number of passes depends on how many reads each one
    // takes of the budget.
    EXPECT_GT(written.size(), 10u);
}

TEST_F(MacroTest, TheLogHoldsExactlyTheLinesTheBaseLevelSaw) {
    // Four rules in one file: a line that is only a comment and an empty line leave no trace in
    // the log, a comment after blanks is cut together with those blanks, and a # inside a word is
    // kept, as in "x#y".
    file("lg.mcr", "# rubrik\nskriv värde &a  # förklaring\nskriv x#y\n\n");
    run({"logg öppna körning.log", "utför lg a=5", "logg stäng"});
    // The log shows how "utför" works: it is rewritten to "om {ladda lg} kör lg a=5", which in
    // turn becomes "ladda lg" and "omok kör lg a=5", and that becomes "kör lg a=5". Macro lines
    // are logged with the arguments filled in, as "skriv värde 5". The line that opens the log is
    // not in it, but the one that closes it is.
    EXPECT_EQ(readFile(path("körning.log")),
              "Loggfil öppnad Fri Jan  5 09:03:07 2024\r\n"
              "utför lg a=5\r\n"
              "om {ladda lg} kör lg a=5\r\n"
              "ladda lg\r\n"
              "omok kör lg a=5\r\n"
              "kör lg a=5\r\n"
              "skriv värde 5\r\n"
              "skriv x#y\r\n"
              "logg stäng\r\n"
              "Loggfil stängd Fri Jan  5 09:03:07 2024\r\n\r\n\r\n");
    EXPECT_EQ(written, (Strings{"värde 5", "x#y"}));
}

TEST_F(MacroTest, LoggingOnAndOffAndAnAppendedLog) {
    writeFile(path("ut.log"), "tidigare\r\n");
    // The fields are year, month, day, weekday, hour, minute and second; weekday 0 gives "Sun" and
    // 18, 0, 59 gives "18:00:59" in the expected text.
    host.now = Q9LocalTime{2023, 12, 24, 0, 18, 0, 59};
    // Both switching lines are logged themselves; only "skriv tyst" between them is missing. The
    // text already in ut.log stays first.
    run({"logg öppna ut.log", "logg av", "skriv tyst", "logg på", "skriv hörs", "logg stäng"});
    EXPECT_EQ(readFile(path("ut.log")),
              "tidigare\r\nLoggfil öppnad Sun Dec 24 18:00:59 2023\r\nlogg av\r\nlogg på\r\nskriv hörs\r\nlogg stäng\r\n"
              "Loggfil stängd Sun Dec 24 18:00:59 2023\r\n\r\n\r\n");
}

// The log is written as it goes: each line is in the file once its command has passed, a line
// another program appends meanwhile stays where it came, and while the log is open the folder
// holds the log alone, so a program that ends without closing it loses nothing.
TEST_F(MacroTest, TheLogIsWrittenAsItGoes) {
    const std::string opened = "Loggfil öppnad Fri Jan  5 09:03:07 2024\r\n";
    const std::string typed = "__slut__\r\n"; // the end of what the fixture types passes the base level too
    run({"logg öppna gång.log", "skriv ett"});
    EXPECT_EQ(readFile(path("gång.log")), opened + "skriv ett\r\n" + typed);
    // A second handle appends while the engine's log is open. This asks two things of the log:
    // that it does not shut out other writers, and that its next line goes to the end the file has
    // then and not to a remembered position.
    FILE *other = std::fopen(path("gång.log").c_str(), "ab");
    ASSERT_TRUE(other);
    std::fputs("annat program\r\n", other);
    std::fclose(other);
    run({"skriv två"});
    const std::string lines = opened + "skriv ett\r\n" + typed + "annat program\r\nskriv två\r\n" + typed;
    EXPECT_EQ(readFile(path("gång.log")), lines);
    // The global host() is meant, not the fixture's member of the same name. The list must hold
    // the log alone, so a temporary or side file beside it would fail the test.
    Strings files;
    ::host().listFiles((folder + "*").c_str(), [](void *c, const char *n) { static_cast<Strings *>(c)->push_back(n); },
                       &files);
    EXPECT_EQ(files, Strings{"gång.log"});
    run({"logg stäng"});
    // No "__slut__" follows here: the log is already closed when the fixture hands it out.
    EXPECT_EQ(readFile(path("gång.log")), lines + "logg stäng\r\nLoggfil stängd Fri Jan  5 09:03:07 2024\r\n\r\n\r\n");
}

namespace {
// The platform's writes and closes, failing as a full disk or a failing device would.
Q9Host g_platform;
int g_writesLeft = -1;  // writes that succeed before the disk is full; -1 for all
bool g_closeFails = false;
// Counts calls, not bytes. At 0 the write is refused without touching the file, and the error 112
// is the one the expected texts give as "Disken är full."; a negative count is never lowered, so
// those writes all go through.
int writeUntilFull(void *file, const void *bytes, std::size_t size, uint32_t *error) {
    if (g_writesLeft == 0) {
        *error = 112;
        return 0;
    }
    if (g_writesLeft > 0) --g_writesLeft;
    return g_platform.writeFile(file, bytes, size, error);
}
// The file is really closed first and the failure reported afterwards, so no handle is left open
// and the test can read and remove the log. The error 31 is told as "Enheten fungerar inte."
int closeThatFails(void *file, uint32_t *error) {
    const int closed = g_platform.closeFile(file, error);
    if (!g_closeFails) return closed;
    *error = 31;
    return 0;
}
} // namespace

// A failed write of the log is told once, in words, with the file, and the lines before it
// stay; nothing more is written. "logg stäng" answers it by its status and its line, as it
// answers a close that fails; where no command answers ("stopp", the window's end) a failure
// not told yet gets the box.
TEST_F(MacroTest, AFailedLogWriteIsToldOnceAndTheLinesBeforeItStay) {
    const std::string kWrite = "Kunde inte skriva till loggfilen. Det som skulle ha skrivits efter felet finns inte i "
                               "filen.\n\nFilen: full.log\nDisken är full.";
    const std::string kEnd = "Kunde inte skriva loggfilen till slut. Det som skulle ha skrivits efter felet finns inte "
                             "i filen.\n\nFilen: full.log\nEnheten fungerar inte.";
    struct Case {
        const char *what;
        // With 2 the opening line and "skriv ett" get through and "skriv två" fails; "skriv tre"
        // then must neither be written nor give a second box.
        int writes;      // writes before the disk is full
        bool closeFails;
        const char *end; // the line that ends the log; NULL: the client ends
        Strings boxes;
        // Checked only when there is an end line, as no client is left to ask once it has been
        // destroyed.
        int status;
        Strings written;
    } cases[] = {
        {"full, then logg stäng", 2, false, "logg stäng", {kWrite}, 4,
         {"Kunde inte stänga loggfilen [full.log]: Disken är full."}},
        {"full, then stopp", 2, false, "stopp", {kWrite}, 0, {}},
        {"full, then the end", 2, false, nullptr, {kWrite}, 0, {}},
        {"the close fails at logg stäng", -1, true, "logg stäng", {}, 4,
         {"Kunde inte stänga loggfilen [full.log]: Enheten fungerar inte."}},
        {"the close fails at stopp", -1, true, "stopp", {kEnd}, 0, {}},
        {"the close fails at the end", -1, true, nullptr, {kEnd}, 0, {}},
    };
    for (const Case &c : cases) {
        // An existing log is appended to, so the lines of the row before would otherwise stand
        // first.
        std::remove(path("full.log").c_str());
        if (!client) client = createMacroClient(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(client);
        typeAndRecord(client);
        // The current host is kept both for the two wrappers to forward to and for putting back.
        // It is put back at the end of each row; if the failing host were still installed here,
        // the wrappers would call themselves.
        g_platform = ::host();
        Q9Host failing = g_platform;
        failing.writeFile = writeUntilFull;
        failing.closeFile = closeThatFails;
        setHost(failing);
        g_writesLeft = c.writes; // the opening line and "skriv ett"
        g_closeFails = c.closeFails;
        host.boxes.clear();
        run({"logg öppna full.log", "skriv ett", "skriv två", "skriv tre"});
        // Only the answer of the ending command is compared, so text and status are reset here.
        // The boxes are not, since the one about a full disk came during the run above.
        written.clear();
        client->status = 0;
        if (c.end) {
            run({c.end});
            EXPECT_EQ(client->status, c.status) << c.what;
        }
        // The client must end while the failing host is still installed: when no command has
        // closed the log, the close happens here, and its failure has to reach the box.
        destroyMacroClient(client);
        client = nullptr;
        setHost(g_platform);
        Strings boxes;
        for (const HostBox &b : host.boxes) {
            EXPECT_EQ(b.title, "Q9 - loggfil") << c.what;
            boxes.push_back(b.text);
        }
        EXPECT_EQ(boxes, c.boxes) << c.what;
        EXPECT_EQ(written, c.written) << c.what;
        // On the full disk nothing after the failure; with a failing close every line.
        const std::string lines = "Loggfil öppnad Fri Jan  5 09:03:07 2024\r\nskriv ett\r\n";
        // When only the close fails, the later lines are in the file too, so the start of the log
        // is compared and the rest is left open.
        const std::string log = readFile(path("full.log"));
        EXPECT_EQ(c.writes >= 0 ? log : log.substr(0, lines.size()), lines) << c.what;
    }
}

TEST(MacroLogNames, TheProgramsOwnFilesAreNeverALog) {
    // The name is judged as Windows would open it: without regard to case, without trailing dots
    // and blanks ("plan.q9 . " is plan.q9), and by the part after the last slash of either kind. A
    // colon is accepted after a drive letter, as in "C:logg.txt", but refused where it names a
    // stream, as in "logg.txt:ström".
    struct {
        const char *name;
        int allowed;
    } cases[] = {
        {"körning.log", 1},   {"C:\\loggar\\a.txt", 1}, {"plan.q9", 0},        {"PLAN.Q9", 0},
        {"plan.q9.", 0},      {"plan.q9 . ", 0},        {"plan.q9~", 0},       {"grupp.pws", 0},
        {"m.MCR", 0},         {"in.imp", 0},            {"q9.exe", 0},         {"x.dll", 0},
        {"tips.tod", 0},      {"Terms.txt", 0},         {"C:\\Q9\\language.txt", 0}, {"Q9Items.txt", 0},
        {"q9postprocinit.txt", 0}, {"q9dwsp.txt", 0},  {"q9settings.txt", 0}, {"plan.q9::$DATA", 0},
        {"logg.txt:ström", 0}, {"C:logg.txt", 1},       {"", 0},               {"...", 0},
        {"Q9/terms.txt", 0},  {"C:/d/plan.q9", 0},      {"a/b\\ut.log", 1},
    };
    for (const auto &c : cases) EXPECT_EQ(logNameAllowed(c.name), c.allowed) << c.name;
}

TEST_F(MacroTest, ExecHandsTheRestOfTheLineToTheStarterAndAnswersItsStatus) {
    for (int answer : {0, 1, 2, 3, 4, 5, 17, -1}) {
        host.started.clear();
        host.startAnswer = answer;
        // The blanks after the word are skipped, but those inside the rest stay as typed, the
        // double one before the last argument included, because the quoting belongs to the started
        // program's command line.
        run({"exec  \"C:\\Program Files\\x.exe\" -a  \"b c\""});
        EXPECT_EQ(host.started, Strings{"\"C:\\Program Files\\x.exe\" -a  \"b c\""});
        // Answers from 0 to 5 pass through as the status; others, here 17 and -1, become 5.
        EXPECT_EQ(client->status, answer >= 0 && answer <= 5 ? answer : 5) << answer;
    }
    host.startAnswer = 3;
    written.clear();
    // The starter's answer is an ordinary status, so a macro can branch on it with the next line.
    run({"exec saknas", "omlika 3 skriv finns ej"});
    EXPECT_EQ(written, Strings{"finns ej"});
}

// A front end that installs no starter hears of it at once.
TEST_F(MacroTest, WithoutAProgramStarterExecIsRefusedAloud) {
    Q9Host h = ::host();
    // Only the starter is taken from the default host. The rest is still the fixture's, so the box
    // is recorded instead of shown.
    h.startProgram = defaultHost().startProgram;
    setHost(h);
    run({"exec notepad x"});
    EXPECT_EQ(client->status, 5);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - internt fel");
    EXPECT_EQ(host.boxes[0].text, "Ingen programstart är installerad: notepad x");
}

TEST_F(MacroTest, EditeraStartsTheEditorOnTheFileQuotedWhenItHasBlanks) {
    // A name without an extension gets .mcr, and the quotes go round the finished name: "mitt
    // makro" becomes "mitt makro.mcr" in quotes. Blanks round the name are cut, a name already in
    // quotes is passed on as it is, and no name starts the editor alone. None of the files exist,
    // so the editor is started without asking for them.
    struct {
        const char *line, *started;
    } cases[] = {
        {"editera", "notepad"},
        {"editera mitt", "notepad mitt.mcr"},
        {"editera  anteckning.txt  ", "notepad anteckning.txt"},
        {"editera mitt makro", "notepad \"mitt makro.mcr\""},
        {"editera \"C:\\Mina filer\\a.txt\"", "notepad \"C:\\Mina filer\\a.txt\""},
        {"editera färdig.mcr", "notepad färdig.mcr"},
    };
    for (const auto &c : cases) {
        host.started.clear();
        client->status = 4;
        run({c.line});
        EXPECT_EQ(host.started, Strings{c.started}) << c.line;
    }
}

TEST_F(MacroTest, BuiltLinesPast2047CharactersAreRefusedNeverCut) {
    file("a.mcr", "skriv &a&a\n");
    const std::string long1500(1500, 'x');
    // Each line fits as typed; it is what is built from it that grows too long. "utför" repeats
    // the 1030-character name in "om {ladda ...} kör ...", which gives over 3000 characters, and
    // "skriv &a&a" with 1500 characters for a gives 6 + 3000 = 3006.
    struct {
        std::string line;
        const char *what;
    } cases[] = {
        {"utför " + std::string(1030, 'f') + " " + std::string(1000, 'r'), "utför"},
        {"editera " + std::string(2035, 'e'), "[editera]"},
        {"kör a a=" + long1500, "[a.mcr]"},
    };
    run({"ladda a"});
    for (const auto &c : cases) {
        written.clear();
        host.started.clear();
        int before = client->status;
        run({c.line});
        // An ASSERT, since the lines below index the first error.
        ASSERT_EQ(errors().size(), 1u) << c.what;
        EXPECT_NE(errors()[0].find("Raden blir längre än 2047 tecken och körs inte"), std::string::npos);
        EXPECT_NE(errors()[0].find(c.what), std::string::npos) << errors()[0].substr(0, 80);
        EXPECT_EQ(written.size(), 1u) << "nothing cut was run";
        EXPECT_TRUE(host.started.empty());
        if (std::string(c.what) == "[editera]") {
            // The refusal sets the lowest bit and keeps the others: a status of 4 would become 5,
            // and 1 would stay 1.
            EXPECT_EQ(client->status, before | 1);
        }
    }
}

TEST_F(MacroTest, ATranslatedKeywordCannotBreakUtfor) {
    FILE *f = std::tmpfile();
    // Each line is a word, a colon and its translation; "omok :ifok " has stray blanks on both
    // sides. The commands that "utför" and "om" build must still be recognised whatever the table
    // turns their words into.
    std::fputs("om:if\nladda:load\nkör:run\nomok :ifok \nhjälp:help\n", f);
    // The table is read from the current position, which stands at the end after the writing.
    std::rewind(f);
    readLanguageFile(f);
    std::fclose(f);
    file("m.mcr", "skriv kördes\n");
    run({"utför m", "om {laddad m} skriv ja", "hjälp sök"});
    // The table outlives the fixture's client, so it is freed here lest later tests run with the
    // translated words.
    freeLanguageTable();
    EXPECT_EQ(written, (Strings{"kördes", "ja"}));
}

TEST_F(MacroTest, MacroLinesAreReadWholeAndLongOnesAreLeftOut) {
    // The tail of the long line would be a command of its own ("skriv slut"), its start one cut.
    std::string longLine = "skriv " + std::string(5000, 'a') + " skriv slut\r\n";
    // The byte order mark must not become part of the first word, or "skriv" would not be
    // recognised. The \r of a line end is cut, but one inside a line is kept as text.
    file("lång.mcr", "\xEF\xBB\xBF" "skriv först\r\n" + longLine + "skriv kort\r\nskriv cr\rinne\n");
    ASSERT_EQ(loadMacroFile("lång.mcr"), 0);
    const macro_frame *f = loadedFile(findLoadedFile("lång.mcr"));
    // Three lines and not four: the one of over 5000 characters is dropped whole and the lines
    // after it move up.
    ASSERT_EQ(f->lines.count, 3u);
    EXPECT_STREQ(f->lines.text + f->lines.offsets[0], "skriv först");
    EXPECT_STREQ(f->lines.text + f->lines.offsets[1], "skriv kort");
    EXPECT_STREQ(f->lines.text + f->lines.offsets[2], "skriv cr\rinne");
    run({"kör lång"});
    EXPECT_EQ(written, (Strings{"först", "kort", "cr\rinne"}));
}

TEST_F(MacroTest, LoadedFilesStopAt64AndAtOneMebibyte) {
    for (int i = 0; i < MACRO_FILES_MAX; ++i) {
        file("f" + std::to_string(i) + ".mcr", "skriv x\n");
        ASSERT_EQ(loadMacroFile(("f" + std::to_string(i) + ".mcr").c_str()), 0) << i;
    }
    file("sista.mcr", "skriv x\n");
    run({"ladda sista"});
    EXPECT_EQ(client->status, 2);
    EXPECT_EQ(errors(), Strings{"Macro error: Makrofilen får inte plats [sista.mcr]"});
    // Makes room among the 64, so that the refusal below can only come from the size of the file.
    ASSERT_EQ(unloadMacroFile("f0.mcr"), 0);
    // One byte decides: the limit plus one is refused with 2, and exactly the limit is loaded.
    file("stor.mcr", std::string(MACRO_FILE_BYTES + 1, '\n'));
    EXPECT_EQ(loadMacroFile("stor.mcr"), 2);
    file("jämn.mcr", std::string(MACRO_FILE_BYTES, '\n'));
    EXPECT_EQ(loadMacroFile("jämn.mcr"), 0);
}

TEST_F(MacroTest, HelpMacroComesOnlyFromTheProgramFolder) {
    // These two are planted where ordinary macros are found and would start a program if run. Both
    // spellings are written, as they are two files where the file system tells case apart.
    file("help.mcr", "exec planterad\n");
    file("HELP.MCR", "exec planterad\n");
    writeFile(host.programFolder + "help.mcr", "skriv programmets hjälp\n");
    // A change of case or a trailing dot, which Windows drops from a file name, must not get round
    // the rule.
    for (const char *line : {"utför help", "utför HELP.mcr", "utför Help.Mcr."}) {
        written.clear();
        // Each spelling has to be read from disk again, so nothing may be left from the pass
        // before. The frames go first because a file in use is not unloaded, and the loop would
        // then never end.
        while (loadedFileCount()) {
            popAllFrames(client);
            unloadMacroFile(loadedFile(0)->name);
        }
        run({line});
        EXPECT_EQ(written, Strings{"programmets hjälp"}) << line;
    }
    EXPECT_TRUE(host.started.empty());
}

TEST_F(MacroTest, FramesStopAt256) {
    // The macro runs itself, so each "kör djup" puts one more frame on top until the limit refuses
    // it.
    file("djup.mcr", "kör djup\n");
    run({"ladda djup", "kör djup"});
    EXPECT_EQ(client->status, 3); // the frames then end one by one
    // One message only: the frames below have no lines left to run and so do not fail in their
    // turn.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Macro error: För många nästlade makron [djup.mcr]");
    // Each frame holds its file while it lives; a count above 0 here would keep "kasta" from ever
    // unloading it.
    EXPECT_EQ(loadedFile(findLoadedFile("djup.mcr"))->useCount, 0);
}

TEST_F(MacroTest, LimitsHoldWithoutOverrunAndASearchAfterwardsIsRight) {
    file("m.mcr", "skriv " + std::string(5000, 'z') + "\n");
    std::string longName = "kör " + std::string(3000, 'n');
    std::string help = "hjälp";
    for (int i = 0; i < 200; ++i) help += " ord" + std::to_string(i);
    // Four long inputs in a row: a name of 3000 characters, 200 help words, and a macro whose only
    // line is too long and left out, so that "kör m" runs an empty file.
    run({longName, help, "ladda m", "kör m"});
    // The name is cut to 260 characters before the extension is added.
    EXPECT_EQ(errors().front(), "Macro error: Filen är ej laddad [" + std::string(260, 'n') + ".mcr]");

    Q9List *errorsList = los_create(4);
    setSearchErrorList(errorsList);
    Q9List *rows = createlist(2), *result = createlist(2);
    Q9List *row = los_create(2);
    los_appendCopy(row, "A=1");
    appendlist(rows, row);
    std::string parens;
    for (int i = 0; i < 150; ++i) parens += "( ";
    // Three expressions past what the search takes: 150 nested parentheses, a term of 300
    // characters and a text of 5000. Each must find nothing and add exactly one line to the error
    // list, hence the 3 below.
    for (const std::string &e : {parens + "$A = 1", "$A = " + std::string(300, 't'), std::string(5000, 'x')}) {
        searchRows(result, rows, e.c_str());
        EXPECT_EQ(result->count, 0u);
    }
    EXPECT_EQ(errorsList->count, 3u);
    // The refused expressions must leave nothing behind: an ordinary one finds the row A=1 and
    // adds no error.
    searchRows(result, rows, "$A = 1");
    EXPECT_EQ(result->count, 1u);
    EXPECT_EQ(errorsList->count, 3u);
    // Taken out of the search before it is freed, or the next failing search would write to a
    // freed list.
    setSearchErrorList(nullptr);
    los_freeDeep(errorsList);
    los_freeDeep(row);
    listfree(rows);
    listfree(result);
}

// Decision 3: the engine at its limits stays far below the allocator's leak limit.
TEST_F(MacroTest, TheEngineAtItsLimitsStaysWithin6144Blocks) {
    int before = wallocCount();
    // 500 times " a=1" makes 2000 characters, so with "kör f63" in front the line stays just under
    // the 2047 a line may hold while carrying as many arguments as it can.
    std::string args;
    while (args.size() < 2000) args += " a=1";
    file("x.mcr", "skriv x\n");
    for (int i = 0; i < MACRO_FILES_MAX; ++i) {
        // The first line is too long and is left out when loaded; the 2000 line ends after it make
        // a file of many empty lines.
        file("f" + std::to_string(i) + ".mcr", std::string(100000, 'k') + "\n" + std::string(2000, '\n'));
        ASSERT_EQ(loadMacroFile(("f" + std::to_string(i) + ".mcr").c_str()), 0);
    }
    for (int i = 0; i < MACRO_FRAMES_MAX; ++i) {
        char line[MACRO_LINE_SIZE];
        // 256 frames over 64 files put four frames on each file.
        std::snprintf(line, sizeof line, "kör f%d%s", i % MACRO_FILES_MAX, args.c_str());
        appendCommand(line, client);
    }
    char buffer[MACRO_LINE_SIZE];
    // The loop is driven by hand instead of through run, which would go on until the frames had
    // ended; here they must all stand at once when the blocks are counted.
    client->running = 1;
    for (int i = 0; i < MACRO_FRAMES_MAX; ++i) {
        char *line = readCommandLine(buffer, sizeof buffer, client);
        // Reads one queued line and carries it out at once, so each pass adds one frame with its
        // own arguments.
        ASSERT_EQ(baseDispatch(lookupKeyword(line, baseCommands), line, sizeof buffer, client), 0);
    }
    ASSERT_EQ(client->frames->count, (uint32_t)MACRO_FRAMES_MAX);
    // The queue is filled on top of the full frame stack, so both limits are reached at the same
    // time.
    for (int i = 0; i < MACRO_QUEUE_MAX; ++i) ASSERT_EQ(appendCommand(buffer, client), 0);
    // Counted before the frames are popped, since popping gives their blocks back.
    int used = wallocCount() - before;
    std::printf("engine at its limits: %d blocks\n", used);
    EXPECT_LE(used, 6144);
    popAllFrames(client);
}

TEST_F(MacroTest, TheShippedHelpMacroNamesEveryWordAndWritesNoError) {
    std::string help = readFile(distFolder() + "help.mcr");
    ASSERT_FALSE(help.empty());
    // The shipped text is copied to the fixture's program folder, the only place help.mcr is taken
    // from.
    writeFile(host.programFolder + "help.mcr", help);
    const char *words[] = {
        // the engine
        "omok", "kasta", "skriv", "stopp", "lista", "laddad", "ladda", "logg", "omlika", "omstörre", "återta", "kör",
        "vänteläge", "spåra", "hjälp", "utför", "om", "ominte", "hoppa", "repetera", "avbryt", "execw", "exec",
        "editera",
        // the list windows
        "läggtill", "egenskap", "kolumnlista", "stryk", "döljtomma", "framhäv", "dölj", "nästa", "backa", "tabort",
        "sök", "visatomma", "sorteringslista", "visa", "procbgred", "flowtrace"};
    std::string all;
    for (const char *w : words) {
        written.clear();
        // The window's own words come back as the list window's help does it.
        Strings owner = run({std::string("hjälp ") + w});
        for (const std::string &o : owner)
            if (o.rfind("hjälp", 0) == 0 && o.rfind("hjälp -", 0) != 0) run({"utför help.mcr #all"});
        // The message is only built when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors().empty()) << w << ": " << errors().front();
        EXPECT_TRUE(host.started.empty()) << w;
        // The line break in front of each text lets the search below demand that a word begins its
        // line, and the blank after it keeps "om" from being satisfied by "omok".
        for (const std::string &t : written) all += "\n" + t;
        popAllFrames(client);
    }
    // Each word has a line of its own that begins with it.
    for (const char *w : words) EXPECT_NE(all.find("\n" + std::string(w) + " "), std::string::npos) << w;
    // It ends by handing "hjälp -" up, which opens the commands page.
    written.clear();
    Strings owner = run({"utför help.mcr #all"});
    // An ASSERT, as back() on an empty list is undefined.
    ASSERT_FALSE(owner.empty());
    EXPECT_EQ(owner.back().rfind("hjälp - ", 0), 0u) << owner.back();
}
