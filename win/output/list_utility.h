// list_utility.h: the list printer's platform half: the default printer, the temporary markup
// file, and the whole print of a markup file as list windows and editors make it.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "win/frame/frame_hooks.h"

// A device context of the default printer: WIN.INI's "windows"/"device" up to the first comma
// (Wine writes it when its printer list is read from CUPS), else GetDefaultPrinterW; NULL when
// there is none. The caller deletes it.
HDC defaultPrinterDC();

// Today as "yyyy-MM-dd" and now as "HH:mm" in the user's locale, as the page header and
// footer show them ("" when the system cannot say).
void printDateAndTime(char *date, unsigned dateSize, char *time, unsigned timeSize);

// A new file of a unique name "<base>-xxxxxxxx" in the system's temporary folder, created
// exclusively (an existing file is never taken) and open for binary reading and writing, so
// the bytes read back are the bytes written, 0x1A included. Its name in *name; NULL when none
// can be made. The caller closes and removes it.
FILE *createPrintTempFile(const char *base, std::wstring *name);

// A temporary print file that is removed however its scope is left.
class PrintFile {
public:
    PrintFile();
    ~PrintFile();
    PrintFile(const PrintFile &) = delete;
    PrintFile &operator=(const PrintFile &) = delete;
    FILE *stream() const { return file_; }
    const wchar_t *name() const { return name_.c_str(); }
    explicit operator bool() const { return file_ != nullptr; }

private:
    std::wstring name_;
    FILE *file_ = nullptr;
};

// ListPrintJob and the LIST_PRINT_ results are the frame's (win/frame/frame_hooks.h).

// Prints the markup file (rewound here) on the default printer as the job "Q9", with margins
// of 20 mm: LIST_PRINT_DONE when the document was printed, LIST_PRINT_FAILED when setting up or
// printing failed, LIST_PRINT_NO_PRINTER without a default printer. The list printer and the
// page printer are reset afterwards either way.
int printThroughListPrinter(FILE *markup, const ListPrintJob &job);
// A private temporary file that the writer fills (false: it could not), printed as above:
// LIST_PRINT_NO_FILE when no file could be made, LIST_PRINT_WRITE_FAILED when the writer
// failed; the file is removed on every road.
int printMarkupThroughListPrinter(const ListPrintJob &job, bool (*write)(FILE *markup, void *context), void *context);
