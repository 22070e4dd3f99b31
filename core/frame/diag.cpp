// diag.cpp: panic, the formatted message boxes, beeps and the silent log.
#include "frame/diag.h"

#include <cstdarg>
#include <cstdio>

#include "frame/options.h"
#include "frame/utility.h"
#include "hook_table.h"
#include "host.h"
#include "list/los.h"

namespace {

// panic asks these itself: they answer "none" without a panic of their own.
Q9Window noDiagram() { return nullptr; }
int32_t *noLock(Q9Window) { return nullptr; }
int traceOff() {
    panic(fileNamePart(__FILE__), __LINE__);
    return 0;
}
void noMark(int, int) { panic(fileNamePart(__FILE__), __LINE__); }
int noNames(Q9List *) { return 0; }

FrameHooks g_hooks = defaultFrameHooks();

int g_panicCounter = 0;
int g_openMessageBoxes = 0;

int g_logLevel = 100;
const char *g_logTags = "START,STOP,COMMAND,IMPORT,COPYDATA,RUNTIME_ERROR,Q9_ERROR,WARNING,LOG_ERROR,PANIC";

uint32_t g_boxesShown = 0;

// Every box runs a message loop in which anything may change: the count moves on before and
// after it, so that what was worked out before a box is known to be stale after it.
int hostBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    ++g_boxesShown;
    const int answer = host().messageBox(owner, flags, title, text);
    ++g_boxesShown;
    return answer;
}

// Shows the finished text for an owner: with a current diagram window its lock is held while
// the box is up. Returns -1 when the window has no Env (the box is not shown).
int showLocked(Q9Window owner, unsigned flags, const char *title, const char *text) {
    Q9Window diagram = owner ? g_hooks.currentDiagram() : nullptr;
    if (!diagram) return hostBox(owner, flags, title, text);
    int32_t *lock = g_hooks.diagramLock(diagram);
    if (!lock) {
        panic(fileNamePart(__FILE__), __LINE__);
        return -1;
    }
    fsmSemaphore(lock, FSM_LOCK);
    int answer = hostBox(owner, flags, title, text);
    // The box ran its own message loop: the window may have been destroyed meanwhile, and its
    // Env with it. Lower the count only of a window that is still there.
    lock = g_hooks.diagramLock(diagram);
    if (lock) fsmSemaphore(lock, FSM_UNLOCK);
    return answer;
}

// A NULL format gives the empty text.
void formatInto(char *text, std::size_t size, const char *format, va_list ap) {
    if (format)
        std::vsnprintf(text, size, format, ap);
    else
        text[0] = 0;
}

} // namespace

FrameHooks defaultFrameHooks() {
    return FrameHooks{noDiagram, noLock, traceOff, noMark, noNames};
}

const FrameHooks &frameHooks() { return g_hooks; }

FrameHooks setFrameHooks(const FrameHooks &hooks) { return takeHookEntries(g_hooks, hooks, g_hooks); }

// ---- impossible states ----------------------------------------------------------------------

void panic(const char *file, int line) { systemPanic(file, line); }

void systemPanic(const char *file, int line) {
    int before = g_panicCounter;
    if (g_panicCounter < INT32_MAX) ++g_panicCounter;
    if (before != 0) {
        if (gOptions.debug.current) hostExit(2);
        return;
    }
    char names[760];
    getCallingFunctionNamesString(names, sizeof names, '!');
    blirt("PANIC", 100, "calling names", " :[%s]\n", names);
    if (!gOptions.debug.current) return;
    Q9Window diagram = g_hooks.currentDiagram();
    messageBoxF(nullptr, 0, "System panic", "Panic in file %s at line %d\n\ncalling names:\n%s",
                file ? file : "", line, names);
    // No state-machine step may run for that window while the process ends.
    int32_t *lock = diagram ? g_hooks.diagramLock(diagram) : nullptr;
    if (lock) fsmSemaphore(lock, FSM_LOCK);
    hostExit(1);
}

