// End to end: the simple property windows of the six kinds (titles, fields, the input lock, no
// context menu under one, the save question, the changed mark), the direct event dialog of a
// marked event, the limit of 16, description editors from the context menu and Alt+Enter (close
// codes, the limit of 10; their printing is among the print tests), minimising the main window,
// and a closing diagram window that takes all of them with it.
#include <gtest/gtest.h>

#include "e2e.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;

const wchar_t kTitleStart[] = L"Diagram Orderflode.q9, ";

Session start(const wchar_t *tag, const std::wstring &options = L"") {
    e2e::SessionStart how;
    how.tag = tag;
    how.options = options;
    return e2e::startDiagram(how);
}

// The visible windows of a class whose title begins with the text.
std::vector<HWND> windowsOf(const Session &r, const wchar_t *cls, const std::wstring &title = kTitleStart) {
    std::vector<HWND> out;
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == cls && IsWindowVisible(w) && Q9::title(w).rfind(title, 0) == 0 &&
            !GetDlgItem(w, 0xFFFF)) // not a message box
            out.push_back(w);
    return out;
}

// A window of the class that is not among those there were, once built; NULL when none came.
HWND waitNew(const Session &r, const wchar_t *cls, const std::vector<HWND> &before) {
    return e2e::waitNewWindow(*r.q9, cls, before);
}

using e2e::waitGone;

bool checked(HWND box) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 3000, &r);
    return r == BST_CHECKED;
}

// Double-clicks the object of the kind at the model point; the property window, or NULL.
HWND openAt(Session &r, const e2e::ViewMap &map, int mx, int my, const wchar_t *noun) {
    const std::vector<HWND> before = windowsOf(r, L"#32770", L"");
    if (!e2e::pointAt(*r.q9, r.diagram, r.bar, map, mx, my, noun)) return nullptr;
    const POINT p = map.client(mx, my);
    r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
    return waitNew(r, L"#32770", before);
}

void key(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

Box answerBox(Session &r, int id) { return e2e::answerBox(*r.q9, id); }

// The pairs of the window's child controls that overlap, and the controls that reach into the
// etched frame of the layer group (which only its label and boxes may), as text.
std::string overlapsOf(HWND d) {
    const RECT group{536, 273, 686, 418};
    struct Control {
        int id;
        RECT r;
    };
    std::vector<Control> controls;
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT r{};
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT *>(&r), 2);
        controls.push_back({GetDlgCtrlID(c), r});
    }
    std::string out;
    RECT both{};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control &a = controls[i];
        const bool inGroup = a.id >= 42101 && a.id <= 42109;
        if (IntersectRect(&both, &a.r, &group) && !inGroup) out += std::to_string(a.id) + " in the layer group; ";
        if (inGroup && !(a.r.left > group.left && a.r.top > group.top && a.r.right < group.right && a.r.bottom < group.bottom))
            out += std::to_string(a.id) + " outside the layer group; ";
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (IntersectRect(&both, &a.r, &controls[j].r))
                out += std::to_string(a.id) + " over " + std::to_string(controls[j].id) + "; ";
    }
    return out;
}

struct KindCase {
    const wchar_t *noun;
    int x, y;
    const wchar_t *title; // after "Diagram Orderflode.q9, "
    const wchar_t *description;
    bool picture;
    int extraButton; // 42006 "Avancerat" of flows, 42010 "Attribut" of links
};
const KindCase kKinds[] = {
    {L"händelse", 180, 150, L"uppgifter för en händelse Kundorder inkommer", L"$: TIDPUNKT=08:00", true, 0},
    {L"signal", 330, 230, L"uppgifter för en signal Starta", L"", true, 0},
    {L"terminal", 1500, 850, L"uppgifter för en terminal Kund", L"Kunden får sin leverans.", false, 0},
    {L"referens", 1800, 740, L"uppgifter för en referens Fakturering", L"", true, 0},
    {L"länk", 535, 525, L"uppgifter för en länk Bemanning", L"", true, 42010},
    {L"flöde", 1270, 700, L"uppgifter för ett flöde Lev", L"Levereras med bud.", true, 42006},
};

} // namespace

