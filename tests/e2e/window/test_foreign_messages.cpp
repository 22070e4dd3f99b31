// End to end: the start and end messages of the program's windows that another process posts
// or sends. A diagram window's initiation from outside would insert a second diagram object
// into a full object table, say the memory ran out and end the program with every diagram's
// work; a window's WM_CREATE or a dialog's WM_INITDIALOG from outside would build its controls
// again or take the stranger's number for the pointer to the window's data; its WM_DESTROY
// would free what it shows, and a notice that it went would have its owner clean up after it.
#include <gtest/gtest.h>

#include "e2e.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using q9drive::Q9;

int descendants(HWND w) {
    int n = 0;
    EnumChildWindows(w, [](HWND, LPARAM count) { return ++*(int *)count, TRUE; }, (LPARAM)&n);
    return n;
}

// The window's properties, name and value: where a window keeps the pointers to its data.
std::map<std::wstring, HANDLE> properties(HWND w) {
    std::map<std::wstring, HANDLE> found;
    EnumPropsExW(
        w,
        [](HWND, LPWSTR name, HANDLE value, ULONG_PTR to) -> BOOL {
            const std::wstring key = IS_INTRESOURCE(name) ? L"#" + std::to_wstring((UINT_PTR)name) : std::wstring(name);
            (*(std::map<std::wstring, HANDLE> *)to)[key] = value;
            return TRUE;
        },
        (LPARAM)&found);
    return found;
}

HWND newVisible(const Q9 &q9, const wchar_t *cls, const std::vector<HWND> &before) {
    return e2e::waitNewWindow(q9, cls, before);
}

// The diagram object's property window and, opened from its shown page, the notes editor.
void openNotesEditor(e2e::DiagramSession &r, HWND &dialog, HWND &page, HWND &editor) {
    const std::vector<HWND> before = r.q9->windows();
    RECT c{};
    GetClientRect(r.diagram, &c);
    ASSERT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, 3, c.bottom - 3));
    PostMessageW(r.diagram, WM_COMMAND, 42170, 0); // the diagram object's properties
    dialog = newVisible(*r.q9, L"ObjectDialog", before);
    ASSERT_TRUE(dialog);
    page = e2e::shownPage(dialog);
    const std::vector<HWND> beforeEditor = r.q9->windows();
    PostMessageW(page, WM_COMMAND, 501, 0);
    editor = e2e::waitNewWindow(*r.q9, L"EditClass", beforeEditor);
    ASSERT_TRUE(editor);
}

TEST(ForeignWmApp, AFullDiagramStaysWholeAndTheProgramEndsCleanly) {
    e2e::DiagramSession r = e2e::startFullDiagram(L"foreign-wm-app");
    const std::wstring folder = r.folder;
    ASSERT_TRUE(r.main && r.diagram);
    for (const q9drive::Box &b : r.boxes) ADD_FAILURE() << "at start: " << e2e::utf8(b.title + L": " + b.text);
    const std::wstring title = Q9::title(r.diagram);

    ASSERT_TRUE(e2e::postForeignWmApp(r.main, r.diagram));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    ASSERT_FALSE(r.q9->waitExit(0)) << "exit code " << r.q9->exitCode();
    EXPECT_EQ(Q9::title(r.diagram), title);
    r.q9->postCommand(r.main, 45094); // Exportera till xml: named after the diagram object
    EXPECT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Kort d' som XML", folder + L"ut.xml", false));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    e2e::closeProgram(r, e2e::Answer::No, true);
}

