// End to end: the tabbed property window of processes, stores, resources, advanced flows and the
// diagram: its tabs, title and closed fields per kind, OK that commits the working copy, Avbryt
// and the close box that ask only after a change, the attribute question, the size that fits the
// work area, and the keys (TAB, Ctrl+TAB, F1).
#include <gtest/gtest.h>

#include "e2e.h"
#include "html_handler.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using e2e::replaceOnce;
using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;

// The shipped example with its flow f1 made "Avancerat"; edit() changes it further.
std::string fixture(void (*edit)(std::string &) = nullptr) {
    std::string t = e2e::exampleDiagram();
    t.erase(t.rfind("checksum "));
    replaceOnce(t, "flow f1 251 260 320 260 320 340 400 340 0\n", "flow f1 251 260 320 260 320 340 400 340 1\n");
    if (edit) edit(t);
    return e2e::signDiagram(t);
}

Session start(const wchar_t *tag, const std::string &diagram = fixture()) {
    e2e::SessionStart how;
    how.tag = tag;
    how.diagram = diagram;
    return e2e::startDiagram(how);
}

// Opens the window of the object at the model point: by a double click, or (command != 0) by
// the context menu's "Ändra uppgifter" once the object is current.
HWND openAt(Session &r, const e2e::ViewMap &map, int mx, int my, const wchar_t *noun, int command = 0) {
    const std::vector<HWND> before = r.q9->windows();
    if (command == 42170) {
        // As a right click on the empty board: over no object first.
        RECT c{};
        GetClientRect(r.diagram, &c);
        if (!e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, 3, c.bottom - 3)) return nullptr;
        if (!e2e::postCommandWhenReady(*r.q9, r.main, command, r.diagram)) return nullptr;
        return e2e::waitNewWindow(*r.q9, L"ObjectDialog", before);
    }
    if (!e2e::pointAt(*r.q9, r.diagram, r.bar, map, mx, my, noun)) return nullptr;
    const POINT p = map.client(mx, my);
    if (command) {
        if (!e2e::postCommandWhenReady(*r.q9, r.main, command, r.diagram)) return nullptr;
    } else {
        r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
        r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
    }
    return e2e::waitNewWindow(*r.q9, L"ObjectDialog", before);
}

void setText(HWND w, const wchar_t *text) {
    SendMessageTimeoutW(w, WM_SETTEXT, 0, (LPARAM)text, SMTO_ABORTIFHUNG, 3000, nullptr);
}

bool checked(HWND box) {
    DWORD_PTR v = 0;
    SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 3000, &v);
    return v == BST_CHECKED;
}

HWND tabOf(HWND dialog) { return e2e::childOfClass(dialog, WC_TABCONTROLW); }
int tabCount(HWND dialog) {
    DWORD_PTR n = 0;
    SendMessageTimeoutW(tabOf(dialog), TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 3000, &n);
    return (int)n;
}

Box answerBox(Session &r, int id) { return e2e::answerBox(*r.q9, id); }

bool noBoxFor(Session &r, DWORD ms) { return e2e::noBoxFor(*r.q9, ms); }

struct KindCase {
    const wchar_t *noun;
    int x, y, command;
    const wchar_t *title; // after "Diagram Orderflode.q9, uppgifter för "
    std::vector<const wchar_t *> tabs;
    std::vector<int> ticked, clear; // kind controls of the property page
};
const std::vector<const wchar_t *> kSix = {L" Egenskaper ", L" Attribut ", L" Ägare ",
                                           L" Ansvarig ",   L" Service ",  L" Inställningar "};
const KindCase kKinds[] = {
    {L"process", 525, 375, 0, L"en process Mottagning", kSix, {301, 302, 305}, {300, 303, 304, 306, 309}},
    {L"lager", 200, 250, 0, L"ett lager Order", kSix, {302}, {300}},
    {L"resurs", 550, 650, 0, L"en resurs Lager", kSix, {302}, {300, 307}},
    {L"flöde", 320, 300, 0, L"ett flöde Order",
     {L" Egenskaper ", L" Attribut ", L" Ägare ", L" Ansvarig ", L" Service ", L" Inställningar ", L" Flödesinnehåll "},
     {},
     {308}},
    {L"diagram", 0, 0, 42170, L"ett diagram Orderflöde",
     {L" Egenskaper ", L" Attribut ", L" Ägare ", L" Ansvarig ", L"Författare", L" Inställningar "},
     {320, 322},
     {321, 323}},
};

} // namespace

