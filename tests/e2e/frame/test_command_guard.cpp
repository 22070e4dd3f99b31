// End to end: nothing starts under a box. While a box's or dialog's loop runs, or a diagram is
// read, a command that reaches a window of the program (posted or sent by another process, as a
// menu's, an accelerator's or the toolbar's id) does nothing, as on a disabled window; the same
// command once the box is gone does what it does. A read never starts inside another.
#include <gtest/gtest.h>

#include "e2e.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using e2e::cp1252;

const int kOpen = 40010;      // Arkiv, Öppna (Ctrl+O, the toolbar, the board's menu)
const int kCalc = 40161;      // Verktyg, Kalkyl
const int kTextSearch = 40176; // Verktyg, Textsökning
const int kAbout = 40420;     // Hjälp, Om Q9 (the toolbar)
const int kSearch = 45092;    // Verktyg, Sök
const int kExportXml = 45094; // Verktyg, Exportera till xml
const int kDiagramDetails = 42170; // the diagram's menu, Visa uppgifter
const int kExit = 40030;      // Arkiv, Avsluta
const wchar_t kOpenTitle[] = L"Q9 - Öppna Diagram";

std::vector<std::wstring> freshSession(const wchar_t *tag) {
    const std::wstring dir = q9drive::makeTempFolder(tag);
    return {L"session=" + dir.substr(0, dir.size() - 1)};
}

// A top-level window of the class that is not among `before`, visible or not; NULL when none is.
HWND newWindow(const Q9 &q9, const wchar_t *className, const std::vector<HWND> &before) {
    for (HWND w : q9.windows())
        if (Q9::className(w) == className && std::find(before.begin(), before.end(), w) == before.end()) return w;
    return nullptr;
}

int diagramWindows(const Q9 &q9) {
    int n = 0;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) ++n;
    return n;
}

// The example with a line the reader does not know near its start, a new "diagram" line after
// it: the read stops at its format error's box, and after the box reads every object.
std::string diagramWithABadLine() {
    std::string t = e2e::exampleDiagram();
    t.erase(t.rfind("checksum "));
    e2e::replaceOnce(t, "event e1 ", "okänd rad\ndiagram\nevent e1 ");
    return e2e::signDiagram(t);
}

} // namespace

// The read of a diagram stops at its "Formatfel i diagramfil": an Öppna posted meanwhile shows no
// open dialog (another diagram read inside the box cleared the reader's state under the first
// read, which then ended as at the end of its file), and the half-read diagram's context command
// opens no dialog of it. Answered, the box lets the read go on to the end: the diagram has its
// objects after the bad line. After it, Öppna opens its dialog.
TEST(NothingStartsUnderABox, NoOpenComesUnderTheBoxOfARead) {
    Q9::Options o;
    o.arguments = L"-notod";
    o.env = freshSession(L"guard-read-session");
    e2e::DiagramSession r = e2e::startProgram(o);
    ASSERT_TRUE(r.main);
    const std::wstring folder = q9drive::makeTempFolder(L"guard-read");
    q9drive::writeFile(folder + L"Felrad.q9", diagramWithABadLine());
    q9drive::writeFile(folder + L"Verkstad.q9", e2e::exampleDiagram(L"Verkstad.q9"));
    r.q9->postCommand(r.main, kOpen);
    ASSERT_TRUE(r.q9->fileDialog(kOpenTitle, folder + L"Felrad.q9", true));
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box, 20000));
    EXPECT_EQ(box.title, L"Formatfel i diagramfil");
    HWND read = newWindow(*r.q9, L"DiagramWindow", {});
    ASSERT_TRUE(read);
    const std::vector<HWND> before = r.q9->windows();
    // The window being read is not shown yet, so not disabled: the box alone holds it.
    PostMessageW(read, WM_COMMAND, kDiagramDetails, 0);
    r.q9->postCommand(r.main, kOpen);
    ASSERT_TRUE(e2e::postedTaken(r.main, 2));
    EXPECT_FALSE(newWindow(*r.q9, L"ObjectDialog", before)) << "the diagram's dialog came while it was read";
    if (HWND second = newWindow(*r.q9, L"#32770", before)) {
        ADD_FAILURE() << "an open dialog came under the read's box: " << e2e::utf8(Q9::title(second));
        r.q9->fileDialog(kOpenTitle, folder + L"Verkstad.q9", true);
        e2e::answerStartupBoxes(*r.q9, r.main);
    }
    r.q9->answer(box, IDNO);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_EQ(diagramWindows(*r.q9), 1);
    // p1 stands after the bad line.
    EXPECT_EQ(r.q9->sendCopyData(r.main, "markera ID=p1"), 1);
    EXPECT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kOpen));
    EXPECT_TRUE(r.q9->fileDialog(kOpenTitle, L"", false));
    e2e::closeProgram(r);
}

