// searchGUI_sortmarks.cpp: the sort marks of the list window: the first three sort keys' images
// on their columns' headers.
#include "win/analysis/searchGUI_sortmarks.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "win/frame/listview_ops.h"

namespace {
// The header draws a column's mark only with HDF_IMAGE, which not every list view passes on from
// LVCFMT_IMAGE: the header items are given their image and format here as well.
void markHeader(HWND listView, int column, int image) {
    HWND header = (HWND)SendMessageW(listView, LVM_GETHEADER, 0, 0);
    if (!header) return;
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!SendMessageW(header, HDM_GETITEMW, (WPARAM)column, (LPARAM)&item)) return;
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt = image >= 0 ? item.fmt | HDF_IMAGE | HDF_BITMAP_ON_RIGHT : item.fmt & ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
    item.iImage = image;
    SendMessageW(header, HDM_SETITEMW, (WPARAM)column, (LPARAM)&item);
}
} // namespace

void showSortMarks(HWND listView, const Q9List *sortKeys, const Q9List *sortTypes, const ColumnTexts *texts) {
    if (!listView || !sortKeys) return;
    int n = columnCount(listView);
    for (int j = 0; j < n; ++j) {
        LVCOLUMNW col{};
        col.mask = LVCF_IMAGE;
        if (SendMessageW(listView, LVM_GETCOLUMNW, (WPARAM)j, (LPARAM)&col) && col.iImage < 0) markHeader(listView, j, -1);
    }
    for (uint32_t k = 0; k < sortKeys->count && k < 3; ++k) {
        const char *key = static_cast<const char *>(sortKeys->elements[k]);
        const char *eq = key ? std::strchr(key, '=') : nullptr;
        if (!eq) continue;
        std::string name(key, (std::size_t)(eq - key));
        int image = 2 * (int)k + (eq[1] == 'a' ? 0 : 1);
        for (int j = 0; j < n; ++j) {
            if (headerText(listView, j) != name) continue;
            LVCOLUMNW col{};
            col.mask = LVCF_FMT;
            SendMessageW(listView, LVM_GETCOLUMNW, (WPARAM)j, (LPARAM)&col);
            col.mask = LVCF_FMT | LVCF_IMAGE;
            col.fmt = (col.fmt & LVCFMT_JUSTIFYMASK) | LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT;
            col.iImage = image;
            SendMessageW(listView, LVM_SETCOLUMNW, (WPARAM)j, (LPARAM)&col);
            markHeader(listView, j, image);
            setColumnWidth(listView, j, sortTypes, texts);
        }
    }
}
