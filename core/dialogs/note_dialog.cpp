// note_dialog.cpp: numbers, rectangle, faces and sizes of the text-note dialog.
#include "dialogs/note_dialog.h"

#include <cstring>

#include "list/los.h"

namespace {
// The position is the index noteSizeIndex returns, so 12 gives 4; it reads the numbers from these
// texts, and no second table has to match.
const char *const kSizes[NOTE_SIZE_COUNT] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                             "20", "22", "24", "26", "28", "36", "48", "72"};

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }
} // namespace

const char *const *noteSizeTexts() { return kSizes; }

int noteSizeIndex(int32_t size) {
    for (int i = 0; i < NOTE_SIZE_COUNT; ++i)
        if (noteNumber(kSizes[i]) == size) return i;
    return -1;
}

// Reading stops at the first character that is no digit, so "12 pt" gives 12.
int32_t noteNumber(const char *text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        // Capped after each digit, so the next multiplication stays within 64 bits. The cap is one
        // above INT32_MAX because the negative side reaches that far.
        if (v > (int64_t)INT32_MAX + 1) v = (int64_t)INT32_MAX + 1;
    }
    if (negative) return (int32_t)-v;
    return v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

Q9Rect noteRectFromFields(int32_t left, int32_t top, int32_t width, int32_t height, int32_t maxX, int32_t maxY) {
    // A limit below 1 counts as 1, which keeps the ranges given to clamp64 from inverting.
    const int64_t mx = maxX > 1 ? maxX : 1, my = maxY > 1 ? maxY : 1;
    const int64_t l = clamp64(left, 0, mx - 1), t = clamp64(top, 0, my - 1);
    int64_t r = (int64_t)width >= mx ? mx - 20 : l + width;
    int64_t b = (int64_t)height >= my ? my - 20 : t + height;
    // With maxX 100, left 90 and width 30 the edge 120 is held to 100; width 100 gives 80, raised
    // to 91 so the rectangle keeps a width.
    r = clamp64(r, l + 1, mx);
    b = clamp64(b, t + 1, my);
    return Q9Rect{(int32_t)l, (int32_t)t, (int32_t)r, (int32_t)b};
}

int noteFontIndex(const Q9List *faces, const char *face) {
    if (!faces || !face) return -1;
    // The comparison is exact, case included, and NULL elements are passed over.
    for (uint32_t i = 0; i < faces->count; ++i)
        if (faces->elements[i] && std::strcmp(static_cast<const char *>(faces->elements[i]), face) == 0) return (int)i;
    return -1;
}

int noteFontAdd(Q9List *faces, const char *face) {
    if (!faces || !face || !*face || noteFontIndex(faces, face) >= 0) return 0;
    return los_appendCopy(faces, face) ? 1 : 0;
}
