// report.cpp: the diagram report writers.
#include "output/report.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/connections.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "output/markup.h"

namespace {
const char *const kFile = "report";

// The blank at the end parts the command from the heading's text, which follows on the same line.
const char *const H1 = "HEADING H1 ";
const char *const H2 = "HEADING H2 ";
const char *const H3 = "HEADING H3 ";

// Texts put together here, such as headings, routes and arrow lines, are cut to 2047 characters. A
// user's text passed straight to Writer::user does not go through such a buffer.
enum { TEXT_SIZE = 2048 };

// A run of texts, from a frame string list or a list of strings; absent entries are empty.
struct Lines {
    char *const *items;
    int count;
    const char *at(int i) const { return items[i] ? items[i] : ""; }
};
// A missing or empty list becomes a count of 0, so callers need no null test. The result only
// points into the list and must not be used after the list is freed.
Lines linesOf(const strlist *list) {
    return list && list->items && list->count > 0 ? Lines{list->items, list->count} : Lines{nullptr, 0};
}
// This fits only lists whose elements are strings; the cast checks nothing.
Lines linesOf(const Q9List *list) {
    return list && list->count > 0 ? Lines{reinterpret_cast<char *const *>(list->elements), (int)list->count}
                                   : Lines{nullptr, 0};
}

// A lone tab counts as no value, just as NULL and the empty text do.
bool shown(const char *text) { return text && *text && std::strcmp(text, "\t") != 0; }

// All output passes through put or user, and both record failure in ok_, which never returns to
// true. Writers therefore need not check each step: they write on to the end and ok() tells
// whether everything went well. The file is borrowed and is not closed here.
class Writer {
public:
    Writer(FILE *out, const char *documentName) : f_(out), doc_(documentName ? documentName : "") {}
    bool ok() const { return ok_; }
    const char *doc() const { return doc_; }

    // Markup and fixed text as it stands.
    void put(const char *s) {
        size_t n = std::strlen(s);
        // The write stands before ok_ in the condition, so it is still carried out after an
        // earlier failure; the other way round, && would skip it.
        ok_ = std::fwrite(s, 1, n, f_) == n && ok_;
    }
    void line(const char *s) {
        put(s);
        put("\n");
    }
    void blank() { put("\n"); }
    // What the user wrote, on lines of its own, or indented to a column.
    void user(const char *text, int column = -1) { ok_ = writeMarkupText(f_, text ? text : "", column) && ok_; }
    void fail() { ok_ = false; }

    // A heading: the prefix, then the translated format filled with "" and the label, which
    // is kept on the heading's line.
    void heading(const char *prefix, const char *format, const char *label, bool newline = true) {
        char clean[TEXT_SIZE], text[TEXT_SIZE];
        // A line break inside a name would end the heading early and leave the rest of the name as
        // a line of its own.
        oneLine(clean, label);
        // Each format passed in needs exactly two "%s", in the translation as well, because the
        // empty text and the label are always handed over.
        std::snprintf(text, sizeof text, translate(format), "", clean);
        put(prefix);
        put(text);
        // A caller that passes false must end the line itself, as writeNeighbours does.
        if (newline) put("\n");
    }

