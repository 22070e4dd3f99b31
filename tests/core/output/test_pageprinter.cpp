// The page printer on the fake device: where texts go, how they wrap and split, page breaks,
// headers and footers, and what it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_page_device.h"
#include "output/listprinter.h"
#include "output/pageprinter.h"
#include "test_host.h"

namespace {

// Body text is Times 10: lines of 40, characters 10 wide. The page: 100..1100 both ways.
const int L = 100, T = 100, R = 1100, B = 1100;

// One call of a painter. The state is the value the printer passes for alternating pages.
struct Painted {
    char band;
    int page, state;
};
// Global because the painters are plain functions without a context argument; SetUp empties it for
// each test.
std::vector<Painted> g_painted;
// Draws above the top margin, as the footer draws below the bottom one. The fixed words "header"
// and "footer" are what page() filters out, so no test markup should print them as its own text.
int headerPainter(PageDevice *device, int page, int state) {
    g_painted.push_back({'H', page, state});
    device->draw("header", 6, Q9Rect{L, 0, R, 40}, PD_SINGLELINE);
    return 1;
}
int footerPainter(PageDevice *device, int page, int state) {
    g_painted.push_back({'F', page, state});
    device->draw("footer", 6, Q9Rect{L, 1150, R, 1190}, PD_SINGLELINE);
    return 1;
}

class PagePrinter : public ::testing::Test {
protected:
    // The printer keeps its settings outside any object, so each test starts by setting all of
    // them again. Otherwise a header or margin from an earlier test would show up in the next.
    void SetUp() override {
        g_painted.clear();
        prSetDC(&dev);
        prSetMargins(L, T, R, B);
        prSetTokenSource(read_next_print_command_list);
        prSetHeader(nullptr, 0);
        prSetFooter(nullptr, 0);
        prSetCoverPage(nullptr);
        prSetWordWrap(1);
        prSetFixedPitch(0);
    }
    void TearDown() override {
        // The input is let go before its files are closed, and the device is unset before the
        // member dev is destroyed.
        setPrintInput(nullptr);
        for (FILE *f : files_) std::fclose(f);
        prSetDC(nullptr);
    }
    // The file stays open after printing, so a test can still ask the token source what is left of
    // it. The number of files so far makes each name new, which allows several documents in one
    // test.
    int print(const std::string &markup, const char *name = "Q9") {
        std::string path = folder_ + "p" + std::to_string(files_.size()) + ".txt";
        writeFile(path, markup);
        FILE *f = std::fopen(path.c_str(), "rb");
        files_.push_back(f);
        setPrintInput(f);
        return prPrintDocument(name);
    }
    // The texts drawn on the page (1 = the first), without the painters' own.
    std::vector<FakePageDevice::Call> page(size_t n) {
        std::vector<FakePageDevice::Call> out;
        auto pages = dev.drawnByPage();
        // A page that was never printed gives an empty list rather than a read past the end.
        if (n < pages.size())
            for (const auto &c : pages[n])
                if (c.text != "header" && c.text != "footer") out.push_back(c);
        return out;
    }
    std::vector<FakePageDevice::Call> drawn() {
        std::vector<FakePageDevice::Call> out;
        // Pages count from 1; entry 0 is passed over.
        for (size_t i = 1; i < dev.drawnByPage().size(); ++i)
            for (const auto &c : page(i)) out.push_back(c);
        return out;
    }
    FakePageDevice dev;
    std::string folder_ = makeTempFolder("pr");
    std::vector<FILE *> files_;
    TestHost host_;
};

// The document is opened and closed even so, but a page is begun only when there is something for
// it.
TEST_F(PagePrinter, EmptySourceGivesNoPage) {
    EXPECT_EQ(print(""), 1);
    EXPECT_EQ(dev.pages, 0);
    ASSERT_EQ(dev.calls.size(), 2u);
    EXPECT_EQ(dev.calls[0].op, FakePageDevice::START_DOC);
    EXPECT_EQ(dev.calls[0].text, "Q9");
    EXPECT_EQ(dev.calls[1].op, FakePageDevice::END_DOC);
}

// Where each text of a small source is drawn.
struct PlaceCase {
    const char *name;
    std::string markup;
    std::vector<std::pair<std::string, Q9Point>> places; // text and its top left
};

class PagePlaces : public PagePrinter, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PagePlaces, TextsGoWhereTheMarkupSays) {
    ASSERT_EQ(print(GetParam().markup), 1);
    std::vector<std::pair<std::string, Q9Point>> got;
    for (const auto &c : drawn()) got.push_back({c.text, Q9Point{c.area.left, c.area.top}});
    // The counts must agree before the loop, which indexes both lists.
    ASSERT_EQ(got.size(), GetParam().places.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, GetParam().places[i].first) << i;
        EXPECT_EQ(got[i].second.x, GetParam().places[i].second.x) << got[i].first;
        EXPECT_EQ(got[i].second.y, GetParam().places[i].second.y) << got[i].first;
    }
}

