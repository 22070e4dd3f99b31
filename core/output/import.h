// import.h: attribute import files (".imp"): line commands that add, set, update and delete
// attribute rows of the objects of a diagram, each line naming its object by the value of its
// "ID" attribute. Errors are counted; those of upper-case letters are shown, with a question
// after the third, the tenth and every tenth more whether to go on showing them.
#pragma once
#include <cstdio>

#include "list/list.h"
#include "q9types.h"

struct Env;
struct Q9Obj;

enum {
    IMPORT_LINE_MAX = 10239,  // characters of a line; a longer one is refused whole
    IMPORT_FIELDS_MAX = 128,  // tokens of a line
    IMPORT_NAME_MAX = 127,    // characters of a field's name
    IMPORT_PATH_MAX = 260,
    IMPORT_FIRST_QUESTION = 3,
};

// One run: a file import, or the single line of a text command.
struct ImportRun {
    Q9Window window;
    Env *env;
    Q9List *scratch;   // the objects found for a line
    int lineNumber;
    int errors;        // every error
    int shown;         // errors shown in a box
    int showErrors;
    int threshold;     // the error count that asks the next question
    int cancelled;     // Avbryt in the question
    int stopped;       // out of room for more attributes
    int fromFile;      // a file import shows the stop; a text command only answers 0
    int gone;          // the diagram window was closed while a box was up: nothing more is done
    const char *title;   // "Import", translated
    const char *comment; // "importerat", translated: the comment of added rows
    const char *path;
};

// Starts a run for the diagram window and its Env (counters 0, errors shown, first question
// at 3). The caller frees run->scratch with importRunEnd.
void importRunBegin(ImportRun *run, Q9Window window, Env *env, int showErrors);
void importRunEnd(ImportRun *run);

// Imports the named file into the diagram: ".imp" appended when the file-name part has no '.',
// the file read line by line, the diagram marked changed when a line applied anything, every
// object redrawn. Non-zero when at least one line applied a field with a known letter to its
// object; 0 when nothing was, or the file cannot be opened (its box shown). When the user
// closes the diagram window while one of the import's boxes is up, the import ends there and
// touches nothing of it again; the result is still what the lines before applied.
int importFromFile(Q9Window window, Env *env, const char *fileName);

// One line as read (its end removed): the line's result.
int importLine(ImportRun *run, const char *line);
// The letter's fields (the first is ID=value) applied to the object they name; 0 when the
// object is not found. The single line of "sätt attribut" enters here.
int importFindObject(ImportRun *run, char letter, const char *line, int count, char **fields);
