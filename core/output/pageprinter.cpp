// pageprinter.cpp: the page loop.
#include "output/pageprinter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/terms.h"
#include "host.h"

namespace {

struct Engine {
    PageDevice *device = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    PrintTokenSource source = nullptr;
    PagePainter header = nullptr, footer = nullptr;
    int headerAlternates = 0, footerAlternates = 0;
    int wordWrap = 1, fixedPitch = 0;
    CoverPainter cover = nullptr;

    PageFont fonts[PRINT_FONTS] = {};
    PageFontMetrics metrics[PRINT_FONTS] = {};
    int font = 0, previousFont = 0;
    PageFont saved = 0;
    int x = 0, y = 0;
    int indent = 0, previousIndent = 0;
    bool pending = false, pageOpen = false;
    int page = 1;
    int headerState = 1, footerState = 1;
};
Engine g;

// A token on its way: a text, heading or indented text, with the part still to print.
struct Work {
    int type;
    int font;   // heading
    int indent; // indented text
    int mark;
    const char *text;
    size_t length;
};

void prMessage(const char *text) {
    host().messageBox(nullptr, Q9_MB_OK | Q9_MB_ICONHAND, translate("Felmeddelande från pr"),
                      text ? text : translate("Ett systemfel har inträffat"));
}

int clampInt(long long v, long long lo, long long hi) {
    if (hi < lo) hi = lo;
    return (int)std::min(std::max(v, lo), hi);
}

int lineHeight() { return g.metrics[g.font].lineHeight; }
int averageWidth() { return g.metrics[g.font].averageWidth; }

// The rightmost left edge a text may start at: one average character inside the right margin.
int lastLeftEdge() { return std::max(g.left, g.right - std::max(1, averageWidth())); }

int textLeftEdge() {
    long long edge = g.indent ? (long long)g.left + g.indent : g.x;
    return clampInt(edge, g.left, lastLeftEdge());
}

void selectCurrent() {
    if (g.fonts[g.font]) g.device->selectFont(g.fonts[g.font]);
}

bool font_init(int number, int points) {
    if (number < 0 || number >= PRINT_FONTS) {
        prMessage(translate("Oväntat val i font_init"));
        return false;
    }
    static const int weights[PRINT_FONTS] = {400, 400, 700, 700, 700};
    PageFontChoice wanted{points, weights[number], number == FONT_ITALIC, g.fixedPitch != 0,
                      g.fixedPitch ? "Courier" : "Times New Roman"};
    g.fonts[number] = g.device->createFont(wanted);
    if (!g.fonts[number]) return false;
    PageFont before = g.device->selectFont(g.fonts[number]);
    if (!before) return false;
    g.metrics[number] = g.device->metrics();
    g.device->selectFont(before);
    return true;
}

void deleteFonts() {
    for (PageFont &f : g.fonts) {
        if (f) g.device->deleteFont(f);
        f = 0;
    }
}

bool prBegin() {
    static const int courier[PRINT_FONTS] = {8, 8, 10, 12, 16};
    static const int times[PRINT_FONTS] = {10, 10, 12, 14, 18};
    g.x = g.left;
    g.y = g.top;
    g.pending = true;
    g.pageOpen = false;
    g.page = 1;
    g.headerState = g.footerState = 1;
    g.indent = g.previousIndent = 0;
    for (int i = 0; i < PRINT_FONTS; ++i) {
        if (!font_init(i, g.fixedPitch ? courier[i] : times[i])) {
            deleteFonts();
            return false;
        }
    }
    g.saved = g.device->selectFont(g.fonts[0]);
    if (!g.saved) {
        deleteFonts();
        return false;
    }
    g.font = g.previousFont = 0;
    return true;
}

void endPageNow() {
    if (g.pageOpen) g.device->endPage();
    g.pageOpen = false;
    g.x = g.left;
    g.y = g.top;
    g.pending = true;
}

void startPendingPage() {
    g.device->startPage();
    g.pageOpen = true;
    if (g.header) g.header(g.device, g.page, g.headerState);
    if (g.footer) g.footer(g.device, g.page, g.footerState);
    ++g.page;
    if (g.headerAlternates) g.headerState = !g.headerState;
    if (g.footerAlternates) g.footerState = !g.footerState;
    g.pending = false;
    selectCurrent(); // the painters used fonts of their own
}

void setIndent(int n) {
    if (n == -1) {
        std::swap(g.indent, g.previousIndent);
        return;
    }
    int indent = clampInt((long long)std::max(n, 0) * averageWidth(), 0,
                          (long long)g.right - g.left - std::max(1, averageWidth()));
    if (indent == g.indent) return;
    g.previousIndent = g.indent;
    g.indent = indent;
}

void moveTo(const print_command &c) {
    long long w = averageWidth(), h = lineHeight();
    long long x = c.mode == GOTO_ABS ? g.left + (long long)c.x * w : g.x + (long long)c.x * w;
    long long y = c.mode == GOTO_ABS ? g.top + (long long)c.y * h : g.y + (long long)c.y * h;
    g.x = clampInt(x, g.left, g.right - w);
    g.y = clampInt(y, g.top, g.bottom - h);
}

Q9Rect measure(const char *t, size_t n, int left, unsigned how) {
    Q9Rect area{left, g.y, g.right, g.bottom};
    return g.device->measure(t, n, area, how);
}

const unsigned WRAPPED = PD_WORDBREAK | PD_EXPANDTABS;
const unsigned ONE_LINE = PD_SINGLELINE | PD_EXPANDTABS;

const size_t NO_MISS = SIZE_MAX;

// A head that ends in a character other than a blank and is too tall or too wide for a test
// of the form "bottom and right inside bounds" leaves every longer head too tall or too wide as
// well: its lines stay the lines of the longer text, which only adds lines and widens the line
// the head ends in. (Trailing blanks do not count so: a longer text may drop them at a break.)
// Heads of doubling length from the given one find such a head, so a search need not measure
// the rest of a long text for every line it prints. The length of the first such head, or
// NO_MISS.
template <class Test> size_t sureMissFrom(const char *t, size_t n, int left, size_t from, Test passes) {
    for (size_t length = from; length < n; length *= 2) {
        while (length < n && t[length - 1] == ' ') ++length;
        if (length >= n) break;
        if (!passes(measure(t, length, left, WRAPPED))) return length;
    }
    return NO_MISS;
}

// The blanks of the token in print, found once: each line of a long token searches the blanks
// of its rest, and finding them anew for every line would cost the rest's length each time.
struct TokenBlanks {
    const char *origin = nullptr;
    size_t at[MARKUP_BUFFER];
    size_t count = 0;
};
TokenBlanks g_blanks;

void findBlanks(const char *text, size_t length) {
    g_blanks.origin = text;
    g_blanks.count = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == ' ') g_blanks.at[g_blanks.count++] = i;
}

