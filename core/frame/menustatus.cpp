// menustatus.cpp: the status texts of the main window's menus.
#include "frame/menustatus.h"

#include <cstdio>
#include <cstring>

#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"

namespace {

// Turns the menu item under the pointer into a text at the end of the state path, shows the path,
// and takes the text off again. menuItemStatusText tries the cases in a fixed order: fixed
// commands, system commands, popups, recent folders, window entries, and last a text with the bare
// number. The text builders share one static buffer and each pushes a "-!-" that showPushed later
// pops, so the two must be used together.
struct TermRow {
    unsigned id;
    const char *term;
};

// The terms are the Swedish keys handed to translate when shown, so the table holds no translated
// text. Rows may stand in any order, but an id listed twice would show its first row only.
const TermRow kTerms[] = {
    {ID_SADTFILE_OPEN, "Öppna diagram"}, {ID_SADTFILE_SAVE, "Spara diagram"}, {ID_SADTFILE_EXIT, "Avsluta"},
    {ID_SADTFILE_SAVEAS, "Spara som... (spara diagram med nytt namn)"}, {ID_SADTFILE_NEW, "Nytt diagram"},
    {ID_SADTFILE_CLOSE, "Stäng diagram"},
    {ID_SADTFILE_NEWWORKSPACE, "Ny diagramgrupp"}, {ID_SADTFILE_OPENWORKSPACE, "Öppna diagramgrupp"},
    {ID_SADTFILE_SAVEWORKSPACE, "Spara diagramgrupp"},
    {ID_SADTFILE_CLOSEWORKSPACE, "Stäng diagramgrupp"}, {ID_RMENU_TEXTMALLAR_PA, "Textmallar på"},
    {ID_RMENU_TEXTMALLAR_AV, "Textmallar av"}, {ID_SADTFILE_SAVEALL, "Spara allt"},
    {ID_SADTFILE_PRINT, "Skriv ut"}, {ID_SADTTOOLS_SNAP, "Ta stillbild"}, {ID_SADTFILE_OPTIONS, "Alternativ"},
    {ID_SADTHELP_TOD, "Visa tips"},
    {ID_SADTTOOLS_ITEMLIST, "Generera artikellista"}, {ID_SADTTOOLS_PRODLIST, "Generera produktlista"},
    {ID_SADTTOOLS_CONTACTLIST, "Generera kontaktlista"},
    {ID_SADTWINDOWS_MINALL, "Lägg alla diagram i korgen"}, {ID_SADTTOOLS_REFLIST, "Generera referenslista"},
    {ID_SADTTOOLS_PICTURELIST, "Generera bildlista"},
    {ID_SADTTOOLS_CALC, "Kalkyl"}, {ID_SADTTOOLS_ATTRIBUTE, "Generera attributlista"},
    {ID_SADTHELP_ABOUTHELP, "Om hjälpsystemet"}, {ID_SADTHELP_INDEX, "Index"},
    {ID_SADTHELP_CONTENT, "Innehållsförteckning"}, {ID_SADTTOOLS_PICTURELISTONE, "Bildlista I"},
    {ID_SADTTOOLS_PICTURELISTTWO, "Bildlista II"}, {ID_SADTTOOLS_TEXTSEARCH, "Textsökning"},
    {ID_SADTTOOLS_IMPORT, "Importera"}, {ID_SADTEDIT_MARKALL, "Markera allt"},
    {ID_SADTHELP_HELPME_1, "rita processkartor"}, {ID_SADTHELP_HELPME_2, "söka hjälp"},
    {ID_SADTHELP_HELPME_3, "registrera uppgifter"}, {ID_SADTHELP_HELPME_4, "söka information"},
    {ID_SADTHELP_HELPME_5, "summera"},
    {ID_SADTHELP_HELPME_6, "göra verksamhetsdiagram"}, {ID_SADTHELP_HELPME_7, "göra projektdiagram"},
    {ID_SADTHELP_HELPME_8, "göra nedbrytningar"},
    {ID_SADTHELP_HELPME_9, "utnyttja skikt"}, {ID_SADTHELP_HELPME_10, "göra återkopplingar"},
    {ID_SADTHELP_HELPME_11, "blockförflyttningar"},
    {ID_SADTTOOLS_ANCESTORLISTONE, "Sambandslista bakåt"}, {ID_SADTTOOLS_TRACECOLOR, "Spåra artikel med färgval"},
    {ID_SADTTOOLS_ANCESTORLISTTWO, "Sambandslista framåt"},
    {ID_SADTFILE_ITEMMANAGER, "Artikelhanterare"}, {ID_Q9FILE_ENLARGE10, "Förstora diagrammet 10%"},
    {ID_Q9FILE_ENLARGE20, "Förstora diagrammet 20%"},
    {ID_Q9FILE_ENLARGE30, "Förstora diagrammet 30%"}, {ID_Q9FILE_ENLARGE40, "Förstora diagrammet 40%"},
    {ID_Q9HELP_INTRO, "Introduktion till Q9"},
    {ID_SADTEDIT_UNDO, "Ångra"}, {ID_SADTEDIT_REDO, "Återställ"}, {ID_SADTEDIT_CUT, "Klipp ut"},
    {ID_SADTEDIT_COPY, "Kopiera"}, {ID_SADTEDIT_PASTE, "Klistra in"},
    {ID_SADTEDIT_DELETE, "Ta bort"}, {ID_SADTEDIT_ADDTOWORKSPACE, "Lägg till diagram i diagramgrupp"},
    {ID_SADTEDIT_DELETEFROMWORKSPACE, "Ta bort diagram från diagramgrupp"},
    {ID_SADTVIEW_GRID, "Visa rutnät"}, {ID_SADTVIEW_FULL, "Anpassa storlek"}, {ID_SADTVIEW_ZOOMIN, "Zooma in"},
    {ID_SADTVIEW_ZOOMOUT, "Zooma ut"},
    {ID_SADTHELP_LASTERR, "Senaste felmeddelande"}, {ID_SADTHELP_ABOUT, "Om Q9"}, {ID_SADTHELP_Q9HELP, "Q9 hjälp"},
    {ID_SADTWINDOWS_NEWWINDOW, "Nytt fönster"},
    {ID_SADTWINDOWS_CLOSEWINDOW, "Stäng fönster"}, {ID_SADTWINDOWS_CLOSEALL, "Stäng alla fönster"},
    {ID_SADTWINDOWS_WINDOWS, "Fönster..."}, {ID_SADTTOOLS_SEARCH, "Sökrapport"},
    {ID_SADTTOOLS_EXPORTTODB, "Exportera till databas"}, {ID_SADTTOOLS_EXPORTTOXML, "Exportera till xml"},
    {ID_SADTTOOLS_JOBLIST, "Jobbrapport"},
    {ID_SADTTOOLS_SUM, "Summeringsrapport"}, {ID_SADTTOOLS_GENERCHECK, "Generera checklista"},
    {ID_SADTTOOLS_GENERINV, "Generera inventarielista"},
    {ID_SADTTOOLS_EXPORTTOHTML, "Exportera till html"}, {ID_RECENT_PLACEHOLDER, "Senaste använda kataloger"},
};

// Kept apart from kTerms because these commands are shown without the F1 hint and may first put
// the system menu's name on the path.
const TermRow kSystemTerms[] = {
    {MS_SC_SIZE, "Ändra storlek"}, {MS_SC_MOVE, "Flytta"}, {MS_SC_MINIMIZE, "Minimera"},
    {MS_SC_MAXIMIZE, "Maximera"}, {MS_SC_CLOSE, "Stäng"}, {MS_SC_RESTORE, "Återställ"},
};

// Indexed by the menu's position in the bar, so the order matters; menuTopTerm's limit of 6 must
// follow the number of terms.
const char *const kTopTerms[] = {"Arkiv", "Redigera", "Visa", "Verktyg", "Fönster", "Hjälp"};
const char kHint[] = "för mer information tryck F1";

// Large enough for any menu text the popups can hold.
char g_text[25000 + 256];

// A linear search; NULL tells menuItemStatusText that the id is not in this table and the next
// case should be tried.
const char *termOf(const TermRow *rows, std::size_t n, unsigned id) {
    for (std::size_t i = 0; i < n; ++i)
        if (rows[i].id == id) return rows[i].term;
    return nullptr;
}

// Pushes the text, shows the path and pops the text and its "-!-".
void showPushed(const char *text) {
    sm_push_tagged("WndProc", __LINE__, text);
    trace_sm_and_send();
    // The first pop takes the text, the second the "-!-" that the text builder pushed while the
    // argument was evaluated. A text passed without that marker would cost the path a name that
    // belongs to the caller.
    sm_pop_top();
    sm_pop_top();
}

} // namespace

