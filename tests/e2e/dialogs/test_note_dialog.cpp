// End to end: "Redigera textnoter" of the diagram's menu opens the note dialog over the
// example's note with its fields and the prefix's TrueType faces; "OK" redraws the note as
// changed, repeated edits keep its lines, "Avbryt" changes nothing and "Ta bort" removes it.
#include <gtest/gtest.h>

#include "e2e.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using q9drive::Box;
using q9drive::Q9;
using Session = e2e::DiagramSession;

const COLORREF kBackground = RGB(235, 235, 156);

void setText(HWND w, const std::wstring &text) {
    SendMessageTimeoutW(w, WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_ABORTIFHUNG, 3000, nullptr);
    SendMessageTimeoutW(w, EM_SETMODIFY, TRUE, 0, SMTO_ABORTIFHUNG, 3000, nullptr);
}

std::vector<std::wstring> comboItems(HWND combo) {
    std::vector<std::wstring> out;
    DWORD_PTR n = 0;
    SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 3000, &n);
    for (int i = 0; i < (int)n; ++i) {
        wchar_t item[256] = L"";
        SendMessageTimeoutW(combo, CB_GETLBTEXT, i, (LPARAM)item, SMTO_ABORTIFHUNG, 3000, nullptr);
        out.push_back(item);
    }
    return out;
}

HWND openNote(Session &r) { return e2e::openFirstNote(r); }

// Pixels of the note's place on the screen that are not the diagram's background.
int notePixels(const Session &r, const e2e::ViewMap &map) {
    int w = 0;
    const std::vector<DWORD> pixels = e2e::clientPixels(r.diagram, &w);
    const POINT a = map.client(110, 1210), b = map.client(690, 1340);
    int n = 0;
    for (int y = std::max(0L, a.y); y < b.y && w && y < (int)(pixels.size() / w); ++y)
        for (int x = std::max(0L, a.x); x < b.x && x < w; ++x)
            if (pixels[(size_t)y * w + x] != e2e::rgbValue(kBackground)) ++n;
    return n;
}

} // namespace

TEST(NoteDialog, EditingTheExampleNoteKeepsItsLinesAndDeletingRemovesIt) {
    e2e::SessionStart how;
    how.tag = L"notedialog";
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    // Notes show from zoom 150 in: the quick zoom over the note.
    e2e::ViewMap map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    const POINT centre = map.client(400, 1275);
    EXPECT_TRUE(e2e::moveMouseUntilShown(*r.q9, r.diagram, r.bar, centre.x, centre.y));
    PostMessageW(r.diagram, WM_COMMAND, 42190, 0);
    ASSERT_TRUE(e2e::idleWithoutBox(*r.q9, r.main));
    map = e2e::readViewMap(*r.q9, r.diagram, r.bar);
    ASSERT_TRUE(map.ok);
    e2e::waitFor([&] { return notePixels(r, map) > 50; });
    const int drawn = e2e::settled(*r.q9, r.main, [&] { return notePixels(r, map); });
    EXPECT_GT(drawn, 50) << "the note is drawn";

    HWND d = openNote(r);
    ASSERT_TRUE(d);
    EXPECT_EQ(Q9::title(d), L"Q9 - Redigera textnot: Anteckning");
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1001)), L"Anteckning");
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1002)), L"Leveranstid: två arbetsdagar.\r\nKontakta kundtjänst vid avvikelse.");
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1003)), L"100");
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1004)), L"1200");
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1005)), L"600");
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1006)), L"150");
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1008)), L"10");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1017)));
    EXPECT_EQ(SendMessageW(GetDlgItem(d, 1021), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(GetDlgItem(d, 1009), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The faces are the prefix's TrueType families, sorted, each once, Arial among them.
    const std::vector<std::wstring> faces = comboItems(GetDlgItem(d, 1007));
    EXPECT_GT(faces.size(), 3u);
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), L"Arial"), faces.end());
    EXPECT_EQ(Q9::title(GetDlgItem(d, 1007)), L"Arial");
    EXPECT_EQ(comboItems(GetDlgItem(d, 1008)).size(), 16u);

    // "Avbryt" changes nothing.
    setText(GetDlgItem(d, 1001), L"Bortglömd");
    PostMessageW(d, WM_COMMAND, 1019, 0);
    ASSERT_TRUE(e2e::waitGone(d));
    d = openNote(r);
    ASSERT_TRUE(d);
    EXPECT_EQ(Q9::title(d), L"Q9 - Redigera textnot: Anteckning");

    // "OK" with a new designation, width and text: the note is drawn anew.
    setText(GetDlgItem(d, 1001), L"Leverans");
    setText(GetDlgItem(d, 1005), L"300");
    setText(GetDlgItem(d, 1002), L"Första raden\r\nAndra raden");
    PostMessageW(d, WM_COMMAND, 1018, 0);
    ASSERT_TRUE(e2e::waitGone(d));
    e2e::waitFor([&] { return notePixels(r, map) < drawn; });
    EXPECT_LT(notePixels(r, map), drawn) << "half the width";
    for (int round = 0; round < 2; ++round) {
        d = openNote(r);
        ASSERT_TRUE(d) << round;
        EXPECT_EQ(Q9::title(d), L"Q9 - Redigera textnot: Leverans");
        EXPECT_EQ(Q9::title(GetDlgItem(d, 1005)), L"300");
        EXPECT_EQ(Q9::title(GetDlgItem(d, 1002)), L"Första raden\r\nAndra raden") << "no empty line added";
        // The second time the text is touched and left as it was.
        if (round == 0) setText(GetDlgItem(d, 1002), Q9::title(GetDlgItem(d, 1002)));
        PostMessageW(d, WM_COMMAND, 1018, 0);
        ASSERT_TRUE(e2e::waitGone(d));
    }

    // "Ta bort": the note is gone from the screen.
    d = openNote(r);
    ASSERT_TRUE(d);
    PostMessageW(d, WM_COMMAND, 1017, 0);
    ASSERT_TRUE(e2e::waitGone(d));
    e2e::waitFor([&] { return notePixels(r, map) == 0; });
    EXPECT_EQ(notePixels(r, map), 0);
    e2e::closeProgram(r);
}

// Ctrl+A selects the whole text of the modal dialog's fields, the name's and the text's.
TEST(NoteDialog, CtrlASelectsTheWholeTextOfEachField) {
    e2e::SessionStart how;
    how.tag = L"notectrla";
    Session r = e2e::startDiagram(how);
    ASSERT_TRUE(r.diagram && r.bar);
    HWND d = openNote(r);
    ASSERT_TRUE(d);
    for (int field : {1001, 1002}) {
        std::wstring shown;
        EXPECT_TRUE(e2e::ctrlASelectsAll(*r.q9, d, GetDlgItem(d, field), &shown)) << field << ": " << e2e::utf8(shown);
    }
    PostMessageW(d, WM_COMMAND, 1019, 0);
    ASSERT_TRUE(e2e::waitGone(d));
    e2e::closeProgram(r);
}