    // "label:" and a backslash, so the value goes on on the same printed line.
    void label(const char *text, bool colon = true) {
        // With an empty text and no colon only the backslash line is written. That gives a printed
        // line without a term whose value still starts in the value column.
        put(text);
        if (colon) put(":");
        put("\\\n");
    }
    // term: translated here; shownLabel: translated already.
    void labelValue(const char *term, const char *value, bool blankAfter) { valueLine(translate(term), value, blankAfter); }
    void valueLine(const char *shownLabel, const char *value, bool blankAfter) {
        label(shownLabel);
        user(value, REPORT_VALUE_COLUMN);
        if (blankAfter) blank();
    }
    void listBlock(const char *shownLabel, const Lines &lines, bool blankAfter) {
        // Without lines the backslash after the label would join whatever is written next, so an
        // empty value is put there.
        if (lines.count == 0) {
            valueLine(shownLabel, "", blankAfter);
            return;
        }
        label(shownLabel);
        char indent[32];
        std::snprintf(indent, sizeof indent, "COMMAND INDENT %d", REPORT_VALUE_COLUMN);
        // The indent is set once for the whole block, so the lines go to user without a column. It
        // has to be set back to 0 afterwards or the rest of the report stays indented.
        line(indent);
        for (int i = 0; i < lines.count; ++i) user(lines.at(i));
        line("COMMAND INDENT 0");
        if (blankAfter) blank();
    }
    // Non-empty lines two at a time on one printed line, a blank between them where neither
    // brings one.
    void pairedLines(const Lines &lines) {
        const char *first = nullptr;
        for (int i = 0; i < lines.count; ++i) {
            const char *l = lines.at(i);
            // Skipping empty lines also guarantees that first has at least one character, which
            // the look at first[a - 1] below needs.
            if (!*l) continue;
            if (!first) {
                first = l;
                continue;
            }
            size_t a = std::strlen(first), b = std::strlen(l);
            // Two extra places: one for the blank that may go between, one for the terminator that
            // the last copy brings along with l.
            char *joined = static_cast<char *>(wmalloc2(a + b + 2));
            std::memcpy(joined, first, a);
            size_t n = a;
            // "ab" and "cd" become "ab cd", while "ab " and "cd" are joined as they stand.
            if (first[a - 1] != ' ' && first[a - 1] != '\t' && l[0] != ' ' && l[0] != '\t') joined[n++] = ' ';
            std::memcpy(joined + n, l, b + 1);
            user(joined);
            wfree(joined);
            first = nullptr;
        }
        // With an odd number of non-empty lines the last one is written alone.
        if (first) user(first);
    }

private:
    // The target must hold TEXT_SIZE characters. Each break character becomes one blank, so a CR
    // LF pair leaves two.
    static void oneLine(char *to, const char *text) {
        std::snprintf(to, TEXT_SIZE, "%s", text ? text : "");
        for (char *p = to; *p; ++p)
            if (*p == '\n' || *p == '\r') *p = ' ';
    }

