// End to end: a name that can never be a diagram file (a folder, a wildcard name, a device)
// opens no window on any road, not even an empty one of its name: a box names it, and the
// session written at exit does not hold it. A diagram shown whose file is gone, a folder or
// refused by its check when it is to be read in again stays as it was, with a box that says why.
#include <gtest/gtest.h>

#include "e2e.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;

const wchar_t kRefused[] = L"Q9: ingen diagramfil";

std::string boxesText(const std::vector<Box> &boxes) {
    std::string all;
    for (const Box &b : boxes) all += e2e::utf8(b.title + L" | " + b.text) + "\n";
    return all;
}

// The box of the opener's refusal that names the name.
bool refuses(const Box &b, const std::wstring &name) {
    return b.title == kRefused && b.text.rfind(L"Namnet\n\n" + name + L"\n\n", 0) == 0;
}

std::vector<HWND> diagramWindows(const Q9 &q9) {
    std::vector<HWND> found;
    for (HWND w : q9.windows())
        if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) found.push_back(w);
    return found;
}

std::vector<std::wstring> diagramTitles(const Q9 &q9) {
    std::vector<std::wstring> titles;
    for (HWND w : diagramWindows(q9)) titles.push_back(Q9::title(w));
    return titles;
}

// The paths of the session file's window records.
std::vector<std::string> sessionRecords(const std::wstring &file) {
    std::vector<std::string> paths;
    std::istringstream in(q9drive::readFile(file));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("q9 \"", 0) != 0) continue;
        const std::size_t end = line.find('"', 4);
        paths.push_back(line.substr(4, end == std::string::npos ? std::string::npos : end - 4));
    }
    return paths;
}

// Names that can never be a diagram file, each as every road takes a diagram's name (ending in
// ".q9"): a folder that the test makes, two wildcard names and a device.
struct NoDiagram {
    const wchar_t *name;
    bool folder;
};
const NoDiagram kNames[] = {{L"mapp.q9", true}, {L"*.q9", false}, {L"?.q9", false}, {L"NUL.q9", false}};

std::wstring makeNames(const std::wstring &dir) {
    for (const NoDiagram &n : kNames)
        if (n.folder) CreateDirectoryW((dir + n.name).c_str(), nullptr);
    q9drive::writeFile(dir + L"plan.q9", e2e::exampleDiagram());
    return dir;
}

// Boxes answered until the program reads its messages with none open.
std::vector<Box> boxesUntilIdle(Q9 &q9, HWND main) {
    std::vector<Box> boxes;
    e2e::answerStartupBoxes(q9, main, &boxes);
    return boxes;
}

// The boxes of one road: each refused name named once, in order, and nothing else.
void expectRefusedInOrder(const std::vector<Box> &boxes, const std::vector<std::wstring> &names, const char *road) {
    ASSERT_EQ(boxes.size(), names.size()) << road << "\n" << boxesText(boxes);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(refuses(boxes[i], names[i])) << road << ": " << e2e::utf8(names[i]) << "\n" << boxesText(boxes);
}

} // namespace