// In the first case "a" ends its line, "b" stays open and "c" goes on one character further, at L
// + 10. After "c" the place is T + 80, the line feed makes it T + 120 for "d", and the empty
// STRING line moves "e" from T + 160 to T + 200. Indents count in characters from the left margin,
// not from the end of a label, so "v" lands at L + 30 inside its 250 wide label. A GOTO or indent
// too far out is held so that one character and one line still fit: R - 10 and B - 40.
INSTANTIATE_TEST_SUITE_P(
    Layout, PagePlaces,
    ::testing::Values(
        PlaceCase{"ended_continued_and_linefeed", "a\nb\\\nc\nCOMMAND LINEFEED\nd\nSTRING\ne\n",
                  {{"a", {L, T}}, {"b", {L, T + 40}}, {"c", {L + 10, T + 40}}, {"d", {L, T + 120}}, {"e", {L, T + 200}}}},
        PlaceCase{"label_then_indented_value", "Beteckning:\\\nINDENT 30 value\nnext\n",
                  {{"Beteckning:", {L, T}}, {"value", {L + 300, T}}, {"next", {L, T + 40}}}},
        PlaceCase{"indented_value_left_of_a_long_label", "a label wider than three:\\\nINDENT 3 v\n",
                  {{"a label wider than three:", {L, T}}, {"v", {L + 30, T}}}},
        PlaceCase{"heading_moves_by_its_own_height", "HEADING H3 Title\nbody\n",
                  {{"Title", {L, T}}, {"body", {L, T + 72}}}},
        PlaceCase{"indent_and_back", "COMMAND INDENT 5\na\nCOMMAND INDENT 10\nb\nCOMMAND INDENT -1\nc\nCOMMAND INDENT 0\nd\n",
                  {{"a", {L + 50, T}}, {"b", {L + 100, T + 40}}, {"c", {L + 50, T + 80}}, {"d", {L, T + 120}}}},
        PlaceCase{"indented_text_restores_the_indent", "COMMAND INDENT 2\nINDENT 7 x\ny\n",
                  {{"x", {L + 70, T}}, {"y", {L + 20, T + 40}}}},
        PlaceCase{"goto_held_inside", "COMMAND GOTO 1000 1000\na\\\nCOMMAND GOTO ABS 0 0\nb\\\nCOMMAND GOTO REL -9 -9\nc\n",
                  {{"a", {R - 10, B - 40}}, {"b", {L, T}}, {"c", {L, T}}}},
        PlaceCase{"huge_indent_held_on_the_page", "COMMAND INDENT 2147483647\nx\nINDENT -7 y\n",
                  {{"x", {R - 10, T}}, {"y", {L, T + 40}}}},
        PlaceCase{"continuation_after_a_wrapped_text",
                  std::string(60, 'a') + " " + std::string(60, 'b') + "\\\ntail\n",
                  {{std::string(60, 'a'), {L, T}}, {std::string(60, 'b'), {L, T + 40}}, {"tail", {L + 600, T + 40}}}},
        PlaceCase{"continued_text_flows_on_to_the_margin", "ab\\\n" + std::string(96, 'x') + " yy\n",
                  {{"ab", {L, T}}, {std::string(96, 'x'), {L + 20, T}}, {"yy", {L, T + 40}}}},
        PlaceCase{"continued_word_too_long_for_the_rest_of_the_line", "ab\\\n" + std::string(99, 'x') + "\n",
                  {{"ab", {L, T}}, {std::string(99, 'x'), {L, T + 40}}}},
        PlaceCase{"word_wider_than_the_line_split_by_characters", std::string(150, 'x') + "\n",
                  {{std::string(100, 'x'), {L, T}}, {std::string(50, 'x'), {L, T + 40}}}},
        PlaceCase{"italic_between_fonts", "COMMAND FONT I\ni\nCOMMAND FONT BODY\nb\n", {{"i", {L, T}}, {"b", {L, T + 40}}}}),
    [](const ::testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

// A continued text of several lines draws the lines above its last one first: a head cut
// before a second blank is one blank wider than the line, and is not taken.
TEST_F(PagePrinter, TheLinesAboveAContinuedTextsLastStayInsideTheMargin) {
    // The 100 letters fill the line of 1000 exactly, so with the first blank the head would
    // already be 1010 wide.
    const std::string text = std::string(100, 'a') + "  " + std::string(10, 'b');
    ASSERT_EQ(print(text + "\\\ntail\n"), 1);
    std::string all;
    for (const auto &d : drawn()) {
        EXPECT_LE(d.area.right, R) << d.text;
        all += d.text + "|";
    }
    // The line break uses up one of the two blanks and the other begins the next line, where the
    // tail then follows.
    EXPECT_EQ(all, std::string(100, 'a') + "| " + std::string(10, 'b') + "|tail|");
}

// The device gets the whole text, 1500 wide, in a box that ends at the margin, and the box does
// the cutting. The rest is not carried to another line, so "next" stands directly below.
TEST_F(PagePrinter, WithoutWrapALongWordIsCutAtTheMargin) {
    prSetWordWrap(0);
    ASSERT_EQ(print(std::string(150, 'x') + "\nnext\n"), 1);
    auto d = drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, std::string(150, 'x'));
    EXPECT_EQ(d[0].area.right, R);
    EXPECT_EQ(d[1].area.top, T + 40);
}

TEST_F(PagePrinter, HeadingNearTheBottomGoesToTheNextPage) {
    // After 22 lines 60 are left: enough for a body line (40), not for the heading's 72.
    prSetMargins(L, T, R, T + 22 * 40 + 60);
    std::string markup;
    for (int i = 0; i < 22; ++i) markup += "line\n";
    ASSERT_EQ(print(markup + "HEADING H3 Title\n"), 1);
    EXPECT_EQ(dev.pages, 2);
    ASSERT_EQ(page(2).size(), 1u);
    EXPECT_EQ(page(2)[0].text, "Title");
    EXPECT_EQ(page(2)[0].area.top, T);
    // The size explains the height: 18 points make 72, as the 10 points of body text make 40.
    EXPECT_EQ(page(2)[0].points, 18);
}

TEST_F(PagePrinter, FormFeeds) {
    prSetHeader(headerPainter, 0);
    prSetFooter(footerPainter, 0);
    ASSERT_EQ(print("a\nCOMMAND FORMFEED\nCOMMAND FORMFEED\nb\nCOMMAND FORMFEED\n"), 1);
    EXPECT_EQ(dev.pages, 3); // the second empty, no fourth after the last form feed
    EXPECT_TRUE(page(2).empty());
    // Three pages with a header and a footer each, the empty page included. Entries 2 and 3 are
    // the header and footer of page 2.
    ASSERT_EQ(g_painted.size(), 6u);
    EXPECT_EQ(g_painted[2].page, 2);
    EXPECT_EQ(g_painted[3].band, 'F');
}

// Both bands are painted as soon as the page opens, before any of its text. The other device calls
// appear as empty strings: the start of the document in front, the end of the page and of the
// document behind.
TEST_F(PagePrinter, PagesStartWithTheirHeaderAndFooter) {
    prSetHeader(headerPainter, 0);
    prSetFooter(footerPainter, 0);
    ASSERT_EQ(print("COMMAND FONT BODY\ntext\n"), 1);
    std::vector<std::string> order;
    for (const auto &c : dev.calls)
        order.push_back(c.op == FakePageDevice::DRAW ? c.text : c.op == FakePageDevice::START_PAGE ? "<page>" : "");
    EXPECT_EQ(order, (std::vector<std::string>{"", "<page>", "header", "footer", "text", "", ""}));
}

int g_covers = 0;
int coverPainter(PageDevice *device) {
    ++g_covers;
    device->draw("cover", 5, Q9Rect{L, T, R, B}, PD_SINGLELINE);
    return 1;
}

TEST_F(PagePrinter, CoverPageOncePerDocumentBeforeThePages) {
    // The counter is global and SetUp does not reset it.
    g_covers = 0;
    prSetCoverPage(coverPainter);
    ASSERT_EQ(print("a\nCOMMAND FORMFEED\nb\n"), 1);
    EXPECT_EQ(g_covers, 1);
    ASSERT_GE(dev.calls.size(), 2u);
    // Call 0 starts the document, so the cover comes directly after it. It is not counted in
    // dev.pages, which stays at the two pages of text.
    EXPECT_EQ(dev.calls[1].text, "cover");
    EXPECT_EQ(dev.pages, 2);
}

// With alternation on, the state goes 1, 0, 1 over three pages and begins at 1 again for the
// second document, where going on would have given 0. The footer, with alternation off, gets 1
// each time.
TEST_F(PagePrinter, AlternationRestartsWithEachDocument) {
    prSetHeader(headerPainter, 1);
    prSetFooter(footerPainter, 0);
    ASSERT_EQ(print("a\nCOMMAND FORMFEED\nb\nCOMMAND FORMFEED\nc\n"), 1);
    ASSERT_EQ(print("d\n"), 1);
    std::vector<int> header, footer;
    for (const Painted &p : g_painted) (p.band == 'H' ? header : footer).push_back(p.state);
    EXPECT_EQ(header, (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(footer, (std::vector<int>{1, 1, 1, 1}));
}

// Joining the drawn texts with single blanks must give the paragraph back, so a word lost, doubled
// or moved at a line or page break is noticed. The text has nearly 1300 characters; at 30 to a
// line and three lines to a page it needs at least 14 pages.
TEST_F(PagePrinter, LongParagraphFlowsOverPagesInOrderInsideTheMargins) {
    prSetMargins(L, T, L + 300, T + 130); // three lines of 30 characters
    std::string paragraph;
    for (int i = 0; i < 200; ++i) paragraph += "ord" + std::to_string(i) + " ";
    paragraph += "slut";
    ASSERT_EQ(print(paragraph + "\n"), 1);
    std::string words;
    for (const auto &c : drawn()) {
        EXPECT_LE(c.area.right, L + 300) << c.text;
        EXPECT_LE(c.area.bottom, T + 130) << c.text;
        words += c.text + " ";
    }
    EXPECT_EQ(words, paragraph + " ");
    EXPECT_GT(dev.pages, 10);
}

// A text that does not fit normally waits for the next page. On an empty page that would never
// end, because the next one is no taller, so the text is drawn there and clipped.
TEST_F(PagePrinter, TokenTallerThanAnEmptyPageIsCutNotHandedBack) {
    prSetMargins(L, T, R, T + 30); // shorter than a line
    ASSERT_EQ(print("first\nHEADING H3 second\n"), 1);
    EXPECT_EQ(dev.pages, 2);
    auto d = drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].area.bottom, T + 30); // drawn clipped to the page
    EXPECT_EQ(d[1].text, "second");
}

// Each line takes at least one character even when none fits, so the text keeps getting shorter:
// "abc" in a width of 5 gives three lines.
TEST_F(PagePrinter, MarginNarrowerThanACharacterStillEnds) {
    prSetMargins(L, T, L + 5, B);
    ASSERT_EQ(print("abc\n"), 1);
    auto d = drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[2].text, "c");
}

