// alloc.h: the counting allocator every subsystem allocates through. New blocks are filled with
// 0xCD; a failed allocation, an impossible size, too many live blocks or a surplus free ends the
// process, so callers never see a NULL block.
#pragma once
#include <cstddef>

enum { WMALLOC_LIMIT = 0xC000 }; // outstanding blocks allowed

void *wmalloc2(std::size_t n);
void *wcalloc(std::size_t count, std::size_t size);
char *wstrdup(const char *text);
void wfree(void *block);

// Blocks handed out and not yet freed.
int wallocCount();

// The list library's own formatted box, without owner; the text is cut to 1,024 characters.
int listMessageBox(unsigned flags, const char *title, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
