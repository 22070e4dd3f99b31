// e2e.cpp: shared pieces of the end-to-end tests.
#include "e2e.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "../../bench/bench_file.h" // the diagram at the reader's limits
#include "reader/checksum.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h> // DROPFILES

namespace e2e {

// Looks at direct children alone, topmost first, and returns the first match. descendant() is the
// one that searches deeper levels.
HWND childOfClass(HWND parent, const wchar_t *className) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (q9drive::Q9::className(c) == className) return c;
    return nullptr;
}

// Replaces or adds the checksum record at the end of a diagram text. "a\nb\nchecksum 5\n" is cut
// back to "a\nb\n", its two lines are folded and the new record is appended. A second signing
// therefore gives the same text as the first. Other line breaks at the very end of the input are
// dropped first.
std::string signDiagram(std::string text) {
    // A last line that is a "checksum" record goes.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t last = text.rfind('\n');
    // With no line break left, the last line is the whole text and starts at 0. That also keeps
    // the compare below in range for an empty text, since position 0 equals its size.
    const size_t start = last == std::string::npos ? 0 : last + 1;
    if (text.compare(start, 9, "checksum ") == 0) text.erase(start);
    if (!text.empty() && text.back() != '\n') text += '\n';
    ChecksumState state = checksumStart();
    // A non-empty text ends in a line break here, so find cannot fail, and end + 1 lands exactly
    // on text.size() after the last line. An empty text folds no line and still gets a record.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        // The carriage return stays out of the sum, so a text with CRLF line ends gets the same
        // checksum as one with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        checksumFoldLine(&state, line.c_str());
        at = end + 1;
    }
    // Enough for the longest record: 9 characters of "checksum ", up to 11 for a signed 32-bit
    // number, the line break and the terminator make 22.
    char record[40];
    std::snprintf(record, sizeof record, "checksum %d\n", (int)checksumWord(state.digest));
    return text + record;
}

namespace {
// Wine hands the display's reports (of pointer moves, of window places) to the program that owns
// the window concerned, the desktop's own included, and each acts on them when it next reads its
// messages: a report of an earlier pointer move read late would put the pointer back there. A
// question to the display makes it send what it has; a message answered twice by the program and
// by the desktop means they have read it.
void displayReportsRead(HWND window) {
    HDC screen = GetDC(nullptr);
    GetPixel(screen, 0, 0);
    ReleaseDC(nullptr, screen);
    DWORD_PTR r = 0;
    // A reader that does not answer holds this up for at most 10 seconds a message, so 40 in the
    // worst case. The results are not looked at: the caller finds out by its own check afterwards.
    for (HWND reader : {GetDesktopWindow(), window})
        for (int i = 0; i < 2; ++i) SendMessageTimeoutW(reader, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r);
}
} // namespace

// Moves the pointer to a client point of the window and returns true once status part 4 shows that
// point and the pointer is still there. The status text is compared character for character, so x
// = 12 and y = 7 must appear as "X = 12 Y = 7".
bool moveMouseUntilShown(const q9drive::Q9 &q9, HWND window, HWND statusBar, int x, int y, DWORD ms) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    wchar_t want[64];
    std::swprintf(want, 64, L"X = %d Y = %d", x, y);
    displayReportsRead(window);
    // The pointer itself moves: the system's move message for it comes after the ones queued
    // before it (a posted move would come first). Posted too only when that one does not come
    // (the pointer already there, or another window over the point).
    SetCursorPos(p.x, p.y);
    const DWORD start = GetTickCount();
    DWORD sent = start;
    for (;;) {
        const DWORD now = GetTickCount();
        // The first 300 ms belong to the system's own move message. After that the move is
        // repeated at this interval, with a posted one beside it, because setting the pointer
        // where it already stands produces no message.
        if (now - sent >= 300) {
            SetCursorPos(p.x, p.y);
            q9.postMouse(window, WM_MOUSEMOVE, x, y);
            sent = now;
        }
        if (q9.statusText(statusBar, 4) == want) {
            // Status part 4 is written first in the handling of a move; the path and the drawing
            // follow, done when the window answers a message. Done when the pointer is still
            // here once the reports of this move have been read.
            displayReportsRead(window);
            // (A point off the screen the pointer cannot reach: the posted move shows it.)
            POINT at{};
            const bool reachable = p.x >= 0 && p.y >= 0 && p.x < GetSystemMetrics(SM_CXSCREEN) && p.y < GetSystemMetrics(SM_CYSCREEN);
            if (q9.statusText(statusBar, 4) == want && (!reachable || (GetCursorPos(&at) && at.x == p.x && at.y == p.y)))
                return true;
        }
        // Tested after the status bar has been read, so even a time of 0 gets one look. The
        // difference is unsigned and stays right when the tick count wraps.
        if (now - start > ms) return false;
        q9drive::pause(5);
    }
}

// Inverse of the map that viewMapOnce reckons, model = x0 + client * sx, so sx and sy must not be
// zero: check ok first. Adding 0.5 before the cast rounds to the nearest pixel for points inside
// the window. With x0 = 100 and sx = 2, model 205 gives 52.5 + 0.5 = 53.
POINT ViewMap::client(int modelX, int modelY) const {
    return POINT{(LONG)((modelX - x0) / sx + 0.5), (LONG)((modelY - y0) / sy + 0.5)};
}

namespace {
// The map as two points read once show it; *read false when a point could not be read.
ViewMap viewMapOnce(const q9drive::Q9 &q9, HWND diagram, HWND statusBar, bool *read) {
    // Two points, a fifth in from the top left and a fifth in from the bottom right, fix a
    // straight-line map for each axis. The wide distance between them keeps the rounding of the
    // model numbers from weighing much in the scale.
    ViewMap map;
    *read = false;
    RECT c{};
    GetClientRect(diagram, &c);
    int ax = c.right / 5, ay = c.bottom / 5, bx = c.right * 4 / 5, by = c.bottom * 4 / 5;
    int m[4] = {0, 0, 0, 0};
    // Status part 4 shows the client point the window last took: once it is ours, part 3 is its
    // model point. A move lost on a loaded machine is tried again a pixel on, so it is a new one.
    auto modelPointAt = [&](int &x, int y, int *model) {
        // x is a reference to ax or bx and is moved on only after a failed try. On success it
        // still holds the pixel that was read, which is what the scale below is reckoned from.
        for (int k = 0; k < 3; ++k, ++x)
            if (moveMouseUntilShown(q9, diagram, statusBar, x, y) &&
                std::swscanf(q9.statusText(statusBar, 3).c_str(), L"X = %d Y = %d", &model[0], &model[1]) == 2)
                return true;
        return false;
    };
    // When the first point fails the second is not tried. *read is still false then, which ends
    // the loop in readViewMap.
    if (!modelPointAt(ax, ay, &m[0]) || !modelPointAt(bx, by, &m[2])) return map;
    *read = true;
    // With ax = 100 and bx = 400 showing model 50 and 650, the scale is 600 / 300 = 2 and the
    // origin x0 is 50 - 100 * 2 = -150. client() then takes model 50 back to (50 + 150) / 2 = 100.
    map.sx = double(m[2] - m[0]) / (bx - ax);
    map.sy = double(m[3] - m[1]) / (by - ay);
    map.x0 = m[0] - ax * map.sx;
    map.y0 = m[1] - ay * map.sy;
    map.ok = map.sx > 0 && map.sy > 0;
    return map;
}
} // namespace

// Takes up to eleven readings and returns the first that equals the one before it. An empty map
// comes back when a point could not be read or no two neighbouring readings agreed, so callers
// test ok before using it.
ViewMap readViewMap(const q9drive::Q9 &q9, HWND diagram, HWND statusBar) {
    // The view is reckoned from the window's place on the screen, which the display may report
    // after start-up on a loaded machine: the map holds once two readings agree.
    bool read = false;
    ViewMap last = viewMapOnce(q9, diagram, statusBar, &read);
    for (int i = 0; i < 10 && read; ++i) {
        const ViewMap now = viewMapOnce(q9, diagram, statusBar, &read);
        // Comparing doubles for equality works here because the same pixels and the same model
        // numbers go through the same arithmetic. A reading that had to move a pixel on may differ
        // slightly and just costs another round.
        if (now.ok && last.ok && now.x0 == last.x0 && now.y0 == last.y0 && now.sx == last.sx && now.sy == last.sy)
            return now;
        last = now;
    }
    return ViewMap{};
}

