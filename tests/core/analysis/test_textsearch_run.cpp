// test_textsearch_run.cpp: the search of "Sök" as the window runs it: on the diagram the window
// was opened for, with every hit line one block and a budget that ends the rows short of the
// allocator's limit with a box saying how many were kept (a diagram at the reader's limits, a
// small one with one long text file); the boxes that qualify the result come before the list;
// a diagram closed while a box stands ends the search without touching its objects.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../../bench/bench_file.h" // the diagram at the reader's limits
#include "analysis/reports.h"
#include "analysis/reports_rows.h"
#include "analysis/textsearch.h"
#include "dialogs/tabbed_dialog.h"
#include "model/childtable.h"
#include "frame/strlist.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/properties.h"
#include "test_reader_fixture.h"

namespace {

// What the list window was given when it opened.
struct Shown {
    Q9Window diagram = nullptr;
    std::vector<std::string> names;   // NAMN of every row
    std::size_t boxesBefore = 0;      // boxes shown before the list opened
    int peak = 0;                     // blocks in use with the window's copy of the rows
    std::vector<std::string> commands;
};
std::vector<Shown> *g_shown = nullptr;

void recordList(Q9Window diagram, Q9Instance, Q9List *rows, strlist *commands, const char *) {
    Shown s;
    s.diagram = diagram;
    s.boxesBefore = TestHost::current()->boxes.size();
    // The window keeps a compact copy of every row, as the real one does.
    Q9List *copy = createlist(rows->count ? rows->count : 1);
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        const char *name = lons_find("NAMN", row);
        s.names.push_back(name ? name + 5 : "");
        appendlist(copy, compactRowCopy(row));
    }
    s.peak = wallocCount();
    freeCompactRows(copy);
    for (int32_t i = 0; commands && i < commands->count; ++i) s.commands.push_back(commands->items[i]);
    g_shown->push_back(s);
}

// Boxes pass through the test's host; the hook may close a diagram while one stands.
std::function<void(const std::string &text)> g_duringBox;
Q9Host g_hosted;
int hookedBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    int answer = g_hosted.messageBox(owner, flags, title, text);
    if (g_duringBox) g_duringBox(text ? text : "");
    return answer;
}

int g_convertCalls = 0;
int g_convertAnswer = 0;
int convertWritingNothing(const char *, char **, int, int, int, int) {
    ++g_convertCalls;
    return g_convertAnswer;
}
int folderIn(char *buffer, std::size_t size) {
    std::string d = makeTempFolder("textsearch-run-private");
    std::snprintf(buffer, size, "%s", d.c_str());
    return 1;
}
int copyInto(const char *from, const char *to) {
    writeFile(to, readFile(from));
    return 1;
}
void removeFolder(const char *path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string lines(int n, const char *what) {
    std::string t;
    for (int i = 1; i <= n; ++i) t += std::string(what) + " " + std::to_string(i) + "\r\n";
    return t;
}

int shownCount(const std::vector<HostBox> &boxes, const char *part) {
    int n = 0;
    for (const HostBox &b : boxes) n += b.text.find(part) != std::string::npos;
    return n;
}

const char kStopped[] = "Sökningen stoppades efter ";

class TextSearchRun : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        openDiagram();
        g_shown = &shown;
        ReportWindows windows = reportWindows();
        windows.openListWindowWithCommands = recordList;
        previousWindows = setReportWindows(windows);
        g_hosted = ::host();
        Q9Host h = g_hosted;
        h.messageBox = hookedBox;
        setHost(h);
        previousPlatform = setTextSearchPlatform(TextSearchPlatform{folderIn, copyInto, removeFolder});
        previousConvert = setWordSearchFunction(nullptr);
        g_convertCalls = 0;
        g_convertAnswer = 0;
    }
    void TearDown() override {
        g_duringBox = nullptr;
        setHost(g_hosted);
        setReportWindows(previousWindows);
        setTextSearchPlatform(previousPlatform);
        setWordSearchFunction(previousConvert);
        g_shown = nullptr;
        if (other) closeDiagram(other, otherEnv);
        if (isChildWindow(window)) closeDiagram(window, env);
        ReaderTest::TearDown();
    }
    // The fixture's Env moved into the table of diagram windows, as a window's own record.
    void openDiagram() {
        Env *child = addChild(window);
        std::memcpy(static_cast<void *>(child), static_cast<void *>(env), sizeof(Env));
        delete env;
        env = child;
        resetDiagram();
    }
    // As the window's end does: its objects, then its record; the fixture keeps an empty Env.
    void closeDiagram(Q9Window w, Env *&e) {
        destroyAllObjects(e);
        removeChild(w);
        if (w == window) {
            env = new Env();
            initEnvDefaults(env, window, nullptr, 1, 0);
        } else {
            other = nullptr;
            otherEnv = nullptr;
        }
    }
    void openOther() {
        other = fakeWindow(0x2000);
        otherEnv = addChild(other);
        initEnvDefaults(otherEnv, other, nullptr, 1, 0);
    }
    static void addLine(strlist *&list, const char *line) {
        if (!list) strlist_create(&list, 4);
        strlist_append(list, line);
    }
    static void addReference(Process *p, const std::string &path) {
        if (!p->props.documentReferences) p->props.documentReferences = createlist(4);
        Q9List *r = los_create(3);
        los_appendCopy(r, "Dokument");
        los_appendCopy(r, path.c_str());
        appendlist(p->props.documentReferences, r);
    }
    void search(Q9Window diagram, const char *words) { runTextSearch(diagram, words, ' ', 1, 1, 0); }

    std::vector<Shown> shown;
    ReportWindows previousWindows;
    TextSearchPlatform previousPlatform;
    FindInWordAndConvertFn previousConvert = nullptr;
    Q9Window other = nullptr;
    Env *otherEnv = nullptr;
};

