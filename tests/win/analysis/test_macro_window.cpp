// The command language in this process with a main frame and a test owner standing in for a
// list window: its reader waits in the nested loop, the main window's accelerators work while
// it waits, lines given as the window opens wait for its start commands, timers fire while a macro repeats and closing or Esc stops it, the quit message
// ends the wait; the -debug console; programs really start (by full path, never from the
// current folder) and the editor opens on a quoted name. Boxes are recorded, never shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "frame/options.h"
#include "frame/progstart.h"
#include "host.h"
#include "q9drive.h"
#include "win/frame/host_win.h"
#include "list/alloc.h"
#include "list/los.h"
#include "win/analysis/macro_console.h"
#include "win/frame/mainwnd.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

using Strings = std::vector<std::string>;

// Serves both as the command in the accelerator table and as the value mainProc looks for in the
// low word of wParam, so it has to fit in 16 bits.
constexpr UINT kAcceleratorCommand = 47001;

// What one test shares with its window procedures and client callbacks. Those are plain functions
// without a user pointer, so they reach the fixture's Session through g.
struct Session {
    HWND main = nullptr, owner = nullptr;
    macro_client *client = nullptr;
    std::string input;            // what the user "typed"; taken when the input is ready
    Strings written, history, ownerLines, boxes;
    std::vector<UINT> mainCommands;
    int ticks = 0;
    // A plain function pointer, so a test can assign only a lambda without captures; whatever it
    // needs comes in through the Session argument.
    void (*onTick)(Session &) = nullptr;
    void (*onAccelerator)(Session &) = nullptr;
};
// Set first in SetUp and cleared last in TearDown. The window procedures test it, and also the
// client, because messages arrive while windows are created, before there is a client.
Session *g = nullptr;

LRESULT CALLBACK mainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND && g) {
        // An accelerator's WM_COMMAND carries 1 in the high word of wParam, so only the low word
        // is the command. It is logged before the hook runs.
        g->mainCommands.push_back(LOWORD(wp));
        if (LOWORD(wp) == kAcceleratorCommand && g->onAccelerator) g->onAccelerator(*g);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

// A line for the owner as the window's controls give one: typed into the command field (0) or
// pushed in front of the queue by a click (1).
constexpr UINT kLineMessage = WM_APP + 1;
// The command word is "skriv", so the writer receives only "efter"; that is the text the
// expectations look for.
const char kLaterLine[] = "skriv efter";

LRESULT CALLBACK ownerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case kLineMessage:
        if (g && g->client && wp == 0) {
            // Typed text goes through the reader: the line is stored and the flag raised, and
            // waitForMacroInput then ends with MACRO_WAIT_INPUT.
            g->input = kLaterLine;
            g->client->inputReady = 1;
        }
        if (g && g->client && wp == 1) pushCommand(kLaterLine, g->client);
        return 0;
    case WM_DESTROY:
        // The client must still exist when the window dies, which is why TearDown destroys the
        // owner before the client.
        if (g && g->client) macroOwnerClosed(g->client);
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_ESCAPE && g && g->client) {
            macroEscape(g->client);
            return 0;
        }
        break;
    case WM_TIMER:
        if (g) {
            // Counted before the hook is called, so the hook sees 1 on the first tick.
            ++g->ticks;
            if (g->onTick) g->onTick(*g);
        }
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

// The list window's reader as it will be: the running flag set, the nested wait, the typed
// line taken when the input is ready.
int ownerReader(char *buffer, int size, Q9Window) {
    Session &s = *g;
    s.client->running = 1;
    // Every other outcome of the wait, such as a closed owner, is answered with 0: no line was
    // read.
    if (waitForMacroInput(s.owner, s.client) != MACRO_WAIT_INPUT) return 0;
    std::snprintf(buffer, (std::size_t)size, "%s", s.input.c_str());
    // Emptied once copied, so that the same line cannot be handed out a second time.
    s.input.clear();
    pumpMessages(s.owner);
    s.client->inputReady = 0;
    return 1;
}
int ownerWriter(const char *text, Q9Window) {
    g->written.push_back(text);
    return 0;
}
int ownerHook(const char *text, Q9Window) {
    // Keeps each text the client reports, including the internal reset mark that the Esc test
    // searches for.
    g->history.push_back(text);
    return 1;
}
int recordBox(Q9Window, unsigned, const char *title, const char *text) {
    // Stored as "title: text" and answered with OK at once; a real box would hold up the test
    // until somebody clicked it.
    if (g) g->boxes.push_back(std::string(title) + ": " + text);
    return Q9_IDOK;
}

