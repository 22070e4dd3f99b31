// q9drive.h: drives a real q9.exe from outside, as a user and other programs would: starts it
// with arguments, environment and current folder, finds its windows, reads and answers its
// message boxes, sends commands, text commands and input, reads titles, menus and status-bar
// parts, and collects its exit code. Every wait has a time-out.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace q9drive {

struct Button {
    int id;
    std::wstring text;
};

// A WM_COPYDATA sent from a thread of its own, so that the boxes the command shows can be
// answered before its reply comes.
class PendingReply {
public:
    PendingReply(HWND w, const std::string &text, DWORD ms);
    ~PendingReply(); // waits for the send, which its own time-out bounds
    PendingReply(const PendingReply &) = delete;
    PendingReply &operator=(const PendingReply &) = delete;
    // True once the reply has come (within ms, messages pumped meanwhile).
    bool wait(DWORD ms);
    LRESULT reply() const { return reply_; }

private:
    static DWORD WINAPI run(void *self);
    HWND window_;
    std::string text_;
    DWORD timeout_;
    HANDLE thread_ = nullptr;
    LRESULT reply_ = 0;
};

struct Box {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;
    std::vector<Button> buttons;
};

// The program folder under test: Q9_PROGRAM_DIR (a Unix path is mapped to Wine's Z: drive).
std::wstring programFolder();
// The folder of the running test program, with trailing backslash (the test tools lie there).
std::wstring testsFolder();
// Unix or Windows path to a Windows path.
std::wstring windowsPath(const std::string &path);
// A fresh empty folder for one test, with trailing backslash.
std::wstring makeTempFolder(const wchar_t *tag);
void writeFile(const std::wstring &path, const std::string &bytes);
std::string readFile(const std::wstring &path);

class Q9 {
public:
    struct Options {
        std::wstring arguments;           // the command line after the program name
        std::wstring currentFolder;       // empty: the program folder
        std::vector<std::wstring> env;    // extra NAME=value entries
        std::wstring exe;                 // empty: programFolder() + L"q9.exe"
        // Bytes past which no file of the process can grow (0: no limit): a full disk for
        // its writes, made without a file system of its own. Linux and Wine only.
        unsigned long long fileSizeLimit = 0;
    };
    explicit Q9(const Options &o);
    ~Q9(); // ends the process if it still runs
    Q9(const Q9 &) = delete;
    Q9 &operator=(const Q9 &) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD pid() const { return pid_; }

    // Top-level windows of the process, visible or not.
    std::vector<HWND> windows() const;
    // Waits for a top-level window of the class (and title, when not empty); NULL on time-out.
    HWND waitWindow(const wchar_t *className, const wchar_t *title = nullptr, DWORD ms = 15000) const;
    // Waits for the next message box ("#32770" dialog with a static text) of the process.
    bool waitBox(Box &box, DWORD ms = 15000) const;
    // Presses a button of a box by its id and waits until the box is gone.
    bool answer(const Box &box, int buttonId, DWORD ms = 10000) const;
    // Reads every box in turn, answering each with its first button, until the process exits.
    std::vector<Box> collectBoxesUntilExit(DWORD ms = 20000);

    // Waits for the process to end; returns false on time-out.
    bool waitExit(DWORD ms = 15000);
    DWORD exitCode() const { return exitCode_; }

    LRESULT sendCommand(HWND w, int id, DWORD ms = 10000) const;
    bool postCommand(HWND w, int id) const;
    LRESULT sendCopyData(HWND w, const std::string &text, ULONG_PTR kind = 0, DWORD ms = 10000) const;
    // The same without waiting here: the reply is read from the pending send.
    std::unique_ptr<PendingReply> sendCopyDataAsync(HWND w, const std::string &text, DWORD ms = 60000) const;
    // The program's file dialog of the title: its name field given the path, then confirmed or
    // cancelled. False when no such dialog came in time, or it neither closed nor asked a
    // question of its own (such as whether to replace a file), which the caller then answers.
    bool fileDialog(const std::wstring &title, const std::wstring &path, bool confirm, DWORD ms = 15000) const;
    bool postMouse(HWND w, UINT message, int x, int y, WPARAM keys = 0) const;
    bool postKey(HWND w, UINT vk, bool down = true) const;

    static std::wstring title(HWND w);
    static std::wstring className(HWND w);
    // Menu bar items and their popups: one line per item, "  " per level, "&" kept; separators as "-".
    static std::vector<std::wstring> menuItems(HMENU menu);
    static UINT menuState(HMENU menu, UINT id); // MF_GRAYED, MF_CHECKED ... by command id
    // The text of part i of a status bar of this process.
    std::wstring statusText(HWND statusBar, int part) const;
    int statusParts(HWND statusBar, std::vector<int> *edges = nullptr) const;

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    DWORD exitCode_ = STILL_ACTIVE;
};

// Pumps this thread's messages while waiting.
void pause(DWORD ms);

// The Wine slot's desktop at that size (its display holds the largest, 1280 x 1000); it stays so
// for the programs started afterwards, until it is set again. False when the desktop did not take
// it.
bool setDesktopSize(int width, int height);
// The size every test starts at.
constexpr int kDesktopWidth = 1024, kDesktopHeight = 768;

// Whether a process of that program file name runs (in this Wine slot: the tests' own alone).
bool programRunning(const wchar_t *exeName);

} // namespace q9drive