// Start-up in a folder with two diagrams and no session shows the open dialog: an Öppna posted
// while it is up gives no second one over it.
TEST(NothingStartsUnderABox, TheStartUpOpenDialogGetsNoSecond) {
    const std::wstring cwd = q9drive::makeTempFolder(L"guard-startup");
    q9drive::writeFile(cwd + L"Orderflode.q9", e2e::exampleDiagram());
    q9drive::writeFile(cwd + L"Verkstad.q9", e2e::exampleDiagram(L"Verkstad.q9"));
    Q9::Options o;
    o.arguments = L"-notod";
    o.currentFolder = cwd;
    o.env = freshSession(L"guard-startup-session");
    Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    HWND dialog = q9.waitWindow(L"#32770", kOpenTitle, 20000);
    ASSERT_TRUE(main && dialog);
    const std::vector<HWND> before = q9.windows();
    q9.postCommand(main, kOpen);
    ASSERT_TRUE(e2e::postedTaken(main));
    EXPECT_FALSE(newWindow(q9, L"#32770", before)) << "a second open dialog";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(e2e::waitGone(dialog));
    EXPECT_TRUE(e2e::idleWithoutBox(q9, main));
    EXPECT_FALSE(newWindow(q9, L"#32770", before)) << "a second open dialog after the first";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(q9.waitExit(15000));
}

// With one recent folder that holds two diagrams, start-up leaves its open dialog for after its
// boxes: it comes once the tip of the day is answered, never under it.
TEST(NothingStartsUnderABox, TheStartUpOpenDialogComesAfterTheTip) {
    const std::wstring session = q9drive::makeTempFolder(L"guard-tip-session");
    const std::wstring recent = q9drive::makeTempFolder(L"guard-tip");
    q9drive::writeFile(recent + L"Orderflode.q9", e2e::exampleDiagram());
    q9drive::writeFile(recent + L"Verkstad.q9", e2e::exampleDiagram(L"Verkstad.q9"));
    q9drive::writeFile(session + L"q9dwsp.txt", "path " + cp1252(recent.substr(0, recent.size() - 1)) + " 1700000000\n");
    Q9::Options o;
    o.env = {L"session=" + session.substr(0, session.size() - 1)};
    Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    Box tip;
    ASSERT_TRUE(q9.waitBox(tip, 20000));
    EXPECT_EQ(tip.title.compare(0, 7, L"Tips - "), 0) << e2e::utf8(tip.title);
    ASSERT_TRUE(e2e::postedTaken(main));
    for (HWND w : q9.windows()) EXPECT_NE(Q9::title(w), kOpenTitle) << "the open dialog came under the tip";
    ASSERT_TRUE(q9.answer(tip, IDNO));
    HWND dialog = q9.waitWindow(L"#32770", kOpenTitle, 20000);
    ASSERT_TRUE(dialog) << "the open dialog never came";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(e2e::waitGone(dialog));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(q9.waitExit(15000));
}

