// dialog_text.cpp: edit-control texts to and from string lists.
#include "dialogs/dialog_text.h"

#include <cstdio>
#include <cstring>

#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "model/object_utility.h"

namespace {
// Counts up to the first line feed or the terminator, or to maxLine when that is positive; a
// carriage return does not stop it. joinControlLines measures and copies with this same count, so
// its block size and its writes agree.
std::size_t shownLength(const char *line, int maxLine) {
    std::size_t n = 0;
    while (line[n] && line[n] != '\n' && (maxLine <= 0 || n < (std::size_t)maxLine)) ++n;
    return n;
}
} // namespace

char *joinControlLines(const strlist *text, int maxLine, int32_t *lines) {
    const int32_t count = text ? text->count : 0;
    // One byte for the terminator, then two per line for CR LF. "ab" and "c" reserve 1 + 4 + 3 = 8
    // bytes and use 6, because the first line gets no separator.
    std::size_t total = 1;
    for (int32_t i = 0; i < count; ++i) total += shownLength(text->items[i] ? text->items[i] : "", maxLine) + 2;
    char *out = static_cast<char *>(wmalloc2(total));
    std::size_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char *line = text->items[i] ? text->items[i] : "";
        if (i > 0) {
            out[at++] = '\r';
            out[at++] = '\n';
        }
        const std::size_t n = shownLength(line, maxLine);
        std::memcpy(out + at, line, n);
        at += n;
    }
    out[at] = 0;
    if (lines) *lines = count;
    return out;
}

int readControlLines(strlist *text, const char *controlText) {
    if (!text) return 0;
    strlist_clear(text);
    // The list is already cleared here, so an empty text leaves no lines; the loop below would
    // append one empty line for it.
    if (!controlText || !*controlText) return 1;
    const char *p = controlText;
    for (;;) {
        std::size_t n = 0;
        while (p[n] && p[n] != '\r' && p[n] != '\n') ++n;
        char *line = static_cast<char *>(wmalloc2(n + 1));
        std::memcpy(line, p, n);
        line[n] = 0;
        strlist_append(text, line);
        wfree(line);
        p += n;
        // Tested after the append, so whatever follows the last line end still counts as a line:
        // "a" with CR LF behind it gives "a" and an empty line.
        if (!*p) break;
        if (p[0] == '\r' && p[1] == '\n') p += 2;
        else ++p;
    }
    return 1;
}

const char *editorPrintMessage(int result) {
    switch (result) {
    // The codes without a case of their own, such as EDITOR_PRINT_NO_FILE and EDITOR_PRINT_FAILED,
    // share the default text.
    case EDITOR_PRINT_DONE: return "\n          Utskrift klar          \n\n";
    case EDITOR_PRINT_WRITE_FAILED: return "Fel vid mellanlagring av utskrift";
    case EDITOR_PRINT_EMPTY: return "Det finns ingen text att skriva ut";
    case EDITOR_PRINT_NO_PRINTER: return "Hittade inte någon skrivare.\n\nVälj standardskrivare och försök igen.\n\n";
    default: return "Kunde inte slutföra förberedelser\nför utskrift";
    }
}

char *objectWindowTitleText(char *buffer, int size, const char *diagramFile, const char *label, const Q9Obj *o) {
    if (!buffer || size <= 0) return buffer;
    // Cut to the buffer and still terminated when too long; a NULL object leaves its two parts
    // empty.
    std::snprintf(buffer, (std::size_t)size, "%s %s, %s %s %s", translate("Diagram"),
                  fileNamePart(diagramFile ? diagramFile : ""), translate(label ? label : ""),
                  o ? object_kind_name(o, KIND_NOUN_INDEFINITE) : "", o ? get_object_label(o) : "");
    return buffer;
}
