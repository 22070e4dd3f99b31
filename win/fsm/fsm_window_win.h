// fsm_window_win.h: puts the Win32 window services of the state machine in force (hit tests,
// cursor, arrow keys, help files, debug checks). Called once at start, after the drawing table.
#pragma once

void installFsmWindowServices();