// The command line, a drop on the main window and the text command "öppna": each name gets its
// box and no window; beside them a diagram opens and a missing file keeps its road (its box and
// an empty diagram of that name). At exit the session holds the two windows alone.
TEST(NoDiagramNames, CommandLineDropAndTextCommandOpenNoWindowOfThem) {
    const std::wstring dir = makeNames(q9drive::makeTempFolder(L"nodiagram_line"));
    const std::wstring session = q9drive::makeTempFolder(L"nodiagram_line-session");
    std::vector<std::wstring> names;
    Q9::Options o;
    o.arguments = L"-notod";
    for (const NoDiagram &n : kNames) {
        names.push_back(dir + n.name);
        o.arguments += L" \"" + dir + n.name + L"\"";
    }
    o.arguments += L" \"" + dir + L"plan.q9\" \"" + dir + L"saknas.q9\"";
    o.env = {L"session=" + session.substr(0, session.size() - 1)};
    e2e::DiagramSession r = e2e::startProgram(o, true);
    ASSERT_TRUE(r.main);
    std::vector<Box> boxes = r.boxes;
    ASSERT_EQ(boxes.size(), names.size() + 1) << boxesText(boxes);
    EXPECT_EQ(boxes.back().title + L" | " + boxes.back().text,
              L"Q9 | Kan inte öppna filen \"" + dir + L"saknas.q9\". Ett nytt tomt diagram skapas.");
    boxes.pop_back();
    expectRefusedInOrder(boxes, names, "the command line");
    EXPECT_EQ(diagramTitles(*r.q9).size(), 2u);

    ASSERT_TRUE(e2e::dropFiles(*r.q9, r.main, names));
    expectRefusedInOrder(boxesUntilIdle(*r.q9, r.main), names, "a drop");
    EXPECT_EQ(diagramTitles(*r.q9).size(), 2u);

    for (const std::wstring &name : names) {
        const e2e::CommandReply reply = e2e::sendAnswering(r, "öppna " + e2e::cp1252(name));
        EXPECT_EQ(reply.value, 0) << e2e::utf8(name);
        expectRefusedInOrder(reply.boxes, {name}, "the text command");
    }
    EXPECT_EQ(diagramTitles(*r.q9).size(), 2u);

    e2e::closeProgram(r, e2e::Answer::No, true);
    EXPECT_EQ(sessionRecords(session + L"q9dwsp.txt"),
              (std::vector<std::string>{e2e::cp1252(dir + L"plan.q9"), e2e::cp1252(dir + L"saknas.q9")}));
}

// Window records of the session and the entries of its diagram group: a folder "r" (a record
// takes a name as it is) and every name of the table get their box and no window, and the
// session written at exit no longer holds them; the diagram beside them opens.
TEST(NoDiagramNames, SessionRecordsAndGroupEntriesOpenNoWindowOfThem) {
    const std::wstring dir = makeNames(q9drive::makeTempFolder(L"nodiagram_session"));
    CreateDirectoryW((dir + L"r").c_str(), nullptr);
    std::vector<std::wstring> names = {dir + L"r"};
    for (const NoDiagram &n : kNames) names.push_back(dir + n.name);
    std::string records, group;
    for (const std::wstring &name : names) {
        records += "q9 \"" + e2e::cp1252(name) + "\"\n";
        group += e2e::cp1252(name) + "\r\n";
    }
    q9drive::writeFile(dir + L"grupp.pws", group);
    q9drive::writeFile(dir + L"q9dwsp.txt", "workspace " + e2e::cp1252(dir) + "grupp.pws\n" + records + "q9 \"" +
                                                e2e::cp1252(dir + L"plan.q9") + "\"\n");
    Q9::Options o;
    o.arguments = L"-notod";
    o.env = {L"session=" + dir.substr(0, dir.size() - 1)};
    e2e::DiagramSession r = e2e::startProgram(o, true);
    ASSERT_TRUE(r.main);
    std::vector<Box> boxes = r.boxes;
    // The records are opened in the order of their paths.
    std::vector<std::wstring> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::wstring &a, const std::wstring &b) {
        return e2e::cp1252(a) < e2e::cp1252(b);
    });
    expectRefusedInOrder(boxes, sorted, "the session");
    EXPECT_EQ(diagramTitles(*r.q9).size(), 1u);

    // Each entry of the group list, double-clicked.
    HWND list = GetDlgItem(r.main, 220);
    ASSERT_TRUE(list);
    const int count = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
    ASSERT_EQ(count, (int)names.size());
    for (int i = 0; i < count; ++i) {
        const int n = (int)SendMessageW(list, LB_GETTEXTLEN, i, 0);
        std::wstring line((size_t)n + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, (LPARAM)&line[0]);
        line.resize((size_t)n);
        const std::wstring path = line.substr(line.find(L'\t') + 1);
        SendMessageW(list, LB_SETCURSEL, i, 0);
        ASSERT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), i);
        PostMessageW(r.main, WM_COMMAND, MAKEWPARAM(220, LBN_DBLCLK), (LPARAM)list);
        expectRefusedInOrder(boxesUntilIdle(*r.q9, r.main), {path}, "a group entry");
    }
    EXPECT_EQ(diagramTitles(*r.q9).size(), 1u);

    e2e::closeProgram(r, e2e::Answer::No, true);
    EXPECT_EQ(sessionRecords(dir + L"q9dwsp.txt"), std::vector<std::string>{e2e::cp1252(dir + L"plan.q9")});
}

