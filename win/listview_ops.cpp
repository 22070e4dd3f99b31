// listview_ops.cpp: the list-view operations.
#include "listview_ops.h"

#include <commctrl.h>

#include <cstring>
#include <map>
#include <vector>

#include "list/alloc.h"
#include "list/los.h"
#include "wtext.h"

namespace {

// Wraps the list-view messages for the program: narrow text is widened on the way into the control
// and narrowed again on the way out. Columns go in first, since the fill by column name matches
// entries against the headers present at that moment; rows follow, then the widths. Settings are
// texts looked up by a column's header and give its alignment and its stored width. Nothing is
// kept between calls, as everything is asked of the control itself. For a window that is gone
// columnCount is 0, so loops over the columns do not run.
bool isList(HWND list) { return list && IsWindow(list); }

const char *str(const Q9List *list, uint32_t i) { return static_cast<const char *>(list->elements[i]); }

// The text cut to at most max characters, for the wide API.
std::wstring wideCut(const char *text, std::size_t max) {
    if (!text) return std::wstring();
    std::size_t n = std::strlen(text);
    if (n <= max) return toWide(text);
    // The limit counts narrow characters, before the conversion: with a maximum of 2,047, a text
    // of 2,050 loses its last three.
    std::string cut(text, max);
    return toWide(cut.c_str());
}

// New columns go after those already there, so a second call extends the header instead of
// replacing it. If an insertion fails the answer is 0, and the columns inserted before it stay.
int insertNamed(HWND list, const Q9List *names, bool images) {
    if (!isList(list) || !names) return 0;
    int at = columnCount(list);
    for (uint32_t i = 0; i < names->count; ++i, ++at) {
        std::wstring text = wideCut(str(names, i), LISTVIEW_HEADER_MAX);
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH | LVCF_FMT;
        c.fmt = LVCFMT_LEFT | (images ? LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT : 0);
        c.cx = LISTVIEW_DEFAULT_WIDTH;
        c.pszText = const_cast<wchar_t *>(text.c_str());
        c.iSubItem = at;
        if (images) {
            c.mask |= LVCF_IMAGE;
            // -1 means no image; LVCF_IMAGE has to be in the mask for the control to read the
            // field at all.
            c.iImage = -1;
        }
        if (SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)at, (LPARAM)&c) < 0) return 0;
    }
    return 1;
}

// A list window's cell is cut at 2,047 characters; plain rows (the attribute panel's values,
// which have any length) go in whole.
void setCell(HWND list, int item, int column, const char *text, bool whole = false) {
    std::wstring w = whole ? toWide(text ? text : "") : wideCut(text, LISTVIEW_TEXT_MAX);
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = const_cast<wchar_t *>(w.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)item, (LPARAM)&it);
}

// The item keeps the index of its row in what the list was filled from: an item deleted from
// the view leaves the others pointing at their own rows.
int appendItem(HWND list, int row) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    it.pszText = const_cast<wchar_t *>(L"");
    // A negative row means the caller has no row number to give, and the item's own position is
    // kept instead.
    it.lParam = (LPARAM)(row < 0 ? it.iItem : row);
    return (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
}

// Reads into a fixed buffer, so a longer cell comes back cut at LISTVIEW_TEXT_MAX;
// listViewCellText reads a cell of greater length.
std::string cellText(HWND list, int item, int column) {
    wchar_t text[LISTVIEW_TEXT_MAX + 1] = L"";
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = text;
    it.cchTextMax = LISTVIEW_TEXT_MAX + 1;
    SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)item, (LPARAM)&it);
    return fromWide(text);
}

// The columns of every header, by name.
std::map<std::string, std::vector<int>> columnsByName(HWND list) {
    std::map<std::string, std::vector<int>> byName;
    int n = columnCount(list);
    // Headers may repeat a name; each such column is kept, and fillNamed then writes the value
    // into all of them.
    for (int j = 0; j < n; ++j) byName[headerText(list, j)].push_back(j);
    return byName;
}

