// list_utility.cpp: the default printer, the temporary markup file and the list print.
#include "win/output/list_utility.h"

#include <fcntl.h>
#include <io.h>
#include <winspool.h>

#include <cstdio>
#include <string>

#include "output/listprinter.h"
#include "output/pageprinter.h"
#include "win/output/print_device.h"
#include "win/wtext.h"

HDC defaultPrinterDC() {
    wchar_t device[512] = L"";
    GetProfileStringW(L"windows", L"device", L"", device, 512);
    std::wstring name(device);
    name = name.substr(0, name.find(L','));
    if (name.empty()) {
        wchar_t fallback[512];
        DWORD size = 512;
        if (!GetDefaultPrinterW(fallback, &size)) return nullptr;
        name = fallback;
    }
    return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
}

int tempPrintFileName(wchar_t name[PRINT_PATH_MAX + 1]) {
    wchar_t folder[PRINT_PATH_MAX + 1];
    DWORD n = GetTempPathW(PRINT_PATH_MAX + 1, folder);
    if (n == 0 || n > PRINT_PATH_MAX - 14) return 0;
    // The system's temporary-file service makes the file with a name no file has (CREATE_NEW).
    return GetTempFileNameW(folder, L"q9_", 0, name) != 0;
}

FILE *openPrintFile(const wchar_t *name) {
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    int fd = _open_osfhandle((intptr_t)h, _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    FILE *file = _fdopen(fd, "w+b");
    if (!file) _close(fd);
    return file;
}

void closePrintFile(FILE *file) {
    if (file) std::fclose(file);
}

int deletePrintFile(const wchar_t *name) { return DeleteFileW(name) != 0; }

PrintFile::PrintFile() {
    made_ = tempPrintFileName(name_) != 0;
    if (made_) file_ = openPrintFile(name_);
}

PrintFile::~PrintFile() {
    closePrintFile(file_);
    if (made_) deletePrintFile(name_);
}

void printDateAndTime(char *date, unsigned dateSize, char *time, unsigned timeSize) {
    wchar_t text[64] = L"";
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, L"yyyy-MM-dd", text, 64)) text[0] = 0;
    std::snprintf(date, dateSize, "%s", fromWide(text).c_str());
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, L"HH:mm", text, 64)) text[0] = 0;
    std::snprintf(time, timeSize, "%s", fromWide(text).c_str());
}

namespace {

void resetListPrinter(PageDevice *device) {
    setPrintDocName("");
    setPrintInput(nullptr);
    prSetDC(nullptr);
    prSetTokenSource(nullptr);
    prSetHeader(nullptr, 0);
    prSetFooter(nullptr, 0);
    prSetCoverPage(nullptr);
    deletePageFonts(device);
}

} // namespace

int printThroughListPrinter(FILE *markup, const ListPrintJob &job) {
    HDC dc = defaultPrinterDC();
    if (!dc) return LIST_PRINT_NO_PRINTER;
    GdiPageDevice device(dc);
    setPageMetrics(nullptr, &device, 20, 20, 20, 20);
    setPrintDocName(job.documentName);
    prSetWordWrap(job.wordWrap);
    prSetFixedPitch(job.fixedPitch);
    char date[32], time[16];
    printDateAndTime(date, sizeof date, time, sizeof time);
    bool ready = markup && std::fseek(markup, 0, SEEK_SET) == 0 && setPrintInput(markup) &&
                 prSetTokenSource(read_next_print_command_list);
    set_print_header_flags_list(job.headerFlags);
    set_print_footer_flags_list(job.footerFlags);
    prSetHeader(job.headerFlags ? paint_page_header_list : nullptr, (job.headerFlags & BANDS_ALTERNATE) != 0);
    prSetFooter(job.footerFlags ? paint_page_footer_list : nullptr, (job.footerFlags & BANDS_ALTERNATE) != 0);
    prSetCoverPage(nullptr);
    ready = ready && setup_page_header_list(&device, date, time) && setup_page_footer_list(&device, date, time);
    Q9Rect r;
    getPrintableRect(&r);
    ready = ready && prSetMargins(r.left, r.top, r.right, r.bottom) && prSetDC(&device);
    int printed = ready && prPrintDocument("Q9");
    resetListPrinter(&device);
    DeleteDC(dc);
    return printed ? LIST_PRINT_DONE : LIST_PRINT_FAILED;
}

int printMarkupThroughListPrinter(const ListPrintJob &job, bool (*write)(FILE *markup, void *context), void *context) {
    PrintFile file;
    if (!file) return LIST_PRINT_NO_FILE;
    if (!write(file.stream(), context) || std::fflush(file.stream()) != 0) return LIST_PRINT_WRITE_FAILED;
    return printThroughListPrinter(file.stream(), job);
}
