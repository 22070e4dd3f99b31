// desktop_main.cpp: holds a test display's Wine desktop open. Wine closes a desktop a second
// after its last process has gone, and the next window of a test then starts a new desktop
// process that inherits the test's output pipe and keeps CTest waiting for it. Started once
// per display, detached, this process brings the desktop up, says so by creating the file
// named on its command line, and stays until its Wine server ends.
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
    // Asking for the desktop window connects this process to the desktop and waits until the
    // desktop process has made it.
    if (!GetDesktopWindow()) return 2;
    if (argc > 1) {
        HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready == INVALID_HANDLE_VALUE) return 3;
        CloseHandle(ready);
    }
    for (;;) Sleep(INFINITE);
}
