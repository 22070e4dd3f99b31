// The report's road to the printer over a page device with fixed metrics: its names, its
// margins from device values (the set-up dialog's conversions among them), every refusal with
// its box, the temporary file gone and the blocks given back on every path, and the printed
// document: cover page, header, footer and the report's pages.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_page_device.h"
#include "frame/diag.h"
#include "list/alloc.h"
#include "output/pageband.h"
#include "output/printsetup.h"
#include "output/reportprint.h"
#include "test_report_fixture.h"

namespace {

// ---- names and margins ----------------------------------------------------------------------

TEST(PrintNames, FromTheDiagramWindowsTitle) {
    // Only a trailing ".q9", in either case and with or without a "*" after it, is dropped along
    // with the path. The dot in the folder "a.b" cuts nothing, and "y.q9~" stays whole because the
    // ending is not exactly ".q9". An empty title gives an empty name.
    const struct {
        const char *title;
        const char *document;
    } cases[] = {{"C:\\data\\Inköp.q9*", "Inköp"}, {"C:\\data\\Inköp.q9", "Inköp"}, {"Inköp.Q9", "Inköp"},
                 {"D:\\a.b\\Nytt Diagram", "Nytt Diagram"}, {"C:\\x\\y.q9~", "y.q9~"}, {"", ""}};
    for (const auto &c : cases) {
        char name[PRINT_NAME_MAX + 1];
        print_document_name(c.title, name);
        EXPECT_STREQ(name, c.document) << c.title;
    }
    // The extra four characters of job hold ".q9" and the terminator, which come on top of
    // PRINT_JOB_NAME_MAX.
    char job[PRINT_JOB_NAME_MAX + 4], base[PRINT_TEMP_NAME_MAX + 1];
    print_job_name("Inköp", job);
    EXPECT_STREQ(job, "Inköp.q9");
    print_temp_base("user", "Inköp", base);
    EXPECT_STREQ(base, "q9-user_Inköp");
    // With no login name the underscore goes too, so the base does not become "q9-_Inköp".
    print_temp_base("", "Inköp", base);
    EXPECT_STREQ(base, "q9-Inköp");
    // The longest document name overruns both limits. The job name is cut before ".q9" is added,
    // so the ending survives, while the temporary base is cut as a whole, its prefix counted in
    // the limit.
    std::string longName(PRINT_NAME_MAX, 'n');
    print_job_name(longName.c_str(), job);
    EXPECT_EQ(std::string(job), std::string(PRINT_JOB_NAME_MAX, 'n') + ".q9");
    print_temp_base("user", longName.c_str(), base);
    EXPECT_EQ(std::strlen(base), (size_t)PRINT_TEMP_NAME_MAX);
}

// Wine's default for cups-pdf: A4 at 300 dpi, a 1/6 inch unprintable border.
const PageCaps kA4{300, 300, 2480, 3508, 50, 50, 2380, 3408};

// The margins count from the corner of the printable area, not of the paper. On A4, 25 mm at 300
// dpi is 295.3 dots, rounded up to 296, and the 50-dot border is taken off: left is 246 and right
// is 2480 - 50 - 296 = 2134. With the wide border, 296 - 400 is negative and becomes 0, while 2480
// - 400 - 296 = 1784 is held to the last printable dot, 1679.
TEST(PrintMargins, TwentyFiveMillimetresOfEachSide) {
    const struct {
        const char *name;
        PageCaps caps;
        Q9Rect margins;
    } cases[] = {
        {"A4", kA4, {296 - 50, 296 - 50, 2480 - 50 - 296, 3508 - 50 - 296}},
        // An unprintable border wider than 25 mm: the printable area's own edge.
        {"wide border", {300, 300, 2480, 3508, 400, 400, 1680, 2708}, {0, 0, 1679, 2707}},
        {"no border", {254, 254, 2100, 2970, 0, 0, 2100, 2970}, {250, 250, 2100 - 250, 2970 - 250}},
        // 25 mm at INT_MAX dots an inch: 2,113,665,007 dots.
        {"huge page",
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX},
         {2113665007, 2113665007, INT_MAX - 2113665007, INT_MAX - 2113665007}},
        // Values no printer gives are computed wide and held to what a number holds.
        {"nonsense", {300, 300, 0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX}, {0, INT_MAX, INT_MIN, 2147483352}},
    };
    for (const auto &c : cases) {
        Q9Rect r = set_default_margins(c.caps);
        // Comparing the four edges as one vector makes a failure print all of them together.
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.margins.left, c.margins.top, c.margins.right, c.margins.bottom}))
            << c.name;
    }
}