// The term of a menu command of the main window, NULL for an id without one.
static const char *menuStatusTermOf(unsigned id) { return termOf(kTerms, sizeof kTerms / sizeof kTerms[0], id); }

const char *menuTopTerm(int position) { return position >= 0 && position < 6 ? kTopTerms[position] : nullptr; }

// Pushes "-!-" and returns "<translated term>, --- <translated F1 hint>" (static buffer).
static const char *menuStatusText(const char *term) {
    // The marker goes on here, not in showPushed, so each call must be followed by exactly one
    // showPushed. Untranslated, the term Ångra gives "Ångra, --- för mer information tryck F1".
    sm_push("-!-");
    std::snprintf(g_text, sizeof g_text, "%s, --- %s", translate(term), translate(kHint));
    return g_text;
}

// Pushes "-!-" and returns the translated term (no hint).
static const char *menuStatusTerm(const char *term) {
    sm_push("-!-");
    std::snprintf(g_text, sizeof g_text, "%s", translate(term));
    return g_text;
}

// Pushes "-!-" and returns "<translated öppna diagram i > <path>, --- <hint>" (static buffer).
static const char *openDiagramStatusText(const char *path) {
    sm_push("-!-");
    std::snprintf(g_text, sizeof g_text, "%s %s, --- %s", translate("öppna diagram i "), path, translate(kHint));
    return g_text;
}

