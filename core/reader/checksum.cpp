// checksum.cpp: the integrity check's folding of characters and its check word.
#include "reader/checksum.h"

ChecksumState checksumStart() { return ChecksumState{CHECKSUM_START, 0}; }

void checksumFold(ChecksumState *s, unsigned char b) {
    s->digest = checksumStep(s->digest, s->counter, b);
    s->counter = (uint16_t)(s->counter + 1);
}

// The same fold as checksumFold, character by character, kept in locals (the line's bytes may
// alias the state).
uint32_t checksumFoldLine(ChecksumState *s, const char *line) {
    if (!line) return s->digest;
    uint32_t digest = s->digest;
    uint16_t counter = s->counter;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(line); *p; ++p) {
        digest = checksumStep(digest, counter, *p);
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
