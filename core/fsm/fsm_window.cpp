// fsm_window.cpp: the table of window services of the state machine and its defaults, which
// panic and then find nothing and do nothing.
#include "fsm/fsm_window.h"

#include "frame/diag.h"
#include "frame/statusline.h"
#include "frame/utility.h"
#include "frame/terms.h"
#include "hook_table.h"
#include "model/line.h"

namespace {
// Entries never installed are impossible states: each panics, then finds nothing and does
// nothing (the line entries default to the model's own).
int notOver(Env *) {
    Q9_PANIC();
    return 0;
}
int noCursor(Q9Point *) {
    Q9_PANIC();
    return 0;
}
void noMove(int32_t, int32_t) { Q9_PANIC(); }
void noSleep(unsigned) { Q9_PANIC(); }
void noArrow() { Q9_PANIC(); }
void noCross() { Q9_PANIC(); }
void noKeys(int32_t words[ARROW_KEY_WORDS]) {
    Q9_PANIC();
    for (int i = 0; i < ARROW_KEY_WORDS; ++i) words[i] = 0;
}
void noButtonUp(Env *, int32_t, int32_t) { Q9_PANIC(); }
int noHelp(Q9Window, Q9Instance, const char *, const char *, const char *, int) {
    Q9_PANIC();
    return 0;
}
void noChecks(Env *) { Q9_PANIC(); }
void noCurrentCheck(Env *) { Q9_PANIC(); }
void noSound(const char *) { Q9_PANIC(); }
// The direct event dialog is the front end's; the user still learns why nothing opened.
void noRegister(Q9Window, Q9Instance) { Q9_PANIC(); }
void noDialog(Q9Obj *, int) {
    Q9_PANIC();
    setStatusPartText(STATUS_PART_PATH, translate("Objektdialogen kan inte öppnas ännu."));
}

Q9FsmWindow g_table = defaultFsmWindow();
} // namespace

Q9FsmWindow defaultFsmWindow() {
    return Q9FsmWindow{notOver,  noCursor, noMove,   noSleep,    noArrow,  noCross,  noKeys,
                       noButtonUp, noHelp, noChecks, noCurrentCheck, hide_line, end_line, noRegister,
                       noDialog, noSound};
}

const Q9FsmWindow &fsmWindow() { return g_table; }

Q9FsmWindow setFsmWindow(const Q9FsmWindow &table) { return takeHookEntries(g_table, table, g_table); }
