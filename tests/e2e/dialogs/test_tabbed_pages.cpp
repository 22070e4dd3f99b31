// End to end: the pages of the tabbed property window. Pictures in the frame and on a person
// page as the screen shows them (centred, clipped, the built-in picture for a missing, unreadable,
// network or device path, the error box); the text buttons by the diagram's development mode, the
// log's new time line and one editor a kind; the references (the item of a reference without a
// caption left out, "Öppna referens" through the program registered for the file, the summary
// popup, a path too long for the shell); person fields and paths shown as they stand, an unset
// time as no date; F1 over the shipped help pages.
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using e2e::replaceOnce;
using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;

std::string narrow(const std::wstring &w) {
    std::string s;
    for (wchar_t c : w) s += (char)c; // the paths of the tests are plain ASCII
    return s;
}

// A 24-bit bitmap file of w x h whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
std::string bitmap(int w, int h, const std::function<uint32_t(int, int)> &colour) {
    const int row = (w * 3 + 3) & ~3;
    const uint32_t size = 54 + (uint32_t)row * h;
    std::string b(size, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = (char)(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, size), put32(10, 54), put32(14, 40), put32(18, (uint32_t)w), put32(22, (uint32_t)h);
    b[26] = 1, b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            const int at = 54 + (h - 1 - y) * row + 3 * x;
            b[at] = (char)(c & 0xFF), b[at + 1] = (char)((c >> 8) & 0xFF), b[at + 2] = (char)((c >> 16) & 0xFF);
        }
    return b;
}

// Pixel (x, y) of a 24-bit bitmap file as 0xRRGGBB.
uint32_t bitmapPixel(const std::string &b, int x, int y) {
    auto get32 = [&](int at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | (unsigned char)b[at + i];
        return v;
    };
    const int w = (int)get32(18), h = (int)get32(22), row = (w * 3 + 3) & ~3;
    const int at = (int)get32(10) + (h - 1 - y) * row + 3 * x;
    return ((unsigned char)b[at + 2] << 16) | ((unsigned char)b[at + 1] << 8) | (unsigned char)b[at];
}

const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kMagenta = 0xFF00FF, kCyan = 0x00FFFF;

std::string exampleWith(const std::function<void(std::string &)> &edit) {
    std::string t = e2e::exampleDiagram();
    t.erase(t.rfind("checksum "));
    replaceOnce(t, "flow f1 251 260 320 260 320 340 400 340 0\n", "flow f1 251 260 320 260 320 340 400 340 1\n");
    edit(t);
    return e2e::signDiagram(t);
}

Session start(const wchar_t *tag, const std::string &diagram, const std::wstring &exe = L"",
              const std::vector<std::wstring> &env = {}) {
    e2e::SessionStart how;
    how.tag = tag;
    how.diagram = diagram;
    how.exe = exe;
    how.env = env;
    return e2e::startDiagram(how);
}

// Pointed at and double-clicked; once more when no window came (on a loaded machine the pointer's
// report can come after the click, which then fell on the board; an open window locks the diagram,
// so a second click never opens a second one).
HWND openAt(Session &r, const e2e::ViewMap &map, int mx, int my, const wchar_t *noun) {
    const std::vector<HWND> before = r.q9->windows();
    for (int i = 0; i < 2; ++i) {
        if (!e2e::pointAt(*r.q9, r.diagram, r.bar, map, mx, my, noun)) continue;
        const POINT p = map.client(mx, my);
        r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
        r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
        if (HWND w = e2e::waitNewWindow(*r.q9, L"ObjectDialog", before, 10000)) return w;
    }
    return nullptr;
}

HWND openDiagramObject(Session &r) {
    const std::vector<HWND> before = r.q9->windows();
    RECT c{};
    GetClientRect(r.diagram, &c);
    if (!e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, 3, c.bottom - 3)) return nullptr;
    if (!e2e::postCommandWhenReady(*r.q9, r.main, 42170, r.diagram)) return nullptr;
    return e2e::waitNewWindow(*r.q9, L"ObjectDialog", before);
}

