// xml.cpp: the XML export of a diagram, one writer per element kind.
#include "output/xml.h"

#include "frame/filewriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "host.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/connections.h"
#include "model/env.h"
#include "formula/formula.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "output/xmlwriter.h"

// The shared sub-writers.
static void xmlWriteDate(XmlSink *sink, int32_t stamp);
static void xmlWritePerson(XmlSink *sink, const Q9List *person, int32_t stamp, const char *name);
static void xmlWritePictures(XmlSink *sink, const Q9List *pictures, int32_t stamp);
static void xmlWriteText(const strlist *lines, const char *name, XmlSink *sink);

namespace {

// Passed with the line number to panic() when the table holds an object of a kind the export
// doesn't know.
const char kFile[] = "xml";

// The tag name of a kind, or nullptr for a kind without an element. The start and end writers hand
// the result on unchecked and its length is taken there, so xmlWriteDiagram sorts out nullptr
// kinds before it calls them. A new kind needs a case here or an entry in nothingWritten.
const char *elementName(int kind) {
    switch (kind) {
    case PIPE_Q9: return "flow";
    case PROCESS_Q9: return "process";
    case BORDER_Q9: return "dglobal";
    case EVENT_Q9: return "event";
    case SIGNAL_Q9: return "signal";
    case STORE_Q9: return "store";
    case TERMINAL_Q9: return "terminal";
    case RESOURCE_Q9: return "resource";
    case LINK_Q9: return "link";
    case REFERENCE_Q9: return "reference";
    case TEXTNOTE_Q9: return "note";
    default: return nullptr;
    }
}

// Tabs, tags and line ends are joined at compile time. The depth is part of the markup, so this
// one serves only directly under an object's element.
constexpr XmlSimpleMarkup kDesignation = xmlSimpleMarkup(2, "designation");

// These kinds are left out silently, whereas a kind that is neither here nor in elementName raises
// a panic. The start, body and end writers all ask this same test, so a skipped object leaves no
// half-open element.
bool nothingWritten(int kind) { return kind == MARGIN_Q9 || kind == SECOND_STORE_Q9; }

// Never returns NULL: a missing list, an index past its end and an empty slot all read as "".
// Callers may therefore test the first character at once.
const char *textAt(const Q9List *list, uint32_t i) {
    return list && i < list->count && list->elements[i] ? static_cast<const char *>(list->elements[i]) : "";
}

// ---- "$: NAME=value" lines --------------------------------------------------------------------
void writeDollarElements(const strlist *lines, XmlSink *sink) {
    for (int32_t i = 0; i < lines->count; ++i) {
        const char *line = lines->items[i];
        // The prefix must match exactly, the space included, and stand at the very start of the
        // line.
        if (!line || std::strncmp(line, "$: ", 3) != 0) continue;
        const char *name = line + 3;
        // The first '=' ends the name and later ones belong to the value: "$: COST=a=b" becomes
        // the element COST holding "a=b".
        const char *equals = std::strchr(name, '=');
        if (!equals) continue;
        const std::size_t n = (std::size_t)(equals - name);
        // Such a line gets no element of its own, but its text still stands among the rows
        // xmlWriteText has written.
        if (n > XML_NAME_MAX) continue;
        xmlTabs(sink, 2);
        xmlPut(sink, "<", 1);
        // Characters not allowed in an XML name are turned into '_', and an empty name becomes a
        // single '_'. The close tag below passes the same name and length, so both tags come out
        // alike.
        xmlPutName(sink, name, n);
        xmlPut(sink, ">", 1);
        xmlLineEnd(sink);
        xmlTabs(sink, 3);
        xmlPutEscaped(sink, equals + 1, 0);
        xmlLineEnd(sink);
        xmlTabs(sink, 2);
        xmlPut(sink, "</", 2);
        xmlPutName(sink, name, n);
        xmlPut(sink, ">", 1);
        xmlLineEnd(sink);
    }
}

// ---- role data --------------------------------------------------------------------------------
void writeDocRefs(const role_record &r, XmlSink *sink) {
    const Q9List *refs = r.documentReferences;
    // No references, no wrapper: an empty document_reference element is not written for a missing
    // or empty list.
    if (!refs || refs->count == 0) return;
    const char *wrapper = translate("document_reference");
    xmlWrapperOpen(sink, 2, wrapper);
    for (uint32_t i = 0; i < refs->count; ++i) {
        const Q9List *ref = static_cast<const Q9List *>(refs->elements[i]);
        if (!ref) continue;
        // Slot 0 of a reference is its description, slot 1 its path, and the slots from 2 on are
        // review lines. References get no element of their own: their parts follow one another
        // inside the one wrapper.
        xmlSimpleIfSet(sink, 3, translate("description"), textAt(ref, 0));
        xmlSimpleIfSet(sink, 3, translate("full_path"), textAt(ref, 1));
        // Only a reference with a third slot or more gets past the check for review lines; a count
        // of 2 opens the element below with nothing in it.
        if (ref->count < 2) continue;
        const char *review = translate("review");
        xmlWrapperOpen(sink, 3, review);
        for (uint32_t k = 2; k < ref->count; ++k) {
            const char *line = textAt(ref, k);
            // Blank review lines are dropped, unlike blank rows in xmlWriteText, which are kept.
            if (!*line) continue;
            xmlTabs(sink, 4);
            xmlPutEscaped(sink, line, 0);
            xmlLineEnd(sink);
        }
        xmlWrapperClose(sink, 3, review);
    }
    xmlWrapperClose(sink, 2, wrapper);
}

// Adds what only some kinds have, read mostly from the status words of the role record. Apart from
// the border's two elements, a flag is written only when set, so a reader must take a missing
// element as "not set".
void writeKindFlags(Q9Obj *o, const role_record &r, XmlSink *sink) {
    switch (o->id) {
    case PIPE_Q9:
        if (static_cast<Pipe *>(o)->avancerat) xmlSimple(sink, 2, "status", "avancerat");
        break;
    case PROCESS_Q9: {
        static const struct {
            const char *name;
            int word;
        } kFlags[] = {{"critical", PROCESS_CRITICAL},
                      {"done", PROCESS_PERFORMED},
                      {"non_functional", PROCESS_OUT_OF_FUNCTION},
                      {"ready", PROCESS_DOC_DONE},
                      {"running", PROCESS_RUNNING}};
        // The table order is the order in the document; each set word gives one element with the
        // value "Ja".
        for (const auto &f : kFlags)
            if (r.status[f.word]) xmlSimple(sink, 2, f.name, "Ja");
        break;
    }
    case BORDER_Q9: {
        // The first set word wins: with both project and production set, the type is "projekt".
        // With none set the element is still written, empty.
        const char *typ = r.status[BORDER_PROJECT]      ? "projekt"
                          : r.status[BORDER_PRODUCTION] ? "produktion"
                          : r.status[BORDER_PLANNING]   ? "planering"
                                                        : "";
        xmlSimple(sink, 2, "typ", typ);
        char version[32];
        // Major 2 and minor 5 give "2.5". Two ints with their signs, the dot and the final zero
        // need at most 24 characters, so 32 hold them.
        std::snprintf(version, sizeof version, "%d.%d", (int)r.status[BORDER_VERSION_MAJOR],
                      (int)r.status[BORDER_VERSION_MINOR]);
        xmlSimple(sink, 2, "version", version);
        break;
    }
    case RESOURCE_Q9:
        if (r.status[RESOURCE_NOT_EXISTING]) xmlSimple(sink, 2, "non_exist", "Ja");
        break;
    default: break;
    }
}

} // namespace

