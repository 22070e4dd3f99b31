// terms.cpp: the term table, its two language files and translate.
#include "frame/terms.h"

#include <cstring>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"

namespace {

// Fills one fixed table with pairs of term and translation from two text files and looks texts up
// in it. loadLanguage passes terms.txt and then language.txt to readLanguageFile, which splits a
// line at its first colon and keeps the pair only if conversionsMatch finds the same printf
// arguments on both sides. translate searches from the start, so the first entry read for a term
// wins. The table owns its strings, and a translation handed out is valid only until
// freeLanguageTable. A missing language.txt is only recorded during loading;
// reportLanguageFileError shows the message.
struct Term {
    char *term;
    char *translation;
};

Term g_terms[TERM_TABLE_SIZE];
int g_termCount = 0;

// Stays 1 until setLanguageFileMissing changes it; 0 makes reportLanguageFileError speak.
int g_languageFileStatus = 1;
char g_languageFilePath[TERM_PATH_MAX + 1] = "";

const char *const kProduct = "Q9Lens";

// ---- printf conversions -----------------------------------------------------------------------

enum ConvClass { SIGNED = 1, UNSIGNED, CHARACTER, REAL, STRING, POINTER, STAR };
// Both values lie outside the kind codes, which start at 1.
enum { INVALID = -1, END = 0 };
enum { WIDTH_LIMIT = 1024 };

// The next argument a format takes from p on: a kind code (class plus length modifier), END, or
// INVALID for a conversion printf cannot be trusted with. '*' widths come out as STAR first.
struct ConvScanner {
    const char *p;
    int pendingStars = 0; // STARs still to hand out before the conversion itself
    int pendingKind = END;

    // Hands out one argument per call, those for '*' before the value, in the order printf takes
    // them: "%*d" gives STAR, then SIGNED, then END.
    int next() {
        if (pendingStars > 0) {
            --pendingStars;
            return STAR;
        }
        if (pendingKind != END) {
            int k = pendingKind;
            pendingKind = END;
            return k;
        }
        for (;;) {
            while (*p && *p != '%') ++p;
            if (!*p) return END;
            ++p;
            if (*p == '%') {
                ++p;
                continue;
            }
            return conversion();
        }
    }

    bool number() { // digits at p; false when above the limit
        long value = 0;
        while (*p >= '0' && *p <= '9') {
            // Adding stops once the value is above the limit, so a long row of digits cannot
            // overflow, yet all of them are skipped. Without digits the value is 0 and passes.
            if (value <= WIDTH_LIMIT) value = value * 10 + (*p - '0');
            ++p;
        }
        return value <= WIDTH_LIMIT;
    }

    int conversion() {
        // An excessive width or precision is only noted here, so that the pointer still moves past
        // the whole conversion and the scan can go on behind it.
        bool bad = false;
        int stars = 0;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        if (*p == '*') {
            ++stars;
            ++p;
        } else if (!number()) {
            bad = true;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++stars;
                ++p;
            } else if (!number()) {
                bad = true;
            }
        }
        int length = 0;
        // The two-letter modifiers are tested first; otherwise "ll" would be taken as "l" with a
        // stray letter after it.
        if (p[0] == 'h' && p[1] == 'h') length = 1, p += 2;
        else if (p[0] == 'l' && p[1] == 'l') length = 2, p += 2;
        else if (*p == 'h') length = 3, ++p;
        else if (*p == 'l') length = 4, ++p;
        else if (*p == 'L') length = 5, ++p;
        else if (*p == 'z') length = 6, ++p;
        else if (*p == 'j') length = 7, ++p;
        else if (*p == 't') length = 8, ++p;
        char c = *p;
        // At the end of the text the pointer stays on the terminator: a lone '%' there gives
        // INVALID, and the next call gives END.
        if (c) ++p;
        int cls = 0;
        if (c && std::strchr("di", c)) cls = SIGNED;
        else if (c && std::strchr("ouxX", c)) cls = UNSIGNED;
        else if (c == 'c') cls = CHARACTER;
        else if (c && std::strchr("fFeEgGaA", c)) cls = REAL;
        else if (c == 's') cls = STRING;
        else if (c == 'p') cls = POINTER;
        if (!cls || bad) return INVALID;
        pendingStars = stars;
        // The classes stay below 16, so class and length never mix: "%d" gives 1 and "%ld" gives 1
        // + 16 * 4 = 65, which do not match, while "%i" equals "%d".
        pendingKind = cls + 16 * length;
        return next();
    }
};

