// The diagram report printed by the real q9.exe on the test printer: the set-up dialog from
// the File menu and Ctrl+P, its margins, items and help, and the printed document read back
// (its cover page with the diagram's picture, the contents, the sections, header and footer),
// without a printer, and a print message that no dialog asked for.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "e2e.h"
#include "html_handler.h"
#include "print_jobs.h"
#include "print_session.h"
#include "win/wtext.h"

namespace {

using namespace printjobs;
using q9drive::Q9;

enum {
    ID_PRINT_COMMAND = 40120, ID_MARK_ALL = 40181,
    ID_LEFT = 42001, ID_TOP = 42002, ID_RIGHT = 42003, ID_BOTTOM = 42004, ID_PRINT = 42105, ID_CANCEL = 42106,
    ID_HEADER = 42200, ID_FOOTER = 42210, ID_ALTERNATE = 42310,
};

std::wstring text(HWND w) {
    wchar_t t[256] = L"";
    SendMessageTimeoutW(w, WM_GETTEXT, 256, (LPARAM)t, SMTO_ABORTIFHUNG, 5000, nullptr);
    return t;
}

// A click on the button, as a user's: a check box changes its tick.
void press(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool checked(HWND dialog, int id) {
    DWORD_PTR state = 0;
    SendMessageTimeoutW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    return state == BST_CHECKED;
}

// The client area of a window as the screen shows it.
std::vector<COLORREF> pixels(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, r.right, r.bottom, screen, o.x, o.y, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> out(static_cast<COLORREF *>(bits), static_cast<COLORREF *>(bits) + (size_t)r.right * r.bottom);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}

// pdftotext shows the printed hyphen as a soft one.
std::string hyphens(std::string s) {
    std::replace(s.begin(), s.end(), '\xAD', '-');
    return s;
}

class DiagramPrint : public ProgramPrint {
protected:
    HWND openSetup(const std::wstring &fileName = L"Inköp.q9") {
        if (!e2e::postCommandWhenReady(*session_.q9, session_.main, ID_PRINT_COMMAND)) return nullptr;
        return session_.q9->waitWindow(L"#32770", (L"Skriv ut: " + fileName).c_str(), 10000);
    }
    // Opens the set-up, presses its "Skriv ut" and reads the job back.
    std::string printed(const std::wstring &fileName = L"Inköp.q9") {
        HWND dialog = openSetup(fileName);
        EXPECT_TRUE(dialog);
        if (!dialog) return "";
        before_ = pdfs();
        press(dialog, ID_PRINT);
        EXPECT_TRUE(gone(dialog));
        return waitForPdf();
    }
    // The page's lines as printed; with layout, a label and its value with one blank between.
    std::vector<std::string> printedLines(const std::string &pdf, int page, bool layout = false) {
        std::vector<std::string> out;
        for (std::string l : pageLines(pdf, page, layout)) {
            l = hyphens(l);
            if (layout) {
                std::string joined;
                for (char ch : l)
                    if (ch != ' ' || joined.empty() || joined.back() != ' ') joined += ch;
                l = joined;
            }
            out.push_back(l);
        }
        return out;
    }
};

// A diagram of its own: the border with a designation, a process with a formula, texts that
// look like markup and a terminal on a flow into it, and a store of its own.
const char *const kObjects = "process p1 500 300 750 450 0 0 10284011\n"
                             "instream f1\n"
                             "attribut\n"
                             "process_info Granska^order Granska 0 0 1 0 0 0 0 0 0\n"
                             "process_fritext 3\n"
                             "COMMAND FORMFEED\n"
                             "C:\\data\\\n"
                             "HEADING H1 rubrik\n"
                             "process_attributes\n"
                             "3\n"
                             "1\n2\nKostnad\n1200\n\n\n\n"
                             "1\n3\nAntal\n15\n\n\n\n"
                             "0\n4\nTotalt\n\n\n$Kostnad * $Antal\n\n"
                             "terminal t1 100 100 300 200 0 15658734\n"
                             "outstream f1\n"
                             "attribut\n"
                             "terminal_designation Kund\n"
                             "store s1 1200 900 0 14540253\n"
                             "attribut\n"
                             "store_info Arkivet Arkiv 0 0 1\n"
                             "flow f1 300 150 400 150 400 380 500 380 0\n"
                             "attribut\n"
                             "pipe_info Order Ord 0 0 1\n";


// Real key strokes and clicks: the accelerators read the keyboard state, and the dialog takes
// the clicks of the mouse where it stands.
void key(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}
void stroke(WORD vk) {
    key(vk, true);
    key(vk, false);
}
void withCtrl(WORD vk) {
    key(VK_CONTROL, true);
    stroke(vk);
    key(VK_CONTROL, false);
}
void clickAt(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    e2e::pointerAt(w, p);
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof in[0]);
}
// Waits until the control shows the text; what it showed last.
std::wstring waitText(HWND w, const std::wstring &want, DWORD ms = 20000) {
    std::wstring now;
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; q9drive::pause(50))
        if ((now = text(w)) == want) break;
    return now;
}