bool checked(HWND box) {
    DWORD_PTR v = 0;
    SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 3000, &v);
    return v == BST_CHECKED;
}

Box answerBox(Session &r, int id) { return e2e::answerBox(*r.q9, id); }

bool noBoxFor(Session &r, DWORD ms) { return e2e::noBoxFor(*r.q9, ms); }

void cancel(Session &r, HWND d) {
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(d));
}

// The client area of the window on screen, once it has been brought forward and painted and
// shows what `ready` looks for (the display takes the drawing in its own time).
struct Shot {
    std::vector<DWORD> pixels;
    int width = 0, height = 0;
    DWORD at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height ? pixels[(size_t)y * width + x] : 0xFFFFFFFF; }
};
Shot shoot(HWND top, HWND window, const std::function<bool(const Shot &)> &ready) {
    // Above every other window for the copy (another process may not take the foreground).
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    e2e::answered(top);
    Shot s;
    e2e::waitFor([&] {
        s.pixels = e2e::clientPixels(window, &s.width);
        s.height = s.width ? (int)(s.pixels.size() / s.width) : 0;
        return ready(s);
    }, 10000);
    SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (getenv("Q9_SHOT")) {
        static int n = 0;
        q9drive::writeFile(q9drive::makeTempFolder(L"shots") + L"shot" + std::to_wstring(n++) + L".bmp",
                           bitmap(s.width, s.height, [&](int x, int y) { return (uint32_t)s.at(x, y); }));
    }
    return s;
}

// The picture frame of the window's client area: left, top, right, bottom.
RECT frameOf(HWND d) {
    RECT c{};
    GetClientRect(d, &c);
    return RECT{(c.right - 10) * 65 / 100 + 12, 12, c.right - 14, c.bottom - 194};
}

} // namespace

