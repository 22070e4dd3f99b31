// rows.h: an object seen as a row of named strings NAME=value for reports, lists, searches and
// exports: one row with everything about the object, and the special rows of its roles, its
// summary, its pictures and its document references. Formula attributes are computed on the
// way (convertAttributes); the entries' sizes are the engine's.
//
// Keys pass through translate, values do not (unless stated); flags are "Ja" / "Nej"; an entry
// whose value is empty is left out. Every entry is a copy the row owns.
#pragma once
#include <cstddef>

#include "formula/formula.h"
#include "list/list.h"
#include "model/q9obj.h"

struct strlist;

enum { ROW_MODE_VALUES = 100, ROW_MODE_NAMED = 110 };
enum { ROW_ROLE_OWNER = 1, ROW_ROLE_RESPONSIBLE = 2, ROW_ROLE_SERVICE = 3 };

// Appends the translated key = value when the value is not empty.
void add_named_value(char *buffer, std::size_t size, const char *key, const char *value, Q9List *row);
// Every entry of the object, by kind; returns 1.
int object_to_named_values(Q9Obj *object, Q9List *row);
// 110: appends the entries; 100: the row (a list of texts) becomes the entries' values alone, in
// order; any other mode does nothing. Returns 1.
int object_row_by_mode(Q9Obj *object, int mode, Q9List *row);
// Role 1 owner, 2 responsible, 3 service; only objects with a properties block.
void add_role_named_values(Q9Obj *object, Q9List *row, int role);
// The following return the row's count.
int add_summary_named_values(Q9Obj *object, Q9List *row);
// picture: a picture entry "SLOT=file" or a file (NULL or an empty file: an empty slot, BILD
// "-" and Status "<Ingen bild>"); position: a text of the caller's.
int add_picture_named_values(const char *picture, const char *position, Q9Obj *object, Q9List *row);
// reference: {lead text, path, summary lines ...}.
int add_docref_named_values(const Q9List *reference, Q9Obj *object, Q9List *row);
// Appends the rest of every line beginning with "$", c, ":", blank. Returns 1.
int collect_prefixed_lines(const strlist *lines, Q9List *row, char c);
