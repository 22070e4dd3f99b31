// tab_pages.h: what the pages of the tabbed property window store into the working copy and
// when they count as changed, over the texts and states their controls hold. Storing rewrites
// only what differs: a field shows and gives back its value as it stands, whatever its length
// (the fields' limits are for typing), and a status word counts only as set or clear.
#pragma once
#include <cstddef>
#include <cstdint>

#include "list/list.h"

struct Q9Obj;
struct role_record;

// ---- the property page ----------------------------------------------------------------------
// Check boxes and radio buttons by id: 300 .. 309 and 320 .. 323.
enum {
    PROP_ENVIRONMENT = 300, PROP_CRITICAL = 301, PROP_SHOW_ALWAYS = 302, PROP_DOC_DONE = 303, PROP_PERFORMED = 304,
    PROP_RUNNING = 305, PROP_OUT_OF_FUNCTION = 306, PROP_NOT_EXISTING = 307, PROP_SIMPLE = 308, PROP_AUTOMATIC = 309,
    PROP_PROJECT = 320, PROP_PRODUCTION = 321, PROP_PLANNING = 322, PROP_PRESENTATION = 323,
};
// The bit of a box id in the masks below, -1 for another id.
int propertyBoxBit(int id);
// The boxes of the kind in the order the page makes them, ended by 0; none for another kind.
const int *propertyBoxes(int kind);
// Whether the box shows ticked for the copy ("Enkelt" is shown clear).
int propertyBoxChecked(const Q9Obj *copy, int id);
// The version as the field shows it: "%d.%d".
char *versionText(char *buffer, std::size_t size, const Q9Obj *border);

struct PropertyFields {
    const char *designation = "";    // 210
    int summaryModified = 0;         // 220 reports a modification
    const char *summary = "";        // its text, CR LF between the lines
    const Q9List *references = nullptr; // the page's copy of the references
    uint32_t present = 0, checked = 0;  // boxes by propertyBoxBit
    const char *version = nullptr;   // 900, the diagram only
    int versionModified = 0;
};
// Stores the fields; every difference sets the record's changed word; a changed record gets the
// time stamp now. The version is taken only when it passes checkVersionNumber (which speaks).
void storePropertyPage(Q9Obj *copy, role_record *record, const PropertyFields &fields, int32_t now);
int propertyPageChanged(const Q9Obj *copy, const role_record *record, const PropertyFields &fields);
// The numbers before and after the first '.', as the standard conversion reads them (saturated).
void parseVersionNumber(const char *text, int32_t *major, int32_t *minor);

// ---- the attribute page ---------------------------------------------------------------------
// The rows (six texts each) against the source's list, as texts. Storing rebuilds the copy's
// list from the rows (renumbered) only when the rows differ from what the copy holds.
// 1 when the rows of the list (up to eight blocks a row) leave the allocator far from its limit.
int attributeRowsFitBudget(const Q9List *attributes);
void storeAttributePage(Q9Obj *copy, const Q9Obj *source, role_record *record, const Q9List *rows);
int attributePageChanged(const Q9Obj *copy, const Q9Obj *source, const role_record *record, const Q9List *rows);

// ---- the person pages -----------------------------------------------------------------------
enum { CONTACT_ENTRY_MAX = 1023 };
// The fields' edit ids.
enum {
    CONTACT_NAME = 100, CONTACT_CODE = 110, CONTACT_ADDRESS = 120, CONTACT_ZIP = 130, CONTACT_CITY = 140,
    CONTACT_DEPARTMENT = 150, CONTACT_PHONE = 160, CONTACT_MOBILE = 170, CONTACT_FAX = 180, CONTACT_EMAIL = 190,
};
// The field's read limit for typing, by position 0..9 (64, 5, 16, 64, 10, 80, 25, 25, 25, 128).
int contactFieldLimit(int position);
// The edit id of a position (100, 110, 150, 120, 130, 140, 160, 170, 180, 190) and its label.
int contactFieldId(int position);
const char *contactFieldLabel(int position);
// The record's contact list, role word and time stamp of the owner, responsible or service page;
// NULL for another page.
Q9List *personList(role_record *record, int page);
const char *personRole(int page);
int32_t *personStamp(role_record *record, int page);
// The picture of the page (entries 1, 2, 3 of the record's pictures), "" for none.
const char *personPicture(const role_record *record, int page);

const char *contactFieldValue(const Q9List *list, int position);
// 1 when the entry changed (made, or replaced by the role's key and the text).
int setContactField(const char *text, Q9List *list, int position, const char *role);
int contactFieldDiffers(const Q9List *list, int position, const char *text);
// texts: the ten fields by position.
void storePersonPage(role_record *record, int page, const char *const texts[10], int32_t now);
int personPageChanged(const role_record *record, int page, const char *const texts[10]);

// ---- the options page -----------------------------------------------------------------------
// The caption above the layer boxes and the word the path labels take, by kind ("" for another).
const char *optionsLayerCaption(int kind);
// Label i (0..3) of the path fields for the source's kind.
char *optionsPathLabel(char *buffer, std::size_t size, int kind, int i);
const char *picturePath(const role_record *record, int position); // "" for none
struct OptionsFields {
    const char *paths[4] = {"", "", "", ""};
    uint32_t present = 0, checked = 0; // layer boxes, bit n - 1 for layer n
};
void storeOptionsPage(role_record *record, const OptionsFields &fields, int32_t now);
int optionsPageChanged(const role_record *record, const OptionsFields &fields);
