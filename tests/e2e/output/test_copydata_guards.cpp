// End to end: text commands that arrive while the program cannot take them: under a formula
// run's locked box, inside another box's loop, while a diagram is read (with the closes from
// outside that come meanwhile); and sizes and field values the commands refuse.
#include <gtest/gtest.h>

#include "e2e.h"

namespace {

using q9drive::Box;
using e2e::cp1252;

const int kCloseAll = 40530; // Fönster, Stäng alla

// The example with a formula of p1 that divides by 0: each run of the formulas stops at its box.
std::string dividingDiagram() {
    std::string t = e2e::exampleDiagram();
    t.erase(t.rfind("checksum "));
    e2e::replaceOnce(t, "process_attributes\n4\n", "process_attributes\n5\n");
    e2e::replaceOnce(t, "Kostnad gånger antal\nprocess p2 ", "Kostnad gånger antal\n0\n5\nKvot\n\n\n$Kostnad / 0\n\nprocess p2 ");
    return e2e::signDiagram(t);
}

// The reply of a command that shows no box; -1 when none came in time (a box it opened is
// answered with its first button).
LRESULT replyWithoutBox(e2e::DiagramSession &r, const std::string &line) {
    auto pending = r.q9->sendCopyDataAsync(r.main, line);
    if (pending->wait(10000)) return pending->reply();
    ADD_FAILURE() << line << ": no reply";
    Box b;
    while (!pending->wait(0) && r.q9->waitBox(b, 1000))
        r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    return -1;
}

// A box that opens over the one already up; NULL when none came in time.
HWND boxOver(const q9drive::Q9 &q9, HWND under) {
    HWND found = nullptr;
    e2e::waitFor(
        [&] {
            for (HWND w : q9.windows())
                if (w != under && q9drive::Q9::className(w) == L"#32770" && IsWindowVisible(w) && GetDlgItem(w, 0xFFFF))
                    found = w;
            return found != nullptr;
        },
        10000);
    return found;
}

RECT normalRect(HWND w) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(w, &wp);
    return wp.rcNormalPosition;
}

} // namespace

// A formula run's box holds its diagram: a command that would change it, import into it or close
// it replies 0 and does nothing (a deleted attribute under the run ended the program; an import
// started a second run inside the first one's box). Inside any box's loop the same. Free again,
// the commands work.
TEST(TextCommandGuards, NothingChangesADiagramUnderABox) {
    e2e::SessionStart how;
    how.tag = L"copydata_locks";
    how.diagram = dividingDiagram();
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    const std::string path = cp1252(r.folder) + "Orderflode";
    const std::wstring imported = r.folder + L"antal.imp";
    q9drive::writeFile(imported, "s ID=p1 Antal=20\r\n");
    const std::string import = "importera \"" + cp1252(imported) + "\"";
    const std::string changing[] = {
        "sätt attribut d ID=p1 Kvot=", "sätt attribut a ID=p1 Ny=1", import, "sätt fält ID=p1 Pågående=JA",
        "markera ID=p1", "avmarkera ID=p1", "centrera ID=p1", "logga ID=p1 en rad", "zooma 1", "diagram väx 5",
        "minimera " + path, "återställ " + path, "stäng " + path, "öppna " + path,
    };
    // The import computes the formulas again after it: the division's box.
    auto run = r.q9->sendCopyDataAsync(r.main, import);
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box, 20000));
    EXPECT_EQ(box.title, L"Q9 - formelfel, division med 0");
    for (const std::string &line : changing) EXPECT_EQ(replyWithoutBox(r, line), 0) << line;
    // "meddela" changes no diagram: its box shows inside the other.
    auto message = r.q9->sendCopyDataAsync(r.main, "meddela Send Titel inuti");
    Box inner;
    inner.window = boxOver(*r.q9, box.window);
    ASSERT_TRUE(inner.window);
    EXPECT_EQ(q9drive::Q9::title(inner.window), L"Titel");
    r.q9->answer(inner, IDOK);
    ASSERT_TRUE(message->wait(10000));
    EXPECT_EQ(message->reply(), 1);
    r.q9->answer(box, IDOK);
    for (Box b; !run->wait(0) && r.q9->waitBox(b, 1000);) r.q9->answer(b, IDOK);
    ASSERT_TRUE(run->wait(10000));
    EXPECT_EQ(run->reply(), 1);
    EXPECT_TRUE(IsWindow(r.diagram) && IsWindowVisible(r.diagram) && !IsIconic(r.diagram));

    // A box of no diagram's: the program is inside its loop all the same.
    auto outer = r.q9->sendCopyDataAsync(r.main, "meddela Send Yttre ett");
    ASSERT_TRUE(r.q9->waitBox(box, 10000));
    EXPECT_EQ(replyWithoutBox(r, "markera ID=p1"), 0);
    EXPECT_EQ(replyWithoutBox(r, "sätt attribut a ID=p1 Ny=1"), 0);
    r.q9->answer(box, IDOK);
    ASSERT_TRUE(outer->wait(10000));

    EXPECT_EQ(replyWithoutBox(r, "markera ID=p1"), 1);
    EXPECT_EQ(replyWithoutBox(r, "sätt attribut a ID=p1 Ny=1"), 1);
    EXPECT_EQ(replyWithoutBox(r, "sätt attribut d ID=p1 Kvot="), 1);
    e2e::closeProgram(r);
}

