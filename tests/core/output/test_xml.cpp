// XML export: the border-only document byte for byte, the shapes of every element kind, the
// escaping that keeps the document well formed, names made valid, values evaluated afresh,
// the file written or removed, the export abandoned when a formula's box lets the window go,
// and the fixtures and examples read back by xmllint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frame/strlist.h"
#include "frame/terms.h"
#include "host.h"
#include "list/los.h"
#include "model/object_utility.h"
#include "output/xml.h"
#include "test_output_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The cast turns the int depth into the unsigned count the string constructor takes, so a depth
// must not be negative. The expected documents are built from 0 (the root) to 5 (the parts of a
// time).
std::string tabs(int n) { return std::string((std::size_t)n, '\t'); }
// The value stands on a line of its own, one tab deeper than its tags. An empty value still gives
// that line, holding just its tabs, so simple(2, "typ", "") is three lines and not two.
Lines simple(int d, const std::string &name, const std::string &value) {
    return {tabs(d) + "<" + name + ">", tabs(d + 1) + value, tabs(d) + "</" + name + ">"};
}
Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// With nothing inside, the start and end tags follow each other directly. That is how an empty
// wrapper differs from simple() with an empty value, which keeps a line of tabs between them.
Lines wrapped(int d, const std::string &name, const Lines &inside) {
    return join({{tabs(d) + "<" + name + ">"}, inside, {tabs(d) + "</" + name + ">"}});
}
Lines point(int d, const char *name, int x, int y) {
    return wrapped(d, name, join({simple(d + 1, "x", std::to_string(x)), simple(d + 1, "y", std::to_string(y))}));
}
// The depth is fixed at 3 because segments are expected inside a coordinates element at depth 2;
// their points then stand at 4 and the x and y elements at 5.
Lines segment(const char *name, Q9Point a, Q9Point b) {
    return wrapped(3, name, join({point(4, "start", a.x, a.y), point(4, "end", b.x, b.y)}));
}
// Adds the line end after the last line too, so a document compared with this result must itself
// end in CR LF.
std::string crlf(const Lines &lines) {
    std::string s;
    for (const std::string &l : lines) s += l + "\r\n";
    return s;
}

// The flush must come before the text is read: what the writer still holds would otherwise be
// absent from the returned string. inAttribute selects the stricter form, in which a tab becomes a
// character reference.
std::string escaped(const char *text, int inAttribute) {
    StringSink s;
    xmlPutEscaped(&s.sink, text, inAttribute);
    xmlFlush(&s.sink);
    return s.text;
}
// The name is passed with an explicit length, so "" goes in as zero characters and the writer
// itself has to supply a name for it.
std::string validName(const char *name) {
    StringSink s;
    xmlPutName(&s.sink, name, std::strlen(name));
    xmlFlush(&s.sink);
    return s.text;
}

// Twelve different numbers, so an expected block shows which end of which segment was used. From a
// process the path runs (5,6), (9,10), (11,12), leaving the first segment out; from an event it
// runs (1,2), (5,6), (7,8), (11,12). Equal coordinates here would let a mixed-up segment pass.
void setSegments(Signal *s) {
    s->first = SignalSegment{1, 2, 3, 4, 0, 0, 0, 0};
    s->middle = SignalSegment{5, 6, 7, 8, 0, 0, 0, 0};
    s->last = SignalSegment{9, 10, 11, 12, 0, 0, 0, 0};
}

// Dates are local time: the tests read them in UTC.
class XmlExport : public OutputTest {
protected:
    // The zone is set before a test exports, and tzset makes the C library take it up. Without
    // this the expected hour, and near midnight the day, would depend on the machine that runs the
    // tests.
    void SetUp() override {
        OutputTest::SetUp();
#if defined(_WIN32)
        _putenv("TZ=UTC");
        _tzset();
#else
        setenv("TZ", "UTC", 1);
        tzset();
#endif
    }
};

} // namespace

