// filewriter.h: the one way the program writes a file. The whole content goes to a new file of
// a name no file has, in the target's own folder; every write and the close are checked; then
// the new file takes the target's place in one step. A failure anywhere leaves the target as it
// was and removes the new file, and the writer keeps the system's reason for the user's box.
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

struct FileWriter {
    void *file;         // the new file while it is open
    uint32_t error;     // the system's code of the first failure, 0 while there is none
    char target[FILE_WRITER_PATH_SIZE];
    char temporary[FILE_WRITER_PATH_SIZE];
};

// Makes the new file beside the target. 1 when it is open; else 0 with the error kept and
// nothing made. A target too long to name is refused whole.
int fileWriteBegin(FileWriter *w, const char *target);
// As fileWriteBegin, with the target's present content (if it has one) written first: a log
// grows by a whole piece or not at all.
int fileWriteBeginAppend(FileWriter *w, const char *target);
// Writes the bytes; after the first failure nothing more is written. 1 while all is well.
int fileWriteBytes(FileWriter *w, const void *bytes, std::size_t size);
int fileWriteText(FileWriter *w, const char *text);
int fileWritePrintf(FileWriter *w, const char *format, ...) Q9_PRINTF(2, 3);
// Closes the new file and puts it in the target's place: 1 when the target holds the whole
// new content. Else the new file is removed, the target is as it was, and 0.
int fileWriteCommit(FileWriter *w);
// Closes and removes the new file; the target is as it was. The error stays as it was.
void fileWriteAbandon(FileWriter *w);

// The system's reason for a failure in Swedish (through the term table), for the common codes
// a text of their own, else the number; under -debug the code's constant name and English text
// follow. Returns the buffer.
char *fileErrorReason(uint32_t code, char *buffer, std::size_t size);
// The box of a failed write: the caller's text, then which file and why. Returns its answer.
int tellFileWriteFailure(const FileWriter *w, Q9Window owner, const char *title, const char *text);