TEST(SimpleDialogs, EachKindOpensItsWindowWithItsFieldsAndLocksTheDiagram) {
    Session r = start(L"simpledialog");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    for (const KindCase &k : kKinds) {
        SCOPED_TRACE(e2e::utf8(k.noun));
        HWND d = openAt(r, map, k.x, k.y, k.noun);
        ASSERT_TRUE(d);
        EXPECT_EQ(Q9::title(d), std::wstring(kTitleStart) + k.title);
        HWND designation = GetDlgItem(d, 42008);
        ASSERT_TRUE(designation);
        EXPECT_FALSE(IsWindowEnabled(designation));
        EXPECT_NE(std::wstring(k.title).find(Q9::title(designation)), std::wstring::npos) << e2e::utf8(Q9::title(designation));
        EXPECT_EQ(Q9::title(GetDlgItem(d, 42001)), L"OK");
        EXPECT_EQ(Q9::title(GetDlgItem(d, 42002)), L"Avbryt");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 42009)));
        EXPECT_TRUE(checked(GetDlgItem(d, 42101))) << "every object of the example is on layer 1";
        RECT client{}, box{};
        GetClientRect(d, &client);
        GetWindowRect(GetDlgItem(d, 42108), &box);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT *>(&box), 2);
        EXPECT_TRUE(box.right <= client.right && box.bottom <= client.bottom) << "all eight boxes show";
        EXPECT_EQ(overlapsOf(d), "") << "every control stands apart, the picture part below the layer group";
        EXPECT_FALSE(checked(GetDlgItem(d, 42102)));
        EXPECT_EQ(GetDlgItem(d, 42005) != nullptr, k.picture);
        EXPECT_EQ(GetDlgItem(d, 42003) != nullptr, k.picture);
        for (int extra : {42006, 42010}) EXPECT_EQ(GetDlgItem(d, extra) != nullptr, extra == k.extraButton) << extra;
        HWND editor = e2e::descendant(d, L"EditClass");
        ASSERT_TRUE(editor);
        HWND text = GetDlgItem(editor, 42004);
        ASSERT_TRUE(text);
        EXPECT_EQ(Q9::title(text), k.description);
        EXPECT_TRUE(GetWindowLongW(text, GWL_STYLE) & ES_READONLY);
        // The diagram takes no input while the window is up.
        const POINT process = map.client(525, 375);
        // The window takes the move (the driver posts one when the pointer's does not come), but
        // the locked state machine does not follow it onto the process.
        EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, process.x, process.y));
        EXPECT_FALSE(e2e::names(r.q9->statusText(r.bar, 0), L"process")) << e2e::utf8(r.q9->statusText(r.bar, 0));
        // Nothing changed: "Avbryt" closes it without a question, and the diagram is active again.
        PostMessageW(d, WM_COMMAND, 42002, 0);
        EXPECT_TRUE(waitGone(d));
        e2e::waitFor([&] { return GetForegroundWindow() == r.diagram; });
        EXPECT_EQ(GetForegroundWindow(), r.diagram) << e2e::utf8(Q9::className(GetForegroundWindow()));
        EXPECT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"process")) << "the lock came down";
    }
    EXPECT_FALSE(e2e::diagramChanged(r));
    e2e::closeProgram(r);
}

