// textsearch.h: the free-text search: a list of words looked for in every text of a diagram's
// objects and in the documents they refer to (plain text files read directly, word documents
// through the optional library after a copy into a private folder), one row per matching line.
#pragma once
#include <cstddef>

#include "list/list.h"
#include "q9types.h"

struct Env;

enum {
    TEXTSEARCH_WORDS_MAX = 1023, // characters of the word list
    TEXTSEARCH_WORD_ARRAY = 512, // words a list of 1,023 characters can hold
    TEXTSEARCH_LINE_MAX = 1023,  // characters of a line matched
    TEXTSEARCH_PATH_MAX = 260,
    TEXTSEARCH_TEST_BYTES = 1024,
    WORDSEARCH_NO_MATCH = 1169,
};

struct TextSearchOptions {
    int matchAny;          // 1 any word, 0 all
    int caseDistinguished; // 1, or 0 to compare in lower case
    int onBlanks;          // 1 when blanks belong to the words
};

// FindInWordAndConvert of "WordSearch.dll": writes the document's text to path + "_txt".
typedef int (*FindInWordAndConvertFn)(const char *path, char **words, int count, int ignoreCase, int, int);

// What the search needs of the platform for documents. The front end installs its entries; the
// defaults make no folder (a panic), so documents go unsearched and the user is told.
struct TextSearchPlatform {
    // A new empty folder of this search's own (unique, created exclusively); 1 and its path.
    int (*makePrivateFolder)(char *buffer, std::size_t size);
    // Copies the file; fails (0) when the target exists.
    int (*copyFileExclusive)(const char *from, const char *to);
    // Removes the folder and the files in it.
    void (*removeFolder)(const char *path);
};
const TextSearchPlatform &textSearchPlatform();
TextSearchPlatform defaultTextSearchPlatform();
TextSearchPlatform setTextSearchPlatform(const TextSearchPlatform &table);

// The library's function, NULL when it is not loaded. loadWordSearch (analysis_iface.h) sets it.
FindInWordAndConvertFn wordSearchFunction();
FindInWordAndConvertFn setWordSearchFunction(FindInWordAndConvertFn function);

// 1 text, 0 not text, -1 cannot be opened (device names and network paths are not opened).
int isTextFile(const char *path);
// Windows-1252 lower case of one byte.
unsigned char lowerCp1252(unsigned char c);

// The word list prepared (blanks folded when not searching on them, lower case when case is not
// distinguished) into the buffer and split at the separator; the number of distinct words.
int prepareSearchWords(const char *text, char separator, const TextSearchOptions &options, char *buffer,
                       std::size_t size, char **words, int max);
// The occurrences of the words in the line (overlapping ones count); 0 when match-all misses a
// word. found[i] is set for each word that occurs.
int countLineHits(const char *line, char *const *words, int count, const TextSearchOptions &options, int *found);

// The candidates of the contradiction (search on blanks with a blank separator): of
// ",;/!@#$%&(){}[]+?\<>|:._*-^~¨¤=" those not in the word list, at most three.
int separatorCandidates(const char *wordText, char *out, std::size_t size);

struct TextSearchOutcome {
    int documentsUnsearched; // a word document could not be converted or searched
    int stoppedAtBudget;     // more lines matched than the allocator has room for: the rows end there
    int diagramGone;         // the diagram closed while a box stood: the rows end there
};
// The rows of every matching line of the diagram's objects (the marked ones when any are), each
// a compact row (freed with freeCompactRows). The rows stop where they and the list window's
// copy of them would leave the allocator less than its reserve. diagram is the window of the
// Env, looked up again after a box (NULL for an Env of no window).
void scanTextSearch(Q9Window diagram, Env *env, char *const *words, int count, char separator,
                    const TextSearchOptions &options, Q9List *rows, TextSearchOutcome *outcome);

// The search of the window's "Sök" in the diagram the window was opened for: the rows shown in
// "Fritextsökning", or the no-hit box; refused with a box when that diagram has closed. Hits
// left out and documents not searched are told before the list opens.
void runTextSearch(Q9Window diagram, const char *wordText, char separator, int matchAny, int caseDistinguished,
                   int onBlanks);
