// XML writer: every element shape, escape, name and number the export writes is byte for byte
// what the plain piece-by-piece writer below gives, over random scripts of calls with texts of
// every byte, values past the stored length, names past the buffer, deep indentation, numbers
// at their limits and markup worked out at compile time, in documents many buffers long, into
// the sink's own buffer and into a larger lent one; a failed write fails the document.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "output/xmlwriter.h"
#include "test_output_fixture.h"

namespace {

// The writer as first built: each piece a copy into the buffer, each special byte a call.
namespace plain {

// Indexed by the byte less 0x80. A zero entry makes escaped() fall back to the byte's own value:
// 0x80 gives 0x20AC and so "&#8364;", while 0x81 gives "&#129;".
const unsigned short kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Takes the byte as an unsigned value; a plain negative char would turn into a huge number and
// pass the last test. The ranges leave out 0xD7 and 0xF7, and a colon is not accepted either.
bool nameStart(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}
// Digits, '-', '.' and 0xB7 may follow but not begin a name; name() relies on this difference.
bool nameChar(unsigned c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7; }

void put(std::string &out, const char *bytes, std::size_t n) { out.append(bytes, n); }
void puts(std::string &out, const char *text) { out += text; }
void tabs(std::string &out, int count) {
    // The guard matters because a negative count cast to size_t would ask for an enormous string,
    // and Texts::depth() does hand out -1 and -2.
    if (count > 0) out.append((std::size_t)count, '\t');
}
void lineEnd(std::string &out) { out += "\r\n"; }

void escaped(std::string &out, const char *text, int inAttribute) {
    if (!text) return;
    // The limit counts bytes of the input, before escaping, so the output can be several times
    // longer. strnlen also keeps the read within the limit when no NUL comes earlier.
    std::size_t n = strnlen(text, XML_VALUE_MAX);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)text[i];
        // Zero means that no numeric reference is needed and the byte goes out as it is.
        unsigned reference = 0;
        switch (c) {
        case '&': puts(out, "&amp;"); continue;
        case '<': puts(out, "&lt;"); continue;
        case '>': puts(out, "&gt;"); continue;
        case '"': puts(out, "&quot;"); continue;
        case '\r': reference = 13; break;
        case '\n': reference = 10; break;
        case '\t':
            // A reader turns a literal tab in an attribute into a space, so there it must be a
            // reference; in element text the tab stays itself.
            if (inAttribute) reference = 9;
            break;
        default:
            // Other control bytes are dropped, as XML 1.0 does not allow them even as references.
            // The continue goes on with the loop over the text, not just out of the switch.
            if (c < 0x20) continue;
            if (c >= 0x80 && c <= 0x9F) reference = kHighControls[c - 0x80] ? kHighControls[c - 0x80] : c;
            break;
        }
        if (reference) {
            // This buffer hides the parameter of the same name inside the block only; the else
            // branch still copies from the value.
            char text[16];
            std::snprintf(text, sizeof text, "&#%u;", reference);
            puts(out, text);
        } else {
            put(out, text + i, 1);
        }
    }
}

void name(std::string &out, const char *name, std::size_t n) {
    // An element must have a name, so a null or empty one becomes "_".
    if (!name || n == 0) {
        put(out, "_", 1);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)name[i];
        // A character that is valid only later in a name is kept behind an added underscore: "1a"
        // becomes "_1a". One that is never valid is replaced instead, so ":a" becomes "_a".
        if (i == 0 && !nameStart(c) && nameChar(c)) put(out, "_", 1);
        if (nameChar(c)) put(out, name + i, 1);
        else put(out, "_", 1);
    }
}

void tag(std::string &out, const char *open, const char *n) {
    puts(out, open);
    name(out, n, std::strlen(n));
    put(out, ">", 1);
}
// Writes neither indentation nor a line end, so callers that need a whole line add both. A null
// value still gives the attribute, with empty quotes.
void tagWithAttr(std::string &out, const char *n, const char *attribute, const char *value) {
    put(out, "<", 1);
    name(out, n, std::strlen(n));
    put(out, " ", 1);
    name(out, attribute, std::strlen(attribute));
    put(out, "=\"", 2);
    escaped(out, value ? value : "", 1);
    put(out, "\">", 2);
}
void wrapper(std::string &out, int depth, const char *open, const char *n) {
    tabs(out, depth);
    tag(out, open, n);
    lineEnd(out);
}
// Always gives three lines, the value one tab deeper than its tags. A null or empty value leaves a
// middle line of tabs alone; the element is not left out.
void simple(std::string &out, int depth, const char *n, const char *value) {
    wrapper(out, depth, "<", n);
    tabs(out, depth + 1);
    escaped(out, value ? value : "", 0);
    lineEnd(out);
    wrapper(out, depth, "</", n);
}
void simpleInt(std::string &out, int depth, const char *n, long long value, int minDigits) {
    char text[32];
    // The width includes the sign, so -5 with three digits gives "-05". Widths below 1 count as 1,
    // and the widest the script asks for, 25, fits the buffer with its NUL.
    std::snprintf(text, sizeof text, "%0*lld", minDigits > 0 ? minDigits : 1, value);
    simple(out, depth, n, text);
}

} // namespace plain

