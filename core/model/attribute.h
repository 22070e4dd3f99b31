// attribute.h: attribute rows, the lists every object (but the margin and text notes) holds,
// the "ID" row, reading rows from a diagram file, comparing, and the conversions to and from
// named strings, string lists and report rows.
#pragma once
#include <cstdint>
#include <cstdio>

#include "list/list.h"

struct Q9Obj;
struct Env;

enum {
    ATTR_PRESENT = 0x01,   // the value is present (a formula row: computed and up to date)
    ATTR_DEVIATION = 0x80, // deviation warning
};
enum { ATTR_VALUE_ROW = 1, ATTR_FORMULA_ROW = 3 };
enum { ATTR_LIST_CAPACITY = 10, ATTR_LINE_SIZE = 1024 };

// The five texts of a record lie together in field order, in the record's own block (a copy
// made by cloneAttribute or the reader) or in one block of their own: a row costs one or two
// blocks. Read the texts freely; replace them only through setAttributeText or
// setAttributeTexts, never by assigning or freeing a field.
struct attribute {
    uint32_t flags;
    int32_t row;    // position in the panel, from 1
    char *column;   // owned texts, or NULL
    char *value;
    char *sort;
    char *formula;
    char *comment;
};

enum AttributeText { ATTR_TEXT_COLUMN, ATTR_TEXT_VALUE, ATTR_TEXT_SORT, ATTR_TEXT_FORMULA, ATTR_TEXT_COMMENT };

// ---- records and lists ----------------------------------------------------------------------
attribute *newAttribute();
// Stores the texts by pointer, for a record that borrows its texts (one never freed with
// freeAttribute or given to the setters).
void setAttributeFields(attribute *record, uint32_t flags, int32_t row, char *column, char *value,
                        char *sort, char *formula, char *comment);
// Replaces one text with a copy of the given one (NULL for none); the other texts keep their
// values. The text may be one of the record's own.
void setAttributeText(attribute *record, AttributeText which, const char *text);
// Replaces all five texts with copies (NULL for none).
void setAttributeTexts(attribute *record, const char *column, const char *value, const char *sort,
                       const char *formula, const char *comment);
attribute *cloneAttribute(const attribute *record);
// Moves on whenever a record's column changes, or the value of a row whose column is "ID":
// what was found by name or by "ID" under one count may be stale under another.
uint32_t attributeKeyChanges();
void freeAttribute(attribute *record);
int equalAttribute(const attribute *a, const attribute *b);
int equalAttributeList(const Q9List *a, const Q9List *b);
Q9List *cloneAttributeList(const Q9List *list);
void freeAttributeList(Q9List *list);
int addAttribute(Q9List *list, const char *column, const char *text, int kind, const char *comment);
void addIdAttribute(Q9List *list, const char *value);
const char *generatedByText();
int findAttribute(const char *column, const Q9List *list);
void renumberAttributes(Q9List *list);
// The file form: flags, row number, then column, value, sort, formula, comment, a line each.
// 1 when all seven lines were read, else 0 (the record keeps what was read).
int readAttribute(attribute *record, FILE *stream);
// The count line, then that many rows. Returns the number of rows appended.
int readAttributeList(Q9List *list, FILE *stream);

// ---- conversions ----------------------------------------------------------------------------
void attributeToNamedStrings(const attribute *record, Q9List *list);
void attributeToReportRow(const attribute *record, Q9List *list, const char *extra);
Q9List *attributesToReportRows(const Q9List *attributes, Q9List *rows, const char *extra);
Q9List *attributesToLolos(const Q9List *attributes, Q9List *outer);
Q9List *lolosToAttributes(const Q9List *outer, Q9List *attributes);
Q9List *lonsToAttributes(const Q9List *named, Q9List *attributes);
Q9List *attributesToLons(const Q9List *attributes, Q9List *named);

// ---- by object ------------------------------------------------------------------------------
Q9List *getQ9ObjAttr(const Q9Obj *object);
// Pointer to the object's list field, NULL for the kinds without one (no panic).
Q9List **objectAttributeSlot(Q9Obj *object);
attribute *findObjAttr(const char *name, const Q9Obj *object);
int findObjAttrIndex(const char *name, const Q9Obj *object);
const char *getObjAttrValue(const char *name, const Q9Obj *object);
Q9List *findObjectById(Q9List *list, const char *text, Q9Obj *const *objects, int count);
void invalidateFormulaAttrs(Q9Obj *const *objects, int count);
int addObjAttr(Q9Obj *object, const char *column, const char *text, int kind, const char *comment);
int deleteObjAttr(Q9Obj *object, const char *column);
int setObjAttr(Q9Obj *object, const char *name, const char *value);
Q9Obj *findObjectByName(Env *env, const char *name, int kind);
Q9Obj *findObjectFromRow(Env *env, const Q9List *row);
Q9Obj *findRowObject(Env *env, const Q9List *row);
// Whether the column is "ID", by which formulas and text commands name objects.
inline bool isIdColumn(const char *column) { return column && column[0] == 'I' && column[1] == 'D' && !column[2]; }
