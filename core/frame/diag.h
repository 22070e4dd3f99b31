// diag.h: how the program reports trouble: panic for impossible states, one formatted message
// box routine for the user, beep patterns for soft errors, and the log call, which writes nothing.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "list/list.h"
#include "q9types.h"

#if defined(__GNUC__)
#define Q9_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define Q9_PRINTF(f, a)
#endif

// What diagnostics need of parts built elsewhere: the table of diagram windows, the state
// machine's trace switch, the status bar and the stack walk. The front end registers its
// entries; until then the trace switch and the mark panic, while the window table and the
// stack walk, which panic itself asks, say "no current diagram" and "no names".
struct FrameHooks {
    // The current diagram window (getCurrentChild), or NULL.
    Q9Window (*currentDiagram)();
    // The lock count `closed` of the window's Env, or NULL when the window has none. Must not
    // panic: it is also asked after a box closed, when the window may be gone.
    int32_t *(*diagramLock)(Q9Window window);
    // The state machine's developer trace switch.
    int (*fsmTraceOn)();
    // Paints (on 1) or removes the red lock mark of the status bar.
    void (*markStatusPart)(int part, int on);
    // Appends copies of the calling functions' names to the list, most recent first, leaving
    // out its own frame and those of collectCallingFunctionNames and
    // getCallingFunctionNamesString. 1 when done, 0 when no names can be had.
    int (*collectCallingNames)(Q9List *names);
};

const FrameHooks &frameHooks();
// Replaces the hooks; entries left NULL keep the entry in force. Returns the previous hooks.
FrameHooks setFrameHooks(const FrameHooks &hooks);
FrameHooks defaultFrameHooks();

// ---- impossible states ----------------------------------------------------------------------
// file is the source file's name without folders. Without -debug it returns and the caller takes
// its fallback; with -debug the first panic shows "System panic" and ends the process with exit
// code 1, a panic during it ends it with exit code 2.
void panic(const char *file, int line);
void systemPanic(const char *file, int line);
#define Q9_PANIC() panic(fileNamePart(__FILE__), __LINE__) // needs frame/utility.h
// Panics so far; the counter only grows, except through the reset kept for tests.
int panicCount();
void resetPanicCounter();

// ---- message boxes --------------------------------------------------------------------------
// Formats into 10,240 characters, adds MB_TOPMOST | MB_TASKMODAL, counts the box as open and,
// with an owner, locks the current diagram window while the box is up. Returns the answer, 0
// when no box was shown (an owner with a current diagram window that has no Env: panic).
int messageBoxF(Q9Window owner, unsigned flags, const char *title, const char *format, ...) Q9_PRINTF(4, 5);
// messageBoxF with the arguments in a va_list.
int messageBoxV(Q9Window owner, unsigned flags, const char *title, const char *format, va_list ap);
// As messageBoxF with a text of 1,024 characters and without counting the box.
int messageBoxFShort(Q9Window owner, unsigned flags, const char *title, const char *format, ...)
    Q9_PRINTF(4, 5);
// Formats into 10,240 characters and shows the box with the caller's flags: no lock, no count.
int plainMessageBox(Q9Window owner, unsigned flags, const char *title, const char *format, ...)
    Q9_PRINTF(4, 5);
// Boxes of messageBoxF now open; the main window refuses to close while it is above 0.
int openMessageBoxes();
// Moves on when any box of this module opens and when it closes (its message loop may change
// anything): what was worked out under one count is stale under another.
uint32_t messageBoxesShown();

// ---- signals --------------------------------------------------------------------------------
void awBeep(unsigned frequency, unsigned milliseconds, const char *file, int line);
// n times 440, 220 and 660 Hz of 20 ms, then 40 ms of silence; nothing for n <= 0.
void beepPattern(int n);
// beepPattern(n), only with -debug.
void dblirt(int n);
void dblirt_trace(int n, const char *file, int line, const char *text);

// ---- the log ---------------------------------------------------------------------------------
// The log call: writes nothing. The filter below has no visible effect.
void blirt(const char *category, int level, const char *tag, const char *format, ...) Q9_PRINTF(4, 5);
int setLogLevel(int level);               // returns the previous level (start 100)
const char *setLogTags(const char *text); // returns the previous text; the text is not copied
int logLevel();
const char *logTags();

// ---- calling functions ----------------------------------------------------------------------
// The names joined with the separator into the buffer (emptied first), cut to size-1. 1 when
// the names were collected, else 0.
int getCallingFunctionNamesString(char *buffer, std::size_t size, char separator);
// Appends the calling functions' names to the list: 1 or 0 (0 also for a NULL list).
int collectCallingFunctionNames(Q9List *names);
