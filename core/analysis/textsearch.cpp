// textsearch.cpp: the free-text search over the objects' texts and their documents.
#include "analysis/textsearch.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "analysis/analysis_iface.h"
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "analysis/searchgui.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "hook_table.h"
#include "host.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "dialogs/simple_dialog.h"
#include "analysis/rows.h"

namespace {

// The three defaults panic and then answer failure. The empty path and the 0 here make privateCopy
// give up, so scanDocument counts the document as unsearched.
int noFolder(char *buffer, std::size_t size) {
    Q9_PANIC();
    if (buffer && size) buffer[0] = 0;
    return 0;
}
int noCopy(const char *, const char *) {
    Q9_PANIC();
    return 0;
}
void noRemove(const char *) { Q9_PANIC(); }

TextSearchPlatform platformDefaults() { return TextSearchPlatform{noFolder, noCopy, noRemove}; }
TextSearchPlatform g_platform = platformDefaults();
FindInWordAndConvertFn g_convert = nullptr;

// ---- paths ------------------------------------------------------------------------------------
bool sameLetters(const char *a, const char *b, std::size_t n) {
    // There is no check for a terminator, so both texts must have n readable bytes; endsWithDoc
    // makes sure of that by testing the length first.
    for (std::size_t i = 0; i < n; ++i)
        if (lowerCp1252((unsigned char)a[i]) != lowerCp1252((unsigned char)b[i])) return false;
    return true;
}

// ---- matching ---------------------------------------------------------------------------------
enum { ROW_ENTRIES = 8 };

// What the list window needs beside a block a row for its copy: its record, lists and columns.
constexpr int kWindowBlocks = 64;

// The state of one search, handed by reference through all the scan functions. It starts zeroed,
// so an empty folder means that none has been made yet. The words, the rows and the outcome belong
// to the caller. Once stopped is set it stays set, and the loops test it before they go on.
struct Scan {
    Q9Window diagram; // looked up again after a box; NULL for an Env of no window
    Env *env;
    char *const *words;
    int count;
    char separator;
    TextSearchOptions options;
    Q9List *rows;
    TextSearchOutcome *outcome;
    char folder[TEXTSEARCH_PATH_MAX + 1]; // the private folder, made at the first document
    int copies;
    bool stopped; // the budget is spent or the diagram has gone: nothing more is looked at
    char entries[ROW_ENTRIES][ROW_ATTRIBUTE_SIZE]; // the row being made
};

// qsort passes pointers to the array's elements, which are pointers themselves, hence the extra
// level. The order is by byte value, not by alphabet.
int compareWords(const void *a, const void *b) {
    return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

// The words joined by the separator; the words that would not fit are left out.
void joinWords(const char *const *words, int count, char separator, char *out, std::size_t size) {
    std::size_t used = 0;
    out[0] = 0;
    for (int w = 0; w < count; ++w) {
        std::size_t len = std::strlen(words[w]);
        // The 2 stands for a separator and the terminator. With size 10, "abcd" passes (0+4+2) and
        // "efg" after it passes too (4+3+2 = 9), leaving 8 characters. The first word that fails
        // ends the loop, so a shorter one behind it is left out as well.
        if (used + len + 2 >= size) break;
        if (w) out[used++] = separator;
        std::memcpy(out + used, words[w], len + 1);
        used += len;
    }
}

// The entry KEY=value into the scratch row; an empty value gives none, as in every row.
void addEntry(Scan &s, Q9List *row, const char *key, const char *value) {
    // A skipped value takes no slot, so an entry's position says nothing about its column; the key
    // in front of the value does.
    if (!value || !*value || row->count >= ROW_ENTRIES) return;
    char *entry = s.entries[row->count];
    make_namedstring(entry, sizeof s.entries[0], translate(key), value);
    // The row points into the scratch entries, which the next matching line overwrites. It must
    // therefore be copied before it is kept.
    row->elements[row->count++] = entry;
}

// Room for one more row and, when the list opens, the window's copy of every row: the search
// stops short of the allocator's limit, however many lines match.
bool roomForRow(Scan &s) {
    // With 100 rows kept this asks for 166 blocks: 100 for the window's copies, 2 for the new row
    // and its copy, and 64 for the window itself.
    if (wallocHasRoom((int)s.rows->count + 2 + kWindowBlocks)) return true;
    s.stopped = true;
    s.outcome->stoppedAtBudget = 1;
    return false;
}

// After a box the diagram may have been closed; its objects are then gone with it.
bool diagramStillOpen(Scan &s) {
    // The Env is compared as well as the window, so a window that now belongs to another diagram
    // does not pass. Only the pointer is compared; s.env is not read, since it may be gone.
    if (!s.diagram || (isChildWindow(s.diagram) && GetChildEnv(s.diagram) == s.env)) return true;
    s.stopped = true;
    s.outcome->diagramGone = 1;
    return false;
}

// After a box the object may have left the diagram; its texts are not looked at then.
bool objectStillThere(const Scan &s, const Q9Obj *o) {
    // The test of stopped must come first: when the diagram has gone, s.env may not be read for
    // the lookup.
    return !s.stopped && findPtrIndex(s.env->objTab, &s.env->nextObj, o) >= 0;
}

// One text's lines matched; a row per line with a hit, numbered from firstNumber. A row is one
// block: its entries are made in the scan's scratch row and kept as a compact copy.
void matchLines(Scan &s, Q9Obj *o, const char *element, const char *const *lines, int lineCount, int firstNumber = 1) {
    int found[TEXTSEARCH_WORD_ARRAY];
    for (int i = 0; i < lineCount && !s.stopped; ++i) {
        const char *line = lines[i];
        if (!line) continue;
        // A line without hits asks for no room, so the search counts as stopped only when a row is
        // really left out.
        int hits = countLineHits(line, s.words, s.count, s.options, found);
        if (hits <= 0 || !roomForRow(s)) continue;
        const char *chosen[TEXTSEARCH_WORD_ARRAY];
        int n = 0;
        for (int w = 0; w < s.count; ++w)
            if (found[w]) chosen[n++] = s.words[w];
        // Sorting gives the same TRÄFFORD value for the same set of words whatever order they were
        // typed in: both "b,a" and "a,b" show as "a,b". When any word is enough, only those found
        // in this line are listed.
        std::qsort(chosen, (std::size_t)n, sizeof chosen[0], compareWords);
        char joined[TEXTSEARCH_WORDS_MAX * 2 + 2];
        joinWords(chosen, n, s.separator, joined, sizeof joined);
        // The row and its slots live on the stack and the texts in the scan's scratch entries, so
        // a line costs no allocation until the compact copy is made.
        void *slots[ROW_ENTRIES];
        Q9List row{slots, 0, ROW_ENTRIES};
        char number[16];
        addEntry(s, &row, "NAMN", o->name);
        addEntry(s, &row, "TRÄFFORD", joined);
        std::snprintf(number, sizeof number, "%d", hits);
        addEntry(s, &row, "TRÄFFAR", number);
        addEntry(s, &row, "TYP", object_kind_name(o, KIND_NOUN_BARE));
        addEntry(s, &row, "BETECKNING", get_object_label(o));
        addEntry(s, &row, "TEXTELEMENT", element);
        // For an object's list the index supplies the number, for example 1 + 2 = 3 for the third
        // line. A file comes in one line at a time, with i at 0 and its line number in
        // firstNumber.
        std::snprintf(number, sizeof number, "%d", firstNumber + i);
        addEntry(s, &row, "RADNUMMER", number);
        addEntry(s, &row, "TEXTRAD", line);
        Q9List *kept = compactRowCopy(&row);
        // The list owns the copy only once it has been appended; after a failure it must be freed
        // here or it would leak.
        if (kept && !appendlist(s.rows, kept)) freeCompactRow(kept);
    }
}

// The text counts as one line even if it contains line breaks, so its row has the number 1 and
// match-all looks at the whole of it.
void matchText(Scan &s, Q9Obj *o, const char *element, const char *text) {
    const char *lines[1] = {text};
    if (text) matchLines(s, o, element, lines, 1);
}

void matchStrlist(Scan &s, Q9Obj *o, const char *element, const strlist *list) {
    if (!list || list->count <= 0) return;
    matchLines(s, o, element, list->items, list->count);
}

// The lines of a file matched one at a time.
void matchFile(Scan &s, Q9Obj *o, const char *element, const char *path, const char *shownPath) {
    // A path that isLocalPicturePath refuses is not opened and ends in the same box as a missing
    // file. The box names shownPath, because path may be the converted copy in the private folder,
    // which the user has never seen.
    FILE *f = isLocalPicturePath(path) ? host().openFile(path, "rb") : nullptr;
    if (!f) {
        lockedBoxF(s.diagram, nullptr, Q9_MB_OK, translate("Information"), translate("Dokumentreferensen \"%s\" finns ej"), shownPath);
        // The result is not needed here: a closed diagram sets s.stopped, and the callers test
        // that before they touch the object again.
        diagramStillOpen(s);
        return;
    }
    char line[TEXTSEARCH_LINE_MAX + 1];
    const char *lines[1] = {line};
    int number = 0;
    // A line longer than the buffer is matched by its beginning.
    while (!s.stopped && readTextLine(f, line, sizeof line) != TEXTLINE_END) matchLines(s, o, element, lines, 1, ++number);
    std::fclose(f);
}

// The file's name without its folders: a document path may use either slash.
const char *documentName(const char *path) {
    // A colon counts as a divider too, so "c:plan.doc" gives "plan.doc". A path that ends in a
    // divider gives an empty name.
    const char *name = path;
    for (const char *c = path; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
    return name;
}

bool endsWithDoc(const char *path) {
    std::size_t n = std::strlen(path);
    // The length must exceed 4, so a bare ".doc" is refused. "PLAN.DOC" passes because case is
    // ignored, while "plan.docx" does not.
    return n > 4 && sameLetters(path + n - 4, ".doc", 4);
}

// Copies the document into the private folder; 1 and the copy's path.
int privateCopy(Scan &s, const char *path, char *copy, std::size_t size) {
    // The folder is made once and shared by all documents of the search. On failure the path is
    // emptied again, so that scanTextSearch does not remove a folder that was never made and the
    // next document tries afresh.
    if (!s.folder[0] && !g_platform.makePrivateFolder(s.folder, sizeof s.folder)) {
        s.folder[0] = 0;
        return 0;
    }
    // The running number keeps documents of the same name from different folders apart, as in
    // "1-plan.doc" and "2-plan.doc"; copyFileExclusive would refuse the second one otherwise.
    int n = std::snprintf(copy, size, "%s%c%d-%s", s.folder, PATH_SEPARATOR, ++s.copies, documentName(path));
    // A cut path would name another file, so it counts as a failure.
    if (n < 0 || (std::size_t)n >= size) return 0;
    return g_platform.copyFileExclusive(path, copy);
}

void scanDocument(Scan &s, Q9Obj *o, const Q9List *reference) {
    // Element 1 of a reference is its path; element 0 is the caption and the elements from 2 on
    // are the summary.
    if (!reference || reference->count < 2 || !reference->elements[1]) return;
    char path[TEXTSEARCH_PATH_MAX + 2];
    const char *given = static_cast<const char *>(reference->elements[1]);
    if (*given == '"') ++given;
    // A name too long is not searched, never a cut one that names another file.
    if (std::strlen(given) >= sizeof path) {
        s.outcome->documentsUnsearched = 1;
        return;
    }
    std::snprintf(path, sizeof path, "%s", given);
    std::size_t n = std::strlen(path);
    // The opening and the closing quote are removed independently of each other, so a path with
    // just one of them works too.
    if (n && path[n - 1] == '"') path[--n] = 0;
    // The content decides before the name does: a ".doc" file that holds plain text is searched
    // directly and needs no library. A file that cannot be opened is passed over without a box.
    int text = isTextFile(path);
    if (text < 0) return;
    if (text == 1) {
        matchFile(s, o, documentName(path), path, path);
        return;
    }
    // Other binary files are passed over and do not set documentsUnsearched, which is kept for
    // word documents.
    if (!endsWithDoc(path)) return;
    char copy[TEXTSEARCH_PATH_MAX * 2 + 16];
    // The library is tested first, so that no folder or copy is made when nothing could convert
    // the document.
    if (!g_convert || !privateCopy(s, path, copy, sizeof copy)) {
        s.outcome->documentsUnsearched = 1;
        return;
    }
    // The library works on the private copy, because it writes its text file beside the path it is
    // given. Its flag means ignore case, the reverse of caseDistinguished.
    int result = g_convert(copy, const_cast<char **>(s.words), s.count, s.options.caseDistinguished ? 0 : 1, 1, 1);
    // No match is a proper answer, not a failure, so the user is not told that the document went
    // unsearched.
    if (result == WORDSEARCH_NO_MATCH) return;
    if (result != 0) {
        s.outcome->documentsUnsearched = 1;
        return;
    }
    char converted[sizeof copy + 8];
    std::snprintf(converted, sizeof converted, "%s_txt", copy);
    // The converted text is searched line by line like any text file, so match-all must hold
    // within one line here. The rows and a possible box carry the original document's name and
    // path.
    matchFile(s, o, documentName(path), converted, path);
}

// A document's box lets the program run: its dialog may have replaced the list meanwhile, so
// the list is read again from the object for every reference.
void scanDocuments(Scan &s, Q9Obj *o) {
    // The object is checked before its properties are read, in the first round as well as after
    // each document, since the previous one may have put up a box.
    for (uint32_t i = 0; objectStillThere(s, o); ++i) {
        const role_record *p = get_object_properties(o);
        const Q9List *refs = p ? p->documentReferences : nullptr;
        if (!refs || i >= refs->count) return;
        scanDocument(s, o, static_cast<const Q9List *>(refs->elements[i]));
    }
}

void scanReferenceFields(Scan &s, Q9Obj *o, const role_record *p) {
    const Q9List *refs = p->documentReferences;
    char element[96];
    // No box is put up in this loop, so p and its list stay valid throughout, unlike in
    // scanDocuments.
    for (uint32_t i = 0; !s.stopped && refs && i < refs->count; ++i) {
        const Q9List *r = static_cast<const Q9List *>(refs->elements[i]);
        if (!r) continue;
        // Numbers start at 1 and follow the position in the list, so an empty slot still uses one
        // up.
        int number = (int)i + 1;
        if (r->count > 0) {
            std::snprintf(element, sizeof element, translate("Referens %d, ledtext"), number);
            matchText(s, o, element, static_cast<const char *>(r->elements[0]));
        }
        if (r->count > 1) {
            std::snprintf(element, sizeof element, translate("Referens %d, sökväg"), number);
            matchText(s, o, element, static_cast<const char *>(r->elements[1]));
        }
        if (r->count > 2) {
            std::snprintf(element, sizeof element, translate("Referens %d, sammanfattning"), number);
            // A reference with 5 elements has 3 summary lines, numbered 1 to 3 in their rows.
            matchLines(s, o, element, reinterpret_cast<const char *const *>(r->elements + 2), (int)r->count - 2);
        }
    }
}

void scanObject(Scan &s, Q9Obj *o) {
    switch (o->id) {
    case PIPE_Q9:
    case PROCESS_Q9:
    case BORDER_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: {
        if (!get_object_properties(o)) return;
        // The designation is matched before the documents, because it is read from the properties
        // just tested; after scanDocuments these may have been replaced.
        matchText(s, o, translate("beteckning"), get_object_properties(o)->shortDesignation);
        scanDocuments(s, o);
        // A box about a document may have outlived the diagram or the object: neither is touched
        // then, and what the object holds now is read afresh.
        if (!objectStillThere(s, o)) return;
        role_record *p = get_object_properties(o);
        if (!p) return;
        matchStrlist(s, o, translate("sammanfattning"), p->shortText);
        matchStrlist(s, o, translate("beskrivning"), p->freeText);
        matchStrlist(s, o, translate("anteckningar"), p->notes);
        matchStrlist(s, o, translate("logg"), p->log);
        scanReferenceFields(s, o, p);
        return;
    }
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case LINK_Q9:
    case REFERENCE_Q9: {
        // Each of the five classes holds its own props member, so the object must be cast to its
        // real type to reach it. The inner default can only be a reference, as the outer cases
        // admit no other kind.
        const text_record *t = nullptr;
        switch (o->id) {
        case EVENT_Q9: t = &static_cast<Event *>(o)->props; break;
        case SIGNAL_Q9: t = &static_cast<Signal *>(o)->props; break;
        case TERMINAL_Q9: t = &static_cast<Terminal *>(o)->props; break;
        case LINK_Q9: t = &static_cast<Link *>(o)->props; break;
        default: t = &static_cast<Reference *>(o)->props; break;
        }
        matchText(s, o, translate("beteckning"), get_object_label(o));
        matchStrlist(s, o, translate("beskrivning"), t->lines);
        return;
    }
    case TEXTNOTE_Q9: {
        TextNote *n = static_cast<TextNote *>(o);
        matchText(s, o, translate("beteckning"), n->designation);
        matchStrlist(s, o, translate("innehåll"), n->lines);
        return;
    }
    // Objects of other kinds have no text that is searched and give no rows.
    default: return;
    }
}

} // namespace

const TextSearchPlatform &textSearchPlatform() { return g_platform; }
TextSearchPlatform defaultTextSearchPlatform() { return platformDefaults(); }
TextSearchPlatform setTextSearchPlatform(const TextSearchPlatform &t) {
    return takeHookEntries(g_platform, t, platformDefaults());
}

FindInWordAndConvertFn wordSearchFunction() { return g_convert; }
// The previous function is returned so that a caller can put it back. With NULL set, word
// documents are counted as unsearched.
FindInWordAndConvertFn setWordSearchFunction(FindInWordAndConvertFn f) {
    FindInWordAndConvertFn previous = g_convert;
    g_convert = f;
    return previous;
}

unsigned char lowerCp1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
    // The capitals from 0xC0 to 0xDE lie 32 below their small letters, for example 0xC5 (Å) and
    // 0xE5 (å). 0xD7 is the multiplication sign and stays as it is. The four capitals outside the
    // range have other distances and are listed one by one.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (unsigned char)(c + 32);
    switch (c) {
    case 0x8A: return 0x9A; // Š
    case 0x8C: return 0x9C; // Œ
    case 0x8E: return 0x9E; // Ž
    case 0x9F: return 0xFF; // Ÿ
    default: return c;
    }
}

int isTextFile(const char *path) {
    if (!isLocalPicturePath(path)) return -1;
    FILE *f = host().openFile(path, "rb");
    if (!f) return -1;
    unsigned char bytes[TEXTSEARCH_TEST_BYTES];
    // Only the first 1,024 bytes are judged; what follows them does not change the answer. An
    // empty file has no byte to refuse and counts as text.
    std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // A read error answers 0 rather than -1, so scanDocument goes on to look at the name's ending
    // instead of dropping the file.
    if (failed) return 0;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = bytes[i];
        if (c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c <= 125)) continue;
        // Beyond plain ASCII only these Windows-1252 codes pass, and a single other byte makes the
        // file non-text. An "å" stored as UTF-8 starts with 195, which is not among them, so such
        // a file is refused.
        if (c == 146 || c == 180 || c == 196 || c == 197 || c == 214 || c == 228 || c == 229 || c == 246) continue;
        return 0;
    }
    return 1;
}

