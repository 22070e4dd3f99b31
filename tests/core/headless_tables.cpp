// headless_tables.cpp: the stand-ins of headless_tables.h.
#include "headless_tables.h"

#include <cstdint>

#include "analysis/calculi.h"
#include "analysis/textsearch.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/session.h"
#include "frame/statusline.h"
#include "fsm/fsm_iface.h"
#include "fsm/fsm_window.h"
#include "fsm/layer_hooks.h"
#include "items/handlers.h"
#include "model/dialog_iface.h"
#include "model/draw_iface.h"
#include "model/line.h"
#include "model/model_hooks.h"
#include "model/window_iface.h"

namespace {
// ---- the frame ----
void noTitle(Q9Window, int) {}
void noMark(int, int) {}
void noText(int, const char *) {}
void noQuit() {}
void noYield() {}
// Answers with a fixed area of 1024 by 768 at the origin, so placement that is worked out from it
// does not depend on the screen of the machine running the tests.
void commonWorkArea(Q9Rect *area) {
    if (area) *area = Q9Rect{0, 0, 1024, 768};
}
void noPlacement(Q9Window, const SessionPlacement *) {}

// ---- the diagram window ----
void noStatus(Env *, int, const char *) {}
void noLayers(Env *, uint32_t, uint32_t) {}
void noCommand(unsigned, int) {}
int notOpening() { return 0; }
void noArrows(const int32_t *) {}
int noButton() { return 0; }
int noCentre(Env *, Q9Obj *, int) { return 0; }

// ---- drawing ----
void noPipe(Pipe *, Env *, Q9Gdi, Q9Dc, Q9Dc) {}
void noSignal(Signal *, Env *, Q9Gdi, Q9Dc, Q9Dc) {}
void noLink(Link *, Env *, Q9Gdi, Q9Dc, Q9Dc) {}
void noArea(Q9Obj *, Env *, Q9Gdi) {}
void noBorder(Border *, Env *, Q9Gdi, Q9Dc, Q9Dc) {}
void noMargin(Margin *, Env *, int, Q9Dc, Q9Dc) {}
int noNote(TextNote *, Env *, Q9Gdi, Q9Dc, Q9Dc) { return 0; }
void noLine(Q9Dc, Q9Gdi, int32_t, int32_t, int32_t, int32_t) {}
void noRect(Q9Dc, Q9Gdi, Q9Gdi, const Q9Rect &) {}
void noSelect(Q9Dc, Q9Gdi) {}
// Pairs with noSetState: the caller gets a state of zeros to keep, and handing it back later
// changes nothing.
Q9DcState noState(Q9Dc) { return Q9DcState{0, 0, 0}; }
void noSetState(Q9Dc, const Q9DcState &) {}
// A region is only a token that tells "made".
Q9Gdi madeRegion() { return reinterpret_cast<Q9Gdi>(static_cast<uintptr_t>(1)); }
// Ellipses and polygons share one token, so two regions cannot be told apart by their handles. The
// value is not null, so a caller that tests for a failed creation goes on.
Q9Gdi ellipse(const Q9Rect &) { return madeRegion(); }
Q9Gdi polygon(const Q9Point *, int) { return madeRegion(); }
// Has nothing to release, because the token from madeRegion is a plain number and must never reach
// a real graphics call.
void noDeleteRegion(Q9Gdi) {}
int notInRegion(Q9Gdi, int32_t, int32_t) { return 0; }
void noFreeArea(void *) {}
void *noCloneArea(const void *) { return nullptr; }
// Empties the list by its count alone. Whatever the entries point to is neither restored nor
// freed.
void noRestore(Env *, Q9List *areas) {
    if (areas) areas->count = 0;
}
// Writes through rect without a check, so the caller must pass a valid rectangle. The result is an
// empty one at the origin.
void originRect(Q9Window, Q9Rect *rect) { *rect = Q9Rect{0, 0, 0, 0}; }
int notMinimised(Q9Window) { return 0; }

// ---- the hit tests and the state machine's window ----
Q9Obj *noObject(int32_t, int32_t, Env *) { return nullptr; }
Q9Obj *noObjectOfKind(int, int32_t, int32_t, Env *) { return nullptr; }
int notOver(Env *) { return 0; }
int noCursor(Q9Point *) { return 0; }
void noMove(int32_t, int32_t) {}
void noSleep(unsigned) {}
void noCursorShape() {}
// Clears all ARROW_KEY_WORDS entries, since the caller's array may be uninitialised and would
// otherwise read as pressed keys.
void noKeys(int32_t words[ARROW_KEY_WORDS]) {
    for (int i = 0; i < ARROW_KEY_WORDS; ++i) words[i] = 0;
}
void noButtonUp(Env *, int32_t, int32_t) {}
int noHelp(Q9Window, Q9Instance, const char *, const char *, const char *, int) { return 0; }
void noChecks(Env *) {}
void noSound(const char *) {}
void noRegister(Q9Window, Q9Instance) {}
void noWindowDialog(Q9Obj *, int) {}

// ---- dialogs and libraries ----
void noOpen(Q9Obj *, Q9Window, Q9Instance) {}
int mainWindowThere() { return 1; }
void noFocus(Q9Window) {}
void noArticleText(const char *, int) {}
// Reports 0 and also terminates the buffer, so a caller that reads it regardless finds an empty
// string. With a null buffer or size 0 nothing is written.
int noFolder(char *buffer, std::size_t size) {
    if (buffer && size) buffer[0] = 0;
    return 0;
}
int noCopy(const char *, const char *) { return 0; }
void noRemove(const char *) {}
void noNoteDialog(Q9Instance, Q9Window, int, int) {}
// Loading always yields null, so no item library is ever present and nothing real is handed to
// noSymbol or noUnload.
void *noLoad(const char *) { return nullptr; }
void *noSymbol(void *, const char *) { return nullptr; }
void noUnload(void *) {}
} // namespace