// The clean-up after a window that went, which the windows of the program ask for as they are
// destroyed, is not done for a window that still shows or for no window at all: the main
// window would panic at its own handle or drop a diagram window that is open, and a diagram
// window would ask about an unknown class or let go of an open property window's lock.
TEST(ForeignParentNotify, NoticesOfWindowsThatDidNotGoAreIgnored) {
    e2e::DiagramSession r = e2e::startDiagram(e2e::SessionStart{});
    ASSERT_TRUE(r.main && r.diagram);
    // The notes editor, opened from the dialog, greys its button while it is open.
    HWND dialog = nullptr, page = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNotesEditor(r, dialog, page, editor));
    ASSERT_FALSE(IsWindowEnabled(GetDlgItem(page, 501)));
    const WPARAM gone = MAKEWPARAM(WM_DESTROY, 0);
    int posted = 0;
    for (HWND to : {r.main, r.diagram, dialog})
        for (HWND named : {(HWND) nullptr, (HWND)0x12345678, r.main, r.diagram, dialog, editor})
            if (PostMessageW(to, WM_PARENTNOTIFY, gone, (LPARAM)named)) ++posted;
    for (int i = 0; i <= posted + 1; ++i) ASSERT_TRUE(e2e::answered(r.main));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    ASSERT_FALSE(r.q9->waitExit(0)) << "exit code " << r.q9->exitCode();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 501))) << "the dialog let go of its open editor";
    PostMessageW(editor, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::waitGone(editor));
    // The diagram still counts as open, and its lock still holds while the dialog is open: a
    // right click opens no menu.
    r.q9->postMouse(r.diagram, WM_RBUTTONDOWN, 20, 20, MK_RBUTTON);
    r.q9->postMouse(r.diagram, WM_RBUTTONUP, 20, 20);
    EXPECT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    EXPECT_FALSE(e2e::menuOpen(*r.q9)) << "a menu opened under the property window";
    while (e2e::menuOpen(*r.q9)) {
        r.q9->postKey(r.diagram, VK_ESCAPE);
        e2e::waitFor([&] { return !e2e::menuOpen(*r.q9); }, 2000);
    }
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::waitGone(dialog));
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 45094)); // Exportera till xml
    EXPECT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Orderflöde' som XML", r.folder + L"ut.xml", false));
    EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
    e2e::closeProgram(r, e2e::Answer::No, true);
}

// Another process hides the program's windows (minimising the main window hides the diagrams
// with it) and sends and posts their end messages: nothing ends, since the program destroys
// none of them. The diagram keeps its objects (its export names them), an editor's field still
// answers, and the program ends only when it is closed, with exit code 0.
TEST(ForeignEnd, HiddenWindowsEndOnlyWhenTheProgramDestroysThem) {
    e2e::DiagramSession r = e2e::startDiagram(e2e::SessionStart{});
    ASSERT_TRUE(r.main && r.diagram);
    // The notes editor, with its field, which the program subclassed, given a text.
    HWND dialog = nullptr, page = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNotesEditor(r, dialog, page, editor));
    HWND field = GetDlgItem(editor, 42004);
    ASSERT_TRUE(field && GetPropW(field, L"originalProc"));
    auto text = [](HWND w) {
        wchar_t buffer[64] = L"";
        DWORD_PTR n = 0;
        SendMessageTimeoutW(w, WM_GETTEXT, 64, (LPARAM)buffer, SMTO_NORMAL, 10000, &n);
        return std::wstring(buffer);
    };
    DWORD_PTR set = 0;
    SendMessageTimeoutW(field, WM_SETTEXT, 0, (LPARAM)L"en anteckning", SMTO_NORMAL, 10000, &set);
    ASSERT_EQ(text(field), L"en anteckning");

    ShowWindow(r.main, SW_MINIMIZE);
    ASSERT_TRUE(e2e::waitFor([&] { return !IsWindowVisible(r.diagram); }));
    DWORD_PTR result = 0;
    for (HWND w : {field, editor, dialog, r.diagram, r.main})
        for (UINT end : {WM_DESTROY, WM_NCDESTROY}) {
            EXPECT_TRUE(SendMessageTimeoutW(w, end, 0, 0, SMTO_NORMAL, 20000, &result));
            PostMessageW(w, end, 0, 0);
        }
    const WPARAM gone = MAKEWPARAM(WM_DESTROY, 0);
    for (HWND named : {r.diagram, dialog, editor}) {
        EXPECT_TRUE(SendMessageTimeoutW(r.main, WM_PARENTNOTIFY, gone, (LPARAM)named, SMTO_NORMAL, 20000, &result));
        EXPECT_TRUE(SendMessageTimeoutW(r.diagram, WM_PARENTNOTIFY, gone, (LPARAM)named, SMTO_NORMAL, 20000, &result));
    }
    // The posted ones are taken once the thread has read its queue twice more.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(e2e::answered(r.main));
    ASSERT_FALSE(r.q9->waitExit(0)) << "exit code " << r.q9->exitCode();
    ShowWindow(r.main, SW_RESTORE);
    ASSERT_TRUE(e2e::waitFor([&] { return IsWindowVisible(r.diagram) != 0; }));
    EXPECT_EQ(text(field), L"en anteckning") << "the field died";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 501))) << "the dialog let go of its open editor";
    PostMessageW(editor, WM_COMMAND, 42002, 0); // Avbryt, its change not kept
    for (q9drive::Box b; IsWindow(editor) && r.q9->waitBox(b, 2000);) r.q9->answer(b, IDNO);
    ASSERT_TRUE(e2e::waitGone(editor));
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::waitGone(dialog));
    const std::wstring xmlPath = r.folder + L"ut.xml";
    ASSERT_TRUE(e2e::postCommandWhenReady(*r.q9, r.main, 45094)); // Exportera till xml
    ASSERT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Orderflöde' som XML", xmlPath, true));
    EXPECT_NE(e2e::waitForFile(xmlPath).find("<process designation=\"Mottagning\">"), std::string::npos);
    ASSERT_FALSE(r.q9->waitExit(0)) << "exit code " << r.q9->exitCode();
    e2e::closeProgram(r, e2e::Answer::No, true);
}

