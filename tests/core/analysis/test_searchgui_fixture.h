// test_searchgui_fixture.h: a list window without a window: a fake view that records what the
// bookkeeping shows (the table of the last refill, titles, labels, the combos' items), a reader
// that hands out typed lines and closes the window when they run out, and the diagram of the
// model fixture registered as the shown diagram.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "analysis/searchgui.h"
#include "analysis/searchgui_commands.h"
#include "test_model_fixture.h"

using Cells = std::vector<std::vector<std::string>>;

struct FakeListWindow {
    bool exists = false;
    int refills = 0;
    std::vector<std::string> columns; // of the last refill
    Cells cells;                      // its rows, a text per column
    std::vector<std::string> marks;   // its sort keys, when it showed them
    std::vector<std::string> titles, labels;
    int emptyPage = -1;
    std::map<int, std::vector<std::string>> combos;
    std::map<int, std::string> texts; // the edit fields
    int showAll = 0, frozen = 0, helpOpened = 0, focus = 0;
    std::vector<std::string> aligned; // "NAME right" / "NAME left"
    int selection = -1;
    std::deque<std::string> typed;
    std::vector<std::string> written;
    static FakeListWindow *current;
};

class SearchGuiTest : public ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows from "NAME=value" texts.
    static Q9List *rowsOf(const std::vector<std::vector<std::string>> &rows);
    // Opens the window on the rows (the record, page 0 shown); true when it opened.
    bool open(const std::vector<std::vector<std::string>> &rows, const char *prefix = nullptr);
    // Types the lines into the window's loop, which runs until they are used up; the window
    // is closed then.
    void run(const std::vector<std::string> &lines, const strlist *start = nullptr);
    // The column of the last refill, top to bottom.
    std::vector<std::string> column(const std::string &name) const;
    std::vector<std::string> boxTitles() const;
    // Registers the fixture's diagram as a window of the table (its Env copied there).
    void registerDiagram();

    FakeListWindow fake;
    Q9Window list = fakeWindow(0x2000);
    SearchView previousView{};
    bool registered = false;
    int blocks = 0;
};
