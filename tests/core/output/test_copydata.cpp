// Text commands by window message: the line limits and tokens, each command's reply and effect,
// the diagram selectors, fields by prefix, the log line, the message boxes and their nesting,
// the bounded loops of "zooma" and "diagram", and "importera" under a box that lets the window
// go; the window side recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/modal_depth.h"
#include "frame/strlist.h"
#include "model/childtable.h"
#include "model/object_utility.h"
#include "output/copydata.h"
#include "reader/reader.h"
#include "test_output_fixture.h"
#include "model/window_iface.h"

namespace {

struct Calls {
    std::vector<std::string> opened;
    int openResult = 1; // what opening a diagram answers
    std::vector<std::pair<Q9Window, int>> windowCommands;
    std::vector<int> zoomSteps;
    std::vector<Q9Rect> placements;
    int arranged = 0;
    std::vector<std::string> sent;
    std::vector<Q9Obj *> centred;
    int centreResult = 1; // 0: the window could not centre (and said so)
    int windowResult = 1; // what the window side answers for a close, minimise or restore
    Q9Rect rect{100, 100, 200, 180};
    bool placementReadable = true;
    bool placementSettable = true;
};
Calls *g_calls;

class CopydataCommands : public OutputTest {
public:
    intptr_t send(const std::string &line) { return receiveCopydata(mainWindow, nullptr, line.c_str(), line.size() + 1); }

protected:
    void SetUp() override {
        OutputTest::SetUp();
        g_calls = &calls;
        std::snprintf(env->Filename, sizeof env->Filename, "C:\\d\\x.q9");
        p1 = process("P1");
        row(p1, "K", "1");
        e1 = add(newEvent(window, env, "E1", 10, 10, 60, 40, env->pens[PEN_BLACK]));
        r1 = add(newResource(window, env, "R1", 300, 300, 400, 340, env->pens[PEN_BLACK]));
        s1 = add(newStore(window, env, "S1", 500, 500, env->pens[PEN_BLACK]));
        env->height = 700;

        Q9CommandServices s{};
        s.openDiagram = [](Q9Window, const char *path) {
            g_calls->opened.push_back(path);
            return g_calls->openResult;
        };
        s.windowCommand = [](Q9Window w, int c) {
            g_calls->windowCommands.push_back({w, c});
            return g_calls->windowResult;
        };
        s.zoomStep = [](Env *e, int direction) {
            g_calls->zoomSteps.push_back(direction);
            int64_t h = (int64_t)e->height - 2 * direction + 1;
            const int64_t least = ZOOM_MIN, most = ZOOM_MAX;
            e->height = (int32_t)(h < least ? least : h > most ? most : h);
        };
        s.getNormalRect = [](Q9Window, Q9Rect *r, Q9WindowRoom *room) {
            *r = g_calls->rect;
            *room = Q9WindowRoom{{0, 0, 1000, 800}, 40, 30};
            return g_calls->placementReadable ? 1 : 0;
        };
        s.setNormalRect = [](Q9Window, const Q9Rect &r) {
            g_calls->placements.push_back(r);
            return g_calls->placementSettable ? 1 : 0;
        };
        s.arrangeMinimised = [](Q9Window, Q9Window) { ++g_calls->arranged; };
        s.sendToSelf = [](Q9Window main, const char *line) {
            g_calls->sent.push_back(line);
            return receiveCopydata(main, main, line, std::strlen(line) + 1);
        };
        previousServices = setCommandServices(s);
        Q9WindowServices w{};
        w.centerInDiagram = [](Env *, Q9Obj *o, int) {
            g_calls->centred.push_back(o);
            return g_calls->centreResult;
        };
        previousWindow = setWindowServices(w);
    }
    void TearDown() override {
        setCommandServices(previousServices);
        setWindowServices(previousWindow);
        if (env2) {
            destroyDiagramObjects(env2);
            removeChild(window2);
        }
        OutputTest::TearDown();
    }
    // A second diagram window, not current, with its own P1.
    Process *secondWindow(const char *path) {
        env2 = addChild(window2);
        initEnvDefaults(env2, window2, nullptr, 1, 0);
        env2->closed = 0; // as its start-up leaves it
        std::snprintf(env2->Filename, sizeof env2->Filename, "%s", path);
        insertObject(newMargin(window2, env2, nullptr, 0, 0, 0, 0, nullptr), env2);
        Border *b = newBorder(window2, env2, nullptr, 0, 0, 2000, 1500, nullptr);
        insertObject(b, env2);
        env2->border = b;
        Process *p = newProcess(window2, env2, "P1", 100, 100, 200, 160, nullptr);
        insertObject(p, env2);
        insertKindTable(env2, p);
        return p;
    }

