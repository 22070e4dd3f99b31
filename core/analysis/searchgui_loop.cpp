// searchgui_loop.cpp: the search window's command loop: one line after the other through the
// engine and the search table until the window is gone, the history hook, and the command
// lines the window's controls push.
#include "analysis/searchgui_loop.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/searchgui_commands.h"
#include "analysis/searchgui_handlers.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "analysis/macro_engine.h"
#include "analysis/searchgui_record.h"

namespace {

// At 1 or more, lines go into the history; at 0 or below they are kept out. It is a count and not
// a flag, so that nested macros can each switch recording off and on: two "No" markers take it
// from 1 to -1, and only the second "Yes" brings it back to 1.
int32_t g_history = 1;

} // namespace

// ---- the loop -----------------------------------------------------------------------------------
int checkDiagramAlive() {
    Q9Window diagram = getSearchGuiDiagram();
    if (diagram && isChildWindow(diagram)) return 1;
    messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9 - diagramfönster saknas"), "%s",
                translate("Diagrammet som sökverktyget visar finns inte kvar på ritbordet.\n\nStäng sökverktyget, "
                          "öppna diagrammet och starta sökverktyget igen."));
    return 0;
}

int historyCounter() { return g_history; }
void resetHistoryCounter() { g_history = 1; }

// Returns 1 on every path, also when the window's record is gone or the line is null, and then the
// counter stays as it is. The three markers must match the whole line exactly; they only move the
// counter and are not stored themselves.
int cmdHistoryHook(const char *line, Q9Window list) {
    ctrls *c = searchRecord(list);
    if (!c || !line) return 1;
    if (std::strcmp(line, "_internalCmdHistoryNo_") == 0) {
        // The limits stop the counter from overflowing, which is undefined for signed integers.
        if (g_history > INT32_MIN) --g_history;
    } else if (std::strcmp(line, "_internalCmdHistoryYes_") == 0) {
        if (g_history < INT32_MAX) ++g_history;
    } else if (std::strcmp(line, "_internalCmdHistoryReset_") == 0) {
        g_history = 1;
    } else if (g_history >= 1) {
        addCommandHistory(c, line);
    }
    return 1;
}

int runOwnWord(Q9Window list, macro_client *client, char *line, const OwnWords &words) {
    int id = lookupKeyword(line, words.table);
    // Runs before the id is tested, so a mistyped word also reaches the history while recording is
    // on.
    cmdHistoryHook(line, list);
    if (!id) {
        // The list window may already be gone here, and the box then gets no owner.
        messageBoxF(searchView().exists(list) ? list : nullptr, Q9_MB_OK, translate(words.unknownTitle),
                    translate("Okänt kommando [%s]"), line);
        client->running = 1;
        return 0;
    }
    // The stop word is exempt so that the window can still be closed once its diagram has
    // disappeared.
    if (words.needsDiagram && id != words.stopId && !checkDiagramAlive()) {
        client->running = 1;
        return 0;
    }
    SearchContext context{list, searchRecord(list), nullptr, nullptr};
    // Set ahead of the handler, so that a handler's own change to it is not overwritten.
    client->running = 1;
    // Without its record the window is going: only "stopp" has anything left to do.
    if (context.record || id == words.stopId) client->status = words.handlerOf(id)(line, client, &context);
    return id;
}

int searchCommandStep(Q9Window list, macro_client *client) {
    char buffer[MACRO_LINE_SIZE];
    char *line = editorModuleLoop(buffer, sizeof buffer, client);
    if (!line) return client->status;
    const OwnWords words{searchCommands, searchHandler, "Macro i sök", SEARCH_WORD_STOP, true};
    int id = runOwnWord(list, client, line, words);
    // The record is looked up afresh because the word just run may have closed the window. An id
    // of 0 ended in a box, and the focus is then left alone.
    if (id && id != SEARCH_WORD_HILITE)
        if (ctrls *c = searchRecord(list)) searchView().focusCommand(c, 0);
    return client->status;
}

// Every exit after a successful engine start closes the engine again, and every exit destroys the
// window if it still exists. A null startCommands is allowed, and its empty entries are skipped.
void runListLoop(Q9Window list, const strlist *startCommands, int (*step)(Q9Window, macro_client *)) {
    if (initMacroEngine() != 0) {
        if (searchView().exists(list)) searchView().destroy(list);
        return;
    }
    if (!searchRecord(list)) {
        closeMacroEngine();
        if (searchView().exists(list)) searchView().destroy(list);
        return;
    }
    macro_client *client = createMacroClient(nullptr, searchView().readLine, searchView().writeLine, list);
    if (client) {
        // No macro runs yet: one that a closed window left unfinished never said it ended.
        resetHistoryCounter();
        client->hook = cmdHistoryHook;
        setSearchClient(client);
        for (int32_t i = 0; startCommands && i < startCommands->count; ++i)
            if (startCommands->items[i] && *startCommands->items[i]) appendCommand(startCommands->items[i], client);
        searchView().openConsole(list, client);
        client->running = 1;
        // Two things end the loop: the window disappearing, or a step leaving running at 0. The
        // step's return value is not used.
        while (searchView().exists(list)) {
            step(list, client);
            if (!client->running) break;
        }
        // Cleared before the client is destroyed, so that the shared pointer never refers to a
        // dead client.
        setSearchClient(nullptr);
        destroyMacroClient(client);
    }
    closeMacroEngine();
    if (searchView().exists(list)) searchView().destroy(list);
}

void runListWindow(Q9Window list, int, const strlist *startCommands) {
    runListLoop(list, startCommands, searchCommandStep);
}

// ---- the controls -------------------------------------------------------------------------------
void applyViewClicked(ctrls *, macro_client *client, const char *viewText) {
    char line[SEARCH_LINE_SIZE];
    std::snprintf(line, sizeof line, "kolumnlista %s", viewText ? viewText : "");
    pushCommand(line, client);
}

void runClicked(ctrls *c, macro_client *client, const char *commandText) {
    if (!client) return;
    const char *t = commandText ? commandText : "";
    while (*t == ' ' || *t == '\t') ++t;
    // Text of only blanks and tabs counts as empty. With current at 3 it queues "backa 3"; with
    // current at 0 nothing is queued, but the input is still marked ready.
    if (!*t && c && c->current != 0) appendCommandf(client, "backa %d", (int)c->current);
    client->inputReady = 1;
}

void showAllClicked(macro_client *client, int ticked) { pushCommand(ticked ? "visatomma" : "döljtomma", client); }

void rowSelected(macro_client *client, int row) {
    char line[32];
    std::snprintf(line, sizeof line, "framhäv %d", row);
    pushCommand(line, client);
}

// toggleSortKey fills the line that is then pushed, so the sorting goes through the command loop
// like a typed word.
void sortColumn(ctrls *c, macro_client *client, const char *name, int ctrl, int altGr) {
    if (!client) {
        messageBoxF(c ? c->window : nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9: Internt fel"), "%s",
                    translate("Kan inte hämta kontrollblock för kolumnsortering"));
        return;
    }
    if (!c || !name) return;
    char line[SEARCH_LINE_SIZE];
    toggleSortKey(c, name, ctrl, altGr, line, sizeof line);
    pushCommand(line, client);
}
