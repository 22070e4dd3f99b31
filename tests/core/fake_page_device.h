// fake_page_device.h: a page device with fixed metrics that records what is done to it. A font
// of p points is 4p high and p wide for every character; word breaking is greedy at blanks, a
// word wider than the line sticks out, blanks at a break are dropped, tab stops are every eight
// characters from the rectangle's left, as the system's text drawing does. Header-only, so the
// tests, the fuzz target and the benchmark share it.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "output/pagedevice.h"

#if defined(__clang__)
#define FAKE_DEVICE_UNCHECKED __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
#define FAKE_DEVICE_UNCHECKED
#endif

class FakePageDevice : public PageDevice {
public:
    enum Op { START_DOC, END_DOC, START_PAGE, END_PAGE, DRAW, RULE };
    struct Call {
        Op op;
        std::string text; // drawn text, document name
        Q9Rect area;
        unsigned how;
        int points; // of the selected font
        int weight;
        bool italic;
        bool fixedPitch;
    };

    PageCaps pageCaps{254, 254, 2100, 2970, 0, 0, 2100, 2970}; // 10 dots a millimetre, A4
    bool refuseDocument = false;
    int fontsToRefuse = -1; // createFont fails once this many fonts were made (-1: never)
    bool record = true;
    std::vector<Call> calls;
    long long measures = 0;

    PageCaps caps() override { return pageCaps; }
    PageFont createFont(const PageFontChoice &wanted) override {
        if (fontsToRefuse >= 0 && made_ >= fontsToRefuse) return 0;
        ++made_;
        PageFont id = next_++;
        Font f{wanted.points, wanted.weight, wanted.italic, wanted.fixedPitch, wanted.face ? wanted.face : ""};
        fonts_[id] = f;
        return id;
    }
    PageFont selectFont(PageFont font) override {
        if (font != kOwnFont && !fonts_.count(font)) return 0;
        PageFont before = selected_;
        selected_ = font;
        return before;
    }
    bool deleteFont(PageFont font) override {
        if (font == selected_) return false; // as GDI: a selected font is not deleted
        return fonts_.erase(font) == 1;
    }
    PageFontMetrics metrics() override {
        const Font &f = font();
        return PageFontMetrics{4 * f.points, f.points};
    }
    Q9Rect measure(const char *text, size_t length, const Q9Rect &area, unsigned how) override {
        ++measures;
        // The copy is where the sanitizers check the caller's text; one buffer serves every measure.
        scratch_.assign(text, length);
        return layout(scratch_.data(), scratch_.size(), area, how, font().points, nullptr);
    }
    bool draw(const char *text, size_t length, const Q9Rect &area, unsigned how) override {
        if (record) {
            const Font &f = font();
            calls.push_back(Call{DRAW, std::string(text, length), area, how, f.points, f.weight, f.italic, f.fixedPitch});
        }
        return true;
    }
    bool rule(int x1, int y1, int x2, int y2) override {
        if (record) calls.push_back(Call{RULE, "", Q9Rect{x1, y1, x2, y2}, 0, 0, 0, false, false});
        return true;
    }
    bool startDocument(const char *name) override {
        calls.push_back(Call{START_DOC, name, {}, 0, 0, 0, false, false});
        return !refuseDocument;
    }
    bool endDocument() override {
        calls.push_back(Call{END_DOC, "", {}, 0, 0, 0, false, false});
        return true;
    }
    bool startPage() override {
        ++pages;
        calls.push_back(Call{START_PAGE, "", {}, 0, 0, 0, false, false});
        return true;
    }
    bool endPage() override {
        calls.push_back(Call{END_PAGE, "", {}, 0, 0, 0, false, false});
        return true;
    }

    int pages = 0;
    // Fonts made and not deleted.
    size_t liveFonts() const { return fonts_.size(); }
    bool ownFontSelected() const { return selected_ == kOwnFont; }

