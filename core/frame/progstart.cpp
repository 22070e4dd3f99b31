// progstart.cpp: the program word of a command line.
#include "frame/progstart.h"

#include <cstring>

namespace {
bool isSlash(char c) { return c == '\\' || c == '/'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
} // namespace

int splitProgramWord(const char *line, char *word, std::size_t size, const char **rest) {
    if (word && size) word[0] = 0;
    if (!line) {
        if (rest) *rest = line;
        return PROGRAM_WORD_NONE;
    }
    const char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    std::size_t n = 0;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (word && n + 1 < size) word[n++] = *p;
    }
    if (word && size) word[n] = 0;
    if (rest) *rest = p;
    if (!word || !word[0]) return PROGRAM_WORD_NONE;
    if (isSlash(word[0])) return isSlash(word[1]) ? PROGRAM_WORD_ABSOLUTE : PROGRAM_WORD_RELATIVE;
    if (isLetter(word[0]) && word[1] == ':') return isSlash(word[2]) ? PROGRAM_WORD_ABSOLUTE : PROGRAM_WORD_RELATIVE;
    return std::strpbrk(word, "\\/:") ? PROGRAM_WORD_RELATIVE : PROGRAM_WORD_BARE;
}