TEST(PrintMargins, TheDialogsChecksAndConversions) {
    int settings[PRINT_SETTINGS_WORDS] = {25, 25, 25, 25, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    // The first four settings are the asked margins in millimetres. The minimums come back in dots
    // from the paper's edge, so the 50-dot border is not subtracted here as it is in the default
    // margins.
    MarginLimits l = marginLimits(&kA4, settings);
    ASSERT_TRUE(l.printer);
    EXPECT_EQ((std::vector<int>{l.minimum[0], l.minimum[1], l.minimum[2], l.minimum[3]}),
              (std::vector<int>{296, 296, 296, 296}));
    // A typed margin below the minimum is shown as the minimum: 10 mm is about 118 dots, less than
    // 296, and 296 dots are 25.06 mm, shown as 25. Negative, empty and non-numeric texts end at
    // the same 25. A number too long for an int becomes INT_MAX instead of wrapping round to a
    // small or negative one.
    const struct {
        const char *text;
        int side;
        int shown;
    } cases[] = {
        {"10", SETTING_LEFT, 25},     {"25", SETTING_TOP, 25},  {"40", SETTING_RIGHT, 40},
        {"-5", SETTING_BOTTOM, 25},   {"", SETTING_LEFT, 25},   {"abc", SETTING_TOP, 25},
        {"99999999999999999", SETTING_LEFT, INT_MAX},
    };
    for (const auto &c : cases) EXPECT_EQ(checkedMargin(l, c.side, readMarginText(c.text)), c.shown) << c.text;

    // A border above the asked margins raises the minimum; the edit shows its floor.
    const PageCaps wide{300, 600, 2480, 7016, 400, 700, 1680, 5616};
    // The minimum is the larger of the asked margin and the border on that side, worked out with
    // each axis's own resolution: 296 against 400 dots across at 300 dpi, 591 against 700 down at
    // 600 dpi.
    l = marginLimits(&wide, settings);
    EXPECT_EQ(l.minimum[SETTING_LEFT], 400);
    EXPECT_EQ(l.minimum[SETTING_TOP], 700);
    EXPECT_EQ(checkedMargin(l, SETTING_LEFT, 10), 33);  // 400 dots at 300 dpi: 33.9 mm
    EXPECT_EQ(checkedMargin(l, SETTING_TOP, 10), 29);   // 700 dots at 600 dpi: 29.6 mm
    EXPECT_EQ(checkedMargin(l, SETTING_RIGHT, 10), 33); // 2480 - 400 - 1680

    // Without a printer nothing is known and nothing is checked.
    l = marginLimits(nullptr, settings);
    EXPECT_FALSE(l.printer);
    EXPECT_EQ(checkedMargin(l, SETTING_LEFT, 3), 3);
    // Device values that mean nothing count as no printer.
    const PageCaps none{0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(marginLimits(&none, settings).printer);
}

// Here both edges are held between 0 and the full printable size, 2380 by 3408, and not to the
// last dot as in the default margins. Margins of 0 would put left at -50 and right at 2430, so
// they give 0 and 2380. Huge margins cross over: left ends at 2380 and right at 0, so a caller can
// get a rectangle whose edges are reversed.
TEST(PrintMargins, PrintableRectangleHeldToThePrintableArea) {
    const struct {
        const char *name;
        int mm[4];
        Q9Rect want;
    } cases[] = {
        {"25 each", {25, 25, 25, 25}, {246, 246, 2480 - 50 - 296, 3508 - 50 - 296}},
        {"below the border", {0, 0, 0, 0}, {0, 0, 2380, 3408}},
        {"beyond the page", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {2380, 3408, 0, 0}},
        {"negative", {-100, -100, -100, -100}, {0, 0, 2380, 3408}},
    };
    for (const auto &c : cases) {
        Q9Rect r = printableFromMargins(&kA4, c.mm);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.want.left, c.want.top, c.want.right, c.want.bottom}))
            << c.name;
    }
    Q9Rect r = printableFromMargins(nullptr, cases[0].mm);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 0, 0}));
    // Fractions of a millimetre are dropped, so 296 dots at 300 dpi, 25.06 mm, give 25 again. At 1
    // dpi the result is 25.4 times the input, so the extremes have to be held to the range of an
    // int.
    EXPECT_EQ(marginMillimetres(296, 300), 25);
    EXPECT_EQ(marginMillimetres(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(marginMillimetres(INT_MIN, 1), INT_MIN);
}

} // namespace

