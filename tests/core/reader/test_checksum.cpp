// The integrity check: its constants (cross-checked against an independent computation),
// the folding of lines, and what the check accepts and refuses.
#include <gtest/gtest.h>

#include <string>

#include "frame/diag.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "test_host.h"
#include "test_reader_fixture.h"

namespace {
uint32_t digestOf(std::initializer_list<const char *> lines) {
    ChecksumState s = checksumStart();
    for (const char *l : lines) checksumFoldLine(&s, l);
    return s.digest;
}
} // namespace

TEST(Checksum, ConstantsGiveTheSystemsValues) {
    EXPECT_EQ(checksumStart().digest, 0x5A17C3E9u);
    EXPECT_EQ(checksumCharValue(0), 0x7F4A7C15u);
    EXPECT_EQ(checksumCharValue(1), 0x1D81F5C7u);
    EXPECT_EQ(checksumCharValue(255), 0x188CB365u);
    struct Case {
        std::initializer_list<const char *> lines;
        uint32_t digest;
        int32_t word;
    };
    const Case cases[] = {
        {{}, 0x5A17C3E9u, -2047711410},
        {{"A"}, 0x057825F0u, 1949303552},
        {{"diagram"}, 0xE83CCAC6u, -630315181},
        {{"diagram", "border d1 0 0 2000 1500"}, 0xA6BD85CEu, -2071797487},
        {{"\xe5\xe4\xf6"}, 0x69864F3Cu, 872136816}, // codes above 127 count unsigned
    };
    for (const Case &c : cases) {
        EXPECT_EQ(digestOf(c.lines), c.digest);
        EXPECT_EQ(checksumWord(c.digest), c.word);
    }
}

TEST(Checksum, ALineFoldsAsItsCharactersOneByOne) {
    // Long enough for the counter to wrap, with every byte value but NUL.
    std::string line;
    uint32_t seed = 12345;
    for (int i = 0; i < 70000; ++i) {
        seed = seed * 1103515245u + 12345u;
        line += (char)(1 + (seed >> 16) % 255);
    }
    ChecksumState byChar = checksumStart();
    byChar.counter = 65000;
    ChecksumState byLine = byChar;
    for (unsigned char c : line) checksumFold(&byChar, c);
    EXPECT_EQ(checksumFoldLine(&byLine, line.c_str()), byChar.digest);
    EXPECT_EQ(byLine.digest, byChar.digest);
    EXPECT_EQ(byLine.counter, byChar.counter);
}

TEST(Checksum, EmptyLinesChangeNothingAndTheCounterWraps) {
    ChecksumState s = checksumStart();
    checksumFoldLine(&s, "ab");
    ChecksumState t = s;
    checksumFoldLine(&t, "");
    EXPECT_EQ(t.digest, s.digest);
    EXPECT_EQ(t.counter, s.counter);
    // The counter is 16 bits: after 65,536 characters it is where it began.
    ChecksumState w = checksumStart();
    for (int i = 0; i < 65536; ++i) checksumFold(&w, 'x');
    EXPECT_EQ(w.counter, 0);
    // The line folds through the shared counter.
    resetChecksum();
    uint32_t d = stringChecksum("di", CHECKSUM_START);
    d = stringChecksum("agram", d);
    EXPECT_EQ(d, 0xE83CCAC6u);
}

class IntegrityCheck : public ::testing::Test {
protected:
    TestHost host;
    std::string folder = makeTempFolder("integrity");
    const std::string body = "diagram\n"
                             "border d1 0 0 2000 1500\n"
                             "# en kommentar\n"
                             "process p1 300 100 500 250\n"
                             "attribut\n"
                             "process_fritext 1\n"
                             "Åtgärd för kund\n";
    IntegrityResult check(const std::string &text, const char *name = "d.q9") {
        std::string path = folder + name;
        writeFile(path, text);
        return checkDiagramPath(path.c_str());
    }
};

