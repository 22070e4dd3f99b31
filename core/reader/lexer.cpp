// lexer.cpp: line reading and cutting lines into tokens.
#include "reader/lexer.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "frame/textline.h"
#include "frame/utility.h"

int readStreamLine(FILE *stream, char *buffer, std::size_t size) { return readTextPiece(stream, buffer, size); }

int lexCutLine(DiagramLexer *lx) {
    lx->work[0] = 0;
    for (char *&t : lx->tokens) t = nullptr;
    lx->count = 0;
    const char *r = lx->raw;
    if (r[0] == 0 || r[0] == '#') return 0;
    while (*r == ' ' || *r == '\t') ++r;
    if (!*r) return 0;
    // Each token is copied into work as it is found and ended there, so the line is gone over
    // once; the tokens never reach past its end.
    char *w = lx->work;
    int n = 0;
    while (*r && n < DIAGRAM_TOKENS) {
        lx->tokens[n++] = w;
        while (*r && *r != ' ') *w++ = *r++;
        *w++ = 0;
        if (!*r) break;
        while (*r == ' ') ++r;
    }
    lx->count = n;
    return n;
}

int lexFirstTokenIs(const char *line, const char *word) {
    if (line[0] == '#') return 0;
    while (*line == ' ' || *line == '\t') ++line;
    if (*line != *word) return 0; // most lines are told apart by their first letter
    const std::size_t n = std::strlen(word);
    return std::strncmp(line, word, n) == 0 && (line[n] == ' ' || line[n] == 0);
}

int lexNextLine(DiagramLexer *lx) {
    for (;;) {
        lx->raw[0] = 0;
        if (!readStreamLine(lx->stream, lx->raw, sizeof lx->raw)) {
            lexCutLine(lx);
            return 0;
        }
        if (int n = lexCutLine(lx)) return n;
    }
}

int parseInt32(const char *text) {
    int32_t v = 0;
    scanInt32(text, &v);
    return (int)v;
}