// "Läs in diagrammet igen" (Ja to the question of a diagram shown), from Öppna and from the
// text command, when the file went, became a folder, lost its record or was changed while the
// question was up: the window shown stays, and one box says why. Read in again once the file
// is back, the diagram comes in a window of its own.
TEST(NoDiagramNames, AReloadOfAFileThatCannotBeReadLeavesTheWindowShown) {
    e2e::SessionStart how;
    how.tag = L"nodiagram_reload";
    how.fileName = L"plan.q9";
    e2e::DiagramSession r = e2e::startDiagram(how);
    ASSERT_TRUE(r.main && r.diagram);
    const std::wstring path = r.folder + L"plan.q9";
    const std::wstring title = Q9::title(r.diagram);
    const std::string signedText = e2e::exampleDiagram();
    std::string unsignedText = signedText;
    unsignedText.erase(unsignedText.rfind("checksum "));
    std::string changed = signedText;
    changed[changed.find("process")] = 'P';
    struct Change {
        const char *what;
        std::function<void()> apply;
        std::wstring title, text; // the box: its title and the beginning of its text
    } changes[] = {
        {"gone", [&] { DeleteFileW(path.c_str()); }, L"Q9: läs in diagrammet igen",
         L"Namnet\n\n" + path + L"\n\nfinns inte längre eller kan inte läsas."},
        {"a folder",
         [&] {
             DeleteFileW(path.c_str());
             CreateDirectoryW(path.c_str(), nullptr);
         },
         L"Q9: läs in diagrammet igen", L"Namnet\n\n" + path + L"\n\när en mapp, ingen fil."},
        {"without its record", [&] { q9drive::writeFile(path, unsignedText); }, L"Q9 Information",
         L"Filen \"" + path + L"\" är inte en diagramfil."},
        {"changed", [&] { q9drive::writeFile(path, changed); }, L"Q9: Kontroll av diagramautencitet", L"Varning"},
    };
    const auto isQuestion = [](const Box &b) { return b.text.find(L"finns redan på ritbordet.") != std::wstring::npos; };
    for (const bool textCommand : {false, true}) {
        const char *road = textCommand ? "the text command" : "the open dialog";
        for (const Change &c : changes) {
            RemoveDirectoryW(path.c_str());
            q9drive::writeFile(path, signedText);
            if (diagramWindows(*r.q9).empty()) { // a case before took it: each case has a window to keep
                ASSERT_EQ(e2e::sendAnswering(r, "öppna " + e2e::cp1252(path)).value, 1);
            }
            const std::vector<HWND> shown = diagramWindows(*r.q9);
            ASSERT_EQ(shown.size(), 1u);
            std::unique_ptr<q9drive::PendingReply> command;
            if (textCommand) {
                command = r.q9->sendCopyDataAsync(r.main, "öppna " + e2e::cp1252(path));
            } else {
                r.q9->postCommand(r.main, 40010); // Öppna
                ASSERT_TRUE(r.q9->fileDialog(L"Q9 - Öppna Diagram", path, true)) << c.what;
            }
            Box question;
            ASSERT_TRUE(r.q9->waitBox(question, 20000)) << road << ", " << c.what;
            ASSERT_TRUE(isQuestion(question)) << e2e::utf8(question.text);
            c.apply();
            r.q9->answer(question, IDYES);
            std::vector<Box> boxes = boxesUntilIdle(*r.q9, r.main);
            if (command) {
                ASSERT_TRUE(command->wait(20000)) << road << ", " << c.what;
                EXPECT_EQ(command->reply(), 0) << road << ", " << c.what;
            }
            ASSERT_EQ(boxes.size(), 1u) << road << ", " << c.what << "\n" << boxesText(boxes);
            EXPECT_EQ(boxes[0].title, c.title) << road << ", " << c.what;
            EXPECT_EQ(boxes[0].text.rfind(c.text, 0), 0u) << road << ", " << c.what << "\n" << boxesText(boxes);
            EXPECT_EQ(diagramWindows(*r.q9), shown) << road << ", " << c.what;
            EXPECT_EQ(Q9::title(shown[0]), title) << road << ", " << c.what;
        }
    }
    const std::vector<HWND> kept = diagramWindows(*r.q9);
    ASSERT_EQ(kept.size(), 1u);
    r.diagram = kept[0];
    RemoveDirectoryW(path.c_str());
    q9drive::writeFile(path, signedText);
    const e2e::CommandReply reload =
        e2e::sendAnswering(r, "öppna " + e2e::cp1252(path), [&](const Box &b) { return isQuestion(b) ? IDYES : 0; });
    EXPECT_EQ(reload.value, 1);
    ASSERT_EQ(reload.boxes.size(), 1u) << boxesText(reload.boxes);
    EXPECT_FALSE(IsWindow(r.diagram));
    EXPECT_EQ(diagramTitles(*r.q9), std::vector<std::wstring>{title});
    e2e::closeProgram(r, e2e::Answer::No, true);
}

