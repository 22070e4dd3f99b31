// Whole lines of text files (readTextLine), and line pieces: readTextPiece, and the same pieces
// taken from memory, against reading the stream character by character, on line ends, carriage
// returns and NUL bytes at and around the buffer's edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/textline.h"

namespace {
// The plain reading: characters up to the line feed or size-1 of them; a carriage return is
// dropped when a line feed follows it, which is then taken too.
int pieceByCharacters(FILE *stream, char *buffer, std::size_t size) {
    std::size_t n = 0;
    bool any = false;
    while (n + 1 < size) {
        int c = std::getc(stream);
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            int d = std::getc(stream);
            if (d == '\n') break;
            if (d != EOF) std::ungetc(d, stream);
        }
        buffer[n++] = (char)c;
    }
    buffer[n] = 0;
    return any ? 1 : 0;
}

struct Piece {
    int result;
    std::string line; // as its readers see it: up to the first NUL byte
    long at;
};

// The pieces of the same bytes taken from memory, with how far each read reached.
std::vector<Piece> memoryPieces(const std::string &text, std::size_t size) {
    std::vector<Piece> out;
    std::vector<char> buffer(size, 'z');
    const char *at = text.data(), *end = text.data() + text.size();
    for (int guard = 0; guard < 64; ++guard) {
        const int r = readTextPieceFrom(&at, end, buffer.data(), size);
        out.push_back(Piece{r, std::string(buffer.data()), (long)(at - text.data())});
        std::fill(buffer.begin(), buffer.end(), 'z');
        if (!r) break;
    }
    return out;
}

std::vector<Piece> pieces(const std::string &text, std::size_t size, bool plain) {
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    std::vector<Piece> out;
    std::vector<char> buffer(size, 'z');
    for (int guard = 0; guard < 64; ++guard) {
        const int r = plain ? pieceByCharacters(f, buffer.data(), size) : readTextPiece(f, buffer.data(), size);
        out.push_back(Piece{r, std::string(buffer.data()), std::ftell(f)});
        std::fill(buffer.begin(), buffer.end(), 'z');
        if (!r) break;
    }
    std::fclose(f);
    return out;
}
} // namespace

TEST(TextPieces, MatchReadingByCharacters) {
    const std::string texts[] = {
        "",
        "a",
        "abc\n",
        "abc\r\n",
        "abc\r",
        "a\rb\n",
        "a\r\r\nb",
        "\n\n\r\n",
        "abcd\r\nef\n",
        "abc\r\ndef",
        "abcde\r\n",
        "abcdef\r\n",
        "abcdefg\r\nh",
        "abcd\rx",
        std::string("ab\0cd\r\nef\n", 11),
        std::string("ab\0c\r\n", 6),
        std::string("\0\n\0", 3),
        std::string("abcd\0\r\nz", 8),
        std::string("a\0bcdefgh\r\nx", 12),
        std::string("abc\0", 4),
        std::string("ab\0\r", 4),
    };
    for (const std::string &text : texts)
        for (std::size_t size : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 64u}) {
            const std::vector<Piece> want = pieces(text, size, true);
            for (const std::vector<Piece> &got : {pieces(text, size, false), memoryPieces(text, size)}) {
                ASSERT_EQ(got.size(), want.size()) << "size " << size << " text '" << text << "'";
                for (std::size_t i = 0; i < want.size(); ++i) {
                    EXPECT_EQ(got[i].result, want[i].result) << "piece " << i << " size " << size;
                    EXPECT_EQ(got[i].line, want[i].line) << "piece " << i << " size " << size;
                    EXPECT_EQ(got[i].at, want[i].at) << "piece " << i << " size " << size;
                }
            }
        }
}

// Whole lines: each read gives one line of the file or says it was too long, never a piece
// of one; a UTF-8 byte order mark at the very start is no part of the first line.
TEST(TextLines, WholeLinesOrTooLong) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string text;
        std::vector<std::pair<int, std::string>> want; // at size 6: five characters a line
    } cases[] = {
        {"", {}},
        {"abc\r\ndef", {{TEXTLINE_OK, "abc"}, {TEXTLINE_OK, "def"}}},
        {"a\rb\r\r\n", {{TEXTLINE_OK, "a\rb\r"}}},
        {"abcde\r\nf\n", {{TEXTLINE_OK, "abcde"}, {TEXTLINE_OK, "f"}}},
        {"ab\r", {{TEXTLINE_OK, "ab\r"}}},                 // a CR that ends the stream is kept
        {"abcde\r", {{TEXTLINE_LONG, "abcde"}}},            // ... and counts against the room
        {"abcd\rxy\n", {{TEXTLINE_LONG, "abcd\r"}}},       // a lone CR takes room like any character
        {"abcdef=EVIL\r\nx=1\n", {{TEXTLINE_LONG, "abcde"}, {TEXTLINE_OK, "x=1"}}},
        {"\n\nabcdefgh", {{TEXTLINE_OK, ""}, {TEXTLINE_OK, ""}, {TEXTLINE_LONG, "abcde"}}},
        {bom + "key=1\r\n", {{TEXTLINE_OK, "key=1"}}},
        {bom, {}},
        {bom + "\n" + bom + "x\n", {{TEXTLINE_OK, ""}, {TEXTLINE_OK, bom + "x"}}}, // only at the start
        {"\xEF\xBBx\n", {{TEXTLINE_OK, "\xEF\xBBx"}}},                         // no mark: read as it is
        {"\xEF\n", {{TEXTLINE_OK, "\xEF"}}},
        {"\xEF\xBB", {{TEXTLINE_OK, "\xEF\xBB"}}},
    };
    for (const Case &c : cases) {
        FILE *f = std::tmpfile();
        std::fwrite(c.text.data(), 1, c.text.size(), f);
        std::rewind(f);
        std::vector<std::pair<int, std::string>> got;
        char buffer[6];
        for (int r; got.size() < 16 && (r = readTextLine(f, buffer, sizeof buffer)) != TEXTLINE_END;)
            got.emplace_back(r, buffer);
        std::fclose(f);
        EXPECT_EQ(got, c.want) << c.text;
    }
}
