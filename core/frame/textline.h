// textline.h: reading the program's text files one whole line at a time. A line that does not
// fit the caller's buffer is never handed on in pieces: the caller learns it was too long and
// decides (a reader of settings or commands refuses it whole), and the next read starts on the
// next line. The diagram file alone is read in pieces, by the opposite rule (readTextPiece).
#pragma once
#include <cstddef>
#include <cstdio>

enum TextLineResult { TEXTLINE_END = 0, TEXTLINE_OK = 1, TEXTLINE_LONG = 2 };

// Reads up to the line feed (dropped with one carriage return before it). TEXTLINE_OK: the line
// is in the buffer. TEXTLINE_LONG: the buffer holds its first size-1 characters and the rest of
// the line was read past. TEXTLINE_END: the stream had nothing left (the buffer is empty).
// The stream is read in binary mode, so Windows and native builds see the same lines. A UTF-8
// byte order mark at the very start of the stream is skipped.
int readTextLine(FILE *stream, char *buffer, std::size_t size);

// The next line that fits the buffer: 1 when it is there, 0 at the end of the stream. A line too
// long is ignored whole, with a log entry naming the reader, so neither its beginning nor its
// tail stands as a line of its own.
int readFittingLine(FILE *stream, char *buffer, std::size_t size, const char *reader);

// The diagram file's rule: its reader and its check sum take each piece of a long line as a line.
// Reads at most size-1 characters of a line: a longer line comes in pieces, the rest of it on
// the next calls. The line feed and one carriage return before it are dropped. 1 when anything
// was read, 0 at the end of the stream.
int readTextPiece(FILE *stream, char *buffer, std::size_t size);

// The same piece taken from bytes in memory, from *at up to end; *at moves past what was read,
// as the stream's position would.
int readTextPieceFrom(const char **at, const char *end, char *buffer, std::size_t size);