void xmlWriteProperties(Q9Obj *o, XmlSink *sink) {
    // The record is dereferenced unchecked, so the object must have one; writeObjectBody tests
    // that before it chooses this writer.
    const role_record &r = *get_object_role_record(o);
    xmlWriteDate(sink, r.lastChange);
    // Written even when empty, while the texts, persons and pictures below leave out their element
    // when they have nothing to show.
    xmlSimpleMarked(sink, kDesignation, r.shortDesignation);
    writeDocRefs(r, sink);
    xmlWriteText(r.shortText, "summary", sink);
    xmlWriteText(r.freeText, "text", sink);
    xmlWritePerson(sink, r.owner, r.ownerNumber, "owner");
    xmlWritePerson(sink, r.responsible, r.responsibleNumber, "responsible");
    xmlWritePerson(sink, r.service, r.serviceNumber, "service");
    xmlWritePictures(sink, r.pictures, r.pictureNumber);
    writeKindFlags(o, r, sink);
}

void xmlWriteTextProperties(Q9Obj *o, XmlSink *sink) {
    // The same precondition as in xmlWriteProperties, here for the text record: writeObjectBody
    // comes this way only after finding one.
    const text_record &t = *get_object_text_record(o);
    xmlWriteDate(sink, t.lastChange);
    xmlSimpleMarked(sink, kDesignation, t.designation);
    xmlWriteText(t.lines, "text", sink);
    xmlSimpleIfSet(sink, 2, "picture", t.picture);
}