TEST(TabbedPages, PicturesAreCentredClippedOrReplacedByTheBuiltInOne) {
    const std::wstring folder = q9drive::makeTempFolder(L"tabbedpictures");
    q9drive::writeFile(folder + L"small.bmp", bitmap(40, 30, [](int, int) { return kRed; }));
    q9drive::writeFile(folder + L"big.bmp", bitmap(600, 700, [](int x, int y) { return x >= 590 && y >= 690 ? kBlue : kGreen; }));
    q9drive::writeFile(folder + L"person.bmp", bitmap(200, 300, [](int x, int y) { return x < 70 && y < 95 ? kMagenta : kCyan; }));
    q9drive::writeFile(folder + L"text.bmp", "no picture in here\n");
    const std::string f = narrow(folder);
    const std::string diagram = exampleWith([&](std::string &t) {
        replaceOnce(t, "process_pictures 2 1\n1\nmottagning.bmp\n",
                    "process_pictures 2 1\n2\n" + f + "small.bmp\n" + f + "person.bmp\n");
        replaceOnce(t, "process_notes 1\n", "process_pictures 1 1\n1\n" + f + "big.bmp\nprocess_notes 1\n");
        replaceOnce(t, "store_reference\n", "store_pictures 1 1\n1\n" + f + "saknas.bmp\nstore_reference\n");
        replaceOnce(t, "resource_info Lagerpersonal Lager 1718000500 0 1 0\n",
                    "resource_info Lagerpersonal Lager 1718000500 0 1 0\nresource_pictures 1 1\n1\n" + f + "text.bmp\n");
        replaceOnce(t, "resource_info Transportör Transport 1718000600 1 1 0\n",
                    "resource_info Transportör Transport 1718000600 1 1 0\nresource_pictures 1 1\n1\n\\\\server\\share\\x.bmp\n");
        replaceOnce(t, "border_fritext 2\n", "border_pictures 1 1\n1\n\\\\.\\COM1\nborder_fritext 2\n");
    });
    Session r = start(L"tabbedpictures", diagram);
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);

    // Smaller than the frame: in its middle.
    HWND d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    RECT fr = frameOf(d);
    const int x0 = fr.left + (fr.right - fr.left - 40) / 2, y0 = fr.top + (fr.bottom - fr.top - 30) / 2;
    Shot s = shoot(d, d, [&](const Shot &shot) { return shot.at(x0, y0) == kRed; });
    // The sunken edge lies around (x - 2, y - 2) to (x + width, y + height): its right and
    // bottom lines cover the picture's last two columns and rows.
    EXPECT_EQ(s.at(x0, y0), kRed);
    EXPECT_EQ(s.at(x0 + 37, y0 + 27), kRed);
    EXPECT_NE(s.at(x0 + 39, y0 + 10), kRed);
    EXPECT_NE(s.at(x0 - 3, y0 + 10), kRed);
    EXPECT_NE(s.at(x0 + 42, y0 + 10), kRed);
    // The owner's picture of 200 x 300 shows its top left 70 x 95 pixels at (355, 175).
    HWND page = e2e::showTabPage(d, 2);
    s = shoot(d, page, [](const Shot &shot) { return shot.at(355, 175) == kMagenta; });
    EXPECT_EQ(s.at(355, 175), kMagenta);
    EXPECT_EQ(s.at(422, 267), kMagenta);
    EXPECT_NE(s.at(427, 200), kCyan) << "clipped at 70";
    EXPECT_NE(s.at(380, 272), kCyan) << "clipped at 95";
    cancel(r, d);

    // Larger than the frame: from its top left corner, cut at its right and bottom.
    d = openAt(r, map, 1025, 575, L"process");
    ASSERT_TRUE(d);
    fr = frameOf(d);
    s = shoot(d, d, [&](const Shot &shot) { return shot.at(fr.left, fr.top) == kGreen; });
    EXPECT_EQ(s.at(fr.left, fr.top), kGreen);
    EXPECT_EQ(s.at(fr.right - 3, fr.bottom - 3), kGreen) << "the blue corner lies beyond the frame";
    EXPECT_NE(s.at(fr.right + 2, fr.top + 20), kGreen);
    EXPECT_NE(s.at(fr.left + 20, fr.bottom + 2), kGreen);
    cancel(r, d);

    // Missing, not a picture, a network path, a device: the built-in picture, a box only for the second.
    const std::string nopic = q9drive::readFile(q9drive::programFolder() + L"ingen bild.bmp");
    ASSERT_GT(nopic.size(), 54u);
    struct Case {
        const char *what;
        int x, y;
        const wchar_t *noun;
        bool box;
    } cases[] = {
        {"missing", 200, 250, L"lager", false},
        {"text file", 550, 650, L"resurs", true},
        {"network path", 1500, 1100, L"resurs", false},
        {"device", 0, 0, L"diagram", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        d = c.x ? openAt(r, map, c.x, c.y, c.noun) : openDiagramObject(r);
        if (c.box) {
            Box b = answerBox(r, IDOK);
            EXPECT_EQ(b.title, L"Q9 - problem vid inläsning av bildfil");
            EXPECT_EQ(b.text.find(L"Kunde inte öppna den angivna bildfilen."), 0u) << e2e::utf8(b.text);
            if (!d) d = e2e::waitNewWindow(*r.q9, L"ObjectDialog", {});
        } else {
            EXPECT_TRUE(noBoxFor(r, 300));
        }
        ASSERT_TRUE(d);
        fr = frameOf(d);
        const int px = fr.left + (fr.right - fr.left - 160) / 2, py = fr.top + (fr.bottom - fr.top - 120) / 2;
        auto sameAsBuiltIn = [&](const Shot &s) {
            int same = 0;
            for (int y = 0; y < 118; y += 7)
                for (int x = 0; x < 158; x += 9) same += s.at(px + x, py + y) == bitmapPixel(nopic, x, y);
            return same;
        };
        s = shoot(d, d, [&](const Shot &shot) { return sameAsBuiltIn(shot) == 17 * 18; });
        const int same = sameAsBuiltIn(s);
        EXPECT_EQ(same, 17 * 18) << "the built-in picture, centred";
        cancel(r, d);
    }
    e2e::closeProgram(r);
}

