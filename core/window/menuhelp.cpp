// menuhelp.cpp: the status sentences of the diagram window's menus.
#include "window/menuhelp.h"

#include <cstdio>
#include <cstring>

#include "frame/command_ids.h"
#include "frame/terms.h"

// Turns a menu item number into the Swedish sentence shown in the status line. Numbers up to
// RMENU_NOTES_POSITION are taken as popup positions; larger ones are command ids, tried against
// exact tables first, then against id ranges for numbered entries, and last against the scroll-bar
// ids. Table sentences mostly pass through translate and gain the F1 hint, while not-applicable,
// system, scroll-bar and fallback texts go without it. Each result sits in one of three static
// buffers, so a returned pointer keeps its text only until a later call writes to that same
// buffer.
const char *const markMenuProperties[MARK_MENU_COUNT] = {
    "EventmarkMenu", "LinkmarkMenu",  "PipemarkMenu",  "RectmarkMenu",     "ResourcemarkMenu",
    "RefmarkMenu",   "SignalmarkMenu", "StoremarkMenu", "TerminalmarkMenu",
};

namespace {

// Indexed by MarkMenu, as are kDefinite and markMenuProperties: a new marking menu needs its entry
// at the same place in all three.
const char *const kGenitive[MARK_MENU_COUNT] = {"händelsens", "länkens",  "flödets", "processens", "resursens",
                                                "referensens", "signalens", "lagrets", "terminalens"};
const char *const kDefinite[MARK_MENU_COUNT] = {"händelsen", "länken",  "flödet", "processen", "resursen",
                                                "referensen", "signalen", "lagret", "terminalen"};

// One lookup entry; id is a command id in some tables and a popup position in kPositions, so the
// tables must not be merged.
struct Row {
    unsigned id;
    const char *text;
};

// Whole sentences that need no noun. CM_REF_TO and CM_REF_FROM match here exactly; the ids between
// them are numbered entries, handled by the range tests in menuItemHelpTextFor.
const Row kFixed[] = {
    {CM_VERSION, "Visa versionsnummer"}, {CM_MARKED_DETAIL, "Skapa ett nytt diagram som beskriver processen i detalj"},
    {CM_DETAIL, "Skapa ett nytt diagram som beskriver processen i detalj"}, {CM_CREATE_REFERENCE, "Skapa en referens"},
    {CM_DIAGRAM_SUMMARY, "Visa sammanfattning"}, {CM_DIAGRAM_DESCRIPTION, "Ändra/visa i diagrammets textbeskrivning"},
    {CM_CONFIRM_DELETE, "Slå på/av kvittens på borttag av objekt"}, {CM_FLOW_ADVANCED, "Sätt till avancerat"},
    {CM_FLOW_CUT, "Klipp flödet"}, {CM_DIAGRAM_CENTRE, "Centrera"}, {CM_FLOW_SIMPLE, "Sätt till enkelt"},
    {CM_SIGNAL_CUT, "Klipp signalen"},
    {CM_SHOW_VALUES, "Visa värden"}, {CM_CREATE_NOTE, "Skapa en textnot"},
    {CM_SHOW_FLOWS, "Slå på/av visning av flöden"},
    {CM_SHOW_SIGNALS, "Slå på/av visning av signaler"}, {CM_CREATE_EVENT, "Skapa en händelse"},
    {CM_CREATE_PROCESS, "Skapa en process"},
    {CM_CREATE_RESOURCE, "Skapa en resurs"}, {CM_CREATE_STORE, "Skapa ett lager"},
    {CM_CREATE_TERMINAL, "Skapa en terminal"},
    {CM_DIAGRAM_DETAILS, "Ändra/visa registrerade uppgifter om diagrammet"}, {CM_SHOW_GRAPHICS, "Visa grafik"},
    {CM_LAST_ERROR, "Visa senaste felmeddelande"}, {CM_QUICK_ZOOM, "Slå på/av zoomning"},
    {CM_REF_TO, "Gå till referens, till"}, {CM_REF_FROM, "Gå till referens, från"},
};

// A format and the fixed noun each of its command ids fills it with.
struct NounRow {
    // Must hold exactly one %s, because filled passes it to snprintf with a single string
    // argument.
    const char *format;
    unsigned id;
    const char *noun;
};

// The noun is written in the form its sentence needs: genitive before "sammanfattning", definite
// after "Ta bort". CM_FLOW_FORWARD thus becomes "Följ flödet framåt".
const NounRow kNouns[] = {
    {"Följ %s framåt", CM_FLOW_FORWARD, "flödet"}, {"Följ %s framåt", CM_SIGNAL_FORWARD, "signalen"},
    {"Följ %s bakåt", CM_FLOW_BACKWARD, "flödet"}, {"Följ %s bakåt", CM_SIGNAL_BACKWARD, "signalen"},
    {"Visa %s sammanfattning", CM_FLOW_SUMMARY, "flödets"}, {"Visa %s sammanfattning", CM_EVENT_SUMMARY, "händelsens"},
    {"Visa %s sammanfattning", CM_LINK_SUMMARY, "länkens"},
    {"Visa %s sammanfattning", CM_REFERENCE_SUMMARY, "referensens"},
    {"Visa %s sammanfattning", CM_SIGNAL_SUMMARY, "signalens"},
    {"Visa %s sammanfattning", CM_TERMINAL_SUMMARY, "terminalens"},
    {"Visa %s sammanfattning", CM_PROCESS_SUMMARY, "processens"},
    {"Visa %s sammanfattning", CM_RESOURCE_SUMMARY, "resursens"},
    {"Visa %s sammanfattning", CM_STORE_SUMMARY, "lagrets"},
    {"Ta bort %s", CM_PROCESS_DELETE, "processen"}, {"Ta bort %s", CM_EVENT_DELETE, "händelsen"},
    {"Ta bort %s", CM_LINK_DELETE, "länken"},
    {"Ta bort %s", CM_FLOW_DELETE, "flödet"}, {"Ta bort %s", CM_RESOURCE_DELETE, "resursen"},
    {"Ta bort %s", CM_SIGNAL_DELETE, "signalen"},
    {"Ta bort %s", CM_STORE_DELETE, "lagret"}, {"Ta bort %s", CM_TERMINAL_DELETE, "terminalen"},
    {"Ta bort %s", CM_REFERENCE_DELETE, "referensen"},
    {"Ändra/visa %s registrerade uppgifter", CM_REFERENCE_DETAILS, "referensens"},
    {"Ändra/visa %s registrerade uppgifter", CM_LINK_DETAILS, "länkens"},
    {"Ändra/visa %s registrerade uppgifter", CM_PROCESS_DETAILS, "processens"},
    {"Ändra/visa %s registrerade uppgifter", CM_FLOW_DETAILS, "flödets"},
    {"Ändra/visa %s registrerade uppgifter", CM_EVENT_DETAILS, "händelsens"},
    {"Ändra/visa %s registrerade uppgifter", CM_RESOURCE_DETAILS, "resursens"},
    {"Ändra/visa %s registrerade uppgifter", CM_SIGNAL_DETAILS, "signalens"},
    {"Ändra/visa %s registrerade uppgifter", CM_STORE_DETAILS, "lagrets"},
    {"Ändra/visa %s registrerade uppgifter", CM_TERMINAL_DETAILS, "terminalens"},
    {"Ändra/visa %s textbeskrivning", CM_REFERENCE_DESCRIPTION, "referensens"},
    {"Ändra/visa %s textbeskrivning", CM_LINK_DESCRIPTION, "länkens"},
    {"Ändra/visa %s textbeskrivning", CM_PROCESS_DESCRIPTION, "processens"},
    {"Ändra/visa %s textbeskrivning", CM_FLOW_DESCRIPTION, "flödets"},
    {"Ändra/visa %s textbeskrivning", CM_EVENT_DESCRIPTION, "händelsens"},
    {"Ändra/visa %s textbeskrivning", CM_RESOURCE_DESCRIPTION, "resursens"},
    {"Ändra/visa %s textbeskrivning", CM_SIGNAL_DESCRIPTION, "signalens"},
    {"Ändra/visa %s textbeskrivning", CM_STORE_DESCRIPTION, "lagrets"},
    {"Ändra/visa %s textbeskrivning", CM_TERMINAL_DESCRIPTION, "terminalens"},
    {"Markera %s", CM_REFERENCE_MARK, "referensen"}, {"Markera %s", CM_PROCESS_MARK, "processen"},
    {"Markera %s", CM_FLOW_MARK, "flödet"},
    {"Markera %s", CM_EVENT_MARK, "händelsen"}, {"Markera %s", CM_RESOURCE_MARK, "resursen"},
    {"Markera %s", CM_SIGNAL_MARK, "signalen"},
    {"Markera %s", CM_STORE_MARK, "lagret"}, {"Markera %s", CM_TERMINAL_MARK, "terminalen"},
    {"Markera %s", CM_LINK_MARK, "länken"},
    {"Placera %s i fönstrets mitt", CM_REFERENCE_CENTRE, "referensen"},
    {"Placera %s i fönstrets mitt", CM_LINK_CENTRE, "länken"},
    {"Placera %s i fönstrets mitt", CM_FLOW_CENTRE, "flödet"},
    {"Placera %s i fönstrets mitt", CM_SIGNAL_CENTRE, "signalen"},
    {"Placera %s i fönstrets mitt", CM_PROCESS_CENTRE, "processen"},
    {"Placera %s i fönstrets mitt", CM_EVENT_CENTRE, "händelsen"},
    {"Placera %s i fönstrets mitt", CM_RESOURCE_CENTRE, "resursen"},
    {"Placera %s i fönstrets mitt", CM_STORE_CENTRE, "lagret"},
    {"Placera %s i fönstrets mitt", CM_TERMINAL_CENTRE, "terminalen"},
    {"Ändra %s bakgrundsfärg", CM_REFERENCE_COLOUR, "referensens"},
    {"Ändra %s bakgrundsfärg", CM_PROCESS_COLOUR, "processens"},
    {"Ändra %s bakgrundsfärg", CM_EVENT_COLOUR, "händelsens"},
    {"Ändra %s bakgrundsfärg", CM_RESOURCE_COLOUR, "resursens"},
    {"Ändra %s bakgrundsfärg", CM_STORE_COLOUR, "lagrets"},
    {"Ändra %s bakgrundsfärg", CM_TERMINAL_COLOUR, "terminalens"},
    {"Visa en hjälptext som beskriver vad som kan göras med %s nu", CM_HELP, "objektet"},
};

// Formats filled with the marking menu's noun in one of its forms.
struct MarkRow {
    unsigned id;
    const char *format;
    // MARK_NOUN_GENITIVE or MARK_NOUN_DEFINITE, handed on to markMenuNounOf.
    int form;
};

// The marking menus share these command ids, so the noun is chosen at lookup time from
// query.markMenu. CM_MARKED_DELETE gives "Ta bort lagret" for MARK_MENU_STORE and "Ta bort
// objektet" for MARK_MENU_NONE.
const MarkRow kMarkRows[] = {
    {CM_MARKED_CENTRE, "Placera %s i fönstrets mitt", MARK_NOUN_DEFINITE},
    {CM_MARKED_CUT, "Klipp %s", MARK_NOUN_DEFINITE},
    {CM_UNMARK, "Avmarkera %s", MARK_NOUN_DEFINITE},
    {CM_MARKED_DELETE, "Ta bort %s", MARK_NOUN_DEFINITE},
    {CM_MARKED_DETAILS, "Ändra/visa %s registrerade uppgifter", MARK_NOUN_GENITIVE},
    {CM_MARKED_SUMMARY, "Visa %s sammanfattning", MARK_NOUN_GENITIVE},
    {CM_MARKED_DESCRIPTION, "Ändra/visa %s textbeskrivning", MARK_NOUN_GENITIVE},
    {CM_MARKED_COLOUR, "Ändra %s bakgrundsfärg", MARK_NOUN_GENITIVE},
};

// Bare nouns, not sentences: the lookup puts "Detaljera " in front, so CM_FLOW_DETAIL ends as
// "Detaljera flöde. (!) Funktionen är ej tillämplig".
const Row kNotApplicable[] = {{CM_FLOW_DETAIL, "flöde"}, {CM_EVENT_DETAIL, "händelse"}, {CM_STORE_DETAIL, "lager"}};

// Windows system-menu commands. They lie below 65535, so they have to be looked up before the
// CM_NOTES range, which would take any of them that is not below CM_NOTES.
const Row kSystem[] = {
    {0xF000, "Ändra storlek"}, {0xF010, "Flytta"}, {0xF020, "Minimera"},
    {0xF030, "Maximera"},      {0xF060, "Stäng"},  {0xF120, "Återställ"},
};

// Keyed by position in the popup's parent menu. A position without a row ends in the fallback
// sentence, not in the command tables.
const Row kPositions[] = {
    {RMENU_REF_TO_POSITION, "Gå till referens, till"}, {RMENU_REF_FROM_POSITION, "Gå till referens, från"},
    {RMENU_DOCREF_POSITION, "Öppna dokumentreferens"}, {RMENU_CREATE_POSITION, "Skapa nytt objekt på ritytan"},
    {RMENU_REFERENCE_POSITION, "Gå till referens"}, {RMENU_NOTES_POSITION, "Redigera textnoter"},
};

// Written by diagramMenuStatusText; g_notApplicable and g_help have their own writers, so a result
// in one buffer survives a call that fills another.
char g_status[1024];
char g_notApplicable[512];
char g_help[1024];

// Linear search in which the first matching row wins; the null for a miss is what lets
// menuItemHelpTextFor go on to its next table.
const char *find(const Row *rows, std::size_t n, unsigned id) {
    for (std::size_t i = 0; i < n; ++i)
        if (rows[i].id == id) return rows[i].text;
    return nullptr;
}

// The entry's own menu text, empty when it cannot be read.
void readEntry(const MenuHelpQuery &query, unsigned id, char *buffer, int size) {
    // Emptied beforehand so the callback starts from a terminated buffer; size must be at least 1
    // for this and for the last line.
    buffer[0] = '\0';
    // Emptied again on failure, since the callback may have written part of a text before giving
    // up. A null entryText is caught first and never called.
    if (!query.entryText || !query.entryText(query.context, id, buffer, size)) buffer[0] = '\0';
    // Ends the text even when the callback filled the whole buffer without a terminator.
    buffer[size - 1] = '\0';
}

// "<translated text>, <translated F1 hint> " in a static buffer.
const char *diagramMenuStatusText(const char *text) {
    // The hint is translated into a copy: translate may hand back one shared buffer.
    char hint[256];
    std::snprintf(hint, sizeof hint, "%s", translate("--- för mer information tryck F1"));
    // With translate returning its argument unchanged, "Klipp signalen" becomes "Klipp signalen,
    // --- för mer information tryck F1 ", trailing space included. Longer results are cut to 1023
    // bytes.
    std::snprintf(g_status, sizeof g_status, "%s, %s ", translate(text), hint);
    return g_status;
}

// "<text>. (!) Funktionen är ej tillämplig" in a static buffer, neither translated nor hinted.
const char *notApplicableText(const char *text) {
    std::snprintf(g_notApplicable, sizeof g_notApplicable, "%s. (!) Funktionen är ej tillämplig", text);
    return g_notApplicable;
}

// The filled format goes whole through translate, then gets the hint.
const char *filled(const char *format, const char *value) {
    // May be a local array, because diagramMenuStatusText formats the text into g_status before
    // returning. The filled sentence is passed on as an argument, not as a format, so a percent
    // sign in a menu entry is printed as it stands.
    char sentence[512];
    std::snprintf(sentence, sizeof sentence, format, value);
    return diagramMenuStatusText(sentence);
}

// The ids of the system's scroll-bar menu.
bool isScrollBarCommand(unsigned id) { return (id >= 4096 && id <= 4100) || id == 4102 || id == 4103; }

} // namespace

