// itemhandlers_win.cpp: item-handler libraries loaded with LoadLibraryExW by full path, and the
// item manager dialog registered with the lists.
#include "win/items/itemhandlers_win.h"

#include <string>

#include "win/items/item_manager.h"
#include "win/wtext.h"

namespace {

// The path is always full (items/handlers.h resolves it inside the program folder): with it,
// LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies come from its folder too,
// not from the current folder.
void *winLoad(const char *fullPath) {
    std::wstring path = toWide(fullPath);
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(previous);
    return module;
}

void *winSymbol(void *module, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void winUnload(void *module) { FreeLibrary(static_cast<HMODULE>(module)); }

} // namespace

void installWin32ItemLibraries() {
    setItemLibraryOps(Q9LibraryOps{winLoad, winSymbol, winUnload});
    setItemManagerDialog(openItemManagerDialog);
}