#if !defined(_WIN32)
namespace {
// A caller takes "" as success, so both ways of failing must give some text: a pipe that cannot be
// opened returns a message, and a command that ends with a nonzero status has "<failed>" added
// even if it printed nothing. Standard error is captured only because the callers' commands
// redirect it with 2>&1.
std::string run(const std::string &command) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) return "<no xmllint>";
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    // pclose waits for the command and returns its status, so it has to come after the loop has
    // read the output to its end.
    return pclose(p) == 0 ? out : out + "<failed>";
}
} // namespace
// What xmllint says of the document: "" when it reads it as well formed ("" under Windows,
// where the native build's run of the same fixtures stands for it).
std::string lintOf(const std::string &document, const std::string &folder) {
    // The document goes through a file of its own in the test's folder, overwritten at each call.
    // The single quotes in the command keep a folder with spaces together as one argument.
    const std::string path = folder + "lint.xml";
    writeFile(path, document);
    return run("xmllint --noout '" + path + "' 2>&1");
}
#else
std::string lintOf(const std::string &, const std::string &) { return ""; }
#endif

TEST_F(XmlExport, ABorderAloneIsTheDocumentOfTheExample) {
    border->props.designation[0] = 0;
    border->props.shortDesignation[0] = 0;
    // Only the major number is set here; the minor one stays as the fixture left it, and the
    // expected version is "1.0".
    border->props.status[BORDER_VERSION_MAJOR] = 1;
    attribute *id = findObjAttr("ID", border);
    // Removes the comment of the ID row, as the expected attribute element holds a key and a value
    // and nothing else.
    setAttributeText(id, ATTR_TEXT_COMMENT, nullptr);
    const std::string expected = crlf(join({
        {"<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>", "<diagram>", "\t<dglobal designation=\"Diagram\">"},
        simple(2, "designation", ""),
        simple(2, "typ", ""),
        simple(2, "version", "1.0"),
        wrapped(2, "coordinates",
                join({simple(3, "left", "0"), simple(3, "top", "0"), simple(3, "right", "2000"),
                      simple(3, "bottom", "1500")})),
        wrapped(2, "attributes", join({{"\t\t\t<attribute name=\"ID\">"}, simple(4, "key", "ID"),
                                       simple(4, "value", "DIAGRAM"), {"\t\t\t</attribute>"}})),
        {"\t</dglobal>", "</diagram>"},
    }));
    // With both designations empty, the tag's attribute falls back to "Diagram" while the
    // designation element keeps its empty value. The comparison covers each tab and line end, so a
    // change of layout anywhere in the border's output shows here.
    EXPECT_EQ(exportText(), expected);
    // It is the expected text that is linted. The comparison above ties it to the export, and this
    // line keeps the expectation itself from being malformed.
    EXPECT_EQ(lintOf(expected, folder), "");
}

TEST_F(XmlExport, TextsAreEscapedSoTheDocumentStaysWellFormed) {
    struct Case {
        const char *text;
        int attribute;
        const char *expected;
    } cases[] = {
        {"a&b<c>d\"e", 0, "a&amp;b&lt;c&gt;d&quot;e"},
        {"\x80 \x8a \x9f", 0, "&#8364; &#352; &#376;"},
        {"\x81\x8d\x8f\x90\x9d", 0, "&#129;&#141;&#143;&#144;&#157;"}, // unassigned: their own code points
        {"rad1\r\nrad2", 0, "rad1&#13;&#10;rad2"},
        {"a\x01\x08\x0b\x1f" "b", 0, "ab"},                                 // controls XML forbids go
        {"\xe5\xe4\xf6 \xa0\xff", 0, "\xe5\xe4\xf6 \xa0\xff"},             // the upper half as it is
        {"a\tb", 0, "a\tb"},
        {"a\tb", 1, "a&#9;b"}, // kept through attribute normalisation
    };
    for (const Case &c : cases) EXPECT_EQ(escaped(c.text, c.attribute), c.expected) << c.text;

    // Cut at 1,024 stored characters, before escaping: never inside an entity.
    std::string longText(1023, 'x');
    // The text is now 1,026 characters long. The cut at 1,024 keeps the 1,023 x and one ampersand,
    // which then grows to "&amp;". Cutting after escaping would instead leave a lone "&" at the
    // end, which is not well formed.
    longText += "&&&";
    EXPECT_EQ(escaped(longText.c_str(), 0), std::string(1023, 'x') + "&amp;");
}

