// properties.h: the two property blocks embedded in objects: the role record (flows,
// processes, the diagram object, stores, resources) and the text record (events, signals,
// terminals, links, references). The object owns every list in them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/utility.h"
#include "list/list.h"

struct strlist;

enum {
    ROLE_DESIGNATION_SIZE = 129,
    ROLE_SHORT_SIZE = 41,
    TEXT_PICTURE_SIZE = 256,
    TEXT_DESIGNATION_SIZE = 128,
    ROLE_CONTACT_FIELDS = 10,
};

// Role codes of the three person lists.
enum { ROLE_OWNER = 10, ROLE_RESPONSIBLE = 20, ROLE_SERVICE = 30 };

extern const char *const roleContactFields[ROLE_CONTACT_FIELDS]; // "NAMN" .. "EPOST"

struct role_record {
    int32_t reserved1;          // -1 after init
    int32_t changed;            // 1 when an object dialog or editor changed the object
    Q9List *owner;              // ten named strings "ÄGAR.NAMN=" ...
    int32_t ownerNumber;
    Q9List *responsible;        // "ANSVARIG.*"
    int32_t responsibleNumber;
    Q9List *service;            // "SERVICE.*"
    int32_t serviceNumber;
    char designation[ROLE_DESIGNATION_SIZE];
    char shortDesignation[ROLE_SHORT_SIZE];
    int32_t lastChange;         // seconds since 1970 UTC, 0 none
    int32_t environmentObject;  // "Omvärldsobjekt"
    int32_t showAlways;         // "Visa alltid", 1 after init
    Q9List *documentReferences; // list of string lists
    strlist *shortText;         // "Sammanfattning"
    strlist *freeText;          // "Beskrivning"
    strlist *notes;             // "Anteckningar"
    strlist *log;               // "Logg"
    uint32_t layers;            // layer n is bit n - 1
    int32_t reserved3;
    int32_t status[6];          // status 1 .. 6, meaning by kind (see the accessors below)
    Q9List *pictures;           // picture file names
    int32_t pictureNumber;
};

// Status words by kind, as indexes into status[].
enum {
    PROCESS_CRITICAL = 0,      // "Verksamhetskritisk"
    PROCESS_DOC_DONE = 1,      // "Dokumentation klar"
    PROCESS_PERFORMED = 2,     // "Utförd"
    PROCESS_OUT_OF_FUNCTION = 3, // "Ur funktion"
    PROCESS_RUNNING = 4,       // "Pågående"
    PROCESS_AUTOMATIC = 5,     // "Automatisk"
    RESOURCE_NOT_EXISTING = 0, // "Existerar ej"
    BORDER_VERSION_MAJOR = 0,
    BORDER_VERSION_MINOR = 1,
    BORDER_PROJECT = 2,
    BORDER_PRODUCTION = 3,
    BORDER_PLANNING = 4,
    BORDER_PRESENTATION = 5,
};

struct text_record {
    strlist *lines;                       // description lines
    char picture[TEXT_PICTURE_SIZE];
    int32_t lastChange;
    int32_t changed; // 1 when an object dialog or editor changed the object
    uint32_t layers;
    char designation[TEXT_DESIGNATION_SIZE];
};

int text_record_init(text_record *record);
void text_record_reset(text_record *record);
void text_record_free(text_record *record);
void text_record_copy(text_record *destination, const text_record *source);
strlist *text_record_cloneLines(text_record *destination, const text_record *source);

int role_record_init(role_record *record);
void role_record_free(role_record *record);
void role_record_copy(role_record *destination, const role_record *source);
// Deep copies of every list of source into destination (whose own lists are not freed).
void copy_properties_lists(role_record *destination, const role_record *source);
// "ROLE.FIELD" for the contact field i (0..9); an index outside gives the role and the dot alone.
char *role_field_key(char *buffer, std::size_t size, int i, const char *role);
// The name of a role code ("ÄGAR", "ANSVARIG", "SERVICE"), NULL for another code.
const char *roleName(int code);
