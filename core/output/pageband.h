// pageband.h: the page header and footer of every print: one line of text (name, date, time)
// with the page number, and a rule. The diagram report and the list printer share them; they
// differ in the name item (the report adds its title) and in the room the header takes.
#pragma once
#include "output/pagedevice.h"

enum {
    BAND_TEXT_MAX = 127,
    HEADER_NAME = 1,
    HEADER_DATE = 2,
    HEADER_TIME = 4,
    HEADER_PAGE = 8,
    FOOTER_NAME = 16,
    FOOTER_DATE = 32,
    FOOTER_TIME = 64,
    FOOTER_PAGE = 128,
    BANDS_ALTERNATE = 256,
};

// How much the header takes off the top of the printable rectangle, in halves of its line
// height: the report's 3h + h/2, the list printer's 4h.
enum { HEADER_ROOM_REPORT = 7, HEADER_ROOM_LIST = 8 };

struct PageBand {
    char text[BAND_TEXT_MAX + 1];
    Q9Rect area;
    PageFont font;
    int lineHeight, averageWidth;
};

// What the name, date and time items show. title: the report's title, NULL for none.
struct BandTexts {
    const char *name;
    const char *title;
    const char *date; // "yyyy-MM-dd" in the user's locale
    const char *time; // "HH:mm"
};

// Makes the band's font and text and its place, and takes its room off the margins. Flags 0
// set up nothing. 1 when done, 0 when the font cannot be made.
int setupHeaderBand(PageDevice *device, PageBand *band, int flags, const BandTexts &texts, Q9Rect *margins,
                    int headerRoom);
int setupFooterBand(PageDevice *device, PageBand *band, int flags, const BandTexts &texts, Q9Rect *margins);
// Paints the band on the page: 1 when done (always for flags 0), 0 when its font cannot be
// selected.
int paintHeaderBand(PageDevice *device, const PageBand &band, int flags, int page, int state);
int paintFooterBand(PageDevice *device, const PageBand &band, int flags, int page, int state);
// Deletes the band's font when it has one: 1 when there was none or it was deleted.
int deleteBandFont(PageDevice *device, PageBand *band);
