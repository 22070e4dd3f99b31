// rows.cpp: objects as rows of named strings; formula attributes enter through the engine.
#include "analysis/rows.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "formula/formula.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/picture_path.h"
#include "model/properties.h"

namespace {

// Only the key of an element goes through translate in add_named_value, so these two words reach
// the row just as they stand here.
const char *yesNo(int flag) { return flag ? "Ja" : "Nej"; }

void addCount(Q9List *row, const char *key, int count) {
    char number[16];
    // Sixteen bytes hold any 32-bit int: "-2147483648" is 11 characters and the terminator. A
    // count of zero becomes "0", which is not empty, so the element is still added.
    std::snprintf(number, sizeof number, "%d", count);
    char buffer[ROW_ENTRY_SIZE];
    add_named_value(buffer, sizeof buffer, key, number, row);
}

// The local buffer is never filled; it only gives add_named_value its size as the limit for the
// value. A null or empty value adds nothing, and the callers rely on that to leave out what an
// object lacks.
void add(Q9List *row, const char *key, const char *value) {
    char buffer[ROW_ENTRY_SIZE];
    add_named_value(buffer, sizeof buffer, key, value, row);
}

// The lines joined with single blanks, cut to the buffer.
const char *joinLines(const strlist *lines, char *buffer, std::size_t size) {
    buffer[0] = 0;
    if (!lines) return buffer;
    // The offset stays below size through the whole loop, so size - used never wraps. With size 5
    // the lines "ab" and "cd" give used = 2 and then n = 3 against 3 bytes left: the text is cut
    // to "ab c" and the loop ends. An empty line still adds its blank. The buffer must have at
    // least one byte.
    std::size_t used = 0;
    for (int32_t i = 0; i < lines->count; ++i) {
        const char *line = lines->items[i] ? lines->items[i] : "";
        int n = std::snprintf(buffer + used, size - used, i ? " %s" : "%s", line);
        if (n < 0 || (std::size_t)n >= size - used) {
            buffer[size - 1] = 0;
            break;
        }
        used += (std::size_t)n;
    }
    return buffer;
}

// Counts lines, not characters: a text of one empty line counts as having lines, so BESKRIVNING
// then says "Ja".
int hasLines(const strlist *lines) { return lines && lines->count > 0; }

// A named string copied into the row as it is.
void addRaw(Q9List *row, const char *text) {
    if (text) los_appendCopy(row, text);
}

// An open end still gets its element, with the translated "ej ansluten" between angle brackets, so
// that TILL and FRÅN are present in either case. addEndKind differs: it leaves its element out
// when there is no object at the end.
void addEndLabel(Q9List *row, const char *key, const Q9Obj *end) {
    if (end) {
        add(row, key, get_object_label(end));
        return;
    }
    char text[128];
    std::snprintf(text, sizeof text, "<%s>", translate("ej ansluten"));
    add(row, key, text);
}

void addEndKind(Q9List *row, const char *key, const Q9Obj *end) {
    if (end) add(row, key, object_kind_name(end, KIND_NOUN_BARE));
}

// The counts of signals and flows in and out and of links in, in that order.
void addConnectionCounts(Q9List *row, int32_t inSignals, int32_t outSignals, int32_t inFlows, int32_t outFlows,
                         int32_t inLinks) {
    // All five counts have the same type, so a call with two of them swapped still compiles; check
    // the argument order against the keys when adding a caller.
    addCount(row, "INSIGNALER", inSignals);
    addCount(row, "UTSIGNALER", outSignals);
    addCount(row, "INFLÖDEN", inFlows);
    addCount(row, "UTFLÖDEN", outFlows);
    addCount(row, "INLÄNKAR", inLinks);
}

// The target comes before the source, both in the arguments and in the row.
void addEnds(Q9List *row, const Q9Obj *target, const Q9Obj *source) {
    addEndLabel(row, "TILL", target);
    addEndLabel(row, "FRÅN", source);
    addEndKind(row, "TILLTYP", target);
    addEndKind(row, "FRÅNTYP", source);
}

void addLayers(Q9List *row, uint32_t layers) {
    if (!layers) return;
    char text[64];
    layerSetText(layers, text, sizeof text);
    add(row, "SKIKT", text);
}

// The "$: " lines of a description: the rest of the line goes in unchanged.
void addDollarLines(Q9List *row, const strlist *lines) {
    if (!lines) return;
    // The match is on exactly "$: " at the start of the line: "$: Yta=20" puts "Yta=20" into the
    // row, key untranslated. A line with a letter after the dollar sign does not match here;
    // collect_prefixed_lines takes those.
    for (int32_t i = 0; i < lines->count; ++i) {
        const char *line = lines->items[i];
        if (line && std::strncmp(line, "$: ", 3) == 0) addRaw(row, line + 3);
    }
}

// The entries bring their own keys, so they are copied whole and no key is translated. A null list
// or a null entry adds nothing.
void copyEntries(Q9List *row, const Q9List *list) {
    if (!list) return;
    for (uint32_t i = 0; i < list->count; ++i) addRaw(row, static_cast<const char *>(list->elements[i]));
}

// May return an empty name when the object has neither; add then leaves the element out.
const char *designationOr(const char *designation, const Q9Obj *object) {
    return (designation && *designation) ? designation : object->name;
}

// The common part of the rows for kinds with a full properties block. The role entries go in first
// and the "$: " lines last, so a user's own line with the same key as a built-in element lands
// after it, which dropFirst depends on.
void addProperties(Q9List *row, const Q9Obj *object, const role_record &r) {
    copyEntries(row, r.owner);
    copyEntries(row, r.responsible);
    copyEntries(row, r.service);
    add(row, "BETECKNING", r.shortDesignation[0] ? r.shortDesignation : r.designation);
    add(row, "OMVÄRLD", yesNo(r.environmentObject));
    add(row, "BESKRIVNING", yesNo(hasLines(r.freeText)));
    addCount(row, "REFERENSER", r.documentReferences ? (int)r.documentReferences->count : 0);
    if (hasLines(r.shortText)) {
        char summary[ROW_ENTRY_SIZE];
        add(row, "SAMMANFATTNING", joinLines(r.shortText, summary, sizeof summary));
    }
    addLayers(row, r.layers);
    addDollarLines(row, r.freeText);
}

// Takes the first entry of that (translated) key out of the row again.
void dropFirst(Q9List *row, const char *key) {
    // The key is translated before the search because add_named_value stored it translated; the
    // plain key would miss in another language. A key that is not in the row is no error.
    int i = lons_index(translate(key), row);
    if (i < 0) return;
    lons_freeSlot(row, (uint32_t)i);
    lons_compact(row);
}

// Each converter that has attributes calls this as its last step and reads nothing from the object
// afterwards. Keep it so: computing a formula can show a box, and the diagram's window may be
// closed under it.
void addAttributes(Q9List *row, Q9List *attributes, Q9Obj *object) { convertAttributes(row, attributes, object); }

void addPipe(Q9List *row, Pipe *p) {
    addEnds(row, p->target, p->source);
    // A flow without a target gets none of these four elements from this block, while addEnds has
    // already written TILL as not connected. Only the first picture of the list is shown.
    if (p->target) {
        add(row, "BETECKNING", designationOr(p->props.shortDesignation, p));
        add(row, "BESKRIVNING", yesNo(hasLines(p->props.freeText)));
        add(row, "MARKERAD", yesNo(p->markedSegment != 0));
        if (p->props.pictures && p->props.pictures->count)
            add(row, "FLÖDESBILD", static_cast<const char *>(p->props.pictures->elements[0]));
    }
    addLayers(row, p->props.layers);
    // The owner, responsible and service entries come in through this call, so a flow without
    // avancerat shows none of them; rolesOf draws the same line for the role rows.
    if (p->avancerat) addProperties(row, p, p->props);
    addDollarLines(row, p->props.freeText);
    addAttributes(row, p->attributes, p);
}

void addProcess(Q9List *row, Process *p) {
    addConnectionCounts(row, p->inSignalCount, p->outSignalCount, p->inFlowCount, p->outFlowCount, p->linkCount);
    addCount(row, "LEVERANSFLÖDEN", p->deliveryCount);
    add(row, "VERKSAMHETSKRITISK", yesNo(p->props.status[PROCESS_CRITICAL]));
    add(row, "KLAR", yesNo(p->props.status[PROCESS_DOC_DONE]));
    add(row, "UTFÖRD", yesNo(p->props.status[PROCESS_PERFORMED]));
    add(row, "PÅGÅENDE", yesNo(p->props.status[PROCESS_RUNNING]));
    add(row, "INOPERATIV", yesNo(p->props.status[PROCESS_OUT_OF_FUNCTION]));
    add(row, "MARKERAD", yesNo(p->marked));
    addProperties(row, p, p->props);
    addAttributes(row, p->attributes, p);
}

void addBorder(Q9List *row, Border *b) {
    add(row, "PROJEKT", yesNo(b->props.status[BORDER_PROJECT]));
    add(row, "PRODUKTION", yesNo(b->props.status[BORDER_PRODUCTION]));
    add(row, "PLANERING", yesNo(b->props.status[BORDER_PLANNING]));
    addProperties(row, b, b->props);
    // addProperties writes OMVÄRLD for each kind it serves, but border rows do not show it. The
    // removal must come before addAttributes, so that the search cannot reach an attribute of the
    // same name.
    dropFirst(row, "OMVÄRLD");
    addAttributes(row, b->attributes, b);
}

void addEvent(Q9List *row, Event *e) {
    add(row, "BETECKNING", designationOr(e->props.designation, e));
    addCount(row, "UTSIGNALER", e->outSignalCount);
    add(row, "BESKRIVNING", yesNo(hasLines(e->props.lines)));
    add(row, "MARKERAD", yesNo(e->marked));
    add(row, "OMVÄRLD", yesNo(e->environment));
    add(row, "HÄNDELSEBILD", e->props.picture);
    addLayers(row, e->props.layers);
    addDollarLines(row, e->props.lines);
}

void addSignal(Q9List *row, Signal *s) {
    addEnds(row, s->target, s->source);
    add(row, "BETECKNING", designationOr(s->props.designation, s));
    add(row, "BESKRIVNING", yesNo(hasLines(s->props.lines)));
    add(row, "MARKERAD", yesNo(s->markedSegment != 0));
    add(row, "SIGNALBILD", s->props.picture);
    addLayers(row, s->props.layers);
    addDollarLines(row, s->props.lines);
}

void addStore(Q9List *row, Store *s) {
    addCount(row, "INFLÖDEN", s->inFlowCount);
    addCount(row, "UTFLÖDEN", s->outFlowCount);
    add(row, "MARKERAD", yesNo(s->marked));
    addProperties(row, s, s->props);
    addAttributes(row, s->attributes, s);
}

void addTerminal(Q9List *row, Terminal *t) {
    add(row, "BETECKNING", designationOr(t->props.designation, t));
    addConnectionCounts(row, t->inSignalCount, t->outSignalCount, t->inFlowCount, t->outFlowCount, t->inLinkCount);
    addCount(row, "UTLÄNKAR", t->outLinkCount);
    add(row, "BESKRIVNING", yesNo(hasLines(t->props.lines)));
    add(row, "MARKERAD", yesNo(t->marked));
    add(row, "OMVÄRLD", yesNo(t->environment));
    addLayers(row, t->props.layers);
    addDollarLines(row, t->props.lines);
}

void addResource(Q9List *row, Resource *r) {
    addCount(row, "UTLÄNKAR", r->outLinkCount);
    addCount(row, "LEVERANSFLÖDEN", r->deliveryCount);
    add(row, "OSKAPAD", yesNo(r->props.status[RESOURCE_NOT_EXISTING]));
    add(row, "MARKERAD", yesNo(r->marked));
    addProperties(row, r, r->props);
    addAttributes(row, r->attributes, r);
}

void addLink(Q9List *row, Link *l) {
    add(row, "BETECKNING", get_object_label(l));
    addEnds(row, l->target, l->source);
    add(row, "BESKRIVNING", yesNo(hasLines(l->props.lines)));
    add(row, "MARKERAD", yesNo(l->marked));
    add(row, "LÄNKBILD", l->props.picture);
    addLayers(row, l->props.layers);
    addDollarLines(row, l->props.lines);
    addAttributes(row, l->attributes, l);
}

void addReference(Q9List *row, Reference *r) {
    add(row, "BETECKNING", designationOr(r->props.designation, r));
    add(row, "BESKRIVNING", yesNo(hasLines(r->props.lines)));
    add(row, "MARKERAD", yesNo(r->marked));
    addConnectionCounts(row, r->inSignalCount, r->outSignalCount, r->inFlowCount, r->outFlowCount, r->inLinkCount);
    addDollarLines(row, r->props.lines);
}

void addNote(Q9List *row, TextNote *n) {
    // Unlike the other kinds there is no fallback to the name here: a note without a designation
    // gets no BETECKNING.
    add(row, "BETECKNING", n->designation);
    addCount(row, "FONTSTORLEK", n->fontSize);
    add(row, "FONTBETECKNING", n->face);
    if (hasLines(n->lines)) {
        char text[ROW_ENTRY_SIZE];
        add(row, "SAMMANFATTNING", joinLines(n->lines, text, sizeof text));
    }
}

// The properties block that role rows read: flows only with "Avancerat".
role_record *rolesOf(Q9Obj *object) {
    // The result points into the object itself and must not be freed. Null means that the object
    // has no roles to list, and add_role_named_values then adds no elements at all.
    switch (object->id) {
    case PIPE_Q9: {
        Pipe *p = static_cast<Pipe *>(object);
        return p->avancerat ? &p->props : nullptr;
    }
    case PROCESS_Q9: return &static_cast<Process *>(object)->props;
    case BORDER_Q9: return &static_cast<Border *>(object)->props;
    case STORE_Q9: return &static_cast<Store *>(object)->props;
    case RESOURCE_Q9: return &static_cast<Resource *>(object)->props;
    default: return nullptr;
    }
}

// CP1252: A-Z, Å, Ä and Ö to lower case; other characters stay.
char lowerSwedish(char c) {
    // Plain char may be signed, and 0xC5 would then be negative and never equal the constants
    // below. The step of 32 works for the three Swedish letters too: 0xC5 becomes 0xE5.
    unsigned char u = (unsigned char)c;
    if (u >= 'A' && u <= 'Z') return (char)(u + 32);
    if (u == 0xC5 || u == 0xC4 || u == 0xD6) return (char)(u + 32);
    return c;
}

} // namespace