// The words returned point into the buffer, so it must outlive them and stay unchanged while they
// are used.
int prepareSearchWords(const char *text, char separator, const TextSearchOptions &options, char *buffer,
                       std::size_t size, char **words, int max) {
    if (!buffer || size == 0 || !words || max <= 0) return 0;
    buffer[0] = 0;
    if (!text) return 0;
    std::size_t n = 0;
    if (options.onBlanks) {
        for (const char *c = text; *c && n + 1 < size && n < TEXTSEARCH_WORDS_MAX; ++c) buffer[n++] = *c;
    } else {
        const char *c = text;
        while (*c == ' ') ++c;
        // Leading blanks are gone by now and a run of blanks shrinks to one: "  röd   bil" becomes
        // "röd bil". A single blank at the end is kept.
        for (; *c && n + 1 < size && n < TEXTSEARCH_WORDS_MAX; ++c) {
            if (*c == ' ' && n > 0 && buffer[n - 1] == ' ') continue;
            buffer[n++] = *c;
        }
    }
    buffer[n] = 0;
    // countLineHits lowers the line but not the words, so they must be lowered here or a capital
    // in a word would never match.
    if (!options.caseDistinguished)
        for (char *c = buffer; *c; ++c) *c = (char)lowerCp1252((unsigned char)*c);
    char *pieces[TEXTSEARCH_WORD_ARRAY];
    int count = splitAtChar(buffer, pieces, max < TEXTSEARCH_WORD_ARRAY ? max : TEXTSEARCH_WORD_ARRAY, separator);
    int distinct = 0;
    for (int i = 0; i < count; ++i) {
        // Empty pieces and repeated words are dropped and the first occurrence keeps its place:
        // "a,,b,a" split at the comma gives "a" and "b". Without this a repeated word would count
        // its hits twice.
        if (!pieces[i] || !*pieces[i]) continue;
        bool seen = false;
        for (int j = 0; j < distinct && !seen; ++j) seen = std::strcmp(words[j], pieces[i]) == 0;
        if (!seen) words[distinct++] = pieces[i];
    }
    return distinct;
}

