// statusline.cpp: the status-bar layer and the display rule of the state path.
#include "frame/statusline.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/utility.h"
#include "frame/sm_stack.h"
#include "hook_table.h"
#include "host.h"

namespace {
// Entries never installed are impossible states.
void noText(int, const char *) { Q9_PANIC(); }
void noQuit() { Q9_PANIC(); }
void noYield() { Q9_PANIC(); }

StatusLineHooks defaults() { return StatusLineHooks{noText, noQuit, noYield}; }
} // namespace

StatusLineHooks defaultStatusLineHooks() { return defaults(); }

namespace {
StatusLineHooks g_hooks = defaults();
int g_stepwise = 0;
} // namespace

const StatusLineHooks &statusLineHooks() { return g_hooks; }

StatusLineHooks setStatusLineHooks(const StatusLineHooks &hooks) { return takeHookEntries(g_hooks, hooks, g_hooks); }

void setStatusPartText(int part, const char *text) { g_hooks.setPartText(part, text ? text : ""); }

void clearStatusPart(int part) {
    static char blanks[STATUS_BLANK_LENGTH + 1];
    // The static array starts as zeros, so a first byte of 0 means that the blanks have not been
    // filled in yet; later calls reuse them.
    if (!blanks[0]) {
        std::memset(blanks, ' ', STATUS_BLANK_LENGTH);
        blanks[STATUS_BLANK_LENGTH] = 0;
    }
    setStatusPartText(part, blanks);
}

void clearStatusText() { clearStatusPart(STATUS_PART_PATH); }

char *statePathShownText(const char *text, char *out, unsigned size) {
    if (!out || size == 0) return out;
    std::size_t n = std::strlen(text);
    if (n <= STATE_PATH_SHOWN_MAX) {
        std::snprintf(out, size, "%s", text);
        return out;
    }
    // For a text of 100 characters the tail starts at index 10. If its first blank is at index 14,
    // "..." and the 86 characters from that blank on are shown, so the path does not begin in the
    // middle of a word.
    const char *tail = text + n - STATE_PATH_SHOWN_MAX;
    const char *blank = std::strchr(tail, ' ');
    std::snprintf(out, size, "...%s", blank ? blank : tail);
    return out;
}

void trace_sm_and_send() {
    char shown[SM_TEXT_SIZE + 8];
    statePathShownText(sm_text(), shown, sizeof shown);
    // Part 0 is written before the stepwise box opens; the box itself gets the full path, not the
    // shortened one.
    setStatusPartText(STATUS_PART_PATH, shown);
    // Yes leaves the mode on, so the next call asks again. The time slice is given up only when
    // the mode is off.
    if (g_stepwise) {
        int answer = host().messageBox(nullptr, Q9_MB_YESNOCANCEL, "Stepwise", sm_text());
        if (answer == Q9_IDCANCEL)
            g_hooks.postQuit();
        else if (answer == Q9_IDNO)
            g_stepwise = 0;
    } else {
        g_hooks.yield();
    }
}

void setStepwise(int on) { g_stepwise = on ? 1 : 0; }
int stepwise() { return g_stepwise; }