TEST(TabbedPages, TheTextButtonsFollowTheDevelopmentModeAndTheLogStartsANewLine) {
    struct Mode {
        const char *what, *words; // Projekt, Produktion, Planering, Presentation
        bool description, notes, log;
    } modes[] = {
        {"Planering", "0 0 1 0", true, true, false},
        {"Projekt", "1 0 0 0", true, true, false},
        {"Produktion", "0 1 0 0", false, true, true},
        {"no mode", "0 0 0 0", true, true, true},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.what);
        const std::string diagram = exampleWith([&](std::string &t) {
            replaceOnce(t, "border_info Orderflöde Orderflöde 1718000000 1 0 1 0 2 3\n",
                        std::string("border_info Orderflöde Orderflöde 1718000000 ") + m.words + " 2 3\n");
            replaceOnce(t, "process_logg 1\n", "process_notes 1\nEn anteckning.\nprocess_logg 1\n");
        });
        Session r = start(L"tabbedmodes", diagram);
        ASSERT_TRUE(r.diagram && r.bar);
        const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
        HWND d = openAt(r, map, 525, 375, L"process");
        ASSERT_TRUE(d);
        HWND page = e2e::shownPage(d);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, 500)) != 0, m.description);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, 501)) != 0, m.notes);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, 507)) != 0, m.log);
        if (m.log && !m.description) {
            // Produktion: the notes open read-only, the log with a new line stamped with the time.
            std::vector<HWND> before = r.q9->windows();
            PostMessageW(page, WM_COMMAND, 501, 0);
            HWND notes = e2e::waitNewWindow(*r.q9, L"EditClass", before);
            ASSERT_TRUE(notes);
            EXPECT_EQ(Q9::title(notes), L"Diagram Orderflode.q9, anteckningar för en process Mottagning");
            EXPECT_TRUE(GetWindowLongW(GetDlgItem(notes, 42004), GWL_STYLE) & ES_READONLY);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 501)));
            before = r.q9->windows();
            PostMessageW(page, WM_COMMAND, 507, 0);
            HWND log = e2e::waitNewWindow(*r.q9, L"EditClass", before);
            ASSERT_TRUE(log);
            EXPECT_EQ(Q9::title(log), L"Diagram Orderflode.q9, logg för en process Mottagning");
            const std::wstring text = Q9::title(GetDlgItem(log, 42004));
            const std::wstring head = L"2024-06-10 Rutinen infördes.\r\n";
            ASSERT_EQ(text.compare(0, head.size(), head), 0) << e2e::utf8(text);
            const std::wstring stamp = text.substr(head.size());
            ASSERT_EQ(stamp.size(), 17u) << e2e::utf8(stamp);
            for (size_t i = 0; i < stamp.size(); ++i) {
                const wchar_t want = L"dddd-dd-dd dd:dd:"[i];
                if (want == L'd') EXPECT_TRUE(iswdigit(stamp[i])) << e2e::utf8(stamp);
                else EXPECT_EQ(stamp[i], want) << e2e::utf8(stamp);
            }
            // One editor a kind: a second press opens nothing until that one has gone.
            before = r.q9->windows();
            PostMessageW(page, WM_COMMAND, 507, 0);
            EXPECT_EQ(e2e::waitNewWindow(*r.q9, L"EditClass", before, 800), nullptr);
            PostMessageW(log, WM_COMMAND, 42002, 0);
            EXPECT_TRUE(e2e::waitGone(log));
            EXPECT_TRUE(e2e::waitFor([&] { return IsWindowEnabled(GetDlgItem(page, 507)) != 0; }, 5000));
            EXPECT_TRUE(IsWindow(notes));
        }
        // Avbryt closes the window's editors with it.
        cancel(r, d);
        for (HWND w : r.q9->windows()) EXPECT_NE(Q9::className(w), L"EditClass");
        EXPECT_FALSE(e2e::diagramChanged(r));
        e2e::closeProgram(r);
    }
}

