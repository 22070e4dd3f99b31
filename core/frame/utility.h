// utility.h: small routines many parts of the frame share: paths and names, the argument
// splitters of the command line, the blank encoding of texts in blank-separated files, the lock
// count of a diagram window, escapes, the Swedish date text and the layer-set text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

// The separator of the folders in a path. Natively '/' separates too, so the same routines take
// the paths of the host they run on (and __FILE__ for panic).
#if defined(_WIN32)
enum : char { PATH_SEPARATOR = '\\' };
inline bool isPathSeparator(char c) { return c == '\\'; }
#else
enum : char { PATH_SEPARATOR = '/' };
inline bool isPathSeparator(char c) { return c == '\\' || c == '/'; }
#endif

// ---- paths and names ------------------------------------------------------------------------
// After the last separator; without one, after the last ':'; else the path itself. No copy.
const char *fileNamePart(const char *path);
// Cuts the path in place at its last separator; returns what remains after the drive prefix
// (the first ':'), or the empty text when the path has no separator.
char *directoryPart(char *path);
// Cuts the text in place right after its first ':' (the empty text when there is none).
char *drivePart(char *text);
// Appends the suffix unless it is empty or the text is longer than it and already ends with it;
// the result is cut to size-1 characters. Returns the text.
char *appendSuffix(char *text, std::size_t size, const char *suffix);
// 1 when the last character is '~'.
int isBackupName(const char *text);

extern const char *const newDiagramBaseName; // "Nytt Diagram", translated where used
// "<current folder><separator><base name>(<n>)", n counting new diagrams from 0. Returns buffer.
char *newDiagramName(char *buffer, std::size_t size);

// ---- texts ----------------------------------------------------------------------------------
// At most size-1 characters of the text (NULL: the empty text), always terminated; the two may
// overlap. Nothing for a NULL destination or a size of 0.
void copyBounded(char *destination, std::size_t size, const char *source);
// Splits in place at the separator (leading ones skipped, runs count as one); at most max
// pieces are stored and the scan stops there. Returns the number of pieces.
int splitAtChar(char *text, char **array, int max, char separator);
// Splits in place at blanks; a double quote opens a part that runs to the next one, quotes kept.
// The first max-1 arguments are copied (wmalloc2) into the array; text left after them becomes,
// blanks included, argument number max. Returns the count; the caller frees the copies.
int splitArguments(char *text, char **array, int max);
// The same split without copies: the pieces point into the text. Nothing to free.
int splitArgumentsInPlace(char *text, char **array, int max);
// The same scan for at most max arguments, no rest argument, every double quote removed.
int splitArgumentsUnquoted(char *text, char **array, int max);
// Where argument number index (from 0) of splitArguments begins in the text, scanning it
// unchanged; the end of the text when there are fewer arguments. Lets a caller keep the
// original spacing and quotes of what follows an argument.
const char *argumentStart(const char *text, int index, int max);
// Equal texts, compared in place: for short names and values that mostly differ early, where
// a call to strcmp costs more than the comparing.
inline bool sameText(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// The decimal number at the start of the text as "%d" reads it (white space, a sign, digits),
// held at either end of 32 bits instead of overflowing. Returns where its digits end, or NULL
// when it has none (*value is then 0).
// Inline: the formula paths read two a formula.
inline const char *scanInt32(const char *text, int32_t *value) {
    *value = 0;
    if (!text) return nullptr;
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return nullptr;
    const int64_t limit = (int64_t)INT32_MAX + 1;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > limit) v = limit;
    }
    if (negative) v = -v;
    *value = (int32_t)(v > INT32_MAX ? INT32_MAX : v);
    return p;
}
// A new copy (at most 4,095 characters): the empty text becomes "#", every blank '^'.
char *encodeBlanks(const char *text);
// In place: exactly "#" becomes the empty text; otherwise every '^' a blank.
char *decodeBlanks(char *text);
// The value of a named string NAME=value, or "" for NULL or a text without '='.
const char *listValueOrEmpty(const char *text);
// a, '_', b cut to size-1 characters.
char *composeWithUnderscore(char *buffer, std::size_t size, const char *a, const char *b);
// The first character that is not blank, tab, line feed, form feed or carriage return.
const char *skipWhiteSpace(const char *text);
// The next word of the text at *cursor, split off in place at blanks (runs count as one), with
// *cursor moved past it; NULL when no word is left.
char *nextBlankWord(char **cursor);
// In place: \" \' \\ \a \b \f \n \r \t \v become their characters; any other escaped character
// goes with its backslash, and so does a backslash at the end.
char *unescapeBackslashes(char *text);
// "<weekday> den <day> <month> <year> kl: hh:mm:ss" with translated Swedish abbreviations, cut
// to size-1 characters. Returns the length of the text.
int formatSwedishDateTime(char *buffer, std::size_t size, const struct tm *time);
// The local time of a stored time stamp (seconds since 1970) that names a change; 0 when it names
// none: 0 (never), a time before 1980 (the small numbers some files give with a person list or
// the pictures, which no change ever stamped), or one the clock library cannot convert.
int stampLocalTime(int64_t stamp, struct tm *out);
// The layers 1..8 of bits 0..7 as "1, 8"; "msg_size<25" (cut) in a buffer below 25 characters.
void layerSetText(unsigned layers, char *buffer, int size);

// ---- window texts ---------------------------------------------------------------------------
// The title with the modified mark set (on: a '*' appended unless it ends with one) or removed
// (a trailing '*'), then the whole text or, when keepFull is 0, its file-name part, into out.
// The text rule of setTitleModifiedMark; the front end reads and sets the window's title.
char *modifiedMarkTitle(const char *title, int on, int keepFull, char *out, std::size_t size);
// "Tryck F1 på menyvalet \"<item>\" i menyn \"<menu>\" för mer information." with each name cut
// to 63 characters, in a process-wide text overwritten by the next call. The text of
// menuHelpHint; the front end finds the item's text and the menu's name.
const char *menuHelpHintText(const char *itemText, const char *menuName);

// ---- the lock count of a diagram window -----------------------------------------------------
enum { FSM_LOCK = 1, FSM_UNLOCK = 2 };
// Operation 1 raises the count, 2 lowers it, others do nothing. Going below 0 beeps (four beep
// patterns and 1,024 Hz); the count then stays negative. While the state machine's developer
// trace is on, raising paints the red mark in the status bar and lowering removes it.
void fsmSemaphore(int32_t *count, int operation);
int semaphoreBusy(int32_t count); // count > 0
int semaphoreFree(int32_t count); // count == 0
