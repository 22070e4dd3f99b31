// Fuzzing the readers of the string-list text form: los_read, los_readAll and lolos_read.
// The first byte chooses the reader, the rest is the stream. What los_read takes must also
// come back unchanged through los_write.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "list/alloc.h"
#include "list/los.h"

namespace {

// Far below the allocator's limit on live blocks, even at one list per two bytes.
constexpr size_t kMaxInput = 16 * 1024;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_los: %s\n", what);
        std::abort();
    }
}

void checkChunks(const Q9List *l) {
    for (uint32_t i = 0; i < l->count; ++i) {
        const char *t = static_cast<const char *>(l->elements[i]);
        check(t != nullptr, "a read line came back NULL");
        check(std::strlen(t) <= LOS_LINE_MAX, "a chunk longer than the limit");
        check(std::strchr(t, '\n') == nullptr, "a line feed inside a line");
    }
}

// A line whose last character is a CR loses it when read back (CR LF); the rest must survive.
void checkRoundTrip(const Q9List *l) {
    for (uint32_t i = 0; i < l->count; ++i) {
        const char *t = static_cast<const char *>(l->elements[i]);
        size_t n = std::strlen(t);
        if (n && t[n - 1] == '\r') return;
    }
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    los_write(l, out);
    std::fclose(out);
    FILE *in = fmemopen(text, size, "rb");
    Q9List *back = los_create(1);
    los_read(back, in);
    std::fclose(in);
    check(los_equal(l, back) == 1, "write and read back differ");
    los_freeDeep(back);
    std::free(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    int blocks = wallocCount();
    int arrays = listArrayCount();
    int mode = data[0] % 3;
    FILE *in = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
    if (!in) return 0;
    Q9List *l = los_create(4);
    if (mode == 0) {
        los_read(l, in);
        checkChunks(l);
        checkRoundTrip(l);
        los_freeDeep(l);
    } else if (mode == 1) {
        los_readAll(l, in);
        checkChunks(l);
        los_freeDeep(l);
    } else {
        lolos_read(l, in);
        for (uint32_t i = 0; i < l->count; ++i) checkChunks(static_cast<const Q9List *>(l->elements[i]));
        lolos_free(l);
    }
    std::fclose(in);
    check(wallocCount() == blocks && listArrayCount() == arrays, "blocks left over");
    return 0;
}
