// The integrity check: its constants (cross-checked against an independent computation),
// the folding of lines, and what the check accepts and refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/diag.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "reader/integrity_check.h"
#include "reader/lexer.h"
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
        {"no record: it is no diagram file", body, INTEGRITY_REFUSED, 1},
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

TEST_F(IntegrityCheck, AFileWithoutARecordIsSaidToBeNoDiagramFile) {
    ASSERT_EQ(check(body, "Order.q9"), INTEGRITY_REFUSED);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9 Information");
    EXPECT_EQ(host.boxes[0].text, "Filen \"" + folder + "Order.q9\" är inte en diagramfil.");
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

namespace {
// The pre-check as it reads a stream line by line: the lexer's pieces folded one by one, the
// first one lexed as a record cut into tokens.
struct LineRoad {
    bool seen = false;
    uint32_t before = CHECKSUM_START, all = CHECKSUM_START;
    std::string value; // the record's token 1
    bool hasValue = false;
    uint32_t probe = 0; // a character folded after them: it shows the counter
};
LineRoad lineRoad(const std::string &text) {
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    static DiagramLexer lx;
    LineRoad r;
    resetChecksum();
    while (readStreamLine(f, lx.raw, sizeof lx.raw)) {
        r.before = r.all;
        r.all = stringChecksum(lx.raw, r.all);
        if (!r.seen && lexFirstTokenIs(lx.raw, "checksum") && lexCutLine(&lx) > 0) {
            r.seen = true;
            r.hasValue = lexToken(&lx, 1) != nullptr;
            if (r.hasValue) r.value = lexToken(&lx, 1);
        }
    }
    r.probe = stringChecksum("x", 0);
    std::fclose(f);
    return r;
}

// Texts around every edge of the pieces: lines of the piece's room and one more or less, CR
// before a line feed inside a piece and at its end, CR alone, NUL bytes before and after a
// line's end and past a piece's room, blanks and tabs before a record, a record that a long
// line's second piece begins with, and files without their last line feed.
std::vector<std::string> pieceEdges() {
    const std::string nul(1, '\0');
    std::vector<std::string> bodies = {
        "",
        "diagram\n",
        "diagram\r\n\r\n\n",
        std::string(4094, 'a') + "\r\n" + std::string(4095, 'b') + "\r\n" + std::string(4096, 'c') + "\n",
        std::string(4095, 'a') + "\n" + std::string(4094, 'b') + "\r" + "x\n",
        std::string(4095, 'a') + "\r\n",
        std::string(4094, 'a') + "\r\r\n",
        std::string(8190, 'a') + "\n" + std::string(8191, 'b') + "\n",
        std::string(4095, 'x') + "checksum 5\n",
        "a" + nul + "b\r\nc" + nul + "\n" + nul + "\n" + nul + nul + "\r\n",
        std::string(4000, 'a') + nul + std::string(200, 'b') + "\n",
        nul + std::string(5000, 'z') + "\nend\n",
        "x\r\ry\rz\r\n\r",
        " \t checksum 12\n",
        "#checksum 12\n\tchecksum\n",
        "checksum\r\nrest\n",
        "checksumX 1\nchecksum" + nul + " 4\n",
    };
    uint32_t seed = 2024;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const char *bits[] = {"\n", "\r\n", "\r", "", " ", "\t", "#", "checksum 1 ", "åäö", "x"};
    for (int k = 0; k < 60; ++k) {
        std::string t;
        while (t.size() < 9000) {
            const uint32_t pick = next(12);
            if (pick < 10)
                t.append(pick == 3 ? nul : std::string(bits[pick]));
            else
                t.append(4080 + next(30), 'q'); // runs that end around a piece's room
        }
        bodies.push_back(t);
    }
    return bodies;
}
} // namespace

// The pre-check folds a file's bytes where they lie: every text judges as the stream's lines
// judge it, and a passed file leaves the digests and the counter the lines give.
TEST_F(IntegrityCheck, TheFileBytesAreJudgedAsTheStreamLines) {
    for (const std::string &body : pieceEdges()) {
        const LineRoad unsigned_ = lineRoad(body + "checksum 0\n");
        const std::string signedText = body + "checksum " + std::to_string(checksumWord(unsigned_.before)) + "\n";
        for (const std::string &text : {body, signedText, signedText.substr(0, signedText.size() - 1)}) {
            const LineRoad road = lineRoad(text);
            const bool match = road.seen && road.hasValue && checksumWord(road.before) == parseInt32(road.value.c_str());
            host.boxes.clear();
            ASSERT_EQ(check(text), match ? INTEGRITY_PASSED : INTEGRITY_REFUSED) << "bytes " << text.size();
            EXPECT_EQ(host.boxes.size(), match ? 0u : 1u); // the warning, or that it is no diagram file
            if (!match) continue;
            FILE *f = std::tmpfile(); // the same bytes: the digests are the pre-check's
            std::fwrite(text.data(), 1, text.size(), f);
            uint32_t all = 0;
            EXPECT_EQ(streamDigest(f, &all), road.before);
            EXPECT_EQ(all, road.all);
            EXPECT_EQ(stringChecksum("x", 0), road.probe);
            std::fclose(f);
        }
    }
}
