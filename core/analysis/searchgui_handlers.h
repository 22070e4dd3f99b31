// searchgui_handlers.h: the search window's word handlers and its own-word runner as the job
// list and the search window's loop share them; searchgui_commands.h is the words' door.
#pragma once
#include "analysis/searchgui_commands.h"

// A line through the window's own words: the history hook, the box for an unknown word, the
// diagram asked for, then the word's handler on the window's record. The word's id, or 0 when
// the line went no further than a box.
int runOwnWord(Q9Window list, macro_client *client, char *line, const OwnWords &words);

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
