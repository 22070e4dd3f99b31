// End to end, at each desktop size the program is tried at: what a command shows on the state
// path for its dialog or box goes when that goes (Arkiv, Öppna with a read's box; a cancelled
// Stäng diagramgrupp), and "Om Q9" closes with Esc and its close box.
#include <gtest/gtest.h>

#include "e2e.h"

#include <string>

namespace {

using q9drive::Q9;
using Session = e2e::DiagramSession;
using e2e::diagramTitled;
using e2e::waitFor;

class ScreenState : public e2e::AtDesktopSize {};

// Ctrl+O struck for real.
void ctrlO() {
    e2e::keyStroke(VK_CONTROL, true);
    e2e::strike('O');
    e2e::keyStroke(VK_CONTROL, false);
}

} // namespace

// Kalkyl.q9 active, then Ctrl+O, each time choosing another diagram (the last one's read stops
// at a box on a line it cannot read): the state path names the diagram that opened and nothing
// of the dialog or the read, though the diagram window that the dialog's or the box's end
// activated pushed its name while their names were still on the path.
TEST_P(ScreenState, OpeningADiagramLeavesNothingOfTheOpenDialogOnThePath) {
    Session r = e2e::startWith(L"statepath-open", {L"Kalkyl.q9"});
    ASSERT_TRUE(r.q9 && r.main && r.diagram);
    std::string misread = e2e::exampleDiagram(L"Verkstad.q9");
    misread.erase(misread.rfind("checksum "));
    const struct {
        const wchar_t *name;
        std::string bytes;
    } files[] = {{L"Reklamation", e2e::exampleDiagram(L"Reklamation.q9")},
                 {L"Verkstad", e2e::exampleDiagram(L"Verkstad.q9")},
                 {L"Felrad", e2e::signDiagram(misread + "ingen sådan rad\n")}};
    for (const auto &f : files) {
        SCOPED_TRACE(e2e::utf8(f.name));
        const std::wstring name = std::wstring(f.name) + L".q9";
        q9drive::writeFile(r.folder + name, f.bytes);
        ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
        ctrlO();
        ASSERT_TRUE(r.q9->fileDialog(L"Q9 - Öppna Diagram", r.folder + name, true));
        HWND opened = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (q9drive::Box box; r.q9->waitBox(box, 0);) r.q9->answer(box, box.buttons.front().id);
            return (opened = diagramTitled(*r.q9, f.name)) != nullptr && e2e::idleWithoutBox(*r.q9, r.main, 2000);
        }));
        const std::wstring path = e2e::settled(*r.q9, r.main, [&] { return r.q9->statusText(r.bar, 0); });
        EXPECT_EQ(path.find(L"Väljer diagramfil"), std::wstring::npos) << e2e::utf8(path);
        EXPECT_EQ(path.find(L"läser fil"), std::wstring::npos) << e2e::utf8(path);
        EXPECT_EQ(path.rfind(L"Ritbordet-!-diagram " + name, 0), 0u) << e2e::utf8(path);
        r.diagram = opened;
    }
    e2e::closeProgram(r);
}

// Arkiv, Stäng diagramgrupp with a diagram of the group open, its question answered Avbryt: the
// state path names the group and the diagram as before and nothing of the close, though the
// diagram's activation after the box pushed its name above the close's.
TEST_P(ScreenState, ACancelledGroupCloseLeavesThePathAsItWas) {
    Session r = e2e::startWith(L"statepath-group", {L"Orderflode.q9"});
    ASSERT_TRUE(r.q9 && r.main && r.diagram);
    const std::wstring group = r.folder + L"lista.pws";
    q9drive::writeFile(group, e2e::cp1252(r.folder + L"Orderflode.q9") + "\r\n");
    r.q9->postCommand(r.main, 40080); // Arkiv, Öppna diagramgrupp
    ASSERT_TRUE(r.q9->fileDialog(L"Q9 - Öppna diagramgrupp", group, true));
    ASSERT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    const std::wstring before = e2e::settled(*r.q9, r.main, [&] { return r.q9->statusText(r.bar, 0); });
    ASSERT_NE(before.find(L"diagram Orderflode.q9"), std::wstring::npos) << e2e::utf8(before);
    r.q9->postCommand(r.main, 40100); // Arkiv, Stäng diagramgrupp
    const q9drive::Box box = e2e::answerBox(*r.q9, IDCANCEL);
    EXPECT_EQ(box.text, L"Vill du stänga alla diagramfönster?");
    ASSERT_TRUE(e2e::bringForward(*r.q9, r.diagram));
    const std::wstring after = e2e::settled(*r.q9, r.main, [&] { return r.q9->statusText(r.bar, 0); });
    EXPECT_EQ(after, before);
    e2e::closeProgram(r);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreenState, ::testing::ValuesIn(e2e::kDesktopSizes), e2e::atSizeName);

// "Om Q9" from the Help menu closes with Esc and with Alt+F4 (its close box), as with Stäng.
TEST_P(ScreenState, EscAndTheCloseBoxCloseTheAboutBox) {
    Session r = e2e::startWith(L"about-esc", {L"Kalkyl.q9"});
    ASSERT_TRUE(r.q9 && r.main);
    const struct {
        const char *what;
        void (*strike)();
    } keys[] = {{"Esc", [] { e2e::strike(VK_ESCAPE); }},
                {"Alt+F4", [] {
                     e2e::keyStroke(VK_MENU, true);
                     e2e::strike(VK_F4);
                     e2e::keyStroke(VK_MENU, false);
                 }}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.what);
        const std::vector<HWND> before = r.q9->windows();
        // Once the last one's loop has ended: a command given under it does nothing.
        ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 40420)); // Hjälp, Om Q9
        HWND about = e2e::waitNewWindow(*r.q9, L"#32770", before);
        ASSERT_TRUE(about);
        EXPECT_EQ(Q9::title(about), L"Om Q9 Lens");
        e2e::foreground(about);
        k.strike();
        e2e::wake(about);
        EXPECT_TRUE(e2e::waitGone(about));
        if (IsWindow(about)) PostMessageW(about, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(e2e::waitGone(about));
    }
    e2e::closeProgram(r);
}
