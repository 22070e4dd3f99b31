// filesearch.h: finding the program's installed files (help pages, tips, lists, macros) by a
// name relative to a folder, from the current folder upwards to the root of its drive. Callers
// that look under the program folder make it current first (or use the FromProgramDir form).
#pragma once
#include <cstddef>
#include <cstdio>

#include "list/list.h"

enum { FILESEARCH_PATH_MAX = 260, FILESEARCH_MODE_FILE = 0, FILESEARCH_MODE_FOLDER = 1 };
// What a search found; callers also take any positive answer as found.
enum {
    FILESEARCH_TOO_LONG = -1,
    FILESEARCH_NOT_FOUND = 0,
    FILESEARCH_AT_NAME = 1,
    FILESEARCH_BY_SEARCH = 2,
};

// The search of findFileInTree, on the drive the name begins with ("X:"; the current drive is
// switched to it for the search and back; a drive that cannot be entered gives 0).
// 2 found by the search, 1 found at the given name, 0 not found, -1 the full path would not fit.
// On success the name buffer (of that size) receives the full path.
int findFileOnDrive(char *name, std::size_t size, int mode);

// The program folder without its trailing separator, cut to size-1. Returns buffer.
char *getProgramDir(char *buffer, std::size_t size);

// Finds the file from the current folder and opens it with the fopen mode. NULL when it is
// missing or does not open; the current folder (at most 260 characters) is then appended to
// the list of searched folders, when one is given.
FILE *openFoundFile(const char *name, const char *mode, Q9List *searched);
// The same with the program folder current for the search; the current folder comes back.
FILE *openFoundFileFromProgramDir(const char *name, const char *mode, Q9List *searched);
// From the current folder, and when that finds nothing, from the program folder.
FILE *findInCwdOrProgramDir(const char *name, const char *mode, Q9List *searched);

// Files matching a FindFirstFile pattern ("*.pws"); 0 when none.
int countMatchingFiles(const char *pattern);
