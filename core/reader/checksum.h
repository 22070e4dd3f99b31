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
uint32_t checksumCharValue(unsigned char b);
// Folds one character into the state.
void checksumFold(ChecksumState *state, unsigned char b);
// Folds a line (without its line end, up to its first NUL) and returns the new digest. An empty
// line changes nothing, so blank lines may come and go.
uint32_t checksumFoldLine(ChecksumState *state, const char *line);
// The number on the "checksum" line for a digest.
int32_t checksumWord(uint32_t digest);
