// lexer.h: reading diagram files line by line. Files are opened in binary mode on every host;
// a carriage return before a line feed is dropped here, so both builds read alike. A line of
// more than 4,095 characters comes as several lines, as a 4,096-byte fgets would give it.
#pragma once
#include <cstddef>
#include <cstdio>

enum {
    DIAGRAM_LINE_SIZE = 4096, // a lexer or text line: 4,095 characters and the end
    DIAGRAM_SHORT_LINE = 1024, // count lines, list entries, attribute lines
    DIAGRAM_TOKENS = 24,
};

// The next line of the stream into the buffer (size > 1), without its line end: 1, or 0 at the
// end of the stream. A line longer than size - 1 is cut there and the rest is the next line.
int readStreamLine(FILE *stream, char *buffer, std::size_t size);

// One lexer: the last line as read (raw) and cut into at most 24 tokens. A line with more
// tokens keeps the first 24; the rest of it is ignored.
struct DiagramLexer {
    FILE *stream;
    char raw[DIAGRAM_LINE_SIZE];
    char work[DIAGRAM_LINE_SIZE];
    char *tokens[DIAGRAM_TOKENS];
    int count;
};

// Skips empty lines, comment lines ('#' as the very first character) and blank lines; returns
// the token count of the next significant line, 0 at the end of the stream (all cleared then).
int lexNextLine(DiagramLexer *lexer);
// Cuts the raw line already in the lexer into tokens; 0 for an empty, comment or blank line.
int lexCutLine(DiagramLexer *lexer);
// 1 when cutting the line would make word (a word without blanks) its first token.
int lexFirstTokenIs(const char *line, const char *word);
// Token i, NULL past the count.
inline const char *lexToken(const DiagramLexer *lexer, int i) {
    return (i >= 0 && i < DIAGRAM_TOKENS) ? lexer->tokens[i] : nullptr;
}

// A decimal number the standard way (blanks, sign, digits, stop at anything else; no digits 0),
// clamped to 32 bits so that no file can overflow it.
int parseInt32(const char *text);
