// The defaults of the core's tables are loud: an entry the program never installed is an
// impossible state (a panic, which ends the program under -debug), never a silent nothing.
#include <gtest/gtest.h>

#include <functional>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/progstart.h"
#include "frame/session.h"
#include "frame/statusline.h"
#include "fsm/fsm_window.h"
#include "items/handlers.h"
#include "items/items.h"
#include "list/list.h"
#include "model/dialog_iface.h"
#include "model/draw_iface.h"
#include "model/model_hooks.h"
#include "model/window_iface.h"
#include "output/copydata.h"
#include "output/postproc.h"
#include "window/selfcheck.h"

// Calls entries of the default hook tables one after another and requires one panic from each. The
// cases pair a label with a callable taking no arguments, so a single loop can cover functions of
// quite different signatures. The panic counter is state shared with the rest of the test program,
// so it is reset before each call and again after the last.
TEST(DefaultTables, EveryEntryNeverInstalledPanics) {
    // With debug on, the first panic would end the program; with it off the call returns and the
    // loop reaches the remaining cases.
    gOptions.debug.current = 0;
    struct Case {
        const char *entry;
        std::function<void()> call;
    };
    // Many calls pass null or zero, so these cases also rely on the defaults not reading through
    // their arguments.
    const Case cases[] = {
        {"window table: title mark", [] { defaultChildTableHooks().setTitleModified(nullptr, 1); }},
        {"frame: trace switch", [] { defaultFrameHooks().fsmTraceOn(); }},
        {"frame: red mark", [] { defaultFrameHooks().markStatusPart(5, 1); }},
        {"status line: text", [] { defaultStatusLineHooks().setPartText(0, "x"); }},
        {"status line: quit", [] { defaultStatusLineHooks().postQuit(); }},
        {"session: work area",
         [] {
             // The entry takes an output pointer, so it gets real storage rather than null.
             Q9Rect r{};
             defaultSessionHooks().workArea(&r);
         }},
        {"session: placement", [] { defaultSessionHooks().placeMainWindow(nullptr, nullptr); }},
        {"window: status error", [] { defaultWindowServices().childMsgToStatusBar(nullptr, 0, "x"); }},
        {"window: opening", [] { defaultWindowServices().openingDiagram(); }},
        {"window: left button", [] { defaultWindowServices().leftButtonDown(); }},
        {"window: centring", [] { defaultWindowServices().centerInDiagram(nullptr, nullptr, 0); }},
        {"drawing: area object", [] { defaultModelDraw().drawAreaObject(nullptr, nullptr, nullptr); }},
        {"drawing: region", [] { defaultModelDraw().createEllipticRegion(Q9Rect{}); }},
        {"drawing: window rectangle",
         [] {
             Q9Rect r{};
             defaultModelDraw().windowRect(nullptr, &r);
         }},
        {"state machine: cross cursor", [] { defaultFsmWindow().setCrossCursor(); }},
        {"state machine: sound", [] { defaultFsmWindow().playSound("klick2.wav"); }},
        {"state machine: help", [] { defaultFsmWindow().openHelpFile(nullptr, nullptr, "help", "idle", "txt", 1); }},
        {"dialogs: tabbed", [] { defaultDialogServices().openTabbed(nullptr, nullptr, nullptr); }},
        {"dialogs: note", [] { defaultDialogServices().noteHandler(nullptr, nullptr, 0, 0); }},
        {"dialogs: simple", [] { defaultDialogServices().openSimple(nullptr, nullptr, nullptr); }},
        {"model: hit test", [] { defaultModelHooks().objectAtPoint(0, 0, nullptr); }},
        {"model: hit test of a kind", [] { defaultModelHooks().objectOfKindAtPoint(0, 0, 0, nullptr); }},
        {"model: diagram check",
         [] {
             // The size goes along with the buffer, so an entry that did write text would be
             // bounded to 8 bytes. The test does not read the buffer afterwards.
             char text[8];
             defaultModelHooks().diagramCheck(text, sizeof text, nullptr);
         }},
        {"model: article tree reference", [] { defaultModelHooks().retainProduct(nullptr); }},
        {"model: article tree release", [] { defaultModelHooks().releaseProduct(nullptr); }},
        {"diagram checks: machine state", [] { defaultDiagramCheckHooks().fsmState(nullptr); }},
        {"state machine: direct event dialog", [] { defaultFsmWindow().openSimpleObjectDialogWindow(nullptr, 0); }},
        {"text commands: open", [] { defaultCommandServices().openDiagram(nullptr, "x.q9"); }},
        {"postprocessors: start", [] { defaultPostprocServices().startProgram("x.exe", "x.exe", 0); }},
        {"program finder: file", [] { defaultProgramServices().fileExists("x.exe"); }},
        {"program finder: folder", [] { defaultProgramServices().folderExists("C:\\"); }},
        {"libraries: load", [] { defaultItemLibraryOps().load("x.dll"); }},
        {"item manager dialog",
         [] {
             // Null goes in first, so the case does not depend on a dialog that an earlier test in
             // the same program may have set.
             setItemManagerDialog(nullptr);
             Q9List *rows = createlist(2);
             runItemManagerDialog(rows);
             // The case owns the list it made, and the call has to come back after its panic for
             // this line to be reached.
             listfree(rows);
         }},
    };
    for (const Case &c : cases) {
        // Without a reset for each case the second one would already see a count of 2.
        resetPanicCounter();
        c.call();
        // Equality rejects a silent entry (0) as well as one that panics twice (2). EXPECT rather
        // than ASSERT lets the later entries still be tried, and the label tells which one failed.
        EXPECT_EQ(panicCount(), 1) << c.entry;
    }
    // Leaves no count behind for tests that run later in the same process.
    resetPanicCounter();
}
