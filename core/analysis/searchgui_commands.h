// searchgui_commands.h: the search window's words of the command language and their handlers;
// the loop that reads and carries them out is declared in searchgui_loop.h.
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
// A line through the window's own words: the history hook, the box for an unknown word, the
// diagram asked for, then the word's handler on the window's record. The word's id, or 0 when
// the line went no further than a box.
int runOwnWord(Q9Window list, macro_client *client, char *line, const OwnWords &words);

extern const command_table searchCommands[];
// The handler of a table id (1..16), NULL for another.
SearchHandler searchHandler(int id);

// The handlers, each (line, client, context); they read their arguments after the word.
int exit_inSearch(char *line, macro_client *client, SearchContext *context);
int addCol_inSearch(char *line, macro_client *client, SearchContext *context);
int attribute_inSearch(char *line, macro_client *client, SearchContext *context);
int colChoice_inSearch(char *line, macro_client *client, SearchContext *context);
int drop_inSearch(char *line, macro_client *client, SearchContext *context);
int hideEmpty_inSearch(char *line, macro_client *client, SearchContext *context);
int next_inSearch(char *line, macro_client *client, SearchContext *context);
int prior_inSearch(char *line, macro_client *client, SearchContext *context);
int removeCol_inSearch(char *line, macro_client *client, SearchContext *context);
int search_inSearch(char *line, macro_client *client, SearchContext *context);
int showEmpty_inSearch(char *line, macro_client *client, SearchContext *context);
int sortCols_inSearch(char *line, macro_client *client, SearchContext *context);

void reportUnknownColumns(Q9Window window, const Q9List *names);
// The emphasis of the row's object in the shown diagram removed (the row left selected).
void unhiliteRow(ctrls *c, int row);
