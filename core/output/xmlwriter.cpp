// xmlwriter.cpp: the sink, the escaping and the element shapes of the XML export.
#include "output/xmlwriter.h"

#include <cstdio>
#include <cstring>

namespace {

// Unicode of Windows-1252 0x80-0x9F; 0 where the code page assigns nothing.
const unsigned short kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr bool startsName(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}
constexpr bool inName(unsigned c) { return startsName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7; }
// Whether a byte needs more than a copy as text: an entity, a reference, or dropping.
constexpr bool special(unsigned c) {
    return c == '&' || c == '<' || c == '>' || c == '"' || c < 0x20 || (c >= 0x80 && c <= 0x9F);
}

// Per byte: 1 may begin a name, 2 may stand in one, 4 is special in text.
struct ByteClasses {
    unsigned char of[256];
    constexpr ByteClasses() : of() {
        for (unsigned c = 0; c < 256; ++c)
            of[c] = (unsigned char)((startsName(c) ? 1 : 0) | (inName(c) ? 2 : 0) | (special(c) ? 4 : 0));
    }
};
constexpr ByteClasses kClasses;

bool nameStart(unsigned char c) { return kClasses.of[c] & 1; }
bool nameChar(unsigned char c) { return kClasses.of[c] & 2; }

void putReference(XmlSink *sink, unsigned code) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "&#%u;", code);
    xmlPut(sink, text, (std::size_t)n);
}

} // namespace

void xmlSinkInit(XmlSink *sink, int (*write)(void *, const char *, std::size_t), void *context) {
    sink->write = write;
    sink->context = context;
    sink->used = 0;
    sink->failed = write ? 0 : 1;
}

void xmlPutAfterFlush(XmlSink *sink, const char *bytes, std::size_t n) {
    if (sink->failed) return;
    if (sink->used + n > sizeof sink->buffer) {
        if (!xmlFlush(sink)) return;
        if (n > sizeof sink->buffer) {
            if (!sink->write(sink->context, bytes, n)) sink->failed = 1;
            return;
        }
    }
    std::memcpy(sink->buffer + sink->used, bytes, n);
    sink->used += n;
}

void xmlPuts(XmlSink *sink, const char *text) { xmlPut(sink, text, std::strlen(text)); }

void xmlTabs(XmlSink *sink, int count) {
    static const char tabs[] = "\t\t\t\t\t\t\t\t";
    while (count > 0) {
        int n = count < 8 ? count : 8;
        xmlPut(sink, tabs, (std::size_t)n);
        count -= n;
    }
}

void xmlLineEnd(XmlSink *sink) { xmlPut(sink, "\r\n", 2); }

int xmlFlush(XmlSink *sink) {
    if (sink->failed) return 0;
    if (sink->used && !sink->write(sink->context, sink->buffer, sink->used)) sink->failed = 1;
    sink->used = 0;
    return sink->failed ? 0 : 1;
}

void xmlPutEscaped(XmlSink *sink, const char *text, int inAttribute) {
    if (!text) return;
    std::size_t n = strnlen(text, XML_VALUE_MAX);
    std::size_t plain = 0; // start of the run of bytes written as they are
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (!(kClasses.of[c] & 4)) continue;
        const char *entity = nullptr;
        unsigned reference = 0;
        bool drop = false;
        switch (c) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\r': reference = 13; break;
        case '\n': reference = 10; break;
        case '\t':
            if (inAttribute) reference = 9;
            break;
        default:
            if (c < 0x20) drop = true;
            else if (c >= 0x80 && c <= 0x9F) reference = kHighControls[c - 0x80] ? kHighControls[c - 0x80] : c;
            break;
        }
        if (!entity && !reference && !drop) continue;
        xmlPut(sink, text + plain, i - plain);
        plain = i + 1;
        if (entity) xmlPuts(sink, entity);
        else if (reference) putReference(sink, reference);
    }
    xmlPut(sink, text + plain, n - plain);
}

void xmlPutName(XmlSink *sink, const char *name, std::size_t n) {
    if (!name || n == 0) {
        xmlPut(sink, "_", 1);
        return;
    }
    // Most names are valid already: one copy.
    std::size_t valid = nameStart((unsigned char)name[0]) ? 1 : 0;
    while (valid > 0 && valid < n && nameChar((unsigned char)name[valid])) ++valid;
    if (valid == n) {
        xmlPut(sink, name, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)name[i];
        if (i == 0 && !nameStart(c) && nameChar(c)) xmlPut(sink, "_", 1);
        if (nameChar(c)) xmlPut(sink, name + i, 1);
        else xmlPut(sink, "_", 1);
    }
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
    xmlPut(sink, "<", 1);
    xmlPutName(sink, name, std::strlen(name));
    xmlPut(sink, " ", 1);
    xmlPutName(sink, attribute, std::strlen(attribute));
    xmlPut(sink, "=\"", 2);
    xmlPutEscaped(sink, value ? value : "", 1);
    xmlPut(sink, "\">", 2);
}

void xmlWrapperOpen(XmlSink *sink, int depth, const char *name) {
    xmlTabs(sink, depth);
    xmlOpenTag(sink, name);
    xmlLineEnd(sink);
}

void xmlWrapperClose(XmlSink *sink, int depth, const char *name) {
    xmlTabs(sink, depth);
    xmlCloseTag(sink, name);
    xmlLineEnd(sink);
}

void xmlSimple(XmlSink *sink, int depth, const char *name, const char *value) {
    xmlWrapperOpen(sink, depth, name);
    xmlTabs(sink, depth + 1);
    xmlPutEscaped(sink, value ? value : "", 0);
    xmlLineEnd(sink);
    xmlWrapperClose(sink, depth, name);
}

void xmlSimpleIfSet(XmlSink *sink, int depth, const char *name, const char *value) {
    if (value && *value) xmlSimple(sink, depth, name, value);
}

void xmlSimpleInt(XmlSink *sink, int depth, const char *name, long long value, int minDigits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", minDigits > 0 ? minDigits : 1, value);
    xmlSimple(sink, depth, name, text);
}
