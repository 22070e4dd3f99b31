// output_iface.h: output and exchange as the frame calls them: the postprocessors (core), the
// text commands by window message, the print module's leak report, and opening documents, mail
// addresses and registered programs through the shell.
#pragma once
#include <windows.h>

#include "output/postproc.h"

// The window side of the text commands and the postprocessors, and the frame's copy-data and
// memory-report entries, installed at start.
void installOutputServices();
// The shell openers live in openReference.h; included here for the callers of this header.
#include "win/frame/openReference.h"
