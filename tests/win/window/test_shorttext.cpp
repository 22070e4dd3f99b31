// The short-text window: which text an object shows, the heading lines, the box's place beside
// the cursor, the four text lines and their ellipsis, and the lock while the box is up.
#include <string>

#include "frame/strlist.h"
#include "win/window/shorttext.h"
#include "test_draw_fixture.h"
#include "win/wtext.h"
#include "win/frame/app_messages.h"

namespace {
// Checks the short-text window from its parts to the whole: first the choice of text, the heading
// and the placing, each called directly, then show_shortText and close_shortText on a process.
// Lists built by lines() are either freed by the test or handed to an object's props. The finished
// box is read back through its window text, and env->shortTextWindow and env->closed show whether
// it is up.
Q9Window win(HWND h) { return reinterpret_cast<Q9Window>(h); }

// With no texts the list is created but has no entries, which the cases keep apart from a null
// list. Whoever receives the list must free it.
strlist *lines(std::initializer_list<const char *> texts) {
    strlist *l = nullptr;
    strlist_create(&l, 4);
    for (const char *t : texts) strlist_append(l, t);
    return l;
}

std::string line(const strlist *l, int i) {
    char b[1024];
    return strlist_get(l, i, b, sizeof b) ? std::string(b) : std::string("<none>");
}

std::string boxText(HWND box) {
    wchar_t text[4096] = L"";
    GetWindowTextW(box, text, 4096);
    return fromWide(text);
}

class ShortText : public DrawTest {
protected:
    // Closes the box before the base class tears down, also when an ASSERT has left a test early
    // with the box still up.
    void TearDown() override {
        close_shortText(env);
        DrawTest::TearDown();
    }
    Process *process() { return add(newProcess(win(hwnd), env, "P", 100, 100, 300, 200, env->pens[PEN_BLACK])); }
};
} // namespace

TEST_F(ShortText, TheTextShownByKind) {
    Process *p = process();
    Event *e = add(newEvent(win(hwnd), env, nullptr, 400, 100, 500, 160, env->pens[PEN_BLACK]));
    // The field source is the expected return value: 0 for the short text, 1 for the free text. It
    // is 1 also when there is no text at all.
    struct Case {
        const char *what;
        Q9Obj *object;
        strlist *shortText, *freeText;
        int source;
        const char *first;
    } cases[] = {
        {"short text first", p, lines({"kort"}), lines({"fri"}), 0, "kort"},
        {"free text when the short one is empty", p, lines({}), lines({"fri"}), 1, "fri"},
        {"no text", p, nullptr, nullptr, 1, "<none>"},
        {"an event has only its free text", e, nullptr, lines({"händelse"}), 1, "händelse"},
    };
    for (Case &c : cases) {
        if (c.object == p) {
            // The object's former lists are freed before the case's lists take their place. From
            // then on the object holds them, and the next round frees them here.
            strlist_free(p->props.shortText);
            strlist_free(p->props.freeText);
            p->props.shortText = c.shortText;
            p->props.freeText = c.freeText;
        } else {
            strlist_free(e->props.lines);
            e->props.lines = c.freeText;
        }
        strlist *shown = nullptr;
        EXPECT_EQ(getObjectTextList(c.object, &shown), c.source) << c.what;
        // Even with both texts null a list must come back, one without lines. It is freed below
        // while the object keeps its own lists.
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(line(shown, 0), c.first) << c.what;
        strlist_free(shown);
    }
}

TEST_F(ShortText, TheHeadingLines) {
    struct Case {
        const char *label, *first;
    } cases[] = {
        {"Order- hantering", "\tOrderhantering"},
        {"Orderhanteringx", "Orderhanteringx"},
        {"", ""},
        {"- - A", "\tA"},
    };
    // Each "- " is taken out of the label: "Order- hantering" becomes "Orderhantering", 14
    // characters, and gets a leading tab. With 15 characters, as in "Orderhanteringx", there is no
    // tab, nor is there one for an empty label.
    for (const Case &c : cases) {
        strlist *l = lines({"text"});
        formatShortText(l, c.label);
        EXPECT_EQ(line(l, 0), c.first) << c.label;
        EXPECT_EQ(line(l, 1), std::string(42, '\xAF')) << c.label;
        EXPECT_EQ(line(l, 2), "text") << c.label;
        strlist_free(l);
    }
}

