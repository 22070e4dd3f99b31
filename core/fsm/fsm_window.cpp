// fsm_window.cpp: the table of window services of the state machine and its defaults, which
// find nothing and do nothing.
#include "fsm/fsm_window.h"

#include "frame/diag.h"
#include "model/line.h"

namespace {
Q9Obj *noObject(int32_t, int32_t, Env *) { return nullptr; }
Q9Obj *noObjectOfKind(int, int32_t, int32_t, Env *) { return nullptr; }
int notOver(Env *) { return 0; }
int notInRegion(Q9Gdi, int32_t, int32_t) { return 0; }
int noCursor(Q9Point *) { return 0; }
void noMove(int32_t, int32_t) {}
void noSleep(unsigned) {}
void noArrow() {}
void noKeys(int32_t words[ARROW_KEY_WORDS]) {
    for (int i = 0; i < ARROW_KEY_WORDS; ++i) words[i] = 0;
}
void noButtonUp(Env *, int32_t, int32_t) {}
int noHelp(Q9Window, Q9Instance, const char *, const char *, const char *, int) { return 0; }
void noChecks(Env *) {}
void noSound(const char *) {}
// The direct event dialog is the front end's; opening it before it is installed is impossible.
void noRegister(Q9Window, Q9Instance) { panic("fsm_window.cpp", __LINE__); }
void noDialog(Q9Obj *, int) { panic("fsm_window.cpp", __LINE__); }

Q9FsmWindow g_table = defaultFsmWindow();
} // namespace

Q9FsmWindow defaultFsmWindow() {
    Q9FsmWindow t{};
    t.objectAtPoint = noObject;
    t.objectOfKindAtPoint = noObjectOfKind;
    t.cursorOverWindow = notOver;
    t.pointInRegion = notInRegion;
    t.getCursorScreenPos = noCursor;
    t.setCursorScreenPos = noMove;
    t.sleepMs = noSleep;
    t.setArrowCursor = noArrow;
    t.setCrossCursor = noArrow;
    t.getArrowKeyState = noKeys;
    t.sendLeftButtonUp = noButtonUp;
    t.openHelpFile = noHelp;
    t.diagramChecks = noChecks;
    t.currentObjectCheck = noChecks;
    t.hideLine = hide_line;
    t.endLine = end_line;
    t.registerObjectDialogClass = noRegister;
    t.openSimpleObjectDialogWindow = noDialog;
    t.playSound = noSound;
    return t;
}

const Q9FsmWindow &fsmWindow() { return g_table; }

Q9FsmWindow setFsmWindow(const Q9FsmWindow &table) {
    Q9FsmWindow previous = g_table, d = defaultFsmWindow();
#define Q9_TAKE(field) g_table.field = table.field ? table.field : d.field
    Q9_TAKE(objectAtPoint);
    Q9_TAKE(objectOfKindAtPoint);
    Q9_TAKE(cursorOverWindow);
    Q9_TAKE(pointInRegion);
    Q9_TAKE(getCursorScreenPos);
    Q9_TAKE(setCursorScreenPos);
    Q9_TAKE(sleepMs);
    Q9_TAKE(setArrowCursor);
    Q9_TAKE(setCrossCursor);
    Q9_TAKE(getArrowKeyState);
    Q9_TAKE(sendLeftButtonUp);
    Q9_TAKE(openHelpFile);
    Q9_TAKE(diagramChecks);
    Q9_TAKE(currentObjectCheck);
    Q9_TAKE(hideLine);
    Q9_TAKE(endLine);
    Q9_TAKE(registerObjectDialogClass);
    Q9_TAKE(openSimpleObjectDialogWindow);
    Q9_TAKE(playSound);
#undef Q9_TAKE
    return previous;
}
