// checksum.h: the constants of the diagram files' integrity check, in one place: the digest's
// start value, the value of a character, the rule that chooses between adding and multiplying,
// and the check word written on a file's "checksum" line. The reader and the signing tool both
// fold lines with these functions.
#pragma once
#include <cstdint>

enum : uint32_t {
    CHECKSUM_START = 0x5A17C3E9u,
    CHECKSUM_CHAR_FACTOR = 0x9E3779B1u,
    CHECKSUM_CHAR_OFFSET = 0x7F4A7C15u,
    CHECKSUM_WORD_FACTOR = 0x2C1B3C6Du,
};

// The running state of one check: the digest and the character counter shared by its lines.
struct ChecksumState {
    uint32_t digest;
    uint16_t counter;
};

// A fresh state: the start value and the counter at 0.
ChecksumState checksumStart();
// The value one character contributes: (b * factor + offset) mod 2^32, odd.
inline uint32_t checksumCharValue(unsigned char b) {
    return ((uint32_t)b * CHECKSUM_CHAR_FACTOR + CHECKSUM_CHAR_OFFSET) | 1u;
}
// The digest after one more character at the counter's value (which the caller then counts
// up), choosing between the product and the sum without a branch: the choice follows the
// digest's top bits, which no branch predictor can guess. Multiplying by an odd value never
// loses the digest's information; adding keeps it moving.
inline uint32_t checksumStep(uint32_t digest, uint16_t counter, unsigned char b) {
    // The rule ((counter % 13 + b + (digest >> 29)) & 3) == 0, put as a compare of the digest's
    // two bits with what the rest needs: the digest then waits on no sum.
    const uint32_t v = checksumCharValue(b);
    const uint32_t need = (0u - ((uint32_t)(counter % 13) + b)) & 3u;
    const uint32_t multiply = 0u - (uint32_t)(((digest >> 29) & 3u) == need);
    return ((digest * v) & multiply) | ((digest + v) & ~multiply);
}
// Folds one character into the state.
void checksumFold(ChecksumState *state, unsigned char b);
// Folds a line (without its line end, up to its first NUL) and returns the new digest. An empty
// line changes nothing, so blank lines may come and go.
uint32_t checksumFoldLine(ChecksumState *state, const char *line);
// The number on the "checksum" line for a digest.
int32_t checksumWord(uint32_t digest);