namespace {

// ---- coordinates --------------------------------------------------------------------------------
struct PointMarkup {
    XmlWrapperMarkup wrapper;
    XmlSimpleMarkup x, y;
};
// The coordinates stand one level below the point's own tag, so the depth given is that of the
// wrapper: 3 puts x and y at 4.
constexpr PointMarkup pointMarkup(int depth, const char *name) {
    return PointMarkup{xmlWrapperMarkup(depth, name), xmlSimpleMarkup(depth + 1, "x"), xmlSimpleMarkup(depth + 1, "y")};
}
// A link's ends and a segment's, one level deeper.
constexpr PointMarkup kLinkStart = pointMarkup(3, "start"), kLinkEnd = pointMarkup(3, "end"),
                      kSegmentStart = pointMarkup(4, "start"), kSegmentEnd = pointMarkup(4, "end");
constexpr XmlWrapperMarkup kThigh = xmlWrapperMarkup(3, "thigh"), kCalf = xmlWrapperMarkup(3, "calf"),
                           kFoot = xmlWrapperMarkup(3, "foot"), kBody = xmlWrapperMarkup(3, "body"),
                           kCoordinates = xmlWrapperMarkup(2, "coordinates");
constexpr XmlSimpleMarkup kLeft = xmlSimpleMarkup(3, "left"), kTop = xmlSimpleMarkup(3, "top"),
                          kRight = xmlSimpleMarkup(3, "right"), kBottom = xmlSimpleMarkup(3, "bottom");

// A point is written with at least one digit per value and no padding; negative coordinates keep
// their minus sign.
void writePoint(XmlSink *sink, const PointMarkup &m, int32_t x, int32_t y) {
    xmlRun(sink, m.wrapper.open);
    xmlSimpleIntMarked(sink, m.x, x, 1);
    xmlSimpleIntMarked(sink, m.y, y, 1);
    xmlRun(sink, m.wrapper.close);
}

// The markup passed in must be of depth 3, because the start and end points inside it are fixed at
// depth 4.
void writeSegment(XmlSink *sink, const XmlWrapperMarkup &m, Q9Point a, Q9Point b) {
    xmlRun(sink, m.open);
    writePoint(sink, kSegmentStart, a.x, a.y);
    writePoint(sink, kSegmentEnd, b.x, b.y);
    xmlRun(sink, m.close);
}

void writeRectangle(XmlSink *sink, const Q9Rect &r) {
    xmlSimpleIntMarked(sink, kLeft, r.left, 1);
    xmlSimpleIntMarked(sink, kTop, r.top, 1);
    xmlSimpleIntMarked(sink, kRight, r.right, 1);
    xmlSimpleIntMarked(sink, kBottom, r.bottom, 1);
}

void writeSignalRoute(const Signal *s, XmlSink *sink) {
    // The six route points in stored order: each segment's start and end.
    const SignalSegment *segments[3] = {&s->first, &s->middle, &s->last};
    // Slot 0 stays unused so that the points count from 1: the first segment holds p[1] and p[2],
    // the middle one p[3] and p[4], the last one p[5] and p[6].
    Q9Point p[7];
    for (int i = 0; i < 3; ++i) {
        p[2 * i + 1] = Q9Point{segments[i]->mx1, segments[i]->my1};
        p[2 * i + 2] = Q9Point{segments[i]->mx2, segments[i]->my2};
    }
    // The kind of the object the signal leaves decides which points are written. A signal without
    // a source is given 0 instead of following a null pointer.
    const int source = s->source ? s->source->id : 0;
    if (source == EVENT_Q9 || source == TERMINAL_Q9 || source == REFERENCE_Q9) {
        // Three joined pieces: start of the first segment to start of the middle one, the middle
        // segment itself, then on to the end of the last. p[2] and p[5] are not written.
        writeSegment(sink, kBody, p[1], p[3]);
        writeSegment(sink, kThigh, p[3], p[4]);
        writeSegment(sink, kCalf, p[4], p[6]);
    } else if (source == PROCESS_Q9) {
        // From a process the route begins at the middle segment, so there is no body, and p[1],
        // p[2] and p[4] are not written. Any source kind outside these two branches leaves the
        // coordinates element empty.
        writeSegment(sink, kThigh, p[3], p[5]);
        writeSegment(sink, kCalf, p[5], p[6]);
    }
}

} // namespace