// ---- the budget ----------------------------------------------------------------------------

TEST_F(TextSearchRun, TheDiagramAtTheReadersLimitsSearchedForRadStaysBelowTheLimit) {
    const std::string file = folder + "referens.txt";
    writeFile(file, lines(20, "rad i referensen"));
    const struct {
        const char *what;
        std::string text;
        bool stops;
    } cases[] = {{"as generated", bench::diagramText(true), false},
                 {"every reference a text file", bench::withReferencesTo(bench::diagramText(true), file), true}};
    for (const auto &c : cases) {
        resetDiagram();
        shown.clear();
        ASSERT_EQ(read(c.text), READ_DONE) << c.what;
        ASSERT_EQ(env->nextObj, ENV_TABLE_SIZE) << c.what;
        host.boxes.clear();
        const int diagramBlocks = wallocCount();
        search(window, "rad");
        EXPECT_EQ(wallocCount(), diagramBlocks) << c.what << ": every row freed";
        ASSERT_EQ(shown.size(), 1u) << c.what;
        const Shown &s = shown[0];
        EXPECT_LE(s.peak, WMALLOC_LIMIT - WALLOC_RESERVE) << c.what;
        EXPECT_EQ(shownCount(host.boxes, kStopped), c.stops ? 1 : 0) << c.what;
        if (c.stops) {
            EXPECT_EQ(s.boxesBefore, 1u) << c.what << ": the box comes before the list";
            EXPECT_EQ(host.boxes[0].text, kStopped + std::to_string(s.names.size()) +
                                              " träffrader: fler ryms inte i arbetsminnet.")
                << c.what;
        }
    }
}

TEST_F(TextSearchRun, ALongTextFileOnASmallDiagramIsKeptOrStoppedWithABox) {
    const struct {
        int lines;
        bool stops;
    } cases[] = {{6000, false}, {40000, true}};
    for (const auto &c : cases) {
        resetDiagram();
        shown.clear();
        const std::string file = folder + "lang" + std::to_string(c.lines) + ".txt";
        writeFile(file, lines(c.lines, "en rad"));
        Process *p = process(("P" + std::to_string(c.lines)).c_str(), 100, 100, 200, 160);
        addReference(p, file);
        const int before = wallocCount();
        search(window, "rad");
        EXPECT_EQ(wallocCount(), before) << c.lines;
        ASSERT_EQ(shown.size(), 1u) << c.lines;
        const std::size_t kept = shown[0].names.size();
        EXPECT_LE(shown[0].peak, WMALLOC_LIMIT - WALLOC_RESERVE) << c.lines;
        EXPECT_EQ(shownCount(host.boxes, kStopped), c.stops ? 1 : 0) << c.lines;
        if (c.stops) {
            EXPECT_LT(kept, (std::size_t)c.lines);
            EXPECT_GT(kept, (std::size_t)c.lines / 4) << "the budget is what memory allows, not a fixed few";
            EXPECT_NE(host.boxes[0].text.find(std::to_string(kept)), std::string::npos) << host.boxes[0].text;
            EXPECT_EQ(shown[0].boxesBefore, 1u);
        } else {
            EXPECT_EQ(kept, (std::size_t)c.lines);
        }
    }
}