// While a diagram is read, its read stops at a box of its own: a close from outside (a posted
// WM_CLOSE or SC_CLOSE, "Stäng alla", "stäng") leaves it open, and the read goes on to its end.
// "Stäng alla" starts nothing under the box: the other diagram stays too.
TEST(TextCommandGuards, ADiagramBeingReadIsNotClosed) {
    e2e::DiagramSession r = e2e::startDiagram(e2e::SessionStart{});
    ASSERT_TRUE(r.main && r.diagram);
    std::string t = e2e::exampleDiagram();
    t.erase(t.rfind("checksum "));
    t += "ingen sådan rad\n";
    const std::wstring file = r.folder + L"Felrad.q9";
    q9drive::writeFile(file, e2e::signDiagram(t));
    const std::string path = cp1252(file);
    auto open = r.q9->sendCopyDataAsync(r.main, "öppna " + path);
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box, 20000));
    EXPECT_EQ(box.title, L"Formatfel i diagramfil");
    HWND read = nullptr;
    for (HWND w : r.q9->windows())
        if (q9drive::Q9::className(w) == L"DiagramWindow" && w != r.diagram) read = w;
    ASSERT_TRUE(read);
    EXPECT_EQ(replyWithoutBox(r, "stäng " + path), 0);
    PostMessageW(read, WM_CLOSE, 0, 0);
    PostMessageW(read, WM_SYSCOMMAND, SC_CLOSE, 0);
    r.q9->postCommand(r.main, kCloseAll);
    ASSERT_TRUE(e2e::postedTaken(r.main, 3));
    EXPECT_TRUE(IsWindow(r.diagram));
    EXPECT_TRUE(IsWindow(read));
    r.q9->answer(box, IDNO);
    for (Box b; !open->wait(0) && r.q9->waitBox(b, 1000);) {
        ADD_FAILURE() << e2e::utf8(b.title + L": " + b.text);
        r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    }
    ASSERT_TRUE(open->wait(10000));
    EXPECT_EQ(open->reply(), 1);
    ASSERT_TRUE(IsWindow(read));
    EXPECT_TRUE(IsWindowVisible(read));
    // The objects before the bad line were read, and the window shows them.
    EXPECT_EQ(replyWithoutBox(r, "markera ID=p1"), 1);
    r.diagram = read;
    e2e::closeProgram(r);
}

// "diagram" sizes the window within the work area and no smaller than a client area that still
// shows the diagram, and replies 1 only when the size changed; a field value that names no colour
// or no layer of the diagram's 8 replies 0 and changes nothing.
TEST(TextCommandGuards, SizesAndFieldValuesOutOfRangeAreRefused) {
    e2e::SessionStart how;
    how.tag = L"copydata_sizes";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    auto inWorkArea = [&] {
        RECT w{};
        GetWindowRect(r.diagram, &w);
        return w.left >= work.left && w.top >= work.top && w.right <= work.right && w.bottom <= work.bottom;
    };
    auto client = [&] {
        RECT c{};
        GetClientRect(r.diagram, &c);
        return c;
    };
    RECT shown = normalRect(r.diagram);
    auto same = [&] {
        const RECT now = normalRect(r.diagram);
        return EqualRect(&now, &shown) != 0;
    };
    auto changed = [&] {
        const RECT now = normalRect(r.diagram);
        const bool was = !EqualRect(&now, &shown);
        shown = now;
        return was;
    };
    struct Case {
        std::string line;
        LRESULT reply;
        std::function<bool()> effect;
    } cases[] = {
        {"diagram väx 0", 0, same},
        {"diagram krymp 0", 0, same},
        {"diagram väx 100000", 1, [&] { return changed() && inWorkArea(); }},
        {"diagram väx 100000", 0, same}, // the whole work area already
        {"diagram väx 5 animerat", 0, same},
        {"diagram krymp 100000", 1, [&] { return changed() && client().bottom >= 100 && client().right >= 100 && inWorkArea(); }},
        {"diagram krymp 100000", 0, same}, // the least size already
        {"diagram väx 20", 1, [&] { return changed() && inWorkArea(); }},
        {"sätt fält ID=p1 Bakgrundsfärg=zz", 0, [] { return true; }},
        {"sätt fält ID=p1 Bakgrundsfärg=1234567", 0, [] { return true; }},
        {"sätt fält ID=p1 Skikt(9)=JA", 0, [] { return true; }},
        {"sätt fält ID=p1 Skikt(0)=JA", 0, [] { return true; }},
        {"sätt fält ID=p1 Bakgrundsfärg=0000ff", 1, [] { return true; }},
        {"sätt fält ID=p1 Skikt(2)=JA", 1, [] { return true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(replyWithoutBox(r, c.line), c.reply);
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
        EXPECT_TRUE(c.effect());
    }
    e2e::closeProgram(r);
}