void xmlWriteCoordinates(Q9Obj *o, XmlSink *sink) {
    // A note gets no coordinates element at all, which differs from a store, whose element is
    // written empty.
    if (o->id == TEXTNOTE_Q9) return;
    xmlRun(sink, kCoordinates.open);
    switch (o->id) {
    case PROCESS_Q9: writeRectangle(sink, static_cast<Process *>(o)->mRect); break;
    case BORDER_Q9: writeRectangle(sink, static_cast<Border *>(o)->mRect); break;
    case EVENT_Q9: writeRectangle(sink, static_cast<Event *>(o)->mRect); break;
    case TERMINAL_Q9: writeRectangle(sink, static_cast<Terminal *>(o)->mRect); break;
    case RESOURCE_Q9: writeRectangle(sink, static_cast<Resource *>(o)->mRect); break;
    case REFERENCE_Q9: writeRectangle(sink, static_cast<Reference *>(o)->mRect); break;
    case PIPE_Q9: {
        const Pipe *f = static_cast<Pipe *>(o);
        // Four corner points make three segments, each starting where the one before ended: 0 to
        // 1, 1 to 2, 2 to 3.
        writeSegment(sink, kThigh, f->mK[0], f->mK[1]);
        writeSegment(sink, kCalf, f->mK[1], f->mK[2]);
        writeSegment(sink, kFoot, f->mK[2], f->mK[3]);
        break;
    }
    case LINK_Q9: {
        const Link *l = static_cast<Link *>(o);
        writePoint(sink, kLinkStart, l->mx1, l->my1);
        writePoint(sink, kLinkEnd, l->mx2, l->my2);
        break;
    }
    case SIGNAL_Q9: writeSignalRoute(static_cast<Signal *>(o), sink); break;
    default: break; // a store's wrapper stays empty
    }
    xmlRun(sink, kCoordinates.close);
}