TEST(TabbedPages, ReferencesOpenThroughTheShellAndShowTheirSummary) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install());
    const std::wstring folder = q9drive::makeTempFolder(L"tabbedrefs");
    const std::wstring log = folder + L"opened.txt";
    const std::string f = narrow(folder);
    q9drive::writeFile(folder + L"rutin.html", "<html></html>");
    const std::string longPath = "C:\\" + std::string(993, 'a') + ".doc";
    const std::string diagram = exampleWith([&](std::string &t) {
        replaceOnce(t, "process_logg 1\n",
                    "process_reference\n2\n2\n\n" + f + "utan.html\n3\nRutin\n" + f + "rutin.html\nGäller från juni.\nprocess_logg 1\n");
        replaceOnce(t, "process_notes 1\n", "process_reference\n1\n2\nLång\n" + longPath + "\nprocess_notes 1\n");
    });
    Session r = start(L"tabbedrefs", diagram, L"", {L"Q9_RECORD_FILE=" + log});
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    // A path longer than the shell takes gets the reference's own box.
    HWND d = openAt(r, map, 1025, 575, L"process");
    ASSERT_TRUE(d);
    PostMessageW(e2e::shownPage(d), WM_COMMAND, 504, 0);
    Box b = answerBox(r, IDOK);
    EXPECT_EQ(b.title, L"Q9: Internt fel");
    EXPECT_EQ(b.text, L"Dokumentreferensen är för lång (1000 tecken).\nMax längd är 260 tecken.");
    cancel(r, d);

    d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    HWND page = e2e::shownPage(d);
    HWND combo = GetDlgItem(page, 400);
    DWORD_PTR items = 0;
    SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 3000, &items);
    EXPECT_EQ(items, 1u) << "a reference without a caption gets no item";
    EXPECT_EQ(Q9::title(combo), L"Rutin");
    EXPECT_EQ(e2e::focusOf(*r.q9, d), combo) << "a list with references takes the focus";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 504)));
    // The summary lines of the chosen reference in a popup while the list is down.
    SendMessageTimeoutW(combo, CB_SHOWDROPDOWN, TRUE, 0, SMTO_ABORTIFHUNG, 3000, nullptr);
    HWND popup = nullptr;
    EXPECT_TRUE(e2e::waitFor(
        [&] {
            for (HWND w : r.q9->windows())
                if (Q9::className(w) == L"Edit" && IsWindowVisible(w)) popup = w;
            return popup && Q9::title(popup) == L"Gäller från juni.\r\n";
        },
        5000));
    ASSERT_TRUE(popup);
    EXPECT_EQ(Q9::title(popup), L"Gäller från juni.\r\n");
    SendMessageTimeoutW(combo, CB_SHOWDROPDOWN, FALSE, 0, SMTO_ABORTIFHUNG, 3000, nullptr);
    EXPECT_TRUE(e2e::waitGone(popup));
    // "Öppna referens" opens the chosen item's own reference, not the one before it that has
    // no caption.
    DeleteFileW(log.c_str());
    PostMessageW(page, WM_COMMAND, 504, 0);
    EXPECT_EQ(e2e::lower(e2e::recordedText(log, 8000)), e2e::lower(folder + L"rutin.html\n"));
    cancel(r, d);
    e2e::closeProgram(r);
}