TEST(TabbedDialog, EachKindOpensItsTabsClosedFieldsAndGoesWithoutAQuestion) {
    Session r = start(L"tabbedkinds");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    for (const KindCase &k : kKinds) {
        SCOPED_TRACE(e2e::utf8(k.noun));
        HWND d = openAt(r, map, k.x, k.y, k.noun, k.command);
        ASSERT_TRUE(d);
        EXPECT_EQ(Q9::title(d), std::wstring(L"Diagram Orderflode.q9, uppgifter för ") + k.title);
        ASSERT_EQ(tabCount(d), (int)k.tabs.size());
        for (int i = 0; i < tabCount(d); ++i) EXPECT_EQ(e2e::tabText(*r.q9, tabOf(d), i), k.tabs[i]) << i;
        HWND page = e2e::shownPage(d);
        ASSERT_TRUE(page);
        // Read-only, not disabled: the text is drawn black.
        for (int id : {210, 220}) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, id))) << id;
            EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & ES_READONLY) << id;
        }
        e2e::paintNow(d);
        EXPECT_TRUE(e2e::waitFor([&] { return e2e::pixelsOfColour(GetDlgItem(page, 210), RGB(0, 0, 0)) > 0; }, 5000))
            << "the designation is not drawn black";
        for (int id : k.ticked) {
            EXPECT_TRUE(checked(GetDlgItem(page, id))) << id;
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        }
        for (int id : k.clear) {
            ASSERT_TRUE(GetDlgItem(page, id)) << id;
            EXPECT_FALSE(checked(GetDlgItem(page, id))) << id;
        }
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 400)));
        for (int id : {503, 505, 506}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        // Unchanged: Avbryt closes it without a question and the diagram takes input again.
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(e2e::waitGone(d));
        EXPECT_TRUE(noBoxFor(r, 300));
        EXPECT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 550, 650, L"resurs")) << "the lock came down";
    }
    EXPECT_FALSE(e2e::diagramChanged(r));
    EXPECT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"process")) << "the lock came down";
    e2e::closeProgram(r);
}

namespace {
// The label the state path names for the process under the pointer ("" when none).
std::wstring processLabelAt(Session &r, const e2e::ViewMap &map, int mx, int my) {
    if (!e2e::pointAt(*r.q9, r.diagram, r.bar, map, mx, my, L"process")) return L"";
    return e2e::processEntry(r.q9->statusText(r.bar, 0));
}

// The attribute "Kvot" of p2 divides by zero: its box comes whenever the formulas are computed.
void divisionInP2(std::string &t) {
    replaceOnce(t, "process_notes 1\n", "process_attributes\n2\n1\n1\nID\np2\n\n\n\n0\n2\nKvot\n\n\n$ID / 0\n\nprocess_notes 1\n");
}
} // namespace

TEST(TabbedDialog, OkCommitsTheCopyMarksTheTitleOnceAndALayerlessObjectStays) {
    Session r = start(L"tabbedok", fixture(divisionInP2));
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);

    // No layer: OK refuses and the window stays; Avbryt asks, "Nej" drops the change.
    HWND d = openAt(r, map, 200, 250, L"lager");
    ASSERT_TRUE(d);
    HWND page = e2e::showTabPage(d, 5);
    ASSERT_TRUE(checked(GetDlgItem(page, 311)));
    SendMessageTimeoutW(GetDlgItem(page, 311), BM_SETCHECK, BST_UNCHECKED, 0, SMTO_ABORTIFHUNG, 3000, nullptr);
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    Box b = answerBox(r, IDOK);
    EXPECT_EQ(b.title, L"Information");
    EXPECT_EQ(b.text, L"Ett objekt måste tillhöra minst ett skikt.");
    EXPECT_TRUE(e2e::answered(d));
    EXPECT_TRUE(IsWindow(d));
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    b = answerBox(r, IDNO);
    EXPECT_EQ(b.text, L"Vill du spara ändringarna i flikarna?");
    // Every window that goes has the diagram compute its formulas: p2's division speaks.
    EXPECT_EQ(answerBox(r, IDOK).title, L"Q9 - formelfel, division med 0");
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_FALSE(e2e::diagramChanged(r));
    EXPECT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 200, 250, L"lager")) << "still on its layer";

    // A new designation: the title takes its '*' once; OK commits and the formulas are computed anew.
    // Its formulas were computed when the last window went: opening computes nothing.
    d = openAt(r, map, 1025, 575, L"process");
    ASSERT_TRUE(d);
    const std::wstring title = Q9::title(d);
    page = e2e::shownPage(d);
    setText(GetDlgItem(page, 210), L"Packning");
    EXPECT_EQ(Q9::title(d), title + L"*");
    setText(GetDlgItem(page, 210), L"Packning2");
    EXPECT_EQ(Q9::title(d), title + L"*") << "one mark";
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    b = answerBox(r, IDOK);
    EXPECT_EQ(b.title, L"Q9 - formelfel, division med 0") << "the diagram computes its formulas when the window goes";
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(e2e::diagramChanged(r));
    EXPECT_EQ(processLabelAt(r, map, 1025, 575), L"-!-process Packning2");
    e2e::closeProgram(r);
}