void add_named_value(char *buffer, std::size_t size, const char *key, const char *value, Q9List *row) {
    // An empty value is dropped here, once for all callers, so a missing element means that there
    // was nothing to show. The buffer is only tested for null; its contents are never written.
    if (!row || !buffer || size == 0 || !value || !*value) return;
    // Written straight into the entry's block: the copy of what the buffer would hold.
    lons_appendNamed(row, translate(key), value, size);
}

// The id alone decides the cast, so it must match the object's real type. The result is 1 even
// when an argument is null and nothing was added.
int object_to_named_values(Q9Obj *object, Q9List *row) {
    if (!object || !row) return 1;
    add(row, "TYP", object_kind_name(object, KIND_NOUN_BARE));
    add(row, "NAMN", object->name);
    switch (object->id) {
    case PIPE_Q9: addPipe(row, static_cast<Pipe *>(object)); break;
    case PROCESS_Q9: addProcess(row, static_cast<Process *>(object)); break;
    case BORDER_Q9: addBorder(row, static_cast<Border *>(object)); break;
    case EVENT_Q9: addEvent(row, static_cast<Event *>(object)); break;
    case SIGNAL_Q9: addSignal(row, static_cast<Signal *>(object)); break;
    case STORE_Q9: addStore(row, static_cast<Store *>(object)); break;
    case TERMINAL_Q9: addTerminal(row, static_cast<Terminal *>(object)); break;
    case RESOURCE_Q9: addResource(row, static_cast<Resource *>(object)); break;
    case LINK_Q9: addLink(row, static_cast<Link *>(object)); break;
    case REFERENCE_Q9: addReference(row, static_cast<Reference *>(object)); break;
    case TEXTNOTE_Q9: addNote(row, static_cast<TextNote *>(object)); break;
    default: Q9_PANIC(); break;
    }
    return 1;
}

