// The list printer's page metrics, its header and footer (and the report's variant of them),
// and the named string it formats.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "fake_page_device.h"
#include "list/alloc.h"
#include "list/los.h"
#include "output/listprinter.h"
#include "test_host.h"

namespace {

// Fixture over a fake page device that records its calls, so tests can check positions and text.
// The document name, the flags and the page rectangle are set through free functions and outlive a
// test; SetUp restores the name and flags, and a test that needs the rectangle calls
// setPageMetrics itself.
class ListPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        // 10 dots a millimetre; an unprintable border of 5 mm on every side.
        dev.pageCaps = PageCaps{254, 254, 2100, 2970, 50, 50, 2000, 2870};
        setPrintDocName("");
        set_print_header_flags_list(HEADER_NAME);
        // Set after the header's flags and without BANDS_ALTERNATE, so each test starts with
        // alternation off.
        set_print_footer_flags_list(FOOTER_PAGE);
    }
    void TearDown() override { deletePageFonts(&dev); }
    // The text drawn last, with its area and alignment.
    const FakePageDevice::Call &lastDraw() {
        // The test i-- > 0 compares before it decrements, so the unsigned index runs from size - 1
        // down to 0 and the loop also ends at once on an empty list.
        for (size_t i = dev.calls.size(); i-- > 0;)
            if (dev.calls[i].op == FakePageDevice::DRAW) return dev.calls[i];
        // Static because a reference is returned; when nothing was drawn the caller compares
        // against an empty call and its expectation fails.
        static FakePageDevice::Call none{};
        return none;
    }
    const FakePageDevice::Call &lastRule() {
        for (size_t i = dev.calls.size(); i-- > 0;)
            if (dev.calls[i].op == FakePageDevice::RULE) return dev.calls[i];
        static FakePageDevice::Call none{};
        return none;
    }
    FakePageDevice dev;
    TestHost host_;
};

TEST_F(ListPrinter, MarginsAreMeasuredFromThePrintableArea) {
    Q9Rect r = setPageMetrics(nullptr, &dev, 20, 20, 20, 20);
    EXPECT_EQ(r.left, 150); // 20 mm on a 5 mm border: 15 mm
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right, 2000 - 150);
    EXPECT_EQ(r.bottom, 2870 - 150);
    // Margins inside the border take the printable area's edge.
    r = setPageMetrics(nullptr, &dev, 2, 3, 4, 1);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 2000);
    EXPECT_EQ(r.bottom, 2870);
}

TEST_F(ListPrinter, NegativeMarginOrNoDeviceKeepTheStoredRectangle) {
    Q9Rect first = setPageMetrics(nullptr, &dev, 20, 20, 20, 20);
    Q9Rect out{};
    // One negative margin rejects the whole call: the rectangle from the first call is both
    // returned and copied to out.
    Q9Rect again = setPageMetrics(&out, &dev, -1, 10, 10, 10);
    EXPECT_EQ(again.left, first.left);
    EXPECT_EQ(out.bottom, first.bottom);
    EXPECT_EQ(setPageMetrics(nullptr, nullptr, 1, 1, 1, 1).right, first.right);
    getPrintableRect(&out);
    EXPECT_EQ(out.top, first.top);
}

TEST_F(ListPrinter, MillimetresRoundUpWithoutOverflow) {
    struct {
        int mm, dpi, dots;
    } cases[] = {{20, 300, 237}, {25, 254, 250}, {0, 300, 0}, {1, 1, 1}, {INT_MAX, 600, INT_MAX}};
    for (const auto &c : cases) EXPECT_EQ(millimetresToDots(c.mm, c.dpi), c.dots) << c.mm << " mm at " << c.dpi;
}

