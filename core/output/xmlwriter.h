// xmlwriter.h: the bytes of an XML document as the export writes them: a buffered sink that
// remembers a failed write, tab indentation and CR LF line ends, element names made valid,
// and texts escaped so that the document stays well formed under its ISO-8859-1 declaration
// although the texts are Windows-1252.
#pragma once
#include <cstddef>
#include <cstring>

enum {
    XML_VALUE_MAX = 1024,    // stored characters of one value; the rest is cut before escaping
    XML_NAME_MAX = 1022,     // characters of a name taken from user text
    XML_SINK_BUFFER = 65536, // the sink's own buffer: a write call per 64 KiB
    XML_FILE_BUFFER = 1 << 20, // a file's: a write call per MiB, as a plain write of the document makes one
};

struct XmlSink {
    // Writes the bytes; 1 when all were written.
    int (*write)(void *context, const char *bytes, std::size_t n);
    void *context;
    char *buffer;     // where the bytes gather: own, or a larger one lent by the caller
    std::size_t size; // of buffer
    std::size_t used;
    int failed; // set by the first failed write; nothing is written after it
    char own[XML_SINK_BUFFER];
};

// The sink gathers in its own buffer, so it stays where it was made (no copies).
void xmlSinkInit(XmlSink *sink, int (*write)(void *, const char *, std::size_t), void *context);
// From now on the bytes gather in the caller's buffer of size bytes (at least XML_SINK_BUFFER,
// else the own one stays), which lives as long as the sink is written; only before the first
// byte.
void xmlSinkLend(XmlSink *sink, char *buffer, std::size_t size);
// Buffers the bytes, handing the buffer to the writer when full. Inline: the document is made
// of many short pieces.
void xmlPutAfterFlush(XmlSink *sink, const char *bytes, std::size_t n);
inline void xmlPut(XmlSink *sink, const char *bytes, std::size_t n) {
    if (!sink->failed && sink->used + n <= sink->size) {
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

// ---- markup the program is built with -----------------------------------------------------------
// Fixed bytes of markup worked out at compile time (the names in them valid XML names by
// construction) and copied as one piece of XML_RUN_MAX bytes, of which the first n count.
enum { XML_RUN_MAX = 32 };
struct XmlRun {
    char bytes[XML_RUN_MAX];
    unsigned char n;
};
// A simple element's markup around its value: open is the open tag at depth tabs, its line
// end and depth + 1 tabs; close the value's line end, the close tag and its line end.
struct XmlSimpleMarkup {
    XmlRun open, close;
};

namespace xmlmarkup {
constexpr bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool nameByte(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
// Throwing stops the build: a run is only ever made in a constant expression.
constexpr void add(XmlRun &run, char c) {
    if (run.n >= XML_RUN_MAX) throw "markup longer than a run";
    run.bytes[run.n++] = c;
}
constexpr void addTabs(XmlRun &run, int depth) {
    for (int i = 0; i < depth; ++i) add(run, '\t');
}
constexpr void addName(XmlRun &run, const char *name) {
    if (!letter(name[0])) throw "not a name";
    for (const char *p = name; *p; ++p) {
        if (!nameByte(*p)) throw "not a name";
        add(run, *p);
    }
}
constexpr void addText(XmlRun &run, const char *text) {
    for (const char *p = text; *p; ++p) add(run, *p);
}
} // namespace xmlmarkup

// "<name>" or "</name>" at depth tabs with its line end: a wrapper's line.
constexpr XmlRun xmlTagRun(int depth, const char *name, bool close) {
    XmlRun run{};
    xmlmarkup::addTabs(run, depth);
    xmlmarkup::addText(run, close ? "</" : "<");
    xmlmarkup::addName(run, name);
    xmlmarkup::addText(run, ">\r\n");
    return run;
}
// "<name attribute=\"" at depth tabs: the open tag up to its attribute's value.
constexpr XmlRun xmlAttributeTagRun(int depth, const char *name, const char *attribute) {
    XmlRun run{};
    xmlmarkup::addTabs(run, depth);
    xmlmarkup::add(run, '<');
    xmlmarkup::addName(run, name);
    xmlmarkup::add(run, ' ');
    xmlmarkup::addName(run, attribute);
    xmlmarkup::addText(run, "=\"");
    return run;
}
constexpr XmlSimpleMarkup xmlSimpleMarkup(int depth, const char *name) {
    XmlSimpleMarkup m{};
    m.open = xmlTagRun(depth, name, false);
    xmlmarkup::addTabs(m.open, depth + 1);
    xmlmarkup::addText(m.close, "\r\n");
    xmlmarkup::addTabs(m.close, depth);
    xmlmarkup::addText(m.close, "</");
    xmlmarkup::addName(m.close, name);
    xmlmarkup::addText(m.close, ">\r\n");
    return m;
}

// A wrapper's open and close lines.
struct XmlWrapperMarkup {
    XmlRun open, close;
};
constexpr XmlWrapperMarkup xmlWrapperMarkup(int depth, const char *name) {
    return XmlWrapperMarkup{xmlTagRun(depth, name, false), xmlTagRun(depth, name, true)};
}

// The run's bytes.
void xmlRun(XmlSink *sink, const XmlRun &run);
// xmlSimple and xmlSimpleInt with the markup worked out already.
void xmlSimpleMarked(XmlSink *sink, const XmlSimpleMarkup &markup, const char *value);
void xmlSimpleIntMarked(XmlSink *sink, const XmlSimpleMarkup &markup, long long value, int minDigits);
// An element with one attribute and simple children, in one piece: open (xmlAttributeTagRun),
// the value escaped, "\">" and the line end, then each child whose value is not NULL (its
// markup one level deeper), then close (xmlTagRun). At most XML_MOST_CHILDREN children.
enum { XML_MOST_CHILDREN = 5 };
struct XmlChild {
    const XmlSimpleMarkup *markup;
    const char *value;
};
void xmlElementOfSimples(XmlSink *sink, const XmlRun &open, const char *value, const XmlChild *children, int count,
                         const XmlRun &close);