TEST_F(ShortText, TheBoxLiesBesideTheCursor) {
    struct Case {
        const char *what;
        int32_t x, y;
        int left, top;
    } cases[] = {
        {"right of and above the point", 200, 300, 210, 193},
        {"left of a point near the right edge", W - 100, 300, W - 100 - 304 - 5, 193},
        {"below a point near the top", 200, 100, 210, 103},
    };
    // For the point (200, 300) the box starts at 200 + 10 = 210 and 300 - 107 = 193. With its
    // height of 104 it ends at 297, 3 above the point. At y = 100 the same sum gives -7, so the
    // box goes below instead, at 100 + 3 = 103.
    for (const Case &c : cases) {
        HWND box = CreateNotisPopup(env, c.x, c.y);
        ASSERT_TRUE(box) << c.what;
        RECT r;
        GetWindowRect(box, &r);
        // GetWindowRect answers in screen coordinates while the expected places are relative to
        // the diagram window, hence the conversion.
        POINT at{r.left, r.top};
        ScreenToClient(hwnd, &at);
        EXPECT_EQ(at.x, c.left) << c.what;
        EXPECT_EQ(at.y, c.top) << c.what;
        EXPECT_EQ(r.right - r.left, shortTextWidth()) << c.what;
        EXPECT_EQ(r.bottom - r.top, 104) << c.what;
        destroyOwnWindow(box);
    }
}

TEST_F(ShortText, FourTextLinesAndTheFreeTextCutToTheBox) {
    Process *p = process();
    const std::string longLine(300, 'x');
    strlist_free(p->props.freeText);
    p->props.freeText = lines({longLine.c_str(), "två", "tre", "fyra", "fem"});
    show_shortText(p, env, 200, 300);
    HWND box = reinterpret_cast<HWND>(env->shortTextWindow);
    ASSERT_TRUE(box);
    // env->closed is the lock: 1 while the box is up and 0 again after close_shortText.
    EXPECT_EQ(env->closed, 1);
    const std::string text = boxText(box);
    EXPECT_EQ(text.rfind("\tP\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("fyra"), std::string::npos);
    EXPECT_EQ(text.find("fem"), std::string::npos) << "only four text lines";
    EXPECT_EQ(text.find(longLine), std::string::npos) << "a free-text line is cut";
    EXPECT_NE(text.find("..."), std::string::npos);
    // A second box is refused while the first holds the lock.
    show_shortText(p, env, 250, 300);
    // The same handle after the second call shows that the first box was neither replaced nor
    // moved to a new window.
    EXPECT_EQ(reinterpret_cast<HWND>(env->shortTextWindow), box);
    close_shortText(env);
    EXPECT_EQ(env->closed, 0);

    // A short text wider than the box is shown as it is, wrapped rather than cut.
    const std::string wide(60, 'y');
    // The free text is still set, but a short text goes before it. Its 60 characters must come
    // back whole and without an ellipsis.
    strlist_free(p->props.shortText);
    p->props.shortText = lines({wide.c_str()});
    show_shortText(p, env, 200, 300);
    box = reinterpret_cast<HWND>(env->shortTextWindow);
    ASSERT_TRUE(box);
    EXPECT_NE(boxText(box).find(wide), std::string::npos);
    EXPECT_EQ(boxText(box).find("..."), std::string::npos);
}

TEST_F(ShortText, AnObjectWithoutTextGetsItsNameAndTheRule) {
    Process *p = process();
    show_shortText(p, env, 200, 300);
    HWND box = reinterpret_cast<HWND>(env->shortTextWindow);
    ASSERT_TRUE(box);
    // The whole text is compared: the heading and the rule, each ended by a line break, and
    // nothing after them.
    EXPECT_EQ(boxText(box), "\tP\r\n" + std::string(42, '\xAF') + "\r\n");
}
