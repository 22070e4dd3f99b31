// searchgui_commands.h: the search window's words of the command language: their table and what
// a handler is handed; the handlers are in searchgui_handlers.h, the loop that reads and carries
// them out in searchgui_loop.h.
#pragma once
#include "analysis/macro.h"
#include "analysis/searchgui.h"
#include "analysis/searchgui_loop.h"

struct strlist;

// {list window, its record, error list, result list}, handed to every handler.
struct SearchContext {
    Q9Window window;
    ctrls *record;
    Q9List *errors;
    Q9List *results;
};

typedef int (*SearchHandler)(char *line, macro_client *client, SearchContext *context);

// A list window's own words, as its step runs a line of them (searchgui_loop.cpp).
struct OwnWords {
    const command_table *table;
    SearchHandler (*handlerOf)(int);
    const char *unknownTitle; // the title of the box for an unknown word
    int stopId;               // "stopp", which runs without a diagram and without the record
    bool needsDiagram;        // every other word first asks for a living diagram
};

extern const command_table searchCommands[];

// The emphasis of the row's object in the shown diagram removed (the row left selected).
void unhiliteRow(ctrls *c, int row);