TEST(TabbedDialog, AvbrytAndTheCloseBoxAskOnlyAfterAChange) {
    Session r = start(L"tabbedask");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    // Unchanged, the close box asks nothing either.
    HWND d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(noBoxFor(r, 300));

    // Changed: Avbryt asks with three buttons; "Avbryt" keeps the window, "Nej" drops the change.
    d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    setText(GetDlgItem(e2e::shownPage(d), 210), L"Inkommen");
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    Box b = answerBox(r, IDCANCEL);
    EXPECT_EQ(b.title, L"Q9");
    EXPECT_EQ(b.text, L"Vill du spara ändringarna i flikarna?");
    EXPECT_EQ(b.buttons.size(), 3u);
    EXPECT_TRUE(e2e::answered(d));
    EXPECT_TRUE(IsWindow(d));
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    answerBox(r, IDNO);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_FALSE(e2e::diagramChanged(r));
    EXPECT_EQ(processLabelAt(r, map, 525, 375), L"-!-process Mottagning");

    // An unapplied attribute row asks first; "Ja" counts as the answer to the tabs' question,
    // and with nothing else changed the window just goes.
    d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    HWND page = e2e::showTabPage(d, 1);
    setText(GetDlgItem(page, 211), L"Ny rad");
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    b = answerBox(r, IDYES);
    EXPECT_EQ(b.title, L"Information");
    EXPECT_EQ(b.text, L"Ett attribut är under uppdatering. Vill du spara ändringarna?");
    EXPECT_EQ(b.buttons.size(), 3u);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(noBoxFor(r, 300));
    // A row without a name asks nothing.
    d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    page = e2e::showTabPage(d, 1);
    setText(GetDlgItem(page, 211), L"");
    setText(GetDlgItem(page, 221), L"utan namn");
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(noBoxFor(r, 300));
    // With a change on another page as well, "Ja" commits it: the row is asked about once.
    d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    setText(GetDlgItem(e2e::shownPage(d), 210), L"Mottagen");
    page = e2e::showTabPage(d, 1);
    setText(GetDlgItem(page, 211), L"Ny rad");
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    b = answerBox(r, IDYES);
    EXPECT_EQ(b.text, L"Ett attribut är under uppdatering. Vill du spara ändringarna?");
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(noBoxFor(r, 300)) << "asked again";
    EXPECT_EQ(processLabelAt(r, map, 525, 375), L"-!-process Mottagen");

    // The close box asks the same; "Ja" commits.
    d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    setText(GetDlgItem(e2e::shownPage(d), 210), L"Inkommen");
    PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    b = answerBox(r, IDYES);
    EXPECT_EQ(b.text, L"Vill du spara ändringarna i flikarna?");
    EXPECT_EQ(b.buttons.size(), 3u);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(e2e::diagramChanged(r));
    EXPECT_EQ(processLabelAt(r, map, 525, 375), L"-!-process Inkommen");

    // While the diagram window closes (by its close box: a close from outside leaves a held
    // diagram open), the question has "Ja" and "Nej" only.
    d = openAt(r, map, 1025, 575, L"process");
    ASSERT_TRUE(d);
    setText(GetDlgItem(e2e::shownPage(d), 210), L"Plockning");
    PostMessageW(r.diagram, WM_SYSCOMMAND, SC_CLOSE, 0);
    b = answerBox(r, IDNO);
    EXPECT_EQ(b.text, L"Vill du spara ändringarna i flikarna?");
    EXPECT_EQ(b.buttons.size(), 2u);
    EXPECT_TRUE(e2e::waitGone(d));
    EXPECT_TRUE(e2e::waitGone(r.diagram));
    e2e::closeProgram(r);
}

