// app.cpp: the life of the process: options, the program-wide tables in a fixed order, the
// collected messages, and the tables freed again.
#include "app.h"

#include <string>

#include "frame/options.h"
#include "frame/terms.h"
#include "list/list.h"

namespace {

void initApplication() { loadLanguage(); }

void exitApplication() { freeLanguageTable(); }

// No main window yet: the collected messages are shown in their order.
int WinMain_Q9(HINSTANCE, HINSTANCE, const char *, int) {
    showOptionMessages();
    reportLanguageFileError(nullptr);
    return 0;
}

int realMain(HINSTANCE instance, HINSTANCE previous, const char *files, int show) {
    initApplication();
    int result = WinMain_Q9(instance, previous, files, show);
    exitApplication();
    return result;
}

void runOrForward(HINSTANCE instance, HINSTANCE previous, const char *files, int show) {
    realMain(instance, previous, files, show);
}

} // namespace

int WinMain_entry(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int show) {
    setClaTracking(0);
    std::string line = commandLine ? commandLine : "";
    const char *files = initOptionHandler(&line[0]);
    setClaTracking(optionValue(OPTV_DEBUG));
    if (files) runOrForward(instance, previous, files, show);
    setClaTracking(0);
    freeOptions();
    return 0;
}
