// Fuzzing the integrity check: any input is digested and checked without harm and judged as the
// plain two readings judge it (lex up to the first record, then fold every line but the last),
// and the same input signed the way the signing tool signs it always passes, unless a line of
// its own is already lexed as a "checksum" record (the first record decides).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "reader/lexer.h"
#include "fuzz_input.h"
#include "fuzz_sign.h"

namespace {
constexpr size_t kMaxInput = 16 * 1024;
std::string g_file;

FILE *openInput(const char *, const char *) {
    return g_file.empty() ? nullptr : fmemopen(const_cast<char *>(g_file.data()), g_file.size(), "rb");
}
int answer(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }

// The verdict of the lexer finding the first record and a second reading folding the lines.
IntegrityResult twoReadings(const std::string &text) {
    FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    DiagramLexer lx{};
    lx.stream = f;
    bool found = false;
    while (!found && lexNextLine(&lx) > 0) found = std::strcmp(lx.tokens[0], "checksum") == 0;
    const bool match = found && lx.tokens[1] && checksumWord(streamDigest(f, nullptr)) == parseInt32(lx.tokens[1]);
    std::fclose(f);
    return match ? INTEGRITY_PASSED : INTEGRITY_REFUSED;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    static bool once = [] {
        Q9Host h = defaultHost();
        h.openFile = openInput;
        h.messageBox = answer;
        setHost(h);
        return true;
    }();
    (void)once;
    fuzzinput::ForOneInput kept(g_file);
    g_file.assign(reinterpret_cast<const char *>(data), size);
    if (checkDiagramPath("x.q9") != twoReadings(g_file)) {
        std::fprintf(stderr, "fuzz_checksum: the check and the two readings disagree\n");
        std::abort();
    }
    std::string text = g_file;
    if (!fuzzsign::signInput(text)) return 0;
    g_file = text;
    if (checkDiagramPath("x.q9") != INTEGRITY_PASSED) {
        std::fprintf(stderr, "fuzz_checksum: a signed file was refused\n");
        std::abort();
    }
    return 0;
}
