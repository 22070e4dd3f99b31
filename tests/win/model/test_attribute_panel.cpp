// The attribute panel in a test window: the list view mirrors the rows (computed formula values
// included), applying, refusing, the key moves at the ends, and deleting.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "win/model/attribute_panel.h"
#include "model/childtable.h"
#include "host.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/env.h"
#include "model/objects.h"
#include "formula/formula.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {

// One process object with the attributes A, B and the formula SUMMA is put through the panel, and
// the outcome is read from the list view, the edit fields and the row list behind them. The rows
// are a copy of the object's attributes, made after the formula is computed and before the panel
// is created from them. Most tests type into the fields and call the panel's functions directly;
// two go through the dialog procedure of the attribute window. Message boxes are recorded instead
// of shown, so a refusal can be checked by its text.
std::vector<std::string> g_boxes; // "title|text" of every box shown
// Answering OK at once lets the calling code go on without a user.
int boxRecorder(Q9Window, unsigned, const char *title, const char *text) {
    g_boxes.push_back(std::string(title) + "|" + text);
    return Q9_IDOK;
}
void silentBeep(unsigned, unsigned) {}

class AttributePanel : public ::testing::Test {
protected:
    void SetUp() override {
        Q9Host h = defaultHost();
        h.messageBox = boxRecorder;
        h.beep = silentBeep;
        previous_ = setHost(h);
        // The record is global, so boxes from an earlier test would spoil the counts.
        g_boxes.clear();
        WNDCLASSW c{};
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"AttributePanelTest";
        RegisterClassW(&c);
        window = CreateWindowW(L"AttributePanelTest", L"Attribut", WS_OVERLAPPEDWINDOW, 0, 0, 520, 560, nullptr,
                               nullptr, c.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        env = addChild(reinterpret_cast<Q9Window>(window));
        ASSERT_NE(env, nullptr);
        initEnvDefaults(env, reinterpret_cast<Q9Window>(window), nullptr, 1, 0);
        process = newProcess(reinterpret_cast<Q9Window>(window), env, "p1", 10, 10, 110, 60, nullptr);
        // The recalculation below is given only the environment, so the process has to be in its
        // object table to be reached.
        env->objTab[env->nextObj++] = process;
        addObjAttr(process, "A", "5", ATTR_VALUE_ROW, nullptr);
        addObjAttr(process, "B", "7", ATTR_VALUE_ROW, nullptr);
        addObjAttr(process, "SUMMA", "$A + $B", ATTR_FORMULA_ROW, nullptr);
        // This must come before the rows are copied: SUMMA becomes 5 + 7 = 12 here, and the copy
        // takes that value along.
        recalc_all_attributes(env);
        // Each row is itself a list of six texts: number, name, value, sort, formula and comment,
        // in the order of the list view's columns.
        rows = attributesToLolos(process->attributes, createlist(8));
        setAttributeOwner(process);
        createAttributePanel(window, GetModuleHandleW(nullptr), "Attribut", rows, 1, 0);
        list = GetDlgItem(window, ATTR_PANEL_LIST);
    }
    void TearDown() override {
        // The owner is cleared first so that it does not point to the process destroyed below. The
        // rows outlast the window that shows them, and the process goes before its environment.
        setAttributeOwner(nullptr);
        destroyOwnWindow(window);
        lolos_free(rows);
        destroyProcess(process);
        removeChild(reinterpret_cast<Q9Window>(window));
        setHost(previous_);
    }
    // The buffer takes 127 characters and the end, so a longer text comes back cut; tests of long
    // values use rowText instead.
    std::string cell(int line, int column) {
        wchar_t text[128] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(list, LVM_GETITEMTEXTW, line, (LPARAM)&item);
        return fromWide(text);
    }
    std::vector<std::string> line(int i) {
        std::vector<std::string> out;
        for (int j = 0; j < 6; ++j) out.push_back(cell(i, j));
        return out;
    }
    int lines() { return (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); }
    void type(int id, const char *text) { SetDlgItemTextW(window, id, toWide(text).c_str()); }
    std::string fieldText(int id) {
        wchar_t text[128] = L"";
        GetDlgItemTextW(window, id, text, 128);
        return fromWide(text);
    }
    // Index -1 means every line, so the first message clears all selection and focus, and the
    // second sets them on line i alone. The fields are not filled here; tests call
    // showAttributeRow for that.
    void select(int i) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, i, (LPARAM)&item);
    }
    // An element of a row may be null, which is read as an empty text.
    std::string rowText(uint32_t i, uint32_t j) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        return row->elements[j] ? static_cast<const char *>(row->elements[j]) : "";
    }

    Q9Host previous_{};
    HWND window = nullptr, list = nullptr;
    Env *env = nullptr;
    Process *process = nullptr;
    Q9List *rows = nullptr;
};

