// fields.cpp: the field lines of "attribut" blocks: texts, roles, pictures, dates, layers and
// attribute rows of the current object of each kind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frame/strlist.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "reader/reader_state.h"

namespace {
// The fields apart from their kind: "pipe_date" and "signal_date" are both F_DATE, and fieldLine
// picks the record to store into by the object.
enum Field {
    F_OWNER, F_RESPONSIBLE, F_SERVICE, F_INFO, F_SHORTTEXT, F_REFERENCE, F_PICTURES, F_PICTURE, F_FRITEXT, F_LOGG,
    F_NOTES, F_ATTRIBUTES, F_DESIGNATION, F_DATE, F_LAYER, F_TEXT,
};
struct FieldName {
    Field field;
    const char *name;
};
// One kind's part of the keys: the prefix joined with the name of each listed field gives the
// words a line may start with.
struct KindFields {
    int kind;
    const char *prefix;
    const Field *fields;
    int count;
};

const FieldName kFieldNames[] = {
    {F_OWNER, "owner"},       {F_RESPONSIBLE, "responsible"}, {F_SERVICE, "service"}, {F_INFO, "info"},
    {F_SHORTTEXT, "shorttext"}, {F_REFERENCE, "reference"},   {F_PICTURES, "pictures"}, {F_PICTURE, "picture"},
    {F_FRITEXT, "fritext"},   {F_LOGG, "logg"},               {F_NOTES, "notes"},     {F_ATTRIBUTES, "attributes"},
    {F_DESIGNATION, "designation"}, {F_DATE, "date"},         {F_LAYER, "layer"},     {F_TEXT, "text"},
};

// These lists also decide which record a field may rely on. A field that fieldLine stores through
// the role record must be listed only for kinds that roleOf knows, since most cases there use the
// pointer unchecked.
const Field kRoleFields[] = {F_OWNER, F_RESPONSIBLE, F_SERVICE, F_INFO, F_SHORTTEXT, F_REFERENCE,
                             F_PICTURES, F_FRITEXT, F_LOGG, F_NOTES, F_ATTRIBUTES};
const Field kPipeFields[] = {F_PICTURES, F_PICTURE, F_DATE, F_LAYER, F_FRITEXT, F_SHORTTEXT, F_REFERENCE,
                             F_OWNER, F_RESPONSIBLE, F_SERVICE, F_INFO, F_ATTRIBUTES, F_LOGG, F_NOTES};
const Field kPictureTextFields[] = {F_DESIGNATION, F_PICTURE, F_DATE, F_LAYER, F_FRITEXT, F_ATTRIBUTES};
const Field kTextFields[] = {F_DESIGNATION, F_DATE, F_LAYER, F_FRITEXT, F_ATTRIBUTES};
const Field kNoteFields[] = {F_INFO, F_TEXT, F_LAYER};

// The count comes from sizeof, so f has to be the array itself and not a pointer to it.
#define KIND(k, p, f) {k, p, f, (int)(sizeof f / sizeof f[0])}
const KindFields kKinds[] = {
    KIND(BORDER_Q9, "border_", kRoleFields),       KIND(PROCESS_Q9, "process_", kRoleFields),
    KIND(RESOURCE_Q9, "resource_", kRoleFields),   KIND(STORE_Q9, "store_", kRoleFields),
    KIND(PIPE_Q9, "pipe_", kPipeFields),           KIND(EVENT_Q9, "event_", kPictureTextFields),
    KIND(TERMINAL_Q9, "terminal_", kTextFields),   KIND(REFERENCE_Q9, "reference_", kTextFields),
    KIND(SIGNAL_Q9, "signal_", kPictureTextFields), KIND(LINK_Q9, "link_", kPictureTextFields),
    KIND(TEXTNOTE_Q9, "note_", kNoteFields),
};
#undef KIND

// FIELD_KEYS is the sum of the lists in kKinds: 4 * 11 role fields, 14 for pipes, 3 * 6, 2 * 5 and
// 3 for notes make 89. A field added to a list must raise it, or keys() stops at the bound and
// leaves out the last keys. KEY_SLOTS must stay larger, as a search ends at an empty slot.
enum { FIELD_KEYS = 89, KEY_SIZE = 32, KEY_SLOTS = 256 };
// Parallel arrays: index k gives the name, kind and field of key k. The names point into text of
// the same table, so a copied table would still point into the first one; it is handed out by
// reference.
struct KeyTable {
    char text[FIELD_KEYS][KEY_SIZE];
    const char *names[FIELD_KEYS];
    int kind[FIELD_KEYS];
    Field field[FIELD_KEYS];
    int slot[KEY_SLOTS]; // key + 1 by the hash of its name, 0 for none; never full
    int count = 0;
};

// FNV-1a of the name: the keys spread over the slots with few neighbours.
unsigned keyHash(const char *name) {
    uint32_t h = 2166136261u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p) h = (h ^ *p) * 16777619u;
    return h % KEY_SLOTS;
}