    // The lines a text takes in the area, as measure breaks them.
    std::vector<std::string> lines(const std::string &text, const Q9Rect &area, unsigned how) {
        Spans spans;
        layout(text.data(), text.size(), area, how, font().points, &spans);
        std::vector<std::string> out;
        for (const auto &s : spans) out.push_back(text.substr(s.first, s.second - s.first));
        return out;
    }

    // The texts drawn, page by page (page 0: before any page).
    std::vector<std::vector<Call>> drawnByPage() const {
        std::vector<std::vector<Call>> out(1);
        for (const Call &c : calls) {
            if (c.op == START_PAGE) out.emplace_back();
            else if (c.op == DRAW) out.back().push_back(c);
        }
        return out;
    }

private:
    struct Font {
        int points, weight;
        bool italic, fixedPitch;
        std::string face;
    };
    static constexpr PageFont kOwnFont = 1000000;
    const Font &font() const {
        static const Font own{10, 400, false, false, "System"};
        auto it = fonts_.find(selected_);
        return it == fonts_.end() ? own : it->second;
    }
    // Where each line of a layout begins and ends in its text.
    using Spans = std::vector<std::pair<size_t, size_t>>;

    static FAKE_DEVICE_UNCHECKED int step(char c, int x, int left, int w, bool tabs) {
        if (tabs && c == '\t') return left + ((x - left) / (8 * w) + 1) * 8 * w;
        return x + w;
    }
    // Plain loops over the bytes, out of the sanitizers' and the coverage's reach: the markup
    // fuzz target measures long texts on narrow pages tens of thousands of times an input, and
    // this is the device, not the code under test (measure's copy of the text is what checks the
    // caller's bounds).
    static FAKE_DEVICE_UNCHECKED Q9Rect layout(const char *text, size_t size, const Q9Rect &area, unsigned how,
                                               int points, Spans *spans) {
        int w = points, h = 4 * points;
        int left = area.left, right = area.right;
        bool tabs = (how & PD_EXPANDTABS) != 0;
        if ((how & PD_SINGLELINE) || !(how & PD_WORDBREAK)) {
            int x = left;
            for (size_t k = 0; k < size; ++k) x = step(text[k], x, left, w, tabs);
            if (spans) spans->emplace_back(0, size);
            return Q9Rect{left, area.top, x, area.top + h};
        }
        if (size == 0) return Q9Rect{left, area.top, left, area.top};
        // Greedy: a word goes on the line when it ends inside the width or the line is empty;
        // the blanks before a word that moves down are dropped.
        int lines = 0, widest = 0;
        size_t n = size;
        if (text[n - 1] == '\n') --n; // a final newline adds no line
        size_t i = 0;
        while (true) {
            // one hard line: text[i, e)
            size_t e = i;
            while (e < n && text[e] != '\n') ++e;
            size_t lineStart = i;
            int x = left;
            bool empty = true;
            size_t p = i;
            while (p < e) {
                size_t b = p;
                int xb = x;
                while (b < e && text[b] == ' ') xb = step(text[b++], xb, left, w, tabs);
                size_t q = b;
                int xq = xb;
                while (q < e && text[q] != ' ') xq = step(text[q++], xq, left, w, tabs);
                if (q == b) { // blanks at the end of the line count
                    x = xb;
                    p = b;
                    break;
                }
                if (!empty && xq > right) {
                    if (x - left > widest) widest = x - left;
                    if (spans) spans->emplace_back(lineStart, p);
                    ++lines;
                    lineStart = b;
                    xq = left;
                    for (size_t k = b; k < q; ++k) xq = step(text[k], xq, left, w, tabs);
                }
                x = xq;
                empty = false;
                p = q;
            }
            if (x - left > widest) widest = x - left;
            if (spans) spans->emplace_back(lineStart, p);
            ++lines;
            if (e >= n) break;
            i = e + 1;
        }
        return Q9Rect{left, area.top, left + widest, area.top + lines * h};
    }

    std::string scratch_;
    std::map<PageFont, Font> fonts_;
    PageFont next_ = 1;
    PageFont selected_ = kOwnFont;
    int made_ = 0;
};