// ---- the diagram ---------------------------------------------------------------------------

TEST_F(TextSearchRun, TheWindowsDiagramIsSearchedNotTheCurrentOne) {
    Process *mine = process("Egen", 100, 100, 200, 160);
    addLine(mine->props.freeText, "en order");
    openOther();
    Process *theirs = newProcess(other, otherEnv, "Annan", 100, 100, 200, 160, nullptr);
    insertObject(theirs, otherEnv);
    addLine(theirs->props.freeText, "en order till");
    env->active = env->lastActive = 0;
    otherEnv->active = otherEnv->lastActive = 1;
    ASSERT_EQ(getCurrentChild(), other);
    search(window, "order");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].diagram, window);
    EXPECT_EQ(shown[0].names, std::vector<std::string>{"Egen"});
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(TextSearchRun, AClosedDiagramIsRefusedWithABox) {
    openOther();
    Q9Window gone = other;
    closeDiagram(other, otherEnv);
    search(gone, "order");
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Fritextsökning");
    EXPECT_EQ(host.boxes[0].text, "Diagrammet som textsökningen gällde är stängt.");
}

// A box of the search (a document that could not be read, a document left unsearched) during
// which the user closes the diagram: nothing of it is touched again and no list opens.
TEST_F(TextSearchRun, ADiagramClosedWhileABoxStandsEndsTheSearch) {
    const struct {
        const char *box;
        int convertAnswer;
    } cases[] = {{"finns ej", 0}, {"Microsoft Word är ej tillgängligt", 2}};
    for (const auto &c : cases) {
        shown.clear();
        host.boxes.clear();
        if (!isChildWindow(window)) openDiagram();
        setWordSearchFunction(convertWritingNothing);
        g_convertAnswer = c.convertAnswer;
        writeFile(folder + "avtal.doc", std::string("\xD0\xCF\x11\xE0", 4));
        Process *p = process("P", 100, 100, 200, 160);
        addLine(p->props.shortText, "en order");
        addReference(p, folder + "avtal.doc");
        addLine(p->props.freeText, "en order till");
        addLine(p->props.notes, "order");
        const int before = wallocCount();
        g_duringBox = [&](const std::string &text) {
            if (text.find(c.box) != std::string::npos && isChildWindow(window)) closeDiagram(window, env);
        };
        search(window, "order");
        g_duringBox = nullptr;
        EXPECT_GT(g_convertCalls, 0) << c.box;
        EXPECT_FALSE(isChildWindow(window)) << c.box;
        EXPECT_TRUE(shown.empty()) << c.box;
        ASSERT_EQ(host.boxes.size(), 1u) << c.box << ": nothing more is said";
        EXPECT_NE(host.boxes[0].text.find(c.box), std::string::npos);
        EXPECT_LT(wallocCount(), before) << c.box << ": the rows and the diagram's objects are freed";
    }
}

// The box of a missing document holds the diagram's lock; whatever the program
// still does meanwhile (here what OK in the object's dialog does: a new reference list in place
// of the old, with one more) is read afresh after it.
TEST_F(TextSearchRun, TheObjectIsReadAgainAfterADocumentsBox) {
    // Two documents whose text the converter does not write: a box for each.
    setWordSearchFunction(convertWritingNothing);
    writeFile(folder + "avtal.doc", std::string("\xD0\xCF\x11\xE0", 4));
    writeFile(folder + "avtal2.doc", std::string("\xD0\xCF\x11\xE0", 4));
    writeFile(folder + "ny.txt", "en order i det nya dokumentet\r\n");
    Process *p = process("P", 100, 100, 200, 160);
    addReference(p, folder + "avtal.doc");
    addReference(p, folder + "avtal2.doc");
    env->closed = 0; // as the window's start-up leaves it
    bool locked = false;
    g_duringBox = [&](const std::string &text) {
        if (text.find("avtal.doc") == std::string::npos) return;
        locked = env->closed > 0;
        Q9Obj *copy = clone_object(p);
        addReference(static_cast<Process *>(copy), folder + "ny.txt");
        ASSERT_EQ(commitTabbedCopy(p, copy, env), 1);
        free_object(copy);
    };
    search(window, "order");
    g_duringBox = nullptr;
    EXPECT_TRUE(locked) << "no input reaches the diagram while the box is up";
    EXPECT_EQ(env->closed, 0) << "the lock came down";
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_NE(host.boxes[1].text.find("avtal2.doc"), std::string::npos);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].names, std::vector<std::string>{"P"}) << "the reference added meanwhile is searched";
}

} // namespace
