// xmlwriter.cpp: the sink, the escaping and the element shapes of the XML export. Each piece
// is written straight into the sink's buffer once room for its longest form is made there, so
// a line costs a few bounded copies and no call per character; markup the program is built
// with is copied as whole runs, and a whole element of simple children is one piece.
#include "output/xmlwriter.h"

#include <cstdio>
#include <cstring>

// The pieces are small and called for every line: inlined where they are used.
#if defined(__GNUC__)
#define Q9_XML_INLINE __attribute__((always_inline))
#else
#define Q9_XML_INLINE
#endif

namespace {

// Unicode of Windows-1252 0x80-0x9F; 0 where the code page assigns nothing.
constexpr unsigned short kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr bool startsName(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}
constexpr bool inName(unsigned c) { return startsName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7; }

// What a byte of a text becomes: at most kLongestEscape bytes (n of them; 0 drops it).
constexpr std::size_t kLongestEscape = 7; // "&#8364;"
struct Escape {
    char text[kLongestEscape];
    unsigned char n;
};
static_assert(sizeof(Escape) == 8, "an escape is copied as one 8-byte piece");

// Per byte: 1 may begin a name, 2 may stand in one, 4 is more than a copy in element text,
// 8 in an attribute value; and what it becomes in each.
struct ByteClasses {
    unsigned char of[256];
    Escape inText[256], inAttribute[256];
    constexpr ByteClasses() : of(), inText(), inAttribute() {
        for (unsigned c = 0; c < 256; ++c) {
            Escape e{};
            const char *entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : nullptr;
            unsigned reference = c == '\r' ? 13 : c == '\n' ? 10 : 0;
            if (c >= 0x80 && c <= 0x9F) reference = kHighControls[c - 0x80] ? kHighControls[c - 0x80] : c;
            if (entity) {
                while (entity[e.n]) {
                    e.text[e.n] = entity[e.n];
                    ++e.n;
                }
            } else if (reference) {
                char digits[5] = {};
                int k = 0;
                for (unsigned r = reference; r; r /= 10) digits[k++] = (char)('0' + r % 10);
                e.text[e.n++] = '&';
                e.text[e.n++] = '#';
                while (k) e.text[e.n++] = digits[--k];
                e.text[e.n++] = ';';
            } else if (c >= 0x20 || c == '\t') {
                e.text[e.n++] = (char)c; // other controls are left out: e.n stays 0
            }
            const bool copied = e.n == 1 && (unsigned char)e.text[0] == c;
            inText[c] = e;
            inAttribute[c] = e;
            if (c == '\t') inAttribute[c] = Escape{{'&', '#', '9', ';'}, 4};
            of[c] = (unsigned char)((startsName(c) ? 1 : 0) | (inName(c) ? 2 : 0) | (copied ? 0 : 4) |
                                    (copied && c != '\t' ? 0 : 8));
        }
    }
};
constexpr ByteClasses kClasses;

bool nameStart(unsigned char c) { return kClasses.of[c] & 1; }
bool nameChar(unsigned char c) { return kClasses.of[c] & 2; }

// Where n more bytes go in the buffer, after handing it to the writer if they would not fit;
// nullptr once a write has failed. n is at most the buffer's size less kSlack: the pieces may
// store whole words and runs past their end, which the next piece overwrites.
constexpr std::size_t kSlack = XML_RUN_MAX;
inline char *room(XmlSink *sink, std::size_t n) {
    if (sink->failed) return nullptr;
    if (sink->used + n + kSlack > sink->size && !xmlFlush(sink)) return nullptr;
    return sink->buffer + sink->used;
}
inline void wrote(XmlSink *sink, char *end) { sink->used = (std::size_t)(end - sink->buffer); }

// The pieces below, written at out where room for their longest form was made.
inline Q9_XML_INLINE char *putTabs(char *out, int count) {
    static const char kTabs[8] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
    for (int done = 0; done < count; done += 8) std::memcpy(out + done, kTabs, 8);
    return count > 0 ? out + count : out;
}
char *putLineEnd(char *out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}
// At most n + 1 bytes.
inline Q9_XML_INLINE char *putName(char *out, const char *name, std::size_t n) {
    if (!name || n == 0) {
        *out = '_';
        return out + 1;
    }
    // Most names are valid already: one checked copy.
    unsigned valid = nameStart((unsigned char)name[0]) ? 2 : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)name[i];
        out[i] = (char)c;
        valid &= kClasses.of[c];
    }
    if (valid) return out + n;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)name[i];
        if (i == 0 && !nameStart(c) && nameChar(c)) *out++ = '_';
        *out++ = nameChar(c) ? (char)c : '_';
    }
    return out;
}
inline Q9_XML_INLINE char *putRun(char *out, const XmlRun &run) {
    std::memcpy(out, run.bytes, XML_RUN_MAX);
    return out + run.n;
}
// At most kLongestEscape * n bytes: the first n characters, or fewer where the text ends
// before (so n may be XML_VALUE_MAX for a text not measured; see textLength).
inline Q9_XML_INLINE char *putEscaped(char *out, const char *text, std::size_t n, int inAttribute) {
    const unsigned char special = inAttribute ? 8 : 4; // the end of the text is special in both
    const Escape *escapes = inAttribute ? kClasses.inAttribute : kClasses.inText;
    // Counted, not bounded by a pointer: n may reach past a shorter text's end.
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (!(kClasses.of[c] & special)) {
            *out++ = (char)c;
            continue;
        }
        if (!c) break;
        std::memcpy(out, &escapes[c], sizeof(Escape));
        out += escapes[c].n;
    }
    return out;
}
static_assert((kClasses.of[0] & 12) == 12, "the escape stops at the end of a text");