const char *markMenuNounOf(int markMenu, int form) {
    // Keeps MARK_MENU_NONE (-1) and anything from MARK_MENU_COUNT up from indexing the noun
    // tables.
    if (markMenu < 0 || markMenu >= MARK_MENU_COUNT) return form == MARK_NOUN_GENITIVE ? "objektets" : "objektet";
    return form == MARK_NOUN_GENITIVE ? kGenitive[markMenu] : kDefinite[markMenu];
}

// Tries the sources in order and returns at the first hit, so exact ids take precedence over the
// ranges that might contain them. Something is returned for every item, never null.
const char *menuItemHelpTextFor(unsigned item, const MenuHelpQuery &query) {
    const char *text;
    // Splits the two numberings by size alone: this holds only while the command ids stay above
    // RMENU_NOTES_POSITION, which is 17.
    if (item <= RMENU_NOTES_POSITION) { // a popup, by its position
        // Must come before the table, where position 0 is RMENU_REF_TO_POSITION and would give the
        // reference sentence.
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
            // Copied to a buffer of its own because translate may hand back shared storage.
            std::snprintf(g_help, sizeof g_help, "%s", translate(text));
            return g_help;
        }
        char entry[128];
        // Stays null when no range matches, which sends the item on to the scroll-bar test.
        const char *format = nullptr;
        // Ids divisible by 100 are left out of the document references and go on to the tests
        // below.
        if (item > CM_DIAGRAM_DOCREFS && item <= CM_LAST_DOCREF && item % 100 != 0)
            format = "Öppna dokumentreferens: %s";
        else if (item > CM_REF_TO && item < CM_REF_FROM) format = "Gå till referens, till: %s";
        else if (item > CM_REF_FROM && item < CM_NOTES) format = "Gå till referens, från: %s";
        else if (item >= CM_NOTES && item <= 65535) format = "Redigera textnoter: %s";
        if (format) {
            // The entry's own menu text fills the format, cut to 127 bytes; when it cannot be
            // read, the sentence ends after the colon.
            readEntry(query, item, entry, sizeof entry);
            return filled(format, entry);
        }
        // These entries have no sentence here; their own menu text is translated and shown without
        // the hint.
        if (isScrollBarCommand(item)) {
            char own[32];
            readEntry(query, item, own, sizeof own);
            std::snprintf(g_help, sizeof g_help, "%s", translate(own));
            return g_help;
        }
    }
    // Reached by popup positions and command ids that nothing above matched: position 12,
    // RMENU_FLOW_FORM_POSITION, has no row and gives "Oinitierad buffert: meddelande 12".
    std::snprintf(g_help, sizeof g_help, "Oinitierad buffert: meddelande %u", item);
    return g_help;
}
