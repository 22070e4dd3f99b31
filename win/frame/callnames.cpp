// callnames.cpp: the stack walk behind the panic box. imagehlp.dll is loaded at each call and
// freed again; without it, or without any of its entry points, no names are given. The walk is
// the 64-bit one (the program is built for x86_64); names need symbols the library can read,
// so a build without them gives an empty list, as a missing library does.
#include <windows.h>

#include <imagehlp.h>

#include "win/frame/callnames.h"
#include "frame/diag.h"
#include "list/los.h"

namespace {

// Lists the names of the functions on the current call stack, using entry points looked up in
// imagehlp.dll at run time. installCallingNames puts collect into the frame's hooks, and the frame
// reaches it from there. Each call of collect loads the library, starts its symbol handler, walks
// the stack frame by frame, appends the names found to the caller's list and undoes both steps
// again.
typedef BOOL(WINAPI *StackWalkFn)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID, PREAD_PROCESS_MEMORY_ROUTINE64,
                                  PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                                  PTRANSLATE_ADDRESS_ROUTINE64);
typedef BOOL(WINAPI *SymCleanupFn)(HANDLE);
typedef PVOID(WINAPI *SymFunctionTableAccessFn)(HANDLE, DWORD64);
typedef DWORD64(WINAPI *SymGetModuleBaseFn)(HANDLE, DWORD64);
typedef BOOL(WINAPI *SymGetModuleInfoFn)(HANDLE, DWORD64, PIMAGEHLP_MODULE64);
typedef DWORD(WINAPI *SymGetOptionsFn)();
typedef BOOL(WINAPI *SymInitializeFn)(HANDLE, PCSTR, BOOL);
typedef DWORD(WINAPI *SymSetOptionsFn)(DWORD);
typedef BOOL(WINAPI *SymGetSymFromAddrFn)(HANDLE, DWORD64, PDWORD64, PIMAGEHLP_SYMBOL64);
typedef DWORD(WINAPI *UnDecorateSymbolNameFn)(PCSTR, PSTR, DWORD, DWORD);

// The type of out decides the cast; a missing entry leaves it null and gives false, which ends the
// chain of lookups in collect.
template <typename F> bool entry(HMODULE lib, const char *name, F &out) {
    out = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(lib, name)));
    return out != nullptr;
}

// Frames of the walk itself: this function, collectCallingFunctionNames and
// getCallingFunctionNamesString.
constexpr int kOwnFrames = 3;

// Gives 0 when the list, the library, an entry or the symbol handler is missing, or when the walk
// breaks off with an unexpected error. A result of 1 does not promise any names.
int collect(Q9List *names) {
    SetLastError(0);
    if (!names) return 0;
    HMODULE lib = LoadLibraryW(L"imagehlp.dll");
    if (!lib) return 0;
    StackWalkFn stackWalk;
    SymCleanupFn symCleanup;
    SymFunctionTableAccessFn tableAccess;
    SymGetModuleBaseFn moduleBase;
    SymGetModuleInfoFn moduleInfo;
    SymGetOptionsFn getOptions;
    SymInitializeFn initialize;
    SymSetOptionsFn setOptions;
    SymGetSymFromAddrFn symFromAddr;
    UnDecorateSymbolNameFn undecorate;
    bool all = entry(lib, "StackWalk64", stackWalk) && entry(lib, "SymCleanup", symCleanup) &&
               entry(lib, "SymFunctionTableAccess64", tableAccess) && entry(lib, "SymGetModuleBase64", moduleBase) &&
               entry(lib, "SymGetModuleInfo64", moduleInfo) && entry(lib, "SymGetOptions", getOptions) &&
               entry(lib, "SymInitialize", initialize) && entry(lib, "SymSetOptions", setOptions) &&
               entry(lib, "SymGetSymFromAddr64", symFromAddr) && entry(lib, "UnDecorateSymbolName", undecorate);
    if (!all) {
        FreeLibrary(lib);
        return 0;
    }
    // Symbols are searched in the program's own folder.
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path too long for the buffer is cut and n is then MAX_PATH; the extra byte of the array
    // holds the terminator.
    path[n < MAX_PATH ? n : MAX_PATH] = 0;
    char *cut = strrchr(path, '\\');
    if (cut) *cut = 0;
    HANDLE process = GetCurrentProcess();
    // TRUE makes the library load the symbols of all modules already in the process.
    if (!initialize(process, path, TRUE)) {
        FreeLibrary(lib);
        return 0;
    }
    // Asks for undecorated names, so C++ functions come out readable.
    setOptions(getOptions() | SYMOPT_UNDNAME);

    CONTEXT context;
    // The walk starts from the registers as they are here, which makes collect itself the first
    // frame.
    RtlCaptureContext(&context);
    STACKFRAME64 frame{};
    frame.AddrPC.Offset = context.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;

    // The structure ends in the start of the name, so the 260 bytes behind it give the name its
    // room.
    alignas(IMAGEHLP_SYMBOL64) char symbolSpace[sizeof(IMAGEHLP_SYMBOL64) + 260];
    IMAGEHLP_SYMBOL64 *symbol = reinterpret_cast<IMAGEHLP_SYMBOL64 *>(symbolSpace);
    int result = 1;
    HANDLE thread = GetCurrentThread();
    // The limit ends the walk even on a damaged stack that never reaches its end.
    for (int depth = 0; depth < 256; ++depth) {
        if (!stackWalk(IMAGE_FILE_MACHINE_AMD64, process, thread, &frame, &context, nullptr, tableAccess, moduleBase,
                       nullptr)) {
            // Read at once, before another call can change it. No error, or an address that can't
            // be read, counts as the normal end of the stack; names already appended stay in the
            // list either way.
            DWORD error = GetLastError();
            result = (error == 0 || error == ERROR_NOACCESS || error == ERROR_INVALID_ADDRESS) ? 1 : 0;
            break;
        }
        if (frame.AddrPC.Offset == 0) break;
        // Depths 0 to 2 are skipped, so the first name comes from depth 3.
        if (depth < kOwnFrames) continue;
        memset(symbolSpace, 0, sizeof symbolSpace);
        symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
        symbol->MaxNameLength = 260;
        DWORD64 displacement = 0;
        // A frame without a symbol is left out, so neighbours in the list need not have called
        // each other directly.
        if (symFromAddr(process, frame.AddrPC.Offset, &displacement, symbol)) los_appendCopy(names, symbol->Name);
    }
    // Has to come before FreeLibrary, since the function lives in that library.
    symCleanup(process);
    FreeLibrary(lib);
    return result;
}

} // namespace

void installCallingNames() {
    // The current hooks are read first and set again with one changed, so the others stay as they
    // were.
    FrameHooks h = frameHooks();
    h.collectCallingNames = collect;
    setFrameHooks(h);
}
