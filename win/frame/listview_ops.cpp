// listview_ops.cpp: the list-view operations.
#include "win/frame/listview_ops.h"

#include <commctrl.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "list/alloc.h"
#include "list/los.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

bool isList(HWND list) { return list && IsWindow(list); }

const char *str(const Q9List *list, uint32_t i) { return static_cast<const char *>(list->elements[i]); }

// The text cut to at most max characters, for the wide API.
std::wstring wideCut(const char *text, std::size_t max) {
    if (!text) return std::wstring();
    std::size_t n = std::strlen(text);
    if (n <= max) return toWide(text);
    std::string cut(text, max);
    return toWide(cut.c_str());
}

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
            c.iImage = -1;
        }
        if (SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)at, (LPARAM)&c) < 0) return 0;
    }
    return 1;
}

// A list window's cell is cut at 2,047 characters. The cells of a fill go through one buffer:
// Windows-1252 gives one UTF-16 unit per byte.
constexpr std::size_t kLongText = 255; // longer texts the system may measure by their beginnings

// Texts measured in the list's font with one device context, each distinct text once.
class TextWidths {
public:
    explicit TextWidths(HWND list) : list_(list) {
        HFONT font = (HFONT)SendMessageW(list, WM_GETFONT, 0, 0);
        if (font && (dc_ = GetDC(list))) old_ = SelectObject(dc_, font);
    }
    ~TextWidths() {
        if (!dc_) return;
        SelectObject(dc_, old_);
        ReleaseDC(list_, dc_);
    }
    TextWidths(const TextWidths &) = delete;
    TextWidths &operator=(const TextWidths &) = delete;
    bool ready() const { return dc_ != nullptr; }
    int of(const std::wstring &text) {
        auto known = widths_.find(text);
        if (known != widths_.end()) return known->second;
        SIZE size{};
        const int width = GetTextExtentPoint32W(dc_, text.c_str(), (int)text.size(), &size) ? size.cx : 0;
        widths_.emplace(text, width);
        return width;
    }

private:
    HWND list_;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::unordered_map<std::wstring, int> widths_;
};

struct CellWriter {
    std::vector<wchar_t> buffer;
    ColumnTexts *texts = nullptr;
    TextWidths widths;

    CellWriter(HWND list, ColumnTexts *collect, int columns) : widths(list) {
        if (!collect) return;
        collect->columns.clear();
        if (!widths.ready()) return;
        texts = collect;
        texts->columns.resize((std::size_t)columns);
    }
    void set(HWND list, int item, int column, const char *text, std::size_t length, bool stays = true) {
        if (length > LISTVIEW_TEXT_MAX) length = LISTVIEW_TEXT_MAX;
        if (buffer.size() < length + 1) buffer.resize(length + 1);
        int n = length ? MultiByteToWideChar(1252, 0, text, (int)length, buffer.data(), (int)length) : 0;
        if (n < 0) n = 0;
        buffer[(std::size_t)n] = L'\0';
        LVITEMW it{};
        it.iSubItem = column;
        it.pszText = buffer.data();
        SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)item, (LPARAM)&it);
        if (texts && stays && n > 0 && column >= 0 && (std::size_t)column < texts->columns.size()) measure(column, n);
    }
    void measure(int column, int n) {
        const std::wstring cell(buffer.data(), (std::size_t)n);
        texts->columns[(std::size_t)column].take(cell, widths.of(cell));
    }
};

