// gdi_raii.h: owners of GDI objects and device contexts, and a scope that selects an object into
// a context and puts the previous one back, so every drawing path has one clean-up.
#pragma once
#include <windows.h>

// Deletes the object (pen, brush, font, bitmap, region) it holds.
template <class H> class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(H handle) : handle_(handle) {}
    ~GdiObject() { reset(); }
    GdiObject(const GdiObject &) = delete;
    GdiObject &operator=(const GdiObject &) = delete;
    GdiObject(GdiObject &&other) noexcept : handle_(other.release()) {}
    GdiObject &operator=(GdiObject &&other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    H get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    H release() {
        H h = handle_;
        handle_ = nullptr;
        return h;
    }
    void reset(H handle = nullptr) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    H handle_ = nullptr;
};

using GdiPen = GdiObject<HPEN>;
using GdiBrush = GdiObject<HBRUSH>;
using GdiFont = GdiObject<HFONT>;
using GdiBitmap = GdiObject<HBITMAP>;
using GdiRegion = GdiObject<HRGN>;

// A memory device context, deleted at the end of its scope.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryDc() { reset(); }
    MemoryDc(const MemoryDc &) = delete;
    MemoryDc &operator=(const MemoryDc &) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    HDC release() {
        HDC d = dc_;
        dc_ = nullptr;
        return d;
    }
    void reset() {
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    HDC dc_;
};

// Selects an object into a context; the destructor selects the previous one back. A failed
// selection leaves nothing to restore (ok() tells).
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc) {
        if (dc && object) {
            old_ = SelectObject(dc, object);
            if (old_ == HGDI_ERROR) old_ = nullptr;
        }
    }
    ~Selection() { restore(); }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;
    bool ok() const { return old_ != nullptr; }
    // Puts the previous object back now; true when there was nothing to do or it went back.
    bool restore() {
        if (!old_) return true;
        HGDIOBJ was = SelectObject(dc_, old_);
        old_ = nullptr;
        return was && was != HGDI_ERROR;
    }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// Background colour, text colour and background mode of a context, put back on destruction.
class TextStateSaver {
public:
    explicit TextStateSaver(HDC dc)
        : dc_(dc), background_(GetBkColor(dc)), text_(GetTextColor(dc)), mode_(GetBkMode(dc)) {}
    ~TextStateSaver() {
        if (!dc_) return;
        SetBkColor(dc_, background_);
        SetTextColor(dc_, text_);
        SetBkMode(dc_, mode_);
    }
    TextStateSaver(const TextStateSaver &) = delete;
    TextStateSaver &operator=(const TextStateSaver &) = delete;

private:
    HDC dc_;
    COLORREF background_;
    COLORREF text_;
    int mode_;
};
