// calcdepth.h: the formula engine's recursion depth for calculation runs, set once from the
// option -calcdepth after the command line was parsed.
#pragma once

enum { CALC_DEPTH_DEFAULT = 256 };

int getCalcDepth();
// Setting it again once it was changed from 256 is a panic; the value is taken all the same.
void setCalcDepth(int depth);
// Back to 256 without a panic, for tests that parse several command lines.
void resetCalcDepth();