// Texts escaped in a piece whose longest form fits the buffer's free room need not be measured
// first: the piece is bounded by XML_VALUE_MAX characters a text and the escape stops at each
// text's end. Elsewhere they are measured, so the room made is the piece's own and the buffer
// is handed on no earlier than the piece needs.
inline bool longestFits(const XmlSink *sink, std::size_t longest) {
    return !sink->failed && sink->used + longest + kSlack <= sink->size;
}
inline std::size_t textLength(bool unmeasured, const char *text) {
    return !text ? 0 : unmeasured ? (std::size_t)XML_VALUE_MAX : strnlen(text, XML_VALUE_MAX);
}

// Indentation up to kMostTabs and names up to kShortName make a line, or a simple element,
// written in one piece; deeper lines and longer names are written in several.
constexpr int kMostTabs = 32;
constexpr std::size_t kShortName = 256;
constexpr std::size_t kMostSimple = 3 * kMostTabs + 2 * kShortName + kLongestEscape * XML_VALUE_MAX + 18;
static_assert(kMostSimple + kSlack <= XML_SINK_BUFFER, "a simple element fits the buffer");
constexpr std::size_t kMostOfSimples =
    (2 * XML_MOST_CHILDREN + 2) * XML_RUN_MAX + 4 + kLongestEscape * XML_VALUE_MAX * (XML_MOST_CHILDREN + 1);
static_assert(kMostOfSimples + kSlack <= XML_SINK_BUFFER, "an element of simple children fits the buffer");

bool fitsOnePiece(int depth, std::size_t n) { return depth <= kMostTabs && n <= kShortName; }
std::size_t tabsOf(int depth) { return depth > 0 ? (std::size_t)depth : 0; }

// "<name>" or "</name>" at depth tabs, with its line end: at most depth + n + 6 bytes.
char *putTagLine(char *out, int depth, bool close, const char *name, std::size_t n) {
    out = putTabs(out, depth);
    *out++ = '<';
    if (close) *out++ = '/';
    out = putName(out, name, n);
    *out++ = '>';
    return putLineEnd(out);
}

void tagLine(XmlSink *sink, int depth, bool close, const char *name) {
    const std::size_t n = std::strlen(name);
    if (fitsOnePiece(depth, n)) {
        if (char *out = room(sink, tabsOf(depth) + n + 6)) wrote(sink, putTagLine(out, depth, close, name, n));
        return;
    }
    xmlTabs(sink, depth);
    xmlPut(sink, close ? "</" : "<", close ? 2 : 1);
    xmlPutName(sink, name, n);
    xmlPut(sink, ">", 1);
    xmlLineEnd(sink);
}

// The decimal digits of the value as "%0*lld" writes them; the length.
int formatInt(char *text, std::size_t size, long long value, int minDigits) {
    const int width = minDigits > 0 ? minDigits : 1;
    if (width > 20) return std::snprintf(text, size, "%0*lld", width, value); // never asked for; as printf cuts it
    char digits[20];
    int k = 0;
    unsigned long long u = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[k++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    int n = 0;
    if (value < 0) text[n++] = '-';
    for (int zeros = width - k - n; zeros > 0; --zeros) text[n++] = '0';
    while (k) text[n++] = digits[--k];
    text[n] = 0;
    return n;
}

} // namespace

