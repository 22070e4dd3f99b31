// report.h: the diagram report in print markup: a contents page listing the printed objects,
// then one section per object with its properties, connections, attributes, persons and, for
// processes and stores, the sections of their neighbours. A tree of small writers, one per
// block and kind, straight into the file; each answers 1 when all its writes succeeded.
// Fixed texts and formats are translated; what the user wrote (names, designations, texts,
// values, the document name) goes through writeMarkupText, so it prints as written and never
// reads as markup.
#pragma once
#include <cstdio>

#include "model/q9obj.h"

enum {
    REPORT_OWN_PAGES = 8,  // the options value: each object on its own page
    REPORT_VALUE_COLUMN = 30,
    REPORT_DOCREF_COLUMN = 32,
};

// The contents page, then the sections, both in the list's order; both always run.
int write_report(FILE *out, Q9Obj *const *objects, int count, int indent, int options, const char *documentName);
