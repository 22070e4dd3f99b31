// q9drive.cpp: the outside driver of q9.exe.
#include "q9drive.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace q9drive {

namespace {

// The first call has no output buffer and returns the number of wide characters needed; the second
// fills a string of that size. The byte length is passed explicitly, so no terminator is counted.
// Empty input returns early because the conversion fails on a length of zero.
std::wstring widen(const std::string &s) {
    if (s.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), &w[0], n);
    return w;
}

// Carries the wanted process id into collectTop and the matching windows back out, through the one
// LPARAM that EnumWindows passes along.
struct Enum {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTop(HWND w, LPARAM p) {
    Enum *e = reinterpret_cast<Enum *>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == e->pid) e->found.push_back(w);
    return TRUE;
}

BOOL CALLBACK collectChildren(HWND w, LPARAM p) {
    reinterpret_cast<std::vector<HWND> *>(p)->push_back(w);
    return TRUE;
}

// EnumChildWindows descends into children of children too, so nested controls are in the list.
std::vector<HWND> childrenOf(HWND w) {
    std::vector<HWND> v;
    EnumChildWindows(w, collectChildren, reinterpret_cast<LPARAM>(&v));
    return v;
}

// Class #32770 is shared by standard dialogs, file dialogs included, so the class alone is not
// enough. The control with id 0xFFFF tells a message box apart; readBox takes the message text
// from it.
bool isMessageBox(HWND w) {
    if (!IsWindow(w) || !IsWindowVisible(w)) return false;
    if (Q9::className(w) != L"#32770") return false;
    return GetDlgItem(w, 0xFFFF) != nullptr;
}

Box readBox(HWND w) {
    Box b;
    b.window = w;
    b.title = Q9::title(w);
    b.text = Q9::title(GetDlgItem(w, 0xFFFF));
    for (HWND c : childrenOf(w)) {
        if (Q9::className(c) != L"Button" || !IsWindowVisible(c)) continue;
        b.buttons.push_back({GetDlgCtrlID(c), Q9::title(c)});
    }
    // Ascending ids make the front button predictable, and collectBoxesUntilExit presses that one.
    // A Yes/No/Cancel box has ids 6, 7 and 2, sorted to 2, 6, 7, so Cancel comes first.
    std::sort(b.buttons.begin(), b.buttons.end(), [](const Button &x, const Button &y) {
        return x.id < y.id;
    });
    return b;
}

} // namespace

// Waits while still dispatching this thread's messages, in slices of at most 20 ms. The queue is
// drained at least once, even when ms is 0.
void pause(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        // The signed difference stays right when the tick counter wraps. With end at 0x10 and the
        // counter at 0xFFFFFFF8, the difference is -24, so waiting goes on. The other deadlines
        // here use the same test.
        if ((LONG)(GetTickCount() - end) >= 0) return;
        Sleep(ms < 20 ? ms : 20);
    }
}

// Returns true at once, leaving the pointer alone, when the desktop already has the wanted size.
bool setDesktopSize(int width, int height) {
    DEVMODEW now{};
    now.dmSize = sizeof now;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &now) && (int)now.dmPelsWidth == width &&
        (int)now.dmPelsHeight == height)
        return true;
    DEVMODEW want{};
    want.dmSize = sizeof want;
    want.dmPelsWidth = (DWORD)width;
    want.dmPelsHeight = (DWORD)height;
    // Names the members that count in the request; colour depth and refresh rate are not part of
    // it.
    want.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    // This Wine no longer moves a pointer that a smaller desktop left outside itself.
    SetCursorPos(width / 2, height / 2);
    // The metrics are read after the change, left to right, so a reported success that did not
    // give the exact size still returns false.
    return ChangeDisplaySettingsExW(nullptr, &want, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL &&
           GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height;
}

// Compares the bare executable name, without a folder and ignoring case. A snapshot that cannot be
// taken counts as not running.
bool programRunning(const wchar_t *exeName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure size is set beforehand.
    entry.dwSize = sizeof entry;
    bool running = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !running; more = Process32NextW(snapshot, &entry))
        running = _wcsicmp(entry.szExeFile, exeName) == 0;
    CloseHandle(snapshot);
    return running;
}