class DiagramPrintSetUp : public DiagramPrint {};

TEST_F(DiagramPrintSetUp, OpensFromTheMenuAndCtrlPWithItsStartValues) {
    start(diagramWith(kObjects));
    for (bool keys : {false, true}) {
        SCOPED_TRACE(keys ? "Ctrl+P" : "Arkiv Skriv ut");
        HWND dialog = nullptr;
        if (keys) {
            e2e::bringForward(*session_.q9, session_.diagram);
            withCtrl('P');
            dialog = session_.q9->waitWindow(L"#32770", L"Skriv ut: Inköp.q9", 10000);
        } else {
            dialog = openSetup();
        }
        ASSERT_TRUE(dialog);
        for (int id : {ID_LEFT, ID_TOP, ID_RIGHT, ID_BOTTOM}) EXPECT_EQ(text(GetDlgItem(dialog, id)), L"25") << id;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(checked(dialog, ID_HEADER + i), i == 0) << "header item " << i;
            EXPECT_EQ(checked(dialog, ID_FOOTER + i), i == 3) << "footer item " << i;
        }
        EXPECT_FALSE(checked(dialog, ID_ALTERNATE));
        EXPECT_EQ(text(GetDlgItem(dialog, ID_PRINT)), L"Skriv ut");
        EXPECT_EQ(text(GetDlgItem(dialog, ID_CANCEL)), L"Avbryt");
        EXPECT_EQ(text(GetDlgItem(dialog, ID_ALTERNATE)), L"Alternerande sidhuvud/sidfot");
        press(dialog, ID_CANCEL);
        EXPECT_TRUE(gone(dialog));
    }
    EXPECT_TRUE(nothingPrinted(3000)) << "Avbryt printed";
}

TEST_F(DiagramPrintSetUp, MarginsBelowTheMinimumComeBack) {
    start(diagramWith(kObjects));
    HWND dialog = openSetup();
    ASSERT_TRUE(dialog);
    e2e::foreground(dialog);
    HWND left = GetDlgItem(dialog, ID_LEFT), top = GetDlgItem(dialog, ID_TOP), right = GetDlgItem(dialog, ID_RIGHT);
    // From "Skriv ut" on to the first edit, which selects its text; typed over, then a click on
    // the dialog elsewhere.
    stroke(VK_TAB);
    stroke(VK_TAB);
    stroke('1');
    stroke('0');
    ASSERT_EQ(waitText(left, L"10"), L"10");
    clickAt(dialog, 400, 260);
    EXPECT_EQ(waitText(left, L"25"), L"25");
    // Leaving an edit checks it too; a margin above the minimum stays.
    stroke(VK_TAB);
    stroke('7');
    ASSERT_EQ(waitText(top, L"7"), L"7");
    stroke(VK_TAB);
    EXPECT_EQ(waitText(top, L"25"), L"25");
    stroke('4');
    stroke('0');
    ASSERT_EQ(waitText(right, L"40"), L"40");
    stroke(VK_TAB);
    e2e::wake(dialog);
    EXPECT_TRUE(e2e::idleWithoutBox(*session_.q9, session_.main));
    EXPECT_EQ(text(right), L"40");
    press(dialog, ID_CANCEL);
    EXPECT_TRUE(gone(dialog));
}