// A store with a signal line: the reader's audit stops at its boxes. Exportera till xml posted
// meanwhile asks nothing ("Q9 - Vilket diagram avses" came over the reader's box, the diagram
// being read not yet current); once the diagram stands it asks for its file.
TEST(NothingStartsUnderABox, NoExportAsksUnderTheReadersAudit) {
    const std::wstring folder = q9drive::makeTempFolder(L"guard-audit");
    std::string text = e2e::exampleDiagram();
    text.erase(text.rfind("checksum "));
    e2e::replaceOnce(text, "store s1 200 250 0 14540253\n", "store s1 200 250 0 14540253\noutsignal g9\n");
    q9drive::writeFile(folder + L"Lagersignal.q9", e2e::signDiagram(text));
    Q9::Options o;
    o.arguments = L"-notod \"" + folder + L"Lagersignal.q9\"";
    o.env = freshSession(L"guard-audit-session");
    Q9 q9(o);
    HWND main = q9.waitWindow(L"Q9");
    ASSERT_TRUE(main);
    Box audit;
    for (Box b; !audit.window && q9.waitBox(b, 20000);) {
        if (b.title == L"auditDiagram") audit = b;
        else q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    }
    ASSERT_TRUE(audit.window);
    const std::vector<HWND> before = q9.windows();
    q9.postCommand(main, kExportXml);
    ASSERT_TRUE(e2e::postedTaken(main));
    if (HWND asked = newWindow(q9, L"#32770", before)) {
        ADD_FAILURE() << "under the audit's box: " << e2e::utf8(Q9::title(asked));
        PostMessageW(asked, WM_COMMAND, IDOK, 0);
        e2e::waitGone(asked);
    }
    q9.answer(audit, IDIGNORE);
    e2e::answerStartupBoxes(q9, main);
    ASSERT_EQ(diagramWindows(q9), 1);
    const std::vector<HWND> stood = q9.windows();
    q9.postCommand(main, kExportXml);
    HWND save = nullptr;
    EXPECT_TRUE(e2e::waitFor([&] { return (save = newWindow(q9, L"#32770", stood)) && IsWindowVisible(save); }));
    if (save) {
        EXPECT_EQ(Q9::title(save), L"Q9 - Spara 'Orderflöde' som XML");
        PostMessageW(save, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(e2e::waitGone(save));
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(q9.waitExit(15000));
}

namespace {

// What holds the program while a command comes: a message box, or a modal dialog (Om Q9).
enum class Holder { Box, Dialog };

struct Held {
    Holder holder;
    std::unique_ptr<q9drive::PendingReply> reply; // the text command whose box it is
    HWND window = nullptr;
};

Held hold(e2e::DiagramSession &r, Holder holder) {
    Held h{holder, nullptr, nullptr};
    const std::vector<HWND> before = r.q9->windows();
    if (holder == Holder::Box) {
        h.reply = r.q9->sendCopyDataAsync(r.main, "meddela Send Ruta under");
        Box b;
        if (r.q9->waitBox(b, 20000)) h.window = b.window;
    } else {
        r.q9->postCommand(r.main, kAbout);
        e2e::waitFor([&] { return (h.window = newWindow(*r.q9, L"#32770", before)) && IsWindowVisible(h.window); });
    }
    if (h.window) e2e::answered(h.window);
    return h;
}

void release(e2e::DiagramSession &r, Held &h) {
    PostMessageW(h.window, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::waitGone(h.window));
    if (h.reply) {
        EXPECT_TRUE(h.reply->wait(20000));
    }
    // The box's loop may still unwind: a command given now would meet it.
    EXPECT_TRUE(e2e::readyForCommands(*r.q9, r.main));
}

// A visible window of the class that was not there before the command.
std::function<HWND()> cameWindow(e2e::DiagramSession &r, const wchar_t *className, const std::vector<HWND> *before) {
    return [&r, className, before] {
        HWND w = newWindow(*r.q9, className, *before);
        return w && IsWindowVisible(w) ? w : nullptr;
    };
}

} // namespace

// A menu command, an accelerator's or the toolbar's id, a diagram's context command, a list
// window's and a tool window's button, a caption button's command and a right click, posted or
// sent to each kind of window while a box or a dialog is up: nothing starts (no window, box or
// menu comes, no window changes). Once the box is gone the same command does what it does.
TEST(NothingStartsUnderABox, CommandsToEveryKindOfWindowWaitForTheBoxToGo) {
    e2e::DiagramSession r = e2e::startWith(L"guard-table", {L"Orderflode.q9"});
    ASSERT_TRUE(r.main && r.diagram);
    std::vector<HWND> before;
    HWND tool = nullptr; // the window a case opened for its command
    RECT toolRect{};
    auto diagram = [&] { return e2e::diagramTitled(*r.q9, L"Orderflode"); };
    auto openTool = [&](int command, const wchar_t *className) {
        const std::vector<HWND> had = r.q9->windows();
        EXPECT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, command));
        e2e::waitFor([&] { return (tool = newWindow(*r.q9, className, had)) && IsWindowVisible(tool); });
        e2e::idleWithoutBox(*r.q9, r.main);
        toolRect = e2e::windowRect(tool);
        return tool;
    };
    struct Case {
        const char *name;
        Holder holder;
        std::function<HWND()> target;
        UINT message;
        WPARAM wParam;
        bool send; // sent from here, else posted
        std::function<bool()> started;
        std::function<void()> undo;
        std::function<void()> prepare;
    };
    auto dialogCame = [&] { return cameWindow(r, L"#32770", &before)() != nullptr; };
    auto cancelDialog = [&] {
        HWND d = cameWindow(r, L"#32770", &before)();
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(e2e::waitGone(d));
    };
    auto toolGone = [&] { return !IsWindow(tool); };
    auto menuCame = [&] { return e2e::menuOpen(*r.q9); };
    auto closeMenu = [&] {
        r.q9->postKey(r.main, VK_ESCAPE);
        EXPECT_TRUE(e2e::waitFor([&] { return !e2e::menuOpen(*r.q9); }));
    };
    const Case cases[] = {
        {"Öppna posted to the main window", Holder::Box, [&] { return r.main; }, WM_COMMAND, kOpen, false, dialogCame,
         cancelDialog, {}},
        {"Öppna sent to the main window", Holder::Dialog, [&] { return r.main; }, WM_COMMAND, kOpen, true, dialogCame,
         cancelDialog, {}},
        {"Om Q9 to the main window", Holder::Box, [&] { return r.main; }, WM_COMMAND, kAbout, false, dialogCame,
         [&] {
             HWND d = cameWindow(r, L"#32770", &before)();
             PostMessageW(d, WM_COMMAND, IDOK, 0);
             EXPECT_TRUE(e2e::waitGone(d));
         },
         {}},
        {"Sök to the main window", Holder::Dialog, [&] { return r.main; }, WM_COMMAND, kSearch, false,
         [&] { return cameWindow(r, L"SearchGUI", &before)() != nullptr; },
         [&] {
             PostMessageW(cameWindow(r, L"SearchGUI", &before)(), WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
             EXPECT_TRUE(e2e::waitFor([&] { return !e2e::listWindow(*r.q9); }));
         },
         {}},
        {"the diagram's Visa uppgifter", Holder::Dialog, diagram, WM_COMMAND, kDiagramDetails, false,
         [&] { return cameWindow(r, L"ObjectDialog", &before)() != nullptr; },
         [&] {
             HWND d = cameWindow(r, L"ObjectDialog", &before)();
             PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
             EXPECT_TRUE(e2e::waitGone(d));
         },
         {}},
        // The system takes no SC_MINIMIZE on a disabled window, but the list window places itself.
        {"SC_MINIMIZE sent to the list window", Holder::Box, [&] { return tool; }, WM_SYSCOMMAND, SC_MINIMIZE, true,
         [&] {
             const RECT now = e2e::windowRect(tool);
             return IsIconic(tool) || !EqualRect(&now, &toolRect);
         },
         [&] {
             PostMessageW(tool, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
             EXPECT_TRUE(e2e::waitGone(tool));
         },
         [&] { openTool(kSearch, L"SearchGUI"); }},
        // Input another process posts: the system gives a disabled window none of its own.
        {"a right click posted to the main window", Holder::Box, [&] { return r.main; }, WM_RBUTTONUP, 0, false, menuCame,
         closeMenu, {}},
        {"a right click posted to the diagram", Holder::Dialog, diagram, WM_RBUTTONUP, 0, false, menuCame, closeMenu, {}},
        {"the list window's Avsluta", Holder::Box, [&] { return tool; }, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED),
         false, toolGone, {}, [&] { openTool(kSearch, L"SearchGUI"); }},
        {"Kalkyl's Avbryt", Holder::Dialog, [&] { return tool; }, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), false,
         toolGone, {}, [&] { openTool(kCalc, L"CalcualtionDialogClass"); }},
        {"Textsökning's Avbryt, sent", Holder::Box, [&] { return tool; }, WM_COMMAND, MAKEWPARAM(37, BN_CLICKED), true,
         toolGone, {}, [&] { openTool(kTextSearch, L"TextSearchDialog"); }},
    };
    auto give = [&](const Case &c) {
        HWND target = c.target();
        if (!c.send) {
            PostMessageW(target, c.message, c.wParam, 0);
            return;
        }
        // The command may run a dialog's loop before it answers: no wait for its answer.
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(target, c.message, c.wParam, 0, SMTO_NORMAL, 200, &answer);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tool = nullptr;
        if (c.prepare) c.prepare();
        ASSERT_TRUE(c.target()) << "no window to give the command to";
        Held held = hold(r, c.holder);
        ASSERT_TRUE(held.window) << "no box to hold the program";
        before = r.q9->windows();
        give(c);
        ASSERT_TRUE(e2e::postedTaken(r.main));
        EXPECT_FALSE(newWindow(*r.q9, L"#32770", before)) << "a box or dialog came under the box";
        EXPECT_FALSE(c.started()) << "started under the box";
        if (c.started()) {
            // What started may stand over the box (a dialog) or wait for it to go (a close).
            if (c.undo) c.undo();
            release(r, held);
            if (c.started() && c.undo) c.undo();
            continue;
        }
        release(r, held);
        EXPECT_FALSE(c.started()) << "started once the box went";
        before = r.q9->windows();
        give(c);
        EXPECT_TRUE(e2e::waitFor(c.started)) << "did nothing with no box up";
        if (c.started() && c.undo) c.undo();
        EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    }
    e2e::closeProgram(r);
}

