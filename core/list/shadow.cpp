// shadow.cpp: bytes in memory standing in for a stream.
#include "list/shadow.h"

#include <cstring>

StreamShadow g_streamShadow{};

void shadowStream(FILE *stream, const char *bytes, std::size_t size) {
    g_streamShadow = stream && bytes ? StreamShadow{stream, bytes, size, 0} : StreamShadow{};
}

int streamUngetc(int c, FILE *stream) {
    if (!streamShadowed(stream)) return std::ungetc(c, stream);
    StreamShadow &s = g_streamShadow;
    // Only the character just read goes back, as every reader here uses it.
    if (c == EOF || s.at == 0 || s.at > s.size || (unsigned char)s.bytes[s.at - 1] != (unsigned char)c) return EOF;
    --s.at;
    return c;
}

char *streamGets(char *buffer, int size, FILE *stream) {
    if (!streamShadowed(stream)) return std::fgets(buffer, size, stream);
    StreamShadow &s = g_streamShadow;
    if (!buffer || size <= 0) return nullptr;
    if (size == 1) { // room for the end only, as fgets gives it
        buffer[0] = 0;
        return buffer;
    }
    if (s.at >= s.size) return nullptr; // the end: fgets leaves the buffer as it was
    const std::size_t left = s.size - s.at, room = (std::size_t)size - 1;
    const std::size_t span = left < room ? left : room;
    const char *from = s.bytes + s.at;
    const char *lf = static_cast<const char *>(std::memchr(from, '\n', span));
    const std::size_t n = lf ? (std::size_t)(lf - from) + 1 : span;
    std::memcpy(buffer, from, n);
    buffer[n] = 0;
    s.at += n;
    return buffer;
}

long streamGetsLength(char *buffer, int size, FILE *stream) {
    if (!streamShadowed(stream) || !buffer || size <= 1) {
        if (!streamGets(buffer, size, stream)) return -1;
        return (long)std::strlen(buffer);
    }
    StreamShadow &s = g_streamShadow;
    if (s.at >= s.size) return -1;
    // One pass over the bytes of a short line does what finding the line feed, copying and
    // measuring would do in three.
    const std::size_t left = s.size - s.at, room = (std::size_t)size - 1;
    const char *from = s.bytes + s.at;
    const std::size_t span = left < room ? left : room;
    std::size_t n = 0, text = span;
    for (; n < span;) {
        const char c = from[n];
        buffer[n++] = c;
        if (c == '\n') break;
        if (c == 0 && text == span) text = n - 1;
    }
    buffer[n] = 0;
    s.at += n;
    return (long)(text < n ? text : n);
}

long streamTell(FILE *stream) {
    if (!streamShadowed(stream)) return std::ftell(stream);
    return (long)g_streamShadow.at;
}

int streamSeek(FILE *stream, long at) {
    if (!streamShadowed(stream)) return std::fseek(stream, at, SEEK_SET);
    StreamShadow &s = g_streamShadow;
    if (at < 0) return -1;
    s.at = (std::size_t)at; // past the end reads nothing, as a file's would
    return 0;
}