TEST_F(DiagramPrintSetUp, HelpOverEachControlOpensItsAnchor) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install());
    // The page the program folder ships, which the program started from there opens.
    const std::wstring folder = q9drive::programFolder();
    const std::string page = readAll(folder + L"help\\Q9GuiDialogPrint.html");
    ASSERT_FALSE(page.empty()) << "no shipped help page for the print set-up";
    std::wstring log = q9drive::makeTempFolder(L"print-help-rec") + L"opened.txt";
    e2e::SessionStart how;
    how.tag = L"print-help";
    how.diagram = diagramWith(kObjects);
    how.fileName = L"Inköp.q9";
    how.env = {L"Q9_RECORD_FILE=" + log};
    session_ = e2e::startDiagram(how);
    ASSERT_TRUE(session_.main);
    HWND dialog = openSetup();
    ASSERT_TRUE(dialog);
    const struct {
        int id;
        const wchar_t *anchor;
    } cases[] = {{ID_LEFT, L"LMARGIN"}, {ID_BOTTOM, L"BMARGIN"}, {ID_PRINT, L"PRINT"},
                 {ID_FOOTER + 3, L"F_PAGE"}, {ID_ALTERNATE, L"ALTERNATING"}, {0, L"top"}};
    std::wstring want;
    for (const auto &c : cases) {
        EXPECT_NE(page.find("id=\"" + e2e::utf8(c.anchor) + "\""), std::string::npos) << "the page has no anchor "
                                                                                   << e2e::utf8(c.anchor);
        POINT p{560, 250}; // nothing there
        if (c.id) {
            RECT r;
            GetWindowRect(GetDlgItem(dialog, c.id), &r);
            p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        } else {
            ClientToScreen(dialog, &p);
        }
        e2e::pointerAt(dialog, p);
        PostMessageW(dialog, 0x004D /* WM_KEYF1 */, 0, 0);
        want += e2e::lower(folder + L"help\\Q9GuiDialogPrint.html#" + c.anchor) + L"\n";
        std::wstring got;
        for (DWORD t = GetTickCount(); GetTickCount() - t < 30000; q9drive::pause(100))
            if ((got = e2e::lower(e2e::recordedText(log, 100))) == want) break;
        EXPECT_EQ(got, want) << e2e::utf8(c.anchor);
    }
    press(dialog, ID_CANCEL);
    EXPECT_TRUE(gone(dialog));
}

class DiagramPrintJob : public DiagramPrint {};