void menuItemStatusText(unsigned item, const MenuItemQuery &query) {
    // These two ids are also in kTerms, so this case must come before the general lookup, which
    // would show them without the extra name "Inläggning av textmallar".
    if (item == ID_RMENU_TEXTMALLAR_PA || item == ID_RMENU_TEXTMALLAR_AV) {
        sm_push("-!-");
        sm_push(translate("Inläggning av textmallar"));
        showPushed(menuStatusText(menuStatusTermOf(item)));
        // showPushed has removed its own text and marker; these two pops take off the extra name
        // and the "-!-" below it.
        sm_pop_top();
        sm_pop_top();
        return;
    }
    if (const char *term = menuStatusTermOf(item)) {
        showPushed(menuStatusText(term));
        return;
    }
    if (const char *word = termOf(kSystemTerms, sizeof kSystemTerms / sizeof kSystemTerms[0], item)) {
        const char *top = sm_top();
        // Only when the path ends in one of these three names is the system menu's name added. It
        // is not popped here, so the next system command finds it on top and does not add it
        // again.
        if (!std::strcmp(top, translate("Menylisten")) || !std::strcmp(top, translate("Titellisten")) ||
            !std::strcmp(top, translate("Aktivitetslisten"))) {
            sm_push("-!-");
            sm_push(translate("Systemmeny"));
        }
        showPushed(menuStatusTerm(word));
        return;
    }
    // Must follow the lookup in kSystemTerms, whose ids lie in this range too, and precede the
    // later cases, where such an id would end in the text with the bare number.
    if (item >= 0xF000) return; // other system commands show nothing
    if (query.isPopup) {
        // Drops the & that marks the access key, so "&Arkiv" is looked up and shown as "Arkiv". A
        // NULL text counts as empty, and a text of 25000 characters or more is cut to 24999;
        // g_text has 256 bytes beyond that for the hint.
        char plain[25000];
        std::size_t j = 0;
        for (const char *p = query.popupText ? query.popupText : ""; *p && j + 1 < sizeof plain; ++p)
            if (*p != '&') plain[j++] = *p;
        plain[j] = 0;
        showPushed(menuStatusText(plain));
        return;
    }
    // The first comparison keeps the unsigned subtraction from wrapping. With a count of 3 the ids
    // from FIRST_RECENT_FOLDER_ID to that plus 2 are taken; a NULL path falls through to the cases
    // below.
    if (item >= FIRST_RECENT_FOLDER_ID && item - FIRST_RECENT_FOLDER_ID < (unsigned)query.recentFolderCount &&
        query.recentFolder) {
        const char *path = query.recentFolder((int)(item - FIRST_RECENT_FOLDER_ID));
        if (path) {
            showPushed(openDiagramStatusText(path));
            return;
        }
    }
    if (item >= FIRST_WINDOW_ENTRY_ID && item - FIRST_WINDOW_ENTRY_ID < (unsigned)query.windowEntryCount &&
        query.windowEntryText) {
        const char *text = query.windowEntryText;
        // Only the file name is shown: an entry ending in "\order.dgm" gives "order.dgm", and one
        // without a backslash is shown whole.
        const char *slash = std::strrchr(text, '\\');
        showPushed(menuStatusText(slash ? slash + 1 : text));
        return;
    }
    // The fixed words take 31 characters and a 32-bit number at most 10, so 64 bytes hold the text
    // with its terminator.
    char text[64];
    std::snprintf(text, sizeof text, "Oinitierad buffert: meddelande %u", item);
    sm_push_tagged("WndProc/default", __LINE__, text);
    trace_sm_and_send();
    // One pop is enough here, because this case pushes its text without a "-!-" and so does not
    // use showPushed.
    sm_pop_top();
}
