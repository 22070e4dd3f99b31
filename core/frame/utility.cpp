// utility.cpp: the frame's shared path, text and lock-count routines.
#include "frame/utility.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"

// ---- paths and names ------------------------------------------------------------------------

const char *fileNamePart(const char *path) {
    if (!path) return path;
    const char *last = nullptr;
    for (const char *p = path; *p; ++p)
        if (isPathSeparator(*p)) last = p;
    if (last) return last + 1;
    // Without a separator the name starts after the last colon: "C:a.txt" gives "a.txt".
    const char *colon = std::strrchr(path, ':');
    return colon ? colon + 1 : path;
}

char *directoryPart(char *path) {
    if (!path) return path;
    char *last = nullptr;
    for (char *p = path; *p; ++p)
        if (isPathSeparator(*p)) last = p;
    // Without a separator there is no folder. The answer is the empty end of the same text, which
    // is left uncut.
    if (!last) return path + std::strlen(path);
    *last = 0;
    // The text now ends before the last separator, and a drive in front is stepped over:
    // "C:\a\b.txt" gives "\a".
    char *colon = std::strchr(path, ':');
    return colon ? colon + 1 : path;
}

char *drivePart(char *text) {
    if (!text) return text;
    // The colon stays with the drive, as in "C:"; a text without one becomes empty.
    char *colon = std::strchr(text, ':');
    if (colon)
        colon[1] = 0;
    else
        text[0] = 0;
    return text;
}

char *appendSuffix(char *text, std::size_t size, const char *suffix) {
    if (!text || !suffix || !*suffix || size == 0) return text;
    std::size_t n = std::strlen(text), s = std::strlen(suffix);
    // The text must be longer than the suffix to count as having it, so ".txt" alone becomes
    // ".txt.txt".
    if (n > s && std::memcmp(text + n - s, suffix, s) == 0) return text;
    if (n >= size - 1) {
        text[size - 1] = 0;
        return text;
    }
    // The suffix is cut to the room left: with size 8, "abcde" and ".txt" give "abcde.t".
    std::size_t room = size - 1 - n;
    std::size_t take = s < room ? s : room;
    std::memcpy(text + n, suffix, take);
    text[n + take] = 0;
    return text;
}

int isBackupName(const char *text) {
    // The test for an empty text also keeps the index below from going before its start.
    if (!text || !*text) return 0;
    return text[std::strlen(text) - 1] == '~';
}

const char *const newDiagramBaseName = "Nytt Diagram";

namespace {
int g_newDiagramCounter = 0;
}

char *newDiagramName(char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    char folder[261] = "";
    if (!host().currentFolder(folder, sizeof folder)) folder[0] = 0;
    std::snprintf(buffer, size, "%s%c%s(%d)", folder, PATH_SEPARATOR, translate(newDiagramBaseName),
                  g_newDiagramCounter);
    // Raised at each call that has a buffer, so the names in one run end in (0), (1), (2) and so
    // on.
    ++g_newDiagramCounter;
    return buffer;
}

// ---- texts ----------------------------------------------------------------------------------

int splitAtChar(char *text, char **array, int max, char separator) {
    if (!text || !array) return 0;
    int n = 0;
    char *p = text;
    // Leading and repeated separators are skipped, so no piece is empty: "a,,b," at ',' gives "a"
    // and "b". The pieces point into the text, which is cut in place, and what follows the last of
    // max pieces is not returned.
    while (n < max) {
        while (*p == separator && *p) ++p;
        if (!*p) break;
        array[n++] = p;
        while (*p && *p != separator) ++p;
        if (!*p) break;
        *p++ = 0;
    }
    return n;
}

namespace {

// Past one argument: up to the next blank outside double quotes, or the end.
const char *skipArgument(const char *p) {
    // Blanks inside quotes do not end the argument: in "a "b c" d" with inner quotes around b c,
    // those quotes hold the blank between b and c.
    while (*p && *p != ' ') {
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') ++p;
            // A quote that is not closed runs to the end; stopping here keeps the step below from
            // passing the terminator.
            if (!*p) break;
        }
        ++p;
    }
    return p;
}

const char *skipBlanks(const char *p) {
    while (*p == ' ') ++p;
    return p;
}

char *copyOf(const char *from, const char *to, bool dropQuotes) {
    // Sized for the text with its quotes, so it is large enough when they are dropped.
    char *copy = static_cast<char *>(wmalloc2((std::size_t)(to - from) + 1));
    char *w = copy;
    for (const char *p = from; p < to; ++p)
        if (!dropQuotes || *p != '"') *w++ = *p;
    *w = 0;
    return copy;
}