namespace {

// ---- connections --------------------------------------------------------------------------------
struct ConnectionMarkup {
    XmlWrapperMarkup wrapper;
    XmlSimpleMarkup item;
};
// The wrapper goes at depth 2 beside the other parts of an object, its items one level deeper.
constexpr ConnectionMarkup connectionMarkup(const char *wrapper, const char *item) {
    return ConnectionMarkup{xmlWrapperMarkup(2, wrapper), xmlSimpleMarkup(3, item)};
}
constexpr ConnectionMarkup kOutSignals = connectionMarkup("outsignals", "outsignal"),
                           kInSignals = connectionMarkup("insignals", "insignal"),
                           kOutStreams = connectionMarkup("outstreams", "outstream"),
                           kInStreams = connectionMarkup("instreams", "instream"),
                           kInLinks = connectionMarkup("inlinks", "inlink"),
                           kOutLinks = connectionMarkup("outlinks", "outlink");

// The lists in writing order.
const struct {
    ConnRole role;
    const ConnectionMarkup *markup;
} kConnectionOrder[] = {
    {CONN_OUT_SIGNAL, &kOutSignals}, {CONN_IN_SIGNAL, &kInSignals}, {CONN_OUT_FLOW, &kOutStreams},
    {CONN_IN_FLOW, &kInStreams},     {CONN_IN_LINK, &kInLinks},     {CONN_OUT_LINK, &kOutLinks},
};

// Clamps a stored count to the slots that exist, so the loops can't run outside the list: with 8
// slots, 9 becomes 8 and -1 becomes 0.
int32_t bounded(int32_t n, int32_t max) { return n < 0 ? 0 : n > max ? max : n; }

} // namespace

void xmlWriteConnections(Q9Obj *o, XmlSink *sink) {
    for (const auto &row : kConnectionOrder) {
        if (row.role == CONN_OUT_LINK && o->id == TERMINAL_Q9) continue; // a terminal's out-link is not written
        const ConnList l = connectionList(o, row.role);
        // No slots for this role on this object, so there is neither a count to read nor a wrapper
        // to write.
        if (!l.items) continue;
        // A single slot counts by whether it is taken.
        const int32_t count = l.room == 1 ? 1 : bounded(*l.count, l.room);
        // Slots may be empty between taken ones, so the taken ones are counted first; a wrapper is
        // opened only when at least one name will follow. With the slots A, empty, B the wrapper
        // holds two items.
        int present = 0;
        for (int32_t k = 0; k < count; ++k) present += l.items[k] ? 1 : 0;
        if (!present) continue;
        xmlRun(sink, row.markup->wrapper.open);
        for (int32_t k = 0; k < count; ++k)
            if (l.items[k]) xmlSimpleMarked(sink, row.markup->item, l.items[k]->name);
        xmlRun(sink, row.markup->wrapper.close);
    }
}

namespace {

// ---- attributes -----------------------------------------------------------------------------------
// An object's values are those of the moment it is written: every formula of the diagram is
// forgotten and this object's are worked out afresh. Where every formula evaluates alike
// (formulasEvaluateAlike), the values stored for the objects written before are what a fresh
// evaluation would give, so the diagram is forgotten only before the first object and the
// last: the export costs one evaluation of the diagram, not one per object, and leaves the
// values flagged as fresh evaluations do. 0 when the window was closed while a formula's box
// was up.
int workOutAttributes(Env *env, Q9Obj *o, bool forget) {
    // Has to come before the evaluation, which would otherwise find values still flagged as worked
    // out. It covers the whole table because a formula may refer to other objects.
    if (forget) invalidateFormulaAttrs(env->objTab, env->nextObj);
    Q9List *attributes = getQ9ObjAttr(o);
    if (!attributes) return 1;
    // Taken before the evaluation, since a formula's box can let the user close the window
    // meanwhile. After a 0 from here the object and its list must not be touched again.
    const DiagramWatch diagram = watchDiagram(env->hwnd);
    evaluateAttributes(attributes, o); // what converting them to a row would store
    return !diagramGone(diagram);
}

} // namespace