TEST_F(XmlExport, NamesFromUserTextAreMadeValid) {
    struct Case {
        const char *name;
        const char *expected;
    } cases[] = {
        {"Kostnad", "Kostnad"}, {"\xc5rlig_kostnad", "\xc5rlig_kostnad"}, {"1:a", "_1_a"},  {"-x", "_-x"},
        {"a b<c", "a_b_c"},     {"\x80uro", "_uro"},                       {"", "_"},        {"x.y-z\xb7", "x.y-z\xb7"},
        {"\xb7x", "_\xb7x"},     {"\xd7\xf7", "__"},
    };
    // Two rules work together. A character that no name may hold becomes "_", and a character that
    // is valid only further in, such as a digit, "-" or \xb7, gets "_" put before it when it comes
    // first. So "1:a" gives "_1_a", while "\x80uro" gives "_uro" with a single underscore, since
    // the replacement is already a valid start.
    for (const Case &c : cases) EXPECT_EQ(validName(c.name), c.expected) << c.name;
}

TEST_F(XmlExport, LabelsTextLinesAndValuesAreEscapedInTheDocument) {
    Process *p = process("p1");
    copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, "A&B <\"C\">");
    strlist_append(p->props.freeText, "x<y & z>");
    // Such a line is written twice: as it stands in the text element, and as an element named by
    // what precedes the "=". The name goes through the same repair as other names from user text,
    // so "2 kr" in the next line becomes "_2_kr".
    strlist_append(p->props.freeText, "$: Pris=5 & <6>");
    strlist_append(p->props.freeText, "$: 2 kr=billigt");
    strlist_append(p->props.freeText, "$: utan likhetstecken");
    // The "$: " takes 3 of the 1,024 characters kept, which leaves 1,021 of the n in the text
    // element and cuts off the "=" and what follows.
    strlist_append(p->props.freeText, ("$: " + std::string(1023, 'n') + "=lång").c_str());
    row(p, "K&L", "1 < 2");
    const std::string document = exportText();
    EXPECT_EQ(lintOf(document, folder), "");
    const Lines lines = crlfLines(document);
    EXPECT_GE(findBlock(lines, {"\t<process designation=\"A&amp;B &lt;&quot;C&quot;&gt;\">"}), 0);
    // The text, then one element per well-formed "$: " line: none for the line without "=" or
    // for the name of 1,023 characters (the line itself cut at 1,024 characters).
    EXPECT_GE(findBlock(lines, join({{"\t\t<text number_of_rows=\"5\">", "\t\t\tx&lt;y &amp; z&gt;",
                                      "\t\t\t$: Pris=5 &amp; &lt;6&gt;", "\t\t\t$: 2 kr=billigt",
                                      "\t\t\t$: utan likhetstecken", "\t\t\t$: " + std::string(1021, 'n'),
                                      "\t\t</text>"},
                                     simple(2, "Pris", "5 &amp; &lt;6&gt;"), simple(2, "_2_kr", "billigt"),
                                     {"\t\t<coordinates>"}})),
              0);
    // A row's name appears both in an attribute of the tag and as the text of the key element, so
    // each place needs its own escaping.
    EXPECT_GE(findBlock(lines, join({{"\t\t\t<attribute name=\"K&amp;L\">"}, simple(4, "key", "K&amp;L"),
                                     simple(4, "value", "1 &lt; 2"), {"\t\t\t</attribute>"}})),
              0);
}