// Wine maps drive Z: to the Linux root, so "/home/a" becomes "Z:\home\a". A path without a leading
// slash is only widened.
std::wstring windowsPath(const std::string &path) {
    std::wstring w = widen(path);
    if (!w.empty() && w[0] == L'/') {
        std::replace(w.begin(), w.end(), L'/', L'\\');
        w = L"Z:" + w;
    }
    return w;
}

std::wstring testsFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring p(path, n);
    // Adding 1 keeps the trailing separator. If there is none, npos + 1 wraps to 0 and the result
    // is empty.
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::wstring programFolder() {
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"Q9_PROGRAM_DIR", buf, MAX_PATH);
    std::wstring dir;
    // An unset variable gives 0, and a value too long for the buffer gives the size it needs,
    // which is MAX_PATH or more. Both fall back to the current folder. Past this test raw has at
    // least one character, so raw[0] is valid.
    if (n > 0 && n < MAX_PATH) {
        std::wstring raw(buf);
        dir = raw[0] == L'/' ? windowsPath(std::string(raw.begin(), raw.end())) : raw;
    } else {
        dir = L".";
    }
    // Callers append a file name directly, so the folder must end in a backslash: "/opt/q" ends up
    // as "Z:\opt\q\".
    if (dir.back() != L'\\') dir += L'\\';
    return dir;
}

// The static serial keeps folders apart within one process, and CreateDirectoryW fails on an
// existing name, which moves the loop to the next number. The result ends in a backslash; if no
// attempt succeeds, it is the temp folder itself.
std::wstring makeTempFolder(const wchar_t *tag) {
    static int serial = 0;
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // Process ids repeat between runs: go on until a folder is new.
    for (int tries = 0; tries < 100000; ++tries) {
        std::wstring dir = std::wstring(tmp) + L"q9e2e_" + tag + L"_" + std::to_wstring(GetCurrentProcessId()) +
                           L"_" + std::to_wstring(++serial);
        if (CreateDirectoryW(dir.c_str(), nullptr)) return dir + L"\\";
    }
    return std::wstring(tmp);
}

