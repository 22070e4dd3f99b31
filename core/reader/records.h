// records.h: what the record readers share: the Env being filled, coordinates from the line,
// the lookups by name, the limits of the tables and the object block after a record.
#pragma once
#include <cstdint>

struct Env;
struct Q9Obj;

namespace reader_detail {
Env *env();
// Token as a model coordinate, held to the model's limits; the fallback when it is missing.
int32_t coord(int token, int32_t fallback);
void setCoord(int32_t *target, int token);
// The object of the kind (0: any) named id in the table; NULL for a NULL id.
Q9Obj *findNamed(Q9Obj *const *table, int32_t count, const char *id, int kind);
Q9Obj *findInKind(int kind, const char *id);
bool kindTableFull(int kind);
bool inObjTab(const Q9Obj *o);
// The box of a full table of the kind.
void limitBox(int kind);
// Objects in a kind table stay the Env's; one that objTab refuses ends the read.
void enterObjTab(Q9Obj *o);
// The next line and the object block of the kind on it (reader.cpp).
void runBlock(int kind);
} // namespace reader_detail