// While a property window holds the diagram's lock the diagram takes no input: neither the
// right button nor the menu key opens a context menu (whose "Ändra uppgifter" would open more
// windows on the object, and whose form entry would change the flow under it), and Alt+Enter
// opens no description editor. With the window closed the menu and the editor open again.
TEST(SimpleDialogs, NoContextMenuNorDescriptionWhileAPropertyWindowHoldsTheLock) {
    Session r = start(L"lockedmenu");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    HWND d = openAt(r, map, 1270, 700, L"flöde");
    ASSERT_TRUE(d);
    const std::vector<HWND> dialogs = windowsOf(r, L"#32770", L"");
    const POINT p = map.client(1270, 700);
    auto rightClick = [&] {
        r.q9->postMouse(r.diagram, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
        r.q9->postMouse(r.diagram, WM_RBUTTONUP, p.x, p.y);
    };
    const std::vector<HWND> editors = windowsOf(r, L"EditClass", L"");
    auto altEnter = [&] { PostMessageW(r.diagram, WM_SYSKEYDOWN, VK_RETURN, 1 << 29); };
    // One input at a time, each looked at alone: a menu one of them opened would take the keys
    // that follow and close.
    auto noMenu = [&](const char *input) {
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        const bool opened = e2e::menuOpen(*r.q9);
        EXPECT_FALSE(opened) << input << " opened a context menu under the property window";
        if (opened) {
            r.q9->postKey(r.diagram, VK_ESCAPE);
            e2e::waitFor([&] { return !e2e::menuOpen(*r.q9); });
        }
    };
    rightClick();
    noMenu("the right button");
    r.q9->postKey(r.diagram, VK_APPS, true);
    r.q9->postKey(r.diagram, VK_APPS, false);
    noMenu("the menu key");
    altEnter();
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_EQ(windowsOf(r, L"EditClass", L""), editors) << "a description editor opened under the property window";
    EXPECT_EQ(windowsOf(r, L"#32770", L""), dialogs) << "another window opened";
    PostMessageW(d, WM_COMMAND, 42002, 0);
    ASSERT_TRUE(waitGone(d));
    rightClick();
    EXPECT_TRUE(e2e::waitFor([&] { return e2e::menuOpen(*r.q9); })) << "no context menu once the lock is down";
    r.q9->postKey(r.diagram, VK_ESCAPE);
    EXPECT_TRUE(e2e::waitFor([&] { return !e2e::menuOpen(*r.q9); }));
    altEnter();
    HWND editor = waitNew(r, L"EditClass", editors);
    EXPECT_TRUE(editor) << "no description editor once the lock is down";
    if (editor) {
        PostMessageW(editor, WM_COMMAND, 42002, 0);
        EXPECT_TRUE(waitGone(editor));
    }
    e2e::closeProgram(r);
}

TEST(SimpleDialogs, TheSaveQuestionKeepsStoresOrForgetsAndTheDiagramTakesTheMark) {
    Session r = start(L"simplesave");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    HWND d = openAt(r, map, 1500, 850, L"terminal");
    ASSERT_TRUE(d);
    // No layer: neither "OK" nor a close lets it go.
    SendMessageW(GetDlgItem(d, 42101), BM_SETCHECK, BST_UNCHECKED, 0);
    PostMessageW(d, WM_COMMAND, 42001, 0);
    Box b = answerBox(r, IDOK);
    EXPECT_EQ(b.title, L"Information");
    EXPECT_EQ(b.text, L"Ett objekt måste tillhöra minst ett skikt.");
    PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    b = answerBox(r, IDOK);
    EXPECT_EQ(b.text, L"Ett objekt måste tillhöra minst ett skikt.");
    EXPECT_TRUE(IsWindow(d));
    // Layer 2 alone: the close asks; "Avbryt" keeps the window, "Nej" forgets the change.
    SendMessageW(GetDlgItem(d, 42102), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(d, WM_COMMAND, 42002, 0);
    b = answerBox(r, IDCANCEL);
    EXPECT_EQ(b.title, Q9::title(d));
    EXPECT_EQ(b.text, L"Vill du spara ändringarna?");
    EXPECT_EQ(b.buttons.size(), 3u);
    EXPECT_TRUE(IsWindow(d));
    PostMessageW(d, WM_COMMAND, 42002, 0);
    answerBox(r, IDNO);
    EXPECT_TRUE(waitGone(d));
    EXPECT_FALSE(e2e::diagramChanged(r));
    // Again, "Ja": the terminal goes to layer 2, which the diagram does not show.
    d = openAt(r, map, 1500, 850, L"terminal");
    ASSERT_TRUE(d);
    SendMessageW(GetDlgItem(d, 42101), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(GetDlgItem(d, 42102), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    answerBox(r, IDYES);
    EXPECT_TRUE(waitGone(d));
    EXPECT_TRUE(e2e::diagramChanged(r));
    // Off its place and back: entering tests the layers the diagram shows.
    RECT c{};
    GetClientRect(r.diagram, &c);
    EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, 3, c.bottom - 3));
    EXPECT_FALSE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 1500, 850, L"terminal")) << "hidden on layer 2";
    e2e::closeProgram(r);
}

