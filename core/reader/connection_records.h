// connection_records.h: the records of flows, signals and links: each finds or makes its
// connection, reads its route and its block.
#pragma once

struct Process;

namespace reader_detail {
int hFlow();
int hSignal();
int hLink();
int hFilter();
int hSwitch();
// Counts a signal of the kind into the process's start, stop or general signals.
void countInSignal(Process *p, int kind);
} // namespace reader_detail