const char *fieldName(Field f) {
    for (const FieldName &n : kFieldNames)
        if (n.field == f) return n.name;
    return "";
}

// Built at the first call, with a count other than 0 as the mark that it is done. Being static,
// the table starts as all zeros, which makes every slot empty.
const KeyTable &keys() {
    static KeyTable t;
    if (t.count) return t;
    for (const KindFields &k : kKinds)
        for (int i = 0; i < k.count && t.count < FIELD_KEYS; ++i) {
            std::snprintf(t.text[t.count], KEY_SIZE, "%s%s", k.prefix, fieldName(k.fields[i]));
            t.names[t.count] = t.text[t.count];
            t.kind[t.count] = k.kind;
            t.field[t.count] = k.fields[i];
            // A taken slot sends the key on to the next one, from 255 round to 0. fieldKey has to
            // walk the same way to find it.
            unsigned s = keyHash(t.names[t.count]);
            while (t.slot[s]) s = (s + 1) % KEY_SLOTS;
            // Stored one higher than its index, so that key 0 differs from an empty slot.
            t.slot[s] = t.count + 1;
            ++t.count;
        }
    return t;
}

// The kinds with a role record; null for the rest, which have a text record or are text notes.
role_record *roleOf(Q9Obj *o) {
    switch (o->id) {
    case BORDER_Q9: return &static_cast<Border *>(o)->props;
    case PROCESS_Q9: return &static_cast<Process *>(o)->props;
    case RESOURCE_Q9: return &static_cast<Resource *>(o)->props;
    case STORE_Q9: return &static_cast<Store *>(o)->props;
    case PIPE_Q9: return &static_cast<Pipe *>(o)->props;
    default: return nullptr;
    }
}

// The counterpart of roleOf: no kind gets an answer from both, and a text note gets null from
// each.
text_record *textOf(Q9Obj *o) {
    switch (o->id) {
    case EVENT_Q9: return &static_cast<Event *>(o)->props;
    case TERMINAL_Q9: return &static_cast<Terminal *>(o)->props;
    case REFERENCE_Q9: return &static_cast<Reference *>(o)->props;
    case SIGNAL_Q9: return &static_cast<Signal *>(o)->props;
    case LINK_Q9: return &static_cast<Link *>(o)->props;
    default: return nullptr;
    }
}

// A decoded copy of token i into the buffer; false when the token is missing.
bool decodedToken(int i, char *buffer, std::size_t size) {
    if (!tok(i)) return false;
    copyBounded(buffer, size, tok(i));
    decodeBlanks(buffer);
    return true;
}

// The token must exist; callers ask tok(i) first. The text is read in base 16, so "1F" gives 31,
// and only the low 32 bits are kept.
uint32_t hexToken(int i) { return (uint32_t)std::strtoull(tok(i), nullptr, 16); }

// Takes count raw lines straight from the stream, past the lexer, so a text line that looks like a
// field key stays text. Without a list the lines are still read, which leaves the stream at the
// next field line. The end of the file ends the text early.
void readTextLines(strlist *list, int count) {
    static char line[DIAGRAM_LINE_SIZE];
    for (int i = 0; i < count; ++i) {
        if (!readStreamLine(g_reader.file, line, sizeof line)) return;
        if (list) {
            strlist_append(list, line);
            // Text that comes from the file is not marked as changed.
            strlist_setChanged(list, 0);
        }
    }
}