// Replaces the first occurrence alone. A missing text is a fatal failure, but ASSERT leaves this
// function and not its caller, which goes on with the text unchanged.
void replaceOnce(std::string &text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The first call gives the byte count and the second fills the string. The length is passed
// explicitly, so no terminator is counted and embedded nulls survive. An empty string returns
// early because the conversion call treats a length of 0 as an error.
std::string utf8(const std::wstring &w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

// Built like utf8(). A character that code page 1252 lacks becomes a near match or the system's
// default character, without any sign to the caller.
std::string cp1252(const std::wstring &w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(1252, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((std::size_t)n, '\0');
    WideCharToMultiByte(1252, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring makeProgramFolder(const wchar_t *tag, const std::vector<std::pair<std::wstring, std::string>> &files,
                               const std::vector<std::wstring> &keep) {
    std::wstring dir = q9drive::makeTempFolder(tag);
    std::wstring from = q9drive::programFolder();
    CopyFileW((from + L"q9.exe").c_str(), (dir + L"q9.exe").c_str(), FALSE);
    for (const std::wstring &k : keep) CopyFileW((from + k).c_str(), (dir + k).c_str(), FALSE);
    for (const auto &f : files) q9drive::writeFile(dir + f.first, f.second);
    return dir;
}

// Runs a program to its end and returns the boxes it showed, in order, without those of the tips.
// ms bounds the whole run rather than one box. The caller asks waitExit or exitCode afterwards how
// it ended.
std::vector<q9drive::Box> collectBoxesClosingMainWindow(q9drive::Q9 &q9, DWORD ms) {
    // Every box is answered with its first button; once the main window stands with no box
    // open it is asked to close, which ends the program.
    std::vector<q9drive::Box> boxes;
    DWORD end = GetTickCount() + ms;
    bool closeSent = false;
    // The signed difference of two tick counts stays right when the counter wraps, as long as the
    // span is below about 24 days. A plain comparison with end would fail at the wrap. The other
    // deadlines in these helpers work the same way.
    while ((LONG)(GetTickCount() - end) < 0) {
        if (q9.waitExit(0)) break;
        q9drive::Box b;
        // Before the close there is more to do in this round, so the look for a box does not wait.
        // Afterwards nothing remains but boxes and the exit, and the 300 ms keep the loop from
        // spinning.
        if (q9.waitBox(b, closeSent ? 300 : 0)) {
            // The tip of the day and the tips' installation check speak at start; they are
            // answered here (no more tips) and left to the tips' own tests.
            const std::wstring &t = b.text;
            // "Fler tips?" has 10 characters. The size is tested first because t.size() - 10 would
            // wrap round for a shorter text.
            bool tip = t.size() >= 10 && t.compare(t.size() - 10, 10, L"Fler tips?") == 0;
            bool tipsInstallation = t.find(L"Q9.tod") != std::wstring::npos;
            if (!tip && !tipsInstallation) boxes.push_back(b);
            int button = tip ? IDNO : b.buttons.empty() ? IDOK : b.buttons.front().id;
            // A box that does not go away would be read again and again until the time is up, so
            // the loop ends here and the final wait for the exit decides.
            if (!q9.answer(b, button)) break;
            continue;
        }
        if (closeSent) continue;
        // Start-up is over once the program reads its messages with no box open.
        for (HWND w : q9.windows())
            if (q9drive::Q9::className(w) == L"Q9" && IsWindowVisible(w) && idleWithoutBox(q9, w, 5000)) {
                // Posted rather than sent: closing may open a box, and a sent message would not
                // return until that box had been answered by this very loop.
                PostMessageW(w, WM_CLOSE, 0, 0);
                closeSent = true;
            }
        if (!closeSent) q9drive::pause(20);
    }
    // end may already have passed, which makes the difference negative. The lower limit still
    // gives the program 100 ms to finish.
    q9.waitExit((DWORD)std::max<LONG>(100, (LONG)(end - GetTickCount())));
    return boxes;
}

// True when the program's thread has answered three messages with no box before, between or after
// them. False can mean an open box or a time-out; callers that need to know which look with
// waitBox. ms is one budget for all three answers.
bool idleWithoutBox(const q9drive::Q9 &q9, HWND main, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    q9drive::Box b;
    // Sent messages come before posted ones: the first may be answered before a command posted
    // just before it has run, the second by the loop of a box that command opened before the
    // box shows, the third after it shows.
    for (int answered = 0; answered < 3; ++answered) {
        const LONG left = (LONG)(end - GetTickCount());
        DWORD_PTR r = 0;
        // left is tested before the cast, as a negative rest would become a time-out of weeks when
        // made unsigned.
        if (q9.waitBox(b, 0) || left <= 0 || !SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, (UINT)left, &r))
            return false;
    }
    return !q9.waitBox(b, 0);
}

// Polls until the program is idle without a box and the main window is enabled. It answers no box
// itself: one that stays open makes this return false at the time-out, as does a main window that
// is gone.
bool readyForCommands(const q9drive::Q9 &q9, HWND main, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        const LONG left = (LONG)(end - GetTickCount());
        if (left <= 0 || !IsWindow(main)) return false;
        // Enabled once the thread has read on: a box ends, then its scope enables the windows.
        if (idleWithoutBox(q9, main, (DWORD)left) && IsWindowEnabled(main)) return true;
        q9drive::pause(10);
    }
}

// Readiness is judged on the main window even when the command goes to another one, as
// openFirstNote does with the diagram window. When the program does not get ready nothing is
// posted.
bool postCommandWhenReady(const q9drive::Q9 &q9, HWND main, int id, HWND to, DWORD ms) {
    return readyForCommands(q9, main, ms) && q9.postCommand(to ? to : main, id);
}

// Stops the thread that owns the window for the life of this object. A message sent to that thread
// meanwhile is not answered, so anything done while it is held needs a time-out.
ThreadHeld::ThreadHeld(HWND window) {
    thread_ = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(window, nullptr));
    // SuspendThread returns the earlier suspend count, or -1 on failure. held_ records the
    // success, so that the destructor takes back exactly the one suspension made here.
    held_ = thread_ && SuspendThread(thread_) != (DWORD)-1;
}

// The thread is resumed before the handle is closed, because resuming needs the handle.
ThreadHeld::~ThreadHeld() {
    if (held_) ResumeThread(thread_);
    if (thread_) CloseHandle(thread_);
}

// Shows that the window's thread handles sent messages again within ms. Sent messages overtake
// posted ones, so this does not prove that posted work is done; idleWithoutBox goes further. A
// null window counts as not answering.
bool answered(HWND window, DWORD ms) {
    DWORD_PTR r = 0;
    return window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, ms, &r) != 0;
}

// before must be read ahead of the action that opens the window, or the new window is taken for an
// old one. Control 0xFFFF is the static text of a message box, which shares the class #32770 with
// other dialogs, so boxes are passed over. The window is returned once its thread answers.
HWND waitNewWindow(const q9drive::Q9 &q9, const wchar_t *className, const std::vector<HWND> &before, DWORD ms) {
    HWND found = nullptr;
    waitFor(
        [&] {
            for (HWND w : q9.windows())
                if (q9drive::Q9::className(w) == className && IsWindowVisible(w) && !GetDlgItem(w, 0xFFFF) &&
                    std::find(before.begin(), before.end(), w) == before.end())
                    found = w;
            return found != nullptr;
        },
        ms);
    return found && answered(found) ? found : nullptr;
}

bool waitGone(HWND window, DWORD ms) {
    return waitFor([&] { return !IsWindow(window); }, ms);
}

// The page is sought among the children of the tab control, not of the dialog. The first child
// that is no up-down control is taken, without asking whether it is visible.
HWND shownPage(HWND dialog) {
    HWND tab = childOfClass(dialog, WC_TABCONTROLW);
    // The tab control's own scroll arrows (an up-down control) are no page.
    for (HWND c = tab ? GetWindow(tab, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        if (q9drive::Q9::className(c) != UPDOWN_CLASSW) return c;
    return nullptr;
}

// TCM_SETCURFOCUS makes the tab control tell its parent of the change, which TCM_SETCURSEL does
// not, so the program swaps the page as for a user. The swap is recognised by another window
// handle. Asking for the page already shown therefore waits the full 10 seconds and then returns
// it.
HWND showTabPage(HWND dialog, int index) {
    HWND old = shownPage(dialog);
    PostMessageW(childOfClass(dialog, WC_TABCONTROLW), TCM_SETCURFOCUS, (WPARAM)index, 0);
    HWND now = nullptr;
    waitFor([&] { return (now = shownPage(dialog)) != nullptr && now != old; }, 10000);
    // The page is read again after the dialog has answered, so that the handle returned is the one
    // that stands once the change has been handled.
    answered(dialog);
    return shownPage(dialog);
}

bool menuOpen(const q9drive::Q9 &q9) {
    for (HWND w : q9.windows())
        if (q9drive::Q9::className(w) == L"#32768" && IsWindowVisible(w)) return true;
    return false;
}

// Puts the pointer 12 pixels in from the bottom right corner of the client area, for instance at
// 788, 588 in one of 800 x 600, far from where the menu bar's popups open.
bool pointerAwayFromMenus(HWND main) {
    RECT c{};
    GetClientRect(main, &c);
    POINT p{c.right - 12, c.bottom - 12};
    ClientToScreen(main, &p);
    return pointerAt(main, p);
}

// Sets the pointer and reads it back until it stays. A point outside the screen cannot be reached,
// because the system keeps the pointer on it, so such a call ends in false.
bool pointerAt(HWND window, POINT screen) {
    // A report of an earlier place of the pointer that is read after the move puts the pointer
    // back there (seen: the place a test before left it, on the title bar, where the menu loop
    // then says "Titellisten"). Done when the pointer is still here once the reports are read.
    displayReportsRead(window);
    return waitFor([&] {
        SetCursorPos(screen.x, screen.y);
        displayReportsRead(window);
        POINT at{};
        return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
    });
}

// Without RDW_INVALIDATE nothing is added to what needs painting: a window with no invalid area
// paints nothing here.
void paintNow(HWND window) {
    // The window's thread is sent WM_PAINT and has painted when this returns.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Returns as soon as the program is idle without a box, or after 60 seconds, or when the main
// window is null or gone. Boxes get their first button and are added to seen, when given, in the
// order they came.
void answerStartupBoxes(q9drive::Q9 &q9, HWND main, std::vector<q9drive::Box> *seen) {
    const DWORD end = GetTickCount() + 60000;
    while (main && IsWindow(main) && (LONG)(GetTickCount() - end) < 0) {
        q9drive::Box b;
        if (q9.waitBox(b, 0)) {
            if (seen) seen->push_back(b);
            q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
        } else if (idleWithoutBox(q9, main, (DWORD)(end - GetTickCount()))) {
            // Windows shown at start-up take their places from what the display reports.
            displayReportsRead(main);
            // Handling the display's reports may itself have led to a box, so one last look
            // decides. If there is one, the next round answers it.
            if (!q9.waitBox(b, 0)) return;
        }
    }
}

// Runs the program from start to end. *exitCode is -2 when it did not start and -1 when it did not
// end in time, otherwise its own code. A process still running at the return is ended by the
// destructor of q9.
std::vector<q9drive::Box> runToExit(const std::wstring &arguments, long *exitCode, const std::wstring &exe,
                                    const std::wstring &cwd) {
    q9drive::Q9::Options o;
    o.arguments = arguments;
    o.exe = exe;
    o.currentFolder = cwd;
    q9drive::Q9 q9(o);
    std::vector<q9drive::Box> boxes;
    if (!q9.started()) {
        *exitCode = -2;
        return boxes;
    }
    boxes = collectBoxesClosingMainWindow(q9, 30000);
    *exitCode = q9.waitExit(100) ? (long)q9.exitCode() : -1;
    return boxes;
}

namespace {
// A page of memory in the program's process, freed with the object.
class Remote {
public:
    // Control messages such as TVM_GETITEMW carry pointers that the receiving process follows as
    // they are, so both the record and its text buffer must lie in the program's memory. New pages
    // come filled with zeros. Either step can fail, hence ok() before the other methods are used.
    Remote(DWORD pid, SIZE_T size) : size_(size) {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) base_ = static_cast<char *>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
    // The memory is freed through the process handle, so it goes first and the handle last.
    ~Remote() {
        if (base_) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    Remote(const Remote &) = delete;
    Remote &operator=(const Remote &) = delete;
    bool ok() const { return base_ != nullptr; }
    char *at(SIZE_T offset) const { return base_ + offset; }
    // The range is checked against the size asked for, and a partial copy counts as a failure. The
    // same holds for read().
    bool write(SIZE_T offset, const void *data, SIZE_T n) const {
        SIZE_T done = 0;
        return offset + n <= size_ && WriteProcessMemory(process_, base_ + offset, data, n, &done) && done == n;
    }
    bool read(SIZE_T offset, void *data, SIZE_T n) const {
        SIZE_T done = 0;
        return offset + n <= size_ && ReadProcessMemory(process_, base_ + offset, data, n, &done) && done == n;
    }
    // The local buffer is one character longer than what is read and starts as zeros, so the
    // string is terminated even when the text fills the remote buffer. A read that fails gives an
    // empty string.
    std::wstring text(SIZE_T offset, SIZE_T chars) const {
        std::vector<wchar_t> buffer(chars + 1, 0);
        SIZE_T done = 0;
        ReadProcessMemory(process_, base_ + offset, buffer.data(), chars * sizeof(wchar_t), &done);
        buffer[chars] = 0;
        return buffer.data();
    }

private:
    HANDLE process_ = nullptr;
    char *base_ = nullptr;
    SIZE_T size_;
};

// Layout of the shared memory: the record at 0 and its text from byte 1024 on, so a record must
// stay below 1024 bytes to leave the text alone. With 1024 characters and one spare, 1024 + 1025 *
// 2 = 3074 bytes are asked for.
const SIZE_T kRecord = 0, kText = 1024, kTextChars = 1024;

// Returns 0 when the window does not answer within 5 seconds, which looks the same as a real
// answer of 0. Callers take 0 as failed, none or empty, so a hung program shortens a result
// instead of stopping the test.
LRESULT sendWait(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(w, message, wp, lp, SMTO_ABORTIFHUNG, 5000, &r);
    return (LRESULT)r;
}

// pszText is an address in the program's process, filled there by the control and copied back by
// text(). An item longer than the buffer is cut.
std::wstring treeText(const Remote &m, HWND tree, HTREEITEM item) {
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = reinterpret_cast<wchar_t *>(m.at(kText));
    it.cchTextMax = (int)kTextChars;
    if (!m.write(kRecord, &it, sizeof it) || !sendWait(tree, TVM_GETITEMW, 0, (LPARAM)m.at(kRecord))) return L"";
    return m.text(kText, kTextChars);
}

// Lists an item, then its children one level deeper, then its next sibling, which is the order
// seen in a fully opened tree. Each level adds two spaces, so a grandchild of a root starts with
// four.
void treeWalk(const Remote &m, HWND tree, HTREEITEM item, int depth, std::vector<std::pair<HTREEITEM, std::wstring>> &out) {
    // The limit of 10000 items ends the walk should the tree keep growing under it. An unanswered
    // request gives a null item and ends that level.
    for (; item && out.size() < 10000; item = (HTREEITEM)sendWait(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        out.emplace_back(item, std::wstring((std::size_t)depth * 2, L' ') + treeText(m, tree, item));
        treeWalk(m, tree, (HTREEITEM)sendWait(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item), depth + 1, out);
    }
}

std::vector<std::pair<HTREEITEM, std::wstring>> treeItems(const q9drive::Q9 &q9, HWND tree) {
    std::vector<std::pair<HTREEITEM, std::wstring>> out;
    Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
    if (m.ok()) treeWalk(m, tree, (HTREEITEM)sendWait(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), 0, out);
    return out;
}
} // namespace

// Does what the shell does on a drop: puts a DROPFILES block into the program and posts
// WM_DROPFILES with its address. Names follow each other with a null after each and one more at
// the end, so "a" and "b" become a, null, b, null, null.
bool dropFiles(const q9drive::Q9 &q9, HWND window, const std::vector<std::wstring> &files) {
    std::vector<wchar_t> names;
    for (const std::wstring &f : files) names.insert(names.end(), f.c_str(), f.c_str() + f.size() + 1);
    names.push_back(0);
    DROPFILES head{};
    // pFiles is the distance in bytes from the start of the block to the first name, here directly
    // after the header. fWide marks the names as UTF-16.
    head.pFiles = sizeof head;
    head.fWide = TRUE;
    std::string block(reinterpret_cast<const char *>(&head), sizeof head);
    block.append(reinterpret_cast<const char *>(names.data()), names.size() * sizeof(wchar_t));
    // The block stays in the program: the window frees it with DragFinish.
    HANDLE p = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, q9.pid());
    if (!p) return false;
    void *remote = VirtualAllocEx(p, nullptr, block.size(), MEM_COMMIT, PAGE_READWRITE);
    SIZE_T written = 0;
    const bool ok = remote && WriteProcessMemory(p, remote, block.data(), block.size(), &written);
    CloseHandle(p);
    // True means the message was posted, not that the files are open: the caller waits for the
    // effect. Closing the process handle above does not touch the memory.
    return ok && PostMessageW(window, WM_DROPFILES, (WPARAM)remote, 0);
}

// For messages that take an index in wParam and fill a RECT through lParam. The fresh memory holds
// zeros, so a message that first reads the part wanted from left gets 0, which is LVIR_BOUNDS. On
// failure the result is an empty rectangle at the control's top left corner.
RECT rectOnScreen(const q9drive::Q9 &q9, HWND control, UINT message, WPARAM which) {
    RECT r{};
    Remote m(q9.pid(), sizeof r);
    if (m.ok() && SendMessageW(control, message, which, (LPARAM)m.at(0))) m.read(0, &r, sizeof r);
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

int listViewCount(HWND list) { return (int)sendWait(list, LVM_GETITEMCOUNT, 0, 0); }

std::wstring listViewText(const q9drive::Q9 &q9, HWND list, int row, int column) {
    Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
    if (!m.ok()) return L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t *>(m.at(kText));
    item.cchTextMax = (int)kTextChars;
    if (!m.write(kRecord, &item, sizeof item)) return L"";
    // The answer is the length of the text and 0 is right for an empty cell, so it is not tested.
    // The memory is new for this call, and a failed request therefore also gives an empty string.
    sendWait(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)m.at(kRecord));
    return m.text(kText, kTextChars);
}

// stateMask names the bits to change and state their new values: the row is selected and takes the
// focus, as with a click. Other selected rows are not cleared.
bool listViewSelect(const q9drive::Q9 &q9, HWND list, int row) {
    Remote m(q9.pid(), 1024);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    return m.ok() && m.write(kRecord, &item, sizeof item) &&
           sendWait(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)m.at(kRecord)) != 0;
}

// Asks for columns by index until one is refused, so no count is needed; 1024 is the upper limit.
// A request that times out also ends the list. The order is that of the column indexes, not of
// their places on the screen, which listViewOrder gives.
std::vector<ListColumn> listViewColumns(const q9drive::Q9 &q9, HWND list) {
    std::vector<ListColumn> columns;
    Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
    if (!m.ok()) return columns;
    for (int j = 0; j < 1024; ++j) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_FMT | LVCF_IMAGE | LVCF_WIDTH;
        c.pszText = reinterpret_cast<wchar_t *>(m.at(kText));
        c.cchTextMax = (int)kTextChars;
        // The control writes its answer over the record, so a clean one with the buffer address
        // and size is put there before each request.
        if (!m.write(kRecord, &c, sizeof c) || !sendWait(list, LVM_GETCOLUMNW, (WPARAM)j, (LPARAM)m.at(kRecord))) break;
        LVCOLUMNW got{};
        m.read(kRecord, &got, sizeof got);
        ListColumn column;
        column.text = m.text(kText, kTextChars);
        column.format = got.fmt;
        // The image index has a meaning only with the LVCFMT_IMAGE flag; -1 stands for a column
        // without an image.
        column.image = (got.fmt & LVCFMT_IMAGE) ? got.iImage : -1;
        column.width = (int)sendWait(list, LVM_GETCOLUMNWIDTH, (WPARAM)j, 0);
        columns.push_back(column);
    }
    return columns;
}

// Reads the whole list cell by cell, with as many cells a row as listViewColumns found. When
// memory cannot be written it returns the rows finished so far, without the row in progress.
std::vector<std::vector<std::wstring>> listViewRows(const q9drive::Q9 &q9, HWND list) {
    std::vector<std::vector<std::wstring>> rows;
    const std::size_t columns = listViewColumns(q9, list).size();
    Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
    if (!m.ok()) return rows;
    const int items = listViewCount(list);
    for (int i = 0; i < items; ++i) {
        std::vector<std::wstring> row;
        for (std::size_t j = 0; j < columns; ++j) {
            LVITEMW item{};
            item.iSubItem = (int)j;
            item.pszText = reinterpret_cast<wchar_t *>(m.at(kText));
            item.cchTextMax = (int)kTextChars;
            const wchar_t nothing = 0;
            // The buffer is used again for each cell. Without this a request that wrote nothing
            // would give the text of the cell before.
            m.write(kText, &nothing, sizeof nothing);
            if (!m.write(kRecord, &item, sizeof item)) return rows;
            sendWait(list, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)m.at(kRecord));
            row.push_back(m.text(kText, kTextChars));
        }
        rows.push_back(row);
    }
    return rows;
}

// order[i] is the index of the column shown at place i from the left: {2, 0, 1} means column 2
// comes first. All entries stay -1 when the order could not be read. The array has room for the
// 1024 columns that listViewColumns reads at most.
std::vector<int> listViewOrder(const q9drive::Q9 &q9, HWND list) {
    const int n = (int)listViewColumns(q9, list).size();
    std::vector<int> order((std::size_t)n, -1);
    Remote m(q9.pid(), 4096 + 1024 * sizeof(int));
    if (!m.ok() || !n || !sendWait(list, LVM_GETCOLUMNORDERARRAY, (WPARAM)n, (LPARAM)m.at(kRecord))) return order;
    m.read(kRecord, order.data(), order.size() * sizeof(int));
    return order;
}

// The rectangle is in the client coordinates of the header, the same that dragInHeader takes. It
// is all zeros when the header or the item could not be asked.
RECT headerItemRect(const q9drive::Q9 &q9, HWND list, int column) {
    RECT r{};
    HWND header = (HWND)sendWait(list, LVM_GETHEADER, 0, 0);
    Remote m(q9.pid(), 1024);
    if (!header || !m.ok() || !sendWait(header, HDM_GETITEMRECT, (WPARAM)column, (LPARAM)m.at(kRecord))) return r;
    m.read(kRecord, &r, sizeof r);
    return r;
}

// A header without an image list draws no image, whatever index an item holds, so that case is -1
// like an item without the HDF_IMAGE flag.
int headerSortImage(const q9drive::Q9 &q9, HWND list, int column) {
    HWND header = (HWND)sendWait(list, LVM_GETHEADER, 0, 0);
    Remote m(q9.pid(), 1024);
    if (!header || !m.ok() || !sendWait(header, HDM_GETIMAGELIST, 0, 0)) return -1;
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    if (!m.write(kRecord, &item, sizeof item) || !sendWait(header, HDM_GETITEMW, (WPARAM)column, (LPARAM)m.at(kRecord)))
        return -1;
    m.read(kRecord, &item, sizeof item);
    return item.fmt & HDF_IMAGE ? item.iImage : -1;
}

// Reckons the width a column needs to show its title uncut: the text, a margin on both sides, and
// with an image the sort image and its own two margins. A text of 40 and a margin of 6 give 52, or
// 52 + 15 + 12 = 79 with an image. Returns -1 when something could not be read.
int headerTextRoom(const q9drive::Q9 &q9, HWND list, int column) {
    HWND header = (HWND)sendWait(list, LVM_GETHEADER, 0, 0);
    std::vector<ListColumn> columns = listViewColumns(q9, list);
    if (!header || column < 0 || column >= (int)columns.size()) return -1;
    // A header given no font of its own, or the list view's, draws in the list view's font, which
    // the list view measures; another font is measured here from its description.
    const std::wstring &text = columns[(std::size_t)column].text;
    HFONT given = (HFONT)sendWait(header, WM_GETFONT, 0, 0);
    SIZE size{};
    if (!given || given == (HFONT)sendWait(list, WM_GETFONT, 0, 0)) {
        Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
        if (!m.ok() || text.size() > kTextChars || !m.write(kText, text.c_str(), (text.size() + 1) * sizeof(wchar_t)))
            return -1;
        // The list view measures in its own process with its own font, so no copy of the font is
        // needed on this side.
        size.cx = (LONG)sendWait(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)m.at(kText));
    } else {
        LOGFONTW lf{};
        if (!GetObjectW(given, sizeof lf, &lf)) return -1;
        HFONT font = CreateFontIndirectW(&lf);
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
        // The old font goes back into the device context first, as a font must not be deleted
        // while it is selected.
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
    }
    const int margin = (int)sendWait(header, HDM_GETBITMAPMARGIN, 0, 0);
    int room = size.cx + 2 * margin;
    // An item the header draws with an image keeps room beside the text for a sort image (15
    // pixels wide) with its margins.
    const int kSortImageWidth = 15;
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Remote m(q9.pid(), 1024);
    if (!m.ok() || !m.write(kRecord, &item, sizeof item) || !sendWait(header, HDM_GETITEMW, (WPARAM)column, (LPARAM)m.at(kRecord)))
        return -1;
    m.read(kRecord, &item, sizeof item);
    if ((item.fmt & HDF_IMAGE) && sendWait(header, HDM_GETIMAGELIST, 0, 0)) room += kSortImageWidth + 2 * margin;
    return room;
}

// A drag in client coordinates of the header: a move without button, the press, eight moves and
// the release. From x = 100 to 180 the moves fall on 110, 120 and so on, the last exactly on the
// target. All are posted, so they keep their order and this returns before the header has handled
// them.
void dragInHeader(HWND header, POINT from, POINT to) {
    PostMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    for (int i = 1; i <= 8; ++i)
        PostMessageW(header, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8));
    PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

RECT listViewItemRect(const q9drive::Q9 &q9, HWND list, int row) {
    RECT r{};
    // LVM_GETITEMRECT reads from left which part of the row is wanted before it writes the
    // rectangle there, so the record must be sent over first.
    r.left = LVIR_BOUNDS;
    Remote m(q9.pid(), 1024);
    RECT got{};
    if (!m.ok() || !m.write(kRecord, &r, sizeof r) || !sendWait(list, LVM_GETITEMRECT, (WPARAM)row, (LPARAM)m.at(kRecord)))
        return got;
    m.read(kRecord, &got, sizeof got);
    return got;
}

COLORREF listViewBackground(HWND list) { return (COLORREF)sendWait(list, LVM_GETBKCOLOR, 0, 0); }

// CB_GETLBTEXT is one of the messages whose text the system itself carries between processes, so a
// local buffer does and no Remote is needed.
std::vector<std::wstring> comboItems(HWND combo) {
    std::vector<std::wstring> items;
    const int n = (int)sendWait(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n && i < 10000; ++i) {
        // The item may change between the two requests and CB_GETLBTEXT knows no limit: room
        // for any item the program makes (at most a line of 2,048), whatever the length said.
        const int length = (int)sendWait(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0);
        std::wstring text(std::max<std::size_t>((std::size_t)(length > 0 ? length : 0) + 1, 8192), L'\0');
        DWORD_PTR r = 0;
        // The buffer starts as zeros: an item that was not answered in time becomes an empty
        // string and keeps its place in the list.
        SendMessageTimeoutW(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)&text[0], SMTO_ABORTIFHUNG, 5000, &r);
        text.resize(wcslen(text.c_str()));
        items.push_back(text);
    }
    return items;
}

