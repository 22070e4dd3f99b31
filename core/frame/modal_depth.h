// modal_depth.h: how many modal loops of the program are running now (message boxes, modal
// dialogs, file and print dialogs, a macro's box). Whatever arrives from outside while one runs
// (a text command, a posted close) must not change what the loop's owner holds.
#pragma once

// Raised for the life of one modal loop; the loops nest.
struct ModalLoopScope {
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope &) = delete;
    ModalLoopScope &operator=(const ModalLoopScope &) = delete;
};

// 0 when no modal loop of the program runs.
int modalLoopDepth();