// Binary mode writes the bytes without newline translation and replaces earlier contents. If the
// file cannot be opened, nothing is written and the caller is not told.
void writeFile(const std::wstring &path, const std::string &bytes) {
    FILE *f = _wfopen(path.c_str(), L"wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::wstring &path) {
    FILE *f = _wfopen(path.c_str(), L"rb");
    if (!f) return std::string();
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

namespace {
// A Linux system call from Windows code: Wine runs the process on Linux, and the limits and
// signal dispositions of a process are handed to the processes it starts.
long long linuxCall(long long number, long long a, long long b, long long c, long long d) {
    long long result;
    // Inline assembly has no constraint letter for r10, where the kernel expects the fourth
    // argument, so a variable is bound to that register.
    register long long r10 asm("r10") = d;
    // The syscall instruction overwrites rcx and r11. The memory clobber is needed because the
    // kernel reads and writes structures that the compiler sees only as integers. An error comes
    // back as a negative result, so callers test for 0.
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
    return result;
}
// The kernel fills and reads this by address, so the order and width of the fields must stay: soft
// limit first, then hard limit.
struct LinuxLimit {
    unsigned long long current, maximum;
};
// System call numbers differ between architectures; these belong to x86-64, like the registers
// used in linuxCall.
enum : long long { LINUX_RT_SIGACTION = 13, LINUX_GETRLIMIT = 97, LINUX_SETRLIMIT = 160, LINUX_RLIMIT_FSIZE = 1,
              LINUX_SIGXFSZ = 25 };

// Lowers this process's file size limit while a program starts, so the program has it, and
// ignores SIGXFSZ (inherited too), so a write past the limit fails instead of ending it.
class FileSizeLimit {
public:
    // Zero bytes means no limit, and then neither the signal nor the limit is touched. Otherwise
    // on_ ends up true only if the old limit was read and the new one set, which is what the
    // destructor needs to know before restoring.
    explicit FileSizeLimit(unsigned long long bytes) : on_(bytes != 0) {
        if (!on_) return;
        // This is the kernel's own sigaction layout, where handler 1 means ignore. The 8 passed
        // below is the size of the mask in bytes.
        struct {
            unsigned long long handler, flags, restorer, mask;
        } ignore{1, 0, 0, 0};
        linuxCall(LINUX_RT_SIGACTION, LINUX_SIGXFSZ, (long long)(intptr_t)&ignore, 0, 8);
        on_ = linuxCall(LINUX_GETRLIMIT, LINUX_RLIMIT_FSIZE, (long long)(intptr_t)&before_, 0, 0) == 0;
        // Only the soft limit goes down. Keeping the hard limit lets the destructor raise the soft
        // one again without privileges.
        LinuxLimit lower{bytes, before_.maximum};
        on_ = on_ && linuxCall(LINUX_SETRLIMIT, LINUX_RLIMIT_FSIZE, (long long)(intptr_t)&lower, 0, 0) == 0;
    }
    ~FileSizeLimit() {
        if (on_) linuxCall(LINUX_SETRLIMIT, LINUX_RLIMIT_FSIZE, (long long)(intptr_t)&before_, 0, 0);
    }

private:
    bool on_;
    LinuxLimit before_{};
};
} // namespace

// Starts the program with a command line, folder and environment built from the options, then
// gives it up to five seconds to become ready for input. The process handle stays open for the
// later waits and the destructor.
Q9::Q9(const Options &o) {
    std::wstring exe = o.exe.empty() ? programFolder() + L"q9.exe" : o.exe;
    // The quotes keep a path with spaces as one argument. The extra arguments are appended as they
    // are, so the caller quotes those.
    std::wstring cmd = L"\"" + exe + L"\"";
    if (!o.arguments.empty()) cmd += L" " + o.arguments;
    std::wstring cwd = o.currentFolder.empty() ? programFolder() : o.currentFolder;

    // The environment block: ours, with the extra entries replacing or adding names.
    std::map<std::wstring, std::wstring> names; // upper-case name -> entry
    // The map sorts by name, so this list keeps the order in which names first appeared. An
    // override keeps its old place, and a new name goes to the end.
    std::vector<std::wstring> order;
    wchar_t *block = GetEnvironmentStringsW();
    for (wchar_t *p = block; *p; p += wcslen(p) + 1) {
        std::wstring entry(p);
        // The search starts at 1 because Windows keeps entries such as "=C:=C:\dir", whose name
        // itself begins with an equals sign. Here the name is "=C:", not an empty string.
        std::wstring name = entry.substr(0, entry.find(L'=', 1));
        std::transform(name.begin(), name.end(), name.begin(), ::towupper);
        if (!names.count(name)) order.push_back(name);
        names[name] = entry;
    }
    FreeEnvironmentStringsW(block);
    // Each run gets a session folder of its own unless the test names one: the session file
    // written at exit would otherwise land in the shared program folder and reopen its
    // diagrams in every later run.
    std::vector<std::wstring> extra = o.env;
    bool ownSession = false;
    for (const std::wstring &entry : extra)
        if (_wcsnicmp(entry.c_str(), L"session=", 8) == 0) ownSession = true;
    if (!ownSession) {
        std::wstring folder = makeTempFolder(L"session");
        folder.pop_back(); // without its trailing backslash, as a user would set it
        extra.push_back(L"session=" + folder);
    }
    // Upper-casing makes names match as Windows matches them: "path=X" replaces an inherited
    // "PATH=...". If a name occurs twice among the extras, the last entry wins.
    for (const std::wstring &entry : extra) {
        std::wstring name = entry.substr(0, entry.find(L'=', 1));
        std::transform(name.begin(), name.end(), name.begin(), ::towupper);
        if (!names.count(name)) order.push_back(name);
        names[name] = entry;
    }
    std::wstring env;
    for (const std::wstring &n : order) {
        env += names[n];
        env += L'\0';
    }
    // An empty entry ends the block, as in "A=1\0B=2\0\0".
    env += L'\0';

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may modify its command line, so it gets a writable, terminated copy.
    std::vector<wchar_t> line(cmd.begin(), cmd.end());
    line.push_back(0);
    BOOL created;
    {
        // The limit must be in force while the process is created, so that it is inherited. The
        // end of this block restores it before the driver writes files of its own.
        FileSizeLimit limit(o.fileSizeLimit);
        created = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                                 &env[0], cwd.c_str(), &si, &pi);
    }
    if (created) {
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        CloseHandle(pi.hThread);
        WaitForInputIdle(process_, 5000);
    }
}

// A wait of zero only asks whether the program still runs. Termination is asynchronous, hence the
// second wait before the handle is closed.
Q9::~Q9() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

std::vector<HWND> Q9::windows() const {
    Enum e{pid_, {}};
    EnumWindows(collectTop, reinterpret_cast<LPARAM>(&e));
    return e.found;
}

// A null class or title matches anything. The windows are looked at once even when ms is 0, and
// the wait ends early if the program has exited. The class is compared first, which spares a
// message to windows of another class.
HWND Q9::waitWindow(const wchar_t *cls, const wchar_t *wanted, DWORD ms) const {
    DWORD end = GetTickCount() + ms;
    do {
        for (HWND w : windows())
            if ((!cls || className(w) == cls) && (!wanted || title(w) == wanted)) return w;
        if (process_ && WaitForSingleObject(process_, 0) != WAIT_TIMEOUT) return nullptr;
        pause(20);
    } while ((LONG)(GetTickCount() - end) < 0);
    return nullptr;
}

// Takes the first message box found. On false, because time ran out or the program ended, box is
// left as it was.
bool Q9::waitBox(Box &box, DWORD ms) const {
    DWORD end = GetTickCount() + ms;
    do {
        for (HWND w : windows())
            if (isMessageBox(w)) {
                // Laid out with its text and buttons once its loop answers.
                DWORD_PTR r = 0;
                SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r);
                box = readBox(w);
                return true;
            }
        if (process_ && WaitForSingleObject(process_, 0) != WAIT_TIMEOUT) return false;
        pause(20);
    } while ((LONG)(GetTickCount() - end) < 0);
    return false;
}

