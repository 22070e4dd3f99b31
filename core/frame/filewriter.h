// filewriter.h: the one way the program writes a file. The whole content goes to a new file of
// a name no file has, in the target's own folder; every write and the close are checked; then
// the new file takes the target's place in one step. A failure anywhere leaves the target as it
// was and removes the new file, and the writer keeps the system's reason for the user's box.
// A log is the one kind of file that is appended, not replaced (FileAppender below): each
// line goes to its end at once, so what another program appended stays and a log holds every
// line written before the program ended, however it ended.
// Neither writes to a name Windows keeps for a device (CON, NUL, LPT1 ...): it is refused by
// name before anything is tried.
//
//     FileWriter w;
//     if (fileWriteBegin(&w, path)) { fileWriteBytes(&w, ...); ... }
//     if (!fileWriteCommit(&w)) tellFileWriteFailure(&w, owner, title, what);
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/diag.h"
#include "q9types.h"

enum { FILE_WRITER_PATH_SIZE = 1024 };
// The writers' own reason for a name that is a device's (bit 29 marks a code that is no
// system's).
enum : uint32_t { FILE_ERROR_DEVICE_NAME = 0x20000001u };

struct FileWriter {
    void *file;         // the new file while it is open
    uint32_t error;     // the system's code of the first failure, 0 while there is none
    char target[FILE_WRITER_PATH_SIZE];
    char temporary[FILE_WRITER_PATH_SIZE];
};

// Makes the new file beside the target. 1 when it is open; else 0 with the error kept and
// nothing made. A target too long to name is refused whole.
int fileWriteBegin(FileWriter *w, const char *target);
// Writes the bytes; after the first failure nothing more is written. 1 while all is well.
int fileWriteBytes(FileWriter *w, const void *bytes, std::size_t size);
int fileWriteText(FileWriter *w, const char *text);
int fileWritePrintf(FileWriter *w, const char *format, ...) Q9_PRINTF(2, 3);
// Closes the new file and puts it in the target's place: 1 when the target holds the whole
// new content. Else the new file is removed, the target is as it was, and 0.
int fileWriteCommit(FileWriter *w);
// Closes and removes the new file; the target is as it was. The error stays as it was.
void fileWriteAbandon(FileWriter *w);

// A log open for appending.
struct FileAppender {
    void *file;     // the open log; NULL when it could not be opened or is closed
    uint32_t error; // the system's code of the first failure, 0 while there is none
    char target[FILE_WRITER_PATH_SIZE];
};

// Opens the target for appending, making it when it is missing. 1 when it is open; else 0
// with the error kept. A target too long to name is refused whole.
int fileAppendOpen(FileAppender *a, const char *target);
// Appends the bytes in one write: they are in the file when it returns 1. After the first
// failure nothing more is written.
int fileAppendBytes(FileAppender *a, const void *bytes, std::size_t size);
// The text and CR LF, in one write.
int fileAppendLine(FileAppender *a, const char *text);
// Closes the log: 1 when every write and the close went well; else 0 with the first error.
int fileAppendClose(FileAppender *a);

// The reason for a failure in Swedish words (through the term table): every code the writers
// meet has a text of its own, any other a sentence with its number; under -debug the code's
// constant name and English text follow. Returns the buffer.
char *fileErrorReason(uint32_t code, char *buffer, std::size_t size);
// The box of a failed write: the caller's text, then which file and why. Returns its answer.
int tellFileWriteFailure(const FileWriter *w, Q9Window owner, const char *title, const char *text);
int tellFileFailure(const char *target, uint32_t error, Q9Window owner, const char *title, const char *text);