TEST(TabbedPages, PersonsPathsAndStatusWordsShowAsTheyStandAndOkChangesNothing) {
    const std::wstring program = e2e::makeProgramFolder(L"tabbedpersons", {{L"language.txt", "Logistik:Logistics\n"}});
    const std::string department(30, 'L');
    const std::string diagram = exampleWith([&](std::string &t) {
        replaceOnce(t, "process_responsible 20\n1\nANSVARIG.NAMN=Erik Lund\n",
                    "process_responsible 20\n2\nANSVARIG.NAMN=Erik Lund\nANSVARIG.AVDELNING=" + department + "\n");
        replaceOnce(t, "process_pictures 2 1\n1\nmottagning.bmp\n", "process_pictures 2 11\n2\na.bmp\nb.bmp\n");
        replaceOnce(t, "process_info Plocka^och^packa Plock 1718000400 0 1 0 1 0 0 0 0\n",
                    "process_info Plocka^och^packa Plock -5 0 1 0 1 0 0 2 0\n");
    });
    Session r = start(L"tabbedpersons", diagram, program + L"q9.exe");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);

    // The diagram's owner: a value that is a term of the language table stays as it is.
    HWND d = openDiagramObject(r);
    ASSERT_TRUE(d);
    HWND page = e2e::showTabPage(d, 2);
    EXPECT_EQ(Q9::title(GetDlgItem(page, 100)), L"Anna Berg");
    EXPECT_EQ(Q9::title(GetDlgItem(page, 150)), L"Logistik");
    EXPECT_EQ(Q9::title(GetDlgItem(page, 110)), L"");
    // The number the file gives with the list ("border_owner 10") is no time: no date.
    EXPECT_EQ(Q9::title(GetDlgItem(page, 1100)), L"Senast ändrad: ");
    // The fields are read-only, so they show their text black; the mail button stays closed.
    for (int id : {100, 110, 150, 120, 130, 140, 160, 170, 180, 190}) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & ES_READONLY) << id;
    }
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 800)));
    e2e::paintNow(d);
    EXPECT_TRUE(e2e::waitFor([&] { return e2e::pixelsOfColour(GetDlgItem(page, 100), RGB(0, 0, 0)) > 0; }, 5000))
        << "the name is not drawn black";
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::waitGone(d));

    // A value longer than the field takes by typing, shown whole; the layers and paths of p1.
    d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    page = e2e::showTabPage(d, 3);
    EXPECT_EQ(Q9::title(GetDlgItem(page, 150)), std::wstring(department.begin(), department.end()));
    EXPECT_EQ(Q9::title(GetDlgItem(page, 100)), L"Erik Lund");
    EXPECT_EQ(Q9::title(GetDlgItem(page, 1100)), L"Senast ändrad: "); // "process_responsible 20"
    page = e2e::showTabPage(d, 5);
    EXPECT_EQ(Q9::title(GetDlgItem(page, 1100)), L"Senast ändrad: "); // "process_pictures 2 11"
    const wchar_t *paths[4] = {L"a.bmp", L"b.bmp", L"", L""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Q9::title(GetDlgItem(page, 600 + 10 * i)), paths[i]) << i;
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, 600 + 10 * i), GWL_STYLE) & ES_READONLY) << i;
    }
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(checked(GetDlgItem(page, 310 + n)), n == 1 || n == 5) << n;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 310 + n))) << n;
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 310))) << "the caption is not closed";
    EXPECT_EQ(Q9::title(GetDlgItem(page, 310)), L"Visa process i skikt");
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::waitGone(d));

    // A status word of 2 shows ticked and stays; a time stamp without a local time shows no date.
    d = openAt(r, map, 1025, 575, L"process");
    ASSERT_TRUE(d);
    page = e2e::shownPage(d);
    EXPECT_TRUE(checked(GetDlgItem(page, 305)));
    EXPECT_EQ(Q9::title(GetDlgItem(page, 1100)), L"Senast ändrad: ");
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(noBoxFor(r, 300));
    EXPECT_FALSE(e2e::diagramChanged(r)) << "OK rewrote nothing";
    e2e::closeProgram(r);
}

