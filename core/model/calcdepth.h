// calcdepth.h: the formula engine's recursion depth is an option of the frame, which sets it
// from the command line (frame/calcdepth.h); the engine's includers find it here.
#pragma once
#include "frame/calcdepth.h"
