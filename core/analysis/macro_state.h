// macro_state.h: the engine's one state, shared by its source files only.
#pragma once
#include "analysis/macro.h"

struct MacroEngine {
    Q9List *files = nullptr;   // loaded files (macro_frame in the loaded role)
    Q9List *clients = nullptr; // never more than one
    int32_t clientCounter = 0;
    int startMark = 0;
};

MacroEngine &macroEngine();
void freeLoadedFile(macro_frame *file);