// The item keeps the index of its row in what the list was filled from: an item deleted from
// the view leaves the others pointing at their own rows.
// A fill that knows the count passes it (at), saving a message per item.
int appendItem(HWND list, int row, int at = -1) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at >= 0 ? at : (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    it.pszText = const_cast<wchar_t *>(L"");
    it.lParam = (LPARAM)(row < 0 ? it.iItem : row);
    return (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
}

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
using ColumnsByName = std::map<std::string, std::vector<int>, std::less<>>;
ColumnsByName columnsByName(HWND list) {
    ColumnsByName byName;
    int n = columnCount(list);
    for (int j = 0; j < n; ++j) byName[headerText(list, j)].push_back(j);
    return byName;
}

void fillNamed(HWND list, const Q9List *row, int index, const ColumnsByName &byName, CellWriter &cells, int at = -1) {
    int item = appendItem(list, index, at);
    if (item < 0 || !row) return;
    for (uint32_t k = 0; k < row->count; ++k) {
        const char *entry = str(row, k);
        const char *eq = entry ? std::strchr(entry, '=') : nullptr;
        if (!eq) continue;
        auto found = byName.find(std::string_view(entry, (std::size_t)(eq - entry)));
        if (found == byName.end()) continue;
        // A later entry of the name gives the cell its text: only the text that stays is measured.
        bool later = false;
        for (uint32_t m = k + 1; cells.texts && !later && m < row->count; ++m) {
            const char *other = str(row, m);
            later = other && std::strncmp(other, entry, (std::size_t)(eq - entry) + 1) == 0;
        }
        for (int column : found->second) cells.set(list, item, column, eq + 1, std::strlen(eq + 1), !later);
    }
}

const char *settingOf(const Q9List *settings, const std::string &name) {
    return settings ? lons_find(name.c_str(), settings) : nullptr;
}

// A stored width: 'b' and digits anywhere in the setting (after the name), saturating.
int storedWidth(const char *setting) {
    const char *eq = setting ? std::strchr(setting, '=') : nullptr;
    for (const char *p = eq ? std::strchr(eq, 'b') : nullptr; p; p = std::strchr(p + 1, 'b')) {
        if (p[1] < '0' || p[1] > '9') continue;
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

// The width the header needs to draw the column's text uncut: the text in the header's own font
// (the system font when it has none), its margin on either side, and room for an image with its
// margins when the column's format has one. The system's fit counts less than the header then
// draws with, so a fitted column ended its header text in "...".
int headerFitWidth(HWND list, int column) {
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    if (!header) return 0;
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!SendMessageW(header, HDM_GETITEMW, (WPARAM)column, (LPARAM)&item)) return 0;
    const std::wstring text = toWide(headerText(list, column).c_str());
    int width = 0;
    if (HDC dc = GetDC(header)) {
        HFONT font = (HFONT)SendMessageW(header, WM_GETFONT, 0, 0);
        HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
        SIZE size{};
        if (GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size)) width = size.cx;
        SelectObject(dc, old);
        ReleaseDC(header, dc);
    }
    const int margin = (int)SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0);
    width += 2 * margin;
    HIMAGELIST images = (HIMAGELIST)SendMessageW(header, HDM_GETIMAGELIST, 0, 0);
    int icon = 0, iconHeight = 0;
    if ((item.fmt & HDF_IMAGE) && images && ImageList_GetIconSize(images, &icon, &iconHeight)) width += icon + 2 * margin;
    return width;
}

// A column fitted by the system, widened where its header would be cut.
int fitColumn(HWND list, int column) {
    if (!SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)column, LVSCW_AUTOSIZE_USEHEADER)) return 0;
    const int least = headerFitWidth(list, column);
    if ((int)SendMessageW(list, LVM_GETCOLUMNWIDTH, (WPARAM)column, 0) < least)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)column, least);
    return 1;
}

// Fitting columns of many rows. The system's fit measures every cell, each with a device context
// of its own; here each distinct text of a column is measured once with one context in the list's
// font, and only the widest cells of each column go into a hidden list view with the same font,
// images, styles and columns, which the system fits: the same widths for a fraction of the work.
// Texts longer than the system may read whole go in too, since it may measure their beginnings.
constexpr int kProbeItems = 200;

struct ColumnScan {
    int column = 0;
    ColumnTexts::Column texts;
};

// The measure must be the list's own: the winners measured by the list agree.
bool measuresAgree(HWND list, const std::vector<ColumnScan> &scans) {
    for (const ColumnScan &scan : scans)
        if (scan.texts.any &&
            (int)SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)scan.texts.widestText.c_str()) != scan.texts.widest)
            return false;
    return true;
}