TEST(SimpleDialogs, AMarkedEventOpensItsWindowDirectlyAndItGoesWithTheDiagram) {
    Session r = start(L"directdialog");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    // "Markera allt" (real keys: the window reads the keyboard state), then onto the event.
    for (WORD vk : {(WORD)VK_CONTROL, (WORD)'A'}) key(vk, true);
    for (WORD vk : {(WORD)'A', (WORD)VK_CONTROL}) key(vk, false);
    e2e::waitFor([&] { return r.q9->statusText(r.bar, 0).find(L"-!-markerad") != std::wstring::npos; });
    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 180, 150, L"händelse"));
    EXPECT_NE(r.q9->statusText(r.bar, 0).find(L"-!-markerad"), std::wstring::npos) << e2e::utf8(r.q9->statusText(r.bar, 0));
    const POINT p = map.client(180, 150);
    const std::vector<HWND> before = windowsOf(r, L"#32770", L"");
    r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
    HWND d = waitNew(r, L"#32770", before);
    ASSERT_TRUE(d) << e2e::utf8(r.q9->statusText(r.bar, 0));
    EXPECT_EQ(Q9::title(d), std::wstring(kTitleStart) + L"uppgifter för en händelse Kundorder inkommer");
    // Closing the diagram window closes it too, asking nothing of an unchanged object.
    PostMessageW(r.diagram, WM_SYSCOMMAND, SC_CLOSE, 0); // its close box
    EXPECT_TRUE(waitGone(r.diagram));
    EXPECT_FALSE(IsWindow(d));
    e2e::closeProgram(r);
}

TEST(SimpleDialogs, SixteenAreOpenAtMostAndAClosingDiagramTakesItsOwnAlong) {
    e2e::SessionStart how;
    how.tag = L"dialoglimit";
    how.folder = q9drive::makeTempFolder(how.tag);
    q9drive::writeFile(how.folder + L"Reklamation.q9", e2e::exampleDiagram(L"Reklamation.q9"));
    how.options = L"\"" + how.folder + L"Reklamation.q9\" ";
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    HWND other = nullptr;
    for (HWND w : r.q9->windows())
        if (Q9::className(w) == L"DiagramWindow") (Q9::title(w).find(L"Orderflode") != std::wstring::npos ? r.diagram : other) = w;
    ASSERT_TRUE(other && other != r.diagram) << "both diagrams open";
    e2e::bringForward(*r.q9, r.diagram);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 180, 150, L"händelse"));
    // "Ändra uppgifter" of the event's menu opens one more each time; the lock keeps the
    // event current meanwhile.
    auto openMore = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const std::vector<HWND> before = windowsOf(r, L"#32770", L"");
            PostMessageW(r.diagram, WM_COMMAND, 42240, 0);
            if (!waitNew(r, L"#32770", before)) return false;
        }
        return true;
    };
    ASSERT_TRUE(openMore(10));
    PostMessageW(r.diagram, WM_SYSCOMMAND, SC_CLOSE, 0); // its close box
    ASSERT_TRUE(waitGone(r.diagram));
    EXPECT_TRUE(windowsOf(r, L"#32770").empty()) << "every dialog went with its diagram";
    // The entries went too: the other diagram opens sixteen, and is refused the seventeenth.
    r.diagram = other;
    e2e::bringForward(*r.q9, other);
    const e2e::ViewMap second = e2e::readViewMap(*r.q9, other, r.bar);
    ASSERT_TRUE(second.ok);
    bool pointed = false;
    for (int y = 20; y < 400 && !pointed; y += 25)
        for (int x = 20; x < 700 && !pointed; x += 25) {
            if (!e2e::moveMouseUntilShown(*r.q9, other, r.bar, x, y)) continue;
            pointed = e2e::namesAnObject(r.q9->statusText(r.bar, 0)) && !e2e::names(r.q9->statusText(r.bar, 0), L"process") &&
                      !e2e::names(r.q9->statusText(r.bar, 0), L"lager") && !e2e::names(r.q9->statusText(r.bar, 0), L"resurs");
        }
    ASSERT_TRUE(pointed) << "an object of the simple kinds in the second diagram";
    auto openMoreIn = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const std::size_t before = windowsOf(r, L"#32770", L"Diagram Reklamation.q9").size();
            for (UINT id : {42240u}) PostMessageW(other, WM_COMMAND, id, 0);
            if (!e2e::waitFor([&] { return windowsOf(r, L"#32770", L"Diagram Reklamation.q9").size() > before; }))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(openMoreIn(16));
    PostMessageW(other, WM_COMMAND, 42240, 0);
    Box b = answerBox(r, IDOK);
    EXPECT_EQ(b.title, L"Q9: begränsning");
    EXPECT_EQ(b.text, L"Du kan max ha 16 objektsdialoger öppna samtidigt");
    EXPECT_EQ(windowsOf(r, L"#32770", L"Diagram Reklamation.q9").size(), 16u);
    e2e::closeProgram(r);
}

