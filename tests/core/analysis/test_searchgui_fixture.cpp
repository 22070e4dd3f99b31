// test_searchgui_fixture.cpp: the fake list window of the search window tests.
#include "test_searchgui_fixture.h"

#include <cstring>

#include "model/childtable.h"
#include "frame/strlist.h"
#include "list/los.h"

// The view is a set of plain functions that carry no object, so they find the running test's
// window here. SetUp points it at the fixture's member and TearDown clears it.
FakeListWindow *FakeListWindow::current = nullptr;

namespace {
// Valid only between SetUp and TearDown; outside them the pointer is null.
FakeListWindow &fake() { return *FakeListWindow::current; }

// A null list gives no texts, and a null element gives an empty one, so the positions still match
// those in the list.
std::vector<std::string> texts(const Q9List *list) {
    std::vector<std::string> v;
    for (uint32_t i = 0; list && i < list->count; ++i)
        v.push_back(list->elements[i] ? static_cast<const char *>(list->elements[i]) : "");
    return v;
}

// Replaces the whole table, as a refill does. Every row gets one cell per column, empty when the
// row lacks the name: a row with only NAMN and Y gives "" under X. column() relies on this when it
// indexes the cells. Null marks mean that no sort keys are shown.
void vRefill(ctrls *, const Q9List *columns, const Q9List *rows, const Q9List *marks) {
    FakeListWindow &f = fake();
    ++f.refills;
    f.columns = texts(columns);
    f.cells.clear();
    for (uint32_t i = 0; i < rows->count; ++i) {
        std::vector<std::string> line;
        for (const std::string &name : f.columns) {
            const char *entry = lons_find(name.c_str(), static_cast<const Q9List *>(rows->elements[i]));
            line.push_back(entry ? ns_value(entry) : "");
        }
        f.cells.push_back(line);
    }
    f.marks = marks ? texts(marks) : std::vector<std::string>{};
}
void vTitle(ctrls *, const char *t) { fake().titles.push_back(t); }
void vLabel(ctrls *, const char *t) { fake().labels.push_back(t); }
void vEmpty(ctrls *, int e) { fake().emptyPage = e; }
void vInsert(ctrls *, int combo, int index, const char *text) {
    auto &items = fake().combos[combo];
    // An index equal to the size appends. A failed ASSERT leaves this function before the insert,
    // which would be undefined outside the vector.
    ASSERT_LE(index, (int)items.size());
    items.insert(items.begin() + index, text);
}
void vDelete(ctrls *, int combo, int index) {
    auto &items = fake().combos[combo];
    ASSERT_GE(index, 0);
    ASSERT_LT(index, (int)items.size());
    items.erase(items.begin() + index);
}
void vSetText(ctrls *, int combo, const char *text) { fake().texts[combo] = text; }
void vFit(ctrls *, int) {}
void vFocus(ctrls *, int) { ++fake().focus; }
int vShowAll(ctrls *) { return fake().showAll; }
void vSetShowAll(ctrls *, int on) { fake().showAll = on; }
void vFreeze(ctrls *, int on) { fake().frozen = on; }
void vAlign(ctrls *, const char *name, int right) {
    fake().aligned.push_back(std::string(name) + (right ? " right" : " left"));
}
int vSelection(ctrls *) { return fake().selection; }
void vHelp(ctrls *) { ++fake().helpOpened; }
int vExists(Q9Window) { return fake().exists; }
// Both the reader and TearDown may ask for the end, so a second call returns at once. exists is
// cleared before searchWindowGone, so whatever asks during the clean-up already sees a closed
// window.
void vDestroy(Q9Window list) {
    if (!fake().exists) return;
    fake().exists = false;
    searchWindowGone(list);
}
// Hands the loop one typed line per call. It returns 0 without taking a line when the window has
// no client or work is pending, so the lines wait for the queued work.
int vRead(char *buffer, int size, Q9Window list) {
    macro_client *c = searchClient(list);
    FakeListWindow &f = fake();
    if (!c || c->workPending) return 0;
    c->running = 1;
    if (f.typed.empty()) {
        // The user closes the window once every line is typed.
        vDestroy(list);
        return 0;
    }
    // The line goes through "%s" because tests type words such as %n, and a text too long for the
    // buffer is cut. It must be copied before pop_front destroys it.
    std::snprintf(buffer, (std::size_t)size, "%s", f.typed.front().c_str());
    f.typed.pop_front();
    return 1;
}
int vWrite(const char *text, Q9Window) {
    fake().written.push_back(text);
    return 0;
}
void vConsole(Q9Window, macro_client *) {}
} // namespace

