// bitmap_picture.cpp: the packed bitmap and the ".bmp" file.
#include "win/frame/bitmap_picture.h"

#include <cstdio>
#include <cstring>

namespace {
// Turns a device-dependent bitmap into one memory block holding header, 256 colours and pixels,
// and writes such a block out as a file. bitmapToDib asks GetDIBits twice: first for the header,
// to learn the size, then for the pixels once the block has grown. writeBmpFile takes that block
// as it stands and only puts the 14-byte file header before it.
enum { DIB_HEADER_AND_COLOURS = 40 + 256 * 4, BMP_FILE_HEADER = 14 };

// Rows of 8-bit indexes padded to whole 32-bit words.
DWORD imageSize(const BITMAPINFOHEADER &h) {
    // A width of 10 gives (80 + 31) / 32 * 4 = 12 bytes a row.
    const DWORD row = ((DWORD)h.biBitCount * (DWORD)h.biWidth + 31) / 32 * 4;
    DWORD size = row * (DWORD)(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    // Compressed data may come out larger than plain rows, so half as much again is allowed: 120
    // bytes become 180.
    if (h.biCompression != BI_RGB) size = size * 3 / 2;
    return size;
}

// Owns the context from here on: every later return puts the old palette back and then releases
// the context.
struct PaletteScope {
    HDC dc;
    HPALETTE old;
    PaletteScope(HDC d, HPALETTE p) : dc(d) {
        old = SelectPalette(dc, p, FALSE);
        RealizePalette(dc);
    }
    ~PaletteScope() {
        SelectPalette(dc, old, FALSE);
        ReleaseDC(nullptr, dc);
    }
};
} // namespace

HGLOBAL bitmapToDib(HBITMAP bitmap, DWORD compression, HPALETTE palette, HDC dc) {
    if (compression == BI_BITFIELDS || !bitmap || !dc) {
        if (dc) ReleaseDC(nullptr, dc);
        return nullptr;
    }
    if (!palette) palette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm)) {
        ReleaseDC(nullptr, dc);
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = compression;
    PaletteScope scope(dc, palette);

    // A fixed block's handle is its address, which is why it can be cast to a pointer without
    // GlobalLock.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, DIB_HEADER_AND_COLOURS);
    if (!block) return nullptr;
    auto *info = static_cast<BITMAPINFO *>((void *)block);
    info->bmiHeader = header;
    GetDIBits(dc, bitmap, 0, (UINT)bm.bmHeight, nullptr, info, DIB_RGB_COLORS);
    // GetDIBits may rewrite the format it was asked for; the picture is 8-bit whatever it says.
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biPlanes = 1;
    // Zero means the full 256 entries at 8 bits, which matches the fixed offset of the pixels.
    info->bmiHeader.biClrUsed = 0;
    info->bmiHeader.biClrImportant = 0;
    info->bmiHeader.biXPelsPerMeter = info->bmiHeader.biYPelsPerMeter = 0;
    const DWORD computed = imageSize(info->bmiHeader);
    // GetDIBits may leave a smaller size or 0 here; the larger of the two sizes the buffer.
    if (info->bmiHeader.biSizeImage < computed) info->bmiHeader.biSizeImage = computed;
    const DWORD size = info->bmiHeader.biSizeImage;

    // GMEM_MOVEABLE lets the fixed block move to a new address, so info is taken anew below. On
    // failure the old block is still valid and must be freed.
    HGLOBAL grown = GlobalReAlloc(block, DIB_HEADER_AND_COLOURS + size, GMEM_MOVEABLE);
    if (!grown) {
        GlobalFree(block);
        return nullptr;
    }
    block = grown;
    info = static_cast<BITMAPINFO *>((void *)block);
    BYTE *pixels = static_cast<BYTE *>((void *)block) + DIB_HEADER_AND_COLOURS;
    if (!GetDIBits(dc, bitmap, 0, (UINT)bm.bmHeight, pixels, info, DIB_RGB_COLORS)) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

int writeBmpFile(const char *path, HGLOBAL dib, FileWriter *w) {
    if (!dib) *w = FileWriter{};
    if (!dib || !fileWriteBegin(w, path)) return 0;
    const auto *info = static_cast<const BITMAPINFOHEADER *>((const void *)dib);
    const SIZE_T blockSize = GlobalSize(dib);
    // The file header field by field: the structure's own layout has padding on some compilers.
    unsigned char header[BMP_FILE_HEADER] = {'B', 'M'};
    auto put32 = [&](int at, DWORD v) {
        // Lowest byte first, as the format wants: 1078 is written as 36 04 00 00 in hexadecimal.
        for (int i = 0; i < 4; ++i) header[at + i] = (unsigned char)(v >> (8 * i));
    };
    put32(2, (DWORD)(blockSize + BMP_FILE_HEADER));
    // Where the pixels begin: 40 + 4 * 256 + 14 = 1078.
    put32(10, info->biSize + 4u * (1u << info->biBitCount) + BMP_FILE_HEADER);
    fileWriteBytes(w, header, sizeof header);
    fileWriteBytes(w, info, blockSize);
    return fileWriteCommit(w);
}
