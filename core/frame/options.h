// options.h: the command-line options. Options come first on the line, diagram file names after
// them. Nothing is shown while parsing (no window exists yet): every problem, the usage text and
// the report of changed options are collected as messages and shown once the main window is up.
// No option problem stops the program.
#pragma once
#include <cstdint>

#include "list/list.h"

struct IntOption {
    int32_t def;
    int32_t current;
};
struct TextOption {
    const char *def;
    const char *current;
};

// One {default, current} pair per option value.
struct Options {
    IntOption help;
    IntOption calcdepth;   // handed to the formula engine after parsing
    IntOption vak;         // list windows
    TextOption exit;       // stored only
    IntOption autotest;    // the state machine's autotest
    TextOption logtag;     // the log filter's tag text (NULL: none given)
    IntOption debug;       // developer checks, panic boxes, live-list tracking
    IntOption notod;       // no tip of the day
    IntOption showoptions;
    IntOption notepadhelp; // text help in the plain-text editor
    IntOption loglevel;
    IntOption fsm_debug;   // the state machine's developer trace
    IntOption noindoor;    // the diagram self-checks never show their box
    IntOption fsm_ignore;  // later -fsm options do nothing
    IntOption presentation; // stored only
    IntOption simulation;  // the calculi
};
extern Options gOptions;

// The -debug option is on; cheap enough to ask at every formula.
inline bool debugOn() { return gOptions.debug.current != 0; }

// The integer values of gOptions by name, for readers that prefer a call.
enum OptionValue {
    OPTV_HELP, OPTV_CALCDEPTH, OPTV_VAK, OPTV_AUTOTEST, OPTV_DEBUG, OPTV_NOTOD, OPTV_SHOWOPTIONS,
    OPTV_NOTEPADHELP, OPTV_LOGLEVEL, OPTV_FSM_DEBUG, OPTV_NOINDOOR, OPTV_FSM_IGNORE,
    OPTV_PRESENTATION, OPTV_SIMULATION,
};
int32_t optionValue(OptionValue value);   // current
int32_t optionDefault(OptionValue value);
const char *optionExitText();             // current exit text, "" by default
const char *optionLogTagText();           // current log-tag text, NULL when none was given

// Ids of the option word table.
enum OptionWord {
    OPT_DEBUG = 1, OPT_EXIT = 2, OPT_FSM = 3, OPT_HELP = 4, OPT_NOINDOOR = 5, OPT_NOTEPADHELP = 6,
    OPT_SHOWOPTIONS = 7, OPT_NOTOD = 8, OPT_SIMULATION = 9, OPT_PRESENTATION = 10,
    OPT_CALCDEPTH = 11, OPT_VERIFY = 12, OPT_LOG = 13, OPT_VAK = 14, OPT_FLOW = 15,
    OPT_PROCESS = 16, OPT_EVENT = 19, OPT_SIGNAL = 21, OPT_TERMINAL = 23, OPT_RESOURCE = 24,
    OPT_LINK = 25, OPT_REFERENCE = 26,
};
// The id of the word (exact, case-sensitive); 0 for the empty word and for a word not in the
// table. An unknown word is the user's, not an impossible state: it gives 0 and nothing else.
int lookupOption(const char *word);

enum { MAX_ARGUMENTS = 32, EXIT_TEXT_MAX = 260, LOG_TAG_MAX = 1023 };

// Splits a copy of the command line (without the program name) into at most 32 arguments and
// parses the options. Returns the file part, a pointer into commandLine where the first
// argument that is not an option begins (the line's own spacing and quotes kept); an empty text
// when every argument was an option; NULL when the line was refused (33 or more arguments: the
// "Too many arguments" box). commandLine is not changed.
char *initOptionHandler(char *commandLine);

void setOptionDefaults();
// Each message in order in a plain box without owner, "Q9 - Kommandoradsargument".
void showOptionMessages();
// Frees the resource list, the verify list and the message list. Returns 1.
int freeOptions();

// The collected messages (a string list, NULL before createOptionMessageList).
const Q9List *optionMessages();
// Pieces of every -resource parameter, NULL when none was given.
const Q9List *getResourceList();
// Pieces of every -verify parameter (the current verify list), NULL when none was given.
const Q9List *getVerifyList();

void msgInvalidArgument(const char *word);