// Without copies the pieces point into the text, each ended in place at its blank.
int split(char *text, char **array, int max, bool withRest, bool dropQuotes, bool copies = true) {
    if (!text || !array || max <= 0) return 0;
    int n = 0;
    const char *p = skipBlanks(text);
    // One place is held back for the rest: with max 3, "a b c d" gives "a", "b" and "c d".
    int plain = withRest ? max - 1 : max;
    auto piece = [&](const char *from, const char *to) {
        return copies ? copyOf(from, to, dropQuotes) : text + (from - text);
    };
    while (*p && n < plain) {
        const char *end = skipArgument(p);
        array[n++] = piece(p, end);
        if (!*end) {
            // With p at the end, the test for a rest below finds nothing.
            p = end;
            break;
        }
        // This also happens when copies are made, so the caller's text is changed either way.
        text[end - text] = 0; // split in place at the blank
        p = skipBlanks(end + 1);
    }
    if (withRest && *p) array[n++] = piece(p, p + std::strlen(p));
    return n;
}

} // namespace

// The pieces are allocated copies, quotes included, and pass to the caller.
int splitArguments(char *text, char **array, int max) { return split(text, array, max, true, false); }

int splitArgumentsInPlace(char *text, char **array, int max) { return split(text, array, max, true, false, false); }

// No place is kept for a rest here: arguments beyond max are left out.
int splitArgumentsUnquoted(char *text, char **array, int max) {
    return split(text, array, max, false, true);
}

const char *argumentStart(const char *text, int index, int max) {
    if (!text) return text;
    const char *p = skipBlanks(text);
    for (int n = 0; n < index && *p; ++n) {
        // Keeps the index in step with splitArguments without changing the text: for "a b c d" and
        // max 3, index 2 gives "c d" and index 3 the empty end.
        if (n >= max - 1) return p + std::strlen(p); // the rest argument is the last one
        const char *end = skipArgument(p);
        p = *end ? skipBlanks(end + 1) : end;
    }
    return p;
}

void copyBounded(char *destination, std::size_t size, const char *source) {
    if (!destination || size == 0) return;
    if (!source) source = "";
    // The source is read for at most size - 1 characters, and memmove lets it overlap the
    // destination.
    const std::size_t n = strnlen(source, size - 1);
    std::memmove(destination, source, n);
    destination[n] = 0;
}

char *encodeBlanks(const char *text) {
    enum { LIMIT = 4095 };
    // An empty text is written as "#", so it still stands as a word among blank-separated ones;
    // decodeBlanks turns it back.
    if (!text || !*text) return wstrdup("#");
    std::size_t n = std::strlen(text);
    if (n > LIMIT) n = LIMIT;
    char *copy = static_cast<char *>(wmalloc2(n + 1));
    for (std::size_t i = 0; i < n; ++i) copy[i] = text[i] == ' ' ? '^' : text[i];
    copy[n] = 0;
    return copy;
}

char *decodeBlanks(char *text) {
    if (!text) return text;
    // Only a text that is "#" and nothing more means empty; "#1" stays as it is.
    if (std::strcmp(text, "#") == 0) {
        text[0] = 0;
        return text;
    }
    for (char *p = text; *p; ++p)
        if (*p == '^') *p = ' ';
    return text;
}

const char *listValueOrEmpty(const char *text) {
    const char *value = text ? ns_value(text) : nullptr;
    return value ? value : "";
}

char *composeWithUnderscore(char *buffer, std::size_t size, const char *a, const char *b) {
    if (!buffer || size == 0) return buffer;
    std::snprintf(buffer, size, "%s_%s", a ? a : "", b ? b : "");
    return buffer;
}

const char *skipWhiteSpace(const char *text) {
    if (!text) return text;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\f' || *text == '\r') ++text;
    return text;
}

char *nextBlankWord(char **cursor) {
    // The cursor must point to writable text, as each word is ended in place. At the end it rests
    // on the terminator, so further calls keep answering NULL.
    char *p = *cursor;
    while (*p == ' ') ++p;
    if (!*p) {
        *cursor = p;
        return nullptr;
    }
    char *w = p;
    while (*p && *p != ' ') ++p;
    if (*p) *p++ = 0;
    *cursor = p;
    return w;
}

char *unescapeBackslashes(char *text) {
    if (!text) return text;
    // Writing in place works because the result is never longer than what has been read.
    char *w = text;
    for (const char *r = text; *r; ++r) {
        if (*r != '\\') {
            *w++ = *r;
            continue;
        }
        char c = *++r;
        // Leaving the loop here also keeps its ++r from stepping past the terminator.
        if (!c) break; // a backslash at the very end goes
        switch (c) {
        case '"': *w++ = '"'; break;
        case '\'': *w++ = '\''; break;
        case '\\': *w++ = '\\'; break;
        case 'a': *w++ = '\a'; break;
        case 'b': *w++ = '\b'; break;
        case 'f': *w++ = '\f'; break;
        case 'n': *w++ = '\n'; break;
        case 'r': *w++ = '\r'; break;
        case 't': *w++ = '\t'; break;
        case 'v': *w++ = '\v'; break;
        default: break; // an unknown escape goes with its backslash
        }
    }
    *w = 0;
    return text;
}