void fillNamed(HWND list, const Q9List *row, int index, const std::map<std::string, std::vector<int>> &byName) {
    // The item is added before the row is looked at, so a null row still gives an empty line.
    int item = appendItem(list, index);
    if (item < 0 || !row) return;
    for (uint32_t k = 0; k < row->count; ++k) {
        const char *entry = str(row, k);
        // Only the first '=' splits the entry: "a=b=c" puts "b=c" in column "a". An entry without
        // '=' or without a column of its name is passed over.
        const char *eq = entry ? std::strchr(entry, '=') : nullptr;
        if (!eq) continue;
        auto found = byName.find(std::string(entry, (std::size_t)(eq - entry)));
        if (found == byName.end()) continue;
        for (int column : found->second) setCell(list, item, column, eq + 1);
    }
}

const char *settingOf(const Q9List *settings, const std::string &name) {
    return settings ? lons_find(name.c_str(), settings) : nullptr;
}

// A stored width: 'b' and digits anywhere in the setting (after the name), saturating.
int storedWidth(const char *setting) {
    // The search starts at '=', so a 'b' in the column's name is not taken for a width. For
    // "ab1=nb120" the result is 120, not 1.
    const char *eq = setting ? std::strchr(setting, '=') : nullptr;
    for (const char *p = eq ? std::strchr(eq, 'b') : nullptr; p; p = std::strchr(p + 1, 'b')) {
        if (p[1] < '0' || p[1] > '9') continue;
        // The early return at the ceiling also keeps the sum from overflowing on a long run of
        // digits: "b40000" gives 32767.
        long long width = 0;
        for (const char *d = p + 1; *d >= '0' && *d <= '9'; ++d)
            if ((width = width * 10 + (*d - '0')) > 32767) return 32767;
        return (int)width;
    }
    return -1;
}

int stringWidth(HWND list, const std::string &text) {
    std::wstring w = toWide(text.c_str());
    return (int)SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)w.c_str());
}

// Carries a scroll position over to a list of another length: position 50 of a saved maximum 200
// becomes 25 when the maximum is 100. Equal maxima are tested first, so two zeros keep the
// position and never reach the division.
int scaled(int position, int savedMaximum, int maximum) {
    if (maximum == savedMaximum) return position;
    if (savedMaximum == 0) return 0;
    return (int)((long long)position * maximum / savedMaximum);
}

} // namespace

std::string listViewCellText(HWND list, int item, int column) {
    // The buffer doubles until the text fits with room to spare. With 256 places a length of 254
    // is accepted, but 255 fills the buffer and may be a cut text, so it is read again with 512.
    // At 16,777,216 places whatever was read is returned.
    for (std::size_t room = 256;; room *= 2) {
        std::wstring text(room, L'\0');
        LVITEMW it{};
        it.iSubItem = column;
        it.pszText = &text[0];
        it.cchTextMax = (int)room;
        const std::size_t n = (std::size_t)SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)item, (LPARAM)&it);
        if (n + 1 < room || room >= ((std::size_t)1 << 24)) return fromWide(text.c_str());
    }
}

void setListViewCellText(HWND list, int item, int column, const char *text) {
    std::wstring w = toWide(text ? text : "");
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = const_cast<wchar_t *>(w.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)item, (LPARAM)&it);
}

// A column that cannot be read gives the same empty string as a column without a title.
std::string headerText(HWND list, int column) {
    wchar_t text[LISTVIEW_TEXT_MAX + 1] = L"";
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = LISTVIEW_TEXT_MAX + 1;
    if (!SendMessageW(list, LVM_GETCOLUMNW, (WPARAM)column, (LPARAM)&c)) return std::string();
    return fromWide(text);
}

// The comparison is exact, case included, and the leftmost of several equal headers wins.
int columnOfName(HWND list, const char *name) {
    if (!isList(list) || !name) return -1;
    int n = columnCount(list);
    for (int j = 0; j < n; ++j)
        if (headerText(list, j) == name) return j;
    return -1;
}

