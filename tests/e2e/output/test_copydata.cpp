// End to end: other programs drive q9.exe by WM_COPYDATA: each command's reply and what it did,
// read back on screen (windows opened, closed, minimised, resized, the cursor on the centred
// object) and through the XML export (fields and attributes); the message boxes of "meddela",
// "Post" coming back once as "Sost", and a command arriving while a box is up.
#include <gtest/gtest.h>

#include "e2e.h"


namespace {

using q9drive::Box;

using Reply = e2e::CommandReply;

// Sends the line and answers every box it shows with its first button until the reply comes.
Reply send(e2e::DiagramSession &r, const std::string &line) { return e2e::sendAnswering(r, line); }

using e2e::cp1252;

RECT normalRect(HWND w) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(w, &wp);
    return wp.rcNormalPosition;
}

int diagramWindows(const q9drive::Q9 &q9) {
    int n = 0;
    for (HWND w : q9.windows())
        if (q9drive::Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) ++n;
    return n;
}

using e2e::waitFor;

// The process's log as the log editor of its property window shows it.
std::wstring processLog(e2e::DiagramSession &r, int mx, int my) {
    if (!e2e::bringForward(*r.q9, r.diagram)) return L"<the diagram did not come forward>";
    const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    std::vector<HWND> before = r.q9->windows();
    if (!map.ok || !e2e::pointAt(*r.q9, r.diagram, r.bar, map, mx, my, L"process")) return L"<no process there>";
    const POINT p = map.client(mx, my);
    r.q9->postMouse(r.diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    r.q9->postMouse(r.diagram, WM_LBUTTONUP, p.x, p.y);
    HWND d = e2e::waitNewWindow(*r.q9, L"ObjectDialog", before);
    if (!d) return L"<no property window>";
    before = r.q9->windows();
    PostMessageW(e2e::shownPage(d), WM_COMMAND, 507, 0);
    HWND log = e2e::waitNewWindow(*r.q9, L"EditClass", before);
    const std::wstring text = log ? q9drive::Q9::title(GetDlgItem(log, 42004)) : L"<no log editor>";
    if (log) {
        PostMessageW(log, WM_COMMAND, 42002, 0);
        EXPECT_TRUE(e2e::waitGone(log));
    }
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(e2e::waitGone(d));
    return text;
}

} // namespace

