// print_device.cpp: printing on a printer device context.
#include "win/output/print_device.h"

#include <cstring>
#include <string>

#include "win/wtext.h"

namespace {

// Carries the page printer's calls to a GDI device context. Text is read as code page 1252, one
// byte to one UTF-16 unit, and the PD_ bits become DT_ flags; measuring and drawing share both
// conversions, so they lay out the same text alike. Metrics, measuring and drawing use the font
// currently selected in the DC, so selectFont has to come first. A document runs from
// startDocument through startPage and endPage for each page to endDocument.
std::wstring wide(const char *text, size_t length) {
    std::wstring w(length, L'\0');
    if (length) MultiByteToWideChar(1252, 0, text, (int)length, &w[0], (int)length);
    return w;
}

// The family of each face printing asks for: where the face is missing the system then gives one
// of its kind (a serif face for Times New Roman) rather than its default sans face.
BYTE familyOf(const char *face) {
    static const struct {
        const char *face;
        BYTE family;
    } families[] = {{"Times New Roman", FF_ROMAN}, {"Courier", FF_MODERN}};
    for (const auto &f : families)
        if (face && std::strcmp(face, f.face) == 0) return f.family;
    // A null face, or one that differs even in case from the table, ends up here.
    return FF_DONTCARE;
}

// Each bit is translated on its own, so combinations carry over and a bit without a line here is
// dropped.
UINT drawFlags(unsigned how) {
    // No prefix: an '&' in a text is printed, not taken for an underline.
    UINT flags = DT_NOPREFIX;
    if (how & PD_WORDBREAK) flags |= DT_WORDBREAK;
    if (how & PD_EXPANDTABS) flags |= DT_EXPANDTABS;
    if (how & PD_SINGLELINE) flags |= DT_SINGLELINE;
    if (how & PD_RIGHT) flags |= DT_RIGHT;
    if (how & PD_CENTER) flags |= DT_CENTER;
    if (how & PD_WORD_ELLIPSIS) flags |= DT_WORD_ELLIPSIS;
    return flags;
}

} // namespace

PageCaps GdiPageDevice::caps() {
    // The values reach PageCaps by position, so their order must follow its fields; a swap would
    // still compile.
    return PageCaps{GetDeviceCaps(dc_, LOGPIXELSX),      GetDeviceCaps(dc_, LOGPIXELSY),
                    GetDeviceCaps(dc_, PHYSICALWIDTH),   GetDeviceCaps(dc_, PHYSICALHEIGHT),
                    GetDeviceCaps(dc_, PHYSICALOFFSETX), GetDeviceCaps(dc_, PHYSICALOFFSETY),
                    GetDeviceCaps(dc_, HORZRES),         GetDeviceCaps(dc_, VERTRES)};
}

PageFont GdiPageDevice::createFont(const PageFontChoice &wanted) {
    // A negative height asks for the character height without internal leading: 12 points at 600
    // dots per inch give -100.
    int height = -MulDiv(wanted.points, GetDeviceCaps(dc_, LOGPIXELSY), 72);
    HFONT font = CreateFontW(height, 0, 0, 0, wanted.weight, wanted.italic, FALSE, FALSE, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             (wanted.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | familyOf(wanted.face),
                             toWide(wanted.face).c_str());
    return (PageFont)font;
}

PageFont GdiPageDevice::selectFont(PageFont font) {
    HGDIOBJ before = SelectObject(dc_, (HGDIOBJ)font);
    // HGDI_ERROR is not null, so it is turned into 0 lest it pass for a font. The earlier font is
    // returned so the caller can select it again.
    return before == HGDI_ERROR ? 0 : (PageFont)before;
}

bool GdiPageDevice::deleteFont(PageFont font) { return DeleteObject((HGDIOBJ)font) != 0; }

PageFontMetrics GdiPageDevice::metrics() {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    return PageFontMetrics{(int)tm.tmHeight, (int)tm.tmAveCharWidth};
}

Q9Rect GdiPageDevice::measure(const char *text, size_t length, const Q9Rect &area, unsigned how) {
    std::wstring w = wide(text, length);
    RECT r{area.left, area.top, area.right, area.bottom};
    // DT_CALCRECT draws nothing and adjusts the rectangle instead: wrapped text keeps its width
    // and moves the bottom edge.
    DrawTextW(dc_, w.c_str(), (int)w.size(), &r, drawFlags(how) | DT_CALCRECT);
    return Q9Rect{r.left, r.top, r.right, r.bottom};
}

bool GdiPageDevice::draw(const char *text, size_t length, const Q9Rect &area, unsigned how) {
    std::wstring w = wide(text, length);
    RECT r{area.left, area.top, area.right, area.bottom};
    return DrawTextW(dc_, w.c_str(), (int)w.size(), &r, drawFlags(how)) != 0;
}

bool GdiPageDevice::rule(int x1, int y1, int x2, int y2) {
    // LineTo leaves out its end point, so a rule from x 0 to 100 covers 0 to 99.
    return MoveToEx(dc_, x1, y1, nullptr) && LineTo(dc_, x2, y2);
}

bool GdiPageDevice::startDocument(const char *name) {
    // Kept in a local because info holds only a pointer to the text, which must last until
    // StartDocW returns.
    std::wstring documentName = toWide(name);
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = documentName.c_str();
    info.lpszDatatype = L"raw";
    return StartDocW(dc_, &info) > 0;
}

// GDI reports failure here as zero or a negative code, so a test for non-zero would take some
// errors for success.
bool GdiPageDevice::endDocument() { return EndDoc(dc_) > 0; }
bool GdiPageDevice::startPage() { return StartPage(dc_) > 0; }
bool GdiPageDevice::endPage() { return EndPage(dc_) > 0; }
