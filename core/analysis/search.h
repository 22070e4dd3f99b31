// search.h: the search expression language of the list windows ("sök", "stryk"): an
// expression over the columns of a row, compiled into a small stack program and run on every
// row. Every value is text and every comparison byte-wise. Error texts are final: callers show
// them only as the argument of "%s".
#pragma once
#include <cstdint>

#include "list/list.h"

enum {
    SEARCH_EXPRESSION_MAX = 1023, // characters of an expression
    SEARCH_TOKEN_MAX = 255,       // characters of a token
    SEARCH_STACK_MAX = 100,       // entries of each stack
    SEARCH_STORE_SIZE = 4096,     // bytes for the texts of tokens and quoted constants
    SEARCH_PROGRAM_MAX = 1024,    // instructions
};

typedef int (*SearchColumnChecker)(const char *name);

// The list (of copied texts, owned by the caller) that receives the following searches' errors.
void setSearchErrorList(Q9List *errors);
// The check of column names while compiling; NULL for none.
void setColumnChecker(SearchColumnChecker checker);
// Empties result (its elements not freed), then appends every row of rows whose expression is
// true, the row itself, in order. After an error the error list holds its texts; rows found
// before an evaluation failed stay in the result. Returns result.
Q9List *searchRows(Q9List *result, const Q9List *rows, const char *expression);
int compileSearchSafe(const char *expression); // 1 compiled, 0 failed
int runFilterSafe(Q9List *result, const Q9List *rows); // 1, or 0 after an error
// The truth value of the compiled expression for the row (0 also after an error).
int evaluateSearchProgram(const Q9List *row);

// Texts the list windows and their help refer to.
extern const char *const searchHelpTail;   // H
extern const char *const searchSyntaxHelp; // S1