TEST_F(AttributePanel, ShowsTheRowsWithComputedValues) {
    ASSERT_EQ(lines(), 4);
    EXPECT_EQ(line(0), (std::vector<std::string>{"1", "ID", "p1", "", "", generatedByText()}));
    EXPECT_EQ(line(3), (std::vector<std::string>{"4", "SUMMA", "12", "", "$A + $B", ""}));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, ATTR_PANEL_APPLY)));
    showAttributeRow(window, 3);
    EXPECT_EQ(fieldText(ATTR_PANEL_NAME), "SUMMA");
    EXPECT_EQ(fieldText(ATTR_PANEL_FORMULA), "$A + $B");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, ATTR_PANEL_DELETE)));
    // Showing a row is not an edit. Typing 13 over the computed 12 is, and it stays pending as
    // nothing applies it.
    EXPECT_EQ(attributeRowChanged(window, rows), 0);
    type(ATTR_PANEL_VALUE, "13");
    EXPECT_EQ(attributeRowChanged(window, rows), 1);
}

TEST_F(AttributePanel, ApplyAppendsRefusesAndMarksFormulas) {
    // Storing and warning are separate: "Text" is stored although a box appears. A blank inside a
    // name is allowed, one at its end is not. Each case types the value 9, but a row with a
    // formula does not keep it: Summa2 shows "***", Ref and Text show nothing.
    struct Case {
        const char *name;
        const char *formula;
        bool stored;
        std::string value; // shown in the value column
        std::string box;   // start of the refusal or warning box, "" for none
    } cases[] = {
        {"Kostnad total", "", true, "9", ""},
        {"Slut ", "", false, "", "Information|Ett attribut får inte sluta med ett blanktecken."},
        {" ", "", false, "", "Information|Ett attribut får inte endast innehålla ett blanktecken."},
        {"$X", "", false, "", "Information|Ett attribut får inte börja med ett dollartecken ($)."},
        {"A-B", "", false, "", "Information|Attributet [A-B] innehåller (minst) ett otillåtet tecken [-]."},
        {"Summa2", "#sum $A $B", true, "***", ""},
        {"Summa3", "#sum $A $B-1", false, "", "Information|Högra delen [$B-1] av uttrycket [#sum $A $B-1]"},
        {"Ref", "$A", true, "", ""},
        {"Text", "bara text", true, "", "Felaktig formel|Strängen \"bara text\" kan varken tolkas"},
    };
    for (const Case &c : cases) {
        g_boxes.clear();
        int before = lines();
        // The fields are emptied by hand, as they are only expected to be empty after a row was
        // stored.
        clearAttributeFields(window);
        type(ATTR_PANEL_NAME, c.name);
        type(ATTR_PANEL_VALUE, "9");
        type(ATTR_PANEL_FORMULA, c.formula);
        EXPECT_EQ(applyAttribute(window, rows), c.stored ? 1 : 0) << c.name;
        EXPECT_EQ(lines(), before + (c.stored ? 1 : 0)) << c.name;
        EXPECT_EQ((int)rows->count, lines()) << c.name;
        if (c.stored) {
            EXPECT_EQ(cell(lines() - 1, 0), std::to_string(lines())) << c.name;
            EXPECT_EQ(cell(lines() - 1, 1), c.name);
            EXPECT_EQ(cell(lines() - 1, 2), c.value) << c.name;
            EXPECT_EQ(fieldText(ATTR_PANEL_NAME), "") << c.name;
        }
        if (c.box.empty()) {
            EXPECT_TRUE(g_boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(g_boxes.size(), 1u) << c.name;
            // rfind from position 0 can match only at the start, so 0 means that the box begins
            // with the expected text.
            EXPECT_EQ(g_boxes[0].rfind(c.box, 0), 0u) << g_boxes[0];
        }
    }
    // A formula on line 0 is ignored: "ID" keeps the value field.
    select(0);
    showAttributeRow(window, 0);
    type(ATTR_PANEL_VALUE, "nytt");
    type(ATTR_PANEL_FORMULA, "#sum $A $B");
    EXPECT_EQ(applyAttribute(window, rows), 1);
    EXPECT_EQ(line(0), (std::vector<std::string>{"1", "ID", "nytt", "", "", generatedByText()}));
    EXPECT_EQ(rowText(0, 2), "nytt");
    EXPECT_EQ(rowText(0, 4), "");
}

// The fields hold a long value whole: an edit past its first 127 characters is still an edit
// not applied, which a move to another line asks about.
TEST_F(AttributePanel, AnEditFarIntoALongValueIsPending) {
    const std::string value(300, 'v');
    clearAttributeFields(window);
    type(ATTR_PANEL_NAME, "LÅNG");
    type(ATTR_PANEL_VALUE, value.c_str());
    ASSERT_EQ(applyAttribute(window, rows), 1);
    showAttributeRow(window, lines() - 1);
    EXPECT_EQ(attributeRowChanged(window, rows), 0);
    std::string edited = value;
    // Position 200 lies beyond what a 128-character buffer would hold, and the length stays 300,
    // so only a comparison of the whole text finds the change.
    edited[200] = 'x';
    type(ATTR_PANEL_VALUE, edited.c_str());
    EXPECT_EQ(attributeRowChanged(window, rows), 1);
}

// Every field, the name too, holds as much as the reader takes into that text of a row (a line
// of its buffer less the line feed and the end): a row shown is no edit, "Verkställ" keeps the
// name whole, and an edit at the very end of any field is pending.
TEST_F(AttributePanel, EveryFieldHoldsTheLongestTextTheReaderTakes) {
    const std::size_t longest = ATTR_LINE_SIZE - 2;
    const std::string k(longest, 'k'), s(longest, 's');
    // The names differ only in their last character, so a name cut by one would show. One row has
    // a value and no formula, the other the reverse, since a row with a formula does not keep a
    // typed value.
    const std::string rowsOfTexts[2][5] = {
        {std::string(longest - 1, 'n') + "1", std::string(longest, 'v'), s, "", k},
        {std::string(longest - 1, 'n') + "2", "", s, "$" + std::string(longest - 1, 'f'), k},
    };
    // fieldText would cut these texts at 127 characters. The call returns the number of characters
    // copied without the end, and the string is shortened to that.
    auto whole = [&](int id) {
        std::wstring text(4096, L'\0');
        text.resize((std::size_t)GetDlgItemTextW(window, id, &text[0], (int)text.size()));
        return fromWide(text.c_str());
    };
    // The ids follow the columns of a row from 1 on, as column 0 is the number; hence j + 1 where
    // the row is read.
    const int ids[5] = {ATTR_PANEL_NAME, ATTR_PANEL_VALUE, ATTR_PANEL_SORT, ATTR_PANEL_FORMULA, ATTR_PANEL_COMMENT};
    for (const auto &texts : rowsOfTexts) {
        SCOPED_TRACE(texts[0].substr(longest - 1));
        clearAttributeFields(window);
        for (int j = 0; j < 5; ++j) type(ids[j], texts[j].c_str());
        ASSERT_EQ(applyAttribute(window, rows), 1);
        const int at = lines() - 1;
        for (int j = 0; j < 5; ++j) EXPECT_EQ(rowText((uint32_t)at, (uint32_t)j + 1), texts[j]) << ids[j];
        showAttributeRow(window, at);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(whole(ids[j]), texts[j]) << ids[j];
        EXPECT_EQ(attributeRowChanged(window, rows), 0);
        for (int j = 0; j < 5; ++j) {
            // An empty field gets "x"; in the others the last character is replaced, so the length
            // stays the same. None of the texts ends in x, so the edit always differs.
            std::string edited = texts[j].empty() ? "x" : texts[j];
            edited.back() = 'x';
            type(ids[j], edited.c_str());
            EXPECT_EQ(attributeRowChanged(window, rows), 1) << ids[j];
            // The field is put back so that the next round tests its own edit alone.
            type(ids[j], texts[j].c_str());
        }
        EXPECT_EQ(attributeRowChanged(window, rows), 0);
    }
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
}

TEST_F(AttributePanel, KeyMovesAtTheEndsAndDeleting) {
    select(3);
    showAttributeRow(window, 3);
    attributeSelectNext(window, list, rows); // the last line: nothing
    EXPECT_EQ(fieldText(ATTR_PANEL_NAME), "SUMMA");
    select(0);
    showAttributeRow(window, 0);
    attributeSelectPrevious(window, list, rows);
    EXPECT_EQ(fieldText(ATTR_PANEL_NAME), "ID");
    attributeSelectNext(window, list, rows);
    EXPECT_EQ(fieldText(ATTR_PANEL_NAME), "A");

    // Line 0 cannot be deleted.
    select(0);
    EXPECT_EQ(deleteAttribute(window, rows), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Information|Det går inte att ta bort attributet  ID");
    // Deleting the middle renumbers; deleting the last selects the one before.
    select(1);
    // The lines were ID, A, B, SUMMA. With A gone, B moves up to index 1 and takes number 2, in
    // the list view and in the rows alike.
    EXPECT_NE(deleteAttribute(window, rows), 0);
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(line(1)[0], "2");
    EXPECT_EQ(line(1)[1], "B");
    EXPECT_EQ(rowText(1, 0), "2");
    select(2);
    EXPECT_NE(deleteAttribute(window, rows), 0);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
    EXPECT_EQ(fieldText(ATTR_PANEL_NAME), "B");
}

// The attribute window on a template of its size, owned by a window with an "information" record.
TEST_F(AttributePanel, AttributeWindowAppliesAndHandsBackTheRows) {
    // The three zero words mean no menu, the standard dialog class and no title, and no controls
    // are listed; the dialog procedure makes them.
    struct {
        DLGTEMPLATE head;
        WORD menu, cls, title;
    } t{};
    t.head.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.head.cx = 335;
    t.head.cy = 330;
    int32_t information[4] = {0, 0, 0, 0};
    // The property points to an array on the stack, so it is removed before the test returns.
    SetPropW(window, L"information", information);
    setAttributeCaptions("Artikeltyp Standard", "Artikelnamn:");
    setAttributeInstance(GetModuleHandleW(nullptr));
    AttributeWindowData data{rows, 0};
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.head, window, AttributeListViewProc,
                                             (LPARAM)&data);
    ASSERT_NE(dialog, nullptr);
    wchar_t text[128];
    GetWindowTextW(dialog, text, 128);
    EXPECT_EQ(fromWide(text), "Artikeltyp Standard");
    GetDlgItemTextW(dialog, ATTR_PANEL_TITLE, text, 128);
    // The heading is the caption set above followed by the value of the "ID" row.
    EXPECT_EQ(fromWide(text), "Artikelnamn:  p1");
    SetDlgItemTextW(dialog, ATTR_PANEL_NAME, L"Vikt");
    SetDlgItemTextW(dialog, ATTR_PANEL_VALUE, L"3");
    SendMessageW(dialog, WM_COMMAND, ATTR_PANEL_APPLY, 0);
    // Applying in the dialog leaves its mark in the owner's record, at index 1.
    EXPECT_EQ(information[1], 1);
    ASSERT_EQ(rows->count, 5u);
    EXPECT_EQ(rowText(4, 1), "Vikt");
    SendMessageW(dialog, WM_COMMAND, ATTR_PANEL_OK, 0); // the name field is empty: no question
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(rowText(4, 2), "3");
    // After OK the formula row still holds its computed value.
    EXPECT_EQ(rowText(3, 2), "12");
    destroyOwnWindow(dialog);
    RemovePropW(window, L"information");
}

// Values of any length the record holds come back from the attribute window whole: on "OK",
// and when another field of the row is changed and applied.
TEST_F(AttributePanel, LongTextsSurviveTheAttributeWindow) {
    // Both texts are longer than 127 characters, and the comment ends in "slut" so that a lost end
    // shows.
    const std::string value(300, 'v'), comment = std::string(200, 'k') + "slut";
    addObjAttr(process, "LÅNG", value.c_str(), ATTR_VALUE_ROW, comment.c_str());
    // The rows from SetUp were copied before this attribute existed, so they are replaced;
    // TearDown frees the new ones.
    lolos_free(rows);
    rows = attributesToLolos(process->attributes, createlist(8));
    const uint32_t at = rows->count - 1;
    struct {
        DLGTEMPLATE head;
        WORD menu, cls, title;
    } t{};
    t.head.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.head.cx = 335;
    t.head.cy = 330;
    setAttributeInstance(GetModuleHandleW(nullptr));
    // The second round starts from the rows that the first one handed back, so damage done by a
    // plain OK would also show there.
    for (bool apply : {false, true}) {
        AttributeWindowData data{rows, 0};
        HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.head, window, AttributeListViewProc,
                                                 (LPARAM)&data);
        ASSERT_NE(dialog, nullptr);
        if (apply) {
            HWND dialogList = GetDlgItem(dialog, ATTR_PANEL_LIST);
            LVITEMW item{};
            item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(dialogList, LVM_SETITEMSTATE, at, (LPARAM)&item);
            showAttributeRow(dialog, (int)at);
            // Only the sort field is edited, yet the long value and comment, shown in fields of
            // the same row, must survive the apply.
            SetDlgItemTextW(dialog, ATTR_PANEL_SORT, L"2");
            SendMessageW(dialog, WM_COMMAND, ATTR_PANEL_APPLY, 0);
            EXPECT_EQ(rowText(at, 3), "2");
        }
        SendMessageW(dialog, WM_COMMAND, ATTR_PANEL_OK, 0);
        EXPECT_EQ(rowText(at, 1), "LÅNG");
        EXPECT_EQ(rowText(at, 2), value) << (apply ? "after Verkställ" : "after OK");
        EXPECT_EQ(rowText(at, 5), comment) << (apply ? "after Verkställ" : "after OK");
        destroyOwnWindow(dialog);
    }
    g_boxes.clear();
}

TEST(AttributeFormulaCheck, Forms) {
    // Result 1 stands for a usable expression. A lone reference such as "$A" gives 0, and so does
    // plain text. Messages are compared by their start, and an empty start fits any message, so
    // those rows check the result alone.
    struct Case {
        const char *formula;
        int result;
        const char *message; // start
    } cases[] = {
        {"$A + $B", 1, ""},
        {"#sum $A $B", 1, ""},
        {"@max $p1.A $p2.A", 1, ""},
        {"#sum", 0, "En referens ska inledas med ett dollar-tecken"},
        {"$A", 0, ""},
        {"hej", 0, "Strängen \"hej\" kan varken tolkas som ett uttryck"},
        {"$A $B $C", 0, "Strängen \"$A $B $C\" kan varken tolkas som en beräkning"},
        {"$A $B", 0, "Felaktig användning av funktion"},
    };
    for (const Case &c : cases) {
        char message[512];
        EXPECT_EQ(checkFormulaPart(c.formula, message, sizeof message), c.result) << c.formula;
        EXPECT_EQ(std::string(message).rfind(c.message, 0), 0u) << c.formula << ": " << message;
    }
}

} // namespace