TEST_F(IntegrityCheck, WhatPassesAndWhatIsRefused) {
    const std::string good = signText(body);
    std::string changed = good;
    changed[changed.find("Åtgärd")] = 'A';
    std::string crlf;
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string blanks = good;
    blanks.insert(blanks.find("process p1"), "\n\n");
    std::string fewer = signText("diagram\n\nborder d1 0 0 2000 1500\n");
    fewer.erase(fewer.find("\n\n"), 1);
    // The second record would match the lines above it; the first one, which does not, decides.
    const std::string twoRecords = signText(body + "checksum 17\n");
    const std::string appended = good + "process p2 0 0 10 10\n";
    // Signed by folding the stream line by line; checked from the file's bytes read at once.
    const std::string edges = signText(body + std::string(4094, 'a') + "\r\n" + std::string(4095, 'b') + "\r\n" +
                                       std::string(5000, 'c') + "\n" + std::string("x\0y\r\rz\r\n", 8));
    struct Case {
        const char *what;
        std::string text;
        IntegrityResult result;
        size_t boxes;
    };
    const Case cases[] = {
        {"signed", good, INTEGRITY_PASSED, 0},
        {"one character changed", changed, INTEGRITY_REFUSED, 1},
        {"empty lines added", blanks, INTEGRITY_PASSED, 0},
        {"an empty line removed", fewer, INTEGRITY_PASSED, 0},
        {"CR LF line ends", crlf, INTEGRITY_PASSED, 0},
        {"long lines, CR at a piece's edge, a NUL byte", edges, INTEGRITY_PASSED, 0},
        {"a line after the record", appended, INTEGRITY_REFUSED, 1},
        {"no record", body, INTEGRITY_REFUSED, 0},
        {"two records: the first decides", twoRecords, INTEGRITY_REFUSED, 1},
        {"a record without its value", body + "checksum\n", INTEGRITY_REFUSED, 1},
        {"a record with an absurd value", body + "checksum 99999999999999999999\n", INTEGRITY_REFUSED, 1},
    };
    for (const Case &c : cases) {
        host.boxes.clear();
        EXPECT_EQ(check(c.text), c.result) << c.what;
        EXPECT_EQ(host.boxes.size(), c.boxes) << c.what;
    }
    EXPECT_STREQ(checkedFileName(), ""); // cleared after the check
}

TEST_F(IntegrityCheck, TheWarningNamesFileAndFolder) {
    std::string text = signText(body);
    text[0] = 'D';
    ASSERT_EQ(check(text, "Order.q9"), INTEGRITY_REFUSED);
    ASSERT_EQ(host.boxes.size(), 1u);
    std::string dir = folder.substr(0, folder.size() - 1);
    if (dir.size() > 1 && dir[1] == ':') dir = dir.substr(2);
    EXPECT_EQ(host.boxes[0].title, "Q9: Kontroll av diagramautencitet");
    EXPECT_EQ(host.boxes[0].flags & 0xFF, (unsigned)(Q9_MB_OK | Q9_MB_ICONHAND));
    EXPECT_EQ(host.boxes[0].text, "Varning\n\n        filen\t\t :  Order.q9\n        i katalogen\t :  " + dir +
                                      "\t\t\n\nhar ej passerat autencitetskontrollen i Q9 och kan\nvara felaktig eller "
                                      "är modifierad utanför Q9.\n\nDiagrammet kommer ej att öppnas.");
}

TEST_F(IntegrityCheck, ANameWithoutFolderShowsItselfAndAnEmptyFolder) {
    const std::string path = folder + "x.q9";
    writeFile(path, body + "checksum 1\n");
    FILE *f = std::fopen(path.c_str(), "rb");
    setCheckedFile(f, "x.q9");
    EXPECT_EQ(preCheckDiagramFile(), 0);
    clearCheckedFile();
    std::fclose(f);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("filen\t\t :  x.q9\n        i katalogen\t :  \t\t\n"), std::string::npos);
}

TEST_F(IntegrityCheck, TheFirstLexedRecordCountsEvenInsideAText) {
    // The pre-check lexes every line: a free-text line "checksum 5" is taken as the record.
    const std::string text = "diagram\nprocess p1\nattribut\nprocess_fritext 1\nchecksum 5\n";
    EXPECT_EQ(check(signText(text)), INTEGRITY_REFUSED);
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(IntegrityCheck, AMissingFileIsLeftToTheReader) {
    EXPECT_EQ(checkDiagramPath((folder + "saknas.q9").c_str()), INTEGRITY_UNREADABLE);
    EXPECT_TRUE(host.boxes.empty());
}