TEST(Editors, TheDescriptionOpensFromTheMenuAndAltEnterAndItsCloseCodesDecide) {
    Session r = start(L"editors");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"process"));
    std::vector<HWND> before = windowsOf(r, L"EditClass", L"");
    PostMessageW(r.diagram, WM_COMMAND, 43130, 0);
    HWND e = waitNew(r, L"EditClass", before);
    ASSERT_TRUE(e);
    EXPECT_EQ(Q9::title(e), L"Diagram Orderflode.q9, beskrivning för en process Mottagning");
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(e, 42004), GWL_STYLE) & ES_READONLY);
    for (int id : {42001, 42002, 42003}) EXPECT_TRUE(GetDlgItem(e, id)) << id;
    // "OK" stores the unchanged copy: no change reaches the diagram.
    PostMessageW(e, WM_COMMAND, 42001, 0);
    EXPECT_TRUE(waitGone(e));
    // Alt+Enter over the terminal; "Avbryt" of an unchanged text asks nothing.
    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 1500, 850, L"terminal"));
    before = windowsOf(r, L"EditClass", L"");
    PostMessageW(r.diagram, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    e = waitNew(r, L"EditClass", before);
    ASSERT_TRUE(e);
    EXPECT_EQ(Q9::title(e), L"Diagram Orderflode.q9, beskrivning för en terminal Kund");
    EXPECT_EQ(Q9::title(GetDlgItem(e, 42004)), L"Kunden får sin leverans.");
    PostMessageW(e, WM_COMMAND, 42002, 0);
    EXPECT_TRUE(waitGone(e));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 500));
    EXPECT_FALSE(e2e::diagramChanged(r));
    // The lock is down again: the cursor finds objects.
    EXPECT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"process"));
    e2e::closeProgram(r);
}

TEST(Editors, TenAreOpenAtMostTheyHideWithTheMainWindowAndGoWithTheirDiagram) {
    Session r = start(L"editorlimit");
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 1500, 850, L"terminal"));
    for (int i = 0; i < 10; ++i) {
        const std::vector<HWND> before = windowsOf(r, L"EditClass", L"");
        PostMessageW(r.diagram, WM_COMMAND, 43130, 0);
        ASSERT_TRUE(waitNew(r, L"EditClass", before)) << i;
    }
    PostMessageW(r.diagram, WM_COMMAND, 43130, 0);
    Box b = answerBox(r, IDOK);
    EXPECT_EQ(b.title, L"Q9: resursbrist");
    EXPECT_EQ(b.text, L"För många öppna editeringsfönster.\nStäng minst ett och försök igen.");
    HWND dialog = nullptr;
    {
        const std::vector<HWND> before = windowsOf(r, L"#32770", L"");
        ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 42610, r.diagram));
        dialog = waitNew(r, L"#32770", before);
        ASSERT_TRUE(dialog);
    }
    // Minimised, the main window hides them all; restored, it shows them again.
    PostMessageW(r.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    e2e::waitFor([&] { return windowsOf(r, L"EditClass").empty() && !IsWindowVisible(dialog); });
    EXPECT_TRUE(windowsOf(r, L"EditClass").empty());
    EXPECT_FALSE(IsWindowVisible(dialog));
    PostMessageW(r.main, WM_SYSCOMMAND, SC_RESTORE, 0);
    e2e::waitFor([&] { return windowsOf(r, L"EditClass").size() >= 10; });
    EXPECT_EQ(windowsOf(r, L"EditClass").size(), 10u);
    EXPECT_TRUE(IsWindowVisible(dialog));
    // The diagram window goes, and every editor and dialog of it with it, asking nothing.
    PostMessageW(r.diagram, WM_SYSCOMMAND, SC_CLOSE, 0); // its close box
    EXPECT_TRUE(waitGone(r.diagram));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(windowsOf(r, L"EditClass", L"").empty());
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 500));
    e2e::closeProgram(r);
}

