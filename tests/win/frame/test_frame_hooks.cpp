// The defaults of the frame's tables of the windows above it are loud: an entry the program never
// installed panics (which ends the program under -debug) and does nothing, never a silent call.
#include <gtest/gtest.h>

#include <functional>

#include "dialogs/dialog_text.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "win/frame/frame_hooks.h"

// Takes the four default tables as they come, calls the entries one by one with null or simple
// arguments, and asks two things of each: the neutral answer and exactly one panic.
TEST(FrameHooks, EveryEntryNeverInstalledPanicsAndDoesNothing) {
    // Debug mode is switched off first, because a panic under it would end the test program at the
    // first entry.
    gOptions.debug.current = 0;
    const FrameDiagramWindows d = defaultFrameDiagramWindows();
    const FrameDialogs g = defaultFrameDialogs();
    const FrameListWindows l = defaultFrameListWindows();
    const FrameOutput o = defaultFrameOutput();
    int settings[PRINT_SETTINGS_WORDS] = {};
    struct Case {
        const char *entry;
        // Entries that return nothing use the comma operator to answer true, so for them the panic
        // count is the real check.
        std::function<bool()> call; // the neutral answer came back
    };
    const Case cases[] = {
        {"texts", [&] { return d.releaseTexts(nullptr), true; }},
        {"basket",
         [&] {
             // Kept in a variable because IsRectEmpty needs an address; an empty rectangle is the
             // neutral answer here.
             const RECT basket = d.basketRect();
             return IsRectEmpty(&basket) != 0;
         }},
        {"basket computed", [&] { return d.computeBasketRect(nullptr), true; }},
        {"basket arranged", [&] { return d.arrangeBasketWindows(nullptr, nullptr), true; }},
        {"caption", [&] { return d.setWindowCaption(nullptr, "x", 0), true; }},
        {"zoom to fit", [&] { return d.zoomToFitActive() == 0; }},
        {"scroll bars", [&] { return d.fixScrollBars(nullptr), true; }},
        {"zoom buttons", [&] { return d.setZoomButtons(nullptr, 100), true; }},
        {"open record", [&] { return d.openDiagram(nullptr, nullptr, 0, 1) == 0; }},
        {"open path", [&] { return d.openDiagramPath(nullptr, "x.q9", 0, 1) == 0; }},
        {"picture", [&] { return d.saveDiagramAsBitmap(nullptr, nullptr), true; }},
        {"hide editors", [&] { return g.hideEditWindows(nullptr) == 0; }},
        {"show editors", [&] { return g.showEditWindows(nullptr) == 0; }},
        {"hide dialogs", [&] { return g.hideObjectDialogs(nullptr) == 0; }},
        {"show dialogs", [&] { return g.showObjectDialogs(nullptr) == 0; }},
        {"editor", [&] { return g.editorCreate(nullptr, EDITOR_INFORMATION, "x", 0, 0, 10, 10) == nullptr; }},
        {"editor class", [&] { return g.registerEditClass(nullptr, nullptr), true; }},
        {"list deferred", [&] { return !l.deferWhileAListEnds(40142); }},
        {"copy data", [&] { return o.copyData(nullptr, 0, 0) == 0; }},
        {"memory report", [&] { return o.reportUnfreedMemory(nullptr), true; }},
        {"print request", [&] { return o.takePrintRequest() == 0; }},
        {"print set-up", [&] { return o.openPrintSetup(nullptr, nullptr, settings) == 0; }},
        {"import", [&] { return o.importFile(nullptr, "x.txt") == 0; }},
        {"export", [&] { return o.exportDiagramXml(nullptr) == 0; }},
        {"print lines", [&] { return o.printLines(nullptr, "x") == EDITOR_PRINT_FAILED; }},
        {"print markup",
         [&] {
             // Becomes true only if the writer is called. The entry must both answer
             // LIST_PRINT_FAILED and leave the writer alone.
             bool written = false;
             // The lambda captures nothing and reaches the flag through its void pointer; the
             // assignment's value, true, is also what it returns.
             auto write = [](FILE *, void *flag) { return *static_cast<bool *>(flag) = true; };
             return o.printMarkup(ListPrintJob{"x", 0, 0, 0, 0}, write, &written) == LIST_PRINT_FAILED && !written;
         }},
    };
    for (const Case &c : cases) {
        // Reset before each call, so the count of 1 belongs to this entry alone and a panic from
        // one before it cannot hide a silent one.
        resetPanicCounter();
        EXPECT_TRUE(c.call()) << c.entry;
        EXPECT_EQ(panicCount(), 1) << c.entry;
    }
    // The counter is shared by the process, so the last entry's panic is not left for later tests.
    resetPanicCounter();
}