int countLineHits(const char *line, char *const *words, int count, const TextSearchOptions &options, int *found) {
    if (!line || !words) return 0;
    char lowered[TEXTSEARCH_LINE_MAX + 1];
    const char *text = line;
    if (!options.caseDistinguished) {
        std::size_t n = 0;
        // A longer line is cut to 1,023 characters for the lowered copy. When case is
        // distinguished the caller's line is searched directly, in its full length.
        for (; line[n] && n < TEXTSEARCH_LINE_MAX; ++n) lowered[n] = (char)lowerCp1252((unsigned char)line[n]);
        lowered[n] = 0;
        text = lowered;
    }
    int total = 0;
    for (int w = 0; w < count; ++w) {
        int hits = 0;
        // The search resumes one character after the last hit, not after the whole word, so "aa"
        // occurs 3 times in "aaaa".
        if (words[w] && *words[w])
            for (const char *at = std::strstr(text, words[w]); at; at = std::strstr(at + 1, words[w])) ++hits;
        if (found) found[w] = hits > 0;
        // With match-all the first missing word settles the line. The marks already set for
        // earlier words are cleared, so found never shows a partial match.
        if (!hits && !options.matchAny) {
            if (found)
                for (int k = 0; k < count; ++k) found[k] = 0;
            return 0;
        }
        total += hits;
    }
    return total;
}