// One diagram holds an object of each kind, connected so that the lists have something to write,
// and is exported once. The shapes are then looked up as blocks of lines, which lets a failure
// name the element concerned; a block may begin or end with a neighbouring tag to fix the order
// between elements.
TEST_F(XmlExport, EveryElementKindHasItsShape) {
    // 2024-06-10 06:18:20 UTC
    const int32_t stamp = 1718000300;
    // Month and day are written without padding, hour, minute and second with two digits: "6"
    // beside "06". The block stands at three tabs both directly in an object and inside a person,
    // so one expectation serves both.
    Lines date = wrapped(3, "date", join({simple(4, "year", "2024"), simple(4, "month", "6"), simple(4, "day", "10"),
                                          wrapped(4, "time", join({simple(5, "hour", "06"), simple(5, "min", "18"),
                                                                   simple(5, "sec", "20")}))}));
    border->props.status[BORDER_VERSION_MAJOR] = 2;
    border->props.status[BORDER_VERSION_MINOR] = 3;
    // Production and planning are both set, so the expected "produktion" tests which of them wins.
    border->props.status[BORDER_PRODUCTION] = 1;
    border->props.status[BORDER_PLANNING] = 1;

    Process *p = process("p1", 100, 110, 300, 220);
    p->props.lastChange = stamp;
    copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, "Ta emot");
    p->props.status[PROCESS_CRITICAL] = 1;
    p->props.status[PROCESS_DOC_DONE] = 1;
    strlist_append(p->props.shortText, "Kort");
    // The replaced string comes back from the call and is freed here. Entry 0 is read as the name
    // and entry 9 as the e-mail; the entries between them have no value and so give no elements.
    wfree(lons_replaceCopy(p->props.owner, "ÄGAR.NAMN=Anna", 0));
    wfree(lons_replaceCopy(p->props.owner, "ÄGAR.EPOST=anna@x.se", 9));
    p->props.ownerNumber = stamp;
    wfree(lons_replaceCopy(p->props.service, "SERVICE.NAMN=", 0)); // empty: no wrapper, stamp or not
    p->props.serviceNumber = stamp;
    los_appendCopy(p->props.pictures, "a.bmp");
    // The empty entry keeps its place in the numbering: the result is pic_0 and pic_2, not pic_0
    // and pic_1.
    los_appendCopy(p->props.pictures, "");
    los_appendCopy(p->props.pictures, "c.bmp");
    Q9List *ref = los_create(4);
    for (const char *t : {"Rutin", "C:\\r.doc", "rad 1", ""}) los_appendCopy(ref, t);
    appendlist(p->props.documentReferences, ref);
    // A reference of two strings with an empty first one: no description is written, but its path
    // is, and a review element with nothing in it.
    Q9List *bare = los_create(2);
    for (const char *t : {"", "C:\\b.doc"}) los_appendCopy(bare, t);
    appendlist(p->props.documentReferences, bare);

    Process *q = process("q1", 600, 110, 800, 220);
    Pipe *f = add(newPipeBetween(window, env, "f1", p, q, env->pens[PEN_BLACK]));
    f->avancerat = 1;
    // Four points make three segments, each starting where the one before ended: 10,11 to 20,21 is
    // the thigh, then the calf, then the foot up to 40,41.
    f->mK[0] = {10, 11};
    f->mK[1] = {20, 21};
    f->mK[2] = {30, 31};
    f->mK[3] = {40, 41};
    // The connection is entered in the lists of both ends, since the connection elements are
    // expected from each object's own lists.
    insertOutFlowToProcess(p, f);
    insertInFlowToProcess(q, f);
    Signal *fromProcess = add(newSignal(window, env, "s1", p, q, 300, 150, 600, 150, SIGNAL_START));
    setSegments(fromProcess);
    insertOutSignalToProcess(p, fromProcess);
    insertInSignalToProcess(q, fromProcess);
    Event *e = add(newEvent(window, env, "e1", 100, 10, 200, 60, env->pens[PEN_BLACK]));
    e->props.lastChange = stamp;
    Signal *fromEvent = add(newSignal(window, env, "s2", e, p, 150, 60, 150, 110, SIGNAL_START));
    // The same numbers as for the signal from the process, so the difference between the two
    // expected shapes comes from the kind of object the signal starts at.
    setSegments(fromEvent);
    addEventOutSignal(e, fromEvent);
    insertInSignalToProcess(p, fromEvent);
    Store *store = add(newStore(window, env, "st1", 400, 400, env->pens[PEN_BLACK]));
    Resource *r = add(newResource(window, env, "r1", 100, 300, 200, 340, env->pens[PEN_BLACK]));
    r->props.status[RESOURCE_NOT_EXISTING] = 1;
    Link *l = add(newLinkBetween(window, env, "l1", r, p, 150, 300, 150, 220));
    insertLinkToResource(r, l);
    insertLinkToProcess(p, l);
    Terminal *t = add(newTerminal(window, env, "t1", 900, 100, 960, 160, env->pens[PEN_BLACK]));
    Pipe *toTerminal = add(newPipeBetween(window, env, "f2", q, t, env->pens[PEN_BLACK]));
    insertOutFlowToProcess(q, toTerminal);
    insertInFlowToTerminal(t, toTerminal);
    copyBounded(t->props.picture, sizeof t->props.picture, "kund.bmp");
    add(newTextNote(window, env, "n1", "Not", 10, 10, 90, 50, 10, 10, 90, 50, "Arial", 10, 0));

    const std::string document = exportText();
    EXPECT_EQ(lintOf(document, folder), "");
    const Lines lines = crlfLines(document);
    const struct {
        const char *what;
        Lines block;
    } shapes[] = {
        {"the border's type: projekt before produktion before planering, then its version",
         join({simple(2, "typ", "produktion"), simple(2, "version", "2.3")})},
        {"a date at three tabs, also the object's own", join({{"\t<process designation=\"Ta emot\">"}, date})},
        {"the designation, then the document references with an empty review for two strings",
         join({simple(2, "designation", "Ta emot"),
               wrapped(2, "document_reference",
                       join({simple(3, "description", "Rutin"), simple(3, "full_path", "C:\\r.doc"),
                             wrapped(3, "review", {"\t\t\t\trad 1"}), simple(3, "full_path", "C:\\b.doc"),
                             wrapped(3, "review", {})}))})},
        {"the summary", {"\t\t<summary number_of_rows=\"1\">", "\t\t\tKort", "\t\t</summary>"}},
        {"a person: its date, its fields that have a value",
         wrapped(2, "owner", join({date, simple(3, "name", "Anna"), simple(3, "email", "anna@x.se")}))},
        {"pictures numbered by entry, an empty one a gap",
         wrapped(2, "pictures", join({simple(3, "pic_0", "a.bmp"), simple(3, "pic_2", "c.bmp")}))},
        {"process flags that are set, in order",
         join({simple(2, "critical", "Ja"), simple(2, "ready", "Ja"), {"\t\t<coordinates>"}})},
        {"a rectangle", wrapped(2, "coordinates", join({simple(3, "left", "100"), simple(3, "top", "110"),
                                                        simple(3, "right", "300"), simple(3, "bottom", "220")}))},
        {"a process's connections by list",
         join({wrapped(2, "outsignals", simple(3, "outsignal", "s1")), wrapped(2, "insignals", simple(3, "insignal", "s2")),
               wrapped(2, "outstreams", simple(3, "outstream", "f1")), wrapped(2, "inlinks", simple(3, "inlink", "l1")),
               {"\t\t<attributes>"}})},
        {"a process without flags", join({{"\t\t</designation>", "\t\t<coordinates>"}, simple(3, "left", "600")})},
        {"a flow: avancerat, thigh, calf and foot",
         join({simple(2, "status", "avancerat"),
               wrapped(2, "coordinates", join({segment("thigh", {10, 11}, {20, 21}), segment("calf", {20, 21}, {30, 31}),
                                               segment("foot", {30, 31}, {40, 41})}))})},
        {"a signal from a process: thigh and calf",
         join({{"\t<signal designation=\"s1\">"}, simple(2, "designation", "s1"),
               wrapped(2, "coordinates", join({segment("thigh", {5, 6}, {9, 10}), segment("calf", {9, 10}, {11, 12})}))})},
        {"a signal from an event: body, thigh and calf",
         wrapped(2, "coordinates", join({segment("body", {1, 2}, {5, 6}), segment("thigh", {5, 6}, {7, 8}),
                                         segment("calf", {7, 8}, {11, 12})}))},
        {"an event's date and its out-signals", join({{"\t<event designation=\"e1\">"}, date})},
        {"an event's out-signals", wrapped(2, "outsignals", simple(3, "outsignal", "s2"))},
        {"a store: an empty coordinates wrapper", join({{"\t<store designation=\"st1\">"}, simple(2, "designation", "st1"),
                                                        wrapped(2, "coordinates", {})})},
        {"a resource that does not exist, its links",
         join({simple(2, "non_exist", "Ja"), {"\t\t<coordinates>"}})},
        {"a resource's out-links", join({{"\t\t</coordinates>"}, wrapped(2, "outlinks", simple(3, "outlink", "l1"))})},
        {"a link's two points", wrapped(2, "coordinates", join({point(3, "start", 150, 300), point(3, "end", 150, 220)}))},
        {"a terminal's picture and its one in-flow",
         join({simple(2, "picture", "kund.bmp"), {"\t\t<coordinates>"}})},
        {"a terminal's slot", wrapped(2, "instreams", simple(3, "instream", "f2"))},
        {"a note: its tags alone", {"\t<note designation=\"Not\">", "\t</note>"}},
    };
    // findBlock gives -1 for a block it does not find, so any position from 0 up passes. The first
    // member of the shape is the message that tells which one is absent.
    for (const auto &s : shapes) EXPECT_GE(findBlock(lines, s.block), 0) << s.what;
    EXPECT_EQ(findBlock(lines, {"\t\t<service>"}), -1) << "an empty person list writes nothing";
    // The documentation flag set on p1 is expected as "ready"; an element named "done" must not
    // appear anywhere in the document.
    EXPECT_EQ(findBlock(lines, simple(2, "done", "Ja")), -1);
    (void)store;
    for (const std::string &line : lines) {
        const std::size_t indent = line.find_first_not_of('\t');
        EXPECT_NE(line.substr(0, indent).find(' '), 0u) << "indented with tabs only: " << line;
    }
}