// The column's cells measured; false when the list's measure cannot be matched.
bool scanColumns(HWND list, std::vector<ColumnScan> &scans) {
    TextWidths widths(list);
    if (!widths.ready()) return false;
    const int items = listViewItemCount(list);
    std::vector<wchar_t> text(LISTVIEW_TEXT_MAX + 1);
    for (ColumnScan &scan : scans) {
        for (int i = 0; i < items; ++i) {
            LVITEMW it{};
            it.iSubItem = scan.column;
            it.pszText = text.data();
            it.cchTextMax = (int)text.size();
            text[0] = L'\0';
            const std::size_t n = (std::size_t)SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)&it);
            if (n == 0) continue;
            std::wstring cell = n + 1 >= text.size() ? toWide(listViewCellText(list, i, scan.column).c_str())
                                                     : std::wstring(text.data(), n);
            scan.texts.take(cell, widths.of(cell));
        }
    }
    return measuresAgree(list, scans);
}

// A hidden list view like the list, holding the columns with the candidates of the scans.
HWND probeOf(HWND list, const std::vector<ColumnScan> &scans) {
    const int n = columnCount(list);
    HWND probe = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT | LVS_SHAREIMAGELISTS, 0, 0, 400, 300,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!probe) return nullptr;
    SendMessageW(probe, WM_SETFONT, (WPARAM)SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
    SendMessageW(probe, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessageW(probe, LVM_SETIMAGELIST, LVSIL_SMALL, SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0), probeHeader = (HWND)SendMessageW(probe, LVM_GETHEADER, 0, 0);
    if (header && probeHeader) {
        SendMessageW(probeHeader, WM_SETFONT, (WPARAM)SendMessageW(header, WM_GETFONT, 0, 0), FALSE);
        SendMessageW(probeHeader, HDM_SETIMAGELIST, 0, SendMessageW(header, HDM_GETIMAGELIST, 0, 0));
        SendMessageW(probeHeader, HDM_SETBITMAPMARGIN, (WPARAM)SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0), 0);
    }
    std::vector<wchar_t> text(LISTVIEW_TEXT_MAX + 1);
    for (int j = 0; j < n; ++j) {
        LVCOLUMNW c{};
        c.mask = LVCF_FMT | LVCF_TEXT | LVCF_IMAGE | LVCF_WIDTH;
        c.pszText = text.data();
        c.cchTextMax = (int)text.size();
        text[0] = L'\0';
        if (!SendMessageW(list, LVM_GETCOLUMNW, (WPARAM)j, (LPARAM)&c)) c.mask = LVCF_TEXT;
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = j;
        if (SendMessageW(probe, LVM_INSERTCOLUMNW, (WPARAM)j, (LPARAM)&c) != j) {
            destroyOwnWindow(probe);
            return nullptr;
        }
    }
    std::vector<std::vector<const std::wstring *>> candidates;
    std::size_t rows = 0;
    for (const ColumnScan &scan : scans) {
        std::vector<const std::wstring *> these;
        if (scan.texts.any) these.push_back(&scan.texts.widestText);
        for (const std::wstring &text : scan.texts.longTexts) these.push_back(&text);
        rows = std::max(rows, these.size());
        candidates.push_back(these);
    }
    for (std::size_t i = 0; i < rows; ++i) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = (int)i;
        it.pszText = const_cast<wchar_t *>(L"");
        if (SendMessageW(probe, LVM_INSERTITEMW, 0, (LPARAM)&it) != (LRESULT)i) {
            destroyOwnWindow(probe);
            return nullptr;
        }
    }
    for (std::size_t k = 0; k < scans.size(); ++k)
        for (std::size_t i = 0; i < candidates[k].size(); ++i) {
            LVITEMW it{};
            it.iSubItem = scans[k].column;
            it.pszText = const_cast<wchar_t *>(candidates[k][i]->c_str());
            SendMessageW(probe, LVM_SETITEMTEXTW, (WPARAM)i, (LPARAM)&it);
        }
    return probe;
}

