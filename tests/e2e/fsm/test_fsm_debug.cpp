// End to end: the state machine's developer switches. With -fsm debug the count of faulty
// cells shows once however many windows open, and the coverage file "conditions.fsm" is
// written at exit in its fixed layout and read back unchanged by the next run; a faulty cell
// reached by input writes its line to "error.log" (or shows its box with -fsm debug); with
// -fsm autotest the self-test asks about cells and the coverage file keeps the answers.
#include <gtest/gtest.h>

#include "e2e.h"

#include <commctrl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;

const char *const kEvents[41] = {
    nullptr,           "INRECT_FSM",      "OUTRECT_FSM",     "INPIPE_FSM",      "OUTPIPE_FSM",
    "ENTER_FSM",       "ESC_FSM",         "PROCESS_FSM",     "PIPE_FSM",        "DELETE_FSM",
    "MOVE_FSM",        "TRNSFRD_FSM",     "DOWN_FSM",        "UP_FSM",          "EVENT_FSM",
    "SIGNAL_FSM",      "INEVENT_FSM",     "OUTEVENT_FSM",    "INSIGNAL_FSM",    "OUTSIGNAL_FSM",
    "STORE_FSM",       "INSTORE_FSM",     "OUTSTORE_FSM",    "LINE_FSM",        "TERMINAL_FSM",
    "INTERMINAL_FSM",  "OUTTERMINAL_FSM", "RESOURCE_FSM",    "INRESOURCE_FSM",  "OUTRESOURCE_FSM",
    "DOUBLECLICK_FSM", "RBUTTONDOWN_FSM", "RBUTTONUP_FSM",   "LINK_FSM",        "INLINK_FSM",
    "OUTLINK_FSM",     "REFERENCE_FSM",   "INREFERENCE_FSM", "OUTREFERENCE_FSM", "HELP_FSM",
    "CENTER_FSM",
};
// The states of the file: 0 .. 46 (the empty name slot of 12 prints as "(null)").
const char *const kStates[47] = {
    "IDLE",       "INRECT",      "INPIPE",     "RMARK",      "PMARK",     "RMOVE",      "ERR",
    "DOWN",       "RDOWN",       "PDOWN",      "PMOVE",      "INEVENT",   "(null)",     "EDOWN",
    "EMOVE",      "EMARK",       "YDOWN",      "YMOVE",      "INSIGNAL",  "OUTSIGNAL",  "SDOWN",
    "SMOVE",      "SMARK",       "INSTORE",    "STMARK",     "STMOVE",    "STDOWN",     "LINE",
    "INTERMINAL", "OUTTERMINAL", "TDOWN",      "TMARK",      "TMOVE",     "LINEUP",     "INRESOURCE",
    "OUTRESOURCE", "ReDOWN",     "ReMARK",     "ReMOVE",     "INLINK",    "OUTLINK",    "LDOWN",
    "LMARK",      "INREFERENCE", "OUTREFERENCE", "RefDOWN",  "RefMARK",
};

using Codes = std::vector<std::vector<int>>; // [state 0..46][event index 0..39]
Codes zeros() { return Codes(47, std::vector<int>(40, 0)); }

std::string format(const char *f, int n, const char *s = nullptr) {
    char b[64];
    if (s)
        std::snprintf(b, sizeof b, f, n, s);
    else
        std::snprintf(b, sizeof b, f, n);
    return b;
}

// The coverage file as the program lays it out: the legend of the events, the two header
// lines that put each event number above its column, one line per state, the test counter.
std::string coverageFile(const Codes &codes, int counter) {
    std::string t;
    for (int e = 1; e <= 40; ++e) {
        t += format("%2d = %-16s", e, kEvents[e]);
        if (e % 5 == 0) t += "\n";
    }
    t += "\n\n### aaaaaaaaaaaa ";
    for (int e = 1; e <= 40; e += 2) t += format("%2d  ", e);
    t += "\n" + std::string(19, ' ');
    for (int e = 2; e <= 40; e += 2) t += format("%2d  ", e);
    t += "\n\n";
    for (int s = 0; s < 47; ++s) {
        t += format("%3d %12s ", s, kStates[s]);
        for (int e = 0; e < 40; ++e) t += format("%2d", codes[s][e]);
        t += "\n";
    }
    t += "\n" + std::to_string(counter) + "\n";
    return t;
}

// The file without its last line (the counter), and the counter.
std::string withoutCounter(const std::string &file, int *counter) {
    *counter = -1;
    if (file.size() < 2 || file.back() != '\n') return file;
    const size_t start = file.rfind('\n', file.size() - 2);
    if (start == std::string::npos) return file;
    std::sscanf(file.c_str() + start + 1, "%d", counter);
    return file.substr(0, start + 1);
}

// Program::boxes keeps the boxes of start-up and of closing.
using Program = e2e::DiagramSession;
using e2e::processEntry;

std::wstring copyDiagram(const std::wstring &folder, const wchar_t *name) {
    const std::wstring path = folder + name;
    q9drive::writeFile(path, e2e::exampleDiagram());
    return path;
}

