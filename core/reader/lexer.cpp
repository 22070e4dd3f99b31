// lexer.cpp: line reading and cutting lines into tokens.
#include "reader/lexer.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "frame/textline.h"
#include "frame/utility.h"

int readStreamLine(FILE *stream, char *buffer, std::size_t size) { return readTextPiece(stream, buffer, size); }

int lexNextLine(DiagramLexer *lx) {
    for (;;) {
        lx->raw[0] = 0;
        lx->work[0] = 0;
        for (char *&t : lx->tokens) t = nullptr;
        lx->count = 0;
        if (!readStreamLine(lx->stream, lx->raw, sizeof lx->raw)) return 0;
        if (lx->raw[0] == 0 || lx->raw[0] == '#') continue;
        std::memcpy(lx->work, lx->raw, sizeof lx->work);
        char *p = lx->work;
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) continue;
        int n = 0;
        while (*p && n < DIAGRAM_TOKENS) {
            lx->tokens[n++] = p;
            while (*p && *p != ' ') ++p;
            if (!*p) break;
            *p++ = 0;
            while (*p == ' ') ++p;
        }
        lx->count = n;
        return n;
    }
}

int parseInt32(const char *text) {
    int32_t v = 0;
    scanInt32(text, &v);
    return (int)v;
}
