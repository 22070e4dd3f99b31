// testitems.cpp: a small item-handler library for the tests. It exports the four entry points
// the program calls, and two of its own: the calls it has seen, and the result the next
// InitItemHandler gives. Built without the interface export (Q9_TEST_NO_INTERFACE) it is a
// library that is no item handler.
#include <windows.h>

#include <cstring>

namespace {

char g_calls[256];
int g_initResult = 1;

void record(const char *call) {
    std::size_t used = std::strlen(g_calls);
    const std::size_t length = std::strlen(call);
    if (used + length + 2 < sizeof g_calls) {
        if (used) g_calls[used++] = ' ';
        std::memcpy(g_calls + used, call, length + 1);
    }
}

#if !defined(Q9_TEST_NO_INTERFACE)
int slot(void *, void *) { return 1; }
void *g_table[24];
#endif

} // namespace

extern "C" {

#if !defined(Q9_TEST_NO_INTERFACE)
__declspec(dllexport) void *GetItemHandlerInterface(void *room) {
    record("get");
    for (void *&entry : g_table) entry = reinterpret_cast<void *>(slot);
    if (room) std::memcpy(room, g_table, sizeof g_table);
    return g_table;
}
#endif

__declspec(dllexport) int InitItemHandler() {
    record("init");
    return g_initResult;
}

__declspec(dllexport) int RaiseItemHandler() {
    record("raise");
    return 0;
}

__declspec(dllexport) int KillItemHandler() {
    record("kill");
    return 0;
}

__declspec(dllexport) const char *TestItemsCalls() { return g_calls; }

__declspec(dllexport) void TestItemsSetInitResult(int result) { g_initResult = result; }

} // extern "C"