// Posts the command a button click would produce, so this call does not block while the program
// handles it. Success means the box has gone or is hidden, not just that the message was queued.
bool Q9::answer(const Box &box, int id, DWORD ms) const {
    HWND button = GetDlgItem(box.window, id);
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
    DWORD end = GetTickCount() + ms;
    while (IsWindow(box.window) && IsWindowVisible(box.window)) {
        if ((LONG)(GetTickCount() - end) >= 0) return false;
        pause(20);
    }
    return true;
}

// Answers boxes one after another with their lowest button id, or IDOK if no button was read. The
// loop stops when the program exits, time runs out or a box will not close.
std::vector<Box> Q9::collectBoxesUntilExit(DWORD ms) {
    std::vector<Box> boxes;
    DWORD end = GetTickCount() + ms;
    while ((LONG)(GetTickCount() - end) < 0) {
        Box b;
        DWORD left = (DWORD)(end - GetTickCount());
        if (!waitBox(b, left)) break;
        boxes.push_back(b);
        if (!answer(b, b.buttons.empty() ? IDOK : b.buttons.front().id)) break;
    }
    // The floor of 100 ms still gives waitExit a chance to record the exit code after the
    // deadline: 300 ms overdue gives max(100, -300) = 100. The signed cast keeps an overdue time
    // from becoming a huge wait.
    waitExit((DWORD)std::max<LONG>(100, (LONG)(end - GetTickCount())));
    return boxes;
}

