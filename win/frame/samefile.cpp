// samefile.cpp: one file, one name.
#include "win/frame/samefile.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/wtext.h"

namespace {

// Decides whether two spellings of a path lead to one file. sameFile goes from the cheapest proof
// to the dearest: equal strings, then the identity read through an open handle, then normalised
// names compared without regard to case. The names decide only when at least one of the two files
// gives no identity.
bool identity(const std::wstring &path, BY_HANDLE_FILE_INFORMATION *info) {
    // Access 0 asks for metadata only, and the backup flag lets a folder be opened too.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, info) != 0;
    CloseHandle(h);
    return ok;
}

// The full path ("." and ".." resolved, '/' as '\\') in its long form where it exists.
std::wstring normalForm(const std::wstring &path) {
    // The first call answers the size with the terminator, the second the length without it. So n
    // >= need means the text did not fit after all, and the path stays as given.
    DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (need == 0) return path;
    std::vector<wchar_t> full(need);
    DWORD n = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
    if (n == 0 || n >= need) return path;
    need = GetLongPathNameW(full.data(), nullptr, 0);
    if (need == 0) return full.data(); // not there: as it is spelled in full
    std::vector<wchar_t> longer(need);
    n = GetLongPathNameW(full.data(), longer.data(), need);
    return n == 0 || n >= need ? std::wstring(full.data()) : std::wstring(longer.data());
}

} // namespace

bool sameFile(const char *a, const char *b) {
    // Two empty names are not the same file.
    if (!a || !b || !*a || !*b) return false;
    if (std::strcmp(a, b) == 0) return true;
    const std::wstring wa = toWide(a), wb = toWide(b);
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    if (identity(wa, &ia) && identity(wb, &ib))
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
    const std::wstring na = normalForm(wa), nb = normalForm(wb);
    return CompareStringOrdinal(na.c_str(), (int)na.size(), nb.c_str(), (int)nb.size(), TRUE) == CSTR_EQUAL;
}
