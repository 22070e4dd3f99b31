// The status texts of the main window's menus as they reach status part 0.
#include <string>

#include "frame/menustatus.h"
#include "test_frame_fixture.h"

namespace {

// Gives null for a number outside the list, which is how an unknown folder is reported to the
// caller.
const char *recent(int n) {
    static const char *paths[] = {"C:\\a", "C:\\b", "C:\\Projekt\\c"};
    return n >= 0 && n < 3 ? paths[n] : nullptr;
}

// Tests the texts on a known path: the base fixture records the status parts, and one short name
// is pushed on top.
class MenuStatus : public FrameFixture {
protected:
    void SetUp() override {
        // The base must run first, as the name pushed next is meant to be the sole one on the
        // path.
        FrameFixture::SetUp();
        sm_push("Arkiv"); // short, so the texts are shown whole (at most 90 characters)
    }
    // The marker tells an item that writes nothing from one that writes the old text again. The
    // names an item pushes for its text must be off the path when the call returns, which the
    // check on sm_text covers.
    std::string shown(unsigned item, const MenuItemQuery &q = MenuItemQuery{}) {
        statusRecord().parts[0] = "(nothing)";
        menuItemStatusText(item, q);
        EXPECT_STREQ(sm_text(), "Arkiv") << "names left behind for " << item;
        return statusRecord().parts[0];
    }
};

const std::string kPath = "Arkiv";
const std::string kHint = ", --- f\xf6r mer information tryck F1";

} // namespace

TEST_F(MenuStatus, ItemsOfTheTableShowTheirTextAndTheHint) {
    struct Case {
        unsigned id;
        const char *text;
    } cases[] = {{40010, "\xd6ppna diagram"}, {40030, "Avsluta"}, {40170, "Inneh\xe5llsf\xf6rteckning"},
                 {45100, "Exportera till html"}, {65535, "Senaste anv\xe4nda kataloger"}};
    for (const Case &c : cases) EXPECT_EQ(shown(c.id), kPath + "-!-" + c.text + kHint) << c.id;
}

TEST_F(MenuStatus, TermsAndTheHintAreTranslated) {
    // The hint is looked up as a term without its ", --- " lead, which stays the same in any
    // language.
    useTerms("\xd6ppna diagram:Open diagram\nf\xf6r mer information tryck F1:press F1 for more\n");
    EXPECT_EQ(shown(40010), kPath + "-!-Open diagram, --- press F1 for more");
}

TEST_F(MenuStatus, TextTemplateItemsNameTheirPopup) {
    // The popup's name comes first and the item's own text second, each as a separate part of the
    // path.
    EXPECT_EQ(shown(40101), kPath + "-!-Inl\xe4ggning av textmallar-!-Textmallar p\xe5" + kHint);
}

TEST_F(MenuStatus, APopupShowsItsOwnTextWithoutAmpersands) {
    MenuItemQuery q{};
    q.isPopup = 1;
    q.popupText = "Alternati&v";
    EXPECT_EQ(shown(17, q), kPath + "-!-Alternativ" + kHint);
}

TEST_F(MenuStatus, ARecentFolderShowsItsPathAfterTwoBlanks) {
    MenuItemQuery q{};
    q.recentFolderCount = 3;
    q.recentFolder = recent;
    // The entry number is the id minus 60100, so 60102 asks for number 2. With a count of 3,
    // number 3 is already outside.
    EXPECT_EQ(shown(60102, q), kPath + "-!-\xf6ppna diagram i  C:\\Projekt\\c" + kHint);
    // An entry number beyond the list is not a folder.
    EXPECT_EQ(shown(60103, q), kPath + "Oinitierad buffert: meddelande 60103");
}

TEST_F(MenuStatus, AWindowEntryShowsTheNamePartOfItsText) {
    MenuItemQuery q{};
    q.windowEntryCount = 2;
    q.windowEntryText = "&2. C:\\diagram\\lager.q9";
    // Number and folders are dropped, and what follows the last backslash is shown.
    EXPECT_EQ(shown(40541, q), kPath + "-!-lager.q9" + kHint);
    // With two windows, 40541 is still an entry and 40542 is not. The fallback text follows the
    // path with neither separator nor hint.
    EXPECT_EQ(shown(40542, q), kPath + "Oinitierad buffert: meddelande 40542");
}

TEST_F(MenuStatus, IdsOutsideTheTableShowTheUninitialisedText) {
    EXPECT_EQ(shown(40202), kPath + "Oinitierad buffert: meddelande 40202");
    EXPECT_EQ(shown(40204), kPath + "Oinitierad buffert: meddelande 40204");
}

TEST_F(MenuStatus, SystemCommandsShowTheirWordWithoutTheHint) {
    sm_clear();
    for (const char *n : {"Ritbordet", "-!-", "Menylisten"}) sm_push(n);
    // Called directly and not through shown(), whose check expects "Arkiv" alone to be left on the
    // path.
    menuItemStatusText(MS_SC_MOVE, MenuItemQuery{});
    EXPECT_EQ(statusRecord().parts[0], "Ritbordet-!-Menylisten-!-Systemmeny-!-Flytta");
    // "Systemmeny" stays until the loop ends; the next command does not push it again.
    EXPECT_STREQ(sm_text(), "Ritbordet-!-Menylisten-!-Systemmeny");
    menuItemStatusText(MS_SC_CLOSE, MenuItemQuery{});
    EXPECT_EQ(statusRecord().parts[0], "Ritbordet-!-Menylisten-!-Systemmeny-!-St\xe4ng");
    statusRecord().parts[0] = "(nothing)";
    menuItemStatusText(0xF100, MenuItemQuery{}); // SC_KEYMENU: nothing
    EXPECT_EQ(statusRecord().parts[0], "(nothing)");
}

TEST_F(MenuStatus, MenuTitlesByPosition) {
    const char *want[] = {"Arkiv", "Redigera", "Visa", "Verktyg", "F\xf6nster", "Hj\xe4lp"};
    // Positions 0 to 5 have titles; the next one gives null.
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(menuTopTerm(i), want[i]);
    EXPECT_EQ(menuTopTerm(6), nullptr);
}