// Any field but F_OWNER and F_RESPONSIBLE means service here. The rows are read into a list of
// their own even when the record has no target list, so the stream moves past them either way.
void readPersons(role_record *r, Field f) {
    Q9List *target = f == F_OWNER ? r->owner : f == F_RESPONSIBLE ? r->responsible : r->service;
    int32_t *number = f == F_OWNER ? &r->ownerNumber : f == F_RESPONSIBLE ? &r->responsibleNumber : &r->serviceNumber;
    if (tok(1)) *number = num(1, 0);
    Q9List *read = los_create(ROLE_CONTACT_FIELDS);
    los_read(read, g_reader.file);
    if (target) lons_mergeValues(target, read);
    los_freeDeep(read);
}

void readRoleInfo(Q9Obj *o, role_record *r) {
    decodedToken(1, r->designation, sizeof r->designation);
    decodedToken(2, r->shortDesignation, sizeof r->shortDesignation);
    // Gathers the targets of the numbers in the order of the file's tokens, from token 3 on. Nine
    // is what a process needs: lastChange, two flags and six states. For a process, token 4 is
    // environmentObject and token 6 PROCESS_CRITICAL; for a border, token 4 is already
    // BORDER_PROJECT. Reordering a list here changes which token fills which number.
    int32_t *words[9] = {};
    int n = 0;
    words[n++] = &r->lastChange;
    switch (o->id) {
    case BORDER_Q9:
        for (int s : {BORDER_PROJECT, BORDER_PRODUCTION, BORDER_PLANNING, BORDER_PRESENTATION, BORDER_VERSION_MAJOR,
                      BORDER_VERSION_MINOR})
            words[n++] = &r->status[s];
        break;
    case PROCESS_Q9:
        words[n++] = &r->environmentObject;
        words[n++] = &r->showAlways;
        for (int s : {PROCESS_CRITICAL, PROCESS_DOC_DONE, PROCESS_PERFORMED, PROCESS_OUT_OF_FUNCTION, PROCESS_RUNNING,
                      PROCESS_AUTOMATIC})
            words[n++] = &r->status[s];
        break;
    case RESOURCE_Q9:
        words[n++] = &r->environmentObject;
        words[n++] = &r->showAlways;
        words[n++] = &r->status[RESOURCE_NOT_EXISTING];
        break;
    // Stores and pipes, which have no states on this line.
    default:
        words[n++] = &r->environmentObject;
        words[n++] = &r->showAlways;
        break;
    }
    // A line shorter than the list leaves the remaining numbers untouched.
    for (int i = 0; i < n; ++i)
        if (tok(3 + i)) *words[i] = num(3 + i, 0);
}

// The first token goes through a local buffer because the name is set with setObjectName, while
// the other texts are decoded straight into the note.
void readNoteInfo(TextNote *note) {
    char text[DIAGRAM_LINE_SIZE];
    if (decodedToken(1, text, sizeof text)) setObjectName(note, text);
    decodedToken(2, note->designation, sizeof note->designation);
    decodedToken(3, note->face, sizeof note->face);
    if (tok(4)) note->fontSize = num(4, 0);
    if (tok(5)) note->frame = num(5, 0);
}

// The elements move over by pointer, so the temporary list is released with listfree and not with
// los_freeDeep as in readPictures, which copies. References already held stay, and the new ones
// follow them.
void readReferences(role_record *r) {
    Q9List *read = createlist(4);
    lolos_read(read, g_reader.file);
    if (!r->documentReferences) r->documentReferences = createlist(5);
    for (uint32_t i = 0; i < read->count; ++i) appendlist(r->documentReferences, read->elements[i]);
    listfree(read);
}

void readPictures(role_record *r) {
    if (tok(1)) r->pictureNumber = num(1, 0);
    if (tok(2)) r->layers = hexToken(2);
    Q9List *read = los_create(4);
    los_read(read, g_reader.file);
    if (!r->pictures) r->pictures = los_create(4);
    for (uint32_t i = 0; i < read->count; ++i) {
        const char *e = static_cast<const char *>(read->elements[i]);
        // A lone "#" in the file stands for an empty text and is stored as "".
        los_appendCopy(r->pictures, e && std::strcmp(e, "#") == 0 ? "" : e);
    }
    los_freeDeep(read);
}

