// Shared utilities: path parts, suffixes, the argument splitters, blank encoding, escapes, the
// date and layer texts, title marks and the lock count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frame/diag.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "test_host.h"

namespace {

// Runs one of the two argument splitters on a writable, zero-ended copy of the line, since they
// take a plain char pointer. The array gets exactly max slots, so the same number bounds the
// splitter and the storage. The pieces come back as allocations the caller owns: each is copied to
// a string and then given back with wfree.
std::vector<std::string> splitWith(int (*splitter)(char *, char **, int), const std::string &line, int max) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    std::vector<char *> array((std::size_t)max, nullptr);
    int n = splitter(text.data(), array.data(), max);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(array[(std::size_t)i]);
        wfree(array[(std::size_t)i]);
    }
    return out;
}

// Numbered words with one blank between them: words(1, 3) gives "w1 w2 w3". The blank is left out
// while the text is still empty, so no line starts with one.
std::string words(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += (s.empty() ? "w" : " w") + std::to_string(i);
    return s;
}

} // namespace

// The name is what follows the last backslash or, without one, the drive's colon. A path that ends
// in a backslash therefore has an empty name, not the name of its last folder.
TEST(PathParts, FileNamePart) {
    struct Case {
        const char *path, *expected;
    } cases[] = {
        {"C:\\dir\\sub\\file.q9", "file.q9"},
        {"C:file.q9", "file.q9"}, // drive-relative
        {"file.q9", "file.q9"},
        {"C:\\dir\\", ""},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_STREQ(fileNamePart(c.path), c.expected) << c.path;
}

TEST(PathParts, DirectoryAndDrivePartCutInPlace) {
    // The paths are arrays, not literals, because the cut writes a terminator into them. At the
    // last backslash "C:\dir\sub\file.q9" becomes "C:\dir\sub", and the result points past the
    // drive into that same buffer.
    char path[] = "C:\\dir\\sub\\file.q9";
    EXPECT_STREQ(directoryPart(path), "\\dir\\sub");
    EXPECT_STREQ(path, "C:\\dir\\sub");

    char noDrive[] = "dir\\file.q9";
    EXPECT_STREQ(directoryPart(noDrive), "dir");

    // Without a backslash there is nothing to cut at: the result is empty and the caller's text
    // keeps its file name.
    char bare[] = "file.q9";
    EXPECT_STREQ(directoryPart(bare), "");
    EXPECT_STREQ(bare, "file.q9");

    char drive[] = "C:\\dir\\file";
    EXPECT_STREQ(drivePart(drive), "C:");
    char none[] = "dir\\file";
    EXPECT_STREQ(drivePart(none), "");
}

// The suffix is added unless the text is longer than it and already ends with it. The size counts
// the terminator: with 6, "name" has room for one more character and becomes "name."; with 5 it
// has room for none.
TEST(PathParts, AppendSuffix) {
    struct Case {
        const char *text, *suffix;
        std::size_t size;
        const char *expected;
    } cases[] = {
        {"name", ".q9", 32, "name.q9"},
        {"name.q9", ".q9", 32, "name.q9"}, // already there
        {".q9", ".q9", 32, ".q9.q9"},      // not longer than the suffix: appended
        {"name.q9~", ".q9", 32, "name.q9~.q9"},
        {"name", "", 32, "name"},
        {"name", ".q9", 6, "name."}, // cut to size-1
        {"name", ".q9", 5, "name"},
    };
    for (const Case &c : cases) {
        // The real buffer holds 32 bytes whatever size the row claims, so a small size tests the
        // cut without a write past the array.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_STREQ(appendSuffix(buffer, c.size, c.suffix), c.expected) << c.text << " + " << c.suffix;
    }
    // A backup name is told by its last character, the tilde; the empty name has no last character
    // and must give 0.
    EXPECT_EQ(isBackupName("a.q9~"), 1);
    EXPECT_EQ(isBackupName("a.q9"), 0);
    EXPECT_EQ(isBackupName(""), 0);
}

TEST(PathParts, NewDiagramNamesCountFromTheCurrentFolder) {
    char folder[1024];
    ASSERT_TRUE(host().currentFolder(folder, sizeof folder));
    char first[1024], second[1024];
    newDiagramName(first, sizeof first);
    newDiagramName(second, sizeof second);
    std::string prefix = std::string(folder) + (char)PATH_SEPARATOR + "Nytt Diagram(";
    ASSERT_EQ(std::string(first).compare(0, prefix.size(), prefix), 0) << first;
    ASSERT_EQ(std::string(second).compare(0, prefix.size(), prefix), 0) << second;
    // The number stands right after the opening bracket, and atoi stops at the first character
    // that is no digit. The two names are compared with each other, not with a fixed number,
    // because the count runs on between calls and another test may have used it.
    int a = std::atoi(first + prefix.size()), b = std::atoi(second + prefix.size());
    EXPECT_EQ(b, a + 1);
    // Eight bytes hold seven characters and the terminator, so a long path is cut but still ends
    // properly.
    char tiny[8];
    newDiagramName(tiny, sizeof tiny);
    EXPECT_EQ(std::strlen(tiny), 7u);
}

// Separators in a row, and those at the start, give no empty pieces. With two slots ",,a,,b,c,"
// yields a and b, and c is dropped. The pieces are not freed here, unlike those of the argument
// splitters.
TEST(Splitting, SplitAtCharSkipsRunsAndRespectsRoom) {
    char text[] = ",,a,,b,c,";
    char *pieces[2];
    EXPECT_EQ(splitAtChar(text, pieces, 2, ','), 2);
    EXPECT_STREQ(pieces[0], "a");
    EXPECT_STREQ(pieces[1], "b");

    char all[] = "x;y";
    char *p[4];
    ASSERT_EQ(splitAtChar(all, p, 4, ';'), 2);
    EXPECT_STREQ(p[1], "y");
}

// Blanks inside quotes do not split, and the quotes stay in the argument, also in the middle of a
// word. The last slot takes the rest of the line unsplit, trailing blanks included: "a b  " with
// two slots gives "a" and "b  ".
TEST(Splitting, ArgumentsWithRest) {
    struct Case {
        std::string line;
        int max;
        std::vector<std::string> expected;
    } cases[] = {
        {"  -a   b  ", 32, {"-a", "b"}},
        {"-exit \"a b\" c", 32, {"-exit", "\"a b\"", "c"}},
        {"x\"a b\"y z", 32, {"x\"a b\"y", "z"}},
        {"\"open quote to the end", 32, {"\"open quote to the end"}},
        {"a b c d", 3, {"a", "b", "c d"}},
        {"a b  ", 2, {"a", "b  "}},
        {"", 32, {}},
    };
    for (const Case &c : cases) EXPECT_EQ(splitWith(splitArguments, c.line, c.max), c.expected) << c.line;

    // With 35 words and 32 slots, the first 31 slots hold one word each and the last holds the
    // remaining four. With 31 words one slot stays free, so no rest is formed.
    std::vector<std::string> many = splitWith(splitArguments, words(1, 35), 32);
    ASSERT_EQ(many.size(), 32u);
    EXPECT_EQ(many[30], "w31");
    EXPECT_EQ(many[31], "w32 w33 w34 w35");
    EXPECT_EQ(splitWith(splitArguments, words(1, 31), 32).size(), 31u);
}

// This splitter strips the quotes, and it has no rest argument: words beyond the last slot are
// dropped, so "a b c d" with two slots loses c and d.
TEST(Splitting, ArgumentsUnquoted) {
    EXPECT_EQ(splitWith(splitArgumentsUnquoted, "\"my file.q9\" x", 32),
              (std::vector<std::string>{"my file.q9", "x"}));
    EXPECT_EQ(splitWith(splitArgumentsUnquoted, "a b c d", 2), (std::vector<std::string>{"a", "b"}));
}

TEST(Splitting, ArgumentStartFindsTheArgumentItself) {
    const char *line = "-exit abc   abc  \"x y\"";
    EXPECT_EQ(argumentStart(line, 0, 32), line);
    EXPECT_EQ(argumentStart(line, 2, 32), line + 12); // not the "abc" inside the earlier option
    EXPECT_EQ(argumentStart(line, 3, 32), line + 17);
    // An index past the last argument gives the line's terminator and not null, so the result can
    // be read without a check.
    EXPECT_EQ(*argumentStart(line, 9, 32), 0);
    // The limit must be the one used when splitting: with three, argument 2 is the rest "c d"
    // starting at offset 5, and there is no argument 3.
    const char *restLine = "a b  c d";
    EXPECT_EQ(argumentStart(restLine, 2, 3), restLine + 5); // the rest argument
    EXPECT_EQ(*argumentStart(restLine, 3, 3), 0);
}

TEST(BlankEncoding, EncodesAndDecodes) {
    struct Case {
        const char *plain, *encoded;
    } cases[] = {{"a b  c", "a^b^^c"}, {"", "#"}, {"ab", "ab"}};
    for (const Case &c : cases) {
        // The encoded text is an allocation the caller gives back with wfree. An empty text
        // becomes "#", so it still fills a place in a blank-separated line.
        char *e = encodeBlanks(c.plain);
        EXPECT_STREQ(e, c.encoded);
        EXPECT_STREQ(decodeBlanks(e), c.plain);
        wfree(e);
    }
    // The encoded text holds at most 4,095 characters; longer input is cut without an error.
    std::string longText(5000, ' ');
    char *e = encodeBlanks(longText.c_str());
    EXPECT_EQ(std::strlen(e), 4095u);
    wfree(e);
}

TEST(Texts, SmallTextRoutines) {
    // The value starts after the first equals sign, so later ones belong to it. A missing sign and
    // a null pointer both give an empty text, never null.
    EXPECT_STREQ(listValueOrEmpty("NAMN=x=y"), "x=y");
    EXPECT_STREQ(listValueOrEmpty("NAMN"), "");
    EXPECT_STREQ(listValueOrEmpty(nullptr), "");

    // Six bytes leave room for five characters: "abc", the underscore and one letter of "def".
    char buffer[6];
    EXPECT_STREQ(composeWithUnderscore(buffer, sizeof buffer, "abc", "def"), "abc_d");

    EXPECT_STREQ(skipWhiteSpace(" \t\n\f\rx y"), "x y");
    EXPECT_EQ(skipWhiteSpace(nullptr), nullptr);
}

TEST(Texts, UnescapeBackslashes) {
    struct Case {
        const char *text, *expected;
    } cases[] = {
        {"a\\tb", "a\tb"},
        {"\\\"\\'\\\\", "\"'\\"},
        {"\\a\\b\\f\\n\\r\\v", "\a\b\f\n\r\v"},
        {"x\\qy", "xy"}, // unknown escape goes with its backslash
        {"end\\", "end"},
        {"plain", "plain"},
    };
    for (const Case &c : cases) {
        // The text is rewritten in place, so each row works on its own copy and not on the
        // literal.
        std::string text = c.text;
        EXPECT_STREQ(unescapeBackslashes(&text[0]), c.expected) << c.text;
    }
}

TEST(Texts, SwedishDateTime) {
    // The fields follow the C library: years count from 1900, months from 0 and weekdays from
    // Sunday, so month 2 is "mar." and weekday 0 is "sön.". The day is not padded, but hours,
    // minutes and seconds take two digits.
    struct tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_wday = 0;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    char buffer[64];
    int n = formatSwedishDateTime(buffer, sizeof buffer, &t);
    EXPECT_STREQ(buffer, "sön. den 3 mar. 2024 kl: 14:05:09");
    EXPECT_EQ(n, (int)std::strlen(buffer));

    t.tm_mon = 12; // out of range: no table read past its end
    t.tm_wday = -1;
    formatSwedishDateTime(buffer, sizeof buffer, &t);
    EXPECT_STREQ(buffer, " den 3  2024 kl: 14:05:09");

    // The return value is the number of characters written, not the length wanted as with
    // snprintf: eight bytes give 7.
    char small[8];
    EXPECT_EQ(formatSwedishDateTime(small, sizeof small, &t), 7);
}

// Bit 0 stands for layer 1 and bit 7 for layer 8, so 0x81 gives "1, 8". A size below 25 gets the
// notice instead, even when the layer text itself would fit, and the notice is cut to the size
// too.
TEST(Texts, LayerSetText) {
    struct Case {
        unsigned bits;
        int size;
        const char *expected;
    } cases[] = {
        {0x81, 32, "1, 8"},
        {0x00, 32, ""},
        {0xFF, 25, "1, 2, 3, 4, 5, 6, 7, 8"},
        {0x01, 24, "msg_size<25"},
        {0x01, 5, "msg_"},
    };
    for (const Case &c : cases) {
        char buffer[32];
        layerSetText(c.bits, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.bits << " in " << c.size;
    }
    // A size of 0 leaves no room even for a terminator, so the buffer must not be touched.
    char untouched[2] = {'z', 0};
    layerSetText(1, untouched, 0);
    EXPECT_EQ(untouched[0], 'z');
}

// Without keepFull the folder goes and the file name stays. Setting the mark twice must not add a
// second star, and clearing it removes the star that is there.
TEST(WindowTexts, ModifiedMarkTitle) {
    struct Case {
        const char *title;
        int on, keepFull;
        const char *expected;
    } cases[] = {
        {"C:\\d\\a.q9", 1, 1, "C:\\d\\a.q9*"},
        {"C:\\d\\a.q9*", 1, 1, "C:\\d\\a.q9*"}, // one mark only
        {"C:\\d\\a.q9*", 0, 1, "C:\\d\\a.q9"},
        {"C:\\d\\a.q9", 1, 0, "a.q9*"},
        {"", 1, 0, "*"},
        {"", 0, 0, ""},
    };
    for (const Case &c : cases) {
        char out[64];
        EXPECT_STREQ(modifiedMarkTitle(c.title, c.on, c.keepFull, out, sizeof out), c.expected) << c.title;
    }
}

TEST(WindowTexts, MenuHelpHintCutsNames) {
    EXPECT_STREQ(menuHelpHintText("Öppna", "Arkiv"),
                 "Tryck F1 på menyvalet \"Öppna\" i menyn \"Arkiv\" för mer information.");
    // Each name is cut to 63 characters; the search includes both quotes, so a name of 62 or 64
    // would not match.
    std::string longName(100, 'x');
    std::string hint = menuHelpHintText(longName.c_str(), "M");
    EXPECT_NE(hint.find("\"" + std::string(63, 'x') + "\""), std::string::npos);
}

namespace {
// The hooks are plain functions without a context argument, so their switch and their record live
// at file level. A test must set both before it uses them.
int g_trace = 0;
std::vector<int> g_marks;
int traceOn() { return g_trace; }
void recordMark(int, int on) { g_marks.push_back(on); }
} // namespace

// An unlock too many is kept as -1 and not lifted to 0, so the next lock only brings the count
// back to 0. A negative count is not free; 0 is free and 1 is busy.
TEST(LockCount, LoweringBelowZeroBeepsAndStaysNegative) {
    TestHost t;
    int32_t lock = 0;
    fsmSemaphore(&lock, FSM_UNLOCK);
    EXPECT_EQ(lock, -1);
    ASSERT_EQ(t.beeps.size(), 17u); // four patterns of four, then 1,024 Hz
    EXPECT_EQ(t.beeps.back(), 1024u);
    EXPECT_EQ(semaphoreFree(lock), 0);
    fsmSemaphore(&lock, FSM_LOCK);
    EXPECT_EQ(lock, 0);
    EXPECT_EQ(semaphoreFree(lock), 1);
    EXPECT_EQ(semaphoreBusy(lock), 0);
    // A value that is neither lock nor unlock leaves the count alone.
    fsmSemaphore(&lock, 3);
    EXPECT_EQ(lock, 0);
    fsmSemaphore(&lock, FSM_LOCK);
    EXPECT_EQ(semaphoreBusy(lock), 1);
    EXPECT_EQ(t.beeps.size(), 17u);
    fsmSemaphore(nullptr, FSM_LOCK);
}

TEST(LockCount, MarksTheStatusBarOnlyWhileTracing) {
    FrameHooks hooks{};
    hooks.fsmTraceOn = traceOn;
    hooks.markStatusPart = recordMark;
    // The former hooks are kept and put back at the end; otherwise later tests would go on marking
    // through this one's functions.
    FrameHooks previous = setFrameHooks(hooks);
    g_marks.clear();
    int32_t lock = 0;
    g_trace = 0;
    fsmSemaphore(&lock, FSM_LOCK);
    fsmSemaphore(&lock, FSM_UNLOCK);
    EXPECT_TRUE(g_marks.empty());
    g_trace = 1;
    fsmSemaphore(&lock, FSM_LOCK);
    fsmSemaphore(&lock, FSM_UNLOCK);
    EXPECT_EQ(g_marks, (std::vector<int>{1, 0}));
    setFrameHooks(previous);
}
