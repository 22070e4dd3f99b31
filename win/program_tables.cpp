// program_tables.cpp: the one place that installs every entry of the core's tables.
#include "program_tables.h"

#include "app.h"
#include "calcdlg.h"
#include "callnames.h"
#include "child_services.h"
#include "dialogs_iface.h"
#include "drawboard.h"
#include "frame/childtable.h"
#include "host_win.h"
#include "itemhandlers_win.h"
#include "joblist.h"
#include "object_dialog.h"
#include "output_iface.h"
#include "print_report.h"
#include "searchGUI.h"
#include "textsearch_win.h"
#include "win_utility.h"

namespace {
void titleModified(Q9Window window, int on) { setTitleModified((HWND)window, on); }
} // namespace

void installProgramTables() {
    installWin32Host();
    installCallingNames();
    installFrameHooks();
    installStatusBarWriter();
    setChildTableHooks(ChildTableHooks{titleModified});
    installDiagramWindowServices();
    installObjectDialogs();
    installListWindows();
    installCalcDialog();
    installTextSearch();
    installJobSumWindows();
    installEditManager();
    installOutputServices();
    installReportPrinting();
    installWin32ItemLibraries();
}
