// print_report.cpp: what the report's print pipeline needs of Windows.
#include "win/output/print_report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/output/list_print.h"
#include "win/output/list_utility.h"
#include "output/report.h"
#include "output/reportprint.h"
#include "win/output/print_cover.h"
#include "win/output/print_device.h"
#include "win/output/print_dialog.h"
#include "win/output/print_iface.h"
#include "win/wtext.h"

namespace {

// One print at a time: the device of the print under way.
HDC g_printerDc = nullptr;
GdiPageDevice *g_device = nullptr;
// The wide path of the last temporary file made, so removing it never depends on the
// Windows-1252 form of a folder name.
std::wstring g_tempPath;
std::string g_tempPathText;

int hasPrinter() {
    HDC dc = defaultPrinterDC();
    if (!dc) return 0;
    DeleteDC(dc);
    return 1;
}

PageDevice *openPrinter() {
    if (g_device) return nullptr;
    g_printerDc = defaultPrinterDC();
    if (!g_printerDc) return nullptr;
    g_device = new GdiPageDevice(g_printerDc);
    return g_device;
}

void closePrinter(PageDevice *device) {
    if (!device || device != g_device) return;
    delete g_device;
    g_device = nullptr;
    DeleteDC(g_printerDc);
    g_printerDc = nullptr;
}

int loginName(char *buffer, unsigned size) {
    wchar_t name[257];
    DWORD n = 257;
    if (!GetUserNameW(name, &n) || !name[0]) return 0;
    std::snprintf(buffer, size, "%s", fromWide(name).c_str());
    return 1;
}

int removeTemp(const char *path) {
    std::wstring wide = path && g_tempPathText == path ? g_tempPath : toWide(path ? path : "");
    return DeleteFileW(wide.c_str()) != 0;
}

int windowTitle(Q9Window window, char *buffer, unsigned size) {
    wchar_t title[1024];
    if (!IsWindow((HWND)window)) return 0;
    GetWindowTextW((HWND)window, title, 1024);
    std::snprintf(buffer, size, "%s", fromWide(title).c_str());
    return 1;
}

int isWindow(Q9Window window) { return window && IsWindow((HWND)window) ? 1 : 0; }

// A new file "<temporary folder><base>-<unique part>", created exclusively (an existing file is
// never taken) and opened for binary reading and writing; its Windows-1252 path into path.
// The base is cut when the path would not fit. NULL when none could be made.
FILE *createExclusiveTempFile(const char *base, char *path, unsigned size) {
    FILE *file = createPrintTempFile(base, &g_tempPath);
    if (!file) return nullptr;
    std::string text;
    // The caller reopens and removes it by this name: never a look-alike or a cut one.
    if (!fromWideExact(g_tempPath.c_str(), text) || !path || text.size() >= size) {
        std::fclose(file);
        DeleteFileW(g_tempPath.c_str());
        return nullptr;
    }
    g_tempPathText = text;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return file;
}
} // namespace

void installReportPrinting() {
    ReportPrintPlatform p{};
    p.hasDefaultPrinter = hasPrinter;
    p.openPrinter = openPrinter;
    p.closePrinter = closePrinter;
    p.loginName = loginName;
    p.createTempFile = createExclusiveTempFile;
    p.removeTempFile = removeTemp;
    p.windowTitle = windowTitle;
    p.isWindow = isWindow;
    p.dateAndTime = printDateAndTime;
    p.coverPicture = printCoverPicture;
    setReportPrintPlatform(p);
    FrameOutput f{};
    f.takePrintRequest = takePrintRequest;
    f.openPrintSetup = openPrintSetup;
    f.importFile = importFile;
    f.exportDiagramXml = exportDiagramXml;
    f.printLines = listPrintLines;
    f.printMarkup = printMarkupThroughListPrinter;
    setFrameOutput(f);
}