int formatSwedishDateTime(char *buffer, std::size_t size, const struct tm *time) {
    // In the order of struct tm, where weekday 0 is Sunday and month 0 is January.
    static const char *const days[7] = {"sön.", "mån.", "tis.", "ons.", "tor.", "fre.", "lör."};
    static const char *const months[12] = {"jan.", "feb.", "mar.", "apr.", "maj.", "jun.",
                                           "jul.", "aug.", "sep.", "okt.", "nov.", "dec."};
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    if (!time) return 0;
    // A broken-down time from outside may hold any numbers: no table is indexed out of range.
    const char *day = time->tm_wday >= 0 && time->tm_wday < 7 ? translate(days[time->tm_wday]) : "";
    const char *month = time->tm_mon >= 0 && time->tm_mon < 12 ? translate(months[time->tm_mon]) : "";
    // The year is widened before 1900 is added, so an extreme tm_year cannot overflow.
    std::snprintf(buffer, size, "%s den %d %s %lld kl: %02d:%02d:%02d", day, time->tm_mday, month,
                  (long long)time->tm_year + 1900, time->tm_hour, time->tm_min, time->tm_sec);
    // Measured in the buffer, since snprintf would count characters that were cut off.
    return (int)std::strlen(buffer);
}

int stampLocalTime(int64_t stamp, struct tm *out) {
    enum : int64_t { FIRST_CHANGE = 315532800 }; // 1 January 1980
    if (!out || stamp < FIRST_CHANGE) return 0;
    const std::time_t t = (std::time_t)stamp;
    // Where time_t is narrower than 64 bits, a stamp that does not survive the cast is refused.
    if ((int64_t)t != stamp) return 0;
#if defined(_WIN32)
    return localtime_s(out, &t) == 0 ? 1 : 0;
#else
    return localtime_r(&t, out) ? 1 : 0;
#endif
}

void layerSetText(unsigned layers, char *buffer, int size) {
    if (!buffer || size <= 0) return;
    // Eight layers take three characters each, and the terminator makes 25, so the sum of lengths
    // below stays within the buffer.
    if (size < 25) {
        std::snprintf(buffer, (std::size_t)size, "%s", "msg_size<25");
        return;
    }
    int n = 0;
    buffer[0] = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (layers & (1u << bit)) n += std::snprintf(buffer + n, (std::size_t)(size - n), "%c, ", '1' + bit);
    // Drops the last comma and blank: layers 5 has bits 0 and 2 set and gives "1, 3".
    if (n >= 2) buffer[n - 2] = 0;
}

// ---- window texts ---------------------------------------------------------------------------

char *modifiedMarkTitle(const char *title, int on, int keepFull, char *out, std::size_t size) {
    if (!out || size == 0) return out;
    char text[1024];
    std::snprintf(text, sizeof text, "%s", title ? title : "");
    std::size_t n = std::strlen(text);
    bool marked = n > 0 && text[n - 1] == '*';
    // A title already marked gets no second star, and one that fills the buffer gets none.
    if (on && !marked && n + 1 < sizeof text) {
        text[n] = '*';
        text[n + 1] = 0;
    } else if (!on && marked) {
        text[n - 1] = 0;
    }
    // The star is at the end, so it stays when the folder goes: "/d/a.txt" marked becomes
    // "a.txt*".
    std::snprintf(out, size, "%s", keepFull ? text : fileNamePart(text));
    return out;
}

const char *menuHelpHintText(const char *itemText, const char *menuName) {
    // One buffer serves all calls, so a hint holds only until the next. Each name is cut to 63
    // bytes.
    static char hint[256];
    std::snprintf(hint, sizeof hint, "Tryck F1 på menyvalet \"%.63s\" i menyn \"%.63s\" för mer information.",
                  itemText ? itemText : "", menuName ? menuName : "");
    return hint;
}

// ---- the lock count -------------------------------------------------------------------------

void fsmSemaphore(int32_t *count, int operation) {
    if (!count) return;
    const FrameHooks &hooks = frameHooks();
    if (operation == FSM_LOCK) {
        // Raised and lowered by pairs around boxes and dialogs: it never nears the limit, but
        // a runaway raise must not overflow.
        if (*count < INT32_MAX) ++*count;
        if (hooks.fsmTraceOn()) hooks.markStatusPart(STATUS_PART_LOCK, 1);
    } else if (operation == FSM_UNLOCK) {
        if (*count > INT32_MIN) --*count;
        // An unlock without its lock is made audible but the count stays negative, and then
        // neither semaphoreBusy nor semaphoreFree answers 1.
        if (*count < 0) {
            beepPattern(4);
            awBeep(1024, 40, fileNamePart(__FILE__), __LINE__);
        }
        if (hooks.fsmTraceOn()) hooks.markStatusPart(STATUS_PART_LOCK, 0);
    }
}

int semaphoreBusy(int32_t count) { return count > 0; }

int semaphoreFree(int32_t count) { return count == 0; }