// Keeps the closing backslash, so a file name can be appended directly: "C:\a\b.exe" gives
// "C:\a\". Without a backslash, npos + 1 wraps to 0 and the result is empty.
std::wstring folderOf(const std::wstring &path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

std::wstring programFolder() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return folderOf(exe);
}

std::wstring freshFolder(const wchar_t *tag) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (int i = 0;; ++i) {
        // The process id keeps simultaneous test runs apart, and the counter steps past folders
        // left by an earlier process that had the same id. CreateDirectoryW fails on an existing
        // name, so the folder returned is new and empty.
        std::wstring f = std::wstring(temp) + L"q9macro_" + tag + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                         std::to_wstring(i);
        if (CreateDirectoryW(f.c_str(), nullptr)) return f + L"\\";
    }
}

void writeBytes(const std::wstring &path, const std::string &bytes) {
    // Binary mode, so line ends reach the file exactly as the test wrote them, "\n" or "\r\n".
    FILE *f = _wfopen(path.c_str(), L"wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Gives each test a hidden main window, a visible owner window with a macro client, an empty
// current folder and a host whose message box only records. TearDown puts the process-wide state
// back and checks that no allocated blocks remain.
class MacroWindow : public ::testing::Test {
protected:
    // Window classes belong to the process, so they are registered once for the suite. The second
    // registration reuses the structure with only procedure and name changed.
    static void SetUpTestSuite() {
        WNDCLASSW c{};
        c.lpfnWndProc = mainProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"Q9MacroTestMain";
        RegisterClassW(&c);
        c.lpfnWndProc = ownerProc;
        c.lpszClassName = L"Q9MacroTestOwner";
        RegisterClassW(&c);
    }
    void SetUp() override {
        // Must come before the windows are created, since CreateWindowW already calls their
        // procedures.
        g = &s;
        // Taken before the engine and client allocate anything; TearDown expects the same count
        // after both are gone.
        blocks = wallocCount();
        previousHost = host();
        installWin32Host();
        Q9Host h = host();
        // Only the box is replaced in a copy of the installed host; the other services stay the
        // Windows ones the tests exercise.
        h.messageBox = recordBox;
        setHost(h);
        GetCurrentDirectoryW(MAX_PATH, savedFolder);
        folder = freshFolder(L"cwd");
        // The tests put their macro files in this folder and name them without a path, as in
        // "utför evig".
        SetCurrentDirectoryW(folder.c_str());
        s.main = CreateWindowW(L"Q9MacroTestMain", L"Q9", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        setMainWindow(s.main);
        // FVIRTKEY makes the entry match the virtual key in a WM_KEYDOWN, so a posted VK_F7 is
        // enough and no real key press is needed.
        ACCEL keys[] = {{FVIRTKEY, VK_F7, (WORD)kAcceleratorCommand}};
        accelerators = CreateAcceleratorTableW(keys, 1);
        setAccelerators(accelerators);
        // Passing s.main makes this an owned top-level window, not a child. Windows destroys owned
        // windows along with their owner.
        s.owner = CreateWindowW(L"Q9MacroTestOwner", L"Sök i test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500,
                                300, s.main, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_EQ(initMacroEngine(), 0);
        s.client = createMacroClient(nullptr, ownerReader, ownerWriter, (Q9Window)s.owner);
        ASSERT_TRUE(s.client);
        s.client->hook = ownerHook;
    }
    void TearDown() override {
        // Usually runOwner has closed it already. If a test stopped early, the order still
        // matters: owner window, client, engine, then main window.
        if (s.owner && IsWindow(s.owner)) destroyOwnWindow(s.owner);
        destroyMacroClient(s.client);
        s.client = nullptr;
        EXPECT_EQ(closeMacroEngine(), 0);
        destroyOwnWindow(s.main);
        setMainWindow(nullptr);
        setAccelerators(nullptr);
        DestroyAcceleratorTable(accelerators);
        MSG m;
        // Empties the thread's queue, because a leftover message, a WM_QUIT above all, would be
        // met by the next test's wait.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
        SetCurrentDirectoryW(savedFolder);
        setHost(previousHost);
        // The console test switches this option on, and it is global to the process.
        gOptions.debug.current = gOptions.debug.def;
        EXPECT_EQ(wallocCount(), blocks);
        g = nullptr;
    }
    // The list window's loop: lines through the levels until "stopp" reaches the owner.
    void runOwner() {
        char buffer[MACRO_LINE_SIZE];
        s.client->running = 1;
        for (;;) {
            // Commands such as "skriv" are carried out inside this call; only lines left for the
            // owner come back. That is why the tests expect ownerLines to hold just "stopp".
            char *line = editorModuleLoop(buffer, sizeof buffer, s.client);
            if (!line) break;
            s.ownerLines.push_back(line);
            // Compares five characters only, so a longer line beginning with "stopp" ends the loop
            // too. The line has been recorded by then.
            if (std::strncmp(line, "stopp", 5) == 0) break;
            s.client->running = 1;
        }
        // The window may be gone already, for instance when the quit message ended the wait.
        if (IsWindow(s.owner)) destroyOwnWindow(s.owner);
    }
    // A new owner and client after runOwner closed the last.
    void freshOwner() {
        destroyMacroClient(s.client);
        s.owner = CreateWindowW(L"Q9MacroTestOwner", L"Sök i test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500,
                                300, s.main, nullptr, GetModuleHandleW(nullptr), nullptr);
        s.client = createMacroClient(nullptr, ownerReader, ownerWriter, (Q9Window)s.owner);
        s.client->hook = ownerHook;
        // The hooks act on exact counts such as ticks == 1, which a count carried over from the
        // last owner would never hit. The old timer ended with its window.
        s.ticks = 0;
    }
    void type(const char *line) {
        // Called before runOwner, so the reader's first wait finds the input ready.
        s.input = line;
        s.client->inputReady = 1;
    }
    // Starts the line through the engine and waits for the recorder's line (empty on time-out).
    std::string recordedAfter(const std::string &line, std::wstring record) {
        std::string lines = line;
        type(lines.c_str());
        s.onTick = [](Session &x) {
            // Closes the owner on the first tick, which lets runOwner return after the typed line
            // has been handled.
            if (x.ticks == 1) PostMessageW(x.owner, WM_CLOSE, 0, 0);
        };
        SetTimer(s.owner, 1, 50, nullptr);
        runOwner();
        // The started program runs on its own, so its file may appear later: 200 tries of 50 ms
        // give it about ten seconds.
        for (int i = 0; i < 200; ++i) {
            FILE *f = _wfopen(record.c_str(), L"rb");
            if (f) {
                char b[4096] = {0};
                std::size_t n = std::fread(b, 1, sizeof b - 1, f);
                std::fclose(f);
                // The closing line feed shows that the record is complete; a file caught half
                // written is read again on the next try.
                if (n && b[n - 1] == '\n') return b;
            }
            Sleep(50);
        }
        return std::string();
    }

    Session s;
    Q9Host previousHost{};
    HACCEL accelerators = nullptr;
    wchar_t savedFolder[MAX_PATH];
    std::wstring folder;
    int blocks = 0;
};

} // namespace

TEST_F(MacroWindow, AnAcceleratorReachesTheMainWindowWhileTheReaderWaits) {
    // The hook supplies the line from inside the main window's WM_COMMAND, then starts the timer
    // that closes the owner.
    s.onAccelerator = [](Session &x) {
        x.input = "skriv från huvudfönstret";
        x.client->inputReady = 1;
        x.onTick = [](Session &y) { PostMessageW(y.owner, WM_CLOSE, 0, 0); };
        SetTimer(x.owner, 1, 20, nullptr);
    };
    // Posted to the owner, not to the main window: the command in mainCommands can then only come
    // from the accelerator table being applied during the nested wait.
    PostMessageW(s.owner, WM_KEYDOWN, VK_F7, 0);
    runOwner();
    EXPECT_EQ(s.mainCommands, std::vector<UINT>{kAcceleratorCommand});
    EXPECT_EQ(s.written, Strings{"från huvudfönstret"});
    EXPECT_EQ(s.ownerLines, Strings{"stopp"});
    EXPECT_FALSE(IsWindow(s.owner));
}

// A line that reaches the window as it opens, before its reader first waits, runs after the
// start commands: posted or sent, typed or clicked.
TEST_F(MacroWindow, ALineGivenAsTheWindowOpensRunsAfterItsStartCommands) {
    struct {
        const char *what;
        WPARAM how; // as kLineMessage
        bool sent;  // by another thread, else posted
    } cases[] = {{"typed, posted", 0, false}, {"clicked, posted", 1, false}, {"typed, sent", 0, true}, {"clicked, sent", 1, true}};
    for (const auto &c : cases) {
        // The first case uses the owner made by SetUp; later ones need a new pair, since runOwner
        // destroys the window.
        if (s.written.size() || !IsWindow(s.owner)) freshOwner();
        s.written.clear();
        // Queued at the back, so the two keep their order. A clicked line goes in front of the
        // queue, and would be written before "start ett" if it were handled too early.
        appendCommand("skriv start ett", s.client);
        appendCommand("skriv start två", s.client);
        if (c.sent) {
            // Sent without waiting for the answer: once the thread has ended, the message waits
            // in this thread's queue.
            struct Send {
                HWND owner;
                WPARAM how;
            } send{s.owner, c.how};
            HANDLE sender = CreateThread(
                nullptr, 0,
                [](void *p) -> DWORD {
                    const Send *to = static_cast<const Send *>(p);
                    // For a window of another thread this returns without waiting. SendMessageW
                    // would block here, because this thread is itself waiting for the sender to
                    // end.
                    SendNotifyMessageW(to->owner, kLineMessage, to->how, 0);
                    return 0;
                },
                &send, 0, nullptr);
            ASSERT_TRUE(sender);
            // The sender reads the local struct, so it has to finish before that goes out of
            // scope.
            WaitForSingleObject(sender, 10000);
            CloseHandle(sender);
        } else {
            PostMessageW(s.owner, kLineMessage, c.how, 0);
        }
        s.onTick = [](Session &x) {
            if (x.ticks == 1) PostMessageW(x.owner, WM_CLOSE, 0, 0);
        };
        SetTimer(s.owner, 1, 50, nullptr);
        runOwner();
        EXPECT_EQ(s.written, (Strings{"start ett", "start två", "efter"})) << c.what;
    }
}

TEST_F(MacroWindow, TimersFireWhileAMacroRepeatsAndClosingTheOwnerStopsIt) {
    writeBytes(folder + L"evig.mcr", "skriv varv\nrepetera\n");
    s.onTick = [](Session &x) {
        // The macro repeats without end, so the test finishes only if timer messages and the
        // posted close are handled between its rounds.
        if (x.ticks == 5) PostMessageW(x.owner, WM_CLOSE, 0, 0);
    };
    SetTimer(s.owner, 1, 10, nullptr);
    type("utför evig");
    runOwner();
    EXPECT_GE(s.ticks, 5);
    EXPECT_GT(s.written.size(), 5u);
    EXPECT_EQ(s.ownerLines, Strings{"stopp"});
    // No macro level may remain open once the owner has closed.
    EXPECT_EQ(s.client->frames->count, 0u);
    EXPECT_FALSE(IsWindow(s.owner));
}

TEST_F(MacroWindow, EscEndsTheRepeatingMacroAndTheOwnerGoesOn) {
    writeBytes(folder + L"evig.mcr", "skriv varv\nrepetera\n");
    // Static because a lambda without captures cannot reach a local; set again on the next line in
    // case the test is repeated in one process.
    static bool ownerAfterEsc;
    ownerAfterEsc = false;
    s.onTick = [](Session &x) {
        // Esc goes in on tick 5. Tick 8 checks that the window stands and the macro levels are
        // empty, then types a line; tick 10 closes the owner.
        if (x.ticks == 5) PostMessageW(x.owner, WM_KEYDOWN, VK_ESCAPE, 0);
        if (x.ticks == 8) {
            ownerAfterEsc = IsWindow(x.owner) && x.client->frames->count == 0;
            x.input = "skriv efter esc";
            x.client->inputReady = 1;
        }
        if (x.ticks == 10) PostMessageW(x.owner, WM_CLOSE, 0, 0);
    };
    SetTimer(s.owner, 1, 10, nullptr);
    type("utför evig");
    runOwner();
    EXPECT_TRUE(ownerAfterEsc);
    ASSERT_FALSE(s.written.empty());
    EXPECT_EQ(s.written.back(), "efter esc");
    // The last entry is "efter esc", so more than two means the macro wrote at least twice before
    // it was stopped.
    EXPECT_GT(s.written.size(), 2u);
    bool reset = false;
    for (const std::string &h : s.history) reset = reset || h == "_internalCmdHistoryReset_";
    EXPECT_TRUE(reset);
}

TEST_F(MacroWindow, TheQuitMessageEndsTheWaitAndIsPostedAgain) {
    s.onTick = [](Session &x) {
        // The exit code 7 is looked for again below, to show that the message posted anew keeps
        // its value.
        if (x.ticks == 2) PostQuitMessage(7);
    };
    SetTimer(s.owner, 1, 10, nullptr);
    runOwner();
    EXPECT_FALSE(IsWindow(s.owner));
    EXPECT_EQ(s.ownerLines, Strings{"stopp"});
    MSG m{};
    // The filter takes WM_QUIT alone. Removing it also keeps it from ending the pump tested next.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    // The pump alone does the same.
    HWND other = CreateWindowW(L"Q9MacroTestOwner", L"x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    PostQuitMessage(9);
    pumpMessages(other);
    EXPECT_FALSE(IsWindow(other));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 9u);
}

TEST_F(MacroWindow, TheConsoleOpensOnlyWithDebugBesideItsOwner) {
    // A CBS_DROPDOWN combo box holds an Edit child of its own; the focus is expected to land there
    // once the console has opened.
    HWND combo = CreateWindowW(L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 200, 100, s.owner,
                               (HMENU)(INT_PTR)LIST_COMMAND_COMBO, GetModuleHandleW(nullptr), nullptr);
    HWND console = nullptr;
    openMacroOutConsole(s.owner, s.client, &console);
    // With the option off the call leaves the handle null and tracing off.
    EXPECT_EQ(console, nullptr);
    EXPECT_EQ(s.client->trace, 0);

    gOptions.debug.current = 1;
    // GetFocus below answers for this thread's windows, so the owner is brought forward before the
    // console opens.
    SetForegroundWindow(s.owner);
    openMacroOutConsole(s.owner, s.client, &console);
    ASSERT_TRUE(console);
    wchar_t cls[32] = {0};
    GetClassNameW(console, cls, 32);
    EXPECT_EQ(std::wstring(cls), L"Edit");
    EXPECT_EQ(GetWindow(console, GW_OWNER), s.owner);
    EXPECT_TRUE(GetWindowLongW(console, GWL_STYLE) & ES_MULTILINE);
    RECT o, c;
    GetWindowRect(s.owner, &o);
    GetWindowRect(console, &c);
    // The console touches the owner's right edge: an owner at 100 and 500 wide ends at 600, so the
    // console spans 600 to 1150.
    EXPECT_EQ(c.left, o.right);
    EXPECT_EQ(c.top, o.top);
    EXPECT_EQ(c.right - c.left, 550);
    EXPECT_EQ(s.client->trace, 1);
    EXPECT_EQ(GetFocus(), FindWindowExW(combo, nullptr, L"Edit", nullptr));
    EXPECT_EQ(writeOutConsole(console, "rad ett"), 0);
    EXPECT_EQ(writeOutConsole(console, "två"), 0);
    wchar_t text[64] = {0};
    GetWindowTextW(console, text, 64);
    // Each write is appended with its own CR LF, and the narrow "två" arrives as the right wide
    // character.
    EXPECT_EQ(std::wstring(text), L"rad ett\r\ntv\u00e5\r\n");

    // With no place to return the window, the call has to report the failure in a box.
    openMacroOutConsole(s.owner, s.client, nullptr);
    EXPECT_EQ(s.boxes, Strings{"Initieringsfel för macro: Kunde inte starta 'macro-outconsole'"});
    destroyOwnWindow(console);
}

TEST_F(MacroWindow, TheProgramsTableOfTheProgramIsTheRealOne) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    Q9LocalTime t{};
    host().localTime(&t);
    // Only date and weekday are compared, because the clock moves on between the two readings.
    EXPECT_EQ(t.year, now.wYear);
    EXPECT_EQ(t.month, now.wMonth);
    EXPECT_EQ(t.day, now.wDay);
    EXPECT_EQ(t.weekday, now.wDayOfWeek);
    // The finder of programs the starter uses: the system's own folders and files.
    wchar_t system[MAX_PATH] = {0};
    GetSystemDirectoryW(system, MAX_PATH);
    // GetSystemDirectoryW gives the folder without a closing backslash, while the finder's entries
    // have one.
    const std::string systemFolder = fromWide(system) + "\\";
    Q9List *folders = los_create(2);
    programServices().systemFolders(folders);
    // Asserted, since the next line reads the first element.
    ASSERT_GE(folders->count, 1u);
    EXPECT_EQ(std::string(static_cast<const char *>(folders->elements[0])), systemFolder);
    los_freeDeep(folders);
    EXPECT_EQ(programServices().folderExists(systemFolder.c_str()), 1);
    EXPECT_EQ(programServices().fileExists((systemFolder + "notepad.exe").c_str()), 1);
    EXPECT_EQ(programServices().fileExists(systemFolder.c_str()), 0) << "a folder is no program";
}

TEST_F(MacroWindow, ExecPassesTheArgumentsExactlyAndNeverStartsACurrentFolderProgram) {
    const std::wstring recorder = programFolder() + L"q9_recorder.exe";
    const std::wstring record = folder + L"record.txt";
    // A child process inherits the environment, so the variable must be set before the program
    // starts; the recorder learns from it where to write.
    SetEnvironmentVariableW(L"Q9_RECORD_FILE", record.c_str());
    std::string line = "exec \"" + fromWide(recorder.c_str()) + "\" a \"b c\"  d";
    // The quotes keep "b c" together as one argument, and the two spaces before d yield no empty
    // one.
    EXPECT_EQ(recordedAfter(line, record), "a|b c|d\n");
    EXPECT_EQ(s.client->status, 0);
    // Otherwise the next call would find the old record and return it at once.
    DeleteFileW(record.c_str());
    // A bare name from the program's folder.
    freshOwner();
    // The current folder is the empty test folder, so the name can only be found elsewhere.
    EXPECT_EQ(recordedAfter("exec q9_recorder bara", record), "bara\n");
    EXPECT_EQ(s.client->status, 0);
    SetEnvironmentVariableW(L"Q9_RECORD_FILE", nullptr);
}

TEST_F(MacroWindow, ExecAnswersWhyAProgramDidNotStart) {
    const std::wstring record = folder + L"record.txt";
    SetEnvironmentVariableW(L"Q9_RECORD_FILE", record.c_str());
    // Real, startable copies are planted in the current folder and in sub. If one of them were
    // started, it would give itself away by writing the record file.
    CopyFileW((programFolder() + L"q9_recorder.exe").c_str(), (folder + L"q9planted.exe").c_str(), FALSE);
    CreateDirectoryW((folder + L"sub").c_str(), nullptr);
    CopyFileW((programFolder() + L"q9_recorder.exe").c_str(), (folder + L"sub\\q9planted.exe").c_str(), FALSE);
    writeBytes(folder + L"inte.exe", "det här är inget program\r\n");
    const std::string here = fromWide(folder.c_str());
    struct {
        std::string line;
        int status;
    } cases[] = {
        {"exec q9planted cwd", 3},             // the current folder is never searched
        {"exec .\\q9planted.exe cwd", 4},      // nor named by a relative path
        {"exec sub\\q9planted.exe cwd", 4},
        {"exec \"" + here + "saknas.exe\"", 3},
        {"exec \"" + here + "saknas\\x.exe\"", 4},
        {"exec \"" + here + "inte.exe\"", 2},
        {"exec", 3},
    };
    for (const auto &c : cases) {
        char buffer[MACRO_LINE_SIZE];
        // Copied into a writable buffer of full line size, which execDispatch takes along with its
        // length.
        std::snprintf(buffer, sizeof buffer, "%s", c.line.c_str());
        // Calls the dispatcher directly, without the reader loop, so the status of each line is
        // compared on its own.
        EXPECT_EQ(execDispatch(lookupKeyword(buffer, execCommands), buffer, sizeof buffer, s.client), c.status) << c.line;
    }
    // A program the system cannot open: any other failure.
    const std::wstring locked = folder + L"låst.exe";
    CopyFileW((programFolder() + L"q9_recorder.exe").c_str(), locked.c_str(), FALSE);
    // Share mode 0 denies everyone else access while the handle is open, so the program file
    // exists but cannot be opened.
    HANDLE hold = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    char buffer[MACRO_LINE_SIZE];
    std::snprintf(buffer, sizeof buffer, "exec \"%s\"", fromWide(locked.c_str()).c_str());
    EXPECT_EQ(execDispatch(2, buffer, sizeof buffer, s.client), 5);
    CloseHandle(hold);
    // A program that did start would have written by the time it ended.
    for (int i = 0; i < 600 && q9drive::programRunning(L"låst.exe"); ++i) Sleep(50);
    // Covers the whole test: none of the lines above may have led to a running recorder.
    EXPECT_EQ(GetFileAttributesW(record.c_str()), INVALID_FILE_ATTRIBUTES) << "a refused program ran";
    SetEnvironmentVariableW(L"Q9_RECORD_FILE", nullptr);
}

TEST_F(MacroWindow, EditeraOpensNotepadOnAQuotedName) {
    writeBytes(folder + L"mitt makro.mcr", "skriv hej\r\n");
    char buffer[MACRO_LINE_SIZE] = "editera mitt makro";
    // The name is typed without quotes although it holds a space and lacks the .mcr ending.
    type("editera mitt makro");
    s.onTick = [](Session &x) {
        if (x.ticks == 1) PostMessageW(x.owner, WM_CLOSE, 0, 0);
    };
    SetTimer(s.owner, 1, 50, nullptr);
    runOwner();
    (void)buffer;
    EXPECT_EQ(s.client->status, 0);
    HWND notepad = nullptr;
    // The editor is a separate process and needs time to show its window, so the search is
    // repeated for about ten seconds.
    for (int i = 0; i < 200 && !notepad; ++i) {
        struct Find {
            HWND found = nullptr;
        } find;
        EnumWindows(
            [](HWND w, LPARAM p) {
                wchar_t title[256] = {0};
                GetWindowTextW(w, title, 256);
                if (std::wstring(title).find(L"mitt makro") != std::wstring::npos && IsWindowVisible(w)) {
                    // EnumWindows hands the address of find over as the LPARAM; returning FALSE
                    // stops at the first visible window whose title holds the name.
                    reinterpret_cast<Find *>(p)->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&find);
        notepad = find.found;
        if (!notepad) Sleep(50);
    }
    ASSERT_TRUE(notepad) << "no editor window on the file";
    wchar_t cls[64] = {0};
    GetClassNameW(notepad, cls, 64);
    EXPECT_EQ(std::wstring(cls), L"Notepad");
    DWORD pid = 0;
    GetWindowThreadProcessId(notepad, &pid);
    // Opened before the close is posted, so that the handle refers to this process even if it ends
    // at once.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    PostMessageW(notepad, WM_CLOSE, 0, 0);
    if (process) {
        // An editor that has not ended within ten seconds is terminated, so none is left behind by
        // the test.
        if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 0);
        CloseHandle(process);
    }
}