TEST(TabbedDialog, TheWindowFitsTheWorkAreaAndTheKeysMoveThroughPagesAndControls) {
    Session r = start(L"tabbedkeys");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    HWND d = openAt(r, map, 525, 375, L"process");
    ASSERT_TRUE(d);
    RECT w{}, area{}, client{}, ok{};
    GetWindowRect(d, &w);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_TRUE(w.left >= area.left && w.top >= area.top && w.right <= area.right && w.bottom <= area.bottom)
        << w.left << "," << w.top << "-" << w.right << "," << w.bottom;
    GetClientRect(d, &client);
    for (int id : {IDOK, IDCANCEL}) {
        GetWindowRect(GetDlgItem(d, id), &ok);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT *>(&ok), 2);
        EXPECT_TRUE(ok.right <= client.right && ok.bottom <= client.bottom) << id;
    }
    EXPECT_TRUE(e2e::waitFor([&] {
        SetForegroundWindow(d);
        return GetForegroundWindow() == d;
    }));
    auto press = [](std::initializer_list<WORD> held, WORD vk) {
        std::vector<INPUT> in;
        auto add = [&](WORD k, bool up) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = k;
            i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            in.push_back(i);
        };
        for (WORD h : held) add(h, false);
        add(vk, false);
        add(vk, true);
        for (WORD h : held) add(h, true);
        SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
    };
    auto focusId = [&]() { return GetDlgCtrlID(e2e::focusOf(*r.q9, d)); };
    // Without references the focus starts in the designation, not on an empty list. TAB skips
    // the closed controls: the two read-only fields, the list, the two texts that may open, OK,
    // Avbryt, around.
    ASSERT_EQ(focusId(), 210);
    for (int want : {220, 400, 500, 501, IDOK, IDCANCEL, 210}) {
        press({}, VK_TAB);
        EXPECT_TRUE(e2e::waitFor([&] { return focusId() == want; }, 5000)) << want << ", not " << focusId();
    }
    press({VK_SHIFT}, VK_TAB);
    EXPECT_TRUE(e2e::waitFor([&] { return focusId() == IDCANCEL; }, 5000)) << focusId();
    // Ctrl+TAB to the next page, wrapping at the last; Ctrl+Shift+TAB back from the first.
    HWND tab = tabOf(d);
    auto selected = [&]() {
        DWORD_PTR i = 0;
        SendMessageTimeoutW(tab, TCM_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 3000, &i);
        return (int)i;
    };
    struct Step {
        std::initializer_list<WORD> held;
        int page;
        const char *what;
    } steps[] = {{{VK_CONTROL}, 1, "the next"},
                 {{VK_CONTROL, VK_SHIFT}, 0, "back"},
                 {{VK_CONTROL, VK_SHIFT}, 5, "from the first to the last"},
                 {{VK_CONTROL}, 0, "from the last to the first"}};
    for (const Step &step : steps) {
        press(step.held, VK_TAB);
        EXPECT_TRUE(e2e::waitFor([&] { return selected() == step.page; }, 5000)) << step.what << ": " << selected();
        // The page of that tab is built before the next key is read.
        EXPECT_TRUE(e2e::answered(d));
    }
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    e2e::closeProgram(r);
}

