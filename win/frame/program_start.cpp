// program_start.cpp: the system's folders and files as finding a program asks for them.
#include "win/frame/program_start.h"

#include <string>

#include "frame/progstart.h"
#include "host.h"
#include "list/los.h"
#include "win/wtext.h"

namespace {

// The codes findProgram answers are the ones a failed start reports.
static_assert(PROGRAM_FILE_MISSING == ERROR_FILE_NOT_FOUND, "a missing file is the system's code");
static_assert(PROGRAM_PATH_MISSING == ERROR_PATH_NOT_FOUND, "a missing folder is the system's code");

// A failed query of any kind reads as INVALID_FILE_ATTRIBUTES, so a path that cannot be read
// counts as absent in both tests below.
DWORD attributes(const char *path) { return GetFileAttributesW(toWide(path).c_str()); }

// A folder with the asked name does not count: a start needs a file there.
int fileExists(const char *path) {
    const DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int folderExists(const char *path) {
    const DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The getter answers the length without the terminator, 0 on failure, or the size it needs when
// the buffer is too small. Hence n >= MAX_PATH is refused with nothing appended. A folder goes in
// with one closing backslash, "C:\Windows" as "C:\Windows\", so that a file name can follow
// directly.
void appendFolder(Q9List *folders, UINT(WINAPI *get)(LPWSTR, UINT)) {
    wchar_t path[MAX_PATH + 1];
    const UINT n = get(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::string folder;
    if (!fromWideExact(path, folder)) return; // a look-alike folder could hold another program
    if (folder.back() != '\\') folder += '\\';
    los_appendCopy(folders, folder.c_str());
}

// The system folder is appended before the Windows folder; swapping the calls swaps their places
// in the list.
void systemFolders(Q9List *folders) {
    appendFolder(folders, GetSystemDirectoryW);
    appendFolder(folders, GetWindowsDirectoryW);
}

} // namespace

void installProgramServices() {
    Q9ProgramServices s{};
    s.systemFolders = systemFolders;
    s.fileExists = fileExists;
    s.folderExists = folderExists;
    setProgramServices(s);
}

// A code without a case of its own, such as ERROR_ACCESS_DENIED, ends as PROGRAM_FAILED.
int programStartStatus(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS: return PROGRAM_STARTED;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES: return PROGRAM_NO_RESOURCES;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return PROGRAM_NOT_A_PROGRAM;
    case ERROR_FILE_NOT_FOUND: return PROGRAM_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return PROGRAM_NO_PATH;
    default: return PROGRAM_FAILED;
    }
}
