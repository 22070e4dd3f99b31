// textline.cpp: whole lines of text files, and the diagram file's pieces of lines.
#include "frame/textline.h"

#include <climits>
#include <cstring>

#include "frame/diag.h"
#include "list/shadow.h"

namespace {
// A UTF-8 byte order mark, which editors put before the first line, is no part of that line.
// Anything else at the start is read again from there.
void skipByteOrderMark(FILE *stream) {
    if (std::ftell(stream) != 0) return;
    static const int kMark[3] = {0xEF, 0xBB, 0xBF};
    for (int i = 0; i < 3; ++i) {
        const int c = std::getc(stream);
        if (c == kMark[i]) continue;
        if (i == 0) {
            if (c != EOF) std::ungetc(c, stream);
        } else {
            std::fseek(stream, 0, SEEK_SET);
        }
        return;
    }
}
} // namespace

int readTextLine(FILE *stream, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return TEXTLINE_END;
    buffer[0] = 0;
    if (!stream) return TEXTLINE_END;
    skipByteOrderMark(stream);
    std::size_t n = 0;
    bool any = false, tooLong = false, pendingCr = false;
    // A character of the line goes in while there is room; past that the line is too long.
    auto put = [&](char ch) {
        if (n + 1 < size)
            buffer[n++] = ch;
        else
            tooLong = true;
    };
    int c;
    while ((c = std::getc(stream)) != EOF) {
        any = true;
        if (c == '\n') {
            pendingCr = false; // the one CR before the LF goes
            break;
        }
        if (pendingCr) put('\r'); // a CR not followed by LF is part of the line
        pendingCr = c == '\r';
        if (!pendingCr) put((char)c);
    }
    if (pendingCr) put('\r'); // CR at the end of the stream
    buffer[n] = 0;
    if (!any) return TEXTLINE_END;
    return tooLong ? TEXTLINE_LONG : TEXTLINE_OK;
}

int readFittingLine(FILE *stream, char *buffer, std::size_t size, const char *reader) {
    int got;
    while ((got = readTextLine(stream, buffer, size)) == TEXTLINE_LONG)
        blirt("WARNING", 1, reader, "a line over %d characters is ignored", (int)size - 1);
    return got != TEXTLINE_END;
}

// One fgets takes the piece: the library finds the line feed in its buffer and copies the bytes
// at once, where reading character by character was most of the cost of reading a diagram. What
// remains is to drop the line end, and to take the line feed after a carriage return that ends a
// full piece, as reading by characters would have.
int readTextPiece(FILE *stream, char *buffer, std::size_t size) {
    if (!stream || !buffer || size < 2) return 0;
    if (streamShadowed(stream)) { // the same piece from the bytes standing in for the stream
        StreamShadow &s = g_streamShadow;
        const char *at = s.bytes + (s.at < s.size ? s.at : s.size);
        const int read = readTextPieceFrom(&at, s.bytes + s.size, buffer, size);
        s.at = (std::size_t)(at - s.bytes);
        return read;
    }
    const int room = size > (std::size_t)INT_MAX ? INT_MAX : (int)size;
    const std::size_t last = (std::size_t)room - 1;
    buffer[last] = 1; // fgets ends the text here only when it fills the buffer
    if (!std::fgets(buffer, room, stream)) {
        buffer[0] = 0;
        return 0;
    }
    const bool full = buffer[last] == 0;
    // The bytes fgets gave; a NUL byte among them hides the rest from strlen, and then the line
    // feed that ended them (if not the stream's end) is the first one after that NUL.
    std::size_t n = full ? last : std::strlen(buffer);
    if (!full && (n == 0 || buffer[n - 1] != '\n') && !std::feof(stream) && !std::ferror(stream))
        if (const void *lf = std::memchr(buffer + n, '\n', last - n)) n = (std::size_t)(static_cast<const char *>(lf) - buffer) + 1;
    if (n && buffer[n - 1] == '\n') {
        --n;
        if (n && buffer[n - 1] == '\r') --n;
        buffer[n] = 0;
    } else if (full && buffer[last - 1] == '\r') {
        const int d = getc(stream);
        if (d == '\n')
            buffer[last - 1] = 0;
        else if (d != EOF)
            std::ungetc(d, stream);
    }
    return 1;
}

int readTextPieceFrom(const char **at, const char *end, char *buffer, std::size_t size) {
    if (!at || !*at || !buffer || size < 2) return 0;
    const char *p = *at;
    const std::size_t left = (std::size_t)(end - p), room = size - 1;
    if (left == 0) {
        buffer[0] = 0;
        return 0;
    }
    const std::size_t span = left < room ? left : room;
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', span));
    std::size_t n = lf ? (std::size_t)(lf - p) : span, taken = lf ? n + 1 : n;
    std::memcpy(buffer, p, n);
    if (lf) {
        if (n && buffer[n - 1] == '\r') --n;
    } else if (n == room && n < left && buffer[n - 1] == '\r' && p[n] == '\n') {
        --n; // a full piece ending in a carriage return takes the line feed after it
        ++taken;
    }
    buffer[n] = 0;
    *at = p + taken;
    return 1;
}
