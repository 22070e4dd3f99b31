// checksum.cpp: the integrity check's folding of characters and its check word.
#include "reader/checksum.h"

ChecksumState checksumStart() { return ChecksumState{CHECKSUM_START, 0}; }

uint32_t checksumCharValue(unsigned char b) {
    return ((uint32_t)b * CHECKSUM_CHAR_FACTOR + CHECKSUM_CHAR_OFFSET) | 1u;
}

void checksumFold(ChecksumState *s, unsigned char b) {
    const uint32_t v = checksumCharValue(b);
    // Multiplying by an odd value never loses the digest's information; adding keeps it moving.
    if ((((uint32_t)(s->counter % 13) + b + (s->digest >> 29)) & 3u) == 0)
        s->digest *= v;
    else
        s->digest += v;
    s->counter = (uint16_t)(s->counter + 1);
}

// The same fold as checksumFold, character by character, kept in locals (the line's bytes may
// alias the state) and choosing between the product and the sum without a branch: the choice
// follows the digest's top bits, which no branch predictor can guess.
uint32_t checksumFoldLine(ChecksumState *s, const char *line) {
    if (!line) return s->digest;
    uint32_t digest = s->digest;
    uint16_t counter = s->counter;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(line); *p; ++p) {
        const uint32_t b = *p, v = checksumCharValue(*p);
        const uint32_t multiply = 0u - (uint32_t)(((((uint32_t)(counter % 13) + b + (digest >> 29)) & 3u) == 0));
        digest = ((digest * v) & multiply) | ((digest + v) & ~multiply);
        counter = (uint16_t)(counter + 1);
    }
    s->digest = digest;
    s->counter = counter;
    return digest;
}

int32_t checksumWord(uint32_t digest) {
    const uint32_t w = (digest ^ (digest >> 15)) * CHECKSUM_WORD_FACTOR;
    return (int32_t)w; // two's complement on every target we build for
}