// Starts the program and answers the boxes of start-up (kept in boxes) with their first button.
void start(Program &r, const std::wstring &arguments, const std::wstring &cwd, const std::wstring &exe = L"") {
    e2e::SessionStart how;
    how.tag = L"fsmdebug";
    how.options = arguments;
    how.noDiagram = true;
    how.cwd = cwd;
    how.exe = exe;
    how.keepBoxes = true;
    r = e2e::startDiagram(how);
}

// Closes the program, answering "Nej"; the boxes go into boxes.
void closeKeepingBoxes(Program &r) {
    const std::vector<Box> boxes = e2e::closeProgram(r);
    r.boxes.insert(r.boxes.end(), boxes.begin(), boxes.end());
}

int countTitled(const std::vector<Box> &boxes, const std::wstring &title) {
    int n = 0;
    for (const Box &b : boxes) n += b.title == title ? 1 : 0;
    return n;
}

// The pointer to the client point, once the window has taken the move.
bool moveTo(Program &r, int x, int y, DWORD ms = 10000) {
    return e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, x, y, ms);
}

} // namespace

TEST(FsmDebug, CountShowsOnceAndTheCoverageFileIsWrittenAndReadBackUnchanged) {
    const std::wstring cwd = q9drive::makeTempFolder(L"fsmdebug-count");
    const std::wstring a = copyDiagram(cwd, L"A.q9"), b = copyDiagram(cwd, L"B.q9");
    {
        Program r;
        start(r, L"-fsm debug " + a + L" " + b, cwd);
        ASSERT_TRUE(r.main);
        closeKeepingBoxes(r);
        // Two windows, one box.
        ASSERT_EQ(countTitled(r.boxes, L"Antal FSM-problem"), 1);
        for (const Box &x : r.boxes) {
            if (x.title != L"Antal FSM-problem") continue;
            EXPECT_EQ(x.text, L"Antal err-actions = 430 \nAntal ERR-states  = 706 \n(av 1880 platser i fsm-tabellen.)");
        }
    }
    int counter = -1;
    const std::string first = q9drive::readFile(cwd + L"conditions.fsm");
    const std::string body = withoutCounter(first, &counter);
    EXPECT_GT(counter, 1) << "every dispatch counts";
    int unused = 0;
    EXPECT_EQ(body, withoutCounter(coverageFile(zeros(), 0), &unused));

    // Outcomes put into the file come back as they were; the counter goes on from its value.
    Codes codes = zeros();
    for (int e = 0; e < 40; ++e) codes[1][e] = 3;
    codes[3][4] = 1;
    codes[12][0] = 2;
    codes[46][39] = 2;
    q9drive::writeFile(cwd + L"conditions.fsm", coverageFile(codes, 500));
    {
        Program r;
        start(r, L"-fsm debug " + a, cwd);
        ASSERT_TRUE(r.main);
        closeKeepingBoxes(r);
        EXPECT_EQ(countTitled(r.boxes, L"Antal FSM-problem"), 1);
    }
    const std::string second = q9drive::readFile(cwd + L"conditions.fsm");
    EXPECT_EQ(withoutCounter(second, &counter), withoutCounter(coverageFile(codes, 500), &unused));
    EXPECT_GT(counter, 500);
}

namespace {
// Reaches a faulty cell: the context-menu command that takes a mark away, sent for the process
// under the cursor while it has none, hands the process's IN event to the process state.
void reachFaultyCell(Program &r) {
    ASSERT_TRUE(r.diagram);
    ASSERT_TRUE(r.bar);
    RECT c{};
    GetClientRect(r.diagram, &c);
    std::wstring entry;
    for (int y = c.top + 6; y < c.bottom - 6 && entry.empty(); y += 14)
        for (int x = c.left + 6; x < c.right - 6 && entry.empty(); x += 14) {
            moveTo(r, x, y);
            entry = processEntry(r.q9->statusText(r.bar, 0));
        }
    ASSERT_FALSE(entry.empty()) << "no process under any point of the grid";
    ASSERT_EQ(r.q9->statusText(r.bar, 0).find(L"-!-markerad"), std::wstring::npos);
    r.q9->postCommand(r.diagram, 43100); // Avmarkera
}
} // namespace

