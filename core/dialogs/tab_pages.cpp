// tab_pages.cpp: the property, attribute, person and options pages' store and change test.
#include "dialogs/tab_pages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/dialog_text.h"
#include "dialogs/editmanager.h"
#include "dialogs/tabbed_dialog.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"

namespace {
const char kFile[] = "tab_pages.cpp";

// Any nonzero word counts as ticked, so a stored value other than 1 does not look like a change
// against a ticked box.
bool on(int32_t word) { return word != 0; }
// Null and the empty text are equal here, unlike in sameText, which keeps them apart for
// attributes.
bool same(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// ---- the property page ----------------------------------------------------------------------
const int kProcessBoxes[] = {PROP_OUT_OF_FUNCTION, PROP_AUTOMATIC, PROP_ENVIRONMENT, PROP_SHOW_ALWAYS, PROP_RUNNING,
                             PROP_PERFORMED,       PROP_DOC_DONE,  PROP_CRITICAL,    0};
// Each box list ends with 0, which stops the loop in storePropertyPage; a new id goes before it.
const int kBorderBoxes[] = {PROP_PLANNING, PROP_PROJECT, PROP_PRODUCTION, PROP_PRESENTATION, 0};
const int kStoreBoxes[] = {PROP_ENVIRONMENT, PROP_SHOW_ALWAYS, 0};
const int kResourceBoxes[] = {PROP_NOT_EXISTING, PROP_ENVIRONMENT, PROP_SHOW_ALWAYS, 0};
const int kFlowBoxes[] = {PROP_SIMPLE, 0};
// An empty list rather than NULL, so callers can walk the result for any kind without a test.
const int kNoBoxes[] = {0};

// The word a box stands for; NULL for "Enkelt" (the flow's own flag) and unknown ids.
int32_t *boxWord(role_record *r, int id) {
    // Kinds share words: status[3] is PROP_OUT_OF_FUNCTION in one list and PROP_PRODUCTION in the
    // border's. An id therefore has a meaning only together with the object's kind, and callers
    // must skip boxes the window does not show.
    switch (id) {
    case PROP_CRITICAL:
    case PROP_NOT_EXISTING: return &r->status[0];
    case PROP_DOC_DONE: return &r->status[1];
    case PROP_PERFORMED:
    case PROP_PROJECT: return &r->status[2];
    case PROP_OUT_OF_FUNCTION:
    case PROP_PRODUCTION: return &r->status[3];
    case PROP_RUNNING:
    case PROP_PLANNING: return &r->status[4];
    case PROP_AUTOMATIC:
    case PROP_PRESENTATION: return &r->status[5];
    case PROP_ENVIRONMENT: return &r->environmentObject;
    case PROP_SHOW_ALWAYS: return &r->showAlways;
    default: return nullptr;
    }
}

// Bits are tested with masks: GCC 12 at -O2 drops one side of a comparison of two bools made by
// shifting and masking a word inside a loop (a ticked box against its set word came out changed).
bool boxOn(const PropertyFields &f, int id, bool *present) {
    // An id without a bit gets mask 0 and comes out as neither present nor checked.
    const int bit = propertyBoxBit(id);
    const uint32_t mask = bit >= 0 ? 1u << bit : 0;
    *present = (f.present & mask) != 0;
    return (f.checked & mask) != 0;
}

// The summary's lines as the field holds them differ from the record's.
bool summaryDiffers(const strlist *summary, const char *text, strlist **lines) {
    strlist *read = nullptr;
    // When no list can be made the answer is "no difference", so the record's summary stays as it
    // is.
    if (!strlist_create(&read, 10)) return false;
    readControlLines(read, text);
    // The counts are compared first, which keeps the index into the summary in range. A null
    // summary counts as 0 lines, so the loop never touches it.
    bool differs = strlist_count(read) != (summary ? summary->count : 0);
    for (int32_t i = 0; !differs && i < read->count; ++i) differs = !same(read->items[i], summary->items[i]);
    // The lines read pass to the caller only when they differ and were asked for; in every other
    // case they are freed here. A caller that passes null just gets the answer.
    if (differs && lines)
        *lines = read;
    else
        strlist_free(read);
    return differs;
}

int32_t saturatedNumber(const char *text) {
    errno = 0;
    // Reading stops at the first character that is no digit, so "3.12" gives 3 and a text without
    // a leading number gives 0. Values beyond 32 bits stick at the limit: "99999999999" gives
    // 2147483647.
    const long long v = std::strtoll(text, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// ---- the attribute page ---------------------------------------------------------------------
// A text of a row against a field of an attribute: absent only equals absent.
bool sameText(const char *row, const char *field) {
    // With at least one side null, comparing the pointers is true only when both are null, so an
    // absent field differs from an empty one.
    if (!row || !field) return row == field;
    return std::strcmp(row, field) == 0;
}

// The rows are what the page would show for the list (attributesToLolos), read in place.
bool rowsEqualList(const Q9List *rows, const Q9List *attributes) {
    uint32_t n = 0;
    for (uint32_t i = 0; attributes && i < attributes->count; ++i)
        if (attributes->elements[i]) ++n;
    // Null slots of the attribute list are not shown as rows, so only the filled ones are counted
    // against the rows.
    if (!rows || rows->count != n) return false;
    uint32_t r = 0;
    for (uint32_t i = 0; attributes && i < attributes->count; ++i) {
        const attribute *a = static_cast<const attribute *>(attributes->elements[i]);
        if (!a) continue;
        // The row index moves only for a filled slot: for the list A, null, B, row 0 is compared
        // with A and row 1 with B.
        const Q9List *texts = static_cast<const Q9List *>(rows->elements[r++]);
        if (!texts || texts->count != 6) return false;
        // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and
        // the terminator.
        char number[16];
        std::snprintf(number, sizeof number, "%d", a->row);
        // The order must stay that of the columns made by attributesToLolos, or unchanged rows
        // would come out as different.
        const char *fields[6] = {number, a->column, a->value, a->sort, a->formula, a->comment};
        for (int k = 0; k < 6; ++k)
            if (!sameText(static_cast<const char *>(texts->elements[k]), fields[k])) return false;
    }
    return true;
}

// ---- the person pages -----------------------------------------------------------------------
const int kContactIds[ROLE_CONTACT_FIELDS] = {CONTACT_NAME,    CONTACT_CODE,  CONTACT_DEPARTMENT, CONTACT_ADDRESS,
                                             CONTACT_ZIP,     CONTACT_CITY,  CONTACT_PHONE,      CONTACT_MOBILE,
                                             CONTACT_FAX,     CONTACT_EMAIL};
// Ids, limits and labels are parallel tables indexed by position: position 4 is CONTACT_ZIP, limit
// 10, label "Postnr". A change of order has to be made in all three, and the position is also the
// entry's place in the person's list.
const int kContactLimits[ROLE_CONTACT_FIELDS] = {64, 5, 16, 64, 10, 80, 25, 25, 25, 128};
const char *const kContactLabels[ROLE_CONTACT_FIELDS] = {"Namn",    "Anst. nr", "Avdelning", "Adress", "Postnr",
                                                         "Postort", "Telefon",  "Mobil",     "Fax",    "E-post"};

// Null covers a missing list, a position outside it and an empty slot alike, so callers need a
// single test. The string returned still belongs to the list.
const char *entryAt(const Q9List *list, int position) {
    if (!list || position < 0 || (uint32_t)position >= list->count) return nullptr;
    return static_cast<const char *>(list->elements[position]);
}

bool contactOk(int position) { return position >= 0 && position < ROLE_CONTACT_FIELDS; }
} // namespace

// ---- the property page ----------------------------------------------------------------------
int propertyBoxBit(int id) {
    // Two ranges of ids are packed into one word: 300 to 309 become bits 0 to 9 and 320 to 323
    // bits 10 to 13, so 322 is bit 12. PropertyFields' present and checked masks both use this
    // numbering.
    if (id >= 300 && id <= 309) return id - 300;
    if (id >= 320 && id <= 323) return id - 320 + 10;
    return -1;
}

// The result is never null; a kind without boxes gets a list that holds only the closing 0.
const int *propertyBoxes(int kind) {
    switch (kind) {
    case PROCESS_Q9: return kProcessBoxes;
    case BORDER_Q9: return kBorderBoxes;
    case STORE_Q9: return kStoreBoxes;
    case RESOURCE_Q9: return kResourceBoxes;
    case PIPE_Q9: return kFlowBoxes;
    default: return kNoBoxes;
    }
}

int propertyBoxChecked(const Q9Obj *copy, int id) {
    role_record *r = get_object_properties(const_cast<Q9Obj *>(copy));
    // PROP_SIMPLE always gives 0 here, since its state is the flow's avancerat flag and not a word
    // of the record.
    if (!r || id == PROP_SIMPLE) return 0;
    const int32_t *w = boxWord(r, id);
    return w && on(*w);
}

char *versionText(char *buffer, std::size_t size, const Q9Obj *border) {
    if (!buffer || !size) return buffer;
    // Emptied first, so an object that is not a border gives an empty text.
    buffer[0] = 0;
    if (border && border->id == BORDER_Q9) {
        const role_record &r = static_cast<const Border *>(border)->props;
        std::snprintf(buffer, size, "%d.%d", r.status[BORDER_VERSION_MAJOR], r.status[BORDER_VERSION_MINOR]);
    }
    return buffer;
}

// 0 for a text that holds a '.', else 1 after the box that says what is wrong.
static int checkVersionNumber(const char *text) {
    // Only the '.' is looked for; what stands on either side of it is left to parseVersionNumber.
    if (text && *text && std::strchr(text, '.')) return 0;
    if (!text || !*text)
        messageBoxF(nullptr, Q9_MB_ICONINFORMATION, translate("Q9: information"), "%s",
                    translate("Fältet för versionnummer kan ej vara tomt."));
    else
        messageBoxF(nullptr, Q9_MB_ICONINFORMATION, translate("Q9: information"), "%s\n\n%s",
                    translate("Formatfel i versionnumret"),
                    translate("Formatet på versionnummer är n.m, där n och m är heltal"));
    return 1;
}

// "2.15" gives 2 and 15, "7" gives 7 and 0, and "2.5.1" gives 2 and 5, as the minor number ends at
// the next '.'. The parts are numbers and not decimals, so "1.05" and "1.5" are equal. Either
// target may be null.
void parseVersionNumber(const char *text, int32_t *major, int32_t *minor) {
    const char *dot = text ? std::strchr(text, '.') : nullptr;
    if (major) *major = text ? saturatedNumber(text) : 0;
    if (minor) *minor = dot ? saturatedNumber(dot + 1) : 0;
}

// Each field is written only when it differs, and the local mark gathers whether something did.
// The record's own mark and date follow at the end, so storing an untouched page leaves an
// unmarked record unmarked.
void storePropertyPage(Q9Obj *copy, role_record *r, const PropertyFields &f, int32_t now) {
    if (!copy || !r) return;
    int changed = 0;
    if (r->freeText && r->freeText->changed) {
        changed = 1;
        // The free text's own mark is moved into the record's; left standing, it would count as a
        // new change at the next store.
        r->freeText->changed = 0;
    }
    if (!same(f.designation, r->shortDesignation)) {
        copyBounded(r->shortDesignation, sizeof r->shortDesignation, f.designation ? f.designation : "");
        changed = 1;
    }
    strlist *lines = nullptr;
    // The text is split into lines only when the field reports a change. A difference hands over a
    // new list, which the record then owns in place of its old one.
    if (f.summaryModified && summaryDiffers(r->shortText, f.summary, &lines)) {
        strlist_free(r->shortText);
        r->shortText = lines;
        lines->changed = 0;
        changed = 1;
    }
    // A null list means the page brings no references, and the record keeps its own.
    if (f.references && !lolos_equal(f.references, r->documentReferences)) {
        Q9List *copyOfReferences = lolos_deepCopy(f.references);
        // The old references are freed only once the copy exists, so a failed copy loses nothing.
        // The page keeps its own list.
        if (copyOfReferences) {
            lolos_free(r->documentReferences);
            r->documentReferences = copyOfReferences;
            changed = 1;
        }
    }
    for (const int *id = propertyBoxes(copy->id); *id; ++id) {
        bool present = false;
        const bool ticked = boxOn(f, *id, &present);
        // A box the window does not show must be skipped, or its missing tick would clear the
        // stored word.
        if (!present) continue;
        if (*id == PROP_SIMPLE) {
            Pipe *flow = copy->id == PIPE_Q9 ? static_cast<Pipe *>(copy) : nullptr;
            // The box is the reverse of the flag: ticked means simple, a set flag means advanced.
            // The condition is true only for a ticked box on an advanced flow, which then becomes
            // simple; an unticked box leaves the flag alone.
            if (flow && ticked == on(flow->avancerat) && flow->avancerat) {
                flow->avancerat = 0;
                changed = 1;
            }
            continue;
        }
        int32_t *w = boxWord(r, *id);
        if (w && on(*w) != ticked) {
            *w = ticked ? 1 : 0;
            changed = 1;
        }
    }
    // A version without a '.' brings up its box and keeps the old numbers, while the fields stored
    // above stay stored.
    if (copy->id == BORDER_Q9 && f.version && checkVersionNumber(f.version) == 0) {
        int32_t major = 0, minor = 0;
        parseVersionNumber(f.version, &major, &minor);
        if (major != r->status[BORDER_VERSION_MAJOR] || minor != r->status[BORDER_VERSION_MINOR]) {
            r->status[BORDER_VERSION_MAJOR] = major;
            r->status[BORDER_VERSION_MINOR] = minor;
            changed = 1;
        }
    }
    if (changed) r->changed = 1;
    // The record's mark is tested, not the local one, so the date also moves when another page had
    // already marked the record.
    if (r->changed) r->lastChange = now;
}

// Makes the comparisons of the store without writing, freeing or showing a box, so it can be asked
// repeatedly. The record's own mark is not looked at here, unlike in the tests of the other pages.
int propertyPageChanged(const Q9Obj *copy, const role_record *r, const PropertyFields &f) {
    if (!copy || !r) return 0;
    if (!same(f.designation, r->shortDesignation)) return 1;
    if (r->freeText && r->freeText->changed) return 1;
    if (f.summaryModified && summaryDiffers(r->shortText, f.summary, nullptr)) return 1;
    if (f.references && !lolos_equal(f.references, r->documentReferences)) return 1;
    static const int kTested[] = {300, 301, 302, 303, 304, 305, 306, 307, PROP_PRESENTATION};
    role_record *record = const_cast<role_record *>(r);
    for (int id : kTested) {
        bool present = false;
        const bool ticked = boxOn(f, id, &present);
        const int32_t *w = boxWord(record, id);
        // The present test matters because the ids are tried for every kind: an id foreign to this
        // object would otherwise be compared with a word that another box uses.
        if (present && w && on(*w) != ticked) return 1;
    }
    bool present = false;
    const bool simple = boxOn(f, PROP_SIMPLE, &present);
    // Simple and advanced are opposites, so the page is unchanged when exactly one of the two is
    // set. A ticked box on an advanced flow and an unticked box on a simple one both count as
    // changes.
    if (present && copy->id == PIPE_Q9 && !simple != on(static_cast<const Pipe *>(copy)->avancerat)) return 1;
    // A text without '.' is passed over silently, since the store would not take it either;
    // checkVersionNumber would put up its box here.
    if (copy->id == BORDER_Q9 && f.version && std::strchr(f.version, '.')) {
        int32_t major = 0, minor = 0;
        parseVersionNumber(f.version, &major, &minor);
        if (major != r->status[BORDER_VERSION_MAJOR] || minor != r->status[BORDER_VERSION_MINOR]) return 1;
    }
    return 0;
}

// ---- the attribute page ---------------------------------------------------------------------
int attributeRowsFitBudget(const Q9List *attributes) {
    // Worked out in 64 bits: 100 attributes need 824, and a missing list still needs 24.
    const int64_t need = (int64_t)(attributes ? attributes->count : 0) * 8 + 24;
    // The sum of what is in use, the need and the reserve must stay strictly below the limit;
    // reaching it exactly gives 0.
    return (int64_t)wallocCount() + need + EDIT_BLOCK_RESERVE < WMALLOC_LIMIT ? 1 : 0;
}

void storeAttributePage(Q9Obj *copy, const Q9Obj *source, role_record *r, const Q9List *rows) {
    if (!copy) return;
    // The address of the copy's list pointer is fetched, but the list itself is kept and refilled,
    // so other holders of that pointer stay valid.
    Q9List **slot = objectAttributeSlot(copy);
    if (!slot || !*slot) {
        panic(kFile, __LINE__);
        return;
    }
    if (!rows) {
        panic(kFile, __LINE__);
        return;
    }
    // Two comparisons serve two purposes: rows against the copy decide whether the list is
    // rebuilt, rows against the source further down decide whether the record is marked.
    if (!rowsEqualList(rows, *slot)) {
        Q9List *list = *slot;
        for (uint32_t i = 0; i < list->count; ++i) {
            freeAttribute(static_cast<attribute *>(list->elements[i]));
            // Each slot is cleared as its attribute is freed and the count is then set to 0, so
            // lolosToAttributes fills an empty list with no stale pointers behind it.
            list->elements[i] = nullptr;
        }
        list->count = 0;
        lolosToAttributes(rows, list);
        renumberAttributes(list);
    }
    // Rows that have been edited back to the source's state raise no mark, but a mark already set
    // is not taken away.
    if (r && !rowsEqualList(rows, getQ9ObjAttr(source))) r->changed = 1;
}

int attributePageChanged(const Q9Obj *copy, const Q9Obj *source, const role_record *r, const Q9List *rows) {
    // Without a copy or rows there is nothing to compare, so only the record's mark answers.
    if (!copy || !rows) return r ? r->changed != 0 : 0;
    return !rowsEqualList(rows, getQ9ObjAttr(source)) || (r && r->changed);
}

// ---- the person pages -----------------------------------------------------------------------
int contactFieldLimit(int position) { return contactOk(position) ? kContactLimits[position] : 0; }
int contactFieldId(int position) { return contactOk(position) ? kContactIds[position] : 0; }
const char *contactFieldLabel(int position) { return contactOk(position) ? kContactLabels[position] : ""; }

// Returns the record's own list, not a copy. Null stands for a missing record, a page that is no
// person page, or a list the record does not have.
Q9List *personList(role_record *r, int page) {
    if (!r) return nullptr;
    switch (page) {
    case TAB_PAGE_OWNER: return r->owner;
    case TAB_PAGE_RESPONSIBLE: return r->responsible;
    case TAB_PAGE_SERVICE: return r->service;
    default: return nullptr;
    }
}

// The word is handed to role_field_key when a new entry is named, so it is not translated; a
// changed word would change the names of new entries.
const char *personRole(int page) {
    switch (page) {
    case TAB_PAGE_OWNER: return "ÄGAR";
    case TAB_PAGE_RESPONSIBLE: return "ANSVARIG";
    case TAB_PAGE_SERVICE: return "SERVICE";
    default: return "";
    }
}

// Covers the same three pages as personList. storePersonPage relies on this when it writes through
// the result without a test.
int32_t *personStamp(role_record *r, int page) {
    if (!r) return nullptr;
    switch (page) {
    case TAB_PAGE_OWNER: return &r->ownerNumber;
    case TAB_PAGE_RESPONSIBLE: return &r->responsibleNumber;
    case TAB_PAGE_SERVICE: return &r->serviceNumber;
    default: return nullptr;
    }
}

const char *personPicture(const role_record *r, int page) {
    if (!r || page < TAB_PAGE_OWNER || page > TAB_PAGE_SERVICE) return "";
    // The picture's place is the page number less one, so the person pages must keep consecutive
    // numbers from TAB_PAGE_OWNER to TAB_PAGE_SERVICE.
    const char *path = entryAt(r->pictures, page - 1);
    return path ? path : "";
}

const char *contactFieldValue(const Q9List *list, int position) {
    const char *value = ns_value(entryAt(list, position));
    // A missing entry and one without a value both show as an empty field.
    return value ? value : "";
}

// Returns 1 only when the list was changed, which storePersonPage turns into the record's mark.
int setContactField(const char *text, Q9List *list, int position, const char *role) {
    if (!list || !contactOk(position)) return 0;
    if (!text) text = "";
    const char *entry = entryAt(list, position);
    const char *value = ns_value(entry);
    if (entry && value && std::strcmp(value, text) == 0) return 0;
    std::string name;
    if (entry && value) {
        // An existing entry keeps its own name, whatever the role. The value begins just after the
        // '=', so value - 1 is the '=' itself: for "abc=x" the first 3 characters are kept.
        name.assign(entry, (std::size_t)(value - 1 - entry));
    } else {
        // An entry that is missing or has no value gets its name built from the position and the
        // role.
        char key[64];
        role_field_key(key, sizeof key, position, role ? role : "");
        name = key;
    }
    std::string made = name + "=" + text;
    // An entry is at most 1,023 characters; what the user typed fits, a longer text is cut.
    if (made.size() > CONTACT_ENTRY_MAX) made.resize(CONTACT_ENTRY_MAX);
    if (entry) {
        // The list gives back the string it held, which must be freed here. The new text is
        // complete by then, so nothing reads from the old entry afterwards.
        wfree(los_replaceCopy(list, made.c_str(), (uint32_t)position));
        return 1;
    }
    // A failed put returns 0, so the record is not marked for an entry that was never stored.
    return los_putCopy(list, made.c_str(), (uint32_t)position) ? 1 : 0;
}

int contactFieldDiffers(const Q9List *list, int position, const char *text) {
    if (!text || !*text) return 0;
    const char *entry = entryAt(list, position);
    // A typed text with no entry to compare it with is a difference.
    if (!entry) return 1;
    const char *value = ns_value(entry);
    if (!value) return 0;
    return std::strcmp(value, text) != 0;
}

void storePersonPage(role_record *r, int page, const char *const texts[10], int32_t now) {
    Q9List *list = personList(r, page);
    // This also covers a null record and a page that is no person page, as personList gives null
    // for both.
    if (!list) return;
    // The loop has no early end: every field is stored, and one change among the ten is enough for
    // the mark.
    for (int i = 0; i < ROLE_CONTACT_FIELDS; ++i)
        if (setContactField(texts[i], list, i, personRole(page))) r->changed = 1;
    // The page's date moves whenever the record is marked, also by another page before this one.
    if (r->changed) *personStamp(r, page) = now;
}

int personPageChanged(const role_record *r, int page, const char *const texts[10]) {
    const Q9List *list = personList(const_cast<role_record *>(r), page);
    // The test may follow the call because personList takes a null record.
    if (!r) return 0;
    // A record without this list skips the comparison and answers with its mark alone.
    for (int i = 0; list && i < ROLE_CONTACT_FIELDS; ++i)
        if (contactFieldDiffers(list, i, texts[i])) return 1;
    return r->changed != 0;
}

// ---- the options page -----------------------------------------------------------------------
const char *optionsLayerCaption(int kind) {
    switch (kind) {
    case PIPE_Q9: return "Visa flöde i skikt";
    case PROCESS_Q9: return "Visa process i skikt";
    case BORDER_Q9: return "Visa skikt";
    case STORE_Q9: return "Visa lager i skikt";
    case RESOURCE_Q9: return "Visa resurs i skikt";
    default: return "";
    }
}

char *optionsPathLabel(char *buffer, std::size_t size, int kind, int i) {
    if (!buffer || !size) return buffer;
    buffer[0] = 0;
    const char *noun = kind == PIPE_Q9      ? "flödes"
                       : kind == PROCESS_Q9 ? "process"
                       : kind == BORDER_Q9  ? "diagram"
                       : kind == STORE_Q9   ? "lager"
                       : kind == RESOURCE_Q9 ? "resurs"
                                             : nullptr;
    // The buffer is already empty here, so an unknown kind or an index outside 0 to 3 leaves an
    // empty label.
    if (!noun || i < 0 || i > 3) return buffer;
    // The process's fourth label drops one of three equal letters: "processervice".
    const char *formats[4] = {"Sökväg till %sbild", "Sökväg till bild på %sägare", "Sökväg till bild på %sansvarig",
                              kind == PROCESS_Q9  ? "Sökväg till bild på %service"
                              : kind == BORDER_Q9 ? "Sökväg till bild på %sförfattare"
                                                  : "Sökväg till bild på %sservice"};
    // The format is translated before it is filled in, so every translation must keep its single
    // %s. A store with index 1 gives "Sökväg till bild på lagerägare" when the terms are
    // unchanged.
    std::snprintf(buffer, size, translate(formats[i]), translate(noun));
    return buffer;
}

const char *picturePath(const role_record *r, int position) {
    const char *path = r ? entryAt(r->pictures, position) : nullptr;
    return path ? path : "";
}

void storeOptionsPage(role_record *r, const OptionsFields &f, int32_t now) {
    if (!r) return;
    for (int i = 0; i < 4; ++i) {
        const char *text = f.paths[i] ? f.paths[i] : "";
        const char *entry = entryAt(r->pictures, i);
        if (!entry) {
            // An empty field over a missing path leaves the list alone; the list itself is made
            // only when the first path is stored.
            if (!*text) continue;
            if (!r->pictures) r->pictures = los_create(4);
            // The path goes to its fixed place even when earlier ones are missing, which is why
            // readers go through entryAt and accept null.
            if (r->pictures && los_putCopy(r->pictures, text, (uint32_t)i)) r->changed = 1;
        } else if (std::strcmp(entry, text) != 0) {
            // A cleared path is stored as an empty text and not removed, so the paths behind it
            // keep their positions. The string given back by the list is freed here.
            wfree(los_replaceCopy(r->pictures, text, (uint32_t)i));
            r->changed = 1;
        }
    }
    for (int n = 1; n <= 8; ++n) {
        const uint32_t bit = 1u << (n - 1);
        // Box n is bit n - 1, so box 3 is value 4. Boxes that are not shown or already agree with
        // the record are skipped.
        if (!(f.present & bit) || (f.checked & bit) == (r->layers & bit)) continue;
        // The bit is known to differ, so flipping it sets the wanted state: layers 5 with box 2
        // newly ticked become 7.
        r->layers ^= bit;
        r->changed = 1;
    }
    // Follows the record's mark, so the date moves also when an earlier page set it.
    if (r->changed) r->pictureNumber = now;
}

int optionsPageChanged(const role_record *r, const OptionsFields &f) {
    if (!r) return 0;
    for (int i = 0; i < 4; ++i) {
        const char *text = f.paths[i] ? f.paths[i] : "";
        if (!*text) continue;
        const char *entry = entryAt(r->pictures, i);
        if (!entry || std::strcmp(entry, text) != 0) return 1;
    }
    for (int n = 1; n <= 8; ++n) {
        const uint32_t bit = 1u << (n - 1);
        // Only boxes the window shows are compared; a hidden layer keeps its bit and counts as
        // unchanged.
        if ((f.present & bit) && (f.checked & bit) != (r->layers & bit)) return 1;
    }
    // With no difference on this page, a mark left by another page still makes the answer 1.
    return r->changed != 0;
}
