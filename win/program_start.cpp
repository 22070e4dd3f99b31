// program_start.cpp: finding the program of a command line by full path.
#include "program_start.h"

#include <vector>

#include "frame/progstart.h"
#include "wtext.h"

namespace {

// Finds the program a command line names and builds the line to start it with. resolveProgramLine
// has the first word split off and classified, then tests an absolute path directly or tries a
// bare name in each folder of searchFolders, where the first file found wins. Failures come back
// as system errors, which programStartStatus turns into the engine's small answer codes.
bool isFile(const std::wstring &path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolder(const std::wstring &path) {
    DWORD a = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isAbsoluteFolder(const std::wstring &f) {
    // "C:\bin" passes; "C:bin" and "\bin" do not, as they depend on the current folder or drive.
    // The next line accepts network paths, which start with two slashes.
    if (f.size() >= 3 && iswalpha(f[0]) && f[1] == L':' && (f[2] == L'\\' || f[2] == L'/')) return true;
    return f.size() >= 2 && (f[0] == L'\\' || f[0] == L'/') && (f[1] == L'\\' || f[1] == L'/');
}

// The name as given, with ".exe" when its last part has no extension (as the system starts it).
std::wstring withExtension(const std::wstring &name) {
    std::size_t slash = name.find_last_of(L"\\/");
    std::size_t dot = name.find_last_of(L'.');
    // A dot counts when it comes after the last slash: "C:\v1.2\tool" becomes "C:\v1.2\tool.exe".
    bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    return hasExtension ? name : name + L".exe";
}

std::wstring joined(std::wstring folder, const std::wstring &name) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder + name;
}

std::vector<std::wstring> searchFolders() {
    std::vector<std::wstring> folders;
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A result of MAX_PATH or more means the path did not fit, and the folder is left out.
    if (n && n < MAX_PATH) {
        std::wstring module(buffer, n);
        std::size_t cut = module.find_last_of(L'\\');
        // For a program in a drive's root this leaves "C:", to which joined adds the backslash
        // again.
        if (cut != std::wstring::npos) folders.push_back(module.substr(0, cut));
    }
    n = GetSystemDirectoryW(buffer, MAX_PATH);
    if (n && n < MAX_PATH) folders.emplace_back(buffer, n);
    n = GetWindowsDirectoryW(buffer, MAX_PATH);
    if (n && n < MAX_PATH) folders.emplace_back(buffer, n);
    // The size asked for here includes the terminator.
    DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size) {
        std::vector<wchar_t> path(size);
        GetEnvironmentVariableW(L"PATH", path.data(), size);
        std::wstring all(path.data());
        std::size_t start = 0;
        // The entries C:\a;"D:\b c";. give C:\a and D:\b c: the quotes are stripped and the dot is
        // dropped. An empty entry, as after a final semicolon, fails the absolute test.
        while (start <= all.size()) {
            std::size_t end = all.find(L';', start);
            std::wstring entry = all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') entry = entry.substr(1, entry.size() - 2);
            // A relative entry ("." or "bin") would be the current folder again.
            if (isAbsoluteFolder(entry)) folders.push_back(entry);
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
    }
    return folders;
}

} // namespace

DWORD resolveProgramLine(const char *commandLine, std::wstring *path, std::wstring *line) {
    char word[4096];
    const char *rest = "";
    int kind = splitProgramWord(commandLine, word, sizeof word, &rest);
    std::wstring name = toWide(word), found;
    switch (kind) {
    case PROGRAM_WORD_ABSOLUTE: {
        // "C:\bin\tool" is tried as tool.exe first, then as a file without extension.
        std::wstring candidate = withExtension(name);
        if (isFile(candidate)) {
            found = candidate;
        } else if (isFile(name)) {
            found = name;
        } else {
            std::size_t cut = name.find_last_of(L"\\/");
            // The slash is kept, so "C:\tool" tests "C:\" and not "C:", the drive's current
            // folder.
            return cut != std::wstring::npos && isFolder(name.substr(0, cut + 1)) ? ERROR_FILE_NOT_FOUND
                                                                                 : ERROR_PATH_NOT_FOUND;
        }
        break;
    }
    case PROGRAM_WORD_BARE:
        for (const std::wstring &folder : searchFolders()) {
            std::wstring candidate = joined(folder, withExtension(name));
            if (isFile(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.empty()) return ERROR_FILE_NOT_FOUND;
        break;
    case PROGRAM_WORD_RELATIVE: return ERROR_PATH_NOT_FOUND;
    default: return ERROR_FILE_NOT_FOUND;
    }
    // The outputs are written on success alone, and either may be null.
    if (path) *path = found;
    // The quotes keep a path with spaces one word. No space is added before the rest.
    if (line) *line = L"\"" + found + L"\"" + toWide(rest);
    return 0;
}

int programStartStatus(DWORD error) {
    switch (error) {
    case 0: return 0;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES: return 1;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return 2;
    case ERROR_FILE_NOT_FOUND: return 3;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return 4;
    default: return 5;
    }
}