// Random texts: short and long, every byte, names mostly valid as the export's are.
struct Texts {
    std::mt19937 random;
    explicit Texts(unsigned seed) : random(seed) {}
    // Gives 0 to n - 1, so n must be above zero. Every choice of a script is drawn through here
    // from one generator, so adding or moving a draw changes all that follows.
    int below(int n) { return (int)(random() % (unsigned)n); }
    std::string text() {
        static const int kLengths[] = {0, 1, 3, 12, 80, 1023, 1024, 1025, 1400};
        // Three in four texts are shorter than 40 bytes; the rest take one of the listed lengths.
        const int length = below(4) ? below(40) : kLengths[below(9)];
        std::string s;
        for (int i = 0; i < length; ++i) {
            const int kind = below(8);
            // One byte in eight is any value but NUL, one in eight comes from the ten listed
            // specials, the rest are letters. With no NUL inside, c_str() hands over the whole
            // text.
            s += kind == 0 ? (char)(1 + below(255)) : kind == 1 ? "&<>\"\r\n\t\x80\x81\x9f"[below(10)] : (char)('a' + below(26));
        }
        return s;
    }
    std::string name() {
        static const char *const kNames[] = {"key", "value", "attribute", "x", "designation", "A1", "_a.b-c\xb7"};
        if (below(3)) return kNames[below(7)];
        // Lengths run from ten below the buffer's size to two above it. A name of 'n' is copied as
        // it stands, while one of ':' has each character replaced.
        if (below(50) == 0) return std::string(XML_SINK_BUFFER - 10 + below(13), below(2) ? 'n' : ':'); // the buffer's length
        std::string s = below(20) ? "" : std::string((std::size_t)(200 + below(120)), 'm'); // near the one-piece length
        // Adds up to eleven characters, one in four of them any byte but NUL. With none added to
        // an empty start the name is empty, which must come out as "_".
        for (int i = below(12); i > 0; --i) s += (char)(below(4) ? 'a' + below(26) : 1 + below(255));
        return s;
    }
    // Nine in ten depths are 0 to 5; the rest are 30 to 35 or, less often, -1 or -2, which must
    // give no tabs.
    int depth() { return below(10) ? below(6) : below(3) ? 30 + below(6) : -1 - below(2); }
    long long number() {
        static const long long kEdges[] = {0, -1, 9, 10, -10, 99, 100, INT_MIN, INT_MAX, LLONG_MIN, LLONG_MAX};
        return below(3) ? (long long)below(4000) - 2000 : kEdges[below(11)];
    }
};

// Markup worked out at compile time, and what it stands for.
struct Marked {
    int depth;
    const char *name;
};
// The tables below run parallel to this one: one index picks the same depth and name in each. A
// new row here needs its partner at the same place in all of them, since kMarkedCount is taken
// from this table alone.
constexpr Marked kMarked[] = {{0, "x"}, {1, "process"}, {3, "left"}, {4, "key"}, {5, "comment"}, {6, "_a.b-c9"}};
constexpr XmlSimpleMarkup kSimples[] = {xmlSimpleMarkup(0, "x"),       xmlSimpleMarkup(1, "process"),
                                        xmlSimpleMarkup(3, "left"),    xmlSimpleMarkup(4, "key"),
                                        xmlSimpleMarkup(5, "comment"), xmlSimpleMarkup(6, "_a.b-c9")};
constexpr XmlRun kOpens[] = {xmlTagRun(0, "x", false),       xmlTagRun(1, "process", false),
                             xmlTagRun(3, "left", false),    xmlTagRun(4, "key", false),
                             xmlTagRun(5, "comment", false), xmlTagRun(6, "_a.b-c9", false)};
constexpr XmlRun kCloses[] = {xmlTagRun(0, "x", true),       xmlTagRun(1, "process", true),
                              xmlTagRun(3, "left", true),    xmlTagRun(4, "key", true),
                              xmlTagRun(5, "comment", true), xmlTagRun(6, "_a.b-c9", true)};