namespace {

// ---- the print ------------------------------------------------------------------------------

// The platform as the tests give it: a temporary folder of the test's own, a page device with
// fixed metrics, a title, and what was asked of it.
struct FakePlatform {
    // Switching one of these changes a single answer of the platform, which lets a test stop the
    // print at a chosen step while the rest still works.
    bool printer = true, device = true, tempFails = false, window = true;
    std::string folder, login = "user", title = "C:\\data\\Plan.q9";
    FakePageDevice page;
    // Both lists keep the order of the calls, so comparing them shows that each file made was
    // asked to be removed exactly once.
    std::vector<std::string> made, removed;
    std::vector<Q9Rect> pictures;
    int closed = 0;
    // The platform's lambdas capture nothing, so they find the running test's state through this
    // pointer. It is set in SetUp and cleared in TearDown, and fake() may be called only in
    // between.
    static FakePlatform *current;
};
FakePlatform *FakePlatform::current = nullptr;
FakePlatform &fake() { return *FakePlatform::current; }

ReportPrintPlatform fakePlatform() {
    ReportPrintPlatform p{};
    p.hasDefaultPrinter = [] { return fake().printer ? 1 : 0; };
    p.openPrinter = []() -> PageDevice * { return fake().device ? &fake().page : nullptr; };
    p.closePrinter = [](PageDevice *) { ++fake().closed; };
    // snprintf returns the length of the text, so an empty login counts as a failure, while one
    // cut to fit the buffer still counts as a success.
    p.loginName = [](char *b, unsigned n) { return std::snprintf(b, n, "%s", fake().login.c_str()) > 0 ? 1 : 0; };
    p.createTempFile = [](const char *base, char *path, unsigned n) -> FILE * {
        if (fake().tempFails) return nullptr;
        std::snprintf(path, n, "%s%s-1", fake().folder.c_str(), base);
        // The name always ends in "-1", so a file left behind by an earlier print with the same
        // base makes the next one fail here.
        if (FILE *there = std::fopen(path, "rb")) { // never an existing file
            std::fclose(there);
            return nullptr;
        }
        fake().made.push_back(path);
        return std::fopen(path, "w+b");
    };
    // The path is noted before the removal is tried. The list therefore shows what was asked for,
    // and whether the file is really gone is checked separately with exists().
    p.removeTempFile = [](const char *path) {
        fake().removed.push_back(path);
        return std::remove(path) == 0 ? 1 : 0;
    };
    p.windowTitle = [](Q9Window, char *b, unsigned n) { return std::snprintf(b, n, "%s", fake().title.c_str()) > 0 ? 1 : 0; };
    p.isWindow = [](Q9Window) { return fake().window ? 1 : 0; };
    // A fixed date and time keep the printed text independent of the clock.
    p.dateAndTime = [](char *d, unsigned dn, char *t, unsigned tn) {
        std::snprintf(d, dn, "2024-06-10");
        std::snprintf(t, tn, "08:30");
    };
    // Nothing is drawn on the page device; only the target rectangle is kept, so the cover's drawn
    // calls hold text alone.
    p.coverPicture = [](PageDevice *, Q9Window, const Q9Rect &target) {
        fake().pictures.push_back(target);
        return 1;
    };
    return p;
}

bool exists(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// The members are public because the lambdas in the refusal table get a ReportPrinting &, and a
// test class derived from it may not reach protected members through a reference to its base.
class ReportPrinting : public ReportTest {
public:
    void SetUp() override {
        ReportTest::SetUp();
        diagram("diagram\n"
                "border d1 0 0 2000 1500\n"
                "attribut\n"
                "border_info Inköpsplan Inköp 0 1 0 1 0 2 3\n"
                "process p1 100 100 300 200 0 0 10284011\n"
                "attribut\n"
                "process_info Granska Gr 0 0 1 0 0 0 0 0 0\n");
        fake_.folder = folder;
        FakePlatform::current = &fake_;
        // The platform is shared by the whole program, so the one in place is kept for TearDown.
        // FakePlatform::current is set first, so that no lambda can be called without a state
        // behind it.
        previous_ = setReportPrintPlatform(fakePlatform());
        settings(HEADER_NAME, FOOTER_PAGE, {0, 0, 0, 0});
    }
    void TearDown() override {
        // The fake platform is taken out before its state is cleared, the reverse of SetUp. The
        // band flags and margins also outlive a test and are set back for the next one.
        setReportPrintPlatform(previous_);
        FakePlatform::current = nullptr;
        settings(HEADER_NAME, FOOTER_PAGE, {0, 0, 0, 0});
        ReportTest::TearDown();
    }
    // The margins must be four numbers: the left, top, right and bottom edges in dots. Four zeros
    // leave the default of 25 mm on each side.
    void settings(int header, int footer, std::vector<int> margins) {
        set_print_header_flags(header);
        set_print_footer_flags(footer);
        set_print_margins(margins.data(), nullptr);
    }
    // Prints and checks what every path must leave: no temporary file, every block back.
    int print() {
        // The blocks are counted just before the print and compared after it, so those held by the
        // diagram do not matter. The checks are EXPECT_ ones because ASSERT_ cannot be used in a
        // function that returns a value.
        int blocks = wallocCount();
        int printed = print_diagram_report(window, REPORT_OWN_PAGES);
        for (const std::string &path : fake_.made) EXPECT_FALSE(exists(path)) << path;
        EXPECT_EQ(fake_.made, fake_.removed);
        EXPECT_EQ(wallocCount(), blocks);
        EXPECT_EQ(fake_.page.liveFonts(), 0u);
        return printed;
    }
    std::vector<std::string> texts(int page) {
        std::vector<std::string> out;
        auto pages = fake_.page.drawnByPage();
        // Pages count from 1, the cover being page 1. A page that was not printed gives an empty
        // list instead of an access past the end.
        if (page < (int)pages.size())
            for (const auto &c : pages[page]) out.push_back(c.text);
        return out;
    }
    FakePlatform fake_;
    ReportPrintPlatform previous_;
};

TEST_F(ReportPrinting, CoverContentsAndSectionsWithHeaderAndFooter) {
    ASSERT_EQ(print(), 1);
    EXPECT_TRUE(host.boxes.empty());
    ASSERT_FALSE(fake_.page.calls.empty());
    EXPECT_EQ(fake_.page.calls.front().op, FakePageDevice::START_DOC);
    // The window title "C:\data\Plan.q9" is first reduced to "Plan", and the job name then gets
    // its ending back.
    EXPECT_EQ(fake_.page.calls.front().text, "Plan.q9");
    EXPECT_EQ(fake_.made, (std::vector<std::string>{folder + "q9-user_Plan-1"}));
    EXPECT_EQ(fake_.page.pages, 4); // cover, contents, the diagram, the process
    EXPECT_EQ(fake_.closed, 1);

    // 25 mm at 254 dpi: 250 dots, less the header (3.5 lines of 36) and the footer (4 lines).
    const Q9Rect m{250, 250 + 126, 2100 - 250, 2970 - 250 - 144};
    auto cover = fake_.page.drawnByPage()[1];
    // A single drawn text means that the cover carries neither header nor footer, although both
    // are switched on.
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0].text, "Inköp");
    EXPECT_EQ(cover[0].points, 18);
    EXPECT_TRUE(cover[0].how & PD_CENTER);
    EXPECT_EQ((std::vector<int>{cover[0].area.left, cover[0].area.top, cover[0].area.right, cover[0].area.bottom}),
              (std::vector<int>{m.left, m.top + (m.bottom - m.top) / 7, m.right, m.bottom}));
    ASSERT_EQ(fake_.pictures.size(), 1u);
    const Q9Rect &t = fake_.pictures[0];
    EXPECT_EQ((std::vector<int>{t.left, t.top, t.right, t.bottom}),
              (std::vector<int>{m.left, m.top + (m.bottom - m.top) / 4, m.right, m.bottom}));

