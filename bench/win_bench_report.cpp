// win_bench_report: the whole print of a diagram report on the default printer, from a diagram
// window of 254 objects (the start-up benchmark's signed diagram file, read without a box; with
// the argument "full", the file with every text the reader takes): the report written, its cover
// picture drawn and copied, its pages laid out and spooled. Beside it, in the same run, the floor:
// a bare loop that makes the same printer device context and fonts and draws the same pages'
// texts (the strings the print drew, at the same places, in the same fonts, with the same rules)
// between StartDoc/StartPage/EndPage/EndDoc. Then where the print's time goes, section by
// section. Run under Wine with the test printer up (scripts/printer-env.sh) or on Windows.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_file.h"
#include "fsm/layer_hooks.h"
#include "bench_timing.h"
#include "win/window/child.h"
#include "diagram_window.h"
#include "win/window/drawQ9Object.h"
#include "model/childtable.h"
#include "frame/session.h"
#include "host.h"
#include "win/output/list_utility.h"
#include "win/frame/mainwnd.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "win/window/open_diagram.h"
#include "output/markup.h"
#include "output/printorder.h"
#include "output/report.h"
#include "output/reportprint.h"
#include "win/output/print_device.h"
#include "win/output/print_report.h"
#include "win/frame/win_utility.h"

namespace {
constexpr int kRounds = 3;
// The ratio of the print's time to the floor's that goes to printRow with the report's row.
constexpr double kGoal = 1.5;

// Counts the message boxes asked for since the start. Main requires it to be zero after the
// diagram is opened and again after the timed rounds.
int g_boxes = 0;
// Stands in for the host's message box: it writes the text to stderr and answers OK at once, so no
// dialog waits for a click in the middle of a timed run.
int countBox(Q9Window, unsigned, const char *title, const char *text) {
    ++g_boxes;
    std::fprintf(stderr, "box: %s: %s\n", title ? title : "", text ? text : "");
    return Q9_IDOK;
}

// The counter's frequency is read once, on the first call. At 10,000,000 ticks a second, 25,000
// ticks come out as 2.5 ms.
double nowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * (double)t.QuadPart / (double)frequency.QuadPart;
}

// Milliseconds spent in each section of one print.
enum Section { MEASURE, DRAW, FONTS, START_DOC, START_PAGE, END_PAGE, END_DOC, COVER, OPEN_CLOSE, SECTIONS };
// Indexed by Section, so the names must stand in the order of the enum; a section added there
// needs its name at the same place here.
const char *const kSectionNames[SECTIONS] = {
    "measuring (DrawText DT_CALCRECT)", "drawing the texts and rules", "fonts: made, selected, metrics",
    "StartDoc",                         "StartPage",                   "EndPage",
    "EndDoc (the driver's spooling)",   "the cover picture",           "printer DC made and deleted"};

// What the print drew, page by page: the floor draws it again.
struct Drawn {
    int font; // index into the fonts made; -1 the device's own
    // When set, area holds the line's two end points (x1, y1, x2, y2) instead of a text's
    // rectangle, and font, text and how are not used.
    bool rule;
    std::wstring text;
    RECT area;
    unsigned how;
};
// The vectors fonts and faces run in parallel: faces[i] is the face name of fonts[i], kept as a
// string of its own, and Drawn::font indexes both. Pages, texts and the document name are added
// only while on is set, which main does for a single print, so the timed rounds leave them alone.
struct Record {
    std::vector<PageFontChoice> fonts;
    std::vector<std::string> faces;
    std::vector<std::vector<Drawn>> pages;
    std::string documentName;
    bool on = false;
} g_record;

// The figures of one print. Main clears the global one before each timed print, which also drops
// what the recorded print added to it.
struct Profile {
    double ms[SECTIONS] = {};
    long measures = 0, draws = 0, selects = 0;
    double total = 0;
} g_profile;

// The floor's own draws and EndDoc.
struct FloorProfile {
    double draw = 0, endDoc = 0;
    long selects = 0;
} g_floor;

// Adds its own lifetime to one section. In a method that ends with "return inner_->...", the call
// finishes before the destructor runs, so its time is counted. Sections must not nest, since the
// inner time would then be added to both.
struct Clock {
    Section section;
    double start = nowMs();
    explicit Clock(Section s) : section(s) {}
    ~Clock() { g_profile.ms[section] += nowMs() - start; }
};