constexpr XmlRun kWithAttribute[] = {
    xmlAttributeTagRun(0, "x", "y"),       xmlAttributeTagRun(1, "process", "designation"),
    xmlAttributeTagRun(3, "left", "name"), xmlAttributeTagRun(4, "key", "number_of_rows"),
    xmlAttributeTagRun(5, "comment", "a"), xmlAttributeTagRun(6, "_a.b-c9", "_.")};
constexpr const char *kAttributeNames[] = {"y", "designation", "name", "number_of_rows", "a", "_."};
constexpr int kMarkedCount = (int)(sizeof kMarked / sizeof kMarked[0]);

// The pieces written with markup of the table, each case of a script.
void markedPiece(Texts &t, XmlSink *sink, std::string &expected, const std::string &value) {
    // One draw picks the row for both writers, so the markup made at compile time is held against
    // the same depth and name written piece by piece.
    const int m = t.below(kMarkedCount), depth = kMarked[m].depth;
    const char *name = kMarked[m].name;
    switch (t.below(4)) {
    case 0: {
        const char *v = t.below(6) ? value.c_str() : nullptr;
        xmlSimpleMarked(sink, kSimples[m], v);
        plain::simple(expected, depth, name, v);
        break;
    }
    case 1: {
        const long long n = t.number();
        const int digits = t.below(3);
        xmlSimpleIntMarked(sink, kSimples[m], n, digits);
        plain::simpleInt(expected, depth, name, n, digits);
        break;
    }
    case 2: {
        const bool close = t.below(2);
        // The run is a whole line, with its indentation and line end, which is why a full
        // wrapper() is its counterpart.
        xmlRun(sink, close ? kCloses[m] : kOpens[m]);
        plain::wrapper(expected, depth, close ? "</" : "<", name);
        break;
    }
    default: {
        // An element of up to XML_MOST_CHILDREN children, some of them left out.
        std::string texts[XML_MOST_CHILDREN];
        XmlChild children[XML_MOST_CHILDREN];
        // The count can be zero or the full XML_MOST_CHILDREN. All children of one element share a
        // single markup row, which need not lie deeper than the element's own.
        const int count = t.below(XML_MOST_CHILDREN + 1), child = t.below(kMarkedCount);
        for (int i = 0; i < count; ++i) {
            texts[i] = t.text();
            // The child keeps only a pointer into texts[i], so that string must stay unchanged
            // until the element is written.
            children[i] = XmlChild{&kSimples[child], t.below(4) ? texts[i].c_str() : nullptr};
        }
        const char *v = t.below(8) ? value.c_str() : nullptr;
        xmlElementOfSimples(sink, kWithAttribute[m], v, children, count, kCloses[m]);
        // tagWithAttr() gives the bare tag, so the indentation and line end that the marked run
        // carries are added around it.
        plain::tabs(expected, depth);
        plain::tagWithAttr(expected, name, kAttributeNames[m], v);
        plain::lineEnd(expected);
        // Only a null child is left out; an empty text still gives its three lines. The element's
        // own null value is different: it leaves an empty attribute.
        for (int i = 0; i < count; ++i)
            if (children[i].value) plain::simple(expected, kMarked[child].depth, kMarked[child].name, children[i].value);
        plain::wrapper(expected, depth, "</", name);
        break;
    }
    }
}

