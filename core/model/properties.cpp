// properties.cpp: the role record and the text record.
#include "model/properties.h"

#include <cstring>

#include "frame/strlist.h"
#include "list/los.h"

// Manages the contents of the two property records embedded in objects: setting up, freeing and
// deep copying. The records own their lists, so a plain struct copy is always followed by cloning,
// which gives each record lists of its own. A role record also starts with three contact lists,
// filled from entries of the form "ROLE.FIELD=" that are built from this table and the role names.
// The table's order fixes the position of each field in those lists.
const char *const roleContactFields[ROLE_CONTACT_FIELDS] = {
    "NAMN", "ANSTÄLLNINGSNR", "AVDELNING", "ADRESS", "POSTNR",
    "POSTORT", "TELEFONNR", "MOBILNR", "FAXNR", "EPOST",
};

// ---- text record ----------------------------------------------------------------------------
int text_record_init(text_record *r) {
    if (!r) return 0;
    r->picture[0] = 0;
    r->lastChange = 0;
    r->changed = 0;
    r->layers = 0;
    std::memset(r->designation, 0, sizeof r->designation);
    // An earlier list is dropped without being freed, so this is for a new record or one already
    // emptied by text_record_free.
    r->lines = nullptr;
    return strlist_create(&r->lines, 20) ? 1 : 0;
}

// Forgets the lines without freeing them; text_record_free is the call that gives them back.
void text_record_reset(text_record *r) {
    if (r) r->lines = nullptr;
}

void text_record_free(text_record *r) {
    if (!r) return;
    strlist_free(r->lines);
    text_record_reset(r);
}

strlist *text_record_cloneLines(text_record *d, const text_record *s) {
    d->lines = s->lines ? strlist_clone(s->lines) : nullptr;
    return d->lines;
}

void text_record_copy(text_record *d, const text_record *s) {
    // Copying a record onto itself must stop here, since the next step would free the very lines
    // to be copied.
    if (!d || !s || d == s) return;
    strlist_free(d->lines);
    *d = *s;
    // After the struct copy both records point at the same lines; the clone gives the destination
    // its own.
    text_record_cloneLines(d, s);
}

// ---- role record ----------------------------------------------------------------------------
const char *roleName(int code) {
    switch (code) {
    case ROLE_OWNER: return "ÄGAR";
    case ROLE_RESPONSIBLE: return "ANSVARIG";
    case ROLE_SERVICE: return "SERVICE";
    default: return nullptr;
    }
}

char *role_field_key(char *buffer, std::size_t size, int i, const char *role) {
    if (!buffer || size == 0) return buffer;
    const char *field = (i >= 0 && i < ROLE_CONTACT_FIELDS) ? roleContactFields[i] : "";
    std::size_t used = 0;
    auto put = [&](const char *t) {
        // One byte is kept for the terminator, so a long key is cut, not overrun: with size 10,
        // "SERVICE.NAMN" becomes "SERVICE.N".
        for (; *t && used + 1 < size; ++t) buffer[used++] = *t;
    };
    put(role ? role : "");
    put(".");
    put(field);
    buffer[used] = 0;
    return buffer;
}

namespace {
// The empty entry "ROLE.FIELD=" of a contact field. Every role record starts with thirty of
// them, so they are made once.
const char *emptyContactEntry(int code, int i) {
    static char entries[3][ROLE_CONTACT_FIELDS][64];
    // Any code but the first two lands in the service row, so callers must filter unknown codes
    // first, as fillPersonList does.
    const int role = code == ROLE_OWNER ? 0 : code == ROLE_RESPONSIBLE ? 1 : 2;
    char *entry = entries[role][i];
    // An empty first byte means the entry is not built yet. The text is shared by all records, so
    // a list must take a copy, never this pointer.
    if (!entry[0]) {
        char key[64];
        role_field_key(key, sizeof key, i, roleName(code));
        make_namedstring(entry, sizeof entries[0][0], key, "");
    }
    return entry;
}

void fillPersonList(Q9List *list, int code) {
    if (!list || !roleName(code)) return;
    // Stops at the list's capacity or at ten fields, whichever comes first.
    for (uint32_t i = 0; i < list->capacity && i < (uint32_t)ROLE_CONTACT_FIELDS; ++i)
        lons_putCopy(list, emptyContactEntry(code, (int)i), i);
}

void freeDocumentReferences(Q9List *refs) {
    if (!refs) return;
    lolos_free(refs);
}
} // namespace

// Clears the owned pointers and leaves plain values such as layers and status as they are.
static void role_record_zero(role_record *r) {
    r->owner = r->responsible = r->service = nullptr;
    r->pictures = nullptr;
    r->documentReferences = nullptr;
    r->shortText = r->freeText = r->notes = r->log = nullptr;
}

int role_record_init(role_record *r) {
    if (!r) return 0;
    // Any lists already in the record are lost here, so a used record must go through
    // role_record_free first. Values a caller wants to set, such as layers, have to come after
    // this call.
    std::memset(r, 0, sizeof *r);
    r->reserved1 = -1;
    r->showAlways = 1;
    r->owner = lons_create(ROLE_CONTACT_FIELDS);
    r->responsible = lons_create(ROLE_CONTACT_FIELDS);
    r->service = lons_create(ROLE_CONTACT_FIELDS);
    fillPersonList(r->owner, ROLE_OWNER);
    fillPersonList(r->responsible, ROLE_RESPONSIBLE);
    fillPersonList(r->service, ROLE_SERVICE);
    r->pictures = los_create(4);
    r->documentReferences = createlist(5);
    int made = strlist_create(&r->freeText, 20);
    made = strlist_create(&r->log, 20);
    made = strlist_create(&r->notes, 20);
    made = strlist_create(&r->shortText, 10);
    return made ? 1 : 0;
}

void role_record_free(role_record *r) {
    // Frees the contents, not the record itself, which is part of its object. The pointers are
    // cleared at the end so that none is left to freed memory.
    if (!r) return;
    los_freeDeep(r->owner);
    los_freeDeep(r->responsible);
    los_freeDeep(r->service);
    los_freeDeep(r->pictures);
    freeDocumentReferences(r->documentReferences);
    strlist_free(r->shortText);
    strlist_free(r->freeText);
    strlist_free(r->notes);
    strlist_free(r->log);
    role_record_zero(r);
}

void copy_properties_lists(role_record *d, const role_record *s) {
    // A missing list stays missing in the copy. All reads go through s, because d often holds the
    // same pointers after a struct copy; they are replaced here, not freed.
    d->owner = s->owner ? los_deepCopy(s->owner) : nullptr;
    d->responsible = s->responsible ? los_deepCopy(s->responsible) : nullptr;
    d->service = s->service ? los_deepCopy(s->service) : nullptr;
    d->pictures = s->pictures ? los_deepCopy(s->pictures) : nullptr;
    d->documentReferences = s->documentReferences ? lolos_deepCopy(s->documentReferences) : nullptr;
    d->shortText = s->shortText ? strlist_clone(s->shortText) : nullptr;
    d->freeText = s->freeText ? strlist_clone(s->freeText) : nullptr;
    d->notes = s->notes ? strlist_clone(s->notes) : nullptr;
    d->log = s->log ? strlist_clone(s->log) : nullptr;
}

void role_record_copy(role_record *d, const role_record *s) {
    if (!d || !s || d == s) return;
    // The destination's lists must go before the struct copy. Afterwards its pointers are the
    // source's, and freeing them would destroy the source's lists.
    role_record_free(d);
    *d = *s;
    copy_properties_lists(d, s);
}