void xmlWriteAttributes(Q9Obj *o, XmlSink *sink) {
    static constexpr XmlWrapperMarkup kAttributes = xmlWrapperMarkup(2, "attributes");
    static constexpr XmlRun kOpen = xmlAttributeTagRun(3, "attribute", "name"), kClose = xmlTagRun(3, "attribute", true);
    static constexpr XmlSimpleMarkup kKey = xmlSimpleMarkup(4, "key"), kFormula = xmlSimpleMarkup(4, "formula"),
                                     kValue = xmlSimpleMarkup(4, "value"), kType = xmlSimpleMarkup(4, "type"),
                                     kComment = xmlSimpleMarkup(4, "comment");
    // An object that can't hold attributes gets no element; one that can but has none gets an
    // empty wrapper.
    if (!objectAttributeSlot(o)) return;
    xmlRun(sink, kAttributes.open);
    const Q9List *list = getQ9ObjAttr(o);
    for (uint32_t i = 0; list && i < list->count; ++i) {
        const attribute *a = static_cast<const attribute *>(list->elements[i]);
        if (!a) continue;
        // The key is needed twice, as the name in the open tag and as the first child, so a
        // missing one becomes "". The key child is therefore written for each attribute.
        const char *key = a->column ? a->column : "";
        // Written in this order. A NULL value leaves its child out, while an empty text gives an
        // empty element. The number 5 passed below must follow the array when a child is added,
        // within XML_MOST_CHILDREN.
        const XmlChild children[] = {
            {&kKey, key}, {&kFormula, a->formula}, {&kValue, a->value}, {&kType, a->sort}, {&kComment, a->comment}};
        xmlElementOfSimples(sink, kOpen, key, children, 5, kClose);
    }
    xmlRun(sink, kAttributes.close);
}

namespace {

// Writes all that stands between an object's tags. The role record is asked for first, and the
// text record only without one. Returns 0 only when the diagram went during the evaluation.
int writeObjectBody(Env *env, Q9Obj *o, XmlSink *sink, bool forget) {
    if (nothingWritten(o->id)) return 1;
    if (get_object_role_record(o)) xmlWriteProperties(o, sink);
    else if (get_object_text_record(o)) xmlWriteTextProperties(o, sink);
    xmlWriteCoordinates(o, sink);
    xmlWriteConnections(o, sink);
    // The attributes are read after this call because it stores their values. On 0 the object may
    // be gone, so the function leaves at once.
    if (!workOutAttributes(env, o, forget)) return 0;
    xmlWriteAttributes(o, sink);
    return 1;
}

// Accepts an empty table slot. xmlWriteDiagram uses it to find the last object whose formulas will
// be worked out.
bool writtenAsElement(const Q9Obj *o) { return o && !nothingWritten(o->id) && elementName(o->id); }

// Fits the file writer to the sink's write callback. A 0 from it marks the sink as failed, and the
// sink then takes no more bytes.
int writeToFile(void *context, const char *bytes, std::size_t n) {
    return fileWriteBytes(static_cast<FileWriter *>(context), bytes, n);
}

} // namespace

std::size_t xmlFileName(const Env *env, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    std::snprintf(buffer, size, "%s", env ? env->Filename : "");
    std::size_t n = std::strlen(buffer);
    // Compared exactly, so a name ending in ".Q9" is left as it is.
    if (n >= 3 && std::strcmp(buffer + n - 3, ".q9") == 0) {
        // The new ending is one character longer, hence the second measuring: "plan.q9" of 7
        // characters becomes "plan.xml" of 8.
        std::snprintf(buffer + n - 3, size - (n - 3), ".xml");
        n = std::strlen(buffer);
    }
    return n;
}

static void xmlWriteDate(XmlSink *sink, int32_t stamp) {
    std::tm tm{};
    // A stamp that can't be turned into a local time leaves the whole date element out.
    if (!stampLocalTime(stamp, &tm)) return;
    static constexpr XmlWrapperMarkup kDate = xmlWrapperMarkup(3, "date"), kTime = xmlWrapperMarkup(4, "time");
    static constexpr XmlSimpleMarkup kYear = xmlSimpleMarkup(4, "year"), kMonth = xmlSimpleMarkup(4, "month"),
                                     kDay = xmlSimpleMarkup(4, "day"), kHour = xmlSimpleMarkup(5, "hour"),
                                     kMin = xmlSimpleMarkup(5, "min"), kSec = xmlSimpleMarkup(5, "sec");
    xmlRun(sink, kDate.open);
    // The C library counts years from 1900 and months from 0: tm_year 99 and tm_mon 2 are written
    // as 1999 and 3.
    xmlSimpleIntMarked(sink, kYear, (long long)tm.tm_year + 1900, 1);
    xmlSimpleIntMarked(sink, kMonth, tm.tm_mon + 1, 1);
    xmlSimpleIntMarked(sink, kDay, tm.tm_mday, 1);
    xmlRun(sink, kTime.open);
    // Times are padded to two digits, as in "07", while the date's numbers are not.
    xmlSimpleIntMarked(sink, kHour, tm.tm_hour, 2);
    xmlSimpleIntMarked(sink, kMin, tm.tm_min, 2);
    xmlSimpleIntMarked(sink, kSec, tm.tm_sec, 2);
    xmlRun(sink, kTime.close);
    xmlRun(sink, kDate.close);
}

