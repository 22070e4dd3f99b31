// program_tables.cpp: the one place that installs every entry of the core's tables.
#include "win/program_tables.h"

#include "win/app.h"
#include "win/analysis/calcdlg.h"
#include "win/frame/callnames.h"
#include "win/window/child_services.h"
#include "win/dialogs/dialogs_iface.h"
#include "win/frame/drawboard.h"
#include "model/childtable.h"
#include "fsm/layer_hooks.h"
#include "win/frame/host_win.h"
#include "win/items/itemhandlers_win.h"
#include "win/analysis/joblist.h"
#include "win/dialogs/object_dialog.h"
#include "win/output/output_iface.h"
#include "win/output/print_report.h"
#include "win/analysis/searchGUI.h"
#include "win/analysis/textsearch_win.h"
#include "win/frame/win_utility.h"
#include "win/fsm/fsm_window_win.h"

namespace {
// Connects the core to the Windows side by calling each module's installer in one sequence. Most
// entries are filled inside those modules; the child table's hook is built here, with
// titleModified turning the core's window handle into the HWND that setTitleModified takes.
void titleModified(Q9Window window, int on) { setTitleModified((HWND)window, on); }
} // namespace

void installProgramTables() {
    installWin32Host();
    installCoreLayerHooks();
    installCallingNames();
    installFrameHooks();
    installStatusBarWriter();
    setChildTableHooks(ChildTableHooks{titleModified});
    installDiagramWindowServices();
    installFsmWindowServices();
    installObjectDialogs();
    installListWindows();
    installCalcDialog();
    installTextSearch();
    installJobSumWindows();
    installEditManager();
    installOutputServices();
    // Fills two tables: the report pipeline's platform and the frame's output entries, so import,
    // XML export and the list printer are also connected here.
    installReportPrinting();
    installWin32ItemLibraries();
}
