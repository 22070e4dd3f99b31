// q9obj.h: the head every diagram object record begins with, the kind numbers, and the kind
// table whose Swedish nouns name a kind in every message.
#pragma once
#include <cstdint>

#include "frame/object_kinds.h"

enum { Q9_NAME_SIZE = 64 };

struct Q9Obj {
    int32_t id;               // kind number 1..13
    char name[Q9_NAME_SIZE];  // unique in its diagram; also the value of its "ID" attribute
};

struct Q9KindRow {
    int32_t kind;
    const char *noun;       // bare: "process"
    const char *indefinite; // "en process"
    const char *definite;   // "processen"
};

enum { Q9_KIND_ROWS = 13 };
// Scanned from the top, first match wins; "lager" stands twice (8, then 6).
extern const Q9KindRow q9KindTable[Q9_KIND_ROWS];

// Copies at most 63 characters of text into an object's name, always terminated.
void setObjectName(Q9Obj *object, const char *text);

// Area kinds hold connections and have a rectangle (stores a centre); connections have two ends.
inline bool isAreaKind(int kind) {
    return kind == PROCESS_Q9 || kind == EVENT_Q9 || kind == STORE_Q9 || kind == TERMINAL_Q9 ||
           kind == RESOURCE_Q9 || kind == REFERENCE_Q9;
}
inline bool isConnectionKind(int kind) { return kind == PIPE_Q9 || kind == SIGNAL_Q9 || kind == LINK_Q9; }
// The nine kinds a person places and joins: not the border, the margin or a text note.
inline bool isAreaOrConnectionKind(int kind) { return isAreaKind(kind) || isConnectionKind(kind); }
