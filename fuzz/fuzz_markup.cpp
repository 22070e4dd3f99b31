// Fuzzing the print markup: any bytes as a markup file, read to the end by both readers and
// laid out by the page printer on the fake device with small pages. The first two bytes choose
// the page (some narrower than one character, some shorter than one line), word wrap and fixed
// pitch. The layout must end, with no more pages than the input allows, and everything drawn
// must lie inside the page's margins.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/core/fake_page_device.h"
#include "output/listprinter.h"
#include "output/markup.h"
#include "output/pageprinter.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_markup: %s\n", what);
        std::abort();
    }
}

std::string g_file;

FILE *streamOf(const uint8_t *data, size_t size) {
    g_file.assign(reinterpret_cast<const char *>(data), size);
    g_file.push_back('\0'); // fmemopen wants a buffer of at least one byte
    FILE *f = fmemopen(&g_file[0], size ? size : 1, "rb");
    check(f != nullptr, "no memory stream");
    if (!size) std::fgetc(f);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    fuzzinput::ForOneInput kept(g_file);
    uint8_t page = data[0], style = data[1];
    data += 2;
    size -= 2;

    FILE *f = streamOf(data, size);
    setReportPrintInput(f);
    size_t records = 0;
    while (read_next_print_command()) check(++records <= size + 1, "more records than bytes");
    setReportPrintInput(nullptr);

    std::rewind(f);
    FakePageDevice dev;
    int width = 5 + (page & 0x0F) * 40;         // 5 (under one character) .. 605
    int height = 20 + ((page >> 4) & 0x0F) * 30; // 20 (under one line) .. 470
    prSetDC(&dev);
    prSetMargins(10, 10, 10 + width, 10 + height);
    prSetTokenSource(read_next_print_command_list);
    prSetHeader(nullptr, 0);
    prSetFooter(nullptr, 0);
    prSetCoverPage(nullptr);
    prSetWordWrap(style & 1);
    prSetFixedPitch((style >> 1) & 1);
    setPrintInput(f);
    check(prPrintDocument("fuzz") == 1, "the document failed");
    check(read_next_print_command_list() == nullptr, "tokens left unread");
    // A page holds a line at least, and every line takes a character or a line of the input.
    check((size_t)dev.pages <= 2 * size + 2, "more pages than the input allows");
    check(dev.liveFonts() == 0, "fonts left");
    for (const auto &c : dev.calls) {
        if (c.op != FakePageDevice::DRAW) continue;
        check(c.area.left >= 10 && c.area.top >= 10, "drawn above or left of the margins");
        check(c.area.right <= 10 + width && c.area.bottom <= 10 + height, "drawn below or right of the margins");
    }
    setPrintInput(nullptr);
    prSetDC(nullptr);
    std::fclose(f);
    return 0;
}
