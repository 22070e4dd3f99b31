// bench_print: laying out print markup on the fake page device. A file of a few MB of long
// paragraphs (each longer than the reader's buffer, so it also arrives in pieces) is printed
// on A4 pages and compared with reading the same file line by line with fgets in the same run.
// Then the worst case of the split at blanks: a paragraph of 2,047 characters on a page of two
// lines, beside the same paragraph on a page that takes it whole.
#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/core/fake_page_device.h"
#include "output/listprinter.h"
#include "output/pageprinter.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string paragraph(size_t length, unsigned seed) {
    static const char *const words[] = {"order", "leverans", "kund", "faktura", "lager", "område", "ärende",
                                        "på",    "och",      "för",  "blåbär",  "produkt"};
    std::string p;
    while (p.size() < length) {
        p += words[seed % 12];
        p += ' ';
        seed = seed * 1103515245u + 12345u;
    }
    p.resize(length);
    if (p.back() == ' ') p.back() = 'x';
    return p;
}

FILE *fileOf(const std::string &bytes) {
    FILE *f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

struct Run {
    double ms;
    int pages;
    long long measures;
};

Run layout(FILE *f, int top, int bottom) {
    FakePageDevice dev;
    dev.record = false;
    std::rewind(f);
    setPrintInput(f);
    prSetDC(&dev);
    prSetMargins(200, top, 1900, bottom);
    prSetTokenSource(read_next_print_command_list);
    prSetWordWrap(1);
    prSetFixedPitch(0);
    Clock::time_point start = Clock::now();
    prPrintDocument("bench");
    Run r{msSince(start), dev.pages, dev.measures};
    setPrintInput(nullptr);
    prSetDC(nullptr);
    return r;
}

double readLines(FILE *f, long long *lines) {
    char buffer[MARKUP_BUFFER];
    std::rewind(f);
    *lines = 0;
    Clock::time_point start = Clock::now();
    while (std::fgets(buffer, sizeof buffer, f)) ++*lines;
    return msSince(start);
}

} // namespace

int main() {
    std::string markup = "COMMAND FONT BODY\n";
    for (unsigned i = 0; markup.size() < 4 * 1024 * 1024; ++i) markup += paragraph(3000, i) + "\n";
    FILE *big = fileOf(markup);
    double mb = markup.size() / (1024.0 * 1024.0);
    long long lines = 0;
    double baseline = readLines(big, &lines);
    Run run = layout(big, 200, 2800);
    std::printf("layout of %.1f MB of paragraphs (%d pages)   %10.1f ms %8.2f MB/s\n", mb, run.pages, run.ms, mb / run.ms * 1000);
    std::printf("baseline: fgets of the same file (%lld lines) %10.1f ms %8.2f MB/s\n", lines, baseline, mb / baseline * 1000);
    std::printf("ratio layout / fgets                         %10.1f\n", run.ms / baseline);
    std::fclose(big);

    // One paragraph of a full piece: on a page of two lines every page is a split at blanks.
    std::string worst = "COMMAND FONT BODY\n" + paragraph(MARKUP_PIECE_MAX, 7) + "\n";
    FILE *one = fileOf(worst);
    const int repeats = 50;
    Run split{0, 0, 0}, whole{0, 0, 0};
    for (int i = 0; i < repeats; ++i) {
        Run s = layout(one, 200, 200 + 2 * 40 + 10), w = layout(one, 200, 2800);
        split = Run{split.ms + s.ms, s.pages, s.measures};
        whole = Run{whole.ms + w.ms, w.pages, w.measures};
    }
    std::printf("blank split: 2,047 characters on pages of two lines %8.3f ms %4d pages %6lld measures\n",
                split.ms / repeats, split.pages, split.measures);
    std::printf("baseline: the same paragraph on one page          %8.3f ms %4d pages %6lld measures\n",
                whole.ms / repeats, whole.pages, whole.measures);
    std::printf("ratio split / whole                               %8.1f\n", split.ms / whole.ms);
    std::fclose(one);
    return 0;
}