// The largest blank position b (b >= 1) whose head t[0, b) passes the test, or 0. Heads from
// missFrom on are known to fail. t is the token's rest.
template <class Test> size_t lastBlankHead(const char *t, size_t n, int left, size_t missFrom, Test passes) {
    const size_t offset = (size_t)(t - g_blanks.origin);
    const size_t *all = g_blanks.at, *end = all + g_blanks.count;
    const size_t *first = std::lower_bound(all, end, offset + 1);
    const size_t count = (size_t)(std::lower_bound(first, end, offset + n) - first);
    // Heads only grow in height and width with their length: a binary search finds it.
    size_t lo = 0, hi = count, found = 0;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        size_t blank = first[mid] - offset;
        if (blank < missFrom && passes(measure(t, blank, left, WRAPPED))) {
            found = blank;
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return found;
}

// The most characters of t whose single line ends inside the right margin, one at least. A line
// only widens with its length, so lengths of doubling size bound the search first.
size_t lineHead(const char *t, size_t n, int left) {
    auto fits = [&](size_t k) { return measure(t, k, left, ONE_LINE).right <= g.right; };
    size_t missFrom = n + 1;
    for (size_t length = 32; length < n; length *= 2) {
        if (!fits(length)) {
            missFrom = length;
            break;
        }
    }
    size_t lo = 1, hi = n, take = 1;
    while (lo <= hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (mid < missFrom && fits(mid)) {
            take = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return take;
}

// An ended head drawn on its own: the position goes to the start of the next line.
void drawEnded(const char *t, size_t n, int left, const Q9Rect &measured) {
    if (n) g.device->draw(t, n, measured, WRAPPED);
    g.x = g.left;
    g.y = std::max(measured.bottom, g.y + lineHeight());
}

// The text in print without its final newline, whether its line ends, where its lines start
// and their height.
struct Piece {
    const char *t;
    size_t n;
    bool ended;
    int left, lh;
};

// The characters that lines down to the bottom hold at the average width, 32 at least: a
// text no longer most likely fits and is measured whole at once, as it always was.
size_t reach(const Piece &p, int bottom) {
    long long lines = std::max(0LL, ((long long)bottom - g.y) / std::max(1, p.lh)) + 1;
    long long perLine = std::max(0LL, ((long long)g.right - p.left) / std::max(1, averageWidth())) + 1;
    return (size_t)std::max(32LL, std::min(lines * perLine, (long long)MARKUP_BUFFER));
}
struct InLine {
    int lh;
    bool operator()(const Q9Rect &h) const { return h.bottom - g.y <= lh && h.right <= g.right; }
};
bool inPage(const Q9Rect &h) { return h.bottom <= g.bottom && h.right <= g.right; }

// The work's rest starts after the blank its head was cut at.
void restAfter(Work &w, const Piece &p, size_t cut) {
    w.text = p.t + cut + 1;
    w.length = w.length - cut - 1;
}

// Without word wrap the text is one line, clipped at the right margin.
void printOneLine(const Piece &p) {
    Q9Rect m = measure(p.t, p.n, p.left, ONE_LINE);
    Q9Rect box{p.left, g.y, std::min(m.right, g.right), g.y + p.lh};
    g.device->draw(p.t, p.n, box, ONE_LINE);
    if (p.ended) {
        g.x = g.left;
        g.y += p.lh;
    } else {
        g.x = box.right;
    }
}

// A text that goes on after another on the same line flows on: what fits the rest of this
// line is drawn here, the rest starts the next line at the margin.
bool flowOn(Work &w, const Piece &p, size_t missFrom) {
    size_t cut = lastBlankHead(p.t, p.n, p.left, missFrom, InLine{p.lh});
    if (cut) g.device->draw(p.t, cut, measure(p.t, cut, p.left, WRAPPED), WRAPPED);
    g.x = g.left;
    g.y += p.lh;
    if (cut) restAfter(w, p, cut);
    return true;
}

// The whole text, measured as m, fits the page.
bool printFitting(Work &w, const Piece &p, const Q9Rect &m) {
    const char *t = p.t;
    size_t n = p.n;
    int left = p.left, lh = p.lh;
    if (p.ended) {
        drawEnded(t, n, left, m);
        return false;
    }
    if (m.bottom - g.y <= lh) {
        g.device->draw(t, n, m, WRAPPED);
        g.x = m.right;
        return false;
    }
    // Several lines, and the next text goes on after the last: the lines above it are
    // drawn now, the last one as a text of its own, which leaves the position at its end.
    int above = m.bottom - lh;
    auto inAbove = [&](const Q9Rect &h) { return h.bottom <= above && h.right <= g.right; };
    size_t cut = lastBlankHead(t, n, left, sureMissFrom(t, n, left, reach(p, above), inAbove), inAbove);
    if (!cut) {
        g.device->draw(t, n, m, WRAPPED);
        g.x = m.right;
        g.y = std::max(g.y, above);
        return false;
    }
    drawEnded(t, cut, left, measure(t, cut, left, WRAPPED));
    g.x = left; // the last line stays in the column of the others
    restAfter(w, p, cut);
    return true;
}

// Split: the longest head cut at a blank that fits the page in height and width ...
bool printSplit(Work &w, const Piece &p, size_t missFrom) {
    const char *t = p.t;
    size_t n = p.n;
    int left = p.left, lh = p.lh;
    size_t cut = lastBlankHead(t, n, left, missFrom, inPage);
    size_t restFrom;
    if (cut) {
        drawEnded(t, cut, left, measure(t, cut, left, WRAPPED));
        restFrom = cut + 1;
    } else {
        // ... else as many characters as fit the line, one at least.
        size_t take = lineHead(t, n, left);
        Q9Rect box = measure(t, take, left, ONE_LINE);
        box.right = std::min(box.right, g.right);
        box.bottom = g.y + lh;
        g.device->draw(t, take, box, ONE_LINE);
        g.x = g.left;
        g.y += lh;
        restFrom = take;
    }
    w.text = t + restFrom;
    w.length = w.length - restFrom;
    // The head ended its line: a rest of only the newline has nothing left to say.
    return !(w.length == 0 || (w.length == 1 && w.text[0] == '\n'));
}

// Prints what fits of the work at the position; false when all of it is printed, true when a
// rest is left in the work for the next line or page.
bool printText(Work &w) {
    Piece p{w.text, w.length, w.mark != 0, 0, 0};
    if (p.n && p.t[p.n - 1] == '\n') {
        p.ended = true;
        --p.n;
    }
    p.left = textLeftEdge();
    p.lh = lineHeight();
    if (p.n == 0) {
        // The system's text measure gives an empty text no height and a final newline no line
        // of its own: an ended line moves down one line, a continued one stays.
        if (p.ended) {
            g.x = g.left;
            g.y += p.lh;
        }
        return false;
    }
    if (!g.wordWrap) {
        printOneLine(p);
        return false;
    }
    // What fits is looked for before the whole text is measured: a text that surely does not fit
    // is not measured to its end.
    bool flows = !g.indent && p.left > g.left;
    size_t missFrom = flows ? sureMissFrom(p.t, p.n, p.left, reach(p, g.y + p.lh), InLine{p.lh})
                            : sureMissFrom(p.t, p.n, p.left, reach(p, g.bottom), inPage);
    Q9Rect m{};
    bool oneLine = false;
    if (missFrom == NO_MISS) {
        m = measure(p.t, p.n, p.left, WRAPPED);
        oneLine = InLine{p.lh}(m);
    }
    if (flows && !oneLine) return flowOn(w, p, missFrom);
    // Here the whole text was measured when it flows (it is one line) or when no head missed.
    if ((flows || missFrom == NO_MISS) && inPage(m)) return printFitting(w, p, m);
    if (flows) missFrom = sureMissFrom(p.t, p.n, p.left, reach(p, g.bottom), inPage);
    return printSplit(w, p, missFrom);
}

// A token taller than an empty page: what fits is drawn, clipped, and the page is full.
void printClipped(const Work &w) {
    size_t n = w.length;
    if (n && w.text[n - 1] == '\n') --n;
    if (n) {
        Q9Rect box{textLeftEdge(), g.y, g.right, g.bottom};
        g.device->draw(w.text, n, box, g.wordWrap ? WRAPPED : ONE_LINE);
    }
    g.x = g.left;
    g.y = g.bottom;
}

template <class Body> void withFont(int font, Body body) {
    if (font < 0 || font >= PRINT_FONTS) font = FONT_BODY;
    int before = g.font;
    set_font(font);
    body();
    set_font(before);
}

template <class Body> void withIndent(int n, Body body) {
    int indent = g.indent, previous = g.previousIndent;
    setIndent(n);
    body();
    g.indent = indent;
    g.previousIndent = previous;
}

bool carryOut(Work &w) {
    bool rest = false;
    switch (w.type) {
    case PRINT_TEXT:
        rest = printText(w);
        break;
    case PRINT_HEADING:
        withFont(w.font, [&] { rest = printText(w); });
        break;
    case PRINT_INDENTED:
        withIndent(w.indent, [&] { rest = printText(w); });
        break;
    }
    return rest;
}

int fitHeight(const Work &w) {
    if (w.type == PRINT_HEADING) {
        int f = (w.font >= 0 && w.font < PRINT_FONTS) ? w.font : FONT_BODY;
        return g.metrics[f].lineHeight;
    }
    return lineHeight();
}

void prCommand(const print_command &c) {
    switch (c.kind) {
    case CMD_FONT:
        set_font(c.font);
        break;
    case CMD_FORMFEED:
        endPageNow();
        break;
    case CMD_GOTO:
        moveTo(c);
        break;
    case CMD_INDENT:
        setIndent(c.indent);
        break;
    default:
        break; // an unknown command word
    }
}

void prToken(const print_command *c) {
    char buffer[MARKUP_BUFFER + 1];
    Work w{PRINT_TEXT, 0, 0, 0, buffer, 0};
    switch (c->type) {
    case PRINT_COMMAND:
        if (c->kind != CMD_LINEFEED) {
            if (g.pending) startPendingPage();
            prCommand(*c);
            return;
        }
        buffer[0] = '\0';
        findBlanks(buffer, 0);
        w.mark = 1; // a line feed is an empty ended text
        break;
    case PRINT_TEXT:
    case PRINT_HEADING:
    case PRINT_INDENTED:
        w.type = c->type;
        w.font = c->font;
        w.indent = c->indent;
        w.mark = c->endOfLine ? 1 : 0;
        w.length = strnlen(c->text, MARKUP_BUFFER);
        std::memcpy(buffer, c->text, w.length);
        buffer[w.length] = '\0';
        findBlanks(buffer, w.length);
        break;
    default:
        if (g.pending) startPendingPage();
        return;
    }
    // A loop, not recursion: a rest goes round again, on a new page when no line is left.
    for (;;) {
        if (g.pending) startPendingPage();
        bool fresh = g.y <= g.top;
        if ((long long)g.y + fitHeight(w) > g.bottom) {
            if (!fresh) {
                endPageNow();
                continue;
            }
            if (w.type == PRINT_HEADING) withFont(w.font, [&] { printClipped(w); });
            else if (w.type == PRINT_INDENTED) withIndent(w.indent, [&] { printClipped(w); });
            else printClipped(w);
            return;
        }
        if (!carryOut(w)) return;
    }
}

} // namespace

int set_font(int number) {
    if (number == -1) number = g.previousFont;
    if (number < 0 || number >= PRINT_FONTS) {
        prMessage(translate("Okänt val i set_font"));
        return 0;
    }
    if (number == g.font) return 1;
    if (g.device && g.fonts[number]) g.device->selectFont(g.fonts[number]);
    g.previousFont = g.font;
    g.font = number;
    return 1;
}

int prSetDC(PageDevice *device) {
    g.device = device;
    return device ? 1 : 0;
}
int prSetMargins(int left, int top, int right, int bottom) {
    g.left = left;
    g.top = top;
    g.right = right;
    g.bottom = bottom;
    return left < right && top < bottom;
}
int prSetTokenSource(PrintTokenSource source) {
    g.source = source;
    return source ? 1 : 0;
}
int prSetHeader(PagePainter painter, int alternates) {
    g.header = painter;
    g.headerAlternates = painter ? alternates : 0;
    return painter ? 1 : 0;
}
int prSetFooter(PagePainter painter, int alternates) {
    g.footer = painter;
    g.footerAlternates = painter ? alternates : 0;
    return painter ? 1 : 0;
}
int prSetWordWrap(int on) {
    g.wordWrap = on;
    return on;
}
void prSetFixedPitch(int on) { g.fixedPitch = on; }
int prSetCoverPage(CoverPainter painter) {
    g.cover = painter;
    return painter ? 1 : 0;
}

int prPrintDocument(const char *name) {
    if (!g.device || !g.source || g.left >= g.right || g.top >= g.bottom) return 0;
    if (!prBegin()) return 0;
    bool started = g.device->startDocument(name ? name : "");
    if (started) {
        if (g.cover) g.cover(g.device);
        while (const print_command *c = g.source()) prToken(c);
        if (g.pageOpen) g.device->endPage();
        g.pageOpen = false;
    } else {
        while (g.source()) {
        } // a refused document still takes its tokens
    }
    bool ended = started && g.device->endDocument();
    g.device->selectFont(g.saved);
    deleteFonts();
    return started && ended;
}