int object_row_by_mode(Q9Obj *object, int mode, Q9List *row) {
    if (mode == ROW_MODE_NAMED) return object_to_named_values(object, row);
    if (mode != ROW_MODE_VALUES || !row) return 1;
    // Values alone are made by way of a temporary named row, which is freed here, so both modes
    // give the same values in the same order. If it cannot be created the row stays untouched and
    // the result is still 1.
    Q9List *named = lons_create(32);
    if (!named) return 1;
    object_to_named_values(object, named);
    lons_values(named, row);
    lons_freeDeep(named);
    return 1;
}

void add_role_named_values(Q9Obj *object, Q9List *row, int role) {
    if (!object || !row) return;
    role_record *r = rolesOf(object);
    if (!r) return;
    const Q9List *list = role == ROW_ROLE_OWNER         ? r->owner
                         : role == ROW_ROLE_RESPONSIBLE ? r->responsible
                         : role == ROW_ROLE_SERVICE     ? r->service
                                                        : nullptr;
    if (list) {
        for (uint32_t i = 0; i < list->count; ++i) {
            const char *entry = static_cast<const char *>(list->elements[i]);
            if (!entry) continue;
            // What stands before the first dot is cut off, and everything but the first character
            // goes to lower case: "X.AVD=LAGER" becomes "Avd=lager". An entry without a dot is
            // used whole.
            const char *dot = std::strchr(entry, '.');
            const char *rest = dot ? dot + 1 : entry;
            char text[ROW_ENTRY_SIZE];
            copyBounded(text, sizeof text, rest);
            // An empty text starts at its terminator instead of one past it, so the loop never
            // reads beyond the string.
            for (char *c = text + (text[0] ? 1 : 0); *c; ++c) *c = lowerSwedish(*c);
            los_appendCopy(row, text);
        }
    }
    // These elements are added even when the role's list is null or empty, so an object without an
    // owner still gets a row that names it.
    add(row, "OBJEKT", get_object_label(object));
    add(row, "NAMN", object->name);
    add(row, "TYP", object_kind_noun(object->id));
    const char *name = role == ROW_ROLE_OWNER         ? "Ägare"
                       : role == ROW_ROLE_RESPONSIBLE ? "Ansvarig"
                       : role == ROW_ROLE_SERVICE     ? (object->id == BORDER_Q9 ? "Författare" : "Service")
                                                      : "<okänd>";
    add(row, "Roll", translate(name));
}