static void xmlWriteText(const strlist *lines, const char *name, XmlSink *sink) {
    if (!lines || lines->count <= 0) return;
    char count[16];
    // Counts every stored line, blank ones and "$: " lines included, which is why the loop below
    // writes a row for a NULL line too.
    std::snprintf(count, sizeof count, "%d", (int)lines->count);
    xmlTabs(sink, 2);
    xmlTagWithAttr(sink, name, "number_of_rows", count);
    xmlLineEnd(sink);
    for (int32_t i = 0; i < lines->count; ++i) {
        xmlTabs(sink, 3);
        xmlPutEscaped(sink, lines->items[i] ? lines->items[i] : "", 0);
        xmlLineEnd(sink);
    }
    xmlWrapperClose(sink, 2, name);
    // The "$: " lines thus appear twice: as rows of the text and again as elements after its close
    // tag.
    writeDollarElements(lines, sink);
}

static void xmlWritePerson(XmlSink *sink, const Q9List *person, int32_t stamp, const char *name) {
    // The order is that of the person list's slots: slot 0 is the name, slot 9 the email. Changing
    // one without the other would put values under the wrong tags.
    static constexpr XmlSimpleMarkup kFields[ROLE_CONTACT_FIELDS] = {
        xmlSimpleMarkup(3, "name"),  xmlSimpleMarkup(3, "id"),    xmlSimpleMarkup(3, "section"),
        xmlSimpleMarkup(3, "address"), xmlSimpleMarkup(3, "zipcode"), xmlSimpleMarkup(3, "city"),
        xmlSimpleMarkup(3, "phone"), xmlSimpleMarkup(3, "cell"),  xmlSimpleMarkup(3, "fax"),
        xmlSimpleMarkup(3, "email")};
    if (!person) return;
    // A person list always holds its ten fields: it is empty when none has a value.
    const char *values[ROLE_CONTACT_FIELDS];
    // A shorter list is read only as far as it goes. The values past this number stay unset, so
    // both loops must stop at it.
    const uint32_t fields = person->count < (uint32_t)ROLE_CONTACT_FIELDS ? person->count : (uint32_t)ROLE_CONTACT_FIELDS;
    bool any = false;
    for (uint32_t i = 0; i < fields; ++i) {
        values[i] = listValueOrEmpty(textAt(person, i));
        any = any || *values[i];
    }
    // Leaves before the date is written: a stamp alone doesn't make a person element.
    if (!any) return;
    xmlWrapperOpen(sink, 2, name);
    xmlWriteDate(sink, stamp);
    for (uint32_t i = 0; i < fields; ++i)
        if (*values[i]) xmlSimpleMarked(sink, kFields[i], values[i]);
    xmlWrapperClose(sink, 2, name);
}

static void xmlWritePictures(XmlSink *sink, const Q9List *pictures, int32_t stamp) {
    if (!pictures || pictures->count == 0) return;
    xmlWrapperOpen(sink, 2, "pictures");
    xmlWriteDate(sink, stamp);
    for (uint32_t i = 0; i < pictures->count; ++i) {
        char name[24];
        // The number is the position in the list, not a running count: of three pictures with the
        // middle one empty, pic_0 and pic_2 are written.
        std::snprintf(name, sizeof name, "pic_%u", (unsigned)i);
        xmlSimpleIfSet(sink, 3, name, textAt(pictures, i));
    }
    xmlWrapperClose(sink, 2, "pictures");
}

