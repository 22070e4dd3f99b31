// reader_state.h: the state of the one diagram file being read, shared by the record reader
// and the field blocks. Not a public interface.
#pragma once
#include <cstdio>

#include "model/objects.h"
#include "model/q9obj.h"
#include "reader/lexer.h"
#include "reader/reader.h"

struct product_record;

enum { PRODUCT_STACK_SIZE = 128 };

struct ProductLevel {
    bool flowLevel;
    Pipe *flow;              // flow levels
    product_record *product; // product levels; NULL once the record is gone
    product_record *letGo;   // the flow's earlier tree, released when the level closes
    bool orphan;             // no flow takes the product: released when the level closes
};

struct ReaderState {
    FILE *file;
    Env *env;
    Q9Window window;
    Q9Gdi pen;
    const char *path;
    DiagramLexer lexer;
    Q9Obj *area;                   // the area object whose record was read last
    Q9Obj *current[TEXTNOTE_Q9 + 1]; // by kind number
    ProductLevel stack[PRODUCT_STACK_SIZE];
    int depth;
    int showFormatErrors;
    int borderFromFile; // a "border" record has replaced the diagram object of the window
};

extern ReaderState g_reader;

// Stops the read: "Avbryt" in the format-error box, or the object table full.
struct ReadCancelled {};
struct ObjectTableFull {};

inline const char *tok(int i) { return lexToken(&g_reader.lexer, i); }
inline int num(int i, int fallback) { return tok(i) ? parseInt32(tok(i)) : fallback; }
// The format-error box for the current line (unless switched off); "Avbryt" throws.
void formatError();

// The "attribut" handler: reads the next line and runs the field block on it; returns 0.
int readFieldBlock();