void SearchGuiTest::SetUp() {
    ModelTest::SetUp();
    blocks = wallocCount();
    FakeListWindow::current = &fake;
    // The functions are given by position, so their order must follow the members of SearchView.
    // The old view is kept for TearDown.
    previousView = setSearchView(SearchView{vRefill, vTitle, vLabel, vEmpty, vInsert, vDelete, vSetText, vFit, vFocus,
                                            vShowAll, vSetShowAll, vFreeze, vAlign, vSelection, vHelp, vExists,
                                            vDestroy, nullptr, vRead, vWrite, vConsole});
    // The counter outlives a window, so a "No" left by an earlier test would otherwise keep this
    // one from recording.
    resetHistoryCounter();
}

// The order matters: the window ends first, while the fake view, the diagram and the model are
// still there for its clean-up, and the fake's pointer is cleared only after the old view is back.
void SearchGuiTest::TearDown() {
    if (fake.exists) vDestroy(list);
    setSearchGuiOpen(0);
    setSearchGuiWindows(nullptr, nullptr);
    setSearchGuiMarkedCount(0);
    if (registered) removeChild(window);
    setSearchView(previousView);
    FakeListWindow::current = nullptr;
    ModelTest::TearDown();
}

// The caller owns the result and frees it with lolons_free. The texts are copied, so the strings
// may go at once. An empty set or row still asks for room for one element.
Q9List *SearchGuiTest::rowsOf(const std::vector<std::vector<std::string>> &rows) {
    Q9List *set = createlist(rows.size() ? (uint32_t)rows.size() : 1);
    for (const auto &r : rows) {
        Q9List *row = los_create(r.size() ? (uint32_t)r.size() : 1);
        for (const std::string &t : r) los_appendCopy(row, t.c_str());
        appendlist(set, row);
    }
    return set;
}

void SearchGuiTest::registerDiagram() {
    if (registered) return;
    Env *copy = addChild(window);
    ASSERT_TRUE(copy);
    // A bytewise copy: its pointers lead to the same objects as the fixture's env, but a field
    // changed in env later does not reach the copy.
    std::memcpy(static_cast<void *>(copy), env, sizeof(Env));
    registered = true;
}

// Makes the record from a temporary set, which is freed at once because the record keeps its own
// rows. The window handles are set before the record is made and taken back if it fails. Titles,
// labels, boxes and untyped lines from an earlier window are kept.
bool SearchGuiTest::open(const std::vector<std::vector<std::string>> &rows, const char *prefix) {
    registerDiagram();
    Q9List *set = rowsOf(rows);
    ctrls *c = nullptr;
    setSearchGuiWindows(window, list);
    int filled = newSearchRecord(list, window, set, prefix, "C:\\diagram\\Orderflode.q9", &c);
    lolons_free(set);
    if (filled != SEARCH_FILLED) {
        setSearchGuiWindows(nullptr, nullptr);
        return false;
    }
    // A new window has empty combos and the box unticked.
    fake.combos.clear();
    // The clearing must come before showFirstPage, which fills the combo with the item of page 0.
    fake.texts.clear();
    fake.showAll = 0;
    fake.exists = true;
    showFirstPage(c);
    setSearchGuiOpen(1);
    return true;
}

// Returns when the window's loop has ended. The lines are added after any left over, as when
// "stopp" ended an earlier loop before they were used up.
void SearchGuiTest::run(const std::vector<std::string> &lines, const strlist *start) {
    for (const std::string &l : lines) fake.typed.push_back(l);
    runListWindow(list, 0, start);
}

// A column that is not shown gives an empty result, the same as a table without rows.
std::vector<std::string> SearchGuiTest::column(const std::string &name) const {
    std::vector<std::string> v;
    for (std::size_t k = 0; k < fake.columns.size(); ++k)
        if (fake.columns[k] == name)
            for (const auto &row : fake.cells) v.push_back(row[k]);
    return v;
}

std::vector<std::string> SearchGuiTest::boxTitles() const {
    std::vector<std::string> v;
    for (const HostBox &b : host.boxes) v.push_back(b.title);
    return v;
}