void xmlSinkInit(XmlSink *sink, int (*write)(void *, const char *, std::size_t), void *context) {
    sink->write = write;
    sink->context = context;
    sink->buffer = sink->own;
    sink->size = sizeof sink->own;
    sink->used = 0;
    sink->failed = write ? 0 : 1;
}

void xmlSinkLend(XmlSink *sink, char *buffer, std::size_t size) {
    if (!buffer || size < sizeof sink->own || sink->used) return;
    sink->buffer = buffer;
    sink->size = size;
}

void xmlPutAfterFlush(XmlSink *sink, const char *bytes, std::size_t n) {
    if (sink->failed) return;
    if (sink->used + n > sink->size) {
        if (!xmlFlush(sink)) return;
        if (n > sink->size) {
            if (!sink->write(sink->context, bytes, n)) sink->failed = 1;
            return;
        }
    }
    std::memcpy(sink->buffer + sink->used, bytes, n);
    sink->used += n;
}

void xmlPuts(XmlSink *sink, const char *text) { xmlPut(sink, text, std::strlen(text)); }

void xmlTabs(XmlSink *sink, int count) {
    while (count > 0) {
        const int n = count < kMostTabs ? count : kMostTabs;
        char *out = room(sink, (std::size_t)n);
        if (!out) return;
        wrote(sink, putTabs(out, n));
        count -= n;
    }
}

void xmlLineEnd(XmlSink *sink) {
    if (char *out = room(sink, 2)) wrote(sink, putLineEnd(out));
}

int xmlFlush(XmlSink *sink) {
    if (sink->failed) return 0;
    if (sink->used && !sink->write(sink->context, sink->buffer, sink->used)) sink->failed = 1;
    sink->used = 0;
    return sink->failed ? 0 : 1;
}

void xmlPutEscaped(XmlSink *sink, const char *text, int inAttribute) {
    const std::size_t n = textLength(longestFits(sink, kLongestEscape * XML_VALUE_MAX), text);
    if (char *out = room(sink, kLongestEscape * n)) wrote(sink, putEscaped(out, text, n, inAttribute));
}

void xmlPutName(XmlSink *sink, const char *name, std::size_t n) {
    if (name && n + 1 + kSlack > sink->size) {
        // As long as the buffer: a character at a time.
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = (unsigned char)name[i];
            if (i == 0 && !nameStart(c) && nameChar(c)) xmlPut(sink, "_", 1);
            if (nameChar(c)) xmlPut(sink, name + i, 1);
            else xmlPut(sink, "_", 1);
        }
        return;
    }
    if (char *out = room(sink, n + 1)) wrote(sink, putName(out, name, name ? n : 0));
}

void xmlOpenTag(XmlSink *sink, const char *name) {
    xmlPut(sink, "<", 1);
    xmlPutName(sink, name, std::strlen(name));
    xmlPut(sink, ">", 1);
}

void xmlCloseTag(XmlSink *sink, const char *name) {
    xmlPut(sink, "</", 2);
    xmlPutName(sink, name, std::strlen(name));
    xmlPut(sink, ">", 1);
}

void xmlTagWithAttr(XmlSink *sink, const char *name, const char *attribute, const char *value) {
    const std::size_t n = std::strlen(name), an = std::strlen(attribute);
    if (n <= kShortName && an <= kShortName) {
        const std::size_t vn = textLength(longestFits(sink, n + an + kLongestEscape * XML_VALUE_MAX + 8), value);
        char *out = room(sink, n + an + kLongestEscape * vn + 8);
        if (!out) return;
        *out++ = '<';
        out = putName(out, name, n);
        *out++ = ' ';
        out = putName(out, attribute, an);
        *out++ = '=';
        *out++ = '"';
        out = putEscaped(out, value, vn, 1);
        *out++ = '"';
        *out++ = '>';
        wrote(sink, out);
        return;
    }
    xmlPut(sink, "<", 1);
    xmlPutName(sink, name, n);
    xmlPut(sink, " ", 1);
    xmlPutName(sink, attribute, an);
    xmlPut(sink, "=\"", 2);
    xmlPutEscaped(sink, value ? value : "", 1);
    xmlPut(sink, "\">", 2);
}

void xmlWrapperOpen(XmlSink *sink, int depth, const char *name) { tagLine(sink, depth, false, name); }