// Stores the exit code only once the process has ended; on a time-out exitCode_ keeps its earlier
// value.
bool Q9::waitExit(DWORD ms) {
    if (!process_) return false;
    if (WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(process_, &exitCode_);
    return true;
}

// Returns after the window has handled the command or ms has passed, so a command that opens a
// modal dialog can hold it that long. postCommand only queues the message and returns at once.
LRESULT Q9::sendCommand(HWND w, int id, DWORD ms) const {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(w, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_NORMAL, ms, &result);
    return (LRESULT)result;
}

bool Q9::postCommand(HWND w, int id) const { return PostMessageW(w, WM_COMMAND, MAKEWPARAM(id, 0), 0) != 0; }

LRESULT Q9::sendCopyData(HWND w, const std::string &text, ULONG_PTR kind, DWORD ms) const {
    COPYDATASTRUCT cds;
    cds.dwData = kind;
    // The terminating null is sent too, so "abc" counts as 4 bytes. WM_COPYDATA has to be sent,
    // not posted, because the data is valid only during the call.
    cds.cbData = (DWORD)text.size() + 1;
    cds.lpData = (void *)text.c_str();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(w, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_NORMAL, ms, &result);
    return (LRESULT)result;
}

// The thread works on this object through its address, so the members are set before it starts and
// the object must not move while it runs.
PendingReply::PendingReply(HWND w, const std::string &text, DWORD ms) : window_(w), text_(text), timeout_(ms) {
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
}

PendingReply::~PendingReply() {
    if (!thread_) return;
    // The send gives up after timeout_, so the extra five seconds let the thread finish before the
    // members it uses are destroyed.
    WaitForSingleObject(thread_, timeout_ + 5000);
    CloseHandle(thread_);
}

DWORD WINAPI PendingReply::run(void *self) {
    PendingReply *p = static_cast<PendingReply *>(self);
    COPYDATASTRUCT cds{};
    cds.cbData = (DWORD)p->text_.size() + 1;
    cds.lpData = (void *)p->text_.c_str();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(p->window_, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_NORMAL, p->timeout_, &result);
    // Stored before the thread ends, so the reply is complete once wait has returned true.
    p->reply_ = (LRESULT)result;
    return 0;
}

// Polls through pause so that this thread's own messages are still dispatched while the reply is
// outstanding. After a false result it can be called again.
bool PendingReply::wait(DWORD ms) {
    if (!thread_) return false;
    DWORD end = GetTickCount() + ms;
    for (;;) {
        if (WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0) return true;
        if ((LONG)(GetTickCount() - end) >= 0) return false;
        pause(20);
    }
}

std::unique_ptr<PendingReply> Q9::sendCopyDataAsync(HWND w, const std::string &text, DWORD ms) const {
    return std::unique_ptr<PendingReply>(new PendingReply(w, text, ms));
}

bool Q9::fileDialog(const std::wstring &title, const std::wstring &path, bool confirm, DWORD ms) const {
    HWND dialog = waitWindow(L"#32770", title.c_str(), ms);
    if (!dialog) return false;
    // Its lists are filled once its loop answers, before the name is typed.
    DWORD_PTR r = 0;
    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ms, &r);
    HWND name = GetDlgItem(dialog, 1148); // the file-name combo box
    if (!name) name = GetDlgItem(dialog, 1152);
    if (!name) return false;
    // Sent rather than posted, so the path is in place before the IDOK queued next is handled.
    // That one is posted because the dialog may open a question while handling it, which would
    // hold up a send.
    if (confirm) SendMessageW(name, WM_SETTEXT, 0, (LPARAM)path.c_str());
    PostMessageW(dialog, WM_COMMAND, confirm ? IDOK : IDCANCEL, 0);
    // Done when the dialog has gone, or has asked something of its own (a file to replace).
    DWORD end = GetTickCount() + ms;
    while (IsWindow(dialog) && IsWindowVisible(dialog)) {
        // A message box also counts as done, with the dialog still open beneath it; the caller can
        // go on with waitBox and answer.
        for (HWND w : windows())
            if (w != dialog && isMessageBox(w)) return true;
        if ((LONG)(GetTickCount() - end) >= 0) return false;
        pause(20);
    }
    return true;
}

bool Q9::postMouse(HWND w, UINT message, int x, int y, WPARAM keys) const {
    return PostMessageW(w, message, keys, MAKELPARAM(x, y)) != 0;
}

bool Q9::postKey(HWND w, UINT vk, bool down) const {
    UINT scan = MapVirtualKeyW(vk, 0);
    // Bit 0 is a repeat count of 1, the scan code starts at bit 16, and bits 30 and 31 mark a
    // release. Scan code 0x1E gives 0x001E0001 for down and 0xC01E0001 for up.
    LPARAM lp = 1 | (scan << 16) | (down ? 0 : (3u << 30));
    return PostMessageW(w, down ? WM_KEYDOWN : WM_KEYUP, vk, lp) != 0;
}

