// listprint_main.cpp: q9_listprint MARKUP [--name NAME] [--fixed] [--nowrap] [--header FLAGS]
// [--footer FLAGS]: prints the markup file through the list printer on the default printer, as
// a list window or an editor does, and says on stdout which temporary file it used and how the
// print went. Exit code 0 printed, 1 failed, 2 no printer, 3 bad arguments or no file.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "win/output/list_utility.h"
#include "output/pageband.h"
#include "win/wtext.h"

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) return 3;
    std::string name = "Q9";
    ListPrintJob job{nullptr, 1, 0, HEADER_NAME, FOOTER_PAGE};
    for (int i = 2; i < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"--fixed") job.fixedPitch = 1;
        else if (a == L"--nowrap") job.wordWrap = 0;
        else if (a == L"--name" && i + 1 < argc) name = fromWide(argv[++i]);
        else if (a == L"--header" && i + 1 < argc) job.headerFlags = _wtoi(argv[++i]);
        else if (a == L"--footer" && i + 1 < argc) job.footerFlags = _wtoi(argv[++i]);
        else return 3;
    }
    job.documentName = name.c_str();
    FILE *in = _wfopen(argv[1], L"rb");
    if (!in) return 3;
    int result;
    std::wstring temp;
    {
        PrintFile file;
        if (!file) {
            std::fclose(in);
            return 3;
        }
        temp = file.name();
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, file.stream());
        std::fclose(in);
        result = printThroughListPrinter(file.stream(), job);
    }
    std::printf("temp %s\nresult %d\n", fromWide(temp.c_str()).c_str(), result);
    return result == LIST_PRINT_DONE ? 0 : result == LIST_PRINT_FAILED ? 1 : 2;
}