    FILE *f_;
    const char *doc_;
    bool ok_ = true;
};

// ---- what the writers read ------------------------------------------------------------------
const char *label(const Q9Obj *o) { return o ? get_object_label(o) : ""; }

// The text list of an event, signal, terminal or reference; a flow's description.
const strlist *textList(Q9Obj *o) {
    switch (o->id) {
    case PIPE_Q9: return static_cast<Pipe *>(o)->props.freeText;
    case EVENT_Q9: return static_cast<Event *>(o)->props.lines;
    case SIGNAL_Q9: return static_cast<Signal *>(o)->props.lines;
    case TERMINAL_Q9: return static_cast<Terminal *>(o)->props.lines;
    case REFERENCE_Q9: return static_cast<Reference *>(o)->props.lines;
    default: return nullptr;
    }
}

// NULL and objects that are not connections give NULL, so the result can go straight to label or
// isKind.
Q9Obj *sourceOf(const Q9Obj *c) {
    if (!c) return nullptr;
    if (c->id == PIPE_Q9) return static_cast<const Pipe *>(c)->source;
    if (c->id == SIGNAL_Q9) return static_cast<const Signal *>(c)->source;
    if (c->id == LINK_Q9) return static_cast<const Link *>(c)->source;
    return nullptr;
}
Q9Obj *targetOf(const Q9Obj *c) {
    if (!c) return nullptr;
    if (c->id == PIPE_Q9) return static_cast<const Pipe *>(c)->target;
    if (c->id == SIGNAL_Q9) return static_cast<const Signal *>(c)->target;
    if (c->id == LINK_Q9) return static_cast<const Link *>(c)->target;
    return nullptr;
}

// A connection list: the entries that are there, at most Q9_CONN_MAX.
struct Conns {
    Q9Obj *items[Q9_CONN_MAX];
    int count = 0;
    Conns() = default;
    Conns(Q9Obj *const *list, int32_t n) {
        for (int32_t i = 0; i < n && i < Q9_CONN_MAX; ++i)
            if (list[i]) items[count++] = list[i];
    }
    explicit Conns(Q9Obj *one) {
        if (one) items[count++] = one;
    }
};

// A list the object's kind does not have stays at count 0, so the writers can test the count
// alone.
struct Connections {
    Conns inFlows, outFlows, inSignals, outSignals, links, delivery;
};

Conns listOf(Q9Obj *o, ConnRole role) {
    const ConnList l = connectionList(o, role);
    if (!l.items) return Conns();
    // Room for one means a single slot: its pointer is taken as it is and no count is read.
    // Otherwise the count goes with the list.
    return l.room == 1 ? Conns(*l.items) : Conns(l.items, *l.count);
}

// The report's links are a process's in-links and a resource's out-links; its delivery is a
// process's delivery slot and a resource's one in-flow.
Connections connectionsOf(Q9Obj *o) {
    Connections c;
    const bool resource = o->id == RESOURCE_Q9, process = o->id == PROCESS_Q9;
    (resource ? c.delivery : c.inFlows) = listOf(o, CONN_IN_FLOW);
    c.outFlows = listOf(o, CONN_OUT_FLOW);
    c.inSignals = listOf(o, CONN_IN_SIGNAL);
    c.outSignals = listOf(o, CONN_OUT_SIGNAL);
    if (process) {
        c.links = listOf(o, CONN_IN_LINK);
        // The process's delivery is read straight from its field; there is at most one, and none
        // when the field is NULL.
        c.delivery = Conns(static_cast<Process *>(o)->deliveryFlow);
    }
    if (resource) c.links = listOf(o, CONN_OUT_LINK);
    return c;
}

bool isKind(const Q9Obj *o, std::initializer_list<int> kinds) {
    if (!o) return false;
    for (int k : kinds)
        if (o->id == k) return true;
    return false;
}

// ---- blocks ---------------------------------------------------------------------------------

// "a --> b" lines of a connection list: arrow from the connection's source to it, or from it
// to its target. 0 when the list cannot be made.
Q9List *arrowLines(const Conns &list, bool fromSource) {
    // Conns never holds more than Q9_CONN_MAX entries, so the list is created for the largest
    // case.
    Q9List *lines = los_create(Q9_CONN_MAX);
    if (!lines) return nullptr;
    for (int i = 0; i < list.count; ++i) {
        char text[TEXT_SIZE];
        Q9Obj *c = list.items[i];
        if (fromSource) std::snprintf(text, sizeof text, translate("%s --> %s"), label(sourceOf(c)), label(c));
        else std::snprintf(text, sizeof text, translate("%s --> %s"), label(c), label(targetOf(c)));
        // The buffer is reused on each turn, so the list needs a copy of its own.
        los_appendCopy(lines, text);
    }
    return lines;
}

// A list block of lines made here, freed again; a list that cannot be made fails the block.
void madeListBlock(Writer &w, const char *shownLabel, Q9List *lines) {
    if (!lines) {
        // The failure is only noted: the rest of the report is still written, and write_report
        // returns 0 in the end.
        w.fail();
        return;
    }
    if (lines->count > 0) w.listBlock(shownLabel, linesOf(lines), true);
    los_freeDeep(lines);
}

// The format must take exactly one int, in its translation too.
void countedLabel(char *to, size_t size, const char *format, int count) { std::snprintf(to, size, format, count); }

void writeConnections(Writer &w, Q9Obj *o) {
    const Connections c = connectionsOf(o);
    char shown[128];
    // A resource is left out, since its one in-flow is its delivery and gets a block of its own
    // below.
    const bool flowsBoth = isKind(o, {PROCESS_Q9, STORE_Q9, TERMINAL_Q9, REFERENCE_Q9});
    if (flowsBoth && c.inFlows.count) {
        // This one label is translated only as the finished text.
        char counted[128];
        countedLabel(counted, sizeof counted, "Inflöden   (%d)", c.inFlows.count);
        madeListBlock(w, translate(counted), arrowLines(c.inFlows, true));
    }
    if (o->id == RESOURCE_Q9 && c.delivery.count)
        madeListBlock(w, translate("Leveransflöde"), arrowLines(c.delivery, true));
    if (flowsBoth && c.outFlows.count) {
        countedLabel(shown, sizeof shown, translate("Utflöden   (%d)"), c.outFlows.count);
        madeListBlock(w, shown, arrowLines(c.outFlows, false));
    }
    if (isKind(o, {PROCESS_Q9, TERMINAL_Q9, REFERENCE_Q9}) && c.inSignals.count) {
        countedLabel(shown, sizeof shown, translate("Insignaler (%d)"), c.inSignals.count);
        madeListBlock(w, shown, arrowLines(c.inSignals, true));
    }
    if (isKind(o, {PROCESS_Q9, EVENT_Q9, TERMINAL_Q9, REFERENCE_Q9}) && c.outSignals.count) {
        countedLabel(shown, sizeof shown, translate("Utsignaler (%d)"), c.outSignals.count);
        madeListBlock(w, shown, arrowLines(c.outSignals, false));
    }
    // A process is the start of its delivery flow, so the line runs from the flow to its target.
    // For a resource the same term shows the source and then the flow.
    if (o->id == PROCESS_Q9 && c.delivery.count) {
        char text[TEXT_SIZE];
        Q9Obj *flow = c.delivery.items[0];
        std::snprintf(text, sizeof text, translate("%s --> %s"), label(flow), label(targetOf(flow)));
        w.labelValue("Leveransflöde", text, true);
    }
    if (c.links.count && isKind(o, {PROCESS_Q9, RESOURCE_Q9})) {
        Q9List *lines = los_create(Q9_CONN_MAX);
        // A link is shown by its other end: the process lists the resources the links come from,
        // the resource what they lead to. When the list could not be made the loop is skipped and
        // madeListBlock records the failure.
        for (int i = 0; lines && i < c.links.count; ++i)
            los_appendCopy(lines, label(o->id == PROCESS_Q9 ? sourceOf(c.links.items[i]) : targetOf(c.links.items[i])));
        if (o->id == PROCESS_Q9) countedLabel(shown, sizeof shown, translate("Resurser   (%d)"), c.links.count);
        else std::snprintf(shown, sizeof shown, "%s", translate("Kopplad till"));
        madeListBlock(w, shown, lines);
    }
}

void writeChangeTime(Writer &w, int32_t seconds) {
    struct tm local {};
    // Without a usable time the whole line is left out, label included.
    if (!stampLocalTime(seconds, &local)) return;
    char text[256];
    formatSwedishDateTime(text, sizeof text, &local);
    if (shown(text)) w.labelValue("Senast ändrad", text, false);
}

// Each reference is itself a list of strings: entry 0 is the caption, entry 1 is printed last and
// the others come between. A, B, C, D is therefore printed as A, C, D, B.
void writeDocumentReferences(Writer &w, const Q9List *references) {
    if (!references) return;
    bool first = true;
    for (uint32_t i = 0; i < references->count; ++i) {
        const Q9List *ref = static_cast<const Q9List *>(references->elements[i]);
        if (!ref) continue;
        Lines parts = linesOf(ref);
        const char *caption = parts.count > 0 ? parts.at(0) : "";
        // The term is written once, before the first reference that exists. The flag is needed
        // because empty places in the list are skipped, so that one need not have index 0.
        if (first) {
            w.labelValue("Dokumentreferenser", caption, false);
        } else {
            w.label("", false);
            w.user(caption, REPORT_VALUE_COLUMN);
        }
        first = false;
        for (int j = 2; j < parts.count; ++j) w.user(parts.at(j), REPORT_DOCREF_COLUMN);
        w.user(parts.count > 1 ? parts.at(1) : "", REPORT_DOCREF_COLUMN);
        w.blank();
    }
}

// A list that holds only empty places counts as having no references.
bool hasReferences(const Q9List *references) {
    if (!references) return false;
    for (uint32_t i = 0; i < references->count; ++i)
        if (references->elements[i]) return true;
    return false;
}

// Writes a line only for what is set; a flag that is off leaves no trace in the report.
void writeStatusLines(Writer &w, const Q9Obj *o, const role_record &r) {
    struct Flag {
        int kind;
        int status; // index into status[], -1 the environment word
        const char *term;
    };
    // The rows' order is the printing order. The status index means something only together with
    // the kind, so the kind must be compared before status[] is read.
    static const Flag flags[] = {
        {PROCESS_Q9, PROCESS_OUT_OF_FUNCTION, "Ur funktion"}, {PROCESS_Q9, PROCESS_AUTOMATIC, "Automatisk"},
        {PROCESS_Q9, -1, "Omvärldsobjekt"},                   {PROCESS_Q9, PROCESS_RUNNING, "Pågående"},
        {PROCESS_Q9, PROCESS_PERFORMED, "Utförd"},            {PROCESS_Q9, PROCESS_DOC_DONE, "Dokumentation klar"},
        {PROCESS_Q9, PROCESS_CRITICAL, "Verksamhetskritisk"}, {STORE_Q9, -1, "Omvärldsobjekt"},
        {RESOURCE_Q9, RESOURCE_NOT_EXISTING, "Existerar ej"}, {RESOURCE_Q9, -1, "Omvärldsobjekt"},
    };
    for (const Flag &f : flags)
        if (f.kind == o->id && (f.status < 0 ? r.environmentObject : r.status[f.status]))
            w.labelValue(f.term, translate("Ja"), false);
    if (o->id == BORDER_Q9) {
        static const struct {
            int status;
            const char *term;
        } types[] = {{BORDER_PROJECT, "Projekt"}, {BORDER_PRODUCTION, "Produktion"}, {BORDER_PLANNING, "Planering"}};
        // The types are tested independently, so each one that is set gets its own line.
        for (const auto &t : types)
            if (r.status[t.status]) w.labelValue("Diagramtyp", translate(t.term), false);
    }
}

// The blocks of a section sit one step under its heading: processes, stores and the border have H3
// headings and pass 2 for H2, a resource has an H2 heading and passes 1 for H1.
const char *levelPrefix(int level) { return level == 1 ? H1 : H2; }

void writeProperties(Writer &w, Q9Obj *o, int level) {
    role_record *r = get_object_role_record(o);
    // An object without a role record gets no block at all, not even the heading.
    if (!r) return;
    // For the border the document's name takes the place of a label.
    w.heading(levelPrefix(level), "%sEgenskaper för '%s'", o->id == BORDER_Q9 ? w.doc() : label(o));
    if (shown(r->shortDesignation)) w.labelValue("Beteckning", r->shortDesignation, false);
    if (o->id == BORDER_Q9) {
        char version[64];
        // The two status words are joined by a dot: 2 and 1 give "2.1".
        std::snprintf(version, sizeof version, "%d.%d", r->status[BORDER_VERSION_MAJOR], r->status[BORDER_VERSION_MINOR]);
        w.labelValue("Diagramversion", version, false);
    }
    if (strlist_count(r->shortText) > 0) w.listBlock(translate("Sammanfattning"), linesOf(r->shortText), true);
    if (hasReferences(r->documentReferences)) writeDocumentReferences(w, r->documentReferences);
    if (strlist_count(r->freeText) > 0) w.listBlock(translate("Beskrivning"), linesOf(r->freeText), true);
    if (strlist_count(r->notes) > 0) w.listBlock(translate("Anteckningar"), linesOf(r->notes), true);
    if (strlist_count(r->log) > 0) w.listBlock(translate("Logg"), linesOf(r->log), true);
    // These two write their lines without a blank after them, so the blank that follows closes the
    // block.
    writeStatusLines(w, o, *r);
    writeChangeTime(w, r->lastChange);
    w.blank();
}

void writeAttributes(Writer &w, Q9Obj *o, int level) {
    const Q9List *rows = getQ9ObjAttr(o);
    if (!rows || rows->count == 0) return;
    w.heading(levelPrefix(level), "%sAttribut till '%s'", label(o));
    for (uint32_t i = 0; i < rows->count; ++i) {
        const attribute *a = static_cast<const attribute *>(rows->elements[i]);
        if (!a) continue;
        const struct {
            const char *term;
            const char *text;
        } fields[] = {{"Kolumn", a->column}, {"Värde", a->value}, {"Sort", a->sort}, {"Formel", a->formula},
                      {"Kommentar", a->comment}};
        bool any = false;
        // Only NULL fields are left out; an empty text is still printed with its term.
        for (const auto &f : fields)
            if (f.text) {
                w.labelValue(f.term, f.text, false);
                any = true;
            }
        // A row that printed something is followed by an empty value without a term, which sets it
        // apart from the next row. A row with no fields leaves no gap.
        if (any) {
            w.label("", false);
            w.user("", REPORT_VALUE_COLUMN);
        }
    }
}

void writePersons(Writer &w, Q9Obj *o, int level) {
    role_record *r = get_object_role_record(o);
    if (!r) return;
    // The order must be that of the role lists, because a value is matched to its term and its
    // length by index alone.
    static const struct {
        const char *term;
        // The largest length, 128, has to stay below the size of the cut buffer further down.
        int cut;
    } fields[ROLE_CONTACT_FIELDS] = {{"Namn", 64},    {"Anställningsnummer", 5}, {"Avdelning", 16}, {"Adress", 64},
                                     {"Postnummer", 10}, {"Postort", 80},          {"Telefon", 25},   {"Mobil", 25},
                                     {"Fax", 25},      {"E-post", 128}};
    const struct {
        const Q9List *list;
        int32_t changed;
        const char *format;
    } roles[] = {{r->owner, r->ownerNumber, "%sÄgare till '%s'"},
                 {r->responsible, r->responsibleNumber, "%sAnsvarig för '%s'"},
                 {r->service, r->serviceNumber, "%sService till '%s'"}};
    for (const auto &role : roles) {
        const char *values[ROLE_CONTACT_FIELDS] = {};
        bool any = false;
        // The array has ROLE_CONTACT_FIELDS places, so extra entries are ignored. A shorter list
        // leaves the remaining values NULL.
        for (uint32_t i = 0; role.list && i < role.list->count && i < ROLE_CONTACT_FIELDS; ++i) {
            const char *item = static_cast<const char *>(role.list->elements[i]);
            // An entry reads "key=value" and only what follows the first '=' is used: "a=b=c"
            // gives "b=c". An entry without '=' counts as missing.
            const char *value = item ? std::strchr(item, '=') : nullptr;
            values[i] = value ? value + 1 : nullptr;
            any = any || (values[i] && *values[i]);
        }
        struct tm stamped {};
        // A role is skipped only when it has neither a value nor a usable time; a time alone still
        // brings the heading and the date.
        if (!any && !stampLocalTime(role.changed, &stamped)) continue;
        w.heading(levelPrefix(level), role.format, label(o));
        for (int i = 0; i < ROLE_CONTACT_FIELDS; ++i) {
            if (!values[i]) continue;
            char cut[160];
            // The field's length limits how much is taken: with 5, "1234567" is printed as
            // "12345".
            std::snprintf(cut, sizeof cut, "%.*s", fields[i].cut, values[i]);
            if (shown(cut)) w.labelValue(fields[i].term, cut, false);
        }
        writeChangeTime(w, role.changed);
        w.blank();
    }
}

void writeDescription(Writer &w, Q9Obj *o) {
    const strlist *list = textList(o);
    if (strlist_count(list) > 0) w.listBlock(translate("Beskrivning"), linesOf(list), false);
}

// NULL marks a kind without a heading. write_contents_page uses that to find unknown kinds, while
// writeObjectHeading does not test it and may be called only for the kinds listed.
const char *headingFormat(int kind) {
    switch (kind) {
    case PIPE_Q9: return "%sFlöde '%s'";
    case PROCESS_Q9: return "%sProcess '%s'";
    case BORDER_Q9: return "%sDiagram '%s'";
    case EVENT_Q9: return "%sHändelse '%s'";
    case SIGNAL_Q9: return "%sSignal '%s'";
    case STORE_Q9: return "%sLager '%s'";
    case TERMINAL_Q9: return "%sTerminal '%s'";
    case RESOURCE_Q9: return "%sResurs '%s'";
    case REFERENCE_Q9: return "%sReferens '%s'";
    default: return nullptr;
    }
}

void writeObjectHeading(Writer &w, const char *prefix, Q9Obj *o) {
    w.heading(prefix, headingFormat(o->id), label(o));
    w.blank();
}

// Declared ahead because writeSection and writeNeighbours call each other. That ends after one
// step: neighbours are only of small kinds, and their sections write no neighbours.
void writeSection(Writer &w, Q9Obj *o, bool neighbour);

// Prints, inside a box's section, the objects around it, which order_print_objects takes out of
// the main list when they hang on a box.
void writeNeighbours(Writer &w, Q9Obj *o) {
    const Connections c = connectionsOf(o);
    // A process's four flow and signal lists, each entry with its far end, can reach 8 *
    // Q9_CONN_MAX. The add function ignores NULL and whatever comes once the table is full.
    Q9Obj *found[8 * Q9_CONN_MAX];
    int n = 0;
    auto add = [&](Q9Obj *x) {
        if (x && n < (int)(sizeof found / sizeof found[0])) found[n++] = x;
    };
    // Each connection is followed at once by the object at its other end, so the two stand
    // together in print. A far end of another kind, such as a process or a store, is left out
    // here.
    auto addWithEnd = [&](const Conns &list, bool source, std::initializer_list<int> kinds) {
        for (int i = 0; i < list.count; ++i) {
            add(list.items[i]);
            Q9Obj *end = source ? sourceOf(list.items[i]) : targetOf(list.items[i]);
            if (isKind(end, kinds)) add(end);
        }
    };
    if (o->id == PROCESS_Q9) {
        addWithEnd(c.inFlows, true, {TERMINAL_Q9, REFERENCE_Q9});
        // Only here may the far end be a resource, as a process's out-flow can lead to one.
        addWithEnd(c.outFlows, false, {TERMINAL_Q9, RESOURCE_Q9, REFERENCE_Q9});
        addWithEnd(c.inSignals, true, {EVENT_Q9, TERMINAL_Q9, REFERENCE_Q9});
        addWithEnd(c.outSignals, false, {TERMINAL_Q9, REFERENCE_Q9});
        for (int i = 0; i < c.links.count; ++i) add(sourceOf(c.links.items[i]));
        if (c.delivery.count) {
            add(c.delivery.items[0]);
            // The target is added whatever its kind; the filter before writeSection drops it if it
            // is a box.
            add(targetOf(c.delivery.items[0]));
        }
    } else {
        // Of the callers only a store comes this way, and for it just the flows are followed.
        addWithEnd(c.inFlows, true, {TERMINAL_Q9, REFERENCE_Q9});
        addWithEnd(c.outFlows, false, {TERMINAL_Q9, REFERENCE_Q9});
    }
    if (n == 0) return;
    w.blank();
    // No newline of its own: the two blank lines that start the first section end it.
    w.heading(H2, "%sGrannar till '%s'", label(o), false);
    bool ended = false;
    // Only small kinds may pass. A process or store let through would write its own neighbours and
    // could lead back to this object without end.
    for (int i = 0; i < n; ++i)
        if (isKind(found[i], {PIPE_Q9, EVENT_Q9, SIGNAL_Q9, TERMINAL_Q9, RESOURCE_Q9, REFERENCE_Q9})) {
            writeSection(w, found[i], true);
            ended = true;
        }
    // When no section followed, the heading's line is still open and is ended here.
    if (!ended) w.blank();
}

// A neighbour stays on the page of its box, two blank lines down; an object printed in its own
// right starts a new page.
void smallStart(Writer &w, bool neighbour) {
    if (neighbour) {
        w.blank();
        w.blank();
    } else {
        w.line("COMMAND FORMFEED");
    }
}

void writeSection(Writer &w, Q9Obj *o, bool neighbour) {
    switch (o->id) {
    case PROCESS_Q9:
    // A box starts on a new page in either case, so the neighbour flag is not looked at.
    case STORE_Q9: {
        w.line("COMMAND FORMFEED");
        writeObjectHeading(w, H3, o);
        writeProperties(w, o, 2);
        // An empty first character means that no detail diagram is named, and the line is left
        // out.
        if (o->id == PROCESS_Q9 && static_cast<Process *>(o)->detailFile[0]) {
            char detail[Q9_DETAIL_SIZE];
            std::snprintf(detail, sizeof detail, "%s", static_cast<Process *>(o)->detailFile);
            w.labelValue("Detaljdiagram", detail, true);
        }
        writeConnections(w, o);
        writeAttributes(w, o, 2);
        writePersons(w, o, 2);
        writeNeighbours(w, o);
        return;
    }
    // The border's section has neither connections nor neighbours.
    case BORDER_Q9:
        w.line("COMMAND FORMFEED");
        writeObjectHeading(w, H3, o);
        writeProperties(w, o, 2);
        writeAttributes(w, o, 2);
        writePersons(w, o, 2);
        return;
    case RESOURCE_Q9:
        smallStart(w, neighbour);
        writeObjectHeading(w, H2, o);
        writeProperties(w, o, 1);
        writeConnections(w, o);
        writeAttributes(w, o, 1);
        writePersons(w, o, 1);
        return;
    case EVENT_Q9:
    case TERMINAL_Q9:
        smallStart(w, neighbour);
        writeObjectHeading(w, H2, o);
        // Events and terminals write no properties block, so the environment mark that
        // writeStatusLines gives other kinds is printed directly.
        if (get_object_environment(o)) w.labelValue("Omvärldsobjekt", translate("Ja"), false);
        writeConnections(w, o);
        writeDescription(w, o);
        w.blank();
        return;
    case PIPE_Q9:
    case SIGNAL_Q9: {
        smallStart(w, neighbour);
        writeObjectHeading(w, H2, o);
        char route[TEXT_SIZE];
        // A flow f from a to b reads "a --> f --> b"; an end that is not attached leaves its place
        // empty.
        std::snprintf(route, sizeof route, translate("%s --> %s --> %s"), label(sourceOf(o)), label(o),
                      label(targetOf(o)));
        w.user(route);
        w.blank();
        writeDescription(w, o);
        w.blank();
        return;
    }
    case REFERENCE_Q9:
        smallStart(w, neighbour);
        writeObjectHeading(w, H2, o);
        writeConnections(w, o);
        writeDescription(w, o);
        w.blank();
        return;
    // These kinds can reach this point in an ordered list and are passed over silently. Only a
    // kind not listed at all is reported.
    case MARGIN_Q9:
    case SECOND_STORE_Q9:
    case LINK_Q9:
    case TEXTNOTE_Q9: return;
    default: panic(kFile, __LINE__); return;
    }
}

void writeContentsEntry(Writer &w, Q9Obj *o) {
    char entry[TEXT_SIZE];
    switch (o->id) {
    case PROCESS_Q9:
    case STORE_Q9:
    case RESOURCE_Q9:
    case BORDER_Q9: {
        role_record *r = get_object_role_record(o);
        // Without a role record the designation is empty, and the entry is the bare name.
        const char *designation = r ? r->shortDesignation : "";
        // The border is listed under the document's name: "Plan" with designation "P1" gives "Plan
        // - 'P1'". Without a designation the format is just "%s" and the surplus argument is
        // ignored.
        if (o->id == BORDER_Q9)
            std::snprintf(entry, sizeof entry, *designation ? "%s - '%s'" : "%s", w.doc(), designation);
        else if (*designation)
            std::snprintf(entry, sizeof entry, translate("%s - '%s'"), o->name, designation);
        else
            std::snprintf(entry, sizeof entry, "%s", o->name);
        w.user(entry);
        if (r && strlist_count(r->shortText) > 0) {
            // The font command holds until the next one, so BODY has to follow or later entries
            // would keep this font.
            w.line("COMMAND FONT I");
            w.pairedLines(linesOf(r->shortText));
            w.line("COMMAND FONT BODY");
        }
        break;
    }
    case PIPE_Q9:
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case REFERENCE_Q9: {
        w.user(o->name);
        const strlist *list = textList(o);
        if (strlist_count(list) > 0) {
            w.line("COMMAND FONT I");
            // Only the first line of the text goes into the contents; the section prints all of
            // it.
            w.user(linesOf(list).at(0));
            w.line("COMMAND FONT BODY");
        }
        break;
    }
    // Returns before the two blank lines, so such a kind leaves no gap in the contents.
    default: return;
    }
    w.blank();
    w.blank();
}

// Has to be asked before headingFormat: links, text notes and the margin have no format either and
// would otherwise be reported as unknown kinds.
bool passedOver(const Q9Obj *o) { return !o || isKind(o, {MARGIN_Q9, 6, LINK_Q9, TEXTNOTE_Q9}); }

} // namespace