void xmlWrapperClose(XmlSink *sink, int depth, const char *name) { tagLine(sink, depth, true, name); }

void xmlSimple(XmlSink *sink, int depth, const char *name, const char *value) {
    const std::size_t n = std::strlen(name);
    if (fitsOnePiece(depth, n)) {
        // The three lines in one piece.
        const std::size_t lines = 3 * tabsOf(depth) + 2 * n + 18;
        const std::size_t vn = textLength(longestFits(sink, lines + kLongestEscape * XML_VALUE_MAX), value);
        char *out = room(sink, lines + kLongestEscape * vn);
        if (!out) return;
        out = putTabs(out, depth);
        *out++ = '<';
        const char *valid = out; // the name as made valid, copied for the close tag
        out = putName(out, name, n);
        const std::size_t validLength = (std::size_t)(out - valid);
        *out++ = '>';
        out = putLineEnd(out);
        out = putTabs(out, depth + 1);
        out = putEscaped(out, value, vn, 0);
        out = putLineEnd(out);
        out = putTabs(out, depth);
        *out++ = '<';
        *out++ = '/';
        std::memcpy(out, valid, validLength);
        out += validLength;
        *out++ = '>';
        wrote(sink, putLineEnd(out));
        return;
    }
    tagLine(sink, depth, false, name);
    xmlTabs(sink, depth + 1);
    xmlPutEscaped(sink, value ? value : "", 0);
    xmlLineEnd(sink);
    tagLine(sink, depth, true, name);
}

void xmlSimpleIfSet(XmlSink *sink, int depth, const char *name, const char *value) {
    if (value && *value) xmlSimple(sink, depth, name, value);
}

void xmlSimpleInt(XmlSink *sink, int depth, const char *name, long long value, int minDigits) {
    char text[32];
    formatInt(text, sizeof text, value, minDigits);
    xmlSimple(sink, depth, name, text);
}

void xmlRun(XmlSink *sink, const XmlRun &run) {
    if (char *out = room(sink, run.n)) wrote(sink, putRun(out, run));
}

void xmlSimpleMarked(XmlSink *sink, const XmlSimpleMarkup &markup, const char *value) {
    const std::size_t runs = 2 * XML_RUN_MAX;
    const std::size_t vn = textLength(longestFits(sink, runs + kLongestEscape * XML_VALUE_MAX), value);
    char *out = room(sink, runs + kLongestEscape * vn);
    if (!out) return;
    out = putRun(out, markup.open);
    out = putEscaped(out, value, vn, 0);
    wrote(sink, putRun(out, markup.close));
}

void xmlSimpleIntMarked(XmlSink *sink, const XmlSimpleMarkup &markup, long long value, int minDigits) {
    char text[32];
    formatInt(text, sizeof text, value, minDigits);
    xmlSimpleMarked(sink, markup, text);
}

void xmlElementOfSimples(XmlSink *sink, const XmlRun &open, const char *value, const XmlChild *children, int count,
                         const XmlRun &close) {
    if (count > XML_MOST_CHILDREN) count = XML_MOST_CHILDREN;
    // Where the longest form fits, the texts go unmeasured (each escape stops at its text's end).
    std::size_t measured[XML_MOST_CHILDREN + 1];
    const std::size_t *lengths = nullptr;
    char *out;
    if (longestFits(sink, kMostOfSimples)) {
        out = sink->buffer + sink->used;
    } else {
        measured[0] = textLength(false, value);
        std::size_t bound = 2 * XML_RUN_MAX + kLongestEscape * measured[0] + 4;
        for (int i = 0; i < count; ++i) {
            measured[i + 1] = textLength(false, children[i].value);
            if (children[i].value) bound += 2 * XML_RUN_MAX + kLongestEscape * measured[i + 1];
        }
        if (!(out = room(sink, bound))) return;
        lengths = measured;
    }
    out = putRun(out, open);
    out = putEscaped(out, value, lengths ? lengths[0] : textLength(true, value), 1);
    std::memcpy(out, "\">\r\n", 4);
    out += 4;
    for (int i = 0; i < count; ++i) {
        const char *v = children[i].value;
        if (!v) continue;
        out = putRun(out, children[i].markup->open);
        out = putEscaped(out, v, lengths ? lengths[i + 1] : (std::size_t)XML_VALUE_MAX, 0);
        out = putRun(out, children[i].markup->close);
    }
    wrote(sink, putRun(out, close));
}