TEST_F(ListPrinter, NameOnlyHeaderAndTheFooterNumber) {
    setPageMetrics(nullptr, &dev, 20, 20, 20, 20);
    setPrintDocName("Inköp");
    // Setup takes the band's room out of the stored rectangle, so the metrics must be set first.
    // Four lines of 36 move the top from 150 to 294 and the bottom from 2720 to 2576.
    ASSERT_EQ(setup_page_header_list(&dev, "2024-05-01", "12:30"), 1);
    ASSERT_EQ(setup_page_footer_list(&dev, "2024-05-01", "12:30"), 1);
    Q9Rect r;
    getPrintableRect(&r);
    const int h = 36; // the 9-point band font
    EXPECT_EQ(r.top, 150 + 4 * h);
    EXPECT_EQ(r.bottom, 2720 - 4 * h);

    ASSERT_EQ(paint_page_header_list(&dev, 1, 1), 1);
    EXPECT_EQ(lastDraw().text, "Inköp");
    EXPECT_EQ(lastDraw().area.top, 150 + h);
    EXPECT_EQ(lastDraw().area.bottom, 150 + 2 * h + h / 2);
    EXPECT_EQ(lastDraw().points, 9);
    // The rule lies on the lower edge of the text's area, at 240, which leaves 54 dots before the
    // body begins at 294.
    EXPECT_EQ(lastRule().area.top, 150 + 2 * h + h / 2);

    ASSERT_EQ(paint_page_footer_list(&dev, 3, 1), 1);
    EXPECT_EQ(lastDraw().text, "3");
    EXPECT_EQ(lastDraw().area.top, 2720 - 2 * h);
    EXPECT_EQ(lastRule().area.top, 2720 - 3 * h);

    // Both bands' fonts go in one call. TearDown calls it again, so a second call with no fonts
    // left must be harmless.
    EXPECT_EQ(deletePageFonts(&dev), 1);
    EXPECT_EQ(dev.liveFonts(), 0u);
}

TEST_F(ListPrinter, DocumentNameIsCut) {
    setPrintDocName(std::string(300, 'n').c_str());
    EXPECT_EQ(std::string(printDocName()), std::string(PRINT_DOC_NAME_MAX, 'n'));
}

// The band line for the flags, page and state, and its alignment.
struct BandCase {
    const char *name;
    int flags;
    // The state, not the page's parity, picks the side: page 4 with state 1 is set right with its
    // number last, page 5 with state 0 left with its number first.
    int page, state;
    std::string line;
    bool right;
};

class ListPrinterBands : public ListPrinter, public ::testing::WithParamInterface<BandCase> {};

