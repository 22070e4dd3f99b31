// modal_depth.cpp: the count of running modal loops.
#include "frame/modal_depth.h"

namespace {
int g_depth = 0;
}

ModalLoopScope::ModalLoopScope() { ++g_depth; }

ModalLoopScope::~ModalLoopScope() { --g_depth; }

int modalLoopDepth() { return g_depth; }
