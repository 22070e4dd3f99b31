// area_records.h: the records of the area objects (border, process, event, resource,
// reference, terminal, store, note): each finds or makes its object and reads its block.
#pragma once

namespace reader_detail {
int hBorder();
int hProcess();
int hEvent();
int hResource();
int hReference();
int hTerminal();
int hStore();
int hNote();
} // namespace reader_detail
