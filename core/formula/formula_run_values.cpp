// formula_run_values.cpp: the table of the values worked out in a run, and its texts.
#include "formula/formula_run_values.h"

#include <cstdint>
#include <cstring>

#include "formula/formula_cleanup.h"
#include "list/alloc.h"

namespace formula_detail {
namespace {
// A value is found again only when attribute, object and buffer size all match. The text is an
// offset because the texts move when they grow.
struct RunValue {
    const attribute *attr; // NULL: a free slot
    const Q9Obj *object;
    std::size_t size; // the result buffer it was worked out for: a smaller one cuts sooner
    std::size_t text; // offset into the texts
};
// room stays a power of two, as the slot masks need.
struct RunValues {
    RunValue *slots;
    uint32_t room, used;
    char *texts;
    std::size_t textRoom, textUsed;
};
RunValues *g_runValues = nullptr;

// Run by the cleanup stack. Clearing g_runValues lets a later run start a table of its own.
void freeRunValues(void *pointer) {
    RunValues *v = static_cast<RunValues *>(pointer);
    if (!v) return;
    if (g_runValues == v) g_runValues = nullptr;
    wfree(v->slots);
    wfree(v->texts);
    wfree(v);
}

uint32_t firstSlot(const RunValues *v, const attribute *a, std::size_t size) {
    // The object is left out of the hash, so one attribute's values for several objects start at
    // the same slot and findSlot tells them apart.
    const uint64_t h = ((uint64_t)(uintptr_t)a >> 3) * 0x9E3779B97F4A7C15ull ^ ((uint64_t)size << 17);
    return (uint32_t)(h >> 32) & (v->room - 1);
}

RunValue *findSlot(RunValues *v, const attribute *a, const Q9Obj *o, std::size_t size) {
    // Ends because rememberRunValue keeps at least half of the slots free.
    for (uint32_t i = firstSlot(v, a, size);; i = (i + 1) & (v->room - 1)) {
        RunValue &slot = v->slots[i];
        if (!slot.attr || (slot.attr == a && slot.object == o && slot.size == size)) return &slot;
    }
}
} // namespace

// The text returned holds only until the next rememberRunValue, which may move the texts.
const char *runValue(const attribute *a, const Q9Obj *o, std::size_t size) {
    if (!g_runValues) return nullptr;
    const RunValue *slot = findSlot(g_runValues, a, o, size);
    return slot->attr ? g_runValues->texts + slot->text : nullptr;
}

namespace {
RunValue *newSlots(uint32_t room) {
    RunValue *slots = static_cast<RunValue *>(wmalloc2(sizeof(RunValue) * room));
    for (uint32_t i = 0; i < room; ++i) slots[i] = RunValue{nullptr, nullptr, 0, 0};
    return slots;
}
} // namespace

// text must not point into the table's own texts: growing frees them before the copy is made.
void rememberRunValue(const attribute *a, const Q9Obj *o, std::size_t size, const char *text) {
    if (!g_runValues) {
        if (cleanupCount() < 0) return; // outside a run nothing is kept
        RunValues *v = static_cast<RunValues *>(wmalloc2(sizeof(RunValues)));
        *v = RunValues{newSlots(64), 64, 0, static_cast<char *>(wmalloc2(4096)), 4096, 0};
        g_runValues = v;
        pushCleanup(v, freeRunValues);
    }
    RunValues *v = g_runValues;
    // With 64 slots the 33rd value doubles the table, as 33 * 2 exceeds 64.
    if ((v->used + 1) * 2 > v->room) {
        RunValue *old = v->slots;
        const uint32_t oldRoom = v->room;
        v->room *= 2;
        v->slots = newSlots(v->room);
        // Slots depend on room, so each entry is placed anew; its text offset stays valid.
        for (uint32_t i = 0; i < oldRoom; ++i)
            if (old[i].attr) *findSlot(v, old[i].attr, old[i].object, old[i].size) = old[i];
        wfree(old);
    }
    const std::size_t length = std::strlen(text) + 1;
    if (v->textUsed + length > v->textRoom) {
        // With 4000 bytes used and 5000 to add, room goes from 4096 through 8192 to 16384.
        std::size_t room = v->textRoom;
        while (v->textUsed + length > room) room *= 2;
        char *texts = static_cast<char *>(wmalloc2(room));
        std::memcpy(texts, v->texts, v->textUsed);
        wfree(v->texts);
        v->texts = texts;
        v->textRoom = room;
    }
    std::memcpy(v->texts + v->textUsed, text, length);
    RunValue *slot = findSlot(v, a, o, size);
    // A key already present keeps its slot and is not counted again; its former text stays in the
    // buffer, unused, until the table is freed.
    if (!slot->attr) ++v->used;
    *slot = RunValue{a, o, size, v->textUsed};
    v->textUsed += length;
}

} // namespace formula_detail