TEST(SimpleDialogs, AMissingOrRefusedPictureShowsTheProgramsNoPictureImage) {
    std::string diagram = e2e::exampleDiagram();
    auto insertAfter = [&](const std::string &line, const std::string &added) {
        const std::size_t at = diagram.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        diagram.insert(at + line.size(), added);
    };
    insertAfter("event_designation Kundorder^inkommer\n", "event_picture saknas.bmp\n");
    insertAfter("signal_designation Starta\n", "signal_picture \\\\server\\share\\bild.bmp\n");
    e2e::SessionStart how;
    how.tag = L"nopicture";
    how.folder = q9drive::makeTempFolder(how.tag);
    how.diagram = e2e::signDiagram(diagram.substr(0, diagram.rfind("checksum ")));
    how.cwd = how.folder; // "ingen bild.bmp" comes from the program folder, by its full path
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    struct Case {
        const wchar_t *noun;
        int x, y;
        const wchar_t *name;
        bool picture;
    } cases[] = {
        {L"händelse", 180, 150, L"saknas.bmp", true},
        {L"signal", 330, 230, L"\\\\server\\share\\bild.bmp", true},
        {L"länk", 535, 525, L"", false},
    };
    for (const Case &c : cases) {
        HWND d = openAt(r, map, c.x, c.y, c.noun);
        ASSERT_TRUE(d) << e2e::utf8(c.noun);
        EXPECT_EQ(Q9::title(GetDlgItem(d, 42005)), c.name) << "the field shows the object's own name";
        EXPECT_EQ(GetPropW(d, L"picture") != nullptr, c.picture) << e2e::utf8(c.noun);
        PostMessageW(d, WM_COMMAND, 42002, 0);
        EXPECT_TRUE(waitGone(d));
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    }
    e2e::closeProgram(r);
}

namespace {
class PropertyWindowsAt : public e2e::AtDesktopSize {};
} // namespace

// With the diagram window low on the right of the board, an event's property window (double
// click) and a process's description editor (its context menu's Beskrivning) open whole on the
// board: never past its edge, over the status bar or off the screen.
TEST_P(PropertyWindowsAt, TheyOpenWholeOnTheBoard) {
    Session r = start(L"propertyplace");
    ASSERT_TRUE(r.diagram && r.bar);
    RECT board{};
    GetClientRect(r.main, &board);
    MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&board), 2);
    if (HWND toolbar = FindWindowExW(r.main, nullptr, L"ToolbarWindow32", nullptr)) board.top = e2e::windowRect(toolbar).bottom;
    if (HWND bar = FindWindowExW(r.main, nullptr, L"msctls_statusbar32", nullptr)) board.bottom = e2e::windowRect(bar).top;
    SetWindowPos(r.diagram, nullptr, board.right - 420, board.bottom - 300, 420, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(e2e::answered(r.diagram));
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    const struct {
        const char *what;
        int mx, my;
        const wchar_t *noun, *cls;
        bool editor; // by the context menu's Beskrivning, else by a double click
    } windows[] = {{"an event's property window", 180, 150, L"händelse", L"#32770", false},
                   {"a process's description editor", 525, 375, L"process", L"EditClass", true}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
        HWND opened = nullptr;
        if (w.editor) {
            ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, w.mx, w.my, w.noun));
            const std::vector<HWND> before = windowsOf(r, w.cls, L"");
            PostMessageW(r.diagram, WM_COMMAND, 43130, 0); // Beskrivning
            opened = waitNew(r, w.cls, before);
        } else {
            opened = openAt(r, map, w.mx, w.my, w.noun);
        }
        ASSERT_TRUE(opened);
        const RECT at = e2e::windowRect(opened);
        EXPECT_TRUE(at.left >= board.left && at.top >= board.top && at.right <= board.right && at.bottom <= board.bottom)
            << at.left << "," << at.top << "-" << at.right << "," << at.bottom << " on the board " << board.left << ","
            << board.top << "-" << board.right << "," << board.bottom;
        PostMessageW(opened, WM_COMMAND, 42002, 0); // Avbryt: nothing changed, nothing asked
        ASSERT_TRUE(waitGone(opened));
    }
    e2e::closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(Desktops, PropertyWindowsAt, ::testing::ValuesIn(e2e::kDesktopSizes), e2e::atSizeName);
