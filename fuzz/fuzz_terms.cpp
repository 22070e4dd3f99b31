// Fuzzing the language-file reader: whatever a file holds, the table stays within its 100
// entries, translations of format terms take exactly the arguments of their terms (formatting
// with them is safe), and freeing the table gives every block back.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/terms.h"
#include "list/alloc.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_terms: %s\n", what);
        std::abort();
    }
}

char out[512];

void format(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(out, sizeof out, format, ap);
    va_end(ap);
}

// Formats of the program, each used with the arguments it takes.
void formatAll() {
    format(translate("Antal barn är %d"), 3);
    format(translate("RADNUMMER=%d"), -7);
    format(translate("Ogiltig flagga \"-%c\""), 'x');
    format(translate("Okänd parameter \"%s\" till flaggan \"%s\""), "a", "fsm");
    format(translate("%s %d %s"), "a", 5, "b");
    format(translate("%-24s%5ld %8.2f"), "n", 5L, 2.5);
    format(translate("%*d|%.*s"), 4, 9, 2, "abc");
    format(translate("%p %lu %x %lld"), (void *)out, 1UL, 2u, 3LL);
    format(translate("Inget diagram är aktivt"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    int blocks = wallocCount();
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!f) return 0;
    readLanguageFile(f);
    std::rewind(f);
    readLanguageFile(f); // a second file appends after the first
    std::fclose(f);
    check(termCount() <= TERM_TABLE_SIZE, "more entries than the table holds");
    formatAll();
    freeLanguageTable();
    check(termCount() == 0, "entries left after freeing");
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