int add_summary_named_values(Q9Obj *object, Q9List *row) {
    // The result is the size of the whole row, including elements it held before the call, so it
    // does not tell whether this call added something.
    if (!object || !row) return row ? (int)row->count : 0;
    switch (object->id) {
    case PIPE_Q9:
    case PROCESS_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: {
        const role_record *r = get_object_properties(object);
        if (r && hasLines(r->shortText)) {
            char summary[ROW_ENTRY_SIZE];
            add(row, "SAMMANFATTNING", joinLines(r->shortText, summary, sizeof summary));
        }
        add(row, "TYP", object_kind_noun(object->id));
        add(row, "BETECKNING", get_object_label(object));
        add(row, "NAMN", object->name);
        break;
    }
    case BORDER_Q9:
    case EVENT_Q9:
    case SIGNAL_Q9:
    case TERMINAL_Q9:
    case LINK_Q9:
    // These kinds are named so that they pass quietly with the row unchanged instead of reaching
    // the panic below.
    case REFERENCE_Q9: break;
    default: Q9_PANIC(); break;
    }
    return (int)row->count;
}

int add_picture_named_values(const char *picture, const char *position, Q9Obj *object, Q9List *row) {
    if (!row) return 0;
    const char *file = "";
    if (picture) {
        // The slot may be a named string or a bare path: "Objekt=a.bmp" gives "a.bmp", and text
        // without a value part is taken whole as the file.
        const char *value = ns_value(picture);
        file = value ? value : picture;
    }
    // A slot without a file (none, or "Objekt=") is an empty slot, not a missing file.
    bool empty = !*file;
    // The dash stands in because add would drop an empty value and the row would lose its BILD
    // column.
    add(row, "BILD", empty ? "-" : file);
    if (object) {
        add(row, "TYP", object_kind_noun(object->id));
        add(row, "BETECKNING", get_object_label(object));
    }
    add(row, "Position", position);
    if (object) add(row, "NAMN", object->name);
    const char *status = "<Ingen bild>";
    if (!empty) {
        // Network and device paths are never opened: they count as missing.
        FILE *f = isLocalPicturePath(file) ? host().openFile(file, "rb") : nullptr;
        // The test is whether the file can be opened for reading, so one that exists but cannot be
        // opened also counts as "saknas". The file is closed again at once; nothing is read from
        // it.
        status = f ? "Ok" : "saknas";
        if (f) std::fclose(f);
    }
    add(row, "Status", translate(status));
    return (int)row->count;
}