// Unlike references and pictures, attributes replace what the object had: the old ones are freed
// before the new list is read.
void readAttributes(Q9Obj *o) {
    Q9List **slot = objectAttributeSlot(o);
    if (!slot) return;
    if (!*slot) *slot = createlist(ATTR_LIST_CAPACITY);
    Q9List *list = *slot;
    for (uint32_t i = 0; i < list->count; ++i) freeAttribute(static_cast<attribute *>(list->elements[i]));
    // Clears up to the capacity, not just the count, so no pointer to a freed attribute stays in
    // the list.
    for (uint32_t i = 0; i < list->capacity; ++i) list->elements[i] = nullptr;
    list->count = 0;
    readAttributeList(list, g_reader.file);
    const attribute *first = list->count ? static_cast<const attribute *>(list->elements[0]) : nullptr;
    // An object's attributes should begin with the column "ID". When the list came out empty or
    // begins with another column, one is added from the object's name.
    if (!first || !first->column || std::strcmp(first->column, "ID") != 0) addIdAttribute(list, o->name);
}

// The field key on the current line, -1 when token 0 is none. Nearly every line of a diagram
// is a field line, so the key is found by the hash of its name.
int fieldKey(const KeyTable &t) {
    const char *word = tok(0);
    if (!word) return -1;
    // Different names can share a slot, so each key on the way is compared as text; the first
    // empty slot means the word is no field key.
    for (unsigned s = keyHash(word); t.slot[s]; s = (s + 1) % KEY_SLOTS)
        if (sameText(t.names[t.slot[s] - 1], word)) return t.slot[s] - 1;
    return -1;
}

// The line of field key k; it uses only its own line and the raw lines of its field.
void fieldLine(const KeyTable &t, int k) {
    const int kind = t.kind[k];
    Q9Obj *o = g_reader.current[kind];
    if (!o) return;
    // For the kinds in kKinds just one of role, text and note is set. The cases below lean on the
    // field lists for it: F_LOGG, for example, is listed only for kinds with a role record, and
    // F_TEXT only for notes.
    role_record *role = roleOf(o);
    text_record *text = textOf(o);
    TextNote *note = o->id == TEXTNOTE_Q9 ? static_cast<TextNote *>(o) : nullptr;
    // Only the text fields use this as their number of lines; other fields give token 1 another
    // meaning. Without the token no lines are read.
    const int count = tok(1) ? num(1, 0) : 0;
    switch (t.field[k]) {
    case F_OWNER:
    case F_RESPONSIBLE:
    case F_SERVICE: readPersons(role, t.field[k]); break;
    case F_INFO:
        if (note)
            readNoteInfo(note);
        else
            readRoleInfo(o, role);
        break;
    case F_SHORTTEXT: readTextLines(role->shortText, count); break;
    case F_FRITEXT: readTextLines(role ? role->freeText : text->lines, count); break;
    case F_LOGG: readTextLines(role->log, count); break;
    case F_NOTES: readTextLines(role->notes, count); break;
    case F_TEXT: readTextLines(note->lines, count); break;
    case F_REFERENCE: readReferences(role); break;
    case F_PICTURES: readPictures(role); break;
    // A pipe, the one kind here with a role record, reads a list just as for F_PICTURES; the
    // others hold a single picture, named by token 1.
    case F_PICTURE:
        if (role)
            readPictures(role);
        else
            decodedToken(1, text->picture, sizeof text->picture);
        break;
    case F_DESIGNATION: decodedToken(1, text->designation, sizeof text->designation); break;
    case F_DATE:
        if (tok(1)) *(role ? &role->lastChange : &text->lastChange) = num(1, 0);
        break;
    case F_LAYER:
        if (!tok(1)) break;
        if (note)
            note->layers = hexToken(1);
        else
            *(role ? &role->layers : &text->layers) = hexToken(1);
        break;
    case F_ATTRIBUTES: readAttributes(o); break;
    }
}
} // namespace

// The dispatch loop of the other levels, with the key found once for the handler as well.
int readFieldBlock() {
    // Reads field lines until the file ends or a line's first word is no field key. That line is
    // left as the current one, since nothing more is read before returning. Each handler must use
    // up its own raw lines, or the next readDiagramLine would take one of them for a field line.
    const KeyTable &t = keys();
    if (readDiagramLine() == 0) return 0;
    for (;;) {
        const int k = fieldKey(t);
        if (k < 0) return 0;
        fieldLine(t, k);
        if (readDiagramLine() == 0) return 0;
    }
}
