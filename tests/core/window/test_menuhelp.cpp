// The status sentences of the diagram window's context menus and system menu.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "window/menuhelp.h"

namespace {

// Appended by hand to each expected sentence, so an expectation written without it also asserts
// that no hint follows.
const std::string kHint = ", --- för mer information tryck F1 ";

// Menu texts by command id, as a menu would give them.
std::map<unsigned, std::string> g_entries;

// Stands in for the menu lookup that the query calls back. An id missing from the map returns 0
// and leaves the buffer untouched; a text that is found is cut by snprintf to size - 1 characters
// and terminated.
int entryText(void *, unsigned id, char *buffer, int size) {
    auto it = g_entries.find(id);
    if (it == g_entries.end()) return 0;
    std::snprintf(buffer, (std::size_t)size, "%s", it->second.c_str());
    return 1;
}

// With the defaults the query carries neither a marking menu nor the system menu, so help(id) is
// answered from the number alone or from g_entries.
std::string help(unsigned item, int markMenu = MARK_MENU_NONE, int sysMenu = 0) {
    MenuHelpQuery query{sysMenu, markMenu, entryText, nullptr};
    return menuItemHelpTextFor(item, query);
}

} // namespace

TEST(MenuHelp, FixedSentencesAndFixedNounsGetTheHint) {
    struct Case {
        unsigned item;
        const char *sentence;
    } cases[] = {
        {40111, "Ta bort processen"},
        {40107, "Visa versionsnummer"},
        {42220, "Skapa ett nytt diagram som beskriver processen i detalj"},
        {40103, "Följ flödet framåt"},
        {40106, "Följ signalen bakåt"},
        {42730, "Visa lagrets sammanfattning"},
        {40132, "Ändra/visa länkens registrerade uppgifter"},
        {42830, "Ändra/visa terminalens textbeskrivning"},
        {44100, "Markera länken"},
        {42850, "Placera terminalen i fönstrets mitt"},
        {40127, "Ändra referensens bakgrundsfärg"},
        {50100, "Visa en hjälptext som beskriver vad som kan göras med objektet nu"},
        {50000, "Gå till referens, till"},
        {60000, "Gå till referens, från"},
    };
    for (const Case &c : cases) EXPECT_EQ(help(c.item), c.sentence + kHint) << c.item;
}

// Small numbers are popup positions, not command ids. Position 0 is ambiguous: sysMenu 1 makes it
// the system menu, sysMenu 0 the first reference submenu.
TEST(MenuHelp, PopupPositionsNameTheirSubmenu) {
    struct Case {
        unsigned item;
        int sysMenu;
        const char *sentence;
    } cases[] = {
        {0, 1, "Tryck på pilned för att visa Systemmenyn"},
        {0, 0, "Gå till referens, till"},
        {1, 0, "Gå till referens, från"},
        {4, 0, "Öppna dokumentreferens"},
        {6, 0, "Skapa nytt objekt på ritytan"},
        {9, 0, "Gå till referens"},
        {17, 0, "Redigera textnoter"},
    };
    for (const Case &c : cases) EXPECT_EQ(help(c.item, MARK_MENU_NONE, c.sysMenu), c.sentence + kHint) << c.item;
    // A position without a sentence (2) and an unknown command (12345) end in the same fallback,
    // which carries the number and no hint.
    EXPECT_EQ(help(2), "Oinitierad buffert: meddelande 2");
    EXPECT_EQ(help(12345), "Oinitierad buffert: meddelande 12345");
}

// The 431xx ids and 40155 are shared by the marking menus, so the noun comes from markMenu: 43100
// alone speaks of "objektet", with MARK_MENU_RECT of "processen".
TEST(MenuHelp, MarkingMenusNameTheirKindAndOtherMenusTheObject) {
    EXPECT_EQ(help(43100), "Avmarkera objektet" + kHint);
    EXPECT_EQ(help(43100, MARK_MENU_RECT), "Avmarkera processen" + kHint);
    EXPECT_EQ(help(43110, MARK_MENU_STORE), "Ändra/visa lagrets registrerade uppgifter" + kHint);
    EXPECT_EQ(help(43140, MARK_MENU_EVENT), "Ändra händelsens bakgrundsfärg" + kHint);
    EXPECT_EQ(help(40155, MARK_MENU_PIPE), "Klipp flödet" + kHint);
    EXPECT_EQ(help(43120), "Visa objektets sammanfattning" + kHint);
    // Runs over every kind below MARK_MENU_COUNT, so a kind added without its own nouns falls back
    // to the general ones and fails here. Form 0 is held against the genitive, form 1 against the
    // plain noun.
    for (int m = 0; m < MARK_MENU_COUNT; ++m) {
        EXPECT_STRNE(markMenuNounOf(m, 0), "objektets");
        EXPECT_STRNE(markMenuNounOf(m, 1), "objektet");
    }
}

// Whole strings are compared, so a hint added after the remark would fail the test.
TEST(MenuHelp, NotApplicableDetailsAreNeitherTranslatedNorHinted) {
    EXPECT_EQ(help(42340), "Detaljera flöde. (!) Funktionen är ej tillämplig");
    EXPECT_EQ(help(42450), "Detaljera händelse. (!) Funktionen är ej tillämplig");
    EXPECT_EQ(help(42760), "Detaljera lager. (!) Funktionen är ej tillämplig");
}

TEST(MenuHelp, NumberedEntriesQuoteTheirMenuText) {
    // The map outlives the test, hence the clear() at the end. The ampersand of "&3." is expected
    // back as it stands in the menu text.
    g_entries = {{40803, "&3. C:\\doc\\plan.rtf"}, {50002, "Kund"}, {60001, "Lager A"}, {62003, "En not"},
                 {40601, "&1. Diagrammets dokument"}};
    EXPECT_EQ(help(40803), "Öppna dokumentreferens: &3. C:\\doc\\plan.rtf" + kHint);
    EXPECT_EQ(help(40601), "Öppna dokumentreferens: &1. Diagrammets dokument" + kHint);
    EXPECT_EQ(help(50002), "Gå till referens, till: Kund" + kHint);
    EXPECT_EQ(help(60001), "Gå till referens, från: Lager A" + kHint);
    EXPECT_EQ(help(62003), "Redigera textnoter: En not" + kHint);
    // A text that cannot be read fills the format with nothing.
    EXPECT_EQ(help(41005), "Öppna dokumentreferens: " + kHint);
    // The hundreds are no references.
    EXPECT_EQ(help(40700), "Oinitierad buffert: meddelande 40700");
    // Over-long entries are cut at 127 characters.
    g_entries = {{40701, std::string(300, 'x')}};
    // 300 characters come back as 127, what a 128-byte buffer holds beside its terminator; the
    // hint is added after the cut and stays whole.
    EXPECT_EQ(help(40701), "Öppna dokumentreferens: " + std::string(127, 'x') + kHint);
    g_entries.clear();
}

// The system commands need no map entry. 4096 returns its menu text without a hint, while 4101,
// absent from the map, ends in the fallback.
TEST(MenuHelp, SystemAndScrollBarCommandsAreTranslatedOnly) {
    EXPECT_EQ(help(0xF010), "Flytta");
    EXPECT_EQ(help(0xF060), "Stäng");
    EXPECT_EQ(help(0xF120), "Återställ");
    g_entries = {{4096, "Rulla hit"}};
    EXPECT_EQ(help(4096), "Rulla hit");
    EXPECT_EQ(help(4101), "Oinitierad buffert: meddelande 4101");
    g_entries.clear();
}