// The characters go straight to the window, so neither the focus nor the keyboard layout matters.
// Being posted, they are handled after this returns.
void typeChars(HWND window, const std::wstring &text) {
    for (wchar_t c : text) PostMessageW(window, WM_CHAR, (WPARAM)c, 1);
}

// Gives up after 20 seconds without telling the caller; bringForward is the one that returns a
// result. The front is checked again after the display's reports, since a late one can take it
// away.
void foreground(HWND w) {
    // As bringForward, whichever of its controls has the focus.
    const DWORD end = GetTickCount() + 20000;
    while ((LONG)(GetTickCount() - end) < 0) {
        BringWindowToTop(w);
        SetForegroundWindow(w);
        if (!waitFor([&] { return GetForegroundWindow() == w; }, 2000)) continue;
        displayReportsRead(w);
        if (GetForegroundWindow() == w) return;
    }
}

void wake(HWND w) {
    PostMessageW(w, WM_NULL, 0, 0);
    q9drive::pause(100);
}

// Real input at a screen point: it reaches whatever window lies on top there, so the target must
// be in front. The pointer ends one pixel to the right of the point.
void mouseClick(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    q9drive::pause(100);
    // No position is given in the two events, so press and release happen where the pointer stands
    // after the SetCursorPos above.
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof in[0]);
    q9drive::pause(100);
    // A move after it, as a hand gives: this Wine's header takes a click with the next move.
    SetCursorPos(screen.x + 1, screen.y);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &move, sizeof move);
    q9drive::pause(300);
}

