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

// Carries a markup file to paper: the stream is rewound, handed to the page printer along with a
// device over the default printer's DC, and printed in one call. The page printer takes its input,
// device, header and footer through setters and keeps them between calls, so a print sets them
// first and clears them before its local device goes out of scope. PrintFile owns the temporary
// file from creation to removal, and the callback variant keeps writing, flushing and printing
// within its scope.
HDC defaultPrinterDC() {
    wchar_t device[512] = L"";
    GetProfileStringW(L"windows", L"device", L"", device, 512);
    std::wstring name(device);
    // The entry has the form name,driver,port, so "Laser,winspool,Ne00:" gives "Laser". Without a
    // comma find returns npos and the whole text is kept.
    name = name.substr(0, name.find(L','));
    if (name.empty()) {
        wchar_t fallback[512];
        DWORD size = 512;
        if (!GetDefaultPrinterW(fallback, &size)) return nullptr;
        name = fallback;
    }
    return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
}

FILE *createPrintTempFile(const char *base, std::wstring *name) {
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    // With MAX_PATH at 260 the longest folder let through has 250 characters and leaves a room of
    // 0. A longer one would wrap the unsigned subtraction below to a huge room.
    if (n == 0 || n + 10 > MAX_PATH) return nullptr;
    std::wstring part = toWide(base ? base : "");
    // Room for the folder, the unique part and the end.
    const size_t room = MAX_PATH - 1 - n - 9;
    if (part.size() > room) part.resize(room);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t unique[16];
        // The counter is multiplied by an odd number, so two tries within the same clock tick
        // still get different seeds.
        unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 16) ^ (++counter * 2654435761u);
        _snwprintf(unique, 16, L"-%08x", seed);
        std::wstring full = std::wstring(folder) + part + unique;
        HANDLE h = CreateFileW(full.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // Only a taken name is worth another try; another error, such as a denied folder, ends
            // the search.
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return nullptr;
        }
        int fd = _open_osfhandle((intptr_t)h, _O_RDWR | _O_BINARY);
        FILE *file = fd >= 0 ? _fdopen(fd, "w+b") : nullptr;
        if (!file) {
            // The descriptor takes over the handle, so only the outermost owner is closed; closing
            // both would close the handle twice.
            if (fd >= 0) _close(fd);
            else CloseHandle(h);
            DeleteFileW(full.c_str());
            return nullptr;
        }
        *name = full;
        return file;
    }
    return nullptr;
}

PrintFile::PrintFile() { file_ = createPrintTempFile("q9_", &name_); }

// The file was opened without sharing, so it must be closed before it can be deleted.
PrintFile::~PrintFile() {
    if (!file_) return;
    std::fclose(file_);
    DeleteFileW(name_.c_str());
}

void printDateAndTime(char *date, unsigned dateSize, char *time, unsigned timeSize) {
    wchar_t text[64] = L"";
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, L"yyyy-MM-dd", text, 64)) text[0] = 0;
    std::snprintf(date, dateSize, "%s", fromWide(text).c_str());
    // On failure the buffer may still hold the date, so it is emptied rather than shown as the
    // time.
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
    // Once a step fails, ready stays false and the later steps are skipped, yet the reset and
    // DeleteDC below still run.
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
    // Flushing first brings out errors on buffered writes, so a cut-off file is not printed.
    if (!write(file.stream(), context) || std::fflush(file.stream()) != 0) return LIST_PRINT_WRITE_FAILED;
    return printThroughListPrinter(file.stream(), job);
}