TEST(TextCommands, EachCommandRepliesAndDoesWhatItSays) {
    e2e::SessionStart how;
    how.tag = L"copydata";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    const std::string folder = cp1252(r.folder);
    q9drive::writeFile(r.folder + L"Reklamation.q9", e2e::exampleDiagram(L"Reklamation.q9"));

    struct Case {
        std::string line;
        LRESULT reply;
    } cases[] = {
        {"", 0},
        {"hej du", 2},
        {std::string(1023, 'x'), 0},
        {"markera ID=p1", 1},
        {"markera ID=zz", 0},
        {"avmarkera ID=p1", 1},
        {"sätt fält ID=p1 Pågående=JA Ur_funktion=JA", 1},
        {"sätt fält ID=e1 Utförd=JA", 0},
        {"sätt attribut a ID=p1 Nytt=\"fyrtio två\"", 1},
        {"sätt okänd ID=p1", 0},
        {"logga ID=p1 en rad i loggen", 1},
        {"zooma 3", 1},
        {"zooma -3", 1},
        {"diagram krymp 10 animerat", 0},
    };
    for (const Case &c : cases) {
        const Reply got = send(r, c.line);
        EXPECT_EQ(got.value, c.reply) << c.line.substr(0, 40);
        EXPECT_TRUE(got.boxes.empty()) << c.line.substr(0, 40) << ": " << e2e::utf8(got.boxes.front().text);
    }
    std::string tokens;
    for (int i = 0; i < 130; ++i) tokens += "t ";
    EXPECT_EQ(send(r, tokens).value, 128);

    // The window shrinks and grows by the pixels on every side.
    const RECT before = normalRect(r.diagram);
    EXPECT_EQ(send(r, "diagram krymp 7").value, 1);
    const RECT shrunk = normalRect(r.diagram);
    EXPECT_EQ(std::vector<LONG>({shrunk.left, shrunk.top, shrunk.right, shrunk.bottom}),
              std::vector<LONG>({before.left + 7, before.top + 7, before.right - 7, before.bottom - 7}));
    EXPECT_EQ(send(r, "diagram väx 7").value, 1);
    EXPECT_EQ(normalRect(r.diagram).right, before.right);

    // Centring brings the cursor onto the object, inside the diagram window.
    SetCursorPos(1, 1);
    EXPECT_EQ(send(r, "centrera ID=p1").value, 1);
    POINT cursor;
    GetCursorPos(&cursor);
    RECT frame;
    GetWindowRect(r.diagram, &frame);
    EXPECT_TRUE(PtInRect(&frame, cursor)) << cursor.x << "," << cursor.y;

    // "sätt artikel" is not a working command: its box, and 0.
    const Reply article = send(r, "sätt artikel Skruv  Mutter");
    EXPECT_EQ(article.value, 0);
    ASSERT_EQ(article.boxes.size(), 1u);
    EXPECT_EQ(article.boxes[0].title + L" | " + article.boxes[0].text, L"Felaktigt subkommando | Skruv Mutter");

    // Minimise and restore by the beginning of the path.
    EXPECT_EQ(send(r, "minimera " + folder + "Order").value, 1);
    EXPECT_TRUE(waitFor([&] { return IsIconic(r.diagram) != 0; }));
    EXPECT_EQ(send(r, "återställ " + folder).value, 1);
    EXPECT_TRUE(waitFor([&] { return !IsIconic(r.diagram); }));

    // The fields and the attribute read back through the export.
    const std::wstring xmlPath = r.folder + L"läst.xml";
    r.q9->postCommand(r.main, 45094);
    ASSERT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Orderflöde' som XML", xmlPath, true));
    const std::string xml = e2e::waitForFile(xmlPath);
    const std::size_t p1 = xml.find("\t<process designation=\"Mottagning\">");
    ASSERT_NE(p1, std::string::npos);
    const std::string process = xml.substr(p1, xml.find("\t</process>", p1) - p1);
    EXPECT_NE(process.find("\t\t<non_functional>\r\n\t\t\tJa\r\n"), std::string::npos);
    EXPECT_NE(process.find("\t\t<running>\r\n\t\t\tJa\r\n"), std::string::npos);
    EXPECT_NE(process.find("\t\t\t\t<key>\r\n\t\t\t\t\tNytt\r\n\t\t\t\t</key>\r\n\t\t\t\t<value>\r\n\t\t\t\t\tfyrtio två\r\n"),
              std::string::npos);

    // "öppna" adds ".q9" and opens a second window; "stäng" closes the last one matching.
    EXPECT_EQ(send(r, "öppna " + folder + "Reklamation").value, 1);
    EXPECT_TRUE(waitFor([&] { return diagramWindows(*r.q9) == 2; }));
    EXPECT_EQ(send(r, "öppna " + folder + "Reklamation.Q9").value, 0) << "the type compares case-sensitively";
    // A file without its checksum line is refused: no window, reply 0.
    q9drive::writeFile(r.folder + L"Osignerad.q9", "[process]\r\n");
    EXPECT_EQ(send(r, "öppna " + folder + "Osignerad").value, 0);
    EXPECT_EQ(send(r, "öppna").value, 0);
    EXPECT_EQ(diagramWindows(*r.q9), 2);
    EXPECT_EQ(send(r, "stäng " + folder + "Rek").value, 1);
    EXPECT_TRUE(waitFor([&] { return diagramWindows(*r.q9) == 1; }));
    EXPECT_TRUE(IsWindow(r.diagram));
    e2e::closeProgram(r);
}

TEST(TextCommands, MessagesShowTheirBoxesAndPostComesBackOnce) {
    e2e::SessionStart how;
    how.tag = L"copydata_message";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main);
    struct Case {
        std::string line;
        std::vector<std::wstring> boxes; // title | text
        LRESULT reply;                   // 1 when the message was shown
    } cases[] = {
        {"meddela Send Titel rad1\\nrad2 \\'citat\\'", {L"Titel | rad1\nrad2 'citat'"}, 1},
        {"meddela Send Titel", {}, 0},
        {"meddela Post Rubrik Post och Send", {L"Rubrik | Post och Send"}, 1},
        {"meddela P\"ost\" Post x", {L"Post | x"}, 1},
        {"meddela Annat T x", {L"Copydata: meddela | illegal message code in \nmeddela Annat T x"}, 0},
    };
    for (const Case &c : cases) {
        const Reply got = send(r, c.line);
        EXPECT_EQ(got.value, c.reply) << c.line;
        std::vector<std::wstring> boxes;
        for (const Box &b : got.boxes) boxes.push_back(b.title + L" | " + b.text);
        EXPECT_EQ(boxes, c.boxes) << c.line;
    }

    // A command that comes while a box is up runs inside it and answers first.
    auto outer = r.q9->sendCopyDataAsync(r.main, "meddela Send Yttre ett");
    Box first;
    ASSERT_TRUE(r.q9->waitBox(first, 5000));
    EXPECT_EQ(first.title, L"Yttre");
    auto inner = r.q9->sendCopyDataAsync(r.main, "hej du där");
    EXPECT_TRUE(inner->wait(5000));
    EXPECT_EQ(inner->reply(), 3);
    EXPECT_FALSE(outer->wait(300)) << "the outer command waits for its box";
    r.q9->answer(first, IDOK);
    EXPECT_TRUE(outer->wait(5000));
    EXPECT_EQ(outer->reply(), 1);
    e2e::closeProgram(r);
}