// The diagram at the reader's limits read in again comes whole: its export is the same, byte
// for byte, before and after, and nothing but the question shows.
TEST(NoDiagramNames, TheDiagramAtTheReadersLimitsIsReadInAgainWhole) {
    std::wstring path;
    e2e::DiagramSession r = e2e::startFullDiagram(L"nodiagram_full", &path);
    const std::wstring folder = r.folder;
    ASSERT_TRUE(r.main && r.diagram);
    EXPECT_TRUE(r.boxes.empty()) << boxesText(r.boxes);
    const auto exported = [&](const wchar_t *name) {
        r.q9->postCommand(r.main, 45094); // Exportera till xml
        EXPECT_TRUE(r.q9->fileDialog(L"Q9 - Spara 'Kort d' som XML", folder + name, true));
        const std::string bytes = e2e::waitForFile(folder + name, 60000);
        EXPECT_TRUE(e2e::noBoxFor(*r.q9, 0));
        return bytes;
    };
    const std::string before = exported(L"fore.xml");
    ASSERT_FALSE(before.empty());
    const e2e::CommandReply reload = e2e::sendAnswering(r, "öppna " + e2e::cp1252(path), [](const Box &b) {
        return b.text.find(L"finns redan på ritbordet.") != std::wstring::npos ? IDYES : 0;
    });
    EXPECT_EQ(reload.value, 1);
    ASSERT_EQ(reload.boxes.size(), 1u) << boxesText(reload.boxes);
    EXPECT_FALSE(IsWindow(r.diagram));
    const std::vector<HWND> shown = diagramWindows(*r.q9);
    ASSERT_EQ(shown.size(), 1u);
    r.diagram = shown[0];
    EXPECT_EQ(exported(L"efter.xml"), before);
    e2e::closeProgram(r, e2e::Answer::No, true);
}

// "Detaljera" (the key D) on a process whose detail diagram is named by one of them: the box
// names it, and no window comes, not even a new detail diagram of that name.
TEST(NoDiagramNames, ADetailDiagramNamedByOneOpensNoWindow) {
    for (const NoDiagram &n : kNames) {
        e2e::SessionStart how;
        how.tag = L"nodiagram_detail";
        how.folder = makeNames(q9drive::makeTempFolder(how.tag));
        std::string diagram = e2e::exampleDiagram();
        e2e::replaceOnce(diagram, "child\nMottagning.q9\n", "child\n" + e2e::cp1252(how.folder + n.name) + "\n");
        how.diagram = e2e::signDiagram(diagram);
        e2e::DiagramSession r = e2e::startDiagram(how);
        ASSERT_TRUE(r.main && r.diagram && r.bar);
        const e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
        ASSERT_TRUE(map.ok);
        ASSERT_TRUE(e2e::pointAt(*r.q9, r.diagram, r.bar, map, 525, 375, L"process")); // "Ta emot order"
        PostMessageW(r.diagram, WM_CHAR, 'D', 1);
        expectRefusedInOrder(boxesUntilIdle(*r.q9, r.main), {how.folder + n.name}, "a detail diagram");
        EXPECT_EQ(diagramWindows(*r.q9), std::vector<HWND>{r.diagram}) << e2e::utf8(n.name);
        e2e::closeProgram(r, e2e::Answer::No, true);
    }
}