TEST(FsmDebug, AFaultyCellWritesItsLineToTheLogOrShowsItsBox) {
    struct Case {
        const wchar_t *options;
        bool box;
    } cases[] = {{L"", false}, {L"-fsm debug ", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(e2e::utf8(k.options));
        const std::wstring program = e2e::makeProgramFolder(L"fsmdebug-err", {});
        const std::wstring cwd = q9drive::makeTempFolder(L"fsmdebug-err-cwd");
        Program r;
        start(r, k.options + copyDiagram(cwd, L"Orderflode.q9"), cwd, program + L"q9.exe");
        reachFaultyCell(r);
        Box b;
        // The command's box shows, or the program reads on without one.
        const bool shown = k.box ? r.q9->waitBox(b, 20000) : !e2e::idleWithoutBox(*r.q9, r.main) && r.q9->waitBox(b, 0);
        if (shown) r.q9->answer(b, IDOK);
        closeKeepingBoxes(r);
        const std::string log = q9drive::readFile(program + L"error.log");
        const std::wstring text = L"State = INRECT [1], Event = INRECT_FSM [1]";
        if (k.box) {
            ASSERT_TRUE(shown);
            EXPECT_EQ(b.title, L"Function 'err'");
            EXPECT_EQ(b.text, text);
            EXPECT_EQ(log, "");
        } else {
            EXPECT_FALSE(shown) << e2e::utf8(b.title + L": " + b.text);
            EXPECT_EQ(log, "ERR: " + e2e::utf8(text) + "\n");
        }
    }
}

TEST(FsmDebug, AutotestAsksAboutCellsAndTheFileKeepsTheAnswers) {
    const std::wstring cwd = q9drive::makeTempFolder(L"fsmdebug-autotest");
    // The next thousandth dispatch but one asks: the 4000th runs the fragment test.
    q9drive::writeFile(cwd + L"conditions.fsm", coverageFile(zeros(), 3999));
    Q9::Options o;
    o.arguments = L"-notod -fsm debug -fsm autotest " + copyDiagram(cwd, L"Orderflode.q9");
    o.currentFolder = cwd;
    o.env.push_back(L"session=" + q9drive::makeTempFolder(L"fsmdebug-session"));
    Program r;
    r.q9.reset(new Q9(o));
    r.main = r.q9->waitWindow(L"Q9");
    ASSERT_TRUE(r.main);
    // The answers in turn: impossible (2); tested, fault (1); tested, sound (3); skipped; tested
    // but not carried out (both leave the code).
    struct Plan {
        int first, second, code;
    } plan[] = {{IDNO, 0, 2}, {IDYES, IDYES, 1}, {IDYES, IDNO, 3}, {IDCANCEL, 0, 0}, {IDYES, IDCANCEL, 0}};
    std::map<std::pair<std::string, std::string>, int> expected;
    int asked = 0;
    const DWORD end = GetTickCount() + 90000;
    int x = 20;
    // The self-test may ask already while the program starts. It asks its questions one after
    // another within one dispatch: once it has asked and the program reads on with no box
    // open, it has asked all it will.
    while ((LONG)(GetTickCount() - end) < 0) {
        Box b;
        if (!r.q9->waitBox(b, 0)) {
            if (asked > 0 && e2e::idleWithoutBox(*r.q9, r.main)) break;
            if (!r.diagram) {
                for (HWND w : r.q9->windows())
                    if (Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) r.diagram = w;
                if (!r.bar) r.bar = e2e::childOfClass(r.main, STATUSCLASSNAMEW);
                q9drive::pause(20);
            } else if (asked == 0) {
                moveTo(r, x, 40, 1000); // dispatches that count towards the test
                x = x == 20 ? 60 : 20;
            }
            continue;
        }
        const std::string title = e2e::utf8(b.title);
        if (title.rfind("FSM-test: ", 0) != 0) {
            if (title != "Antal FSM-problem") ADD_FAILURE() << title << ": " << e2e::utf8(b.text);
            r.q9->answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
            continue;
        }
        char state[32] = "", event[32] = "";
        ASSERT_EQ(std::sscanf(e2e::utf8(b.text).c_str(), "Testa tillst\xC3\xA5nd %31s och h\xC3\xA4ndelse %31s", state, event), 2)
            << e2e::utf8(b.text);
        const Plan &p = plan[asked++ % 5];
        ASSERT_TRUE(r.q9->answer(b, p.first));
        if (p.second) {
            Box outcome;
            ASSERT_TRUE(r.q9->waitBox(outcome, 20000));
            EXPECT_EQ(e2e::utf8(outcome.title).rfind("FSM-test, utfall av: ", 0), 0u) << e2e::utf8(outcome.title);
            ASSERT_TRUE(r.q9->answer(outcome, p.second));
        }
        if (p.code) expected[{state, event}] = p.code;
    }
    EXPECT_GT(asked, 0) << "the self-test asked nothing";
    closeKeepingBoxes(r);

    Codes codes = zeros();
    for (const auto &e : expected) {
        int s = -1, v = -1;
        for (int i = 0; i < 47; ++i)
            if (e.first.first == kStates[i]) s = i;
        for (int i = 1; i <= 40; ++i)
            if (e.first.second == kEvents[i]) v = i - 1;
        ASSERT_GE(v, 0) << e.first.second;
        if (s >= 0) codes[s][v] = e.second; // the last two states live only in memory
    }
    int counter = -1, unused = 0;
    const std::string file = q9drive::readFile(cwd + L"conditions.fsm");
    EXPECT_EQ(withoutCounter(file, &counter), withoutCounter(coverageFile(codes, 0), &unused));
    EXPECT_GT(counter, 4000);
}