TEST_F(PagePrinter, FixedPitchFontsAndCleanUp) {
    prSetFixedPitch(1);
    ASSERT_EQ(print("COMMAND FONT H2\nx\n"), 1);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_TRUE(drawn()[0].fixedPitch);
    EXPECT_EQ(drawn()[0].points, 12);
    EXPECT_EQ(drawn()[0].weight, 700);
    // The printer has to select the device's own font again and delete every font it made, and it
    // must do so on the failing paths below as well.
    EXPECT_TRUE(dev.ownFontSelected());
    EXPECT_EQ(dev.liveFonts(), 0u);
}

// The tokens are read to the end although nothing is printed. The token source then has nothing
// left over for a later document.
TEST_F(PagePrinter, RefusedDocumentTakesItsTokensAndFails) {
    dev.refuseDocument = true;
    EXPECT_EQ(print("a\nb\n"), 0);
    EXPECT_EQ(dev.pages, 0);
    EXPECT_EQ(read_next_print_command_list(), nullptr);
    EXPECT_EQ(dev.liveFonts(), 0u);
}

// The fonts are made before the document is started, so a failure there leaves no opened document
// behind on the device.
TEST_F(PagePrinter, FontThatCannotBeMadeSendsNothing) {
    dev.fontsToRefuse = 3;
    EXPECT_EQ(print("a\n"), 0);
    EXPECT_TRUE(dev.calls.empty());
    EXPECT_EQ(dev.liveFonts(), 0u);
}

// The refused margins do not fall back on the good ones from SetUp: printing fails until valid
// margins are set.
TEST_F(PagePrinter, MarginsThatFormNoRectanglePrintNothing) {
    EXPECT_EQ(prSetMargins(R, T, L, B), 0);
    EXPECT_EQ(print("a\n"), 0);
    EXPECT_TRUE(dev.calls.empty());
}

// The fault is reported twice, by the return value 0 and by a message box with the printer's own
// title.
TEST_F(PagePrinter, UnknownFontNumberIsACallersFault) {
    EXPECT_EQ(set_font(7), 0);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "Okänt val i set_font");
    EXPECT_EQ(host_.boxes[0].title, "Felmeddelande från pr");
}

} // namespace
