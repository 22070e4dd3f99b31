// app_messages.h: pointers that WM_APP messages carry between the program's own windows. Any
// process may post a WM_APP message to a window of ours, so a message never carries the pointer
// itself: the sender hands the pointer out for the length of its SendMessage and sends the id;
// the receiver takes the pointer back by that id. An id the program did not hand out, or holds
// no longer, gives NULL, and the message is ignored.
#pragma once
#include <windows.h>

enum HandOutKind { HANDOUT_DETAIL = 1, HANDOUT_STARTUP_FILES = 2 };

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

// The pointer handed out under the id for that kind of message, or NULL.
const void *handedOut(LPARAM id, HandOutKind kind);