// The printer's own device, each call timed and, while recording, each text drawn kept.
class TimedDevice : public PageDevice {
public:
    // The inner device is borrowed: closeTimed hands it back to the program's own closePrinter
    // before it deletes this wrapper.
    explicit TimedDevice(PageDevice *inner) : inner_(inner) {}
    PageDevice *inner() const { return inner_; }
    PageCaps caps() override { return inner_->caps(); }
    PageFont createFont(const PageFontChoice &wanted) override {
        Clock c(FONTS);
        PageFont f = inner_->createFont(wanted);
        // Pairs the handle with its index in g_record.fonts, so that selectFont can later tell
        // which recorded font a handle means. A font that could not be made is not listed.
        if (f) fonts_.push_back({f, fontIndex(wanted)});
        return f;
    }
    PageFont selectFont(PageFont font) override {
        Clock c(FONTS);
        ++g_profile.selects;
        current_ = -1;
        // The search runs to the end on purpose of the last match: deleteFont leaves its entry in
        // the list, so if a handle value comes back for a newer font, the newer entry decides. A
        // handle not listed leaves -1, the device's own font.
        for (const auto &f : fonts_)
            if (f.first == font) current_ = f.second;
        return inner_->selectFont(font);
    }
    bool deleteFont(PageFont font) override {
        Clock c(FONTS);
        return inner_->deleteFont(font);
    }
    PageFontMetrics metrics() override {
        Clock c(FONTS);
        return inner_->metrics();
    }
    // Measuring is counted and timed but not recorded, so the floor draws without any measuring.
    Q9Rect measure(const char *text, size_t length, const Q9Rect &area, unsigned how) override {
        Clock c(MEASURE);
        ++g_profile.measures;
        return inner_->measure(text, length, area, how);
    }
    bool draw(const char *text, size_t length, const Q9Rect &area, unsigned how) override {
        Clock c(DRAW);
        ++g_profile.draws;
        if (g_record.on && !g_record.pages.empty()) {
            std::wstring w(length, L'\0');
            // Code page 1252 gives one wide character for each byte, so a buffer of length
            // characters is enough. An empty text skips the call, which rejects a length of zero.
            if (length) MultiByteToWideChar(1252, 0, text, (int)length, &w[0], (int)length);
            g_record.pages.back().push_back({current_, false, w, {area.left, area.top, area.right, area.bottom}, how});
        }
        return inner_->draw(text, length, area, how);
    }
    bool rule(int x1, int y1, int x2, int y2) override {
        Clock c(DRAW);
        if (g_record.on && !g_record.pages.empty()) g_record.pages.back().push_back({-1, true, L"", {x1, y1, x2, y2}, 0});
        return inner_->rule(x1, y1, x2, y2);
    }
    bool startDocument(const char *name) override {
        Clock c(START_DOC);
        if (g_record.on) g_record.documentName = name;
        return inner_->startDocument(name);
    }
    bool endDocument() override {
        Clock c(END_DOC);
        return inner_->endDocument();
    }
    bool startPage() override {
        Clock c(START_PAGE);
        // Opens the page's list that draw and rule append to; what is drawn before the first page
        // is not recorded.
        if (g_record.on) g_record.pages.emplace_back();
        return inner_->startPage();
    }
    bool endPage() override {
        Clock c(END_PAGE);
        return inner_->endPage();
    }

private:
    // Equal requests share one index, so a font the print makes several times is made once by the
    // floor. A new request is appended even when recording is off; indexes already handed out stay
    // valid because nothing is removed.
    static int fontIndex(const PageFontChoice &wanted) {
        for (size_t i = 0; i < g_record.fonts.size(); ++i) {
            const PageFontChoice &f = g_record.fonts[i];
            if (f.points == wanted.points && f.weight == wanted.weight && f.italic == wanted.italic &&
                f.fixedPitch == wanted.fixedPitch && g_record.faces[i] == wanted.face)
                return (int)i;
        }
        g_record.fonts.push_back(wanted);
        g_record.faces.push_back(wanted.face ? wanted.face : "");
        return (int)g_record.fonts.size() - 1;
    }
    PageDevice *inner_;
    std::vector<std::pair<PageFont, int>> fonts_;
    int current_ = -1;
};

// The program's own printing functions, which the timed ones below forward to.
ReportPrintPlatform g_program;
TimedDevice *g_timed = nullptr;

// Only one timed device is open at a time, held in g_timed. Without a printer the null is passed
// on and no wrapper is made.
PageDevice *openTimed() {
    Clock c(OPEN_CLOSE);
    PageDevice *inner = g_program.openPrinter();
    if (!inner) return nullptr;
    g_timed = new TimedDevice(inner);
    return g_timed;
}
void closeTimed(PageDevice *device) {
    Clock c(OPEN_CLOSE);
    if (!device || device != g_timed) return;
    g_program.closePrinter(g_timed->inner());
    delete g_timed;
    g_timed = nullptr;
}
int coverTimed(PageDevice *device, Q9Window window, const Q9Rect &target) {
    Clock c(COVER);
    // The picture is drawn on the wrapped device itself, so its calls count in COVER alone and not
    // a second time in the drawing or font sections.
    return g_program.coverPicture(device == g_timed ? g_timed->inner() : device, window, target);
}

