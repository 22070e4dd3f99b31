// attribute.cpp: attribute rows and lists, the "ID" row, reading, comparing, conversions and
// the accessors by object.
#include "model/attribute.h"

#include <cstdlib>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"
#include "list/shadow.h"
#include "model/env.h"
#include "model/objects.h"
#include "model/object_utility.h"


namespace {
// Stores attribute records and moves them between diagram files, string lists and objects. The
// makers and setters gather five text pointers in field order, and layTexts packs copies of them
// either directly behind the record or in one separate block; textBlock tells the two apart, which
// decides what is freed. Changes to a column or to an "ID" value advance a shared counter, so that
// a holder of an earlier lookup can tell it may be stale. The functions by object find the
// object's list first and then work on it like any other attribute list.
const char *const kFile = "attribute_utility";

const char *noneIfEmpty(const char *text) { return (text && *text) ? text : nullptr; }

// Two missing texts are equal, but a missing text differs from an empty one.
int textsEqual(const char *a, const char *b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

void *cloneAttributeElement(const void *e) { return cloneAttribute(static_cast<const attribute *>(e)); }
void freeAttributeElement(void *e) { freeAttribute(static_cast<attribute *>(e)); }
// Nonzero means equal here, the opposite of strcmp.
int compareAttributeElements(const void *a, const void *b) {
    return equalAttribute(static_cast<const attribute *>(a), static_cast<const attribute *>(b));
}

// One line of at most 1,023 characters without its line feed (and a CR before it); 0 at the end.
int readLine(char *buffer, std::size_t size, FILE *stream) {
    const long got = streamGetsLength(buffer, (int)size, stream);
    // A negative length marks the end, while an empty line still counts as read. "42" with CR and
    // LF has length 4 and is cut to 3 and then 2 characters.
    if (got < 0) return 0;
    std::size_t n = (std::size_t)got;
    if (n && buffer[n - 1] == '\n') buffer[--n] = 0;
    if (n && buffer[n - 1] == '\r') buffer[--n] = 0;
    return 1;
}

// Drops one leading '$', so that "$ID" and "ID" find the same row.
const char *skipDollar(const char *name) { return (name && *name == '$') ? name + 1 : name; }
} // namespace

// ---- records --------------------------------------------------------------------------------
namespace {
// The text fields in the order their texts lie in a block.
char *attribute::*const kTexts[5] = {&attribute::column, &attribute::value, &attribute::sort, &attribute::formula,
                                     &attribute::comment};

// A formula's value gets room for any 32-bit number, so that computing it again (the common
// write) finds its place and moves nothing.
enum : std::size_t { VALUE_ROOM = 12 };

// The bytes text i takes in a block.
std::size_t roomFor(int i, const char *const texts[5]) {
    const std::size_t n = std::strlen(texts[i]) + 1;
    // The value "7" needs 2 bytes but takes 12 beside a formula. The longest 32-bit number,
    // "-2147483648", is 11 characters and fits exactly with its terminator.
    return (i == ATTR_TEXT_VALUE && texts[ATTR_TEXT_FORMULA] && n < VALUE_ROOM) ? VALUE_ROOM : n;
}

// Must agree with layTexts on the size of a text; both ask roomFor. The sum is 0 when no text is
// given.
std::size_t textBytes(const char *const texts[5]) {
    std::size_t n = 0;
    for (int i = 0; i < 5; ++i)
        if (texts[i]) n += roomFor(i, texts);
    return n;
}

// Copies the texts one after the other from `at` and points the fields at the copies.
void layTexts(attribute *r, char *at, const char *const texts[5]) {
    for (int i = 0; i < 5; ++i) {
        if (!texts[i]) {
            r->*kTexts[i] = nullptr;
            continue;
        }
        std::memcpy(at, texts[i], std::strlen(texts[i]) + 1);
        r->*kTexts[i] = at;
        // Steps by the room, not by the length: with the column "A" at offset 0 and the value "7"
        // at 2, a formula that follows starts at 14.
        at += roomFor(i, texts);
    }
}

// The room the record's text i has where it lies: up to the next text, or its own length for
// the last one.
std::size_t roomOf(const attribute *r, int i) {
    // The texts are packed in field order, so the distance to the next one present is the room: a
    // value at offset 2 and a formula at 14 give 12. This holds only for records laid out by
    // layTexts, not for borrowed texts.
    for (int k = i + 1; k < 5; ++k)
        if (const char *next = r->*kTexts[k]) return (std::size_t)(next - r->*kTexts[i]);
    // A last text that was shortened in place is measured by its new length, so the bytes it gave
    // up are not counted again.
    return std::strlen(r->*kTexts[i]) + 1;
}

// The block of the record's texts when it is not the record's own; NULL for none.
char *textBlock(const attribute *r) {
    // The first text present is the start of the block. If it lies right behind the record it
    // shares the record's allocation and must not be freed by itself.
    for (char *attribute::*field : kTexts)
        if (char *t = r->*field) return t == reinterpret_cast<const char *>(r + 1) ? nullptr : t;
    return nullptr;
}

// A record and its texts in one block.
attribute *makeAttribute(uint32_t flags, int32_t row, const char *const texts[5]) {
    // One allocation holds both the record and its texts, so freeing the record releases them
    // together.
    attribute *r = static_cast<attribute *>(wmalloc2(sizeof(attribute) + textBytes(texts)));
    r->flags = flags;
    r->row = row;
    layTexts(r, reinterpret_cast<char *>(r + 1), texts);
    return r;
}

uint32_t g_keyChanges = 0;


// Lookups by name and by "ID" (formula_names.cpp, formula_ids.cpp) hold while no column and no "ID" value changes.
void noteKeys(const attribute *r, const char *const texts[5]) {
    // Compares the old column with the new one, so it has to run before the fields are
    // overwritten. A row that is or becomes "ID" is counted whichever text changes; an extra count
    // merely makes a lookup be done again.
    if (isIdColumn(r->column) || isIdColumn(texts[ATTR_TEXT_COLUMN]) || !textsEqual(r->column, texts[ATTR_TEXT_COLUMN]))
        ++g_keyChanges;
}

// The texts may be the record's own: they are copied before the old block goes.
void replaceTexts(attribute *r, const char *const texts[5]) {
    noteKeys(r, texts);
    // Remembered before layTexts overwrites the fields, which are the only way to the block. It is
    // NULL while the texts still lie behind the record; that space then stays unused until the
    // record is freed.
    char *old = textBlock(r);
    const std::size_t n = textBytes(texts);
    // With no text at all there is no block, and layTexts sets the five fields to NULL.
    char *block = n ? static_cast<char *>(wmalloc2(n)) : nullptr;
    layTexts(r, block, texts);
    wfree(old);
}
} // namespace

// Compare two readings for equality only; the size of the difference means nothing, since one edit
// may count more than once.
uint32_t attributeKeyChanges() { return g_keyChanges; }

// Zeroed, so the five texts are NULL and the record owns no separate block until a setter gives it
// one.
attribute *newAttribute() { return static_cast<attribute *>(wcalloc(1, sizeof(attribute))); }

void setAttributeText(attribute *r, AttributeText which, const char *text) {
    if (!r || which < ATTR_TEXT_COLUMN || which > ATTR_TEXT_COMMENT) return;
    // A text that fits where the old one lies takes its place, and nothing else moves.
    if (char *field = r->*kTexts[which]; text && field) {
        const std::size_t n = std::strlen(text) + 1;
        // Beside a formula, a value of "7" has 12 bytes of room: "1234567" needs 8 and is written
        // in place, while a text of 12 characters needs 13 and leads to a new block.
        if (n <= roomOf(r, which)) {
            if (which == ATTR_TEXT_COLUMN || (which == ATTR_TEXT_VALUE && isIdColumn(r->column))) ++g_keyChanges;
            // memmove, because the given text may be part of the very field being written.
            std::memmove(field, text, n);
            return;
        }
    }
    // Reached when the text is removed, was absent or does not fit. The other four pointers go
    // along, so their texts are copied into the new block; pointers held to the old texts are
    // invalid afterwards. Flags and row number stay as they were.
    const char *texts[5] = {r->column, r->value, r->sort, r->formula, r->comment};
    texts[which] = text;
    replaceTexts(r, texts);
}

void setAttributeTexts(attribute *r, const char *column, const char *value, const char *sort, const char *formula,
                       const char *comment) {
    if (!r) return;
    const char *texts[5] = {column, value, sort, formula, comment};
    replaceTexts(r, texts);
}

void setAttributeFields(attribute *r, uint32_t flags, int32_t row, char *column, char *value, char *sort,
                        char *formula, char *comment) {
    // Counted without comparing the columns, since the pointers are simply taken over.
    ++g_keyChanges;
    r->flags = flags;
    r->row = row;
    r->column = column;
    r->value = value;
    r->sort = sort;
    r->formula = formula;
    r->comment = comment;
}

// Reads nothing but the fields, so it also works on a record that borrows its texts. The copy has
// its texts behind it in one block even when the source keeps them in a separate one.
attribute *cloneAttribute(const attribute *r) {
    if (!r) return nullptr;
    const char *texts[5] = {r->column, r->value, r->sort, r->formula, r->comment};
    return makeAttribute(r->flags, r->row, texts);
}

static void freeAttributeFields(attribute *r) {
    if (!r) return;
    // A row that goes away makes earlier lookups stale just as a renamed one does.
    ++g_keyChanges;
    // Texts lying behind the record are not freed here; they go with the record itself.
    wfree(textBlock(r));
    r->column = r->value = r->sort = r->formula = r->comment = nullptr;
}

void freeAttribute(attribute *r) {
    if (!r) return;
    freeAttributeFields(r);
    wfree(r);
}

// Row numbers are not compared, so a row that was only moved still equals its copy.
int equalAttribute(const attribute *a, const attribute *b) {
    if (!a || !b) return a == b;
    if (!textsEqual(a->column, b->column)) return 0;
    // True only when both rows have a formula; two rows without one do not match on this ground.
    bool formulas = a->formula && b->formula && textsEqual(a->formula, b->formula);
    // With the same flags, a matching formula or a matching value is enough. With different flags,
    // the formulas must match: a computed and a not yet computed row with one formula are equal,
    // whatever their values.
    if (a->flags == b->flags) {
        bool values = a->value && b->value && textsEqual(a->value, b->value);
        if (!formulas && !values) return 0;
    } else if (!formulas) {
        return 0;
    }
    return textsEqual(a->sort, b->sort) && textsEqual(a->comment, b->comment);
}

int equalAttributeList(const Q9List *a, const Q9List *b) { return equallist(a, b, compareAttributeElements); }

static uint32_t appendAttributeCopy(Q9List *list, const attribute *r) {
    return appendDeeplist(list, r, cloneAttributeElement);
}

static int putAttributeCopy(Q9List *list, const attribute *r, uint32_t index) {
    attribute *c = cloneAttribute(r);
    // The list takes over the copy if putlist accepts it; otherwise the copy still belongs to this
    // function and is freed.
    int result = putlist(list, c, index);
    if (!result) freeAttribute(c);
    return result;
}

Q9List *cloneAttributeList(const Q9List *list) { return list ? copyDeeplist(list, cloneAttributeElement) : nullptr; }

void freeAttributeList(Q9List *list) { freeDeeplist(list, freeAttributeElement); }

const char *generatedByText() { return translate("Genererad av Q9Forge"); }

int addAttribute(Q9List *list, const char *column, const char *text, int kind, const char *comment) {
    if (!list) return 0;
    // A temporary record that borrows the caller's texts, which is why the casts from const do no
    // harm: the texts are only read, and the list gets a clone.
    attribute a{};
    // The new row goes last, so its number is the count before it plus one: the fourth row of a
    // list of three gets 4.
    a.row = (int32_t)list->count + 1;
    a.column = const_cast<char *>(column);
    a.comment = const_cast<char *>(comment);
    if (kind == ATTR_VALUE_ROW) {
        a.flags = ATTR_PRESENT;
        a.value = const_cast<char *>(text);
    } else if (kind == ATTR_FORMULA_ROW) {
        // A formula row starts without ATTR_PRESENT, as no value has been computed for it yet.
        a.flags = 0;
        a.formula = const_cast<char *>(text);
    } else {
        panic(kFile, __LINE__);
        return 0;
    }
    appendAttributeCopy(list, &a);
    return 1;
}

// Puts the row first with number 1. The rows behind it keep their numbers until renumberAttributes
// is called.
void addIdAttribute(Q9List *list, const char *value) {
    if (!list) return;
    attribute a{};
    a.flags = ATTR_PRESENT;
    a.row = 1;
    a.column = const_cast<char *>("ID");
    a.value = const_cast<char *>(value ? value : "");
    a.comment = const_cast<char *>(generatedByText());
    // In an empty list with room, appending already lands in slot 0.
    if (list->count == 0 && list->capacity > 0) {
        appendAttributeCopy(list, &a);
        return;
    }
    // putlist opens slot 0 only when it is inside the capacity; make room first.
    if (list->count >= list->capacity) growlist(list, 0);
    putAttributeCopy(list, &a, 0);
}

// Returns the index of the first match, so a later row with the same column is not reached. A NULL
// list gives -1, which findObjAttr relies on.
int findAttribute(const char *column, const Q9List *list) {
    if (!column || !list) return -1;
    for (uint32_t i = 0; i < list->count; ++i) {
        const attribute *a = static_cast<const attribute *>(list->elements[i]);
        if (a && a->column && sameText(a->column, column)) return (int)i;
    }
    return -1;
}

void renumberAttributes(Q9List *list) {
    if (!list) return;
    int32_t row = 1;
    for (uint32_t i = 0; i < list->count; ++i) {
        attribute *a = static_cast<attribute *>(list->elements[i]);
        if (a) a->row = row;
        // Empty slots are counted too, so the number is the slot index plus one: rows in slots 0
        // and 2 get 1 and 3.
        ++row;
    }
}

namespace {
// One row's seven lines: the flags and the row number into the record, the five texts into the
// lines (texts[i] NULL for none, and for a text not read). The number of lines read.
int readRowLines(attribute *r, FILE *stream, char lines[5][ATTR_LINE_SIZE], const char *texts[5]) {
    // Cleared first, so that after a short read the texts not reached are NULL rather than
    // undefined.
    for (int i = 0; i < 5; ++i) texts[i] = nullptr;
    char line[ATTR_LINE_SIZE];
    if (!readLine(line, sizeof line, stream)) return 0;
    r->flags = (uint32_t)std::strtoul(line, nullptr, 10);
    if (!readLine(line, sizeof line, stream)) return 1;
    r->row = (int32_t)std::strtol(line, nullptr, 10);
    for (int i = 0; i < 5; ++i) {
        // Flags and row number make two lines, so a stream that ends before the column gives 2 and
        // one that ends before the comment gives 6.
        if (!readLine(lines[i], ATTR_LINE_SIZE, stream)) return 2 + i;
        // The value is kept also when empty; the other texts are none then.
        texts[i] = (i == ATTR_TEXT_VALUE) ? lines[i] : noneIfEmpty(lines[i]);
    }
    return 7;
}
} // namespace

int readAttribute(attribute *r, FILE *stream) {
    char lines[5][ATTR_LINE_SIZE];
    const char *texts[5];
    const int read = readRowLines(r, stream, lines, texts);
    // More than 2 means that at least the column line arrived. Then all five texts are replaced,
    // and those not reached become NULL. With less, the old texts stay, though flags and row may
    // already be new.
    if (read > 2) replaceTexts(r, texts);
    return read == 7;
}

int readAttributeList(Q9List *list, FILE *stream) {
    char line[ATTR_LINE_SIZE];
    if (!list || !readLine(line, sizeof line, stream)) return 0;
    long count = std::strtol(line, nullptr, 10);
    if (count <= 0) return 0;
    // A count from the file only grows the list as rows actually arrive (a huge count in a
    // damaged file must not ask for a huge array up front).
    if ((uint64_t)count > list->capacity && count <= 4096) growlist(list, (uint32_t)count);
    int appended = 0;
    char lines[5][ATTR_LINE_SIZE];
    const char *texts[5];
    for (long i = 0; i < count; ++i) {
        // The record the list keeps is made at once from the lines: the same as appending a
        // copy of a record read.
        attribute read{};
        // A row cut short by the end of the file is dropped whole, while the complete rows before
        // it stay in the list.
        if (readRowLines(&read, stream, lines, texts) < 7) break;
        // The texts point into the line buffers, which the next row overwrites, so they are copied
        // now.
        attribute *r = makeAttribute(read.flags, read.row, texts);
        if (!appendlist(list, r)) freeAttribute(r);
        ++appended;
    }
    return appended;
}

// ---- conversions ----------------------------------------------------------------------------
namespace {
// The translated term serves as the printf format, so a translation must keep exactly one %s.
// Results over 1,023 bytes are cut.
void appendFormatted(Q9List *list, const char *term, const char *text) {
    char buffer[ATTR_LINE_SIZE];
    std::snprintf(buffer, sizeof buffer, translate(term), text);
    los_appendCopy(list, buffer);
}
} // namespace

// Row number and column are written even when the column is missing; the other texts only when
// present. Before translation, row 2 with column "A" and value "7" gives RADNUMMER=2, KOLUMN=A and
// VÄRDE=7.
void attributeToNamedStrings(const attribute *r, Q9List *list) {
    if (!r || !list) return;
    char buffer[ATTR_LINE_SIZE];
    std::snprintf(buffer, sizeof buffer, translate("RADNUMMER=%d"), r->row);
    los_appendCopy(list, buffer);
    appendFormatted(list, "KOLUMN=%s", r->column ? r->column : "");
    if (r->value) appendFormatted(list, "VÄRDE=%s", r->value);
    if (r->sort) appendFormatted(list, "SORT=%s", r->sort);
    if (r->formula) appendFormatted(list, "FORMEL=%s", r->formula);
    if (r->comment) appendFormatted(list, "KOMMENTAR=%s", r->comment);
}

void attributeToReportRow(const attribute *r, Q9List *list, const char *extra) {
    attributeToNamedStrings(r, list);
    if (list) los_appendCopy(list, extra);
}

Q9List *attributesToReportRows(const Q9List *attributes, Q9List *rows, const char *extra) {
    if (!attributes || !rows) return rows;
    for (uint32_t i = 0; i < attributes->count; ++i) {
        const attribute *a = static_cast<const attribute *>(attributes->elements[i]);
        if (!a) continue;
        Q9List *row = lons_create(10);
        attributeToReportRow(a, row, extra);
        lolons_appendCopy(rows, row);
        // The outer list received a copy, so the local row is released here.
        los_freeDeep(row);
    }
    return rows;
}

// The order number, column, value, sort, formula, comment is what losToAttribute reads back by
// position. The flags are not written; they are derived again on the way back.
Q9List *attributesToLolos(const Q9List *attributes, Q9List *outer) {
    if (!attributes || !outer) return outer;
    for (uint32_t i = 0; i < attributes->count; ++i) {
        const attribute *a = static_cast<const attribute *>(attributes->elements[i]);
        if (!a) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%d", a->row);
        Q9List *texts = los_create(6);
        los_appendCopy(texts, number);
        los_appendCopy(texts, a->column);
        los_appendCopy(texts, a->value);
        los_appendCopy(texts, a->sort);
        los_appendCopy(texts, a->formula);
        los_appendCopy(texts, a->comment);
        lolos_appendCopy(outer, texts);
        los_freeDeep(texts);
    }
    return outer;
}

static attribute *losToAttribute(const Q9List *texts) {
    // A position beyond the end, a NULL and an empty text all count as none, so short lists are
    // accepted.
    auto text = [&](uint32_t i) -> const char * {
        return (texts && i < texts->count) ? noneIfEmpty(static_cast<const char *>(texts->elements[i])) : nullptr;
    };
    const int32_t row = text(0) ? (int32_t)std::strtol(text(0), nullptr, 10) : 0;
    const char *fields[5] = {text(1), text(2), text(3), text(4), text(5)};
    uint32_t flags = 0;
    // Without a formula the row is a value row and gets at least an empty value, so that
    // ATTR_PRESENT holds. With a formula the flags are 0 even if a value came along: the value is
    // kept but counts as not computed.
    if (!fields[ATTR_TEXT_FORMULA]) {
        flags = ATTR_PRESENT;
        if (!fields[ATTR_TEXT_VALUE]) fields[ATTR_TEXT_VALUE] = "";
    }
    return makeAttribute(flags, row, fields);
}

Q9List *lolosToAttributes(const Q9List *outer, Q9List *attributes) {
    if (!outer || !attributes) return attributes;
    for (uint32_t i = 0; i < outer->count; ++i) {
        const Q9List *texts = static_cast<const Q9List *>(outer->elements[i]);
        if (!texts) continue;
        attribute *r = losToAttribute(texts);
        appendAttributeCopy(attributes, r);
        freeAttribute(r);
    }
    return attributes;
}

namespace {
// Frees the records but keeps the list and its array for refilling.
void emptyAttributeList(Q9List *list) {
    for (uint32_t i = 0; i < list->count; ++i) {
        freeAttribute(static_cast<attribute *>(list->elements[i]));
        list->elements[i] = nullptr;
    }
    list->count = 0;
}
} // namespace

Q9List *lonsToAttributes(const Q9List *named, Q9List *attributes) {
    if (!attributes) return attributes;
    // The old rows go first, so a NULL source leaves the list empty instead of unchanged.
    emptyAttributeList(attributes);
    if (!named) return attributes;
    for (uint32_t i = 0; i < named->count; ++i) {
        const char *s = static_cast<const char *>(named->elements[i]);
        if (!s) continue;
        attribute r{};
        // Numbered by the position in the source, so a skipped NULL entry leaves a gap in the
        // numbers.
        r.row = (int32_t)i + 1;
        const char *eq = std::strchr(s, '=');
        char name[ATTR_LINE_SIZE];
        // Splits at the first '=': "A=b=c" gives column "A" and value "b=c". Without '=' the whole
        // text is the column, the value is empty and ATTR_PRESENT is not set.
        std::size_t n = eq ? (std::size_t)(eq - s) : std::strlen(s);
        if (n > sizeof name - 1) n = sizeof name - 1;
        std::memcpy(name, s, n);
        name[n] = 0;
        r.column = name;
        r.value = const_cast<char *>(eq ? eq + 1 : "");
        r.flags = eq ? ATTR_PRESENT : 0;
        // The column lies in a buffer local to this turn of the loop, so the list must get a copy.
        appendAttributeCopy(attributes, &r);
    }
    return attributes;
}

// Replaces the strings in the list with column and value pairs. Sort, formula, comment and row
// number are not carried over.
Q9List *attributesToLons(const Q9List *attributes, Q9List *named) {
    if (!named) return named;
    for (uint32_t i = 0; i < named->count; ++i) {
        wfree(named->elements[i]);
        named->elements[i] = nullptr;
    }
    named->count = 0;
    if (!attributes) return named;
    for (uint32_t i = 0; i < attributes->count; ++i) {
        const attribute *a = static_cast<const attribute *>(attributes->elements[i]);
        if (!a) continue;
        char buffer[ATTR_LINE_SIZE];
        make_namedstring(buffer, sizeof buffer, a->column ? a->column : "", a->value ? a->value : "");
        los_appendCopy(named, buffer);
    }
    return named;
}

// ---- by object ------------------------------------------------------------------------------
Q9List **objectAttributeSlot(Q9Obj *o) {
    // The id decides which struct the object is cast to, so it must match the object's real type.
    // The address of the field is returned, which lets a caller replace the list itself.
    if (!o) return nullptr;
    switch (o->id) {
    case PIPE_Q9: return &static_cast<Pipe *>(o)->attributes;
    case PROCESS_Q9: return &static_cast<Process *>(o)->attributes;
    case BORDER_Q9: return &static_cast<Border *>(o)->attributes;
    case EVENT_Q9: return &static_cast<Event *>(o)->attributes;
    case SIGNAL_Q9: return &static_cast<Signal *>(o)->attributes;
    case STORE_Q9: return &static_cast<Store *>(o)->attributes;
    case TERMINAL_Q9: return &static_cast<Terminal *>(o)->attributes;
    case RESOURCE_Q9: return &static_cast<Resource *>(o)->attributes;
    case LINK_Q9: return &static_cast<Link *>(o)->attributes;
    case REFERENCE_Q9: return &static_cast<Reference *>(o)->attributes;
    default: return nullptr;
    }
}

Q9List *getQ9ObjAttr(const Q9Obj *o) {
    if (!o) return nullptr;
    // These kinds have no attributes, which is normal and gives NULL quietly; another kind without
    // a slot is a program error and panics.
    if (o->id == MARGIN_Q9 || o->id == SECOND_STORE_Q9 || o->id == TEXTNOTE_Q9) return nullptr;
    Q9List **slot = objectAttributeSlot(const_cast<Q9Obj *>(o));
    if (!slot) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    return *slot;
}

// The record still belongs to the object's list, so the pointer is good only until the row is
// deleted or the list is freed.
attribute *findObjAttr(const char *name, const Q9Obj *o) {
    Q9List *list = getQ9ObjAttr(o);
    const int i = findAttribute(skipDollar(name), list);
    return i < 0 ? nullptr : static_cast<attribute *>(list->elements[i]);
}

int findObjAttrIndex(const char *name, const Q9Obj *o) {
    Q9List *list = getQ9ObjAttr(o);
    // Stricter than findObjAttr: an object without a list panics here, so callers check for one
    // first, as setObjAttr does.
    if (!list) {
        panic(kFile, __LINE__);
        return -1;
    }
    return findAttribute(skipDollar(name), list);
}

const char *getObjAttrValue(const char *name, const Q9Obj *o) {
    const attribute *a = findObjAttr(name, o);
    if (!a) return nullptr;
    // A missing row is an ordinary NULL, but a row whose value is not present panics; formula rows
    // must therefore be computed before they are read here. The text returned is the record's own.
    if (!(a->flags & ATTR_PRESENT) || !a->value) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    return a->value;
}

Q9List *findObjectById(Q9List *list, const char *text, Q9Obj *const *objects, int count) {
    if (!list || !text || !objects) return nullptr;
    for (int i = 0; i < count; ++i) {
        const Q9Obj *o = objects[i];
        // Kinds without a list are passed over here, before findObjAttr could panic on one it does
        // not know.
        if (!o || !objectAttributeSlot(const_cast<Q9Obj *>(o))) continue;
        const attribute *a = findObjAttr("ID", o);
        // The objects are added by pointer and not copied, so the list must not be freed deep.
        // Several objects with the same "ID" are all added.
        if (a && a->value && sameText(a->value, text)) appendlist(list, const_cast<Q9Obj *>(o));
    }
    return list;
}

void invalidateFormulaAttrs(Q9Obj *const *objects, int count) {
    if (!objects) return;
    // Starts at 1, so the object in slot 0 is left as it is.
    for (int i = 1; i < count; ++i) {
        Q9List **slot = objectAttributeSlot(objects[i]);
        if (!slot || !*slot) continue;
        for (uint32_t j = 0; j < (*slot)->count; ++j) {
            attribute *a = static_cast<attribute *>((*slot)->elements[j]);
            // Clears one bit and keeps the others: 0x81 becomes 0x80, so a deviation warning
            // stays. The old value text stays too, and its room can be used again.
            if (a && a->formula) a->flags &= ~(uint32_t)ATTR_PRESENT;
        }
    }
}

int addObjAttr(Q9Obj *o, const char *column, const char *text, int kind, const char *comment) {
    Q9List *list = getQ9ObjAttr(o);
    return list ? addAttribute(list, column, text, kind, comment) : 0;
}

int deleteObjAttr(Q9Obj *o, const char *column) {
    Q9List *list = getQ9ObjAttr(o);
    if (!list) return 0;
    // The column is matched as given; unlike in setObjAttr, a leading '$' is not dropped.
    int i = findAttribute(column, list);
    if (i < 0) return 0;
    freeAttribute(static_cast<attribute *>(list->elements[i]));
    // Cleared before compacting, so that no pointer to the freed record remains. The rows left
    // keep their numbers until renumberAttributes is called.
    list->elements[i] = nullptr;
    los_compact(list);
    return 1;
}

int setObjAttr(Q9Obj *o, const char *name, const char *value) {
    Q9List *list = getQ9ObjAttr(o);
    if (!list) return 0;
    int i = findObjAttrIndex(name, o);
    if (i >= 0) {
        // Only the value text changes; flags and formula stay. NULL removes the value of an
        // existing row, whereas a new row gets an empty one.
        setAttributeText(static_cast<attribute *>(list->elements[i]), ATTR_TEXT_VALUE, value);
        return 1;
    }
    addAttribute(list, skipDollar(name), value ? value : "", ATTR_VALUE_ROW, generatedByText());
    return 1;
}

Q9Obj *findObjectByName(Env *env, const char *name, int kind) { return find_named_object(kind, name, env); }

Q9Obj *findObjectFromRow(Env *env, const Q9List *row) {
    if (!env || !row) return nullptr;
    // The row must hold both named strings, under their translated names; ns_value then gives the
    // part after the name.
    const char *type = lons_find(translate("TYP"), row);
    const char *name = lons_find(translate("NAMN"), row);
    if (!type || !name) return nullptr;
    type = ns_value(type);
    name = ns_value(name);
    if (!type || !name) return nullptr;
    // A noun that is no kind is no object (no panic for a stranger's row).
    bool known = false;
    for (const Q9KindRow &r : q9KindTable)
        if (std::strcmp(r.noun, type) == 0) known = true;
    if (!known) return nullptr;
    return findObjectByName(env, name, object_kind_by_noun(type));
}

Q9Obj *findRowObject(Env *env, const Q9List *row) { return findObjectFromRow(env, row); }