TEST_P(ListPrinterBands, HeaderLine) {
    setPageMetrics(nullptr, &dev, 20, 20, 20, 20);
    setPrintDocName("Lista");
    set_print_header_flags_list(GetParam().flags);
    ASSERT_EQ(setup_page_header_list(&dev, "2024-05-01", "12:30"), 1);
    ASSERT_EQ(paint_page_header_list(&dev, GetParam().page, GetParam().state), 1);
    EXPECT_EQ(lastDraw().text, GetParam().line);
    EXPECT_EQ((lastDraw().how & PD_RIGHT) != 0, GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ListPrinterBands,
    ::testing::Values(BandCase{"number_alone_right", HEADER_PAGE | BANDS_ALTERNATE, 1, 1, "1", true},
                      BandCase{"number_alone_left", HEADER_PAGE | BANDS_ALTERNATE, 2, 0, "2", false},
                      BandCase{"text_then_number", HEADER_NAME | HEADER_PAGE, 4, 1, "Lista        4", true},
                      BandCase{"number_then_text", HEADER_NAME | HEADER_PAGE, 5, 0, "5        Lista", false},
                      BandCase{"every_item", HEADER_NAME | HEADER_DATE | HEADER_TIME, 1, 1, "Lista  2024-05-01  12:30", true}),
    [](const ::testing::TestParamInfo<BandCase> &info) { return std::string(info.param.name); });

TEST_F(ListPrinter, FlagsSetLastDecideTheAlternation) {
    // The result leaves out the BANDS_ALTERNATE bit. Header and footer share one alternation
    // setting, so the footer call below, made without the bit, turns it off again.
    EXPECT_EQ(set_print_header_flags_list(HEADER_NAME | BANDS_ALTERNATE), HEADER_NAME);
    EXPECT_EQ(listPrinterAlternates(), 1);
    EXPECT_EQ(set_print_footer_flags_list(FOOTER_PAGE), FOOTER_PAGE);
    EXPECT_EQ(listPrinterAlternates(), 0);
}

TEST_F(ListPrinter, NoFlagsNoBand) {
    setPageMetrics(nullptr, &dev, 20, 20, 20, 20);
    set_print_header_flags_list(0);
    set_print_footer_flags_list(0);
    // An empty band counts as success: setup returns 1, makes no font and leaves the top at 150,
    // and painting draws nothing.
    EXPECT_EQ(setup_page_header_list(&dev, "", ""), 1);
    EXPECT_EQ(setup_page_footer_list(&dev, "", ""), 1);
    Q9Rect r;
    getPrintableRect(&r);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(paint_page_header_list(&dev, 1, 1), 1);
    EXPECT_TRUE(dev.calls.empty());
    EXPECT_EQ(dev.liveFonts(), 0u);
}

TEST_F(ListPrinter, BandFontThatCannotBeMade) {
    dev.fontsToRefuse = 0;
    setPageMetrics(nullptr, &dev, 20, 20, 20, 20);
    // SetUp's HEADER_NAME means a font is needed here, so its refusal makes setup return 0, unlike
    // a header without flags.
    EXPECT_EQ(setup_page_header_list(&dev, "", ""), 0);
}

TEST_F(ListPrinter, ReportVariantAddsItsTitleAndTakesLessRoom) {
    PageBand band{};
    Q9Rect margins{100, 100, 1000, 2000};
    BandTexts texts{"Inköp", "Inköp", "d", "t"};
    ASSERT_EQ(setupHeaderBand(&dev, &band, HEADER_NAME, texts, &margins, HEADER_ROOM_REPORT), 1);
    EXPECT_EQ(std::string(band.text), "Inköp - Inköp");
    // The report's header takes three and a half lines, 126 dots, where the list's takes four,
    // 144.
    EXPECT_EQ(margins.top, 100 + 3 * 36 + 18);
    // The band is used again below, so its font is released before the next setup replaces it.
    deleteBandFont(&dev, &band);
    texts.title = "";
    ASSERT_EQ(setupHeaderBand(&dev, &band, HEADER_NAME, texts, &margins, HEADER_ROOM_REPORT), 1);
    // With an empty title the separator " - " goes too.
    EXPECT_EQ(std::string(band.text), "Inköp");
    deleteBandFont(&dev, &band);
}

TEST(NamedStringFormat, NameAndValueAreCut) {
    int blocks = wallocCount();
    Q9List *row = lons_create(4);
    EXPECT_NE(appendNamedStringf(row, "BETECKNING", "%s-%d", "Order", 12), 0u);
    std::string name(1500, 'N');
    EXPECT_NE(appendNamedStringf(row, name.c_str(), "%s", std::string(50, 'v').c_str()), 0u);
    ASSERT_EQ(row->count, 2u);
    EXPECT_EQ(std::string(static_cast<char *>(row->elements[0])), "BETECKNING=Order-12");
    std::string cut(static_cast<char *>(row->elements[1]));
    // The name is cut to 1020 characters and the value to what is left: 1020 + 1 + 2 = 1023
    // characters, or 1024 bytes with the terminator. The append still reports success.
    EXPECT_EQ(cut, std::string(1020, 'N') + "=" + std::string(2, 'v'));
    lons_freeDeep(row);
    // The count is back where it began, so the deep free released the strings as well as the list.
    EXPECT_EQ(wallocCount(), blocks);
}

} // namespace