// Works for controls as well as top-level windows, which is how readBox gets message and button
// texts; GetWindowTextW does not fetch a control's text from another process. A null window or a
// time-out gives an empty string.
std::wstring Q9::title(HWND w) {
    if (!w) return std::wstring();
    wchar_t buf[8192];
    DWORD_PTR n = 0;
    // WM_GETTEXT reaches across processes, with a time-out so a hung program cannot hang us.
    if (!SendMessageTimeoutW(w, WM_GETTEXT, 8192, (LPARAM)buf, SMTO_ABORTIFHUNG, 5000, &n)) return std::wstring();
    buf[n < 8191 ? n : 8191] = 0;
    return buf;
}

std::wstring Q9::className(HWND w) {
    wchar_t buf[256];
    int n = GetClassNameW(w, buf, 256);
    return std::wstring(buf, n > 0 ? (size_t)n : 0);
}

// Walks the menu depth first: a submenu's entries follow their parent, indented by two more spaces
// per level, and separators appear as "-".
std::vector<std::wstring> Q9::menuItems(HMENU menu) {
    std::vector<std::wstring> out;
    struct Walk {
        static void run(HMENU m, int depth, std::vector<std::wstring> &out) {
            int n = GetMenuItemCount(m);
            for (int i = 0; i < n; ++i) {
                wchar_t buf[512] = {0};
                MENUITEMINFOW mi{};
                mi.cbSize = sizeof mi;
                mi.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE | MIIM_ID;
                mi.dwTypeData = buf;
                // GetMenuItemInfoW overwrites cch with the text length, so the structure is set up
                // afresh for each item. 511 leaves room for the terminator.
                mi.cch = 511;
                GetMenuItemInfoW(m, (UINT)i, TRUE, &mi);
                std::wstring line(depth * 2, L' ');
                line += (mi.fType & MFT_SEPARATOR) ? std::wstring(L"-") : std::wstring(buf);
                out.push_back(line);
                if (mi.hSubMenu) run(mi.hSubMenu, depth + 1, out);
            }
        }
    };
    if (menu) Walk::run(menu, 0, out);
    return out;
}

// An id that is not in the menu gives (UINT)-1, so check for that before testing single state
// bits.
UINT Q9::menuState(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); }

// Windows does not carry the buffer of a status bar message across processes as it does for
// WM_GETTEXT. Any failure on the way gives an empty string.
std::wstring Q9::statusText(HWND bar, int part) const {
    // The text must be written into the program's own memory: reserve a page there.
    HANDLE p = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid_);
    if (!p) return std::wstring();
    const SIZE_T size = 8192;
    void *remote = VirtualAllocEx(p, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    std::wstring text;
    if (remote) {
        DWORD_PTR r = 0;
        if (SendMessageTimeoutW(bar, SB_GETTEXTW, (WPARAM)part, (LPARAM)remote, SMTO_ABORTIFHUNG, 5000, &r)) {
            std::vector<wchar_t> buf(size / sizeof(wchar_t), 0);
            SIZE_T got = 0;
            // Reads one character less than the 4096 that buf holds, so the last stays zero and
            // the text is terminated.
            ReadProcessMemory(p, remote, buf.data(), size - sizeof(wchar_t), &got);
            text = buf.data();
        }
        VirtualFreeEx(p, remote, 0, MEM_RELEASE);
    }
    CloseHandle(p);
    return text;
}

// Returns the number of parts even when edges is null. Otherwise edges receives their right-hand
// positions, at most the 256 asked for; -1 means the part reaches the end of the bar.
int Q9::statusParts(HWND bar, std::vector<int> *edges) const {
    DWORD_PTR n = 0;
    HANDLE p = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid_);
    if (!p) return 0;
    void *remote = VirtualAllocEx(p, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    if (remote && SendMessageTimeoutW(bar, SB_GETPARTS, 256, (LPARAM)remote, SMTO_ABORTIFHUNG, 5000, &n) && edges) {
        std::vector<int> buf(256, 0);
        SIZE_T got = 0;
        ReadProcessMemory(p, remote, buf.data(), 256 * sizeof(int), &got);
        edges->assign(buf.begin(), buf.begin() + (n < 256 ? n : 256));
    }
    if (remote) VirtualFreeEx(p, remote, 0, MEM_RELEASE);
    CloseHandle(p);
    return (int)n;
}

} // namespace q9drive
