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

// Blocks kept free for everything else the program may still do when something a user feeds
// in (imported attributes, logged lines) asks for more.
enum { WALLOC_RESERVE = 4096 };
// 1 when the blocks can be had with the reserve left over, so that growth driven by outside
// data stops with a refusal well before the limit ends the process.
int wallocHasRoom(int blocks);

// The list library's own formatted box, without owner; the text is cut to 1,024 characters.
int listMessageBox(unsigned flags, const char *title, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
