// records.cpp: the lookups and limits every record reader shares.
#include "reader/records.h"

#include <cstdio>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "reader/reader_state.h"

namespace reader_detail {
Env *env() { return g_reader.env; }

// Only a token that is on the line is clamped; the fallback goes back as given.
int32_t coord(int token, int32_t fallback) {
    if (!tok(token)) return fallback;
    return clampTo(num(token, 0), -MODEL_COORDINATE_LIMIT, MODEL_COORDINATE_LIMIT);
}
// A missing token leaves the target as it was, so a short line keeps the value set earlier.
void setCoord(int32_t *target, int token) {
    if (tok(token)) *target = coord(token, 0);
}

// The scan stops at ENV_TABLE_SIZE even when count is larger. Empty slots are passed over, and of
// two objects with the same name the one with the lower index is returned.
Q9Obj *findNamed(Q9Obj *const *table, int32_t count, const char *id, int kind) {
    if (!id) return nullptr;
    for (int32_t i = 0; i < count && i < ENV_TABLE_SIZE; ++i) {
        Q9Obj *o = table[i];
        if (o && (kind == 0 || o->id == kind) && sameText(o->name, id)) return o;
    }
    return nullptr;
}

Q9Obj *findInKind(int kind, const char *id) {
    EnvKindTable t = envKindTable(env(), kind);
    return t.table ? findNamed(t.table, *t.count, id, kind) : nullptr;
}

// A kind that has no table counts as full, so a caller that asks first does not try to add to it.
bool kindTableFull(int kind) {
    EnvKindTable t = envKindTable(env(), kind);
    return !t.table || *t.count >= ENV_TABLE_SIZE;
}

bool inObjTab(const Q9Obj *o) { return findInArray(o, env()->objTab, env()->nextObj) >= 0; }

void limitBox(int kind) {
    const char *title = "RESOURCE", *text = nullptr;
    char buffer[128];
    switch (kind) {
    case PROCESS_Q9:
        // The text is built in a buffer of the whole function, since the box reads it after the
        // switch.
        std::snprintf(buffer, sizeof buffer, "Kan inte skapa fler än %d processer.", (int)ENV_TABLE_SIZE);
        text = buffer;
        break;
    case EVENT_Q9: text = "Can not create more events"; break;
    case RESOURCE_Q9: text = "Can not create more resources"; break;
    case STORE_Q9: text = "Can not create more stores"; break;
    case TERMINAL_Q9: text = "Can not create more terminals"; break;
    case REFERENCE_Q9:
        title = "REFERENCE";
        text = translate("Can not create more references");
        break;
    case BORDER_Q9: text = "Can not create more processes"; break;
    case TEXTNOTE_Q9: text = "Can not create more notes"; break;
    case PIPE_Q9: text = "Can not create more flows"; break;
    case SIGNAL_Q9: text = "Can not create more signals"; break;
    default: text = "Can not create more links"; break;
    }
    plainMessageBox(nullptr, Q9_MB_OK, title, "%s", text);
}

// Throws instead of returning a code, so the record reader that called goes no further with the
// object.
void enterObjTab(Q9Obj *o) {
    if (!insertObject(o, env())) throw ObjectTableFull{};
}
} // namespace reader_detail