// The floor: the printer's device context, the fonts, and the recorded texts and rules drawn
// page by page.
bool printFloor() {
    HDC dc = defaultPrinterDC();
    if (!dc) return false;
    std::vector<HFONT> fonts;
    for (size_t i = 0; i < g_record.fonts.size(); ++i) {
        const PageFontChoice &f = g_record.fonts[i];
        std::wstring face(g_record.faces[i].begin(), g_record.faces[i].end());
        BYTE family = g_record.faces[i] == "Times New Roman" ? FF_ROMAN : g_record.faces[i] == "Courier" ? FF_MODERN : 0;
        // A negative height asks for the character height without internal leading, in device
        // pixels: 10 points at 600 dots per inch give MulDiv(10, 600, 72) = 83, so -83.
        fonts.push_back(CreateFontW(-MulDiv(f.points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, f.weight, f.italic,
                                    FALSE, FALSE, ANSI_CHARSET, OUT_CHARACTER_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, (f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | family,
                                    face.c_str()));
    }
    // The font the context came with serves the texts recorded with index -1. It is also selected
    // back at the end, because a font still selected into a context must not be deleted.
    HGDIOBJ own = GetCurrentObject(dc, OBJ_FONT);
    std::wstring name(g_record.documentName.begin(), g_record.documentName.end());
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name.c_str();
    info.lpszDatatype = L"raw";
    bool ok = StartDocW(dc, &info) > 0;
    for (const auto &page : g_record.pages) {
        // The call stands before "&& ok" so that it runs even after an earlier failure, while one
        // failure still keeps the result false.
        ok = StartPage(dc) > 0 && ok;
        // Neither a font index nor -1, so the first text of every page selects its font.
        int selected = -2;
        for (const Drawn &d : page) {
            // Rules are drawn before the clock starts, so the floor's draw time covers texts and
            // font selections only.
            if (d.rule) {
                MoveToEx(dc, d.area.left, d.area.top, nullptr);
                LineTo(dc, d.area.right, d.area.bottom);
                continue;
            }
            const double start = nowMs();
            if (d.font != selected) {
                SelectObject(dc, d.font >= 0 ? fonts[d.font] : own);
                ++g_floor.selects;
            }
            selected = d.font;
            RECT r = d.area;
            // DT_NOPREFIX keeps an ampersand in the text as a character instead of an underline
            // mark; the other flags follow those the print passed.
            UINT flags = DT_NOPREFIX | (d.how & PD_WORDBREAK ? DT_WORDBREAK : 0) |
                         (d.how & PD_EXPANDTABS ? DT_EXPANDTABS : 0) | (d.how & PD_SINGLELINE ? DT_SINGLELINE : 0) |
                         (d.how & PD_RIGHT ? DT_RIGHT : 0) | (d.how & PD_CENTER ? DT_CENTER : 0);
            DrawTextW(dc, d.text.c_str(), (int)d.text.size(), &r, flags);
            g_floor.draw += nowMs() - start;
        }
        ok = EndPage(dc) > 0 && ok;
    }
    const double start = nowMs();
    ok = EndDoc(dc) > 0 && ok;
    g_floor.endDoc += nowMs() - start;
    SelectObject(dc, own);
    for (HFONT f : fonts) DeleteObject(f);
    DeleteDC(dc);
    return ok;
}
} // namespace

int main(int argc, char **argv) {
    installCoreLayerHooks(); // the model reaches the higher core layers through its tables
    const bool full = argc > 1 && std::string(argv[1]) == "full";
    Q9Host h{};
    h.messageBox = countBox;
    setHost(h);
    installWin32ModelDraw();
    installReportPrinting();
    // Must be taken before the timed functions are installed: afterwards it would hold openTimed,
    // which would then call itself without end.
    g_program = reportPrintPlatform();
    ReportPrintPlatform timed{};
    timed.openPrinter = openTimed;
    timed.closePrinter = closeTimed;
    timed.coverPicture = coverTimed;
    setReportPrintPlatform(timed);
    createFonts(2, nullptr);
    registerDiagramWindowClasses(L"Q9BenchReportMain");
    HWND main = makeTestMainWindow(L"Q9BenchReportMain");
    setMainWindow(main);
    const std::string path = testTempFolder() + "q9benchreport.q9";
    const std::string text = bench::diagramText(full);
    // Binary mode keeps the line ends exactly as diagramText made them.
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    if (openDiagramAt(main, path) != 1 || g_boxes) {
        // The second message has no conversion, so the extra argument is ignored there.
        std::printf(g_boxes ? "reading the diagram showed %d box(es)\n" : "the diagram did not open\n", g_boxes);
        return 1;
    }
    HWND window = (HWND)childByIndex(0);
    ShowWindow(window, SW_SHOW);
    Env *env = GetChildEnv((Q9Window)window);
    std::printf("%d objects in the diagram window, read without a box\n", env ? env->nextObj - 2 : -1);

    // One print recorded: what the floor draws. Each print starts from the default margins, as the
    // frame puts them back after a print (the header and footer take their room off them).
    const int defaults[4] = {0, 0, 0, 0};
    set_print_margins(defaults, nullptr);
    g_record.on = true;
    if (!print_diagram_report((Q9Window)window, REPORT_OWN_PAGES)) {
        std::printf("the report was not printed (is the test printer up?)\n");
        return 1;
    }
    g_record.on = false;
    size_t texts = 0;
    for (const auto &p : g_record.pages) texts += p.size();
    std::printf("%zu pages, %zu texts and rules drawn, %zu fonts\n", g_record.pages.size(), texts,
                g_record.fonts.size());

    bool printed = true, floor = true;
    std::vector<Profile> profiles;
    const bench::Timing t = bench::timeAgainst(
        kRounds, 1,
        [&](int) {
            // Cleared for each call, so the copy pushed below holds one print only.
            g_profile = Profile{};
            set_print_margins(defaults, nullptr);
            const double start = nowMs();
            printed = print_diagram_report((Q9Window)window, REPORT_OWN_PAGES) && printed;
            g_profile.total = nowMs() - start;
            profiles.push_back(g_profile);
        },
        [&](int) {
            // Cleared for each call, so after the rounds g_floor describes the last floor print.
            g_floor = FloorProfile{};
            floor = printFloor() && floor;
        });
    if (!printed || !floor || g_boxes) {
        std::printf(!printed ? "the report was not printed\n" : !floor ? "the floor's print failed\n" : "a box was shown\n");
        return 1;
    }
    bench::printHeader();
    bench::printRow("the whole report print (write, cover, pages, spool)", t,
                    "the same pages' texts drawn in a bare loop on the printer DC", kGoal);

    // Where a print's time goes: the round of the median time, and the parts timed on their own.
    std::sort(profiles.begin(), profiles.end(), [](const Profile &a, const Profile &b) { return a.total < b.total; });
    // One whole print is taken instead of a median for each section, so its sections belong to the
    // same total. With three profiles, index 1 is the middle one.
    const Profile p = profiles[profiles.size() / 2];
    double start = nowMs();
    PrintFile file;
    Q9Obj *objects[PRINT_OBJECTS_MAX];
    char title[REPORT_TITLE_MAX + 1];
    int n = collect_print_objects((Q9Window)window, objects, "q9benchreport", title);
    write_report(file.stream(), objects, n, 0, REPORT_OWN_PAGES, "q9benchreport");
    // Flushed before the clock is read, so buffered output counts as writing, and before the same
    // stream is rewound and read.
    std::fflush(file.stream());
    const double written = nowMs() - start;
    std::rewind(file.stream());
    setReportPrintInput(file.stream());
    start = nowMs();
    long tokens = 0;
    while (read_next_print_command()) ++tokens;
    const double read = nowMs() - start;
    // The reader lets go of the stream while file still exists.
    setReportPrintInput(nullptr);
    double devices = 0;
    for (double ms : p.ms) devices += ms;
    std::printf("profile of one print (ms; %ld measures, %ld draws, %ld tokens):\n", p.measures, p.draws, tokens);
    std::printf("    %-40s %10.1f\n", "report written to markup (alone)", written);
    std::printf("    %-40s %10.1f\n", "markup read (alone)", read);
    for (int s = 0; s < SECTIONS; ++s) std::printf("    %-40s %10.1f\n", kSectionNames[s], p.ms[s]);
    // What remains of the total. Writing and reading were timed in a separate pass, so this is an
    // estimate: a total of 200 with 150 in the sections, 10 written and 5 read leaves 35.
    std::printf("    %-40s %10.1f\n", "layout and the rest", p.total - devices - written - read);
    std::printf("    fonts selected %ld times (the floor %ld); the floor's last round: texts drawn %.1f, EndDoc %.1f\n",
                p.selects, g_floor.selects, g_floor.draw, g_floor.endDoc);
    DestroyWindow(window);
    DestroyWindow(main);
    return 0;
}
