// menuhelp.cpp: the status sentences of the diagram window's menus.
#include "window/menuhelp.h"

#include <cstdio>
#include <cstring>

#include "frame/terms.h"

const char *const markMenuProperties[MARK_MENU_COUNT] = {
    "EventmarkMenu", "LinkmarkMenu",  "PipemarkMenu",  "RectmarkMenu",     "ResourcemarkMenu",
    "RefmarkMenu",   "SignalmarkMenu", "StoremarkMenu", "TerminalmarkMenu",
};

namespace {

const char *const kGenitive[MARK_MENU_COUNT] = {"händelsens", "länkens",  "flödets", "processens", "resursens",
                                                "referensens", "signalens", "lagrets", "terminalens"};
const char *const kDefinite[MARK_MENU_COUNT] = {"händelsen", "länken",  "flödet", "processen", "resursen",
                                                "referensen", "signalen", "lagret", "terminalen"};

struct Row {
    unsigned id;
    const char *text;
};

const Row kFixed[] = {
    {40107, "Visa versionsnummer"}, {40110, "Skapa ett nytt diagram som beskriver processen i detalj"},
    {42220, "Skapa ett nytt diagram som beskriver processen i detalj"}, {40119, "Skapa en referens"},
    {40120, "Visa sammanfattning"}, {40121, "Ändra/visa i diagrammets textbeskrivning"},
    {40129, "Slå på/av kvittens på borttag av objekt"}, {40152, "Sätt till avancerat"},
    {40154, "Klipp flödet"}, {40156, "Centrera"}, {40160, "Sätt till enkelt"}, {40166, "Klipp signalen"},
    {40177, "Visa värden"}, {40178, "Skapa en textnot"}, {42100, "Slå på/av visning av flöden"},
    {42110, "Slå på/av visning av signaler"}, {42120, "Skapa en händelse"}, {42130, "Skapa en process"},
    {42140, "Skapa en resurs"}, {42150, "Skapa ett lager"}, {42160, "Skapa en terminal"},
    {42170, "Ändra/visa registrerade uppgifter om diagrammet"}, {42175, "Visa grafik"},
    {42180, "Visa senaste felmeddelande"}, {42190, "Slå på/av zoomning"},
    {50000, "Gå till referens, till"}, {60000, "Gå till referens, från"},
};

// A format and the fixed noun each of its command ids fills it with.
struct NounRow {
    const char *format;
    unsigned id;
    const char *noun;
};

const NounRow kNouns[] = {
    {"Följ %s framåt", 40103, "flödet"}, {"Följ %s framåt", 40105, "signalen"},
    {"Följ %s bakåt", 40104, "flödet"}, {"Följ %s bakåt", 40106, "signalen"},
    {"Visa %s sammanfattning", 40108, "flödets"}, {"Visa %s sammanfattning", 40145, "händelsens"},
    {"Visa %s sammanfattning", 40146, "länkens"}, {"Visa %s sammanfattning", 40147, "referensens"},
    {"Visa %s sammanfattning", 40148, "signalens"}, {"Visa %s sammanfattning", 40149, "terminalens"},
    {"Visa %s sammanfattning", 42250, "processens"}, {"Visa %s sammanfattning", 42530, "resursens"},
    {"Visa %s sammanfattning", 42730, "lagrets"},
    {"Ta bort %s", 40111, "processen"}, {"Ta bort %s", 40112, "händelsen"}, {"Ta bort %s", 40113, "länken"},
    {"Ta bort %s", 40114, "flödet"}, {"Ta bort %s", 40115, "resursen"}, {"Ta bort %s", 40116, "signalen"},
    {"Ta bort %s", 40117, "lagret"}, {"Ta bort %s", 40118, "terminalen"}, {"Ta bort %s", 40125, "referensen"},
    {"Ändra/visa %s registrerade uppgifter", 40122, "referensens"},
    {"Ändra/visa %s registrerade uppgifter", 40132, "länkens"},
    {"Ändra/visa %s registrerade uppgifter", 42240, "processens"},
    {"Ändra/visa %s registrerade uppgifter", 42320, "flödets"},
    {"Ändra/visa %s registrerade uppgifter", 42420, "händelsens"},
    {"Ändra/visa %s registrerade uppgifter", 42520, "resursens"},
    {"Ändra/visa %s registrerade uppgifter", 42610, "signalens"},
    {"Ändra/visa %s registrerade uppgifter", 42720, "lagrets"},
    {"Ändra/visa %s registrerade uppgifter", 42820, "terminalens"},
    {"Ändra/visa %s textbeskrivning", 40123, "referensens"}, {"Ändra/visa %s textbeskrivning", 40133, "länkens"},
    {"Ändra/visa %s textbeskrivning", 42260, "processens"}, {"Ändra/visa %s textbeskrivning", 42330, "flödets"},
    {"Ändra/visa %s textbeskrivning", 42430, "händelsens"}, {"Ändra/visa %s textbeskrivning", 42540, "resursens"},
    {"Ändra/visa %s textbeskrivning", 42620, "signalens"}, {"Ändra/visa %s textbeskrivning", 42740, "lagrets"},
    {"Ändra/visa %s textbeskrivning", 42830, "terminalens"},
    {"Markera %s", 40124, "referensen"}, {"Markera %s", 42230, "processen"}, {"Markera %s", 42310, "flödet"},
    {"Markera %s", 42410, "händelsen"}, {"Markera %s", 42510, "resursen"}, {"Markera %s", 42600, "signalen"},
    {"Markera %s", 42710, "lagret"}, {"Markera %s", 42810, "terminalen"}, {"Markera %s", 44100, "länken"},
    {"Placera %s i fönstrets mitt", 40126, "referensen"}, {"Placera %s i fönstrets mitt", 40171, "länken"},
    {"Placera %s i fönstrets mitt", 40172, "flödet"}, {"Placera %s i fönstrets mitt", 40173, "signalen"},
    {"Placera %s i fönstrets mitt", 42270, "processen"}, {"Placera %s i fönstrets mitt", 42460, "händelsen"},
    {"Placera %s i fönstrets mitt", 42560, "resursen"}, {"Placera %s i fönstrets mitt", 42770, "lagret"},
    {"Placera %s i fönstrets mitt", 42850, "terminalen"},
    {"Ändra %s bakgrundsfärg", 40127, "referensens"}, {"Ändra %s bakgrundsfärg", 42210, "processens"},
    {"Ändra %s bakgrundsfärg", 42440, "händelsens"}, {"Ändra %s bakgrundsfärg", 42550, "resursens"},
    {"Ändra %s bakgrundsfärg", 42750, "lagrets"}, {"Ändra %s bakgrundsfärg", 42840, "terminalens"},
    {"Visa en hjälptext som beskriver vad som kan göras med %s nu", 50100, "objektet"},
};

// Formats filled with the marking menu's noun: form 1 definite, form 0 genitive.
struct MarkRow {
    unsigned id;
    const char *format;
    int form;
};

const MarkRow kMarkRows[] = {
    {40109, "Placera %s i fönstrets mitt", 1}, {40155, "Klipp %s", 1}, {43100, "Avmarkera %s", 1},
    {43150, "Ta bort %s", 1}, {43110, "Ändra/visa %s registrerade uppgifter", 0},
    {43120, "Visa %s sammanfattning", 0}, {43130, "Ändra/visa %s textbeskrivning", 0},
    {43140, "Ändra %s bakgrundsfärg", 0},
};

const Row kNotApplicable[] = {{42340, "flöde"}, {42450, "händelse"}, {42760, "lager"}};

const Row kSystem[] = {
    {0xF000, "Ändra storlek"}, {0xF010, "Flytta"}, {0xF020, "Minimera"},
    {0xF030, "Maximera"},      {0xF060, "Stäng"},  {0xF120, "Återställ"},
};

const Row kPositions[] = {
    {0, "Gå till referens, till"}, {1, "Gå till referens, från"}, {4, "Öppna dokumentreferens"},
    {6, "Skapa nytt objekt på ritytan"}, {9, "Gå till referens"}, {17, "Redigera textnoter"},
};

char g_status[1024];
char g_notApplicable[512];
char g_help[1024];

const char *find(const Row *rows, std::size_t n, unsigned id) {
    for (std::size_t i = 0; i < n; ++i)
        if (rows[i].id == id) return rows[i].text;
    return nullptr;
}

// The entry's own menu text, empty when it cannot be read.
void readEntry(const MenuHelpQuery &query, unsigned id, char *buffer, int size) {
    buffer[0] = '\0';
    if (!query.entryText || !query.entryText(query.context, id, buffer, size)) buffer[0] = '\0';
    buffer[size - 1] = '\0';
}

// The filled format goes whole through translate, then gets the hint.
const char *filled(const char *format, const char *value) {
    char sentence[512];
    std::snprintf(sentence, sizeof sentence, format, value);
    return diagramMenuStatusText(sentence);
}

bool isScrollBarCommand(unsigned id) { return (id >= 4096 && id <= 4100) || id == 4102 || id == 4103; }

} // namespace