TEST(TabbedPages, F1OverEachPageOpensItsAnchor) {
    e2e::HtmlHandler handler;
    ASSERT_TRUE(handler.install());
    const std::wstring log = q9drive::makeTempFolder(L"tabbedhelp_rec") + L"opened.txt";
    const std::wstring folder = e2e::makeProgramFolder(L"tabbedhelp", {}, {L"language.txt"});
    CreateDirectoryW((folder + L"help").c_str(), nullptr);
    for (const wchar_t *p : {L"Q9GuiDialogProperty.html", L"Q9GuiDialogAttribute.html", L"Q9GuiDialogRole.html",
                             L"Q9GuiDialogSettings.html", L"Q9GuiDialogContent.html", L"Q9GuiObjectL.html"}) {
        const std::wstring shipped = q9drive::programFolder() + L"help\\" + p;
        ASSERT_TRUE(CopyFileW(shipped.c_str(), (folder + L"help\\" + p).c_str(), FALSE)) << e2e::utf8(shipped);
    }
    e2e::SessionStart how;
    how.tag = L"tabbedhelp";
    how.exe = folder + L"q9.exe";
    how.env = {L"Q9_RECORD_FILE=" + log};
    how.diagram = exampleWith([](std::string &) {});
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    const std::wstring help = e2e::lower(folder + L"help\\");
    HWND d = openAt(r, map, 320, 300, L"flöde");
    ASSERT_TRUE(d);
    EXPECT_TRUE(e2e::waitFor([&] {
        SetForegroundWindow(d);
        return GetForegroundWindow() == d;
    }));
    struct Case {
        int page, id;
        const wchar_t *topic;
    } cases[] = {
        {0, 400, L"q9guidialogproperty.html#listref"},   {0, 504, L"q9guidialogproperty.html#buttonstart"},
        {1, 200, L"q9guidialogattribute.html#listview"}, {2, 100, L"q9guidialogrole.html#editname"},
        {5, 311, L"q9guidialogsettings.html#checkl"},    {6, 905, L"q9guidialogcontent.html#prodtree"},
    };
    for (const Case &c : cases) {
        HWND page = e2e::showTabPage(d, c.page);
        EXPECT_EQ(e2e::helpOver(d, GetDlgItem(page, c.id), log), help + c.topic + L"\n") << c.id;
    }
    EXPECT_EQ(e2e::helpOver(d, GetDlgItem(d, IDOK), log), help + L"q9guiobjectl.html#ok\n");
    // Right of the tab control, where the frame and the help's picture area meet.
    RECT tab{};
    GetWindowRect(e2e::childOfClass(d, WC_TABCONTROLW), &tab);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT *>(&tab), 2);
    POINT picture{std::max<LONG>(tab.right + 10, 505), 100};
    ASSERT_LT(picture.x, 740);
    ClientToScreen(d, &picture);
    EXPECT_EQ(e2e::helpAt(d, picture, log), help + L"q9guiobjectl.html#bigpicture\n");
    cancel(r, d);
    e2e::closeProgram(r);
}

// On the diagram at the reader's limits a process shows its change time on the first page and
// none on its person pages and its settings page, whose numbers in the file ("owner 7",
// "pictures 4 3") are no times.
TEST(TabbedPages, OnTheFullDiagramOnlyTheChangeTimeShowsADate) {
    e2e::SessionStart how;
    how.tag = L"tabbedfull";
    how.folder = q9drive::makeTempFolder(L"tabbedfull");
    how.path = e2e::writeFullDiagram(how.folder);
    how.cwd = how.folder;
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    HWND d = openAt(r, map, 200, 220, L"process");
    ASSERT_TRUE(d);
    EXPECT_NE(Q9::title(GetDlgItem(e2e::shownPage(d), 1100)).find(L" kl: "), std::wstring::npos);
    for (int tab : {2, 3, 4, 5}) {
        HWND page = e2e::showTabPage(d, tab);
        ASSERT_TRUE(page) << tab;
        EXPECT_EQ(Q9::title(GetDlgItem(page, 1100)), L"Senast ändrad: ") << tab;
    }
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    e2e::closeProgram(r);
}
