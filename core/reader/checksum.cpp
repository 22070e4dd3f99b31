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

uint32_t checksumFoldLine(ChecksumState *s, const char *line) {
    if (line)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(line); *p; ++p) checksumFold(s, *p);
    return s->digest;
}

int32_t checksumWord(uint32_t digest) {
    const uint32_t w = (digest ^ (digest >> 15)) * CHECKSUM_WORD_FACTOR;
    return (int32_t)w; // two's complement on every target we build for
}