void installHeadlessTables() {
    installCoreLayerHooks();
    setChildTableHooks(ChildTableHooks{noTitle});
    // Starts from the default hooks and replaces two of them, so the other frame hooks keep their
    // default behaviour.
    FrameHooks f = defaultFrameHooks();
    f.fsmTraceOn = fsmTraceSwitch;
    f.markStatusPart = noMark;
    setFrameHooks(f);
    setStatusLineHooks(StatusLineHooks{noText, noQuit, noYield});
    setSessionHooks(SessionHooks{commonWorkArea, noPlacement});
    setWindowServices(Q9WindowServices{noStatus, noLayers, noCommand, notOpening, noArrows, noButton, noButton,
                                       noCentre});
    Q9ModelDraw d{};
    d.drawPipe = noPipe;
    d.drawSignal = noSignal;
    d.drawLink = noLink;
    d.drawAreaObject = noArea;
    d.drawBorder = noBorder;
    d.drawMargin = noMargin;
    d.drawTextNote = noNote;
    d.drawLine = noLine;
    d.drawRect = noRect;
    d.selectObject = noSelect;
    d.getDcState = noState;
    d.setDcState = noSetState;
    d.createEllipticRegion = ellipse;
    d.createPolygonRegion = polygon;
    d.deleteRegion = noDeleteRegion;
    d.pointInRegion = notInRegion;
    d.freeScreenArea = noFreeArea;
    d.cloneScreenArea = noCloneArea;
    d.restoreHoverAreas = noRestore;
    d.windowRect = originRect;
    d.isMinimised = notMinimised;
    setModelDraw(d);
    ModelHooks hits{};
    hits.objectAtPoint = noObject;
    hits.objectOfKindAtPoint = noObjectOfKind;
    setModelHooks(hits);
    Q9FsmWindow w{};
    w.cursorOverWindow = notOver;
    w.getCursorScreenPos = noCursor;
    w.setCursorScreenPos = noMove;
    w.sleepMs = noSleep;
    w.setArrowCursor = noCursorShape;
    w.setCrossCursor = noCursorShape;
    w.getArrowKeyState = noKeys;
    w.sendLeftButtonUp = noButtonUp;
    w.openHelpFile = noHelp;
    w.diagramChecks = noChecks;
    w.currentObjectCheck = noChecks;
    w.hideLine = hide_line;
    w.endLine = end_line;
    w.registerObjectDialogClass = noRegister;
    w.openSimpleObjectDialogWindow = noWindowDialog;
    w.playSound = noSound;
    setFsmWindow(w);
    // Taking a closed dialog out is the core registry's own.
    setDialogServices(Q9DialogServices{noOpen, noOpen, noNoteDialog});
    setItemLibraryOps(Q9LibraryOps{noLoad, noSymbol, noUnload});
    // The last hook is left null on purpose of the table's layout: the other three cover the main
    // window, the focus and the article text.
    setCalcHooks(CalcHooks{mainWindowThere, noFocus, noArticleText, nullptr});
    setTextSearchPlatform(TextSearchPlatform{noFolder, noCopy, noRemove});
}