const char *markMenuNounOf(int markMenu, int form) {
    if (markMenu < 0 || markMenu >= MARK_MENU_COUNT) return form == 0 ? "objektets" : "objektet";
    return form == 0 ? kGenitive[markMenu] : kDefinite[markMenu];
}

const char *diagramMenuStatusText(const char *text) {
    // The hint is translated into a copy: translate may hand back one shared buffer.
    char hint[256];
    std::snprintf(hint, sizeof hint, "%s", translate("--- för mer information tryck F1"));
    std::snprintf(g_status, sizeof g_status, "%s, %s ", translate(text), hint);
    return g_status;
}

const char *notApplicableText(const char *text) {
    std::snprintf(g_notApplicable, sizeof g_notApplicable, "%s. (!) Funktionen är ej tillämplig", text);
    return g_notApplicable;
}

const char *menuItemHelpTextFor(unsigned item, const MenuHelpQuery &query) {
    const char *text;
    if (item <= 17) {
        if (item == 0 && query.sysMenu) return diagramMenuStatusText("Tryck på pilned för att visa Systemmenyn");
        if ((text = find(kPositions, sizeof kPositions / sizeof *kPositions, item))) return diagramMenuStatusText(text);
    } else {
        if ((text = find(kFixed, sizeof kFixed / sizeof *kFixed, item))) return diagramMenuStatusText(text);
        for (const NounRow &row : kNouns)
            if (row.id == item) return filled(row.format, row.noun);
        for (const MarkRow &row : kMarkRows)
            if (row.id == item) return filled(row.format, markMenuNounOf(query.markMenu, row.form));
        if ((text = find(kNotApplicable, sizeof kNotApplicable / sizeof *kNotApplicable, item))) {
            char sentence[128];
            std::snprintf(sentence, sizeof sentence, "Detaljera %s", text);
            return notApplicableText(sentence);
        }
        if ((text = find(kSystem, sizeof kSystem / sizeof *kSystem, item))) {
            std::snprintf(g_help, sizeof g_help, "%s", translate(text));
            return g_help;
        }
        char entry[128];
        const char *format = nullptr;
        if (item >= 40601 && item <= 41099 && item % 100 != 0) format = "Öppna dokumentreferens: %s";
        else if (item > 50000 && item < 60000) format = "Gå till referens, till: %s";
        else if (item > 60000 && item < 62000) format = "Gå till referens, från: %s";
        else if (item >= 62000 && item <= 65535) format = "Redigera textnoter: %s";
        if (format) {
            readEntry(query, item, entry, sizeof entry);
            return filled(format, entry);
        }
        if (isScrollBarCommand(item)) {
            char own[32];
            readEntry(query, item, own, sizeof own);
            std::snprintf(g_help, sizeof g_help, "%s", translate(own));
            return g_help;
        }
    }
    std::snprintf(g_help, sizeof g_help, "Oinitierad buffert: meddelande %u", item);
    return g_help;
}
