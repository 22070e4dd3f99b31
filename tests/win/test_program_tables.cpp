// The core's tables after installProgramTables, the first thing q9.exe's entry does: no entry is
// left at its default, which panics (an entry never installed).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis_iface.h"
#include "analysis/calculi.h"
#include "analysis/joblist.h"
#include "analysis/reports.h"
#include "analysis/searchgui.h"
#include "analysis/textsearch.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/session.h"
#include "frame/statusline.h"
#include "fsm/fsm_window.h"
#include "host.h"
#include "items/handlers.h"
#include "items/items.h"
#include "model/dialog_iface.h"
#include "model/draw_iface.h"
#include "model/model_hooks.h"
#include "model/window_iface.h"
#include "output/copydata.h"
#include "frame/progstart.h"
#include "output/postproc.h"
#include "output/reportprint.h"
#include "win/frame/frame_hooks.h"
#include "win/program_tables.h"
#include "win/window/window_hooks.h"
#include "window/selfcheck.h"

namespace {

// The entries (by offset) of a table of function pointers that still equal the default's.
template <class T> std::vector<std::size_t> defaultEntries(const T &now, const T &defaults) {
    // The loop below reads the whole struct in pointer-sized steps, so every member must be as
    // wide as a pointer.
    static_assert(sizeof(T) % sizeof(void *) == 0, "a table of pointers only");
    std::vector<std::size_t> same;
    // Both structs are copied out slot by slot as plain numbers, which works for function pointers
    // of any signature. The offsets collected are bytes, the same measure offsetof gives: with
    // 8-byte pointers the third entry is 16. Equal addresses are the only test, so a slot that is
    // null in both is reported too.
    for (std::size_t at = 0; at < sizeof(T); at += sizeof(void *)) {
        uintptr_t a = 0, b = 0;
        std::memcpy(&a, reinterpret_cast<const char *>(&now) + at, sizeof a);
        std::memcpy(&b, reinterpret_cast<const char *>(&defaults) + at, sizeof b);
        if (a == b) same.push_back(at);
    }
    return same;
}

template <class T> void expectInstalled(const char *name, const T &now, const T &defaults,
                                        const std::set<std::size_t> &leftToOthers = {}) {
    // ADD_FAILURE does not end the test, so one run names every entry still at its default.
    // Offsets in leftToOthers are passed over; the caller builds them with offsetof, which stays
    // right when the struct changes.
    for (std::size_t at : defaultEntries(now, defaults))
        if (!leftToOthers.count(at)) ADD_FAILURE() << name << ": the entry at offset " << at << " is the default";
}

// Every table back at its defaults, so the stand-ins each test starts from hide no entry the
// program forgets.
void resetTables() {
    setHost(defaultHost());
    setFrameHooks(defaultFrameHooks());
    setFrameDiagramWindows(defaultFrameDiagramWindows());
    setFrameDialogs(defaultFrameDialogs());
    setFrameListWindows(defaultFrameListWindows());
    setFrameOutput(defaultFrameOutput());
    setStatusLineHooks(defaultStatusLineHooks());
    setSessionHooks(defaultSessionHooks());
    setChildTableHooks(defaultChildTableHooks());
    setWindowServices(defaultWindowServices());
    setModelDraw(defaultModelDraw());
    setModelHooks(defaultModelHooks());
    setDiagramCheckHooks(defaultDiagramCheckHooks());
    setItemLibraryOps(defaultItemLibraryOps());
    setFsmWindow(defaultFsmWindow());
    setDialogServices(defaultDialogServices());
    setCommandServices(defaultCommandServices());
    setPostprocServices(defaultPostprocServices());
    setProgramServices(defaultProgramServices());
    setReportPrintPlatform(defaultReportPrintPlatform());
    setSearchView(defaultSearchView());
    setListWindowOpeners(defaultListWindowOpeners());
    setReportWindows(defaultReportWindows());
    setJobSumView(defaultJobSumView());
    // These two are single pointers rather than tables, so null is their empty state and the test
    // checks them with EXPECT_NE instead of expectInstalled.
    setItemManagerDialog(nullptr);
    setItemTypeEditor(nullptr);
    setToolWindowOpeners(defaultToolWindowOpeners());
    setCalcHooks(defaultCalcHooks());
    setTextSearchPlatform(defaultTextSearchPlatform());
    setDiagramWindowHooks(defaultDiagramWindowHooks());
}

} // namespace

// The order is the point: the reset puts every slot at its default, the install runs once, and
// each table is then compared with its default. The name given to expectInstalled only labels the
// failure message, where it stands beside the byte offset of the slot.
TEST(ProgramTables, EveryEntryIsTheProgramsOwn) {
    resetTables();
    installProgramTables();
    expectInstalled("host", host(), defaultHost());
    expectInstalled("frame hooks", frameHooks(), defaultFrameHooks());
    expectInstalled("frame's diagram windows", frameDiagramWindows(), defaultFrameDiagramWindows());
    expectInstalled("frame's dialogs", frameDialogs(), defaultFrameDialogs());
    expectInstalled("frame's list windows", frameListWindows(), defaultFrameListWindows());
    expectInstalled("frame's output", frameOutput(), defaultFrameOutput());
    expectInstalled("status line", statusLineHooks(), defaultStatusLineHooks());
    expectInstalled("session", sessionHooks(), defaultSessionHooks());
    expectInstalled("window table", childTableHooks(), defaultChildTableHooks());
    expectInstalled("window services", windowServices(), defaultWindowServices());
    expectInstalled("model drawing", modelDraw(), defaultModelDraw());
    expectInstalled("model's higher layers", modelHooks(), defaultModelHooks());
    expectInstalled("diagram checks", diagramCheckHooks(), defaultDiagramCheckHooks());
    // No exceptions here, and so for the other tables save one: with an empty leftToOthers, any
    // slot equal to the default fails.
    expectInstalled("item libraries", itemLibraryOps(), defaultItemLibraryOps());
    // The connection line's entries are the model's own by default and stay so.
    expectInstalled("state machine window", fsmWindow(), defaultFsmWindow(),
                    {offsetof(Q9FsmWindow, hideLine), offsetof(Q9FsmWindow, endLine)});
    expectInstalled("dialogs", dialogServices(), defaultDialogServices());
    expectInstalled("text commands", commandServices(), defaultCommandServices());
    expectInstalled("postprocessors", postprocServices(), defaultPostprocServices());
    expectInstalled("program finder", programServices(), defaultProgramServices());
    expectInstalled("report printing", reportPrintPlatform(), defaultReportPrintPlatform());
    expectInstalled("list window", searchView(), defaultSearchView());
    expectInstalled("list window openers", listWindowOpeners(), defaultListWindowOpeners());
    expectInstalled("report windows", reportWindows(), defaultReportWindows());
    expectInstalled("job and sum windows", jobSumView(), defaultJobSumView());
    // A new slot in any of these structs is covered without a change here, because the comparison
    // goes by the struct's size.
    expectInstalled("calculation and text search windows", toolWindowOpeners(), defaultToolWindowOpeners());
    expectInstalled("calculi", calcHooks(), defaultCalcHooks());
    expectInstalled("text search documents", textSearchPlatform(), defaultTextSearchPlatform());
    expectInstalled("diagram window's owned windows", diagramWindowHooks(), defaultDiagramWindowHooks());
    // Null here means that installProgramTables did not set the pointer that resetTables cleared.
    EXPECT_NE(itemManagerDialog(), nullptr);
    EXPECT_NE(itemTypeEditor(), nullptr);
}