// ---- reading ----------------------------------------------------------------------------------

void readFile(const char *path) {
    FILE *f = host().openFile(path, "rb");
    if (!f) return;
    readLanguageFile(f);
    std::fclose(f);
}

} // namespace

// Walks both formats in step and accepts them only if they reach END together. "%d %s" against "%s
// %d" fails at the first pair, since printf would take the number for a string pointer.
int conversionsMatch(const char *term, const char *translation) {
    if (!term || !translation) return 0;
    ConvScanner a{term}, b{translation};
    for (;;) {
        int ka;
        do ka = a.next(); while (ka == INVALID); // the term's own slips do not count
        int kb = b.next();
        if (kb == INVALID || ka != kb) return 0;
        if (ka == END) return 1;
    }
}

void readLanguageFile(FILE *stream) {
    if (!stream) return;
    char line[TERM_LINE_MAX + 1];
    while (readFittingLine(stream, line, sizeof line, "TERMS")) { // a long line's tail is no term
        // The first colon divides the line, so a translation may contain colons but a term cannot.
        char *colon = std::strchr(line, ':');
        if (!colon) continue;
        *colon = 0;
        const char *translation = colon + 1;
        // With a full table the remaining lines are still read but dropped.
        if (g_termCount >= TERM_TABLE_SIZE) continue;
        if (!conversionsMatch(line, translation)) continue;
        // The line buffer is reused for the next line, so the table needs copies of its own.
        g_terms[g_termCount].term = wstrdup(line);
        g_terms[g_termCount].translation = wstrdup(translation);
        ++g_termCount;
    }
}

void loadLanguage() {
    const char *folder = host().programFolder();
    char path[TERM_PATH_MAX + 1];
    // No separator is added between the folder and the file name.
    std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", "terms.txt");
    readFile(path);

    std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", "language.txt");
    FILE *f = host().openFile(path, "rb");
    if (!f) {
        setLanguageFileMissing(0, path);
        return;
    }
    readLanguageFile(f);
    std::fclose(f);
    // The count covers both files, so the box appears only if terms.txt gave no entry either.
    if (g_termCount == 0 && !gOptions.debug.current)
        messageBoxF(nullptr, Q9_MB_ICONINFORMATION, translate("Information"),
                    translate("The language file [%s] is empty. Swedish is choosen as application "
                              "language for Q9Scribe/Q9Lens."),
                    fileNamePart(path));
}

const char *translate(const char *term) {
    if (!term) return term;
    for (int i = 0; i < g_termCount; ++i)
        if (std::strcmp(g_terms[i].term, term) == 0) return g_terms[i].translation ? g_terms[i].translation : term;
    return term;
}

void reportLanguageFileError(Q9Window) {
    if (g_languageFileStatus != 0) return;
    char title[64];
    std::snprintf(title, sizeof title, "%s: Configuration error", kProduct);
    if (gOptions.debug.current) return;
    messageBoxF(nullptr, Q9_MB_ICONINFORMATION, title,
                "The file \n    %s \nis missing.\n\n\nThere is no language file. Swedish is choosen as "
                "application language for %s.\n\nEs gibt keines Datei für Übersetzung von Swedish zu "
                "Deutch.\n\nIl n'y a pas de fichier pour traduire de suédois en francais.\n\nNo hay "
                "document para traducir de sueco en español.\n\nDer findes ingen fil til oversætning fra "
                "svensk til dansk.\n\nDet finnes ingen fil for oversettning fra svensk til norsk.\n\n",
                g_languageFilePath, kProduct);
}

void setLanguageFileMissing(int status, const char *path) {
    g_languageFileStatus = status;
    // The path is copied because loadLanguage passes a local buffer.
    std::snprintf(g_languageFilePath, sizeof g_languageFilePath, "%s", path ? path : "");
}

void freeLanguageTable() {
    for (int i = 0; i < g_termCount; ++i) {
        wfree(g_terms[i].term);
        wfree(g_terms[i].translation);
        g_terms[i] = Term{nullptr, nullptr};
    }
    // With the count at 0 translate gives each term back unchanged, and a second call frees
    // nothing.
    g_termCount = 0;
}

int termCount() { return g_termCount; }