// Real input for the window that has the focus. A key sent down stays down for the whole desktop
// until its release is sent, so calls come in pairs, as in strike().
void keyStroke(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    // The right Alt and right Ctrl keys share their scan codes with the left ones and are told
    // apart by the extended flag.
    if (vk == VK_RMENU || vk == VK_RCONTROL) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    SendInput(1, &in, sizeof in);
}

// Tests a real Ctrl+A in an edit field: gets the focus there, puts in a known text with the caret
// inside it, strikes the keys and reads the selection. The field's earlier content is lost and it
// is left empty. shown receives the end state for a failure message, such as 0-11 of "hela
// texten".
bool ctrlASelectsAll(const q9drive::Q9 &q9, HWND top, HWND edit, std::wstring *shown) {
    RECT r{};
    GetWindowRect(edit, &r);
    const auto focused = [&] { return GetForegroundWindow() == top && focusOf(q9, top) == edit; };
    // On a loaded machine a click now and then lands before the window is in front: clicked
    // again until the field has the focus. A dialog then takes the focus to the field as its TAB
    // would (this Wine may draw a modal dialog inside its owner late).
    for (int i = 0; i < 4 && !focused(); ++i) {
        foreground(top);
        mouseClick(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        waitFor(focused, 3000);
    }
    // Reached when four rounds of clicking did not give the focus. TRUE says that wParam is the
    // handle of the control to go to, not a direction.
    if (!focused()) SendMessageW(top, WM_NEXTDLGCTL, (WPARAM)edit, TRUE);
    if (!waitFor([&] { return focusOf(q9, top) == edit; })) {
        if (shown) *shown = L"the field did not get the focus";
        return false;
    }
    const std::wstring text = L"hela texten";
    SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)text.c_str());
    // The caret stands after the fourth of eleven characters with nothing selected, a state that
    // Ctrl+A must change. Below, a selection of 4 to 4 thus means that the stroke had no effect,
    // and 0 to 11 that all is selected.
    SendMessageW(edit, EM_SETSEL, 4, 4);
    const DWORD all = MAKELONG(0, text.size());
    const auto selection = [&] { return (DWORD)SendMessageW(edit, EM_GETSEL, 0, 0); };
    // Keys go to the window in front; on a loaded machine this Wine now and then drops one, so a
    // stroke that changed nothing is given again (a second Ctrl+A selects no differently).
    for (int tries = 0; tries < 3 && selection() != all; ++tries) {
        if (GetForegroundWindow() != top) foreground(top);
        keyStroke(VK_CONTROL, true);
        keyStroke('A', true);
        keyStroke('A', false);
        keyStroke(VK_CONTROL, false);
        wake(top);
        waitFor([&] { return selection() != MAKELONG(4, 4); }, 3000);
    }
    // The text must also be unchanged: an A that arrived without its Ctrl would have typed a
    // letter into the field.
    const bool selected = waitFor([&] { return selection() == all; }) && q9drive::Q9::title(edit) == text;
    if (shown)
        *shown = std::to_wstring(LOWORD(selection())) + L"-" + std::to_wstring(HIWORD(selection())) + L" of \"" +
                 q9drive::Q9::title(edit) + L"\"";
    SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)L"");
    return selected;
}

