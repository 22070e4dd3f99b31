// fuzz_sign.h: an input signed as the signing tool signs a diagram file: its last line ended
// and the "checksum" record of its lines appended. An input a line of which the lexer already
// takes as a record cannot be signed (the first record decides).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "reader/checksum.h"
#include "reader/integrity.h"
#include "reader/lexer.h"

namespace fuzzsign {

inline bool hasOwnRecord(const std::string &text) {
    FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    DiagramLexer lx{};
    lx.stream = f;
    bool found = false;
    while (!found && lexNextLine(&lx) > 0) found = std::strcmp(lx.tokens[0], "checksum") == 0;
    std::fclose(f);
    return found;
}

// The text signed in place; false (the text ended only) when it has a record of its own.
inline bool signInput(std::string &text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    if (hasOwnRecord(text)) return false;
    FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    uint32_t digest = 0;
    streamDigest(f, &digest);
    std::fclose(f);
    text += "checksum " + std::to_string(checksumWord(digest)) + "\n";
    return true;
}

} // namespace fuzzsign