// A WM_QUIT posted by another process, to the program's thread or to its main window, in the
// main loop or in a dialog's, ends nothing: the dialog stays, the program answers, and it ends
// with exit code 0 when it is closed.
TEST(ForeignQuit, APostedQuitEndsNeitherTheProgramNorADialog) {
    e2e::DiagramSession r = e2e::startDiagram(e2e::SessionStart{});
    ASSERT_TRUE(r.main && r.diagram);
    const DWORD thread = GetWindowThreadProcessId(r.main, nullptr);
    const std::vector<HWND> before = r.q9->windows();
    r.q9->postCommand(r.main, 40420); // Hjälp, Om Q9: a modal dialog
    HWND about = newVisible(*r.q9, L"#32770", before);
    ASSERT_TRUE(about);
    for (HWND in : {about, (HWND) nullptr}) {
        SCOPED_TRACE(in ? "in the dialog's loop" : "in the main loop");
        EXPECT_TRUE(PostThreadMessageW(thread, WM_QUIT, 3, 0));
        EXPECT_TRUE(PostMessageW(r.main, WM_QUIT, 4, 0));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(e2e::answered(r.main));
        ASSERT_FALSE(r.q9->waitExit(0)) << "exit code " << r.q9->exitCode();
        if (in) {
            EXPECT_TRUE(IsWindowVisible(in)) << "the dialog ended";
            PostMessageW(in, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(e2e::waitGone(in));
        }
    }
    EXPECT_TRUE(IsWindowVisible(r.diagram));
    e2e::closeProgram(r, e2e::Answer::No, true);
}

TEST(ForeignStart, AWindowOrDialogStartsOnceAndEndsOnlyFromTheProgram) {
    e2e::DiagramSession r = e2e::startDiagram(e2e::SessionStart{});
    ASSERT_TRUE(r.main && r.diagram);
    // Each opens its window, or finds it, and gives the window to start again (WM_NULL: no
    // start message to try) and then to end; WM_CLOSE only closes it (the next window needs
    // the diagram free of it). A case that finds no window (a tab the dialog does not have) is
    // passed over.
    struct Case {
        std::string what;
        UINT message;
        std::function<HWND()> open;
    };
    auto top = [&](const wchar_t *cls) {
        for (HWND w : r.q9->windows())
            if (Q9::className(w) == cls && IsWindowVisible(w)) return w;
        return (HWND) nullptr;
    };
    auto command = [&](int id, const wchar_t *cls) {
        return [&r, id, cls] {
            const std::vector<HWND> before = r.q9->windows();
            return e2e::postCommandWhenReady(*r.q9, r.main, id) ? newVisible(*r.q9, cls, before) : nullptr;
        };
    };
    auto objectDialog = [&] {
        const std::vector<HWND> before = r.q9->windows();
        RECT c{};
        GetClientRect(r.diagram, &c);
        if (!e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, 3, c.bottom - 3)) return (HWND) nullptr;
        // The diagram object's properties.
        if (!e2e::postCommandWhenReady(*r.q9, r.main, 42170, r.diagram)) return (HWND) nullptr;
        return newVisible(*r.q9, L"ObjectDialog", before);
    };
    std::vector<Case> cases = {
        {"main window", WM_CREATE, [&] { return r.main; }},
        {"diagram window", WM_NULL, [&] { return r.diagram; }},
        {"Kalkyl", WM_CREATE, command(40161, L"CalcualtionDialogClass")},
        {"Kalkyl's page", WM_INITDIALOG, [&] { return e2e::descendant(top(L"CalcualtionDialogClass"), L"#32770"); }},
        {"Kalkyl closed", WM_CLOSE, [&] { return top(L"CalcualtionDialogClass"); }},
        {"Textsökning", WM_CREATE, command(40176, L"TextSearchDialog")},
        {"Textsökning closed", WM_CLOSE, [&] { return top(L"TextSearchDialog"); }},
        // The second list window opens where the first was; moved, it stays where it was put.
        {"list window", WM_CREATE, command(45092, L"SearchGUI")},
        {"list window closed", WM_CLOSE, [&] { return top(L"SearchGUI"); }},
        {"list window moved", WM_CREATE,
         [&] {
             HWND w = command(45092, L"SearchGUI")();
             if (w) SetWindowPos(w, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
             return w;
         }},
        {"list window closed", WM_CLOSE, [&] { return top(L"SearchGUI"); }},
        {"job list", WM_NULL, command(45095, L"SearchGUI")},
        {"job list closed", WM_CLOSE, [&] { return top(L"SearchGUI"); }},
        {"sum window", WM_NULL, command(45096, L"SearchGUI")},
        {"sum window closed", WM_CLOSE, [&] { return top(L"SearchGUI"); }},
        {"print set-up", WM_INITDIALOG, command(40120, L"#32770")},
        {"print set-up closed", WM_CLOSE, [&] { return top(L"#32770"); }},
        {"item manager", WM_INITDIALOG, command(40203, L"#32770")},
        {"item manager closed", WM_CLOSE, [&] { return top(L"#32770"); }},
        {"simple property window", WM_NULL, [&]() -> HWND {
             // The event's, opened by a double click on it in the diagram brought to the front.
             if (!e2e::bringForward(*r.q9, r.diagram)) return nullptr;
             const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
             if (!map.ok || !e2e::pointAt(*r.q9, r.diagram, r.bar, map, 180, 150, L"händelse")) return nullptr;
             const std::vector<HWND> before = r.q9->windows();
             const POINT p = map.client(180, 150);
             r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
             r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
             return newVisible(*r.q9, L"#32770", before);
         }},
        {"simple property window closed", WM_NULL, [&] {
             // By its "Avbryt": the window does not take the dialog manager's close.
             if (HWND w = top(L"#32770")) {
                 PostMessageW(w, WM_COMMAND, 42002, 0);
                 EXPECT_TRUE(e2e::waitGone(w));
             }
             return r.main;
         }},
        {"property window", WM_CREATE, objectDialog},
    };
    for (int tab = 0; tab < 8; ++tab)
        cases.push_back({"property window's page " + std::to_string(tab), WM_INITDIALOG, [&, tab]() -> HWND {
                             HWND dialog = top(L"ObjectDialog");
                             HWND tabs = dialog ? e2e::childOfClass(dialog, WC_TABCONTROLW) : nullptr;
                             if (!tabs || tab >= (int)SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) return nullptr;
                             return tab == (int)SendMessageW(tabs, TCM_GETCURSEL, 0, 0) ? e2e::shownPage(dialog)
                                                                                         : e2e::showTabPage(dialog, tab);
                         }});
    cases.push_back({"notes editor", WM_NULL, [&] {
                         HWND dialog = top(L"ObjectDialog");
                         HWND tabs = dialog ? e2e::childOfClass(dialog, WC_TABCONTROLW) : nullptr;
                         HWND page = tabs ? e2e::showTabPage(dialog, 0) : nullptr;
                         if (!page) return (HWND) nullptr;
                         const std::vector<HWND> before = r.q9->windows();
                         PostMessageW(page, WM_COMMAND, 501, 0);
                         return newVisible(*r.q9, L"EditClass", before);
                     }});
    cases.push_back({"notes editor closed", WM_CLOSE, [&] { return top(L"EditClass"); }});
    cases.push_back({"property window closed", WM_CLOSE, [&] { return top(L"ObjectDialog"); }});
    cases.push_back({"note dialog", WM_INITDIALOG, [&] { return e2e::openFirstNote(r); }});
    cases.push_back({"note dialog closed", WM_CLOSE, [&] {
                         for (HWND w : r.q9->windows())
                             if (Q9::className(w) == L"#32770" && IsWindowVisible(w) && GetDlgItem(w, 1002)) return w;
                         return (HWND) nullptr;
                     }});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = c.open();
        if (c.message == WM_CLOSE) {
            HWND root = w ? GetAncestor(w, GA_ROOT) : nullptr;
            if (root) PostMessageW(root, WM_CLOSE, 0, 0);
            EXPECT_TRUE(root && e2e::waitGone(root));
            continue;
        }
        if (c.what.find("page ") != std::string::npos && !w) continue;
        ASSERT_TRUE(w);
        ASSERT_TRUE(e2e::answered(w));
        const std::map<std::wstring, HANDLE> props = properties(w);
        const int controls = descendants(w);
        const std::wstring title = Q9::title(w);
        RECT before{};
        GetWindowRect(w, &before);
        auto unchanged = [&](const char *after) {
            SCOPED_TRACE(after);
            EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
            ASSERT_FALSE(r.q9->waitExit(0)) << "exit code " << r.q9->exitCode();
            ASSERT_TRUE(IsWindow(w));
            EXPECT_EQ(descendants(w), controls);
            EXPECT_EQ(Q9::title(w), title);
            EXPECT_TRUE(properties(w) == props) << "the window's data changed";
            RECT now{};
            GetWindowRect(w, &now);
            EXPECT_TRUE(EqualRect(&before, &now)) << before.left << "," << before.top << " to " << now.left << ","
                                                  << now.top;
        };
        DWORD_PTR result = 0;
        if (c.message != WM_NULL) {
            // Sent as a stranger may: its own pointer where the window's start data would be.
            CREATESTRUCTW cs{};
            cs.lpCreateParams = (LPVOID)0x12345678;
            const LPARAM data = c.message == WM_CREATE ? (LPARAM)&cs : (LPARAM)0x12345678;
            EXPECT_TRUE(SendMessageTimeoutW(w, c.message, 0, data, SMTO_NORMAL, 20000, &result));
            unchanged("start");
        }
        for (UINT end : {WM_DESTROY, WM_NCDESTROY}) {
            EXPECT_TRUE(SendMessageTimeoutW(w, end, 0, 0, SMTO_NORMAL, 20000, &result));
            // Posted: taken once the thread has read its queue twice more.
            PostMessageW(w, end, 0, 0);
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(e2e::answered(w));
        }
        unchanged("end");
    }
    e2e::closeProgram(r, e2e::Answer::No, true);
}

} // namespace
