// menustatus.cpp: the status texts of the main window's menus.
#include "frame/menustatus.h"

#include <cstdio>
#include <cstring>

#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"

namespace {

struct TermRow {
    unsigned id;
    const char *term;
};

const TermRow kTerms[] = {
    {40010, "Öppna diagram"}, {40020, "Spara diagram"}, {40030, "Avsluta"},
    {40040, "Spara som... (spara diagram med nytt namn)"}, {40050, "Nytt diagram"}, {40060, "Stäng diagram"},
    {40070, "Ny diagramgrupp"}, {40080, "Öppna diagramgrupp"}, {40090, "Spara diagramgrupp"},
    {40100, "Stäng diagramgrupp"}, {40101, "Textmallar på"}, {40102, "Textmallar av"}, {40110, "Spara allt"},
    {40120, "Skriv ut"}, {40131, "Ta stillbild"}, {40140, "Alternativ"}, {40141, "Visa tips"},
    {40142, "Generera artikellista"}, {40143, "Generera produktlista"}, {40153, "Generera kontaktlista"},
    {40157, "Lägg alla diagram i korgen"}, {40158, "Generera referenslista"}, {40159, "Generera bildlista"},
    {40161, "Kalkyl"}, {40162, "Generera attributlista"}, {40168, "Om hjälpsystemet"}, {40169, "Index"},
    {40170, "Innehållsförteckning"}, {40174, "Bildlista I"}, {40175, "Bildlista II"}, {40176, "Textsökning"},
    {40180, "Importera"}, {40181, "Markera allt"}, {40187, "rita processkartor"}, {40188, "söka hjälp"},
    {40189, "registrera uppgifter"}, {40190, "söka information"}, {40191, "summera"},
    {40192, "göra verksamhetsdiagram"}, {40193, "göra projektdiagram"}, {40194, "göra nedbrytningar"},
    {40195, "utnyttja skikt"}, {40196, "göra återkopplingar"}, {40197, "blockförflyttningar"},
    {40199, "Sambandslista bakåt"}, {40200, "Spåra artikel med färgval"}, {40201, "Sambandslista framåt"},
    {40203, "Artikelhanterare"}, {40205, "Förstora diagrammet 10%"}, {40206, "Förstora diagrammet 20%"},
    {40207, "Förstora diagrammet 30%"}, {40208, "Förstora diagrammet 40%"}, {40209, "Introduktion till Q9"},
    {40210, "Ångra"}, {40220, "Återställ"}, {40230, "Klipp ut"}, {40240, "Kopiera"}, {40250, "Klistra in"},
    {40255, "Ta bort"}, {40260, "Lägg till diagram i diagramgrupp"}, {40270, "Ta bort diagram från diagramgrupp"},
    {40310, "Visa rutnät"}, {40320, "Anpassa storlek"}, {40330, "Zooma in"}, {40340, "Zooma ut"},
    {40410, "Senaste felmeddelande"}, {40420, "Om Q9"}, {40430, "Q9 hjälp"}, {40510, "Nytt fönster"},
    {40520, "Stäng fönster"}, {40530, "Stäng alla fönster"}, {40550, "Fönster..."}, {45092, "Sökrapport"},
    {45093, "Exportera till databas"}, {45094, "Exportera till xml"}, {45095, "Jobbrapport"},
    {45096, "Summeringsrapport"}, {45097, "Generera checklista"}, {45098, "Generera inventarielista"},
    {45100, "Exportera till html"}, {65535, "Senaste använda kataloger"},
};

const TermRow kSystemTerms[] = {
    {MS_SC_SIZE, "Ändra storlek"}, {MS_SC_MOVE, "Flytta"}, {MS_SC_MINIMIZE, "Minimera"},
    {MS_SC_MAXIMIZE, "Maximera"}, {MS_SC_CLOSE, "Stäng"}, {MS_SC_RESTORE, "Återställ"},
};

const char *const kTopTerms[] = {"Arkiv", "Redigera", "Visa", "Verktyg", "Fönster", "Hjälp"};
const char kHint[] = "för mer information tryck F1";

// Large enough for any menu text the popups can hold.
char g_text[25000 + 256];

const char *termOf(const TermRow *rows, std::size_t n, unsigned id) {
    for (std::size_t i = 0; i < n; ++i)
        if (rows[i].id == id) return rows[i].term;
    return nullptr;
}

// Pushes the text, shows the path and pops the text and its "-!-".
void showPushed(const char *text) {
    sm_push_tagged("WndProc", __LINE__, text);
    trace_sm_and_send();
    sm_pop_top();
    sm_pop_top();
}

} // namespace

const char *menuStatusTermOf(unsigned id) { return termOf(kTerms, sizeof kTerms / sizeof kTerms[0], id); }

const char *menuTopTerm(int position) { return position >= 0 && position < 6 ? kTopTerms[position] : nullptr; }

const char *menuStatusText(const char *term) {
    sm_push("-!-");
    std::snprintf(g_text, sizeof g_text, "%s, --- %s", translate(term), translate(kHint));
    return g_text;
}

const char *menuStatusTerm(const char *term) {
    sm_push("-!-");
    std::snprintf(g_text, sizeof g_text, "%s", translate(term));
    return g_text;
}

const char *openDiagramStatusText(const char *path) {
    sm_push("-!-");
    std::snprintf(g_text, sizeof g_text, "%s %s, --- %s", translate("öppna diagram i "), path, translate(kHint));
    return g_text;
}

void menuItemStatusText(unsigned item, const MenuItemQuery &query) {
    if (item == 40101 || item == 40102) {
        sm_push("-!-");
        sm_push(translate("Inläggning av textmallar"));
        showPushed(menuStatusText(menuStatusTermOf(item)));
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
        if (!std::strcmp(top, translate("Menylisten")) || !std::strcmp(top, translate("Titellisten")) ||
            !std::strcmp(top, translate("Aktivitetslisten"))) {
            sm_push("-!-");
            sm_push(translate("Systemmeny"));
        }
        showPushed(menuStatusTerm(word));
        return;
    }
    if (item >= 0xF000) return; // other system commands show nothing
    if (query.isPopup) {
        char plain[25000];
        std::size_t j = 0;
        for (const char *p = query.popupText ? query.popupText : ""; *p && j + 1 < sizeof plain; ++p)
            if (*p != '&') plain[j++] = *p;
        plain[j] = 0;
        showPushed(menuStatusText(plain));
        return;
    }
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
        const char *slash = std::strrchr(text, '\\');
        showPushed(menuStatusText(slash ? slash + 1 : text));
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Oinitierad buffert: meddelande %u", item);
    sm_push_tagged("WndProc/default", __LINE__, text);
    trace_sm_and_send();
    sm_pop_top();
}