std::vector<std::wstring> treeViewLines(const q9drive::Q9 &q9, HWND tree) {
    std::vector<std::wstring> lines;
    for (const auto &i : treeItems(q9, tree)) lines.push_back(i.second);
    return lines;
}

// Compares without the indent that treeWalk adds, so the text is given without leading spaces and
// must match the rest in full. With equal texts the first in the order of the walk is returned.
HTREEITEM treeViewFind(const q9drive::Q9 &q9, HWND tree, const std::wstring &text) {
    for (const auto &i : treeItems(q9, tree)) {
        const std::size_t start = i.second.find_first_not_of(L' ');
        if (start != std::wstring::npos && i.second.compare(start, std::wstring::npos, text) == 0) return i.first;
    }
    return nullptr;
}

std::wstring tabText(const q9drive::Q9 &q9, HWND tab, int index) {
    Remote m(q9.pid(), kText + (kTextChars + 1) * sizeof(wchar_t));
    if (!m.ok()) return L"";
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = reinterpret_cast<wchar_t *>(m.at(kText));
    item.cchTextMax = (int)kTextChars;
    if (!m.write(kRecord, &item, sizeof item) || !sendWait(tab, TCM_GETITEMW, (WPARAM)index, (LPARAM)m.at(kRecord)))
        return L"";
    return m.text(kText, kTextChars);
}

// Any failure gives an empty rectangle at 0, 0, before the mapping to the screen, unlike
// rectOnScreen, which maps its zeros too.
RECT tabItemOnScreen(const q9drive::Q9 &q9, HWND tab, int index) {
    RECT r{};
    Remote m(q9.pid(), sizeof r);
    if (!m.ok() || !sendWait(tab, TCM_GETITEMRECT, (WPARAM)index, (LPARAM)m.at(kRecord)) || !m.read(kRecord, &r, sizeof r))
        return RECT{};
    MapWindowPoints(tab, nullptr, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// Searches depth first: a child is tested, then all below it, then its next sibling. An id of 0
// matches any id.
HWND descendant(HWND parent, const wchar_t *className, int id) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (q9drive::Q9::className(c) == className && (id == 0 || GetDlgCtrlID(c) == id)) return c;
        if (HWND below = descendant(c, className, id)) return below;
    }
    return nullptr;
}

// Starts the program and brings it to the state a test begins from: start-up boxes answered, the
// main window, status bar and diagram window found, and on request the diagram in front with the
// focus. Handles that were not found stay null, so tests check main and diagram before using them.
DiagramSession startDiagram(const SessionStart &how) {
    DiagramSession r;
    std::wstring path = how.path;
    // A diagram file is written here only when one is wanted and the caller gave no path. r.folder
    // is set in that case alone; startFullDiagram and startWith fill it in themselves.
    if (!how.noDiagram && path.empty()) {
        r.folder = how.folder.empty() ? q9drive::makeTempFolder(how.tag) : how.folder;
        path = r.folder + how.fileName;
        q9drive::writeFile(path, how.diagram.empty() ? exampleDiagram() : how.diagram);
    }
    q9drive::Q9::Options o;
    // The path follows the options directly, so non-empty options must end with a space, as those
    // built by startWith do.
    o.arguments = L"-notod " + how.options + path;
    o.currentFolder = how.cwd;
    o.exe = how.exe;
    o.env = how.env;
    o.fileSizeLimit = how.fileSizeLimit;
    // A session folder of its own, so no window of an earlier run comes back.
    o.env.push_back(L"session=" + q9drive::makeTempFolder((std::wstring(how.tag) + L"-session").c_str()));
    r.q9.reset(new q9drive::Q9(o));
    // waitWindow gives null when no main window came. answerStartupBoxes then returns at once and
    // the session comes back without one.
    r.main = r.q9->waitWindow(L"Q9");
    answerStartupBoxes(*r.q9, r.main, how.keepBoxes ? &r.boxes : nullptr);
    // With several diagram windows on show the last one listed is kept. diagramTitled finds a
    // particular one.
    for (HWND w : r.q9->windows())
        if (q9drive::Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w)) r.diagram = w;
    if (r.main) r.bar = childOfClass(r.main, STATUSCLASSNAMEW);
    if (r.diagram && how.bringForward && !bringForward(*r.q9, r.diagram))
        ADD_FAILURE() << "the diagram window did not come to the front with the focus";
    return r;
}

// Stricter than foreground(): the window itself must hold the focus, not one of its controls. The
// focus is asked for through the window's thread, because GetFocus knows that of the calling
// thread alone.
bool bringForward(const q9drive::Q9 &q9, HWND window) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    auto inFront = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetForegroundWindow() == window && GetGUIThreadInfo(thread, &info) && info.hwndFocus == window;
    };
    // The display reports focus changes as it does pointer moves: one read late could take the
    // focus back. Done when the window still has it once the reports have been read.
    const DWORD end = GetTickCount() + 20000;
    while ((LONG)(GetTickCount() - end) < 0) {
        BringWindowToTop(window);
        SetForegroundWindow(window);
        if (!waitFor(inFront, 2000)) continue;
        displayReportsRead(window);
        if (inFront()) return true;
    }
    return false;
}

// Asks the program to close and answers the boxes this brings, with No or with the first button as
// the caller chose. The boxes are returned in order for the test to check. A session without a
// main window returns an empty list and checks nothing.
std::vector<q9drive::Box> closeProgram(DiagramSession &r, Answer answer, bool expectExitZero) {
    std::vector<q9drive::Box> boxes;
    if (!r.main) return boxes;
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 40 && !r.q9->waitExit(250);) {
        q9drive::Box b;
        if (r.q9->waitBox(b, 100)) {
            boxes.push_back(b);
            const int first = b.buttons.empty() ? IDOK : b.buttons.front().id;
            r.q9->answer(b, answer == Answer::No ? IDNO : first);
            ++i;
        }
    }
    EXPECT_TRUE(r.q9->waitExit(10000));
    if (expectExitZero) {
        EXPECT_EQ(r.q9->exitCode(), 0u);
    }
    return boxes;
}

// Sends a text command whose handling may show boxes. The program cannot reply while a box is
// open, so the send runs on a thread of its own while this loop answers. After 60 seconds the loop
// stops, and reply.value is set only if the answer still comes within 5 more.
CommandReply sendAnswering(DiagramSession &r, const std::string &line,
                           const std::function<int(const q9drive::Box &)> &answer) {
    CommandReply reply;
    auto pending = r.q9->sendCopyDataAsync(r.main, line);
    const DWORD end = GetTickCount() + 60000;
    while (!pending->wait(0) && (LONG)(GetTickCount() - end) < 0) {
        q9drive::Box b;
        if (!r.q9->waitBox(b, 100)) continue;
        reply.boxes.push_back(b);
        // The callback gets each box and returns the id of the button to press. 0, or no callback
        // at all, means the first button.
        const int chosen = answer ? answer(b) : 0;
        r.q9->answer(b, chosen ? chosen : b.buttons.empty() ? IDOK : b.buttons.front().id);
    }
    if (pending->wait(5000)) reply.value = pending->reply();
    return reply;
}

