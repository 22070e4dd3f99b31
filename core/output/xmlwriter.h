// xmlwriter.h: the bytes of an XML document as the export writes them: a buffered sink that
// remembers a failed write, tab indentation and CR LF line ends, element names made valid,
// and texts escaped so that the document stays well formed under its ISO-8859-1 declaration
// although the texts are Windows-1252.
#pragma once
#include <cstddef>
#include <cstring>

enum {
    XML_VALUE_MAX = 1024,   // stored characters of one value; the rest is cut before escaping
    XML_NAME_MAX = 1022,    // characters of a name taken from user text
    XML_SINK_BUFFER = 65536, // a write call per 64 KiB, as a plain write of the document would make few
};

struct XmlSink {
    // Writes the bytes; 1 when all were written.
    int (*write)(void *context, const char *bytes, std::size_t n);
    void *context;
    char buffer[XML_SINK_BUFFER];
    std::size_t used;
    int failed; // set by the first failed write; nothing is written after it
};

void xmlSinkInit(XmlSink *sink, int (*write)(void *, const char *, std::size_t), void *context);
// Buffers the bytes, handing the buffer to the writer when full. Inline: the document is made
// of many short pieces.
void xmlPutAfterFlush(XmlSink *sink, const char *bytes, std::size_t n);
inline void xmlPut(XmlSink *sink, const char *bytes, std::size_t n) {
    if (!sink->failed && sink->used + n <= sizeof sink->buffer) {
        std::memcpy(sink->buffer + sink->used, bytes, n);
        sink->used += n;
        return;
    }
    xmlPutAfterFlush(sink, bytes, n);
}
void xmlPuts(XmlSink *sink, const char *text);
void xmlTabs(XmlSink *sink, int count);
void xmlLineEnd(XmlSink *sink); // CR LF, whatever the platform
// Hands the buffered bytes to the writer; 1 when nothing has failed.
int xmlFlush(XmlSink *sink);

// The text, at most XML_VALUE_MAX stored characters, with & < > " as entities, CR and LF as
// &#13; &#10;, 0x80-0x9F as references of their Windows-1252 characters (the five unassigned
// ones as their own code points), and the other control characters XML forbids left out. In
// an attribute value a tab becomes &#9; so that it survives normalisation.
void xmlPutEscaped(XmlSink *sink, const char *text, int inAttribute);
// The first n characters of the name made a valid XML name: a character no name may hold
// becomes '_', a first character that may not begin a name gets a '_' before it, and the
// empty name becomes "_". ':' counts as invalid, so no namespace prefix appears.
void xmlPutName(XmlSink *sink, const char *name, std::size_t n);

// "<name>", "</name>" and "<name attribute=\"value\">" with the value escaped.
void xmlOpenTag(XmlSink *sink, const char *name);
void xmlCloseTag(XmlSink *sink, const char *name);
void xmlTagWithAttr(XmlSink *sink, const char *name, const char *attribute, const char *value);

// A wrapper's own lines: depth tabs and the tag.
void xmlWrapperOpen(XmlSink *sink, int depth, const char *name);
void xmlWrapperClose(XmlSink *sink, int depth, const char *name);
// A simple element: its open tag at depth tabs, the escaped value at depth + 1, its close tag.
void xmlSimple(XmlSink *sink, int depth, const char *name, const char *value);
// The same unless the value is NULL or empty.
void xmlSimpleIfSet(XmlSink *sink, int depth, const char *name, const char *value);
// The value in decimal, with leading zeros to at least minDigits digits.
void xmlSimpleInt(XmlSink *sink, int depth, const char *name, long long value, int minDigits);