TEST_F(XmlExport, AStampThatNamesNoChangeWritesNoDate) {
    // One the clock cannot convert, and the small number a file gives with a person list.
    Process *p = process("p1");
    for (int32_t stamp : {-5, 20}) {
        p->props.lastChange = stamp;
        // The search covers the whole document, so it holds for the border as well as the process.
        // The diagram is exported again for each stamp.
        EXPECT_EQ(findBlock(crlfLines(exportText()), {"\t\t\t<date>"}), -1) << stamp;
    }
}

// a1 comes before b1 but needs its value: W is 5, so V is 6, and U, written with the later object,
// is 6 * 2 = 12. The formula element leaves out the leading "=".
TEST_F(XmlExport, AFormulaOverAnotherObjectIsEvaluatedAfreshBeforeItsObject) {
    Process *a = process("a1");
    Process *b = process("b1", 400, 100, 500, 160);
    row(a, "V", "=$b1.W + 1");
    row(b, "W", "5");
    row(b, "U", "=$a1.V * 2");
    attribute *v = findObjAttr("V", a);
    // The flag marks the value as already worked out. If the export trusted it, V would read 999
    // and U 1998 instead of 6 and 12.
    v->flags |= ATTR_PRESENT; // a stale value from an earlier run
    setAttributeText(v, ATTR_TEXT_VALUE, "999");
    const Lines lines = crlfLines(exportText());
    EXPECT_GE(findBlock(lines, join({simple(4, "key", "V"), simple(4, "formula", "$b1.W + 1"), simple(4, "value", "6")})), 0);
    EXPECT_GE(findBlock(lines, join({simple(4, "key", "U"), simple(4, "formula", "$a1.V * 2"), simple(4, "value", "12")})),
              0);
}