// The columns fitted as fitColumn fits them, in their order. The last column the system fits in
// the list itself: its fit takes the room left of the list's width.
void fitColumns(HWND list, const std::vector<int> &columns, const ColumnTexts *texts) {
    const int last = columnCount(list) - 1;
    const bool known = texts && (int)texts->columns.size() == last + 1;
    std::vector<ColumnScan> scans;
    for (int column : columns)
        if (column >= 0 && column < last)
            scans.push_back(ColumnScan{column, known ? texts->columns[(std::size_t)column] : ColumnTexts::Column{}});
    HWND probe = nullptr;
    // A short list the system fits sooner than a hidden list is made.
    if (!scans.empty() && listViewItemCount(list) >= kProbeItems &&
        (known ? measuresAgree(list, scans) : scanColumns(list, scans)))
        probe = probeOf(list, scans);
    for (int column : columns) {
        if (!probe || column == last) {
            fitColumn(list, column);
            continue;
        }
        if (!SendMessageW(probe, LVM_SETCOLUMNWIDTH, (WPARAM)column, LVSCW_AUTOSIZE_USEHEADER)) continue;
        int width = (int)SendMessageW(probe, LVM_GETCOLUMNWIDTH, (WPARAM)column, 0);
        const int least = headerFitWidth(list, column);
        SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)column, width < least ? least : width);
    }
    if (probe) destroyOwnWindow(probe);
}

int scaled(int position, int savedMaximum, int maximum) {
    if (maximum == savedMaximum) return position;
    if (savedMaximum == 0) return 0;
    return (int)((long long)position * maximum / savedMaximum);
}

} // namespace

void ColumnTexts::Column::take(const std::wstring &text, int width) {
    if (text.size() > kLongText) longTexts.push_back(text);
    if (any && width <= widest) return;
    any = true;
    widest = width;
    widestText = text;
}

std::string listViewCellText(HWND list, int item, int column) {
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

std::string headerText(HWND list, int column) {
    wchar_t text[LISTVIEW_TEXT_MAX + 1] = L"";
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = LISTVIEW_TEXT_MAX + 1;
    if (!SendMessageW(list, LVM_GETCOLUMNW, (WPARAM)column, (LPARAM)&c)) return std::string();
    return fromWide(text);
}

int columnOfName(HWND list, const char *name) {
    if (!isList(list) || !name) return -1;
    int n = columnCount(list);
    for (int j = 0; j < n; ++j)
        if (headerText(list, j) == name) return j;
    return -1;
}

int listViewItemCount(HWND list) { return isList(list) ? (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0; }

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

namespace {
int deleteAllColumns(HWND list) {
    if (!isList(list)) return 0;
    for (int j = columnCount(list) - 1; j >= 0; --j) SendMessageW(list, LVM_DELETECOLUMN, (WPARAM)j, 0);
    return 1;
}
} // namespace

int deleteAllItems(HWND list) { return isList(list) && SendMessageW(list, LVM_DELETEALLITEMS, 0, 0) ? 1 : 0; }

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
        c.fmt = value[1] == 'n' || value[1] == 'N' ? LVCFMT_RIGHT : LVCFMT_LEFT;
        SendMessageW(list, LVM_SETCOLUMNW, (WPARAM)j, (LPARAM)&c);
    }
    return 1;
}

// Plain rows (the attribute panel's values, which have any length) go in whole.
int fillRows(HWND list, const Q9List *rows) {
    if (!isList(list) || !rows) return 0;
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        int item = appendItem(list, (int)i);
        if (item < 0) return 0;
        for (uint32_t k = 0; row && k < row->count; ++k) setListViewCellText(list, item, (int)k, str(row, k));
    }
    return 1;
}

int fillRowsByColumnName(HWND list, const Q9List *rows, ColumnTexts *texts) {
    if (texts) texts->columns.clear();
    if (!isList(list) || !rows) return 0;
    const ColumnsByName byName = columnsByName(list);
    // Texts of a list that had items already would not be all of its texts.
    CellWriter cells(list, listViewItemCount(list) == 0 ? texts : nullptr, columnCount(list));
    // Room for every item at once, not grown item by item.
    const int start = listViewItemCount(list);
    SendMessageW(list, LVM_SETITEMCOUNT, (WPARAM)(start + (int)rows->count), 0);
    for (uint32_t i = 0; i < rows->count; ++i)
        fillNamed(list, static_cast<const Q9List *>(rows->elements[i]), (int)i, byName, cells, start + (int)i);
    return 1;
}

int fillRow(HWND list, const Q9List *row, int index) {
    if (!isList(list)) return 0;
    CellWriter cells(list, nullptr, 0);
    fillNamed(list, row, index, columnsByName(list), cells);
    return 1;
}

int rowOfItem(HWND list, int item) {
    if (!isList(list) || item < 0) return -1;
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    if (!SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&it)) return -1;
    return (int)it.lParam;
}