int add_docref_named_values(const Q9List *reference, Q9Obj *object, Q9List *row) {
    if (!row) return 0;
    if (reference) {
        // The list is read by position: the first element is the caption, the second the path, and
        // the rest are summary lines. Shorter lists simply give fewer elements.
        if (reference->count > 0) add(row, "LEDTEXT", static_cast<const char *>(reference->elements[0]));
        if (reference->count > 1) add(row, "SÖKVÄG", static_cast<const char *>(reference->elements[1]));
        if (reference->count > 2) {
            char summary[ROW_ENTRY_SIZE];
            std::size_t used = 0;
            summary[0] = 0;
            for (uint32_t i = 2; i < reference->count; ++i) {
                const char *line = static_cast<const char *>(reference->elements[i]);
                int n = std::snprintf(summary + used, sizeof summary - used, i > 2 ? " %s" : "%s", line ? line : "");
                // When a line does not fit, snprintf has already ended the cut text with a
                // terminator, so stopping here leaves a valid summary and keeps the offset inside
                // the buffer.
                if (n < 0 || (std::size_t)n >= sizeof summary - used) break;
                used += (std::size_t)n;
            }
            add(row, "SAMMANFATTNING", summary);
        }
    }
    if (object) {
        add(row, "TYP", object_kind_noun(object->id));
        add(row, "BETECKNING", get_object_label(object));
        add(row, "ID", getObjAttrValue("ID", object));
        add(row, "NAMN", object->name);
    }
    return (int)row->count;
}

int collect_prefixed_lines(const strlist *lines, Q9List *row, char c) {
    if (!lines || !row) return 1;
    // With c = 'a' the prefix is "$a: ", and the line "$a: Pris=5" adds "Pris=5". Four characters
    // are compared, so the blank after the colon is required. The result is 1 whether or not a
    // line matched.
    const char prefix[5] = {'$', c, ':', ' ', 0};
    for (int32_t i = 0; i < lines->count; ++i) {
        const char *line = lines->items[i];
        if (line && std::strncmp(line, prefix, 4) == 0) los_appendCopy(row, line + 4);
    }
    return 1;
}