// A formula's box lets the user close the diagram window: the export ends there, the rest of
// the object and the objects after it untouched, and no file is left behind.
TEST_F(XmlExport, ClosingTheWindowUnderAFormulasBoxAbandonsTheExport) {
    Process *a = process("a1");
    row(a, "Z", "0");
    row(a, "V", "=100 / $Z");
    row(a, "W", "=$V + 1");
    row(process("b1", 400, 100, 500, 160), "U", "=$a1.V * 2");
    const std::string path = folder + "gone.xml";
    // Arranged before the export, so that the window closes during the first box, the one for 100
    // / 0 in V. W and U both depend on V and are there to show that nothing is evaluated
    // afterwards: exactly one box is expected.
    closeWhileBoxUp(1);
    FileWriter writer;
    EXPECT_EQ(xmlWriteFile(env, path.c_str(), &writer), XML_WRITE_FAILED);
    EXPECT_EQ(writer.error, 0u) << "nothing failed on the disk";
    // The fixture's env is cleared when the window closes, so nothing after this point in the test
    // may use the diagram.
    EXPECT_EQ(env, nullptr) << "the window was closed";
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - formelfel, division med 0");
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

TEST_F(XmlExport, TheFileIsWrittenOrLeftBehindNowhere) {
    char proposal[300];
    struct {
        const char *name;
        const char *expected;
    } names[] = {{"C:\\d\\x.q9", "C:\\d\\x.xml"}, {"C:\\d\\x.q9~", "C:\\d\\x.q9~"}, {"C:\\d\\X.Q9", "C:\\d\\X.Q9"},
                 {"q9", "q9"}, {"", ""}};
    // Just a final ".q9" in lower case is replaced by ".xml". With "~" after it, in capitals,
    // without the dot or empty, the name is proposed unchanged.
    for (const auto &n : names) {
        std::snprintf(env->Filename, sizeof env->Filename, "%s", n.name);
        xmlFileName(env, proposal, sizeof proposal);
        EXPECT_STREQ(proposal, n.expected) << n.name;
    }

    const std::string path = folder + "out.xml";
    FileWriter writer;
    ASSERT_EQ(xmlWriteFile(env, path.c_str(), &writer), XML_WRITTEN);
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes, exportText());
    // The first LF must stand directly after the first CR; a bare LF earlier in the file would
    // make the two positions differ.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "CR LF written by the program itself";
    EXPECT_EQ(xmlWriteFile(env, (folder + "no such folder/out.xml").c_str(), &writer), XML_CANNOT_OPEN);

    // A disk that takes no bytes: the export fails, and the file it would replace is as it was.
    writeFile(path, "gammal");
    // A copy of the whole host is changed in one function, so the others, such as those for
    // opening and removing files, still work and the failure comes from the write alone. The old
    // file is written before the swap.
    Q9Host h = ::host();
    Q9Host before = h;
    // The lambda captures nothing, which lets it convert to the plain function pointer a host
    // table holds. The error number it sets must reach the writer unchanged.
    h.writeFile = [](void *, const void *, std::size_t, uint32_t *error) {
        *error = 112;
        return 0;
    };
    setHost(h);
    FileWriter full;
    EXPECT_EQ(xmlWriteFile(env, path.c_str(), &full), XML_WRITE_FAILED);
    // Restored before the checks, so that reading the folder and the tests that follow use the
    // working host again.
    setHost(before);
    EXPECT_EQ(full.error, 112u);
    EXPECT_EQ(readFile(path), "gammal");
    // No temporary file may remain after the failed write, besides the old file being intact.
    EXPECT_EQ(::host().listFiles((folder + "*.tmp").c_str(), nullptr, nullptr), 0);

    // The same failure one level down: a sink that refuses its bytes must make xmlWriteDiagram
    // return 0, with no file involved.
    StringSink failing;
    failing.fail = true;
    EXPECT_EQ(xmlWriteDiagram(env, &failing.sink), 0);
}


