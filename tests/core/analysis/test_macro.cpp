// The command language engine: keyword matching, the hand-up of lines through the four levels,
// the queue, frames with comment cuts and argument substitution, the help listings, the
// history words, the one client, and the owner's Esc and close.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "list/alloc.h"
#include "list/los.h"
#include "test_host.h"
#include "test_macro_fixture.h"

using Strings = std::vector<std::string>;

// The lookup gives the id of the matching row and 0 when no word fits. The whole word must match,
// so "execw x" gives 1 while "exec" gives 2, and "laddad m" is not taken for "ladda". Only a blank
// ends a word: a tab after it, or a blank before it, means no match.
TEST(MacroKeywords, AWordMatchesWhenTheLineEndsOrGoesOnWithABlank) {
    // A table with nothing but null rows holds no words, so even "stopp" gives 0.
    const command_table empty[] = {{nullptr, 0}, {nullptr, 0}};
    struct {
        const char *line;
        const command_table *table;
        int id;
    } cases[] = {
        {"exec notepad", execCommands, 2}, {"execw x", execCommands, 1}, {"exec", execCommands, 2},
        {"exec\tx", execCommands, 0},      {" exec x", execCommands, 0}, {"execx", execCommands, 0},
        {"ladda m", baseCommands, 7},      {"laddad m", baseCommands, 6}, {"kör m a=1", baseCommands, 12},
        {"omstörre 0 x", baseCommands, 10}, {"hjälp", controlCommands, 7}, {"", baseCommands, 0},
        {"stopp", empty, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(lookupKeyword(c.line, c.table), c.id) << c.line;
}

TEST(MacroTexts, BlanksCommandLinesAndNumbers) {
    char t[] = "ord \t \t";
    EXPECT_STREQ(trimTrailingBlanks(t), "ord");
    EXPECT_STREQ(skipBlanks(" \t x"), "x");
    struct {
        const char *text;
        int command;
    } lines[] = {{"", 0}, {" \t\n", 0}, {"  # kommentar", 0}, {"#", 0}, {"a", 1}, {" a #", 1}};
    // Empty lines, lines of white space and lines whose first visible character is '#' are no
    // commands. A comment after a command does not change that it is one, as " a #" shows.
    for (const auto &l : lines) EXPECT_EQ(isCommandLine(l.text), l.command) << l.text;
    struct {
        const char *text;
        int32_t n;
    } numbers[] = {{"3 x", 3},           {"  -12", -12},          {"+7", 7},   {"x", 0},
                   {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"", 0}};
    // Numbers too large for 32 bits stop at the nearest limit instead of wrapping, text after the
    // digits is ignored, and a text without a number gives 0. The lowest value is written as a
    // subtraction because 2147483648 does not fit in an int.
    for (const auto &n : numbers) EXPECT_EQ(macroNumber(n.text), n.n) << n.text;
}

// A line is typed, and what no level takes must reach the owner with each blank and tab kept.
// "skriv" is taken on the way and writes the rest of its line after one separating blank, so two
// blanks leave " hej". A comment line reaches neither the owner nor the writer.
TEST_F(MacroTest, ALineNoLevelKnowsReachesTheOwnerUnchanged) {
    struct {
        const char *typed;
        Strings owner, written;
    } cases[] = {
        {" exec x", {" exec x"}, {}},
        {"exec\tx", {"exec\tx"}, {}},
        {"sök $BETECKNING = 'Slipning och polering'", {"sök $BETECKNING = 'Slipning och polering'"}, {}},
        {"skriv  hej", {}, {" hej"}},
        {"skriv", {}, {""}},
        {"# typed comment", {}, {}},
        {"a #b", {"a #b"}, {}}, // typed lines are never cut
        {"stopp", {"stopp"}, {}},
    };
    for (const auto &c : cases) {
        // The written texts pile up from run to run, so they are cleared to let each case see only
        // its own.
        written.clear();
        EXPECT_EQ(run({c.typed}), c.owner) << c.typed;
        EXPECT_EQ(written, c.written) << c.typed;
    }
}

TEST_F(MacroTest, QueueOrderAtBothEndsPastTheFirstSixteen) {
    appendCommand("skriv a", client);
    appendCommand("skriv b", client);
    pushCommand("skriv först", client);
    appendCommand("skriv sist", client);
    for (int i = 0; i < 20; ++i) pushCommand(("skriv f" + std::to_string(i)).c_str(), client);
    for (int i = 0; i < 20; ++i) appendCommand(("skriv e" + std::to_string(i)).c_str(), client);
    run({});
    Strings want;
    // Each push goes in front of the earlier ones, so the last one pushed, f19, is read first and
    // f0 comes just before "först". Appended lines keep the order they were given in.
    for (int i = 19; i >= 0; --i) want.push_back("f" + std::to_string(i));
    for (const char *w : {"först", "a", "b", "sist"}) want.push_back(w);
    for (int i = 0; i < 20; ++i) want.push_back("e" + std::to_string(i));
    EXPECT_EQ(written, want);
    // A missing line or a missing client is answered with 1, the same value that a full queue
    // gives.
    EXPECT_EQ(insertCommandAt(nullptr, client, 0), 1);
    EXPECT_EQ(insertCommandAt("x", nullptr, 0), 1);
}

TEST_F(MacroTest, TheQueueHoldsAtMost4096Lines) {
    // An accepted line is answered with 0. Each one has to be accepted here, or the refusals below
    // would not show where the limit lies.
    for (int i = 0; i < MACRO_QUEUE_MAX; ++i) ASSERT_EQ(appendCommand("skriv x", client), 0);
    EXPECT_EQ(appendCommand("skriv y", client), 1);
    EXPECT_EQ(pushCommand("skriv y", client), 1);
    // Closing the owner still gets its "stopp" in first.
    macroOwnerClosed(client);
    EXPECT_EQ(client->running, 0);
    EXPECT_EQ(run({}), Strings{"stopp"});
    // The "stopp" put in front is read first and empties the queue, so none of the 4096 waiting
    // lines gets to write.
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(client->queue->count, 0u);
}

TEST_F(MacroTest, AnEmptyQueuedLineGivesWayToTheFrameAndLeavesNoLineBehind) {
    file("m.mcr", "skriv ram\n");
    ASSERT_EQ(loadMacroFile("m.mcr"), 0);
    ASSERT_EQ(pushMacroFrame("m.mcr", client), 0);
    appendCommand("", client);
    char buffer[MACRO_LINE_SIZE];
    // The reader is called directly here rather than through run, so the test sets the flags that
    // tell it there is something to read.
    client->inputReady = client->workPending = 1;
    EXPECT_STREQ(readCommandLine(buffer, sizeof buffer, client), "skriv ram");
    // A dropped empty line before another queued one: that one is read, not left waiting.
    appendCommand("", client);
    appendCommand("skriv kö", client);
    EXPECT_STREQ(readCommandLine(buffer, sizeof buffer, client), "skriv kö");
    // Without a buffer or without a client the answer is null, and the caller has no line to go on
    // with.
    EXPECT_EQ(readCommandLine(nullptr, 10, client), nullptr);
    EXPECT_EQ(readCommandLine(buffer, sizeof buffer, nullptr), nullptr);
}

// A '#' starts a trailing comment only after a blank or tab, and the white space before it goes
// too. The first '#' decides: in "skriv x#y #z" it stands inside a word, so the later one cuts
// nothing. At the very start of the line it also cuts nothing, but an indented one leaves an empty
// line.
TEST_F(MacroTest, FrameLinesAreCutAtATrailingCommentOnly) {
    struct {
        const char *line, *read;
    } cases[] = {
        {"skriv a #b", "skriv a"},       {"skriv a\t#b", "skriv a"}, {"skriv a  \t #b c", "skriv a"},
        {"skriv x#y", "skriv x#y"},      {"skriv x#y #z", "skriv x#y #z"}, {"#hel rad", "#hel rad"},
        {"   #indragen", ""},            {"skriv & #", "skriv &"},
    };
    // All the lines go into one macro file and are read from one frame, so the loop below must
    // take the cases in this same order.
    std::string text;
    for (const auto &c : cases) text += std::string(c.line) + "\n";
    file("c.mcr", text);
    ASSERT_EQ(loadMacroFile("c.mcr"), 0);
    ASSERT_EQ(pushMacroFrame("c.mcr", client), 0);
    char buffer[MACRO_LINE_SIZE];
    for (const auto &c : cases) {
        client->inputReady = 0;
        client->workPending = 1;
        EXPECT_STREQ(readCommandLine(buffer, sizeof buffer, client), c.read) << c.line;
    }
}

// A name is the single character after '&'. With a=1 and ab=2, "&ab" therefore becomes "1b" and ab
// is never used. An unknown name stays as written, the first of two equal names wins, and a value
// begins after the first '=', so b=c=d gives "c=d". A value that itself holds "&b" is not
// substituted again.
TEST(MacroArguments, OneCharacterNamesOnlyAndNoSecondPass) {
    struct {
        std::vector<std::string> args;
        const char *line, *result;
    } cases[] = {
        {{"a=1", "ab=2"}, "&a&b&ab", "1&b1b"},
        {{"a=1"}, "slut &", "slut &"},
        {{"a=1"}, "&&a", "&1"},
        {{"a=&b", "b=2"}, "&a", "&b"},
        {{"a=1", "a=2"}, "&a", "1"},
        {{"x", "=y", "b=c=d"}, "&x &= &b", "&x &= c=d"},
    };
    for (const auto &c : cases) {
        // The argument block is built by hand: a 32-bit count, then the words one after the other,
        // each with its ending null. The four bytes reserved here are filled with the count below.
        std::string block(4, '\0');
        uint32_t n = (uint32_t)c.args.size();
        std::memcpy(&block[0], &n, 4);
        for (const auto &a : c.args) block += a + '\0';
        const MacroArgs *args = reinterpret_cast<const MacroArgs *>(block.data());
        char out[64];
        ASSERT_EQ(substituteArguments(c.line, args, out, sizeof out), 1) << c.line;
        EXPECT_STREQ(out, c.result) << c.line;
    }
}

// Substitution as it went before, a character at a time, each '&' looking its name up anew.
int substitutedOneByOne(const char *line, const MacroArgs *args, char *buffer, int size) {
    int n = 0;
    for (const char *p = line; *p; ++p) {
        // The check of p[1] lets an '&' at the end of the line through as an ordinary character
        // instead of looking up the ending null as a name.
        const char *value = p[0] == '&' && p[1] ? macroArgument(args, p[1]) : nullptr;
        std::size_t len = value ? std::strlen(value) : 1;
        // One byte is kept for the ending null. A result that does not fit is not cut short: the
        // buffer becomes an empty text and the answer is 0.
        if (n + (int)len > size - 1) {
            buffer[0] = 0;
            return 0;
        }
        std::memcpy(buffer + n, value ? value : p, len);
        n += (int)len;
        // Steps past the name character too. The value just copied is never read again, which is
        // what keeps substitution to one pass.
        if (value) ++p;
    }
    buffer[n] = 0;
    return 1;
}

TEST(MacroArguments, GeneratedLinesComeOutAsOneCharacterAtATimeGave) {
    // The fixed seed gives the same lines in each run, so a failing round can be repeated.
    std::mt19937 rnd(2047);
    // Four of the ten characters are '&', which makes references, doubled signs and a lone '&' at
    // the end frequent.
    const char alphabet[] = "&&&abc=x &";
    for (int round = 0; round < 3000; ++round) {
        std::string block(4, '\0');
        uint32_t n = rnd() % 5;
        std::memcpy(&block[0], &n, 4);
        for (uint32_t i = 0; i < n; ++i) {
            std::string word;
            for (size_t k = rnd() % 6; k; --k) word += alphabet[rnd() % (sizeof alphabet - 1)];
            block += word + '\0';
        }
        const MacroArgs *args = reinterpret_cast<const MacroArgs *>(block.data());
        std::string line;
        // About two lines in three have at most 39 characters, while the others may reach 2099.
        for (size_t k = rnd() % 3 ? rnd() % 40 : rnd() % 2100; k; --k) line += alphabet[rnd() % (sizeof alphabet - 1)];
        // Half the rounds use a buffer of 1 to 48 bytes, so results that do not fit are compared
        // as well.
        int size = rnd() % 2 ? MACRO_LINE_SIZE : (int)(rnd() % 48) + 1;
        // The 'z' filling keeps a buffer that was never written from passing as an empty text.
        std::vector<char> now((size_t)size, 'z'), then((size_t)size, 'z');
        ASSERT_EQ(substituteArguments(line.c_str(), args, now.data(), size),
                  substitutedOneByOne(line.c_str(), args, then.data(), size))
            << line;
        EXPECT_STREQ(now.data(), then.data()) << line;
    }
}

// "kör inre" puts a second frame on top of the first, so y2 has to wait until i1 is written. Each
// frame start sends the No word and each end the Yes word, which gives No, No, Yes, Yes for the
// two.
TEST_F(MacroTest, AFrameThatRunsOutSaysYesOnceAndTheFrameBelowGoesOn) {
    file("yttre.mcr", "skriv y1\nkör inre\nskriv y2\n");
    file("inre.mcr", "skriv i1\n");
    run({"ladda yttre", "ladda inre", "kör yttre"});
    EXPECT_EQ(written, (Strings{"y1", "i1", "y2"}));
    EXPECT_EQ(reserved(), (Strings{"_internalCmdHistoryNo_", "_internalCmdHistoryNo_", "_internalCmdHistoryYes_",
                                   "_internalCmdHistoryYes_"}));
    EXPECT_EQ(client->frames->count, 0u);
    // The file stays loaded after its frame is gone, but no frame may still be counted as using
    // it.
    EXPECT_EQ(loadedFile(findLoadedFile("yttre.mcr"))->useCount, 0);
}

// "hjälp" without words is not finished at any level: the levels add their own words to the line
// and hand it up, so the owner gets one long line.
TEST_F(MacroTest, TheHelpListingArrivesAtTheOwnerWithEveryLevelsWords) {
    EXPECT_EQ(run({"hjälp"}),
              Strings{"hjälp - omok kasta skriv stopp lista laddad ladda logg omlika omstörre återta kör vänteläge spåra "
                      "- - utför om ominte hoppa repetera avbryt - - execw exec - - editera - "});
    EXPECT_EQ(client->status, 0);
}

// Known words each queue a help macro, in sorted order and not as typed. If all are known the
// answer is 1 and the line is left alone. If some are unknown the answer is 0 and the known ones
// are taken out, so "hjälp skriv  sök" goes up as "hjälp sök".
TEST_F(MacroTest, HelpWordsAreQueuedSortedAndUnknownOnesHandedUp) {
    struct {
        const char *line;
        int result;
        const char *lineAfter;
        Strings queue;
    } cases[] = {
        {"hjälp skriv kör", 1, "hjälp skriv kör", {"utför help a=kör", "utför help a=skriv"}},
        {"hjälp skriv  sök", 0, "hjälp sök", {"utför help a=skriv"}},
        {"hjälp sök stryk", 0, "hjälp sök stryk", {}},
        {"hjälp", 0, "hjälp", {}},
    };
    // Nothing runs the queued lines here, so they are taken out between cases. A line shifted off
    // the queue belongs to the caller, who has to free it.
    for (const auto &c : cases) {
        while (client->queue->count) wfree(los_shift(client->queue));
        char line[MACRO_LINE_SIZE];
        std::snprintf(line, sizeof line, "%s", c.line);
        EXPECT_EQ(runHelpMacro(line, sizeof line, client, baseCommands), c.result) << c.line;
        EXPECT_STREQ(line, c.lineAfter);
        EXPECT_EQ(queued(), c.queue) << c.line;
    }
}

TEST_F(MacroTest, HelpWithTwoHundredWordsTakesTheFirst128) {
    std::string line = "hjälp";
    for (int i = 0; i < 200; ++i) line += " skriv";
    char buffer[MACRO_LINE_SIZE];
    std::snprintf(buffer, sizeof buffer, "%s", line.c_str());
    EXPECT_EQ(runHelpMacro(buffer, sizeof buffer, client, baseCommands), 1);
    // The 72 words past the limit are dropped with a single error, and the line still counts as
    // handled.
    EXPECT_EQ(client->queue->count, 128u);
    ASSERT_EQ(errors().size(), 1u);
    // The listing is appended within the buffer, however long the line already is.
    std::memset(buffer, 'x', sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    listKeywordsHelp(buffer, sizeof buffer, client, baseCommands, 17);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
}

TEST_F(MacroTest, HistoryWordsBalanceThroughNestingAndFailedStarts) {
    file("m1.mcr", "skriv a\nutför m2\nskriv b\n");
    file("m2.mcr", "skriv c\n");
    const std::string no = "_internalCmdHistoryNo_", yes = "_internalCmdHistoryYes_";
    struct {
        Strings typed;
        Strings reserved;
    } cases[] = {
        {{"utför m1"}, {no, no, yes, yes}},
        {{"utför saknas"}, {no, yes}},          // the load fails: "omok" gives the recording back
        {{"kör m2"}, {no, yes}},                // loaded by the first case
        {{"kör aldrig"}, {}},                   // not loaded, no macro started
        {{"utför m2", "utför saknas"}, {no, yes, no, yes}},
    };
    // The order of the cases matters, because files loaded by one case stay loaded for the next
    // ones.
    for (const auto &c : cases) {
        history.clear();
        run(c.typed);
        EXPECT_EQ(reserved(), c.reserved) << c.typed.front();
        EXPECT_EQ(macroStartMark(), 0);
    }
    // The macro's own lines are known commands the hook hears; the owner counts them away.
    history.clear();
    // "utför" turns into a conditional line that first loads the macro and then, if that went
    // well, runs it. The recording is switched off before these helper lines and on again after
    // the macro's last line.
    run({"utför m2"});
    EXPECT_EQ(history, (Strings{"utför m2", no, "om {ladda m2} kör m2", "ladda m2", "omok kör m2", "kör m2", "skriv c",
                                yes}));
}

TEST_F(MacroTest, TheHistoryCountOfAnOwnerComesBackAfterEveryRun) {
    file("m1.mcr", "skriv a\nutför m2\nkör m2\n");
    file("m2.mcr", "skriv c\n");
    run({"utför m1", "utför saknas", "kör m2", "kör saknas", "omlika 1 skriv x"});
    // The counter starts at 1, for recording on. Two nested macros take it through 0 to -1 and
    // back to 1. A Yes too many would break the check in the loop, and a No too many the one after
    // it.
    int counter = 1;
    for (const std::string &h : history) {
        if (h == "_internalCmdHistoryNo_") --counter;
        if (h == "_internalCmdHistoryYes_") ++counter;
        EXPECT_LE(counter, 1);
    }
    EXPECT_EQ(counter, 1);
}

TEST_F(MacroTest, OneClientAtATime) {
    // The fixture already has a client running, so this second one is refused with null and an
    // error box.
    EXPECT_EQ(createMacroClient(nullptr, nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Fel i MacroEnginge");
    EXPECT_EQ(host.boxes[0].text, "Försök att ha fler än en klient igång samtidigt");
    // The mask keeps only the icon part of the box flags, so the buttons chosen do not matter
    // here.
    EXPECT_EQ(host.boxes[0].flags & 0xF0, (unsigned)Q9_MB_ICONHAND);
    EXPECT_EQ(client->id, 1);
}

TEST_F(MacroTest, CallbackSlotsAndAWrongOne) {
    int marker = 0;
    // Setting a slot hands back what it held before, so an empty one gives null. The marker's
    // address only serves as a recognisable pointer. A slot number that does not exist stores
    // nothing, gives null and beeps.
    void *previous = setClientCallback(4, &marker, client);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(setClientCallback(4, nullptr, client), &marker);
    EXPECT_EQ(setClientCallback(6, &marker, client), nullptr);
    EXPECT_EQ(host.beeps, std::vector<unsigned>{1200});
    // Without a writer, written texts go nowhere and "spåra" answers 3.
    void *writer = setClientCallback(3, nullptr, client);
    EXPECT_NE(writer, nullptr);
    run({"spåra 1"});
    EXPECT_EQ(client->status, 3);
    setClientCallback(3, writer, client);
}

TEST_F(MacroTest, AStartFileGivesTheClientsFirstLines) {
    // The fixture's client has to go first, since a second one would be refused.
    destroyMacroClient(client);
    file("start.mcr", "skriv från start\n");
    client = createMacroClient("start", nullptr, nullptr, nullptr);
    ASSERT_TRUE(client);
    client->readerCtx = nullptr;
    // The writer is a plain function pointer, so the lambda can capture nothing and finds the test
    // through the static current.
    client->writerCtx = [](const char *t, Q9Window) {
        MacroTest::current->written.push_back(t);
        return 0;
    };
    char buffer[MACRO_LINE_SIZE];
    client->running = 1;
    // Without a reader nothing more can come once the macro is done: the levels end.
    EXPECT_EQ(editorModuleLoop(buffer, sizeof buffer, client), nullptr);
    EXPECT_EQ(written, Strings{"från start"});
    // Numbers are not reused: the destroyed client had 1, so this one gets 2.
    EXPECT_EQ(client->id, 2);
}

TEST_F(MacroTest, EscEndsTheMacrosAndTheQueueButKeepsTheOwner) {
    // This macro repeats without end, so the run can only finish because the callback below
    // presses Esc in the middle of it.
    file("evig.mcr", "skriv varv\nrepetera\n");
    readerBudget = 30;
    // Starting at -1 makes the check further down fail if the callback never ran.
    int framesAtEsc = -1;
    onBudget = [&]() {
        framesAtEsc = (int)client->frames->count;
        appendCommand("skriv kvar", client);
        // Clearing the history just before Esc is what lets the test expect the Reset word as its
        // first entry.
        history.clear();
        macroEscape(client);
    };
    EXPECT_EQ(run({"ladda evig", "kör evig", "skriv igen"}), Strings{});
    EXPECT_EQ(framesAtEsc, 1);
    EXPECT_EQ(client->frames->count, 0u);
    EXPECT_EQ(history.front(), "_internalCmdHistoryReset_");
    // Frames broken off by Esc must give up their files just like frames that run out.
    EXPECT_EQ(loadedFile(findLoadedFile("evig.mcr"))->useCount, 0);
    EXPECT_GT(written.size(), 5u);
    EXPECT_EQ(written.back(), "igen"); // the window goes on taking lines
    for (const std::string &w : written) EXPECT_NE(w, "kvar");
}

TEST_F(MacroTest, StoppEndsFramesQueueAndLogAndGoesUpToTheOwner) {
    file("m.mcr", "skriv aldrig\n");
    ASSERT_EQ(loadMacroFile("m.mcr"), 0);
    ASSERT_EQ(pushMacroFrame("m.mcr", client), 0);
    ASSERT_EQ(openLogStream("stopp.log", client), 0);
    // Queued lines are read before the lines of a frame, so "stopp" comes ahead of the macro's
    // first line. The line queued after it is thrown away with the rest.
    appendCommand("stopp", client);
    appendCommand("skriv aldrig heller", client);
    EXPECT_EQ(run({}), Strings{"stopp"});
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(client->frames->count, 0u);
    EXPECT_EQ(client->queue->count, 0u);
    EXPECT_EQ(client->log, nullptr);
    EXPECT_EQ(client->running, 0);
    EXPECT_EQ(client->status, 0);
    // The "stopp" line itself must be in the log before the closing text, so the log may not be
    // closed until the line has been written there.
    EXPECT_NE(readFile(path("stopp.log")).find("\r\nstopp\r\nLoggfil stängd"), std::string::npos);
}