// Answers nothing, so a box would hold the program beyond the 15 seconds and fail the test here.
void closeExpectingNoBox(DiagramSession &r) {
    ASSERT_TRUE(r.main);
    PostMessageW(r.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(r.q9->waitExit(15000));
    EXPECT_EQ(r.q9->exitCode(), 0u);
}

// Tells whether the program regards the diagram as changed. A title ending in '*' settles it at
// once; otherwise the full path is brought up and its last character read. The title must not be
// empty, as its last character is taken.
bool diagramChanged(DiagramSession &r) {
    const std::wstring before = q9drive::Q9::title(r.diagram);
    if (before.back() == L'*') return true;
    RECT c{};
    GetClientRect(r.diagram, &c);
    EXPECT_TRUE(moveMouseUntilShown(*r.q9, r.diagram, r.bar, 3, c.bottom - 3)); // the diagram object becomes current
    RECT w{};
    GetWindowRect(r.diagram, &w);
    // The program asks where the pointer is when Space goes down.
    EXPECT_TRUE(pointerAt(r.diagram, POINT{(w.left + w.right) / 2, w.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2}))
        << "the pointer did not stay on the caption";
    // Space held over the caption shows the full path, with the mark of a change.
    r.q9->postKey(r.diagram, VK_SPACE, true);
    std::wstring shown;
    const bool full = waitFor([&] { return (shown = q9drive::Q9::title(r.diagram)) != before; });
    EXPECT_TRUE(full) << "Space over the caption did not show the full path";
    // Released whether or not the path came, so that the key does not count as held in the steps
    // that follow.
    r.q9->postKey(r.diagram, VK_SPACE, false);
    // The short title is back when it is no longer than before plus one character, the room a '*'
    // at its end would take. Later steps then do not read the full path by mistake.
    waitFor([&] { return q9drive::Q9::title(r.diagram).size() <= before.size() + 1; });
    return full && shown.back() == L'*';
}

HWND focusOf(const q9drive::Q9 &, HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // Thread 0 comes back for a window that is gone. It must not be passed on, since
    // GetGUIThreadInfo takes 0 as the foreground thread and would report the focus of some other
    // window.
    return thread && GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The barer start: the options are used as they stand, without the -notod argument and the session
// folder that startDiagram adds. The diagram window and the status bar are not looked for.
DiagramSession startProgram(const q9drive::Q9::Options &options, bool keepBoxes) {
    DiagramSession r;
    r.q9.reset(new q9drive::Q9(options));
    r.main = r.q9->waitWindow(L"Q9");
    answerStartupBoxes(*r.q9, r.main, keepBoxes ? &r.boxes : nullptr);
    return r;
}

// Returns the last text read, right or not, so that a comparison in the test shows what stood
// there instead. The text is read at least once, even with a time of 0.
std::wstring waitStatus(const q9drive::Q9 &q9, HWND bar, const std::wstring &want, DWORD ms) {
    DWORD end = GetTickCount() + ms;
    std::wstring got;
    do {
        got = q9.statusText(bar, 0);
        if (got == want) break;
        q9drive::pause(50);
    } while ((LONG)(GetTickCount() - end) < 0);
    return got;
}

// A line break at the end of the file is the sign that the line has been written in full. When the
// time is up, whatever the file holds is decoded, which may be nothing.
std::wstring recordedText(const std::wstring &file, DWORD ms) {
    DWORD end = GetTickCount() + ms;
    std::string bytes;
    do {
        bytes = q9drive::readFile(file);
        if (!bytes.empty() && bytes.back() == '\n') break;
        q9drive::pause(50);
    } while ((LONG)(GetTickCount() - end) < 0);
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &w[0], n);
    return w;
}

bool recorderRunning() { return q9drive::programRunning(L"q9_recorder.exe"); }

// Needs both the number of lines and the end of the recorder, since one still running could add
// more. The bytes last read are returned in either case, so the test compares them itself.
std::string recordedLines(const std::wstring &file, size_t lines, DWORD ms) {
    std::string bytes;
    waitFor([&] {
        bytes = q9drive::readFile(file);
        return (size_t)std::count(bytes.begin(), bytes.end(), '\n') >= lines && !recorderRunning();
    }, ms);
    return bytes;
}

std::wstring lower(std::wstring s) {
    for (auto &c : s) c = (wchar_t)towlower(c);
    return s;
}

// The function exists in Wine's kernel32 alone. On Windows itself the address is null and the
// result an empty string, which xmllint() takes as a reason not to start.
std::string unixPath(const std::wstring &windowsPath) {
    typedef char *(CDECL * ToUnix)(const wchar_t *);
    ToUnix toUnix = (ToUnix)(void *)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (!toUnix) return std::string();
    char *path = toUnix(windowsPath.c_str());
    if (!path) return std::string();
    std::string s = path;
    // The path was allocated for the caller on the process heap. It is copied into s first and
    // freed here.
    HeapFree(GetProcessHeap(), 0, path);
    return s;
}

// Runs xmllint through the Unix shell and returns its exit code with its normal and error output
// together. When it cannot be started, or does not finish in about 20 seconds, the result keeps
// its initial values.
LintResult xmllint(const std::wstring &file, const std::string &options) {
    LintResult result;
    const std::wstring dir = q9drive::makeTempFolder(L"xmllint");
    const std::string target = unixPath(file), out = unixPath(dir + L"out.txt"), code = unixPath(dir + L"code.txt");
    if (target.empty() || out.empty()) return result;
    // Wine starts a Unix program given by its Unix path; its exit code does not come back
    // through the process handle, so the shell writes it, after the output.
    const std::string script = "xmllint " + options + " '" + target + "' >'" + out + "' 2>&1; echo $? >'" + code + "'";
    std::wstring line = L"sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line it is given, so it gets a buffer of its own
    // with a terminator.
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    if (!CreateProcessW(L"Z:\\bin\\sh", buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return result;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (DWORD waited = 0; waited < 20000; waited += 50) {
        const std::string c = q9drive::readFile(dir + L"code.txt");
        // The shell writes the code after xmllint has ended, so a complete line in code.txt means
        // that out.txt is complete too.
        if (!c.empty() && c.back() == '\n') {
            result.code = std::atoi(c.c_str());
            result.output = q9drive::readFile(dir + L"out.txt");
            break;
        }
        q9drive::pause(50);
    }
    return result;
}

// Waits until a file has content that stays the same for 300 ms. Content first seen at 100 and
// unchanged since is returned at 400. When the time runs out the last content is returned, which
// may be unfinished or empty.
std::string waitForFile(const std::wstring &path, DWORD ms) {
    std::string last;
    DWORD stableSince = 0;
    for (DWORD waited = 0; waited < ms; waited += 50) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            std::string now = q9drive::readFile(path);
            // An empty file falls to the other branch and restarts the clock, so a file just
            // created but not yet written never counts as finished.
            if (now == last && !now.empty()) {
                if (waited - stableSince >= 300) return now;
            } else {
                last = now;
                stableSince = waited;
            }
        }
        q9drive::pause(50);
    }
    return last;
}

std::string exampleDiagram(const wchar_t *name) {
    return q9drive::readFile(q9drive::programFolder() + L"examples\\" + name);
}

// Takes the benchmark's diagram at the reader's limits and gives it the contents that lists and
// reports need: material lines, checklist lines and references to real text files. Signing comes
// last, as each replacement alters what the checksum covers.
std::wstring writeFullDiagram(const std::wstring &folder, const std::wstring &fileName) {
    std::string text = bench::diagramText(true);
    // Must match the benchmark's line to the letter, or replaceOnce fails the test. The comma
    // after the id keeps r1 from matching the line of r10.
    auto fritextLine = [](int k, const std::string &id) {
        return "Beskrivning rad " + std::to_string(k) + " om " + id + ", skriven i klartext.\n";
    };
    // The material list's lines take the first six of a resource's twenty text lines, the
    // checklist's line the first of a process's.
    const char *const material[] = {"$m: ANTAL=2", "$m: INKÖPSVÄRDE=1000", "$m: ÅRLIG_AVSKRIVNING=20",
                                    "$m: INKÖPSÅR=2003", "$m: INGÅENDE_RESTVÄRDE=", "$m: ÅRETS_AVSKRIVNING="};
    // 30 resources with 6 lines each make 180 replacements, and the next loop adds one for each of
    // 40 processes. The line number k picks the line to be replaced.
    for (int i = 0; i < 30; ++i)
        for (int k = 0; k < 6; ++k) replaceOnce(text, fritextLine(k, "r" + std::to_string(i)), std::string(material[k]) + "\n");
    for (int i = 0; i < 40; ++i) replaceOnce(text, fritextLine(0, "p" + std::to_string(i)), "$c: Kontroll=gjord\n");
    // Each document reference names a text file of its own.
    CreateDirectoryW((folder + L"Dokument").c_str(), nullptr);
    const std::string from = "\nC:\\Dokument\\";
    std::string out;
    std::size_t done = 0;
    for (std::size_t at; (at = text.find(from, done)) != std::string::npos;) {
        const std::size_t name = at + from.size(), end = text.find(".doc\n", name);
        if (end == std::string::npos) break;
        const std::string document = text.substr(name, end - name);
        // Text between two references is copied as it stands. A reference line C:\Dokument\abc.doc
        // becomes Dokument\abc.txt, relative to the diagram's folder, and a file of that name is
        // written below.
        out.append(text, done, at - done).append("\nDokument\\" + document + ".txt\n");
        done = end + 5;
        std::string lines;
        for (int k = 1; k <= 3; ++k)
            lines += "Dokumentet " + document + ", rad " + std::to_string(k) + " om det som dokumentet tar upp.\r\n";
        q9drive::writeFile(folder + L"Dokument\\" + std::wstring(document.begin(), document.end()) + L".txt", lines);
    }
    text = out.append(text, done, std::string::npos);
    const std::wstring path = folder + fileName;
    q9drive::writeFile(path, signDiagram(text));
    return path;
}

// Makes the diagram's folder the current one too, so that the relative document paths in it lead
// to the files. r.folder is set here because startDiagram leaves it empty when it is given a path.
DiagramSession startFullDiagram(const wchar_t *tag, std::wstring *path) {
    const std::wstring folder = q9drive::makeTempFolder(tag);
    SessionStart how;
    how.tag = tag;
    how.path = writeFullDiagram(folder);
    if (path) *path = how.path;
    how.cwd = folder;
    how.keepBoxes = true;
    DiagramSession r = startDiagram(how);
    r.folder = folder;
    return r;
}

// The folder must end with a backslash. The names are sorted, so a comparison does not depend on
// the file system's order, and leaving out directories also drops "." and "..".
std::vector<std::wstring> filesIn(const std::wstring &folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

bool modelPoint(const q9drive::Q9 &q9, HWND bar, int *x, int *y) {
    return std::swscanf(q9.statusText(bar, 3).c_str(), L"X = %d Y = %d", x, y) == 2;
}

// The separator before and the space after make the noun match as a whole word: "process" is found
// in "-!-process Köp" but not in "-!-processer Köp".
bool names(const std::wstring &path, const std::wstring &noun) {
    return path.find(L"-!-" + noun + L" ") != std::wstring::npos;
}

bool namesAnObject(const std::wstring &path) {
    for (const wchar_t *noun : {L"process", L"händelse", L"flöde", L"signal", L"lager", L"terminal", L"resurs",
                                L"länk", L"referens"})
        if (names(path, noun)) return true;
    return false;
}

// Searches from the end, so with processes inside processes the innermost is taken. "-!-process
// A-!-process B-!-händelse C" gives "-!-process B". The result is empty when the path names no
// process.
std::wstring processEntry(const std::wstring &path) {
    const std::wstring tag = L"-!-process ";
    const size_t at = path.rfind(tag);
    if (at == std::wstring::npos) return L"";
    const size_t end = path.find(L"-!-", at + tag.size());
    return path.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
}

// Moves the pointer to a model point and checks that the path in status part 0 names an object of
// the expected kind. It tries up to three neighbouring pixels. On failure both status texts go to
// stderr, to show what was there instead.
bool pointAt(const q9drive::Q9 &q9, HWND window, HWND bar, const ViewMap &map, int mx, int my, const std::wstring &noun) {
    const POINT p = map.client(mx, my);
    // The path follows in the handling of the move that status part 4 shows.
    for (int i = 0; i < 3; ++i)
        if (moveMouseUntilShown(q9, window, bar, p.x + i, p.y) && names(q9.statusText(bar, 0), noun)) return true;
    std::fprintf(stderr, "pointAt %d,%d -> client %ld,%ld: [%s] [%s]\n", mx, my, p.x, p.y,
                 utf8(q9.statusText(bar, 0)).c_str(), utf8(q9.statusText(bar, 3)).c_str());
    return false;
}

// Waits for the help window, joins the texts of its direct children and closes it. An empty string
// means that no such window came in time.
std::wstring helpText(const q9drive::Q9 &q9, DWORD ms) {
    DWORD end = GetTickCount() + ms;
    do {
        for (HWND w : q9.windows())
            if (q9drive::Q9::title(w) == L"Hjälptext" && IsWindowVisible(w)) {
                std::wstring text;
                for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                    wchar_t buffer[4096] = L"";
                    // The text is asked for with a message because GetWindowText does not fetch
                    // the text of a control in another process. At most 4095 characters of a
                    // control are read.
                    SendMessageTimeoutW(c, WM_GETTEXT, 4096, (LPARAM)buffer, SMTO_ABORTIFHUNG, 2000, nullptr);
                    text += buffer;
                }
                PostMessageW(w, WM_CLOSE, 0, 0);
                // Waits until the window is gone, so that the next call cannot find it and return
                // the old text.
                waitFor([&] { return !IsWindow(w); });
                return text;
            }
        q9drive::pause(100);
    } while ((LONG)(GetTickCount() - end) < 0);
    return L"";
}

std::wstring helpAt(HWND window, POINT p, const std::wstring &log) {
    pointerAt(window, p);
    // An earlier log already ends in a line break, so recordedText would return it at once; it
    // goes before the new request is made.
    DeleteFileW(log.c_str());
    PostMessageW(window, 0x004D, 0, 0); // WM_KEYF1, as the system posts it for F1
    return lower(recordedText(log));
}

std::wstring helpOver(HWND window, HWND control, const std::wstring &log) {
    RECT c{};
    GetWindowRect(control, &c);
    return helpAt(window, POINT{(c.left + c.right) / 2, (c.top + c.bottom) / 2}, log);
}

std::wstring firstHelpLine(const wchar_t *name) {
    std::string bytes = q9drive::readFile(q9drive::programFolder() + L"help\\" + name + L".txt");
    bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
    std::wstring wide;
    // The bytes are read as unsigned, since a letter above 127 in a signed char would be widened
    // to a wrong character.
    for (unsigned char c : bytes) wide += (wchar_t)c; // Latin-1 letters are the same in CP1252
    return wide;
}

// ---- list windows ----------------------------------------------------------------------
HWND listWindow(const q9drive::Q9 &q9) {
    for (HWND w : q9.windows())
        if (q9drive::Q9::className(w) == L"SearchGUI" && IsWindowVisible(w)) return w;
    return nullptr;
}

// Waits for the list window and for a title with ": " in it; a window without that is not accepted
// yet. Before returning null it prints all windows of the program with their state, which helps
// explain a failed test.
HWND waitListWindow(const q9drive::Q9 &q9, DWORD ms) {
    DWORD end = GetTickCount() + ms;
    do {
        HWND w = listWindow(q9);
        if (w && q9drive::Q9::title(w).find(L": ") != std::wstring::npos) return w;
        q9drive::pause(50);
    } while ((LONG)(GetTickCount() - end) < 0);
    // What the program shows instead says why the list did not come.
    for (HWND w : q9.windows()) {
        DWORD_PTR r = 0;
        const bool answers = SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &r) != 0;
        std::fprintf(stderr, "no list window; the program shows %s \"%s\"%s%s\n", utf8(q9drive::Q9::className(w)).c_str(),
                     utf8(q9drive::Q9::title(w)).c_str(), IsWindowVisible(w) ? "" : " (hidden)",
                     answers ? "" : " (not answering)");
    }
    return nullptr;
}