TEST_F(DiagramPrintJob, CoverContentsAndSectionsWithHeaderAndFooter) {
    start(diagramWith(kObjects));
    std::vector<COLORREF> view = pixels(session_.diagram);
    const e2e::ViewMap map = e2e::readViewMap(*session_.q9, session_.diagram, session_.bar);
    ASSERT_TRUE(map.ok);
    std::string pdf = printed();
    ASSERT_FALSE(pdf.empty());
    // The document's name as the job has it (the driver puts a name beyond ASCII in brackets).
    std::string name = title(pdf);
    if (name.size() > 2 && name.front() == '(' && name.back() == ')') name = name.substr(1, name.size() - 2);
    EXPECT_EQ(name, "Inköp.q9");
    ASSERT_EQ(pages(pdf), 5); // cover, contents, the diagram, the process, the store
    EXPECT_EQ(printedLines(pdf, 1), (std::vector<std::string>{"Inköp"}));
    EXPECT_EQ(printedLines(pdf, 2), (std::vector<std::string>{"Inköp - Inköp", "Innehållsförteckning",
                                                                     "Inköp - 'Inköp'", "p1 - 'Granska'",
                                                                     "s1 - 'Arkiv'", "1"}));
    std::vector<std::string> process = printedLines(pdf, 4, true);
    for (const char *want : {"Inköp - Inköp", "Process 'Granska'", "Egenskaper för 'Granska'",
                             "Beteckning: Granska", "Beskrivning: COMMAND FORMFEED", "C:\\data\\",
                             "HEADING H1 rubrik", "Inflöden (1): Kund --> Ord", "Attribut till 'Granska'",
                             "Kolumn: Totalt", "Värde: 18000", "Formel: $Kostnad * $Antal",
                             "Grannar till 'Granska'", "Flöde 'Ord'", "Kund --> Ord --> Granska", "Terminal 'Kund'",
                             "3"})
        EXPECT_NE(std::find(process.begin(), process.end(), want), process.end()) << want;
    EXPECT_EQ(printedLines(pdf, 5).back(), "4");
    // The window shows what it showed before. (Under Wine the main window comes over its own
    // diagram windows when a dialog of it closes; the diagram is brought forward again.)
    BringWindowToTop(session_.diagram);
    std::vector<COLORREF> now;
    e2e::waitFor([&] { return (now = pixels(session_.diagram)) == view; });
    EXPECT_TRUE(now == view) << "the diagram window shows another view";
    // Its objects are where the window shows them: the pointer over the process finds it.
    EXPECT_TRUE(e2e::pointAt(*session_.q9, session_.diagram, session_.bar, map, 620, 370, L"process"));
}

TEST_F(DiagramPrintJob, AlternatingHeaderChangesSides) {
    start(diagramWith(kObjects));
    HWND dialog = openSetup();
    ASSERT_TRUE(dialog);
    // Only the page number in the header, alternating.
    for (int id : {(int)ID_HEADER, ID_FOOTER + 3, ID_HEADER + 3, (int)ID_ALTERNATE}) press(dialog, id);
    e2e::waitFor([&] { return checked(dialog, ID_HEADER + 3) && checked(dialog, ID_ALTERNATE) && !checked(dialog, ID_HEADER); });
    ASSERT_TRUE(checked(dialog, ID_HEADER + 3) && checked(dialog, ID_ALTERNATE) && !checked(dialog, ID_HEADER));
    before_ = pdfs();
    press(dialog, ID_PRINT);
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    for (int page = 2; page <= 4; ++page) {
        double number = -1;
        for (const Word &w : words(pdf, page))
            if (w.text == std::to_string(page - 1) && w.yMin < 100) number = w.xMin;
        ASSERT_GE(number, 0) << page;
        if (page % 2 == 0) EXPECT_GT(number, 595 / 2.0) << "page " << page << " at the right";
        else EXPECT_LT(number, 595 / 4.0) << "page " << page << " at the left";
    }
}

// With -debug an entry of the print that the program had not installed would stop it with
// "System panic": a whole print with every header item asks for all of them.
TEST_F(DiagramPrintJob, UnderDebugEveryEntryOfThePrintIsInstalled) {
    start(diagramWith(kObjects), L"Inköp.q9", L"", L"-debug ");
    HWND dialog = openSetup();
    ASSERT_TRUE(dialog);
    for (int id : {ID_HEADER + 1, ID_HEADER + 2}) press(dialog, id);
    e2e::waitFor([&] { return checked(dialog, ID_HEADER + 1) && checked(dialog, ID_HEADER + 2); });
    ASSERT_TRUE(checked(dialog, ID_HEADER + 1) && checked(dialog, ID_HEADER + 2));
    before_ = pdfs();
    press(dialog, ID_PRINT);
    std::string pdf = waitForPdf();
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(e2e::noBoxFor(*session_.q9, 1000));
    std::vector<std::string> contents = printedLines(pdf, 2);
    ASSERT_FALSE(contents.empty());
    EXPECT_TRUE(std::regex_match(contents[0], std::regex("Inköp - Inköp [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}")))
        << contents[0];
}

// What is not white below the title, where the picture is: its box in pixels of the page. The
// title ends above 29 % of the page's height, the picture begins below it.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
};
Box pictureBox(const Picture &p) {
    Box b;
    for (int y = p.height * 29 / 100; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) < 240) {
                if (b.left < 0 || x < b.left) b.left = x;
                if (x > b.right) b.right = x;
                if (b.top < 0) b.top = y;
                b.bottom = y;
            }
    return b;
}