int setColumnWidth(HWND list, int column, const Q9List *settings, const ColumnTexts *texts) {
    if (!isList(list)) return 0;
    // A width the user dragged stands as it is, also narrower than the header.
    int width = storedWidth(settingOf(settings, headerText(list, column)));
    if (width >= 0) return SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)column, width) ? 1 : 0;
    if (column < 0 || column >= columnCount(list)) return fitColumn(list, column);
    fitColumns(list, {column}, texts);
    return 1;
}

int autoSizeColumns(HWND list, const Q9List *settings, const ColumnTexts *texts) {
    if (!isList(list)) return 0;
    int n = columnCount(list);
    if (n == 0) return 1;
    int width = storedWidth(settingOf(settings, headerText(list, 0)));
    // The list windows' sort images stand on the header; a list with row images has them there too.
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    HIMAGELIST images = header ? (HIMAGELIST)SendMessageW(header, HDM_GETIMAGELIST, 0, 0) : nullptr;
    if (width < 0 && images) {
        // The sort image sits in the first column's header: its width is counted in.
        width = stringWidth(list, headerText(list, 0));
        int items = listViewItemCount(list);
        std::vector<ColumnScan> first{ColumnScan{0, {}}};
        const bool known = texts && (int)texts->columns.size() == n;
        if (known) first[0].texts = texts->columns[0];
        if (items > 0 && (known ? measuresAgree(list, first) : scanColumns(list, first))) {
            if (first[0].texts.widest > width) width = first[0].texts.widest;
        } else {
            for (int i = 0; i < items; ++i) {
                int w = stringWidth(list, cellText(list, i, 0));
                if (w > width) width = w;
            }
        }
        int icon = 0, iconHeight = 0;
        ImageList_GetIconSize(images, &icon, &iconHeight);
        width += 3 * icon;
        const int least = headerFitWidth(list, 0);
        if (width < least) width = least;
    }
    std::vector<int> fitted;
    if (width >= 0)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, width);
    else
        fitted.push_back(0);
    for (int j = 1; j < n; ++j) {
        const int stored = storedWidth(settingOf(settings, headerText(list, j)));
        if (stored >= 0)
            SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)j, stored);
        else
            fitted.push_back(j);
    }
    fitColumns(list, fitted, texts);
    return 1;
}

int autoSizeColumnsPlain(HWND list) {
    if (!isList(list)) return 0;
    std::vector<int> all((std::size_t)columnCount(list));
    for (std::size_t j = 0; j < all.size(); ++j) all[j] = (int)j;
    fitColumns(list, all, nullptr);
    return 1;
}

int readListView(HWND list, Q9List *headers, Q9List *rows) {
    if (!isList(list) || !headers || !rows) return 0;
    if (!headerNames(list, headers)) return 0;
    int n = (int)headers->count, items = listViewItemCount(list);
    for (int i = 0; i < items; ++i) {
        Q9List *row = los_create(n ? (uint32_t)n : 1);
        if (!row) return 0;
        for (int j = 0; j < n; ++j) los_appendCopy(row, cellText(list, i, j).c_str());
        if (!appendlist(rows, row)) {
            los_freeDeep(row);
            return 0;
        }
    }
    return 1;
}

ScrollState getScrollState(HWND list, int horizontal) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    if (isList(list)) GetScrollInfo(list, horizontal ? SB_HORZ : SB_VERT, &si);
    return ScrollState{(int)si.cbSize, (int)si.fMask, si.nMin, si.nMax, (int)si.nPage, si.nPos, si.nTrackPos};
}

void setScrollState(HWND list, const ScrollState &horizontal, const ScrollState &vertical) {
    if (!isList(list)) return;
    ScrollState h = getScrollState(list, 1), v = getScrollState(list, 0);
    int dx = scaled(horizontal.position, horizontal.maximum, h.maximum);
    int rows = scaled(vertical.position, vertical.maximum, v.maximum);
    RECT r{};
    r.left = LVIR_BOUNDS;
    int itemHeight = listViewItemCount(list) > 0 && SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&r) ? r.bottom - r.top : 0;
    if (dx || rows) SendMessageW(list, LVM_SCROLL, (WPARAM)dx, (LPARAM)(rows * itemHeight));
}
