// bitmap_picture.h: a picture of a diagram window as a Windows bitmap file: the captured
// device-dependent bitmap becomes a packed 8-bit device-independent bitmap (header, 256-entry
// colour table, bottom-up rows padded to 4 bytes), which is written behind a file header.
#pragma once
#include <windows.h>

#include "frame/filewriter.h"

// The packed bitmap in one fixed global block the caller frees (GlobalFree), or NULL. The
// palette (NULL: the default one) is selected into the context for the conversion and the old
// one put back; the context is released at the end (ReleaseDC(NULL, dc)). Compression 3 (bit
// fields) is refused.
HGLOBAL bitmapToDib(HBITMAP bitmap, DWORD compression, HPALETTE palette, HDC dc);
// Writes the file header and the packed bitmap through the writer: 1 when the file holds the
// whole picture; 0 otherwise (no bitmap: the writer's error is 0), the old file as it was.
int writeBmpFile(const char *path, HGLOBAL dib, FileWriter *writer);
