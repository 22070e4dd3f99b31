// pageband.cpp: page header and footer.
#include "output/pageband.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps the text within BAND_TEXT_MAX characters by cutting what does not fit: after 120
// characters, 7 more go in. A null addition adds nothing.
void append(char *text, const char *more) {
    size_t n = std::strlen(text);
    if (n < BAND_TEXT_MAX) std::snprintf(text + n, BAND_TEXT_MAX + 1 - n, "%s", more ? more : "");
}

// The band's text from its three items; shift 0 for the header bits, 4 for the footer's.
void bandText(char *text, int flags, int shift, const BandTexts &t) {
    // The footer bits are the header bits times 16, so a shift of 4 turns HEADER_DATE (2) into
    // FOOTER_DATE (32). The page number is left to paint, as it changes with the page.
    text[0] = '\0';
    if (flags & (HEADER_NAME << shift)) {
        append(text, t.name);
        if (t.title && *t.title) {
            append(text, " - ");
            append(text, t.title);
        }
    }
    if (flags & (HEADER_DATE << shift)) {
        append(text, "  ");
        append(text, t.date);
    }
    if (flags & (HEADER_TIME << shift)) {
        append(text, "  ");
        append(text, t.time);
    }
}

// Overwrites band->font without deleting the old one, which is the caller's task. On failure the
// handle is 0, and paint then refuses the band.
int makeFont(PageDevice *device, PageBand *band) {
    PageFontChoice wanted{9, 300, false, false, "Times New Roman"};
    band->font = device->createFont(wanted);
    if (!band->font) return 0;
    // The metrics call names no font, so the new one is selected around it and the earlier
    // selection is put back.
    PageFont before = device->selectFont(band->font);
    if (!before) {
        device->deleteFont(band->font);
        band->font = 0;
        return 0;
    }
    PageFontMetrics m = device->metrics();
    device->selectFont(before);
    band->lineHeight = m.lineHeight;
    band->averageWidth = m.averageWidth;
    return 1;
}

int paint(PageDevice *device, const PageBand &band, int flags, int pageBit, int page, int state, const Q9Rect &textArea,
          int ruleY) {
    char line[BAND_TEXT_MAX + 32];
    // State 1 puts the number last and aligns the line right; other states put it first without
    // that alignment.
    if (flags & pageBit) {
        if (!band.text[0]) std::snprintf(line, sizeof line, "%d", page);
        else if (state == 1) std::snprintf(line, sizeof line, "%s        %d", band.text, page);
        else std::snprintf(line, sizeof line, "%d        %s", page, band.text);
    } else {
        std::snprintf(line, sizeof line, "%s", band.text);
    }
    // A band without a font counts as a failed selection, so nothing is drawn.
    PageFont before = band.font ? device->selectFont(band.font) : 0;
    if (!before) return 0;
    device->draw(line, std::strlen(line), textArea, PD_SINGLELINE | (state == 1 ? (unsigned)PD_RIGHT : 0u));
    device->rule(band.area.left, ruleY, band.area.right, ruleY);
    device->selectFont(before);
    return 1;
}

} // namespace

int setupHeaderBand(PageDevice *device, PageBand *band, int flags, const BandTexts &texts, Q9Rect *margins,
                    int headerRoom) {
    if (!flags) return 1;
    if (!device || !makeFont(device, band)) return 0;
    int h = band->lineHeight;
    bandText(band->text, flags, 0, texts);
    // The area must be taken before the top moves. With top 100 and h 40 it runs from 140 to 200,
    // and a headerRoom of 8 then moves the top to 260.
    band->area = Q9Rect{margins->left, margins->top + h, margins->right, margins->top + 2 * h + h / 2};
    // Multiplying before halving keeps the half line of an odd room: 7 * 40 / 2 is 140, not 120.
    margins->top += headerRoom * h / 2;
    return 1;
}

int setupFooterBand(PageDevice *device, PageBand *band, int flags, const BandTexts &texts, Q9Rect *margins) {
    if (!flags) return 1;
    if (!device || !makeFont(device, band)) return 0;
    int h = band->lineHeight;
    bandText(band->text, flags, 4, texts);
    // With bottom 3000 and h 40 the band runs from 2880 to 3000, and the new bottom is 2840, one
    // line clear of it.
    band->area = Q9Rect{margins->left, margins->bottom - 3 * h, margins->right, margins->bottom};
    margins->bottom -= 4 * h;
    return 1;
}

int paintHeaderBand(PageDevice *device, const PageBand &band, int flags, int page, int state) {
    if (!flags) return 1;
    return paint(device, band, flags, HEADER_PAGE, page, state, band.area, band.area.bottom);
}

int paintFooterBand(PageDevice *device, const PageBand &band, int flags, int page, int state) {
    if (!flags) return 1;
    // The text takes the lower two of the band's three line heights, leaving one below the rule at
    // the band's top.
    Q9Rect text{band.area.left, band.area.bottom - 2 * band.lineHeight, band.area.right, band.area.bottom};
    return paint(device, band, flags, FOOTER_PAGE, page, state, text, band.area.top);
}

int deleteBandFont(PageDevice *device, PageBand *band) {
    if (!band->font) return 1;
    int ok = device && device->deleteFont(band->font);
    // Cleared even when the deletion fails, so a repeated call finds no font and returns 1.
    band->font = 0;
    return ok;
}
