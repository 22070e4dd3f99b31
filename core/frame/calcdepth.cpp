// calcdepth.cpp: the calculation depth, one process-wide number.
#include "frame/calcdepth.h"

#include "frame/diag.h"
#include "frame/utility.h"

namespace {
// Holds the depth in one variable, and "already set" is judged by its value alone, so setting 256
// does not count as a change.
int g_calcDepth = CALC_DEPTH_DEFAULT;
}

int getCalcDepth() { return g_calcDepth; }

void setCalcDepth(int depth) {
    if (g_calcDepth != CALC_DEPTH_DEFAULT) Q9_PANIC();
    g_calcDepth = depth;
}

void resetCalcDepth() { g_calcDepth = CALC_DEPTH_DEFAULT; }
