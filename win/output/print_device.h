// print_device.h: the page device over a printer device context, through the wide API. Each
// Windows-1252 byte becomes one UTF-16 unit, so lengths and split positions carry over.
#pragma once
#include <windows.h>

#include "output/pagedevice.h"

class GdiPageDevice : public PageDevice {
public:
    explicit GdiPageDevice(HDC dc) : dc_(dc) {}
    HDC dc() const { return dc_; }

    PageCaps caps() override;
    PageFont createFont(const PageFontChoice &wanted) override;
    PageFont selectFont(PageFont font) override;
    bool deleteFont(PageFont font) override;
    PageFontMetrics metrics() override;
    Q9Rect measure(const char *text, size_t length, const Q9Rect &area, unsigned how) override;
    bool draw(const char *text, size_t length, const Q9Rect &area, unsigned how) override;
    bool rule(int x1, int y1, int x2, int y2) override;
    bool startDocument(const char *name) override;
    bool endDocument() override;
    bool startPage() override;
    bool endPage() override;

private:
    HDC dc_;
};