TEST_F(DiagramPrintJob, CoverPictureEnlargedAtMostEightTimesAndCentredOrReducedFromTheLeft) {
    const int dpi = 50;
    const double dots = dpi / 25.4; // pixels a millimetre
    const struct {
        const char *name;
        std::string objects;
        double width; // of the process outlines' box, in pixels
        bool centred;
    } cases[] = {
        // 100 x 50 units: 130 x 80 with the picture's margins, eight times as large.
        {"small", "process p1 500 300 600 350 0 0 16777215\nattribut\nprocess_info x x 0 0 1 0 0 0 0 0 0\n",
         8 * 100 * dpi / 300.0, true},
        {"large",
         "process p1 100 100 200 150 0 0 16777215\nattribut\nprocess_info x x 0 0 1 0 0 0 0 0 0\n"
         "process p2 2800 1800 2900 1850 0 0 16777215\nattribut\nprocess_info y y 0 0 1 0 0 0 0 0 0\n",
         -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(diagramWith(c.objects, c.centred ? "0 0 2000 1500" : "0 0 3000 2000"));
        std::string pdf = printed();
        ASSERT_FALSE(pdf.empty());
        Picture page = render(pdf, 1, dpi);
        ASSERT_GT(page.width, 0);
        Box b = pictureBox(page);
        ASSERT_GE(b.left, 0) << "no picture";
        const double margin = 25 * dots;
        if (c.centred) {
            EXPECT_NEAR(b.right - b.left, c.width, 3);
            EXPECT_NEAR((b.left + b.right) / 2.0, page.width / 2.0, 3);
        } else {
            // Reduced to the width: from the left margin (the margin around the objects aside)
            // to the right one.
            EXPECT_NEAR(b.left, margin, 6);
            EXPECT_NEAR(b.right, page.width - margin, 6);
        }
        e2e::closeProgram(session_, e2e::Answer::No);
        session_ = e2e::DiagramSession();
    }
}

// The report asks for Times New Roman; where the system lacks it (Wine on Debian) it must still
// get a face of that family, a serif one, never the default sans face.
TEST_F(DiagramPrintJob, EveryTextOfTheReportIsInASerifFace) {
    start(diagramWith(kObjects));
    std::string pdf = printed();
    ASSERT_FALSE(pdf.empty());
    const std::vector<std::string> names = fontNames(pdf);
    ASSERT_FALSE(names.empty());
    for (const std::string &name : names)
        EXPECT_TRUE(name.find("Serif") != std::string::npos || name.find("Times") != std::string::npos)
            << name << " is not a serif face";
}

// The picture is in the print colours, as a marked diagram always printed: a process in the
// diagram's background colour, whose name shows only while it is marked or under the pointer,
// prints white with its name, marked or not.
TEST_F(DiagramPrintJob, CoverPictureIsInPrintColoursWithTheNamesMarkedOrNot) {
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "everything marked" : "nothing marked");
        start(diagramWith("process p1 100 100 700 500 0 0 10284011\n"
                          "attribut\n"
                          "process_info Granska Granska 0 0 0 0 0 0 0 0 0\n"));
        // The pointer on the empty board, away from the process.
        RECT client{};
        GetClientRect(session_.diagram, &client);
        ASSERT_TRUE(e2e::moveMouseUntilShown(*session_.q9, session_.diagram, session_.bar, client.right - 10,
                                             client.bottom - 10));
        if (marked) {
            e2e::bringForward(*session_.q9, session_.diagram);
            withCtrl('A');
            e2e::wake(session_.diagram);
            EXPECT_TRUE(e2e::idleWithoutBox(*session_.q9, session_.main));
        }
        std::string pdf = printed();
        ASSERT_FALSE(pdf.empty());
        Picture page = render(pdf, 1, 100);
        ASSERT_GT(page.width, 0);
        // The process's outline is the picture; inside it, away from the outline, its fill and
        // its name.
        Box b = pictureBox(page);
        ASSERT_GE(b.left, 0) << "no picture";
        const int insetX = (b.right - b.left) / 6, insetY = (b.bottom - b.top) / 6;
        int inside = 0, filled = 0, dark = 0;
        for (int y = b.top + insetY; y < b.bottom - insetY; ++y)
            for (int x = b.left + insetX; x < b.right - insetX; ++x) {
                ++inside;
                const int grey = page.at(x, y);
                if (grey >= 200 && grey < 245) ++filled; // the background colour, grey 226
                if (grey < 128) ++dark;
            }
        ASSERT_GT(inside, 1000);
        EXPECT_LT(filled, inside / 20) << "filled with the background colour";
        EXPECT_GT(dark, 20) << "no name";
        e2e::closeProgram(session_, e2e::Answer::No);
        session_ = e2e::DiagramSession();
    }
}

