// The page printer against the one it replaced, which measured the whole rest of a text for
// every line it printed: over many generated documents and pages, from narrower than a character
// to wide, both must draw the same texts in the same boxes with the same fonts on the same pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fake_page_device.h"
#include "frame/terms.h"
#include "host.h"
#include "output/markup.h"
#include "output/pageprinter.h"

namespace before {
// Declared ahead so that a call in the included code that comes before the definition finds this
// function and not a set_font of the global namespace, which would mix the two printers.
int set_font(int number);
#include "pageprinter_before.inc"
} // namespace before

namespace {

// Global because a token source takes no arguments. The vector must not change while a printer
// runs, since nextToken hands out pointers into it.
std::vector<print_command> g_tokens;
size_t g_next;
const print_command *nextToken() { return g_next < g_tokens.size() ? &g_tokens[g_next++] : nullptr; }

// Words of every width, runs of blanks, tabs and hard line breaks: the places where a head's
// measure does not simply grow with its length.
std::string text(std::mt19937 &rnd, size_t length) {
    static const char *const pieces[] = {"a", "ord", "längre", "mycket_långt_ord_utan_brytning", " ", " ", "  ",
                                         "     ", "\t", "\n", "x\ty", ". "};
    std::string t;
    while (t.size() < length) t += pieces[rnd() % (sizeof pieces / sizeof pieces[0])];
    // The cut may fall inside a piece, even inside a letter of several bytes. Both printers get
    // the same bytes, so the comparison still holds.
    t.resize(length);
    return t;
}

// Makes one to eight tokens: on average one in eight is a GOTO, one in eight an indent or font
// command, and the rest carry text.
std::vector<print_command> document(std::mt19937 &rnd) {
    std::vector<print_command> out;
    int tokens = 1 + (int)(rnd() % 8);
    for (int i = 0; i < tokens; ++i) {
        print_command c{};
        switch (rnd() % 8) {
        case 0:
            c.type = PRINT_COMMAND;
            c.kind = CMD_GOTO; // a text after it starts inside the line and flows
            c.mode = (int)(rnd() % 2);
            c.x = (int)(rnd() % 12);
            c.y = (int)(rnd() % 3);
            break;
        case 1:
            c.type = PRINT_COMMAND;
            c.kind = rnd() % 2 ? CMD_INDENT : CMD_FONT;
            // Both fields are filled whichever kind was drawn. The indent runs from -1, which asks
            // for the previous indent, to 4.
            c.indent = (int)(rnd() % 6) - 1;
            c.font = (int)(rnd() % PRINT_FONTS);
            break;
        default: {
            static const int types[] = {PRINT_TEXT, PRINT_TEXT, PRINT_HEADING, PRINT_INDENTED};
            c.type = types[rnd() % 4];
            c.font = (int)(rnd() % PRINT_FONTS);
            c.indent = (int)(rnd() % 5);
            c.endOfLine = (int)(rnd() % 2);
            // About a quarter of the texts fill a whole piece, the others have up to 399 bytes.
            // The terminator then goes to index MARKUP_PIECE_MAX, so the field needs one byte more
            // than that.
            size_t length = rnd() % 4 == 0 ? (size_t)MARKUP_PIECE_MAX : rnd() % 400;
            std::string t = text(rnd, length);
            std::memcpy(c.text, t.data(), t.size());
            c.text[t.size()] = 0;
            break;
        }
        }
        out.push_back(c);
    }
    return out;
}

struct Page {
    int width, height, wrap, fixed;
};

// Rewinds the tokens and takes a fresh device, so neither printer sees traces of the other. The
// device ends with this function, which is why each setup must unset it before returning.
template <class Setup> std::vector<FakePageDevice::Call> run(const std::vector<print_command> &tokens, Setup setup) {
    g_tokens = tokens;
    g_next = 0;
    FakePageDevice dev;
    EXPECT_EQ(setup(&dev), 1);
    return dev.calls;
}

// Only what is written here is compared, so a new property of a call has to be added to count.
std::string shown(const FakePageDevice::Call &c) {
    return std::to_string(c.op) + " [" + c.text + "] " + std::to_string(c.area.left) + "," + std::to_string(c.area.top) +
           "," + std::to_string(c.area.right) + "," + std::to_string(c.area.bottom) + " how " + std::to_string(c.how) +
           " font " + std::to_string(c.points) + "/" + std::to_string(c.weight) + (c.italic ? "i" : "") +
           (c.fixedPitch ? "f" : "");
}

TEST(PagePrinterSameAsBefore, GeneratedDocumentsDrawTheSame) {
    // The seed is fixed and the numbers are taken with % instead of library distributions, whose
    // results differ between implementations. A failing round therefore comes back the same.
    std::mt19937 rnd(20261224);
    for (int round = 0; round < 600; ++round) {
        const std::vector<print_command> tokens = document(rnd);
        // Widths go from 5 to 605 in steps of 40 and heights from 20 to 470 in steps of 30, so
        // some pages are narrower than a character or lower than a line. Wrapping is off in about
        // one round of eight.
        Page p{5 + (int)(rnd() % 16) * 40, 20 + (int)(rnd() % 16) * 30, rnd() % 8 != 0, (int)(rnd() % 2)};
        if (rnd() % 4 == 0) p.width = 5 + (int)(rnd() % 2000), p.height = 20 + (int)(rnd() % 1500);
        auto now = run(tokens, [&](FakePageDevice *dev) {
            prSetDC(dev);
            prSetMargins(10, 10, 10 + p.width, 10 + p.height);
            prSetTokenSource(nextToken);
            prSetHeader(nullptr, 0);
            prSetFooter(nullptr, 0);
            prSetCoverPage(nullptr);
            prSetWordWrap(p.wrap);
            prSetFixedPitch(p.fixed);
            int done = prPrintDocument("lika");
            prSetDC(nullptr);
            return done;
        });
        // The settings must match those above one by one, or a difference would say nothing about
        // the printers.
        auto then = run(tokens, [&](FakePageDevice *dev) {
            before::prSetDC(dev);
            before::prSetMargins(10, 10, 10 + p.width, 10 + p.height);
            before::prSetTokenSource(nextToken);
            before::prSetHeader(nullptr, 0);
            before::prSetFooter(nullptr, 0);
            before::prSetCoverPage(nullptr);
            before::prSetWordWrap(p.wrap);
            before::prSetFixedPitch(p.fixed);
            int done = before::prPrintDocument("lika");
            before::prSetDC(nullptr);
            return done;
        });
        // Equal counts come first because the loop indexes both lists. The first difference ends
        // the whole test, and its message names the round and the page size.
        ASSERT_EQ(now.size(), then.size()) << "round " << round << " page " << p.width << "x" << p.height;
        for (size_t i = 0; i < now.size(); ++i)
            ASSERT_EQ(shown(now[i]), shown(then[i])) << "round " << round << " call " << i << " page " << p.width << "x"
                                                     << p.height;
    }
}

} // namespace
