// html_handler.cpp: the recorder as the registered html program.
#include "html_handler.h"

#include "q9drive.h"

namespace e2e {

namespace {
const wchar_t kClass[] = L"Q9TestRecorder.html";

bool setDefault(HKEY root, const std::wstring &key, const std::wstring &value) {
    HKEY k;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE *)value.c_str(), (DWORD)((value.size() + 1) * 2));
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

std::wstring readDefault(HKEY root, const std::wstring &key) {
    wchar_t buf[1024] = {0};
    LONG n = sizeof buf;
    if (RegQueryValueW(root, key.c_str(), buf, &n) != ERROR_SUCCESS) return std::wstring();
    return buf;
}
} // namespace

std::wstring HtmlHandler::recorderPath() {
    std::wstring folder = q9drive::programFolder(); // ends in '\'
    std::wstring parent = folder.substr(0, folder.find_last_of(L'\\', folder.size() - 2) + 1);
    return parent + L"q9_recorder.exe";
}

bool HtmlHandler::install() {
    std::wstring command = L"\"" + recorderPath() + L"\" \"%1\"";
    setDefault(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + kClass + L"\\shell\\open\\command", command);
    setDefault(HKEY_CURRENT_USER, L"Software\\Classes\\.html", kClass);
    installed_ = true;
    const std::wstring rootCommand = std::wstring(kClass) + L"\\shell\\open\\command";
    if (readDefault(HKEY_CLASSES_ROOT, rootCommand) != command) {
        // This Wine does not merge the user's classes into the root: write the root itself. A run
        // that was cut short may have left ".html" naming our class; the test prefixes name none
        // of their own, and none is left behind then.
        std::wstring previous = readDefault(HKEY_CLASSES_ROOT, L".html");
        previousClass_ = previous == kClass ? std::wstring() : previous;
        setDefault(HKEY_CLASSES_ROOT, rootCommand, command);
        setDefault(HKEY_CLASSES_ROOT, L".html", kClass);
        wroteRoot_ = true;
    }
    return readDefault(HKEY_CLASSES_ROOT, L".html") == kClass && readDefault(HKEY_CLASSES_ROOT, rootCommand) == command;
}

HtmlHandler::~HtmlHandler() {
    if (!installed_) return;
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\Classes\\") + kClass).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.html");
    if (wroteRoot_) {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
        if (previousClass_.empty())
            RegDeleteTreeW(HKEY_CLASSES_ROOT, L".html");
        else
            setDefault(HKEY_CLASSES_ROOT, L".html", previousClass_);
    }
}

} // namespace e2e