    Calls calls;
    Process *p1 = nullptr;
    Event *e1 = nullptr;
    Resource *r1 = nullptr;
    Store *s1 = nullptr;
    Q9Window mainWindow = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1));
    Q9Window window2 = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x3000));
    Env *env2 = nullptr;
    Q9CommandServices previousServices{};
    Q9WindowServices previousWindow{};
};

std::string tokens(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " t" : "t");
    return s;
}

} // namespace

TEST_F(CopydataCommands, TheLineAndItsTokens) {
    struct Case {
        std::string line;
        intptr_t reply;
    } cases[] = {
        {"", 0},
        {"     ", 0},
        {"hej du", 2},
        {"hej \"du och\" jag", 3},
        {"hej\tdu", 1}, // tabs are ordinary characters
        {tokens(130), 128},
        {"\xc3\xb6ppna x.q9", 2}, // UTF-8 is no keyword: the line is Windows-1252
        {"ÖPPNA x.q9", 2},
        {"hej " + std::string(COPYDATA_LINE_MAX - 4, 'n'), 2},
        {"hej " + std::string(COPYDATA_LINE_MAX - 4 + 1, 'n'), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(send(c.line), c.reply) << c.line.size() << " " << c.line.substr(0, 20);
    // The bytes end at the first NUL, and never beyond the message's count.
    const char data[] = {'h', 'e', 'j', ' ', 'd', 'u', 0, 'x', ' ', 'y'};
    EXPECT_EQ(receiveCopydata(mainWindow, nullptr, data, sizeof data), 2);
    EXPECT_EQ(receiveCopydata(mainWindow, nullptr, data, 3), 1);
    EXPECT_STREQ(lastCopydataLine(), "hej");
}

// The reply says whether the diagram is open: 0 for a name that is no diagram's and for a file
// that opening refused.
TEST_F(CopydataCommands, OpenTakesDiagramNamesOnly) {
    struct Case {
        std::string line;
        std::vector<std::string> opened;
        int openResult;
        intptr_t reply;
    } cases[] = {
        {"öppna C:\\d\\x", {"C:\\d\\x.q9"}, 1, 1},
        {"öppna \"C:\\a b\\x.q9~\"", {"C:\\a b\\x.q9~"}, 1, 1},
        {"öppna C:\\d\\trasig.q9", {"C:\\d\\trasig.q9"}, 0, 0},
        {"öppna C:\\d.v\\x", {}, 1, 0},
        {"öppna x.Q9", {}, 1, 0},
        {"öppna", {}, 1, 0},
        {"öppna C:\\" + std::string(254, 'n'), {"C:\\" + std::string(254, 'n') + ".q9"}, 1, 1},
        {"öppna C:\\" + std::string(255, 'n'), {}, 1, 0}, // over 260 with its ".q9": refused, never cut
    };
    for (const Case &c : cases) {
        calls.opened.clear();
        calls.openResult = c.openResult;
        EXPECT_EQ(send(c.line), c.reply) << c.line;
        EXPECT_EQ(calls.opened, c.opened) << c.line;
    }
}

TEST_F(CopydataCommands, CloseMinimiseAndRestoreTheLastWindowWhosePathBeginsSo) {
    secondWindow("C:\\d\\y.q9");
    struct Case {
        const char *line;
        Q9Window window;
        int command;
        int windowResult; // the window side's answer
        intptr_t reply;
    } cases[] = {
        {"stäng C:\\d", window2, COPYDATA_CLOSE, 1, 1},
        {"minimera C:\\d\\x", window, COPYDATA_MINIMIZE, 1, 1},
        {"återställ C:\\", window2, COPYDATA_RESTORE, 1, 1},
        {"stäng C:\\d\\x", window, COPYDATA_CLOSE, 0, 0}, // the close was cancelled
        {"stäng c:\\d", nullptr, 0, 1, 0},                 // case-sensitive
        {"stäng", nullptr, 0, 1, 0},
    };
    for (const Case &c : cases) {
        calls.windowCommands.clear();
        calls.windowResult = c.windowResult;
        EXPECT_EQ(send(c.line), c.reply) << c.line;
        if (c.window) {
            ASSERT_EQ(calls.windowCommands.size(), 1u) << c.line;
            EXPECT_EQ(calls.windowCommands[0].first, c.window) << c.line;
            EXPECT_EQ(calls.windowCommands[0].second, c.command) << c.line;
        } else {
            EXPECT_TRUE(calls.windowCommands.empty()) << c.line;
        }
    }
}

TEST_F(CopydataCommands, MarkUnmarkAndCentreFindTheirObjectByItsId) {
    Process *other = secondWindow("C:\\d\\y.q9");
    EXPECT_EQ(send("markera ID=P1"), 1);
    EXPECT_TRUE(get_marked_object(p1));
    EXPECT_EQ(env->nextMarked, 1);
    EXPECT_EQ(send("markera ID=P1"), 1);
    EXPECT_EQ(env->nextMarked, 1);
    EXPECT_EQ(send("avmarkera ID=P1"), 1);
    EXPECT_FALSE(get_marked_object(p1));
    EXPECT_EQ(env->nextMarked, 0);
    EXPECT_EQ(send("centrera ID=P1"), 1);
    EXPECT_EQ(calls.centred, std::vector<Q9Obj *>{p1});
    calls.centreResult = 0; // the window could not centre it, and said so
    EXPECT_EQ(send("centrera ID=P1"), 0);
    calls.centreResult = 1;

    // Another window by its selector, although this one is current.
    EXPECT_EQ(send("markera DIAGRAM=C:\\d\\y ID=P1"), 1);
    EXPECT_TRUE(get_marked_object(other));
    EXPECT_FALSE(get_marked_object(p1));
    // The diagram object goes into the marked table only.
    EXPECT_EQ(send("markera ID=x"), 0);
    setObjAttr(border, "ID", "B");
    EXPECT_EQ(send("markera ID=B"), 1);
    EXPECT_EQ(env->nextMarked, 1);
    EXPECT_EQ(send("avmarkera ID=B"), 1);
    EXPECT_EQ(env->nextMarked, 0);

    struct Case {
        const char *line;
    } refused[] = {{"markera"}, {"markera P1"}, {"markera NAMN=P1"}, {"markera ID=P9"}, {"markera DIAGRAM=C:\\e ID=P1"},
                   {"centrera DIAGRAM=C:\\d\\y"}};
    for (const Case &c : refused) EXPECT_EQ(send(c.line), 0) << c.line;
    setObjAttr(e1, "ID", "P1"); // two objects with the ID: neither
    EXPECT_EQ(send("markera ID=P1"), 0);
    EXPECT_FALSE(get_marked_object(p1));
}

TEST_F(CopydataCommands, FieldsAreSetByTheirPrefixesAndRefusedByKind) {
    const uint32_t layersBefore = p1->props.layers;
    struct Case {
        const char *line;
        intptr_t reply;
    } cases[] = {
        {"sätt fält ID=P1 Verksamhetskritisk=JA", 1},
        {"sätt fält ID=P1 Pågående=PÅ Utförd=1 Ur_funktion=JA Automatisk=JA Dokumentation_klar=JA", 1},
        {"sätt fält ID=P1 Verksamhetskritisk=ja", 1}, // lower-case ja is no yes-word
        {"sätt fält ID=P1 Bakgrundsfärg=standard", 1},
        // No colour: nothing changed.
        {"sätt fält ID=P1 Bakgrundsfärg=zz", 0},
        {"sätt fält ID=P1 Bakgrundsfärg=12g4", 0},
        {"sätt fält ID=P1 Bakgrundsfärg=1000000", 0},
        {"sätt fält ID=P1 Bakgrundsfärg=0x", 0},
        {"sätt fält ID=P1 Bakgrundsfärg=", 0},
        {"sätt fält ID=P1 Bakgrundsfärg=-1", 0},
        {"sätt fält ID=R1 Bakgrundsfärg=0x0000ff", 1},
        {"sätt fält ID=R1 Existerar=nej Visa_alltid=JA", 1},
        {"sätt fält ID=S1 Visa_alltid=JA", 1},
        {"sätt fält ID=P1 Skikt(135)=JA Skikt(1)=nej", 1},
        {"sätt fält ID=P1 Skikt(8)=PÅ", 1},
        {"sätt fält ID=P1 Skikt(0)=JA", 0}, // names no layer: nothing changed
        {"sätt fält ID=P1 Skikt=JA", 0},
        {"sätt fält ID=E1 Utförd=JA", 0},
        {"sätt fält ID=S1 Bakgrundsfärg=standard", 0},
        {"sätt fält ID=P1 Pågående=JA Existerar=JA", 0}, // the last field's reply
        {"sätt fält ID=P1 Okänt=JA", 0},
        {"sätt fält ID=P1", 0},
        {"sätt fält ID=P9 Pågående=JA", 0},
        {"sätt", 0},
        {"sätt okänd ID=P1", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(send(c.line), c.reply) << c.line;
    EXPECT_EQ(p1->props.status[PROCESS_CRITICAL], 0);
    EXPECT_EQ(p1->props.status[PROCESS_RUNNING], 1);
    EXPECT_EQ(p1->props.status[PROCESS_PERFORMED], 1);
    EXPECT_EQ(p1->props.status[PROCESS_OUT_OF_FUNCTION], 1);
    EXPECT_EQ(p1->props.status[PROCESS_AUTOMATIC], 1);
    EXPECT_EQ(p1->props.status[PROCESS_DOC_DONE], 1);
    EXPECT_EQ(p1->colour, (Q9Color)10284011);
    EXPECT_EQ(r1->colour, (Q9Color)0xFF);
    EXPECT_EQ(r1->props.status[RESOURCE_NOT_EXISTING], 1);
    EXPECT_EQ(r1->props.showAlways, 1);
    EXPECT_EQ(s1->props.showAlways, 1);
    EXPECT_EQ(p1->props.layers, (layersBefore | 0x94u) & ~0x1u);
    // A diagram has the layers 1 to 8: a token naming another changes none of those it names.
    for (const char *line : {"sätt fält ID=P1 Skikt(29)=JA", "sätt fält ID=P1 Skikt(92)=nej", "sätt fält ID=P1 Skikt(03)=JA"})
        EXPECT_EQ(send(line), 0) << line;
    EXPECT_EQ(p1->props.layers, (layersBefore | 0x94u) & ~0x1u);
    EXPECT_EQ(e1->props.lastChange, 0);

    // The selector of "sätt" is its third token and needs its "=" to name a diagram.
    Process *other = secondWindow("C:\\d\\y.q9");
    EXPECT_EQ(send("sätt fält DIAGRAM=C:\\d\\y ID=P1 Pågående=JA"), 1);
    EXPECT_EQ(other->props.status[PROCESS_RUNNING], 1);
    EXPECT_EQ(send("sätt fält DIAGRAM ID=P1 Pågående=nej"), 0);
    EXPECT_EQ(p1->props.status[PROCESS_RUNNING], 1);
}

// Nothing from outside reaches a diagram that a box, dialog, editor or run holds, nor any while a
// modal loop runs or a diagram is read; "meddela" changes no diagram and still answers.
TEST_F(CopydataCommands, NoCommandChangesAHeldDiagram) {
    secondWindow("C:\\d\\y.q9");
    // Each on the current diagram x.
    const char *const onX[] = {
        "öppna C:\\d\\x",          "importera C:\\d\\x.imp", "sätt fält ID=P1 Pågående=JA", "sätt attribut a ID=P1 N=1",
        "stäng C:\\d\\x",          "minimera C:\\d\\x",      "återställ C:\\d\\x",         "markera ID=P1",
        "avmarkera ID=P1",          "centrera ID=P1",          "logga ID=P1 en rad",          "zooma 1",
        "diagram väx 5",
    };
    env->closed = 1;
    for (const char *line : onX) EXPECT_EQ(send(line), 0) << "locked: " << line;
    // The other diagram's lock holds that one only.
    env->closed = 0;
    env2->closed = 1;
    EXPECT_EQ(send("markera DIAGRAM=C:\\d\\y ID=P1"), 0);
    EXPECT_EQ(send("stäng C:\\d\\y"), 0);
    EXPECT_EQ(send("markera ID=P1"), 1);
    EXPECT_EQ(send("avmarkera ID=P1"), 1);
    env2->closed = 0;
    // Inside a modal loop, or while a diagram is read, none at all; "meddela" changes no diagram.
    for (int loop = 0; loop < 2; ++loop) {
        std::unique_ptr<ModalLoopScope> modal(loop == 0 ? new ModalLoopScope : nullptr);
        std::unique_ptr<DiagramReadScope> read(loop == 1 ? new DiagramReadScope(window2) : nullptr);
        for (const char *line : onX) EXPECT_EQ(send(line), 0) << loop << ": " << line;
        EXPECT_EQ(send("öppna C:\\d\\z"), 0) << loop;
        EXPECT_EQ(send("meddela Send Titel en text"), 1) << loop;
    }
    EXPECT_TRUE(calls.opened.empty());
    EXPECT_TRUE(calls.windowCommands.empty());
    EXPECT_TRUE(calls.zoomSteps.empty());
    EXPECT_TRUE(calls.placements.empty());
    EXPECT_TRUE(calls.centred.empty());
    EXPECT_FALSE(get_marked_object(p1));
    EXPECT_EQ(p1->props.status[PROCESS_RUNNING], 0);
    EXPECT_EQ(getObjAttrValue("N", p1), nullptr);
    // Free again, the commands work.
    EXPECT_EQ(send("markera ID=P1"), 1);
    EXPECT_EQ(send("stäng C:\\d\\x"), 1);
}

TEST_F(CopydataCommands, NumbersAndYesWords) {
    struct Hex {
        const char *text;
        uint32_t value;
    } hex[] = {{"ff", 0xFF}, {"  0x1A2b", 0x1A2B}, {"+10", 0x10}, {"12g4", 0x12}, {"", 0}, {"zz", 0},
               {"FFFFFFFFFF", 0xFFFFFFFFu}, {"-1", 0xFFFFFFFFu}};
    for (const Hex &h : hex) EXPECT_EQ(parseHexNumber(h.text), h.value) << h.text;
    struct Dec {
        const char *text;
        int32_t value;
    } dec[] = {{"12", 12}, {"  -7x", -7}, {"+3", 3}, {"x", 0}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
    for (const Dec &d : dec) EXPECT_EQ(parseDecimal(d.text), d.value) << d.text;
    for (const char *yes : {"1", "JA", "PÅ"}) EXPECT_TRUE(isYesWord(yes)) << yes;
    for (const char *no : {"ja", "Ja", "på", "0", "JA ", "", "ON"}) EXPECT_FALSE(isYesWord(no)) << no;
}

TEST_F(CopydataCommands, AttributesComeAsOneImportLine) {
    EXPECT_EQ(send("sätt attribut a ID=P1 L=\"två ord\""), 1);
    EXPECT_STREQ(getObjAttrValue("L", p1), "två ord");
    EXPECT_EQ(send("sätt attribut U ID=P1 Z=1"), 0) << "an error of the line is only logged, and nothing changed";
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(send("sätt attribut x ID=P1 K=2"), 0);
    EXPECT_EQ(send("sätt attribut a ID=P9 K=2"), 0);
    EXPECT_EQ(send("sätt attribut a"), 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(env->modified, 0) << "the commands do not mark the diagram changed";

    EXPECT_EQ(send("sätt artikel DIAGRAM=C:\\d\\x Skruv  Mutter"), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Felaktigt subkommando");
    EXPECT_EQ(host.boxes[0].text, "Skruv Mutter");
    EXPECT_EQ(host.boxes[0].owner, nullptr);
}

TEST_F(CopydataCommands, ImportRunsWithItsMessagesAndAnswersWithItsResult) {
    writeFile(folder + "a.imp", "s ID=P1 K=5\n");
    EXPECT_EQ(send("importera " + folder + "a"), 1);
    EXPECT_STREQ(getObjAttrValue("K", p1), "5");
    EXPECT_EQ(env->modified, 1);
    EXPECT_EQ(send("importera " + folder + "saknas.imp"), 0);
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(send("importera"), 0);
    EXPECT_EQ(send("importera \"\""), 0);
    env->lastActive = 0; // no current diagram
    EXPECT_EQ(send("importera " + folder + "a"), 0);
}

// The window closed while a box of the import, or of the formulas computed after it, is up:
// the reply is still the import's result, and nothing of the diagram is touched again.
TEST_F(CopydataCommands, ImportAnswersItsResultWhenTheWindowGoesUnderABox) {
    struct Case {
        const char *file;
        const char *formula; // a row of P1 computed after the import, or NULL
        std::size_t boxes;   // the last one is the one it goes under
    } cases[] = {
        {"s ID=P1 K=5\nA ID=P1 K=6\n", nullptr, 2},  // the summary, after the error box
        {"s ID=P1 K=0\n", "100 / $K", 1},            // division by 0 while computing again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        if (!env) {
            EXPECT_EQ(wallocCount(), blocksBefore) << "blocks leaked";
            OutputTest::SetUp();
            p1 = process("P1");
        }
        host.boxes.clear();
        if (c.formula) addObjAttr(p1, "Q", c.formula, ATTR_FORMULA_ROW, nullptr);
        writeFile(folder + "a.imp", c.file);
        closeWhileBoxUp(c.boxes);
        EXPECT_EQ(send("importera " + folder + "a"), 1);
        EXPECT_EQ(env, nullptr) << "the window was closed";
        EXPECT_EQ(host.boxes.size(), c.boxes);
        host.whileUp = nullptr;
    }
}

TEST_F(CopydataCommands, LogLinesGoToTheFourKindsThatKeepALog) {
    EXPECT_EQ(send("logga ID=P1  rad \"ett\"  två"), 1);
    EXPECT_EQ(send("logga ID=P1"), 1);
    EXPECT_EQ(send("logga Q9 ID=P1"), 0);
    EXPECT_EQ(send("logga ID=E1 x"), 0);
    EXPECT_EQ(send("logga ID=zz x"), 0);
    setObjAttr(border, "ID", "B");
    EXPECT_EQ(send("logga ID=B x"), 0);
    EXPECT_EQ(send("logga ID=S1 " + std::string(COPYDATA_LINE_MAX - 12, 'z')), 1);
    ASSERT_EQ(strlist_count(p1->props.log), 2);
    const std::string first = p1->props.log->items[0];
    ASSERT_EQ(first.size(), 21u + std::strlen(" rad \"ett\"  två"));
    EXPECT_EQ(first.substr(4, 1) + first.substr(7, 1) + first.substr(10, 1) + first.substr(13, 1) + first.substr(16, 1) +
                  first.substr(19, 2),
              "-- :.: ");
    EXPECT_EQ(first.substr(21), " rad \"ett\"  två") << "the raw text after the second blank";
    EXPECT_EQ(std::string(p1->props.log->items[1]).substr(21), "logga ID=P1") << "no second blank: the whole line";
    EXPECT_EQ(strlist_count(static_cast<Border *>(border)->props.log), 0);
    ASSERT_EQ(strlist_count(s1->props.log), 1);
    EXPECT_EQ(std::strlen(s1->props.log->items[0]), (std::size_t)COPYDATA_LOG_MAX);
}

TEST_F(CopydataCommands, MessagesShowTheirTextAndPostComesBackAsSost) {
    struct Case {
        const char *line;
        std::vector<std::string> boxes; // title | text
        std::vector<std::string> sent;
        intptr_t reply; // 1 when the message was shown
    } cases[] = {
        {"meddela Send Titel rad1\\nrad2  \\'x\\' \\\\", {"Titel | rad1\nrad2 'x' \\"}, {}, 1},
        {"meddela Send \"Två ord\" %s %d", {"Två ord | %s %d"}, {}, 1},
        {"meddela Send Titel", {}, {}, 0},
        {"meddela Sost T x", {"T | x"}, {}, 1},
        {"meddela Post T Post x", {"T | Post x"}, {"meddela Sost T Post x"}, 1},
        // The mode token itself becomes Sost, never the first "Post" of the text.
        {"meddela P\"ost\" Post x", {"Post | x"}, {"meddela Sost Post x"}, 1},
        {"meddela Nej T x", {"Copydata: meddela | illegal message code in \nmeddela Nej T x"}, {}, 0},
    };
    for (const Case &c : cases) {
        host.boxes.clear();
        calls.sent.clear();
        EXPECT_EQ(send(c.line), c.reply) << c.line;
        std::vector<std::string> boxes;
        for (const HostBox &b : host.boxes) boxes.push_back(b.title + " | " + b.text);
        EXPECT_EQ(boxes, c.boxes) << c.line;
        EXPECT_EQ(calls.sent, c.sent) << c.line;
    }
    // A box the system could not make shows nothing: 0.
    Q9Host h = ::host();
    const Q9Host before = h;
    h.messageBox = [](Q9Window, unsigned, const char *, const char *) { return 0; };
    setHost(h);
    EXPECT_EQ(send("meddela Send T x"), 0);
    EXPECT_EQ(send("meddela Post T x"), 0);
    setHost(before);
}

// A command that arrives while a box is up runs inside it, eight deep at most.
TEST_F(CopydataCommands, CommandsNestEightDeepAndKeepTheirOwnLines) {
    static CopydataCommands *self;
    self = this;
    static int depth;
    depth = 0;
    Q9Host h = ::host();
    Q9Host before = h;
    h.messageBox = [](Q9Window, unsigned, const char *title, const char *text) {
        TestHost::current()->boxes.push_back({nullptr, 0, title, text});
        ++depth;
        self->send("meddela Send Inre " + std::to_string(depth));
        return (int)Q9_IDOK;
    };
    setHost(h);
    EXPECT_EQ(send("meddela Send Yttre 0"), 1);
    setHost(before);
    EXPECT_EQ(host.boxes.size(), (std::size_t)COPYDATA_NESTING_MAX);
    EXPECT_EQ(host.boxes.front().title, "Yttre");
    EXPECT_EQ(host.boxes.back().text, std::to_string(COPYDATA_NESTING_MAX - 1));
    EXPECT_STREQ(lastCopydataLine(), "meddela Send Inre 7") << "the one refused for its depth was not taken";
}

TEST_F(CopydataCommands, ZoomStepsUntilTheScaleEnds) {
    struct Case {
        const char *line;
        std::vector<int> steps;
        int32_t height;
        intptr_t reply; // 1 when the zoom changed
    } cases[] = {
        {"zooma -2", {-1, -1}, 706, 1},
        {"zooma 3", {1, 1, 1}, 703, 1},
        {"zooma 0", {}, 706, 0},
        {"zooma x", {}, 706, 0},
    };
    for (const Case &c : cases) {
        env->height = 700;
        calls.zoomSteps.clear();
        EXPECT_EQ(send(c.line), c.reply) << c.line;
        EXPECT_EQ(calls.zoomSteps, c.steps) << c.line;
    }
    env->height = 700;
    calls.zoomSteps.clear();
    EXPECT_EQ(send("zooma 99999999999"), 1);
    EXPECT_EQ(env->height, ZOOM_MIN);
    EXPECT_EQ(calls.zoomSteps.size(), 601u) << "the step that changed nothing ends it";
    EXPECT_EQ(send("zooma 1"), 0) << "at the end of the scale nothing zooms";
    host.beeps.clear();
    EXPECT_EQ(send("zooma"), 0);
    EXPECT_EQ(host.beeps, std::vector<unsigned>{880});
    env->lastActive = 0;
    EXPECT_EQ(send("zooma 1"), 0);
    EXPECT_EQ(host.beeps.size(), 2u);
}

TEST_F(CopydataCommands, DiagramGrowsOrShrinksTheWindowWithinBounds) {
    struct Case {
        const char *line;
        std::vector<Q9Rect> placements;
        int arranged;
        intptr_t reply; // 1 when the window was sized
    } cases[] = {
        {"diagram krymp 10", {{110, 110, 190, 170}}, 0, 1},
        {"diagram väx 5", {{95, 95, 205, 185}}, 0, 1},
        {"diagram krymp 99999", {{130, 125, 170, 155}}, 0, 1}, // never below the least size
        {"diagram väx 99999", {{0, 0, 1000, 800}}, 0, 1},      // never past the work area
        {"diagram väx 0", {}, 0, 0},                           // the same size: nothing set
        {"diagram krymp 10 animerat", {}, 1, 0},
        {"diagram väx 3 animerat", {{99, 99, 201, 181}, {98, 98, 202, 182}, {97, 97, 203, 183}}, 1, 1},
        {"diagram krymp", {}, 0, 0},
    };
    for (const Case &c : cases) {
        calls.placements.clear();
        calls.arranged = 0;
        EXPECT_EQ(send(c.line), c.reply) << c.line;
        ASSERT_EQ(calls.placements.size(), c.placements.size()) << c.line;
        for (std::size_t i = 0; i < c.placements.size(); ++i)
            EXPECT_EQ(std::vector<int32_t>({calls.placements[i].left, calls.placements[i].top, calls.placements[i].right,
                                            calls.placements[i].bottom}),
                      std::vector<int32_t>({c.placements[i].left, c.placements[i].top, c.placements[i].right,
                                            c.placements[i].bottom}))
                << c.line;
        EXPECT_EQ(calls.arranged, c.arranged) << c.line;
    }
    // An animation ends where the window fills the work area, its last step at the edge.
    calls.placements.clear();
    EXPECT_EQ(send("diagram väx 100000 animerat"), 1);
    ASSERT_EQ(calls.placements.size(), 450u);
    EXPECT_EQ(std::vector<int32_t>({calls.placements.back().left, calls.placements.back().top,
                                    calls.placements.back().right, calls.placements.back().bottom}),
              std::vector<int32_t>({0, 0, 1000, 800}));
    // A window that stands partly out of the area comes into it as it is sized; one of the
    // area's size grows no more.
    calls.rect = Q9Rect{-50, 730, 50, 810};
    calls.placements.clear();
    EXPECT_EQ(send("diagram väx 5"), 1);
    ASSERT_EQ(calls.placements.size(), 1u);
    EXPECT_EQ(std::vector<int32_t>({calls.placements[0].left, calls.placements[0].top, calls.placements[0].right,
                                    calls.placements[0].bottom}),
              std::vector<int32_t>({0, 710, 110, 800}));
    calls.rect = Q9Rect{0, 0, 1000, 800};
    calls.placements.clear();
    EXPECT_EQ(send("diagram väx 5"), 0);
    EXPECT_EQ(send("diagram väx 5 animerat"), 0);
    EXPECT_TRUE(calls.placements.empty());
    calls.rect = Q9Rect{100, 100, 200, 180};
    // A placement the window refuses: nothing sized, and an animation stops at it.
    calls.placementSettable = false;
    for (const char *line : {"diagram väx 5", "diagram väx 3 animerat"}) {
        calls.placements.clear();
        EXPECT_EQ(send(line), 0) << line;
        EXPECT_EQ(calls.placements.size(), 1u) << line;
    }
    calls.placementSettable = true;
    calls.placementReadable = false;
    calls.placements.clear();
    EXPECT_EQ(send("diagram väx 5"), 0);
    EXPECT_TRUE(calls.placements.empty());
}