// Arkiv, Avsluta posted while a box is up ends nothing; once the box is gone it ends the program.
TEST(NothingStartsUnderABox, AvslutaWaitsForTheBoxToGo) {
    e2e::DiagramSession r = e2e::startWith(L"guard-exit", {L"Orderflode.q9"});
    ASSERT_TRUE(r.main && r.diagram);
    Held held = hold(r, Holder::Box);
    ASSERT_TRUE(held.window) << "no box to hold the program";
    r.q9->postCommand(r.main, kExit);
    ASSERT_TRUE(e2e::postedTaken(r.main));
    EXPECT_FALSE(r.q9->waitExit(0)) << "ended under the box";
    EXPECT_TRUE(IsWindow(held.window));
    release(r, held);
    EXPECT_FALSE(r.q9->waitExit(0)) << "ended once the box went, with no Avsluta given";
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, kExit));
    ASSERT_TRUE(r.q9->waitExit(20000));
    EXPECT_EQ(r.q9->exitCode(), 0u);
}

// Files dropped on the main window while a box is up open nothing; dropped again once it is
// gone, they open.
TEST(NothingStartsUnderABox, FilesDroppedUnderABoxOpenNothing) {
    e2e::DiagramSession r = e2e::startWith(L"guard-drop", {L"Orderflode.q9"});
    ASSERT_TRUE(r.main && r.diagram);
    const std::wstring dropped = r.folder + L"Verkstad.q9";
    q9drive::writeFile(dropped, e2e::exampleDiagram(L"Verkstad.q9"));
    auto message = r.q9->sendCopyDataAsync(r.main, "meddela Send Ruta under");
    Box box;
    ASSERT_TRUE(r.q9->waitBox(box, 20000));
    ASSERT_TRUE(e2e::dropFiles(*r.q9, r.main, {dropped}));
    ASSERT_TRUE(e2e::postedTaken(r.main));
    EXPECT_EQ(diagramWindows(*r.q9), 1);
    EXPECT_FALSE(e2e::diagramTitled(*r.q9, L"Verkstad"));
    r.q9->answer(box, IDOK);
    ASSERT_TRUE(message->wait(20000));
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_FALSE(e2e::diagramTitled(*r.q9, L"Verkstad"));
    ASSERT_TRUE(e2e::dropFiles(*r.q9, r.main, {dropped}));
    EXPECT_TRUE(e2e::waitFor([&] { return e2e::diagramTitled(*r.q9, L"Verkstad") != nullptr; }));
    e2e::closeProgram(r);
}
