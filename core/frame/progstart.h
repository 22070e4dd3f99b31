// progstart.h: the program a command line names. Its first word (double quotes honoured) is the
// program; the rest goes to the program unchanged. A bare name is looked for in the program
// folder, the system folders and the absolute entries of PATH, never in the current folder.
#pragma once
#include <cstddef>

#include "list/list.h"

enum ProgramWordKind {
    PROGRAM_WORD_NONE = 0,     // an empty line
    PROGRAM_WORD_ABSOLUTE = 1, // "C:\x.exe", "C:/x.exe", "\\server\share\x.exe"
    PROGRAM_WORD_BARE = 2,     // "notepad": looked for in the program's and the system's folders
    PROGRAM_WORD_RELATIVE = 3, // "sub\x.exe", ".\x.exe", "\x.exe", "C:x.exe"
};

// The first word after leading blanks and tabs, double quotes honoured and dropped, into word
// (cut to size-1); *rest, when given, points at what follows the word in the line. Returns
// its kind.
int splitProgramWord(const char *line, char *word, std::size_t size, const char **rest);

enum {
    PROGRAM_NAME_MAX = 1023,  // a longer program word is not found, never cut
    PROGRAM_PATH_SIZE = 4096, // room for any full path findProgram gives
};

// How findProgram takes a word that names a folder.
enum ProgramFolderPaths {
    // An absolute path must name a file (".exe" tried first when it has no extension); a
    // relative one is refused with PROGRAM_PATH_MISSING.
    PROGRAM_PATHS_CHECKED = 0,
    // A relative path counts from the program folder; ".exe" is added when it has no extension
    // and the path is left for the start to report.
    PROGRAM_PATHS_FROM_PROGRAM_FOLDER = 1,
};

// What findProgram answers: the system's own codes for a missing file and a missing folder, so
// callers report them as they report a start that failed.
enum ProgramFound {
    PROGRAM_FOUND = 0,
    PROGRAM_FILE_MISSING = 2,
    PROGRAM_PATH_MISSING = 3,
};

// The full path of the program the command line names into program (of size bytes) and, when
// given, *rest at what follows the program word. A bare name gets ".exe" when it has no
// extension. Answers a ProgramFound; program is empty unless found.
int findProgram(const char *commandLine, int folderPaths, char *program, std::size_t size, const char **rest);

// 1 when the path names a batch file (".bat" or ".cmd"): the system runs it through cmd, which
// reads its command line for metacharacters and variables.
int isBatchProgram(const char *path);
// 1 when the program word names cmd itself ("cmd", "cmd.exe" or "cmd.com", however spelt).
int isCmdProgram(const char *word);

// The absolute entries of a PATH text (each trimmed of blanks and of its quotes) appended to the
// list as copies ending in their separator, in order. Relative entries ("." or "bin") would be
// the current folder again and are left out.
void appendAbsolutePathEntries(const char *path, Q9List *folders);

// What finding a program needs of the platform.
struct Q9ProgramServices {
    // Appends copies of the system's program folders (the system folder, then the Windows
    // folder), each ending in its separator.
    void (*systemFolders)(Q9List *folders);
    // 1 when the path names an existing file, not a folder.
    int (*fileExists)(const char *path);
    // 1 when the path names an existing folder.
    int (*folderExists)(const char *path);
};
const Q9ProgramServices &programServices();
// NULL entries keep the defaults, which report a panic and find nothing. Returns the previous.
Q9ProgramServices setProgramServices(const Q9ProgramServices &table);
Q9ProgramServices defaultProgramServices();
