// terms.h: the term table. Every user-visible text is written in Swedish and passed through
// translate; the language files "terms.txt" and "language.txt" of the program folder may give
// translations, one "term:translation" per line.
#pragma once
#include <cstdio>

#include "q9types.h"

enum {
    TERM_TABLE_SIZE = 100, // entries; lines beyond are not stored
    TERM_LINE_MAX = 2047,  // characters a line may hold; a longer one is ignored whole
    TERM_PATH_MAX = 260,
};

// Reads "terms.txt", then "language.txt" (its entries after those of "terms.txt"). Shows the
// empty-language-file box at once (not with -debug); a missing "language.txt" is remembered
// for reportLanguageFileError.
void loadLanguage();
// Appends the lines of one open stream: split at the first ':'; a line without ':' is ignored.
// Language files come from outside: a translation whose printf conversions differ from its
// term's is not taken, so a later format with the translation cannot go wrong.
void readLanguageFile(FILE *stream);
// The translation of the first entry whose term equals the text exactly, else the text itself.
// Never a copy.
const char *translate(const char *term);
// The missing-language-file box (not with -debug); the window is not used.
void reportLanguageFileError(Q9Window window);
// Status 0: "language.txt" failed to open at the path; 1: no complaint.
void setLanguageFileMissing(int status, const char *path);
void freeLanguageTable();
int termCount();

// 1 when the translation's printf conversions are those of the term, in the same order and of
// the same kinds (conversion class and length; '*' widths count), and the translation has no
// conversion that printf cannot take safely (%n, unknown letters, positional arguments, widths
// or precisions above 1,024). Conversions of the term that are not valid are not counted.
int conversionsMatch(const char *term, const char *translation);
