// textline.cpp: whole lines of text files.
#include "frame/textline.h"

#include <cstring>

// A piece is read under one lock of the stream, without a lock for each character: a locked
// getc per character was most of the cost of reading a diagram.
#if defined(_WIN32)
#define lockStream(f) _lock_file(f)
#define unlockStream(f) _unlock_file(f)
#define getcLocked(f) _getc_nolock(f)
#else
#define lockStream(f) flockfile(f)
#define unlockStream(f) funlockfile(f)
#define getcLocked(f) getc_unlocked(f)
#endif

int readTextLine(FILE *stream, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return TEXTLINE_END;
    buffer[0] = 0;
    if (!stream) return TEXTLINE_END;
    std::size_t n = 0;
    bool any = false, tooLong = false, pendingCr = false;
    int c;
    while ((c = std::getc(stream)) != EOF) {
        any = true;
        if (c == '\n') {
            pendingCr = false; // the one CR before the LF goes
            break;
        }
        if (pendingCr) { // a CR not followed by LF is part of the line
            if (n + 1 < size)
                buffer[n++] = '\r';
            else
                tooLong = true;
        }
        pendingCr = c == '\r';
        if (pendingCr) continue;
        if (n + 1 < size)
            buffer[n++] = (char)c;
        else
            tooLong = true;
    }
    if (pendingCr) { // CR at the end of the stream
        if (n + 1 < size)
            buffer[n++] = '\r';
        else
            tooLong = true;
    }
    buffer[n] = 0;
    if (!any) return TEXTLINE_END;
    return tooLong ? TEXTLINE_LONG : TEXTLINE_OK;
}

int readTextPiece(FILE *stream, char *buffer, std::size_t size) {
    if (!stream || !buffer || size < 2) return 0;
    std::size_t n = 0;
    bool any = false;
    lockStream(stream);
    while (n + 1 < size) {
        int c = getcLocked(stream);
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            int d = getcLocked(stream);
            if (d == '\n') break;
            if (d != EOF) std::ungetc(d, stream);
        }
        buffer[n++] = (char)c;
    }
    unlockStream(stream);
    buffer[n] = 0;
    return any ? 1 : 0;
}

int readTextPieceWhole(FILE *stream, char *buffer, std::size_t size) {
    if (!readTextPiece(stream, buffer, size)) return 0;
    if (std::strlen(buffer) + 1 < size) return 1;
    const long at = std::ftell(stream);
    int c = std::getc(stream);
    if (c == '\n') return 1;
    if (c == '\r' && std::getc(stream) == '\n') return 1;
    if (c != EOF && at >= 0) std::fseek(stream, at, SEEK_SET);
    return 1;
}