// The same script of calls into the writer and into the plain one.
void script(unsigned seed, XmlSink *sink, std::string &expected, int calls) {
    Texts t(seed);
    for (int i = 0; i < calls; ++i) {
        // Names, text and depth are drawn in every round, used or not, before the kind of call is
        // chosen.
        const std::string a = t.name(), b = t.name(), value = t.text();
        const int depth = t.depth(), inAttribute = t.below(2);
        // Thirteen outcomes: 11 and 12 both go to the marked pieces, which doubles their share,
        // and 10 falls to the default.
        switch (t.below(13)) {
        case 11:
        case 12: markedPiece(t, sink, expected, value); break;
        case 0:
            xmlSimple(sink, depth, a.c_str(), value.c_str());
            plain::simple(expected, depth, a.c_str(), value.c_str());
            break;
        case 1:
            xmlSimple(sink, depth, a.c_str(), nullptr);
            plain::simple(expected, depth, a.c_str(), nullptr);
            break;
        case 2:
            xmlSimpleIfSet(sink, depth, a.c_str(), value.c_str());
            // Unlike xmlSimple, this call must write nothing at all for an empty value.
            if (!value.empty()) plain::simple(expected, depth, a.c_str(), value.c_str());
            break;
        case 3: {
            const long long n = t.number();
            // Mostly 0 to 2 digits, but one time in eight up to 25, more than any long long has,
            // to force long runs of zeros.
            const int digits = t.below(8) ? t.below(3) : t.below(26);
            xmlSimpleInt(sink, depth, a.c_str(), n, digits);
            plain::simpleInt(expected, depth, a.c_str(), n, digits);
            break;
        }
        case 4:
            xmlWrapperOpen(sink, depth, a.c_str());
            plain::wrapper(expected, depth, "<", a.c_str());
            break;
        case 5:
            xmlWrapperClose(sink, depth, a.c_str());
            plain::wrapper(expected, depth, "</", a.c_str());
            break;
        case 6: {
            const char *v = t.below(5) ? value.c_str() : nullptr;
            xmlTagWithAttr(sink, a.c_str(), b.c_str(), v);
            plain::tagWithAttr(expected, a.c_str(), b.c_str(), v);
            break;
        }
        case 7:
            xmlPutEscaped(sink, value.c_str(), inAttribute);
            plain::escaped(expected, value.c_str(), inAttribute);
            break;
        case 8: {
            // The length is often shorter than the name, so the writer must go by the length given
            // and not by the NUL. A length of zero must give "_".
            const std::size_t n = a.empty() ? 0 : (std::size_t)t.below((int)a.size() + 1);
            xmlPutName(sink, a.c_str(), n);
            plain::name(expected, a.c_str(), n);
            break;
        }
        case 9:
            xmlTabs(sink, depth);
            plain::tabs(expected, depth);
            xmlLineEnd(sink);
            plain::lineEnd(expected);
            break;
        default:
            xmlOpenTag(sink, a.c_str());
            plain::tag(expected, "<", a.c_str());
            xmlCloseTag(sink, b.c_str());
            plain::tag(expected, "</", b.c_str());
            // This text goes out raw: neither escaped nor cut, up to 1400 bytes of it.
            xmlPuts(sink, value.c_str());
            plain::puts(expected, value.c_str());
            break;
        }
    }
}

TEST(XmlWriter, EveryPieceIsTheBytesOfThePlainWriter) {
    // A lent buffer a few times the own one: most pieces find room for their longest form.
    std::vector<char> lent(3 * XML_SINK_BUFFER + 77);
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (const bool lend : {false, true}) {
            StringSink s;
            // The lending comes before the script's first call, and the lent buffer is declared
            // outside the loops so that it outlives each sink using it.
            if (lend) xmlSinkLend(&s.sink, lent.data(), lent.size());
            std::string expected;
            script(seed, &s.sink, expected, 3000);
            EXPECT_EQ(xmlFlush(&s.sink), 1);
            // Guards the test itself: a document that fitted the buffer would never make the
            // writer empty it midway.
            ASSERT_GT(expected.size(), 2u * lent.size()) << "many buffers long";
            // The sizes must agree before the texts are compared, because std::mismatch below is
            // given no end for the expected text and would run past a shorter one.
            ASSERT_EQ(s.text.size(), expected.size()) << "seed " << seed << (lend ? ", lent buffer" : "");
            // A plain truth test keeps a failure from printing two huge documents; the message
            // gives the first differing position instead.
            EXPECT_TRUE(s.text == expected) << "seed " << seed << (lend ? ", lent buffer" : "") << ", first difference at "
                                            << std::mismatch(s.text.begin(), s.text.end(), expected.begin()).first -
                                                   s.text.begin();
        }
}

// A write that fails part way: nothing is written after it and the document answers 0.
TEST(XmlWriter, AFailedWriteFailsTheRestOfTheDocument) {
    struct Failing {
        std::string text;
        int writes = 0, failAt = 0;
        static int write(void *context, const char *bytes, std::size_t n) {
            Failing *f = static_cast<Failing *>(context);
            // Writes count from 1. The failing call and any after it store nothing but are still
            // counted, so a forbidden further write shows in the number.
            if (++f->writes >= f->failAt) return 0;
            f->text.append(bytes, n);
            return 1;
        }
    };
    for (int failAt = 1; failAt <= 3; ++failAt) {
        Failing f;
        f.failAt = failAt;
        XmlSink *sink = new XmlSink;
        xmlSinkInit(sink, Failing::write, &f);
        std::string expected;
        // The script carries on with its calls long after the failure, while the plain writer
        // builds the complete document to compare with.
        script(7, sink, expected, 3000);
        EXPECT_EQ(f.writes, failAt) << "no write after the failed one";
        // The failure came earlier, within the script, so the sink must have remembered it for the
        // flush to answer 0.
        EXPECT_EQ(xmlFlush(sink), 0);
        // Checked again because the flush must not try to write what is left in the buffer.
        EXPECT_EQ(f.writes, failAt);
        // Only as many bytes as were accepted are compared. With failAt 1 that is none, and with 3
        // it is what the first two writes handed over.
        EXPECT_EQ(expected.compare(0, f.text.size(), f.text), 0) << "what was written is the document's start";
        delete sink;
    }
}

} // namespace