// Control 400 is the list view. The headers come in the order of the column indexes, whatever
// order the columns are shown in.
std::vector<std::wstring> listHeaders(const q9drive::Q9 &q9, HWND list) {
    std::vector<std::wstring> v;
    for (const ListColumn &c : listViewColumns(q9, GetDlgItem(list, 400))) v.push_back(c.text);
    return v;
}

// Types a line into the list window's command field, presses Enter and waits up to 200 rounds of
// 50 ms, about 10 seconds. The command counts as taken when the line stands in the history and the
// field is empty again.
bool typeListCommand(HWND list, const std::wstring &line) {
    HWND combo = GetDlgItem(list, 600);
    HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    typeChars(edit, line);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    for (int i = 0; i < 200; ++i) {
        q9drive::pause(50);
        std::vector<std::wstring> items = comboItems(combo);
        // Just the first four entries count, so an equal line further down the history, from an
        // earlier command, is no proof.
        if (items.size() > 4) items.resize(4);
        bool listed = false;
        for (const std::wstring &item : items) listed = listed || item == line;
        if (listed && q9drive::Q9::title(combo).empty()) return true;
    }
    return false;
}

namespace {
// A 32-bit top-down bitmap header of w x h.
BITMAPINFO topDown32(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first, so pixel x, y lies at y * w + x. At 32 bits a
    // pixel the rows need no padding.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}
} // namespace

std::vector<DWORD> clientPixels(HWND window, int *width) {
    RECT c{};
    GetClientRect(window, &c);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    *width = c.right;
    // The pixels come from the screen, so anything that covers the window is in them too.
    return screenPixels(RECT{origin.x, origin.y, origin.x + c.right, origin.y + c.bottom});
}

std::vector<DWORD> screenPixels(const RECT &r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    const POINT origin{r.left, r.top};
    if (w <= 0 || h <= 0) return {};
    BITMAPINFO info = topDown32(w, h);
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    // GDI may hold drawing back in a batch. Without the flush the bits read next could still be
    // the old ones.
    GdiFlush();
    std::vector<DWORD> pixels((size_t)w * h);
    // The highest byte of a 32-bit pixel carries no colour and can hold anything. Cleared, the
    // value is 0xRRGGBB and can be compared with rgbValue().
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<const DWORD *>(bits)[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A COLORREF has red in its lowest byte while the bitmap has blue there, so the bytes are swapped:
// RGB(255, 0, 0), which is 0x0000FF, becomes 0xFF0000.
DWORD rgbValue(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Draws the text into a bitmap of the window's size and compares it with the screen, pixel by
// pixel, within the text's rectangle. One different pixel is enough for false, so font, background
// and place must all agree and nothing may cover the text.
bool showsText(HWND window, int x, int y, const std::wstring &text) {
    int w = 0;
    const std::vector<DWORD> shown = clientPixels(window, &w);
    const int h = w ? (int)(shown.size() / w) : 0;
    if (!w || !h || text.empty()) return false;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = topDown32(w, h);
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // The program's font 2, made as the program makes it.
    HFONT font = CreateFontW(-MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_EMBEDDED, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH,
                             L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, w, h};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &all, face);
    DeleteObject(face);
    SetBkMode(dc, TRANSPARENT);
    const DWORD extent = GetTabbedTextExtentW(dc, text.c_str(), (int)text.size(), 0, nullptr);
    TabbedTextOutW(dc, x, y, text.c_str(), (int)text.size(), 0, nullptr, x);
    GdiFlush();
    // The extent packs the width in the low word and the height in the high word. The rectangle is
    // clipped to the client area, and a text that lies wholly outside it counts as not shown.
    const int right = std::min(w, x + (int)LOWORD(extent)), bottom = std::min(h, y + (int)HIWORD(extent));
    bool same = right > x && bottom > y;
    for (int py = std::max(0, y); same && py < bottom; ++py)
        for (int px = std::max(0, x); same && px < right; ++px)
            same = shown[(size_t)py * w + px] == (static_cast<const DWORD *>(bits)[(size_t)py * w + px] & 0xFFFFFF);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return same;
}

// The top window is held above all others during the check, because showsText reads the screen and
// a window over it would spoil the comparison. It is not activated, so the focus stays where it
// was.
bool paintsText(HWND top, HWND window, int x, int y, const std::wstring &text, DWORD ms) {
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const bool shown = waitFor([&] { return showsText(window, x, y, text); }, ms);
    SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return shown;
}

// Returns the ids of the visible controls that lie over something the window itself paints. Each
// is hidden in turn, the place under it painted again and searched for any colour but the plain
// background. Controls in skip are left out.
std::vector<int> controlsOverPainting(HWND window, const std::vector<int> &skip) {
    std::vector<int> over;
    // The controls are listed before any is hidden, so the test for visibility is not affected by
    // the hiding below.
    std::vector<HWND> controls;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c) && std::find(skip.begin(), skip.end(), GetDlgCtrlID(c)) == skip.end()) controls.push_back(c);
    const DWORD face = rgbValue(GetSysColor(COLOR_BTNFACE));
    for (HWND c : controls) {
        RECT r{};
        GetWindowRect(c, &r);
        ShowWindow(c, SW_HIDE);
        // What the window paints where the control stood, its own background aside.
        POINT origin{r.left, r.top};
        ScreenToClient(window, &origin);
        RECT inWindow{origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
        RedrawWindow(window, &inWindow, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // The display takes the hidden control's place in its own time.
        const bool clear = waitFor([&] {
            const std::vector<DWORD> under = screenPixels(r);
            return std::count_if(under.begin(), under.end(), [&](DWORD p) { return p != face; }) == 0;
        }, 3000);
        // Shown again without being activated, before the result is noted, so the next control is
        // tested with this one back in place.
        ShowWindow(c, SW_SHOWNA);
        if (!clear) over.push_back(GetDlgCtrlID(c));
    }
    return over;
}

int pixelsOfColour(HWND window, COLORREF colour) {
    int w = 0;
    const std::vector<DWORD> pixels = clientPixels(window, &w);
    return (int)std::count(pixels.begin(), pixels.end(), rgbValue(colour));
}

// Opens the dialog of a note by command. The popup of notes has to exist first, so the diagram's
// menu is opened with the right button and closed again; then the command is posted and the dialog
// awaited. Returns null when no dialog came or it does not answer.
HWND openFirstNote(DiagramSession &r) {
    RECT c{};
    GetClientRect(r.diagram, &c);
    // The diagram's own menu builds its popup of notes as it opens (kept as the window's
    // "EditNote" property); it is closed with nothing chosen. A click a loaded machine turned
    // into another object's menu, or lost, is made again a pixel on.
    bool built = false;
    for (int k = 0; k < 3 && !built; ++k) {
        // A point in the top right corner, moved a pixel to the left with each try: 396, 395, 394
        // in a client area 400 wide.
        const int x = c.right - 4 - k, y = 4;
        EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, x, y));
        r.q9->postMouse(r.diagram, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
        r.q9->postMouse(r.diagram, WM_RBUTTONUP, x, y);
        const bool opened = waitFor([&] { return menuOpen(*r.q9); }, 10000);
        built = opened && GetPropW(r.diagram, L"EditNote") != nullptr;
        for (int i = 0; i < 3 && menuOpen(*r.q9); ++i) {
            r.q9->postKey(r.diagram, VK_ESCAPE);
            r.q9->postKey(r.diagram, VK_ESCAPE);
            waitFor([&] { return !menuOpen(*r.q9); }, 10000);
        }
        if (!built)
            std::fprintf(stderr, "openFirstNote: menu %s, no popup of notes: [%s]\n", opened ? "open" : "not open",
                         utf8(r.q9->statusText(r.bar, 0)).c_str());
    }
    EXPECT_TRUE(built) << "the diagram menu did not build its popup of notes";
    // Waits until the main window is ready, then posts to the diagram window, so the command does
    // not arrive while the menu is still closing.
    EXPECT_TRUE(postCommandWhenReady(*r.q9, r.main, 62001, r.diagram));
    HWND note = nullptr;
    waitFor([&] {
        for (HWND w : r.q9->windows())
            if (q9drive::Q9::className(w) == L"#32770" && IsWindowVisible(w) &&
                q9drive::Q9::title(w).rfind(L"Q9 - ", 0) == 0 && GetDlgItem(w, 1002))
                note = w;
        return note != nullptr;
    });
    // Filled once its thread reads messages again.
    return note && answered(note) ? note : nullptr;
}

// A box that does not come is a failure the test survives. The returned box then has a null window
// and nothing is answered.
q9drive::Box answerBox(q9drive::Q9 &q9, int id, DWORD ms) {
    q9drive::Box b;
    EXPECT_TRUE(q9.waitBox(b, ms));
    if (b.window) q9.answer(b, id);
    return b;
}

// Posts messages from outside with every pairing of the listed values, 8 * 12 to the main window
// and 7 * 12 to the diagram, 180 in all. It returns whether the program still answers after them;
// what else must hold is for the test to check.
bool postForeignWmApp(HWND main, HWND diagram) {
    struct Target {
        HWND window;
        std::vector<WPARAM> subcommands;
    };
    // Main window: start-up, tips, print, right-button menu. Diagram window: initiate, object.
    const Target targets[] = {{main, {0, 1, 2, 3, 4, 5, 99, (WPARAM)-1}}, {diagram, {0, 1, 2, 3, 4, 99, (WPARAM)-1}}};
    const LPARAM guesses[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 0x12345678, -1};
    int posted = 0;
    for (const Target &t : targets)
        for (WPARAM subcommand : t.subcommands)
            for (LPARAM guess : guesses)
                if (PostMessageW(t.window, WM_APP, subcommand, guess)) ++posted;
    return postedTaken(main, posted);
}

// ms applies to each message and not to the whole. The first one left unanswered ends the loop
// with false.
bool postedTaken(HWND anyWindow, int posted, DWORD ms) {
    // One answer more than there were messages posted, and all are done.
    for (int i = 0; i <= posted + 1; ++i) {
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutW(anyWindow, WM_NULL, 0, 0, SMTO_NORMAL, ms, &r)) return false;
    }
    return true;
}

// Reports its own failure, so callers need the result only to decide whether to go on. It first
// waits ms for a box and then asks that the program be idle, which catches a box that work still
// queued would open.
bool noBoxFor(q9drive::Q9 &q9, DWORD ms) {
    q9drive::Box b;
    if (!q9.waitBox(b, ms)) {
        // None so far: none comes once the program has done what it was given and reads its
        // messages with none open.
        HWND main = nullptr;
        for (HWND w : q9.windows())
            if (q9drive::Q9::className(w) == L"Q9") main = w;
        if (idleWithoutBox(q9, main)) return true;
        // Not idle means either that a box has just come, which is reported below, or that the
        // program does not read its messages.
        if (!q9.waitBox(b, 5000)) {
            ADD_FAILURE() << "the program did not come to read its messages";
            return false;
        }
    }
    ADD_FAILURE() << "unexpected box: " << utf8(b.title) << " / " << utf8(b.text);
    // The unexpected box is answered so that it does not block the steps that follow.
    q9.answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id);
    return false;
}