TEST(TabbedDialog, TheProgramHoldsThePageTemplatesTheMissingPictureAndTheHelpPages) {
    const std::wstring exe = q9drive::programFolder() + L"q9.exe";
    HMODULE m = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(m);
    for (const wchar_t *name : {L"TABDBPROPERTY", L"TABDBATTRIBUTE", L"TABDBOWNER", L"TABDBRESPONSIBLE", L"TABDBSERVICE",
                                L"TABDBOPTIONS", L"TABDBCONTENT", L"OBJECTDIALOG"})
        EXPECT_TRUE(FindResourceW(m, name, (LPCWSTR)RT_DIALOG)) << e2e::utf8(name);
    EXPECT_TRUE(FindResourceW(m, MAKEINTRESOURCEW(1003), (LPCWSTR)RT_DIALOG));
    HRSRC picture = FindResourceW(m, L"IDB_NOPIC", (LPCWSTR)RT_BITMAP);
    ASSERT_TRUE(picture);
    const BITMAPINFOHEADER *h = static_cast<const BITMAPINFOHEADER *>(LockResource(LoadResource(m, picture)));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->biWidth, 160);
    EXPECT_EQ(h->biHeight, 120);
    FreeLibrary(m);
    EXPECT_NE(GetFileAttributesW((q9drive::programFolder() + L"ingen bild.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    // The help pages of the window and its pages, with the anchors F1 opens.
    struct Page {
        const wchar_t *file;
        std::vector<const char *> anchors;
    } pages[] = {
        {L"Q9GuiObjectL.html", {"OK", "BIGPICTURE"}},
        {L"Q9GuiDialogProperty.html", {"LISTREF", "BUTTONSTART"}},
        {L"Q9GuiDialogAttribute.html", {"LISTVIEW"}},
        {L"Q9GuiDialogRole.html", {"EDITNAME"}},
        {L"Q9GuiDialogSettings.html", {"CHECKL"}},
        {L"Q9GuiDialogContent.html", {"PRODTREE"}},
    };
    for (const Page &p : pages) {
        const std::string html = q9drive::readFile(q9drive::programFolder() + L"help\\" + p.file);
        EXPECT_FALSE(html.empty()) << e2e::utf8(p.file);
        for (const char *a : p.anchors)
            EXPECT_NE(html.find(std::string("id=\"") + a + "\""), std::string::npos) << e2e::utf8(p.file) << " #" << a;
    }
}

// The window is three quarters of the diagram's drawing area (its screen-sized back buffer) high
// and wide, centred below the main window's toolbar, and every control of every page lies inside
// it, clear of the others.
TEST(TabbedDialog, TheWindowIsThreeQuartersOfTheScreenAndLeavesTheMenuFree) {
    Session r = start(L"tabbedsize");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    HWND d = openAt(r, map, 320, 300, L"flöde");
    ASSERT_TRUE(d);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    RECT w{}, client{};
    GetWindowRect(d, &w);
    EXPECT_EQ(w.bottom - w.top, screenH * 3 / 4);
    EXPECT_EQ(w.right - w.left, screenW * 3 / 4);
    GetClientRect(r.main, &client);
    MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    EXPECT_GE(w.top, client.top) << "over the main window's menu";
    for (int i = 0; i < tabCount(d); ++i) {
        HWND page = e2e::showTabPage(d, i);
        ASSERT_TRUE(page) << i;
        RECT inner{};
        GetWindowRect(page, &inner);
        GetClientRect(d, &client);
        MapWindowPoints(d, nullptr, reinterpret_cast<POINT *>(&client), 2);
        EXPECT_TRUE(inner.left >= client.left && inner.right <= client.right && inner.bottom <= client.bottom) << i;
        std::vector<std::pair<int, RECT>> shown;
        for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c)) continue;
            RECT cr{};
            GetWindowRect(c, &cr);
            EXPECT_TRUE(cr.left >= inner.left && cr.top >= inner.top && cr.right <= inner.right && cr.bottom <= inner.bottom)
                << "page " << i << " control " << GetDlgCtrlID(c);
            shown.push_back({GetDlgCtrlID(c), cr});
        }
        // The pages with a list or a long text give it the height: nothing empty below.
        if (i == 0 || i == 1 || i == 6) {
            LONG lowest = inner.top;
            for (const auto &c : shown) lowest = std::max(lowest, c.second.bottom);
            EXPECT_LT(inner.bottom - lowest, 30) << "page " << i << " leaves its foot empty";
        }
        const std::vector<int> over = e2e::controlsOverPainting(page);
        EXPECT_TRUE(over.empty()) << "page " << i << ": control " << over.front() << " over a painted text";
        RECT both{};
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(IntersectRect(&both, &shown[a].second, &shown[b].second))
                    << "page " << i << ": control " << shown[a].first << " over " << shown[b].first;
    }
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    closeProgram(r);
}