int separatorCandidates(const char *wordText, char *out, std::size_t size) {
    static const char kCandidates[] = ",;/!@#$%&(){}[]+?\\<>|:._*-^~\xA8\xA4=";
    int n = 0;
    if (!out || size == 0) return 0;
    // The candidates are tried in the order of the list. For the word text "a,b/c" the result is
    // ";!@"; without a word text it is ",;/". A small buffer gives fewer than three, as one place
    // is kept for the terminator.
    for (const char *c = kCandidates; *c && n < 3 && (std::size_t)n + 1 < size; ++c)
        if (!wordText || !std::strchr(wordText, *c)) out[n++] = *c;
    out[n] = 0;
    return n;
}

void scanTextSearch(Q9Window diagram, Env *env, char *const *words, int count, char separator,
                    const TextSearchOptions &options, Q9List *rows, TextSearchOutcome *outcome) {
    TextSearchOutcome ignored{};
    // The flags are only ever set, never cleared, so the caller passes a zeroed outcome.
    if (!outcome) outcome = &ignored;
    if (!env || !rows || count <= 0) return;
    Scan *s = static_cast<Scan *>(wcalloc(1, sizeof(Scan)));
    s->diagram = diagram;
    s->env = env;
    s->words = words;
    s->count = count;
    s->separator = separator;
    s->options = options;
    s->rows = rows;
    s->outcome = outcome;
    // Decided once, so that a change of the marking during a box cannot switch the scan from one
    // table to the other halfway.
    const bool marked = env->nextMarked > 0;
    // The stopped test stands first because env must not be read once the diagram has gone. The
    // count is read afresh in each round, as a box may let the table change.
    for (int i = 0; !s->stopped && i < (marked ? env->nextMarked : env->nextObj) && i < ENV_TABLE_SIZE; ++i)
        if (Q9Obj *o = marked ? env->markTab[i] : env->objTab[i]) scanObject(*s, o);
    // The copies and their converted texts go with the folder, also when the search stopped early.
    if (s->folder[0]) g_platform.removeFolder(s->folder);
    wfree(s);
}