    // Header: the name and the title; footer: the page number from 1 on the contents page.
    std::vector<std::string> contents = texts(2);
    // The header is drawn first, then the footer, then the page's own text, and the indexes below
    // rely on that order.
    ASSERT_GE(contents.size(), 3u);
    EXPECT_EQ(contents[0], "Plan - Inköp");
    EXPECT_EQ(contents[1], "1");
    EXPECT_EQ(contents[2], "Innehållsförteckning");
    // The cover is not counted, so the fourth sheet is numbered 3.
    EXPECT_EQ(texts(4)[1], "3");
}

TEST_F(ReportPrinting, AlternatingBandsChangeSidesPageByPage) {
    // The frame gives both the alternation word; the flags set last decide.
    settings(HEADER_PAGE | BANDS_ALTERNATE, BANDS_ALTERNATE, {0, 0, 0, 0});
    ASSERT_EQ(print(), 1);
    // The loop starts after the cover. The footer has no content of its own here, so the first
    // text drawn is the header's page number: "1" to the right on page 2, "2" not on page 3, "3"
    // to the right again on page 4.
    for (int page = 2; page <= 4; ++page) {
        auto drawn = fake_.page.drawnByPage()[page];
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].text, std::to_string(page - 1));
        EXPECT_EQ((drawn[0].how & PD_RIGHT) != 0, page % 2 == 0) << "page " << page;
    }
}