TEST_F(DiagramPrintJob, BorderAloneGivesTheTitleAloneAndOneSection) {
    start(diagramWith(""));
    std::string pdf = printed();
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(pages(pdf), 3);
    EXPECT_EQ(printedLines(pdf, 1), (std::vector<std::string>{"Inköp"}));
    EXPECT_EQ(pictureBox(render(pdf, 1, 50)).left, -1) << "a picture of nothing";
    std::vector<std::string> border = printedLines(pdf, 3, true);
    EXPECT_NE(std::find(border.begin(), border.end(), "Diagramversion: 1.0"), border.end());
    EXPECT_EQ(border.back(), "2");
}

TEST_F(DiagramPrintJob, OneMarkedProcessGivesOneEntryAndItsSection) {
    start(diagramWith("process p1 500 300 750 450 0 0 10284011\n"
                      "instream f1\n"
                      "attribut\n"
                      "process_info Granska Granska 0 0 1 0 0 0 0 0 0\n"
                      "terminal t1 100 100 300 200 0 15658734\n"
                      "outstream f1\n"
                      "attribut\n"
                      "flow f1 300 150 400 150 400 380 500 380 0\n"
                      "attribut\n"));
    // Ctrl+A marks the process and the terminal on its flow, which prints in its section.
    e2e::bringForward(*session_.q9, session_.diagram);
    withCtrl('A');
    // Real keys: taken once the program has read its messages on past them.
    e2e::wake(session_.diagram);
    EXPECT_TRUE(e2e::idleWithoutBox(*session_.q9, session_.main));
    EXPECT_TRUE(e2e::idleWithoutBox(*session_.q9, session_.main));
    std::string pdf = printed();
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(pages(pdf), 3);
    EXPECT_EQ(printedLines(pdf, 2), (std::vector<std::string>{"Inköp - Inköp", "Innehållsförteckning",
                                                                     "p1 - 'Granska'", "1"}));
}

TEST_F(DiagramPrintJob, APrintMessageNoDialogAskedForPrintsNothing) {
    start(diagramWith(kObjects));
    before_ = pdfs();
    PostMessageW(session_.main, WM_APP, 3, 0);
    EXPECT_TRUE(nothingPrinted(4000));
    EXPECT_TRUE(e2e::noBoxFor(*session_.q9, 500));
}

class NoPrinterReport : public DiagramPrint {};

TEST_F(NoPrinterReport, TheDialogOpensAndSkrivUtSaysSo) {
    start(diagramWith(kObjects));
    HWND dialog = openSetup();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(GetDlgItem(dialog, ID_LEFT)), L"25");
    press(dialog, ID_PRINT);
    q9drive::Box box;
    ASSERT_TRUE(session_.q9->waitBox(box, 15000));
    EXPECT_EQ(box.title, L"Q9 - fel vid utskrift");
    EXPECT_EQ(box.text, L"Kunde inte skriva ut.\n\nKontrollera skrivaren och försök igen.\n\n");
    session_.q9->answer(box, IDOK);
    EXPECT_TRUE(nothingPrinted(2000));
}

} // namespace