namespace {

// The diagram's record while its window is open, else NULL.
Env *openDiagram(Q9Window diagram) { return diagram && isChildWindow(diagram) ? GetChildEnv(diagram) : nullptr; }

// The boxes that qualify the result: hits left out for want of memory, documents not searched.
void tellWhatWasLeftOut(const TextSearchOutcome &outcome, int kept) {
    if (outcome.stoppedAtBudget)
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Fritextsökning"),
                    translate("Sökningen stoppades efter %d träffrader: fler ryms inte i arbetsminnet."), kept);
    if (outcome.documentsUnsearched)
        messageBoxF(nullptr, Q9_MB_ICONINFORMATION, translate("Information"), "%s",
                    translate("Microsoft Word är ej tillgängligt.\n\nKunde inte söka igenom de Word-filer\nsom finns i "
                              "dokumentreferenslistan.\n"));
}

} // namespace

void runTextSearch(Q9Window diagram, const char *wordText, char separator, int matchAny, int caseDistinguished,
                   int onBlanks) {
    Env *env = openDiagram(diagram);
    if (!env) {
        messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Fritextsökning"), "%s",
                    translate("Diagrammet som textsökningen gällde är stängt."));
        return;
    }
    TextSearchOptions options{matchAny, caseDistinguished, onBlanks};
    char buffer[TEXTSEARCH_WORDS_MAX + 1];
    char *words[TEXTSEARCH_WORD_ARRAY];
    int count = prepareSearchWords(wordText, separator, options, buffer, sizeof buffer, words, TEXTSEARCH_WORD_ARRAY);
    // A text of nothing but separators leaves no word, and the call then ends without a box.
    if (count <= 0) return;
    Q9List *rows = createlist(64);
    if (!rows) return;
    TextSearchOutcome outcome{};
    scanTextSearch(diagram, env, words, count, separator, options, rows, &outcome);
    const int kept = (int)rows->count;
    if (!outcome.diagramGone) {
        // No rows after a stop at the budget does not mean that nothing matched, so the no-hit box
        // is held back then.
        if (kept == 0 && !outcome.stoppedAtBudget) {
            char joined[TEXTSEARCH_WORDS_MAX * 2 + 2];
            joinWords(words, count, ' ', joined, sizeof joined);
            messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Fritextsökning"), translate("Inga träffar på \"%s\""),
                        joined);
        }
        // Said before the list, which runs until the user closes it.
        tellWhatWasLeftOut(outcome, kept);
    }
    // The diagram is looked up once more, since the boxes just shown may have let the user close
    // it.
    if (kept > 0 && !outcome.diagramGone && openDiagram(diagram)) {
        if (isSearchGuiOpen() && getSearchGuiWindow()) searchView().destroy(getSearchGuiWindow());
        strlist *commands = nullptr;
        // Destroying the earlier list window may have had effects of its own, so the record is
        // fetched anew and not reused from the start of the function.
        env = openDiagram(diagram);
        if (env && strlist_create(&commands, 4) && commands) {
            char line[1024];
            strlist_append(commands, "dölj");
            // The column names go through the same translation as the keys in matchLines;
            // otherwise they would not match the rows' entries. NAMN is in every row of a named
            // object but is not among the columns chosen here.
            std::snprintf(line, sizeof line, "%s %s %s %s %s %s %s %s", "kolumnlista", translate("TRÄFFORD"),
                          translate("TRÄFFAR"), translate("TYP"), translate("BETECKNING"), translate("TEXTELEMENT"),
                          translate("RADNUMMER"), translate("TEXTRAD"));
            strlist_append(commands, line);
            strlist_append(commands, "visa");
            openListWindowWithCommands(diagram, env->instance, rows, commands, translate("Fritextsökning"));
            strlist_free(commands);
        }
    }
    // The window has its own copy of the rows and has closed by now. Every path that created the
    // list ends here, with or without a window.
    freeCompactRows(rows);
}