TEST_F(ReportPrinting, EveryRefusalHasItsBoxAndLeavesNothing) {
    const char *const kPrintFailed = "Kunde inte skriva ut.\n\nKontrollera skrivaren och försök igen.\n\n";
    // The case without room has a rectangle 200 dots high, from 1000 to 1200. The header takes 126
    // and the footer 144, so the text would start at 1126 and end at 1056. Each arrange function
    // is a plain pointer, so it works only through the fixture it is given.
    const struct {
        const char *name;
        void (*arrange)(ReportPrinting &t);
        const char *title;
        const char *text;
        bool owned; // by the diagram window
    } cases[] = {
        {"no printer", [](ReportPrinting &t) { t.fake_.printer = false; }, "Q9 - fel vid utskrift", kPrintFailed, false},
        {"no temporary file", [](ReportPrinting &t) { t.fake_.tempFails = true; }, "Q9 - systemfel",
         "Kunde inte skapa temporärfil för utskrift.", true},
        {"not a diagram window", [](ReportPrinting &) { removeChild(fakeWindow(0x1000)); }, "Q9 - systemfel",
         "Kunde inte hämta information om objekten i diagrammet.", true},
        {"no device", [](ReportPrinting &t) { t.fake_.device = false; }, "Q9 - fel vid utskrift",
         "Hittade inte någon skrivare.\n\nVälj standardskrivare och försök igen.\n\n", false},
        {"no room for the text",
         [](ReportPrinting &t) { t.settings(HEADER_NAME, FOOTER_PAGE, {250, 1000, 1850, 1200}); }, "Q9 - systemfel",
         "Kunde inte förbereda för utskrift.", true},
        {"margins off the page",
         [](ReportPrinting &t) { t.settings(0, 0, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}); }, "Q9 - systemfel",
         "Kunde inte förbereda för utskrift.", true},
        {"document refused", [](ReportPrinting &t) { t.fake_.page.refuseDocument = true; }, "Q9 - fel vid utskrift",
         kPrintFailed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning in place clears the switches and records of the case before, while
        // FakePlatform::current still points to the same object. The folder is blank after this
        // and must be set again.
        fake_ = FakePlatform();
        fake_.folder = folder;
        host.boxes.clear();
        // An earlier case may have removed the window's record, which leaves child_ pointing to a
        // record that is gone. A new one is added and filled before anything uses it.
        if (!isChildWindow(window)) {
            child_ = addChild(window);
            publish();
        }
        settings(HEADER_NAME, FOOTER_PAGE, {0, 0, 0, 0});
        // This comes after all the resets, which would otherwise undo what the case arranges.
        c.arrange(*this);
        EXPECT_EQ(print(), 0);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, c.title);
        EXPECT_EQ(host.boxes[0].text, c.text);
        EXPECT_EQ(host.boxes[0].owner, c.owned ? window : nullptr);
        EXPECT_TRUE(host.boxes[0].flags & Q9_MB_ICONHAND);
        // Only the last case gets as far as starting a document. The others must fail before that,
        // so that no empty job reaches the printer.
        if (std::string(c.name) != "document refused") {
            for (const auto &call : fake_.page.calls) EXPECT_NE(call.op, FakePageDevice::START_DOC);
        }
    }
    // This matters if the case that removes the window is ever placed last, since no later round
    // would then put the record back.
    if (!isChildWindow(window)) child_ = addChild(window);
}

TEST_F(ReportPrinting, TheDefaultsAnswerLoudly) {
    setReportPrintPlatform(previous_);
    ReportPrintPlatform loud = defaultReportPrintPlatform();
    ReportPrintPlatform installed = setReportPrintPlatform(loud);
    // The count may already be above zero from other tests, so only its growth is checked.
    int panics = panicCount();
    // The print is called directly because print() compares the records of the fake platform,
    // which is not installed here.
    EXPECT_EQ(print_diagram_report(window, REPORT_OWN_PAGES), 0);
    EXPECT_GT(panicCount(), panics);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Q9 - fel vid utskrift");
    setReportPrintPlatform(installed);
}

} // namespace