int panicCount() { return g_panicCounter; }

void resetPanicCounter() { g_panicCounter = 0; }

// ---- message boxes --------------------------------------------------------------------------

int messageBoxV(Q9Window owner, unsigned flags, const char *title, const char *format, va_list ap) {
    ++g_openMessageBoxes;
    char text[10240];
    formatInto(text, sizeof text, format, ap);
    int answer = showLocked(owner, flags | Q9_MB_TOPMOST | Q9_MB_TASKMODAL, title, text);
    --g_openMessageBoxes;
    return answer < 0 ? 0 : answer;
}

int messageBoxF(Q9Window owner, unsigned flags, const char *title, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    const int answer = messageBoxV(owner, flags, title, format, ap);
    va_end(ap);
    return answer;
}

int messageBoxFShort(Q9Window owner, unsigned flags, const char *title, const char *format, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    formatInto(text, sizeof text, format, ap);
    va_end(ap);
    int answer = showLocked(owner, flags | Q9_MB_TOPMOST | Q9_MB_TASKMODAL, title, text);
    return answer < 0 ? 0 : answer;
}

int plainMessageBox(Q9Window owner, unsigned flags, const char *title, const char *format, ...) {
    char text[10240];
    va_list ap;
    va_start(ap, format);
    formatInto(text, sizeof text, format, ap);
    va_end(ap);
    return hostBox(owner, flags, title, text);
}

int openMessageBoxes() { return g_openMessageBoxes; }

uint32_t messageBoxesShown() { return g_boxesShown; }

// ---- signals --------------------------------------------------------------------------------

void awBeep(unsigned frequency, unsigned milliseconds, const char *file, int line) {
    host().beep(frequency, milliseconds);
    blirt("BEEP", 100, "awBeep", "%s %d\n", file ? file : "", line);
}

void beepPattern(int n) {
    for (int i = 0; i < n; ++i) {
        awBeep(440, 20, fileNamePart(__FILE__), __LINE__);
        awBeep(220, 20, fileNamePart(__FILE__), __LINE__);
        awBeep(660, 20, fileNamePart(__FILE__), __LINE__);
        awBeep(0, 40, fileNamePart(__FILE__), __LINE__);
    }
}

void dblirt(int n) {
    if (gOptions.debug.current) beepPattern(n);
}

void dblirt_trace(int n, const char *file, int line, const char *text) {
    if (!gOptions.debug.current) return;
    blirt("TRACE", 100, "dblirt", "%s %d %s\n", file ? file : "", line, text ? text : "");
    beepPattern(n);
}

// ---- the log ---------------------------------------------------------------------------------

void blirt(const char *, int, const char *, const char *, ...) {}

int setLogLevel(int level) {
    int previous = g_logLevel;
    g_logLevel = level;
    return previous;
}

const char *setLogTags(const char *text) {
    const char *previous = g_logTags;
    g_logTags = text;
    return previous;
}

int logLevel() { return g_logLevel; }

const char *logTags() { return g_logTags; }

// ---- calling functions ----------------------------------------------------------------------

int collectCallingFunctionNames(Q9List *names) {
    if (!names) return 0;
    return g_hooks.collectCallingNames(names) ? 1 : 0;
}

int getCallingFunctionNamesString(char *buffer, std::size_t size, char separator) {
    if (!buffer || size == 0) {
        blirt("LOG_ERROR", 100, "panic", "%s\n", "inskickad buffer för funktionsnamn är null");
        return 0;
    }
    buffer[0] = 0;
    Q9List *names = los_create(32);
    if (!names) {
        blirt("LOG_ERROR", 100, "panic", "%s\n", "kunde inte allokera lista för funktionsnamn");
        return 0;
    }
    int done = collectCallingFunctionNames(names);
    if (done)
        los_join(names, buffer, size, separator);
    else
        blirt("LOG_ERROR", 100, "panic", "getCallingFunctionNames misslyckades. LE = %d.", 0);
    los_freeDeep(names);
    return done;
}
