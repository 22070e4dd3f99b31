// output_iface.cpp: the least output subsystem, and the shell openers.
#include "output_iface.h"

#include <shellapi.h>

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

int GetCmdFromReg(const char *fileType, char *command, int size) {
    std::wstring type = toWide(fileType);
    wchar_t progId[512];
    LONG n = sizeof progId;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, type.c_str(), progId, &n) != ERROR_SUCCESS || !progId[0]) return 1;
    std::wstring key = std::wstring(progId) + L"\\shell\\open\\command";
    wchar_t line[2048];
    n = sizeof line;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), line, &n) != ERROR_SUCCESS || !line[0]) return 1;
    std::string text = fromWide(line);
    if (size <= 0 || (int)text.size() >= size) return 1;
    std::memcpy(command, text.c_str(), text.size() + 1);
    return 0;
}

int OpenReference(const char *document) {
    if (!document || !*document) {
        messageBoxF(nullptr, 0, translate("Q9: Internt fel"), "%s", translate("Dokumentreferensen är tom."));
        return 1;
    }
    int length = (int)std::strlen(document);
    if (length > 260) {
        messageBoxF(nullptr, 0, translate("Q9: Internt fel"),
                    translate("Dokumentreferensen är för lång (%d tecken).\nMax längd är %d tecken."), length, 260);
        return 7;
    }
    // The file, in quotes when it holds blanks, then the parameters after a blank or tab.
    std::string text = document, file, parameters;
    if (text[0] == '"') {
        std::size_t close = text.find('"', 1);
        if (close == std::string::npos) return 1;
        file = text.substr(1, close - 1);
        parameters = text.substr(close + 1);
    } else {
        std::size_t cut = text.find_first_of(" \t");
        file = text.substr(0, cut);
        if (cut != std::string::npos) parameters = text.substr(cut + 1);
    }
    std::size_t start = parameters.find_first_not_of(" \t");
    parameters = start == std::string::npos ? std::string() : parameters.substr(start);
    std::wstring wfile = toWide(file.c_str()), wparameters = toWide(parameters.c_str());
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.lpVerb = file.compare(0, 6, "ftp://") == 0 ? L"explore" : L"open";
    info.lpFile = wfile.c_str();
    info.lpParameters = wparameters.empty() ? nullptr : wparameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) ? 0 : 4;
}

int OpenMailTo(const char *address) {
    if (!address) return 1;
    std::wstring target = L"mailto:" + toWide(address);
    HINSTANCE r = ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if ((INT_PTR)r > 32) return 0;
    messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, "Q9", "%s", address);
    return 4;
}