#if !defined(_WIN32)
// The examples pass xmllint too, which reads the upper control range back as the Windows-1252
// characters they were.
TEST_F(XmlExport, XmllintReadsEveryExportBack) {
    Process *p = process("p1");
    copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, "\x80 & <\x93>");
    // Joins several hazards in one line: a name starting with a digit and holding "&", a control
    // character XML forbids, and a line break inside the value. The next line adds a colon, which
    // xmllint would read as an undeclared namespace prefix if it stayed in the name.
    strlist_append(p->props.freeText, "$: 1 & 2=x\x01y\r\nz");
    strlist_append(p->props.freeText, "$: K:v=\"");
    row(p, "\x80", "\x9f");
    const std::string own = folder + "own.xml";
    FileWriter writer;
    ASSERT_EQ(xmlWriteFile(env, own.c_str(), &writer), XML_WRITTEN);
    EXPECT_EQ(run("xmllint --noout '" + own + "' 2>&1"), "");
    // Re-encoding makes xmllint decode the character references: \x80 was written as &#8364; and
    // comes back as the three bytes e2 82 ac, and \x93 as e2 80 9c. Well-formedness alone would
    // not show a reference to the wrong character.
    const std::string utf8 = run("xmllint --encode UTF-8 '" + own + "' 2>&1");
    EXPECT_NE(utf8.find("designation=\"\xe2\x82\xac &amp; &lt;\xe2\x80\x9c&gt;\""), std::string::npos) << utf8;

    for (const char *name : {"Orderflode.q9", "Reklamation.q9"}) {
        // Reading an example replaces the diagram built above, so the checks of the test's own
        // document must be finished by now. An assertion is used because an export after a failed
        // read would say nothing about the example.
        ASSERT_EQ(read(readFile(examplesFolder() + name)), 0) << name;
        const std::string xml = folder + name + ".xml";
        ASSERT_EQ(xmlWriteFile(env, xml.c_str(), &writer), XML_WRITTEN) << name;
        EXPECT_EQ(run("xmllint --noout '" + xml + "' 2>&1"), "") << name;
    }
}
#endif
