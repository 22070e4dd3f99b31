// win32err.h: the system's error codes 0 to 6118 with their constant names and English texts.
// The program carries the table itself, so a failed call can be named the same way on every
// system and language the program runs on.
#pragma once
#include <cstddef>
#include <cstdint>

struct Win32ErrorText {
    uint32_t code;
    const char *message;
    const char *name;
};

enum : uint32_t { WIN32_ERROR_END = 0xFFFFFFFFu }; // the code of the row that ends the table
enum { WIN32_ERROR_TEXT_SIZE = 256 };               // the least size of the lookup's buffers

// Ascending by code; the last row has the code WIN32_ERROR_END and empty texts.
extern const Win32ErrorText win32ErrorTable[];
extern const std::size_t win32ErrorTableSize; // rows, the end row included

// Copies the row's message and constant name into the buffers, each of at least
// WIN32_ERROR_TEXT_SIZE characters, cut to fit. The low half of the result is 1 when the code
// is in the table; else it is 0 and both buffers are left empty. The end code is no row.
uint64_t win32_error_text(uint32_t code, char *message, char *name);

// The title of the error box, "<text> : <name> = <code>", cut to size-1 characters. The code is
// shown as a signed number. Returns the buffer.
char *formatLastErrorTitle(char *buffer, std::size_t size, const char *text, const char *name, uint32_t code);

// The box of show_last_error for a code the caller has read: no owner, the title above, the
// message as its text (empty for a code the table lacks). Returns the answer of the box.
int show_win32_error(const char *text, uint32_t code);
