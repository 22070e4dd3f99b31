// object_kinds.h: the kind numbers of diagram objects, stored in files and handed to peers; here
// in the frame so the drawing board's symbols and the state machine's events may name them too.
#pragma once
#include <cstdint>

enum Q9Kind : int32_t {
    PIPE_Q9 = 1,
    PROCESS_Q9 = 2,
    BORDER_Q9 = 3,
    MARGIN_Q9 = 4,
    EVENT_Q9 = 5,
    SECOND_STORE_Q9 = 6, // a second "lager" row of the kind table; no object has it
    SIGNAL_Q9 = 7,
    STORE_Q9 = 8,
    TERMINAL_Q9 = 9,
    RESOURCE_Q9 = 10,
    LINK_Q9 = 11,
    REFERENCE_Q9 = 12,
    TEXTNOTE_Q9 = 13,
};