int listViewItemCount(HWND list) { return isList(list) ? (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0; }

// Probes column after column until the control refuses one, at most LISTVIEW_COLUMNS_MAX times;
// columns beyond that limit are not counted.
int columnCount(HWND list) {
    if (!isList(list)) return 0;
    int n = 0;
    for (; n < LISTVIEW_COLUMNS_MAX; ++n) {
        LVCOLUMNW c{};
        c.mask = LVCF_FMT;
        if (!SendMessageW(list, LVM_GETCOLUMNW, (WPARAM)n, (LPARAM)&c)) break;
    }
    return n;
}

// Adds to the names already in the list rather than replacing them. On a failure the names added
// so far remain, so the caller must still free them.
int headerNames(HWND list, Q9List *names) {
    if (!isList(list) || !names) return 0;
    int n = columnCount(list);
    for (int j = 0; j < n; ++j) {
        wchar_t text[LISTVIEW_TEXT_MAX + 1] = L"";
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = text;
        c.cchTextMax = LISTVIEW_TEXT_MAX + 1;
        if (!SendMessageW(list, LVM_GETCOLUMNW, (WPARAM)j, (LPARAM)&c)) return 0;
        if (!los_appendCopy(names, fromWide(text).c_str())) return 0;
    }
    return 1;
}

int deleteAllColumns(HWND list) {
    if (!isList(list)) return 0;
    // Runs from the last column to the first: a deletion moves the later columns down one index,
    // and a loop going upwards would skip every second one.
    for (int j = columnCount(list) - 1; j >= 0; --j) SendMessageW(list, LVM_DELETECOLUMN, (WPARAM)j, 0);
    return 1;
}

int deleteAllItems(HWND list) { return isList(list) && SendMessageW(list, LVM_DELETEALLITEMS, 0, 0) ? 1 : 0; }

// Answers 1 for a live window, whatever the two deletions answered.
int clearListView(HWND list) {
    if (!isList(list)) return 0;
    deleteAllColumns(list);
    deleteAllItems(list);
    return 1;
}

int insertColumns(HWND list, const Q9List *names) { return insertNamed(list, names, false); }
int insertImageColumns(HWND list, const Q9List *names) { return insertNamed(list, names, true); }

int setColumnSortTypes(HWND list, const Q9List *settings) {
    if (!isList(list)) return 0;
    int n = columnCount(list);
    for (int j = 0; j < n; ++j) {
        const char *setting = settingOf(settings, headerText(list, j));
        const char *value = setting ? std::strchr(setting, '=') : nullptr;
        if (!value) continue;
        LVCOLUMNW c{};
        c.mask = LVCF_FMT;
        // The first character after '=' decides: 'n' or 'N' aligns right, and anything else, an
        // empty value included, aligns left. A column without a setting keeps the alignment it
        // has.
        c.fmt = value[1] == 'n' || value[1] == 'N' ? LVCFMT_RIGHT : LVCFMT_LEFT;
        SendMessageW(list, LVM_SETCOLUMNW, (WPARAM)j, (LPARAM)&c);
    }
    return 1;
}

int fillRows(HWND list, const Q9List *rows) {
    if (!isList(list) || !rows) return 0;
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        int item = appendItem(list, (int)i);
        if (item < 0) return 0;
        // Cells go by position, entry k into column k. A null row leaves an empty line, so the
        // rows after it still get their places.
        for (uint32_t k = 0; row && k < row->count; ++k) setCell(list, item, (int)k, str(row, k) ? str(row, k) : "", true);
    }
    return 1;
}

int fillRowsByColumnName(HWND list, const Q9List *rows) {
    if (!isList(list) || !rows) return 0;
    // The headers are read once for all the rows; they must not change while the rows go in.
    auto byName = columnsByName(list);
    for (uint32_t i = 0; i < rows->count; ++i)
        fillNamed(list, static_cast<const Q9List *>(rows->elements[i]), (int)i, byName);
    return 1;
}

int fillRow(HWND list, const Q9List *row, int index) {
    if (!isList(list)) return 0;
    fillNamed(list, row, index, columnsByName(list));
    return 1;
}

// Gives the row number stored by appendItem, not the place in the view: after item 2 of five is
// deleted, item 2 answers 3. -1 means no such item.
int rowOfItem(HWND list, int item) {
    if (!isList(list) || item < 0) return -1;
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    if (!SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&it)) return -1;
    return (int)it.lParam;
}