static int write_contents_page(FILE *out, Q9Obj *const *objects, int count, const char *documentName) {
    if (!out) return 0;
    Writer w(out, documentName);
    w.put(H3);
    w.line(translate("Innehållsförteckning"));
    w.blank();
    // A missing object list gives a contents page with just its heading.
    for (int i = 0; objects && i < count; ++i) {
        Q9Obj *o = objects[i];
        if (passedOver(o)) continue;
        if (!headingFormat(o->id)) {
            panic(kFile, __LINE__);
            continue;
        }
        writeContentsEntry(w, o);
    }
    return w.ok();
}

static int write_object_sections(FILE *out, Q9Obj *const *objects, int count, const char *documentName) {
    if (!out) return 0;
    Writer w(out, documentName);
    // Empty places are skipped, and each object is written as one in its own right, not as a
    // neighbour.
    for (int i = 0; objects && i < count; ++i)
        if (objects[i]) writeSection(w, objects[i], false);
    return w.ok();
}

int write_report(FILE *out, Q9Obj *const *objects, int count, int indent, int options, const char *documentName) {
    (void)indent;
    (void)options;
    int contents = write_contents_page(out, objects, count, documentName);
    // Both parts are run before their results are combined, so the sections are written even when
    // the contents failed. The product is 1 only when both succeeded; without a file both give 0.
    int sections = write_object_sections(out, objects, count, documentName);
    return contents * sections;
}
