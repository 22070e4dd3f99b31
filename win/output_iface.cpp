// output_iface.cpp: the least output subsystem (the shell openers are in openReference.cpp).
#include "output_iface.h"

#include <cstring>
#include <string>

#include "frame/diag.h"
#include "frame/terms.h"
#include "wtext.h"

void readPostprocessorFile() {}
void showPostprocessorMessages() {}
void runPostprocessor(const char *, const char *) {}
void freePostprocessors() {}

LRESULT on_wm_copydata(HWND, WPARAM, LPARAM lParam) {
    const COPYDATASTRUCT *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    if (!data || !data->lpData) return 0;
    std::size_t n = strnlen(static_cast<const char *>(data->lpData), data->cbData);
    if (n >= 1023) return 0;
    return 0; // no text command is known yet
}

void report_unfreed_memory(HWND) {}
