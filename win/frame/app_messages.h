// app_messages.h: the program's own messages told from those of other processes, which may
// post or send any message to a window of ours. A WM_APP message never carries a pointer, nor
// stands alone as a request: the sender hands a pointer out for the length of its SendMessage
// and sends the id; the receiver takes the pointer back by that id, once. An id the program did
// not hand out, holds no longer or was taken already gives NULL, and the message is ignored.
// A window's start and end messages are checked by what the system's own ones always are, its
// close by the program's own mark.
#pragma once
#include <windows.h>

enum HandOutKind {
    HANDOUT_DETAIL = 1,
    HANDOUT_STARTUP_FILES = 2,
    HANDOUT_INITIATE = 3, // the diagram window's Env
    HANDOUT_TIPS = 4,     // the main window
    HANDOUT_RMENU = 5,    // the main window
};

class HandedOut {
public:
    HandedOut(const void *pointer, HandOutKind kind);
    ~HandedOut();
    HandedOut(const HandedOut &) = delete;
    HandedOut &operator=(const HandedOut &) = delete;
    // What the message carries in place of the pointer; 0 when the table was full.
    LPARAM id() const { return id_; }

private:
    LPARAM id_;
};

// The pointer handed out under the id for that kind of message, or NULL. The id holds for one
// message only: a second message under it (posted meanwhile by anyone) is not the program's.
const void *takeHandedOut(LPARAM id, HandOutKind kind);

// Whether the message came from the program with `expected` handed out as `kind`; when it did
// not, it is logged under the subcommand's name and the caller ignores it.
bool sentByProgram(LPARAM id, HandOutKind kind, const void *expected, const char *subcommand);

// A window's start (WM_CREATE for a window procedure, WM_INITDIALOG for a dialog procedure) comes
// from the system once, inside the program's own call that makes the window; its end (WM_DESTROY,
// WM_NCDESTROY) only inside the program's own destruction of it (destroyOwnWindow, endOwnDialog).
// Another process may send or post either at any time (with a pointer of its own in place of the
// start data). For a procedure's first line: true, logged, for such a message, which the
// procedure then ignores: a window procedure returns 0, a dialog procedure TRUE (handled: the
// dialog manager frees nothing either). A dialog procedure also meets WM_CREATE, before its
// WM_INITDIALOG: only the latter is its start.
// Both also take a command or input held now (commandHeld, inputHeld) that another thread sent:
// another process's SendMessage reaches the window from inside a box's loop, past the fetch hook.
bool windowMessageFromOutside(HWND window, UINT message);
bool dialogMessageFromOutside(HWND dialog, UINT message);

// Nothing starts under a box: while a box's or dialog's loop runs or a diagram is read
// (workMayStart), a command (WM_COMMAND, WM_SYSCOMMAND) or request (WM_APP) to a window of the
// program does nothing, as on a disabled window, whoever brings it. Only the newest box or dialog
// takes its own (withNewestModal), and never the diagram being read. The program's own calls
// from the work that runs pass: they come neither from the queue nor from another thread.
bool commandHeld(HWND window, UINT message);
// The same of a key or mouse message to a window a box disabled, or to the diagram being read:
// the system gives such a window no input, but another process may post it some (a right
// click opens a context menu, Alt and a letter the main menu).
bool inputHeld(HWND window, UINT message);
// At every message fetched, in every loop: such a command or input taken from the queue (posted
// by anyone, a menu's choice) becomes WM_NULL, logged. True when it did so.
bool dropHeldMessage(MSG *m);
// The end messages alone, for a subclass procedure: true, logged, for a WM_DESTROY or
// WM_NCDESTROY the program did not cause, which the procedure swallows.
bool endFromOutside(HWND window, UINT message);
// Whether a WM_PARENTNOTIFY of WM_DESTROY names a window the program is destroying: else the
// notice is another process's, logged and ignored.
bool notifiedGoneByProgram(LPARAM window);

// Every DestroyWindow of the program's windows goes through this: it marks the window, its
// children and the windows it owns as ended by the program for the length of the call.
BOOL destroyOwnWindow(HWND window);
// EndDialog of a modal dialog, marked the same way until the dialog manager has destroyed it.
BOOL endOwnDialog(HWND dialog, INT_PTR result);
// Whether the window is inside the program's own destruction.
bool destroyedByProgram(HWND window);

// The program's own close of one of its windows (its command, the window's own close box), sent
// now or posted for after the command. While the diagram's lock is up or a box's loop runs, its
// WM_CLOSE acts only on such a close: one from outside does nothing.
void closeOwnWindow(HWND w, bool post);
// Whether this WM_CLOSE is the program's own; a posted one's mark is used up.
bool ownClose(HWND w);

// The program ends its message loop only through this: WM_QUIT may be posted to the thread or
// to a window by any process, and such a one would end the program without a word.
void quitProgram(int code);
// At every message fetched, in every loop (the main one, boxes, dialogs): a WM_QUIT the program
// did not ask for becomes WM_NULL, logged. True when it did so.
bool dropForeignQuit(MSG *m);