// Each command answers 1 when it did its work, and 0 when nothing matched or it was refused; and
// it did the work exactly then.
TEST(TextCommands, EachReplySaysWhetherTheWorkWasDone) {
    std::string diagram = e2e::exampleDiagram();
    diagram.erase(diagram.rfind("checksum "));
    // No development mode: the log can be read in the property window.
    e2e::replaceOnce(diagram, "border_info Orderflöde Orderflöde 1718000000 1 0 1 0 2 3\n",
                     "border_info Orderflöde Orderflöde 1718000000 0 0 0 0 2 3\n");
    e2e::SessionStart how;
    how.tag = L"copydata_replies";
    how.diagram = e2e::signDiagram(diagram);
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram && r.bar);
    const std::string order = cp1252(r.folder) + "Order";
    auto scale = [&] { return e2e::readViewMap(*r.q9, r.diagram, r.bar).sx; };
    double shownScale = scale();
    RECT shownRect = normalRect(r.diagram);
    auto sameScale = [&] { return scale() == shownScale; };
    auto newScale = [&] {
        const double now = scale();
        const bool changed = now != shownScale;
        shownScale = now;
        return changed;
    };
    auto sameRect = [&] {
        const RECT now = normalRect(r.diagram);
        return EqualRect(&shownRect, &now) != 0;
    };
    auto grownBy = [&](int n) {
        const RECT now = normalRect(r.diagram);
        const bool grown = now.left == shownRect.left - n && now.top == shownRect.top - n &&
                           now.right == shownRect.right + n && now.bottom == shownRect.bottom + n;
        shownRect = now;
        return grown;
    };
    auto iconic = [&] { return IsIconic(r.diagram) != 0; };
    auto open = [&] { return IsWindow(r.diagram) != 0; };
    struct Case {
        std::string line;
        LRESULT reply;
        std::vector<std::wstring> boxes; // title | text
        std::function<bool()> effect;    // holds once the reply is in
    } cases[] = {
        {"logga ID=p1 en rad i loggen", 1, {}, [&] { return processLog(r, 525, 375).find(L": en rad i loggen") != std::wstring::npos; }},
        {"logga ID=zz en annan rad", 0, {}, [&] { return processLog(r, 525, 375).find(L"annan") == std::wstring::npos; }},
        {"logga ID=e1 en rad", 0, {}, [] { return true; }}, // an event keeps no log
        {"zooma 2", 1, {}, newScale},
        {"zooma 0", 0, {}, sameScale},
        {"zooma 9999", 1, {}, newScale},
        {"zooma 1", 0, {}, sameScale}, // at the end of the scale
        {"diagram krymp 7", 1, {}, [&] { return grownBy(-7); }},
        {"diagram väx 7", 1, {}, [&] { return grownBy(7); }},
        {"diagram krymp 5 animerat", 0, {}, sameRect}, // an animation only grows
        {"meddela Send Titel en text", 1, {L"Titel | en text"}, [] { return true; }},
        {"meddela Send Titel", 0, {}, [] { return true; }},
        {"meddela Annat Titel x", 0, {L"Copydata: meddela | illegal message code in \nmeddela Annat Titel x"}, [] { return true; }},
        {"minimera " + order + "x", 0, {}, [&] { return !iconic(); }},
        {"minimera " + order, 1, {}, iconic},
        {"återställ " + order + "x", 0, {}, iconic},
        {"återställ " + order, 1, {}, [&] { return !iconic(); }},
        {"stäng " + order + "x", 0, {}, open},
        {"stäng " + order, 1, {}, [&] { return !open(); }},
        // No diagram window left: nothing to log, zoom or size.
        {"stäng " + order, 0, {}, [] { return true; }},
        {"logga ID=p1 x", 0, {}, [] { return true; }},
        {"zooma 1", 0, {}, [] { return true; }},
        {"diagram väx 5", 0, {}, [] { return true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Reply got = send(r, c.line);
        EXPECT_EQ(got.value, c.reply);
        std::vector<std::wstring> boxes;
        for (const Box &b : got.boxes) boxes.push_back(b.title + L" | " + b.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_TRUE(c.effect());
    }
    e2e::closeProgram(r);
}
