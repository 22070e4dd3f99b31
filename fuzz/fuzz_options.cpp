// Fuzzing the command line: any line is split and its options parsed; nothing may end the
// process (not even with -debug), the file part must lie inside the line, every message must be
// shown as it is, and everything must be given back to the allocator.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "frame/calcdepth.h"

namespace {

constexpr size_t kMaxInput = 8 * 1024;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_options: %s\n", what);
        std::abort();
    }
}

int silentBox(Q9Window, unsigned, const char *title, const char *text) {
    check(title && text, "a box without title or text");
    return Q9_IDOK;
}
[[noreturn]] void noExit(int code) {
    std::fprintf(stderr, "fuzz_options: the process would end with code %d\n", code);
    std::abort();
}

void installHost() {
    static bool done = false;
    if (done) return;
    Q9Host h{};
    h.messageBox = silentBox;
    h.exitProcess = noExit;
    setHost(h);
    done = true;
}

void splitters(const std::string &line, int max) {
    char *array[40];
    std::string a = line, b = line;
    int n = splitArguments(&a[0], array, max);
    check(n >= 0 && n <= max, "splitArguments count");
    for (int i = 0; i < n; ++i) {
        check(i == max - 1 || std::strchr(array[i], ' ') == nullptr || std::strchr(array[i], '"'),
              "a blank outside quotes in a plain argument");
        wfree(array[i]);
    }
    n = splitArgumentsUnquoted(&b[0], array, max);
    check(n >= 0 && n <= max, "splitArgumentsUnquoted count");
    for (int i = 0; i < n; ++i) {
        check(std::strchr(array[i], '"') == nullptr, "a quote left in an unquoted argument");
        wfree(array[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    installHost();
    int blocks = wallocCount();
    int max = 1 + data[0] % 40;
    std::string line(reinterpret_cast<const char *>(data) + 1, size - 1);
    line = line.substr(0, line.find('\0'));

    splitters(line, max);

    std::string copy = line;
    char *filePart = initOptionHandler(&copy[0]);
    check(copy == line, "the command line was changed");
    if (filePart) {
        check(filePart >= copy.c_str() && filePart <= copy.c_str() + copy.size(), "file part outside the line");
        check(*filePart == 0 || *filePart != ' ', "file part begins with a blank");
        showOptionMessages();
    }
    freeOptions();
    setOptionDefaults();
    resetCalcDepth(); // each input is a fresh start of the program
    resetPanicCounter();
    check(wallocCount() == blocks, "blocks leaked");
    return 0;
}
