// progstart.h: how the one program starter reads a command line: its first word names the
// program, the rest goes to the program unchanged.
#pragma once
#include <cstddef>

enum ProgramWordKind {
    PROGRAM_WORD_NONE = 0,     // an empty line
    PROGRAM_WORD_ABSOLUTE = 1, // "C:\x.exe", "C:/x.exe", "\\server\share\x.exe"
    PROGRAM_WORD_BARE = 2,     // "notepad": looked for in the program's and the system's folders
    PROGRAM_WORD_RELATIVE = 3, // "sub\x.exe", ".\x.exe", "\x.exe", "C:x.exe": never started
};

// The first word after leading blanks and tabs, double quotes honoured and dropped, into word
// (cut to size-1); *rest, when given, points at what follows the word in the line. Returns
// its kind.
int splitProgramWord(const char *line, char *word, std::size_t size, const char **rest);
