// shadow.h: a stream stood in for by bytes in memory that hold exactly what it holds. While it
// is, the text readers take their characters from the bytes, at a position of their own, and
// leave the stream itself untouched: the diagram reader reads a file this way from the copy the
// integrity check has just read, once the file is seen to hold the same bytes. One stream at a
// time; every other stream reads as before.
#pragma once
#include <cstddef>
#include <cstdio>

struct StreamShadow {
    FILE *stream;
    const char *bytes;
    std::size_t size, at;
};
extern StreamShadow g_streamShadow;

// The bytes stand in for the stream from their start; a NULL stream or bytes ends the stand-in.
void shadowStream(FILE *stream, const char *bytes, std::size_t size);
inline bool streamShadowed(const FILE *stream) { return stream && stream == g_streamShadow.stream; }

// getc, ungetc (of the character just read), fgets, ftell and fseek from the start, on the
// bytes when the stream is shadowed, on the stream otherwise.
inline int streamGetc(FILE *stream) {
    if (!streamShadowed(stream)) return std::getc(stream);
    StreamShadow &s = g_streamShadow;
    return s.at < s.size ? (unsigned char)s.bytes[s.at++] : EOF;
}
int streamUngetc(int c, FILE *stream);
char *streamGets(char *buffer, int size, FILE *stream);
// streamGets and the length of what it gave up to its first NUL (what strlen then says); -1
// when it gave nothing.
long streamGetsLength(char *buffer, int size, FILE *stream);
long streamTell(FILE *stream);
int streamSeek(FILE *stream, long at);