// Opens the element and leaves it open; xmlWriteObjectEnd must follow for the same object. The
// kind must have an element name unless nothing is written for it.
void xmlWriteObjectStart(Q9Obj *o, XmlSink *sink) {
    if (nothingWritten(o->id)) return;
    xmlTabs(sink, 1);
    xmlTagWithAttr(sink, elementName(o->id), "designation", get_object_label(o));
    xmlLineEnd(sink);
}

// Used on its own, a body can't rely on values left by earlier objects, so it forgets the
// diagram's formulas each time.
int xmlWriteObjectBody(Env *env, Q9Obj *o, XmlSink *sink) { return writeObjectBody(env, o, sink, true); }

void xmlWriteObjectEnd(Q9Obj *o, XmlSink *sink) {
    if (nothingWritten(o->id)) return;
    xmlWrapperClose(sink, 1, elementName(o->id));
}

int xmlWriteDiagram(Env *env, XmlSink *sink) {
    xmlPuts(sink, "<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>");
    xmlLineEnd(sink);
    xmlPuts(sink, "<diagram>");
    xmlLineEnd(sink);
    // Without a diagram the count is 0, and the document is just the declaration and an empty
    // diagram element.
    const int32_t n = env ? envObjectCount(env) : 0;
    FormulaLookupScope lookups; // a reference to another object costs no scan of the table
    const bool alike = env && formulasEvaluateAlike(env);
    // Stays -1 when no object gets an element. Skipped kinds at the end of the table don't count,
    // because their formulas are not evaluated here and the last forgetting would be lost on them.
    int32_t last = -1;
    for (int32_t i = 0; i < n; ++i)
        if (writtenAsElement(env->objTab[i])) last = i;
    bool first = true;
    for (int32_t i = 0; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o) continue;
        // Tested before the start tag, which needs a name. The object is left out and the export
        // goes on with the next.
        if (!nothingWritten(o->id) && !elementName(o->id)) {
            panic(kFile, __LINE__);
            continue;
        }
        xmlWriteObjectStart(o, sink);
        // With formulas that evaluate alike and four written objects, only the first and fourth
        // forget the diagram; otherwise all four do.
        const bool forget = !alike || first || i == last;
        // Cleared only by an object whose body is really written: a margin at the head of the
        // table must not use up the first forgetting.
        if (!nothingWritten(o->id)) first = false;
        if (!writeObjectBody(env, o, sink, forget)) return 0; // the diagram is gone: no document
        xmlWriteObjectEnd(o, sink);
    }
    xmlPuts(sink, "</diagram>");
    xmlLineEnd(sink);
    // Hands on what is still buffered. A failure stays set in the sink, so this one result also
    // reports any earlier write that failed.
    return xmlFlush(sink);
}

int xmlWriteFile(Env *env, const char *path, FileWriter *w) {
    // Nothing has been begun here, so there is nothing to abandon.
    if (!fileWriteBegin(w, path)) return XML_CANNOT_OPEN;
    XmlSink *sink = static_cast<XmlSink *>(wmalloc2(sizeof(XmlSink)));
    xmlSinkInit(sink, writeToFile, w);
    // Few write calls for a large document; the sink's own buffer where there is no room.
    char *buffer = static_cast<char *>(std::malloc(XML_FILE_BUFFER));
    // Must come before the first output, as the sink refuses a new buffer once it holds bytes. If
    // malloc gave NULL the call changes nothing and the export runs on the sink's own buffer.
    xmlSinkLend(sink, buffer, XML_FILE_BUFFER);
    const int written = xmlWriteDiagram(env, sink);
    // Both can go now: the final flush has handed the bytes to the file writer, or the document is
    // given up.
    wfree(sink);
    std::free(buffer);
    if (!written) {
        // Reached after a failed write and also when the diagram was closed during the export. The
        // incomplete document is dropped here and not committed.
        fileWriteAbandon(w);
        return XML_WRITE_FAILED;
    }
    // The commit can fail too, so only its success counts as a written file.
    return fileWriteCommit(w) ? XML_WRITTEN : XML_WRITE_FAILED;
}