int setColumnWidth(HWND list, int column, const Q9List *settings) {
    if (!isList(list)) return 0;
    // A stored width of 0 is a width like any other and hides the column; only -1, no width
    // stored, lets the control fit the column to its header and cells.
    int width = storedWidth(settingOf(settings, headerText(list, column)));
    return SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)column, width >= 0 ? width : LVSCW_AUTOSIZE_USEHEADER) ? 1
                                                                                                                 : 0;
}

int autoSizeColumns(HWND list, const Q9List *settings) {
    if (!isList(list)) return 0;
    int n = columnCount(list);
    if (n == 0) return 1;
    int width = storedWidth(settingOf(settings, headerText(list, 0)));
    // The first column is measured by hand only when the list has small images and no width is
    // stored for it.
    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    if (width < 0 && images) {
        // The sort image sits in the first column's header: its width is counted in.
        width = stringWidth(list, headerText(list, 0));
        int items = listViewItemCount(list);
        for (int i = 0; i < items; ++i) {
            int w = stringWidth(list, cellText(list, i, 0));
            if (w > width) width = w;
        }
        int icon = 0, iconHeight = 0;
        RECT r{};
        // LVM_GETITEMRECT reads the wanted part from the left field before it overwrites the
        // rectangle. Without items there is nothing to measure, and the image list gives the
        // icon's size.
        r.left = LVIR_ICON;
        if (items > 0 && SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&r))
            icon = r.right - r.left;
        else
            ImageList_GetIconSize(images, &icon, &iconHeight);
        // Three icon widths are added to the widest text: 80 pixels of text with a 16-pixel icon
        // make 128.
        width += 3 * icon;
    }
    if (width >= 0)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, width);
    else
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    for (int j = 1; j < n; ++j) setColumnWidth(list, j, settings);
    return 1;
}

int autoSizeColumnsPlain(HWND list) {
    if (!isList(list)) return 0;
    int n = columnCount(list);
    for (int j = 0; j < n; ++j) SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)j, LVSCW_AUTOSIZE_USEHEADER);
    return 1;
}

int readListView(HWND list, Q9List *headers, Q9List *rows) {
    if (!isList(list) || !headers || !rows) return 0;
    if (!headerNames(list, headers)) return 0;
    // The column count is taken from the headers list after the names were added, so that list has
    // to be empty on entry. Rows read before a failure stay in the rows list.
    int n = (int)headers->count, items = listViewItemCount(list);
    for (int i = 0; i < items; ++i) {
        Q9List *row = los_create(n ? (uint32_t)n : 1);
        if (!row) return 0;
        for (int j = 0; j < n; ++j) los_appendCopy(row, cellText(list, i, j).c_str());
        if (!appendlist(rows, row)) {
            // The row belongs to the rows list only once it has been added; until then it has to
            // be freed here.
            los_freeDeep(row);
            return 0;
        }
    }
    return 1;
}

// For a window that is gone the range, page and positions are all zero.
ScrollState getScrollState(HWND list, int horizontal) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    if (isList(list)) GetScrollInfo(list, horizontal ? SB_HORZ : SB_VERT, &si);
    return ScrollState{(int)si.cbSize, (int)si.fMask, si.nMin, si.nMax, (int)si.nPage, si.nPos, si.nTrackPos};
}

// LVM_SCROLL moves by a distance from where the list stands, so the saved position is reached only
// from the top left. Call it after the rows and widths are in place, since the maxima depend on
// them.
void setScrollState(HWND list, const ScrollState &horizontal, const ScrollState &vertical) {
    if (!isList(list)) return;
    ScrollState h = getScrollState(list, 1), v = getScrollState(list, 0);
    int dx = scaled(horizontal.position, horizontal.maximum, h.maximum);
    int rows = scaled(vertical.position, vertical.maximum, v.maximum);
    RECT r{};
    r.left = LVIR_BOUNDS;
    int itemHeight = listViewItemCount(list) > 0 && SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&r) ? r.bottom - r.top : 0;
    // The vertical position counts rows in report view, while the message wants pixels: row 10
    // with 20-pixel lines is 200. An empty list has height 0 and does not move vertically.
    if (dx || rows) SendMessageW(list, LVM_SCROLL, (WPARAM)dx, (LPARAM)(rows * itemHeight));
}
