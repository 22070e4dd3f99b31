// headless_tables.h: stand-ins for every table the core reaches the window side through, so the
// core runs without a front end: nothing is drawn, found or shown. The core's own defaults panic
// (an entry the program never installed); the tests start from these instead, before each test.
#pragma once

void installHeadlessTables();