// A number for the picture around a client point, to tell whether it changed between two calls.
// half = 2 takes a square of 5 x 5 pixels. The order of the pixels counts, and overflow simply
// wraps; equal numbers mean the same picture in all likelihood.
unsigned long long screenSquare(HWND window, POINT at, int half) {
    // One copy of the square: a pixel read at a time is a round trip to the display each.
    POINT p = at;
    ClientToScreen(window, &p);
    unsigned long long sum = 0;
    for (DWORD v : screenPixels(RECT{p.x - half, p.y - half, p.x + half + 1, p.y + half + 1})) sum = sum * 31 + v;
    return sum;
}

HWND diagramTitled(const q9drive::Q9 &q9, const std::wstring &start) {
    for (HWND w : q9.windows())
        if (q9drive::Q9::className(w) == L"DiagramWindow" && IsWindowVisible(w) &&
            q9drive::Q9::title(w).rfind(start, 0) == 0)
            return w;
    return nullptr;
}

// Walks the desktop's windows from the top down, so the result is in stacking order and the first
// entry is the uppermost window of the program.
std::vector<HWND> shownWindows(HWND main) {
    std::vector<HWND> list;
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD of = 0;
        GetWindowThreadProcessId(w, &of);
        if (of == process && IsWindowVisible(w)) list.push_back(w);
    }
    return list;
}

// Starts the program with several example diagrams, each copied to a fresh folder so that the
// originals are not written to. The quoted paths go in as options, with a space after each, and
// noDiagram keeps startDiagram from adding one of its own.
DiagramSession startWith(const wchar_t *tag, std::initializer_list<const wchar_t *> examples) {
    SessionStart how;
    how.tag = tag;
    how.noDiagram = true;
    const std::wstring folder = q9drive::makeTempFolder(tag);
    for (const wchar_t *name : examples) {
        q9drive::writeFile(folder + name, exampleDiagram(name));
        how.options += L"\"" + folder + name + L"\" ";
    }
    DiagramSession r = startDiagram(how);
    r.folder = folder;
    return r;
}

void strike(WORD vk) {
    keyStroke(vk, true);
    keyStroke(vk, false);
}

RECT windowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// Opens the first menu with a real click, up to five times, and goes on to the fourth with three
// strokes of the right arrow. The menu bar is taken to lie directly above the client area, and its
// first item to cover the point 18 pixels in.
bool openToolsMenu(DiagramSession &r) {
    RECT client{};
    GetClientRect(r.main, &client);
    MapWindowPoints(r.main, nullptr, reinterpret_cast<POINT *>(&client), 2);
    const POINT arkiv{client.left + 18, client.top - GetSystemMetrics(SM_CYMENU) / 2};
    for (int i = 0; i < 5 && !menuOpen(*r.q9); ++i) {
        // Not where a late report of the pointer's last place would put the click.
        pointerAt(r.main, arkiv);
        mouseClick(arkiv);
        waitFor([&] { return menuOpen(*r.q9); }, 3000);
    }
    if (!menuOpen(*r.q9)) return false;
    for (int i = 0; i < 3; ++i) strike(VK_RIGHT);
    return true;
}

// letter is the key that picks the entry in the open menu. The windows are listed after the menu
// has opened and before the key, so whatever was there already is not taken for the new window.
HWND chooseTool(DiagramSession &r, WORD letter, const wchar_t *className) {
    if (!openToolsMenu(r)) return nullptr;
    const std::vector<HWND> before = r.q9->windows();
    strike(letter);
    return waitNewWindow(*r.q9, className, before);
}

// Needs a diagram with an event at model point 180, 150. pointAt confirms that before the
// double-click, so a click on something else does not pass for a dialog that failed to open.
HWND openEventDialog(DiagramSession &r, HWND diagram) {
    if (!bringForward(*r.q9, diagram)) return nullptr;
    const ViewMap map = readViewMap(*r.q9, diagram, r.bar);
    if (!map.ok || !pointAt(*r.q9, diagram, r.bar, map, 180, 150, L"händelse")) return nullptr;
    const std::vector<HWND> before = r.q9->windows();
    const POINT p = map.client(180, 150);
    // The double-click message is posted as such, so it does not hang on two clicks falling within
    // the system's double-click time. The release follows, as it would from a mouse.
    r.q9->postMouse(diagram, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    r.q9->postMouse(diagram, WM_LBUTTONUP, p.x, p.y);
    return waitNewWindow(*r.q9, L"#32770", before);
}

// Finds a caption button by asking the window itself what lies at a point, in steps of 3 pixels
// from the top right corner: 13 rows of 29 points at most. The result is in screen coordinates, or
// -1, -1 when no point gives the wanted answer.
POINT pointOfHit(HWND window, LRESULT hit) {
    const RECT at = windowRect(window);
    for (LONG y = at.top + 2; y < at.top + 40; y += 3)
        for (LONG x = at.right - 3; x > at.right - 90; x -= 3) {
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 3000, &answer);
            if ((LRESULT)answer == hit) return POINT{x, y};
        }
    return POINT{-1, -1};
}

const DesktopSize kDesktopSizes[2] = {{q9drive::kDesktopWidth, q9drive::kDesktopHeight}, {1280, 1000}};

// Sets the desktop size for the life of the object. ok must be checked, since the object exists
// even when the desktop did not take the size.
DesktopAt::DesktopAt(const DesktopSize &size) : ok(q9drive::setDesktopSize(size.width, size.height)) {}
// Goes back to the tests' own size and not to the one before, so an inner object would not restore
// the size of an outer one.
DesktopAt::~DesktopAt() { q9drive::setDesktopSize(q9drive::kDesktopWidth, q9drive::kDesktopHeight); }

std::string sizeName(const DesktopSize &size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::string atSizeName(const ::testing::TestParamInfo<DesktopSize> &info) { return "At" + sizeName(info.param); }

void AtDesktopSize::SetUp() {
    desktop_.reset(new DesktopAt(GetParam()));
    // A fatal failure in SetUp keeps the test body from running at the wrong size. TearDown still
    // runs and puts the size back.
    ASSERT_TRUE(desktop_->ok) << "the desktop did not take " << sizeName(GetParam());
}

void AtDesktopSize::TearDown() { desktop_.reset(); }

namespace {
// A test that ended before its DesktopAt did leaves its size to the slot's next test.
class TestsOwnDesktop : public ::testing::Environment {
    void SetUp() override {
        // Runs once before the first test. The failure is not fatal, so it is reported and the
        // tests still run.
        if (!q9drive::setDesktopSize(q9drive::kDesktopWidth, q9drive::kDesktopHeight))
            ADD_FAILURE() << "the desktop did not take the tests' own size";
    }
};
::testing::Environment *const g_testsOwnDesktop = ::testing::AddGlobalTestEnvironment(new TestsOwnDesktop);
} // namespace

} // namespace e2e
