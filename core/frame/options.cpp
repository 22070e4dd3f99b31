// options.cpp: the option parser, its collected messages and reports.
#include "frame/options.h"

#include "frame/defaulthandler.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/calcdepth.h"
#include "frame/defaulthandler.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"

static void addOptionMessage(const char *text);
static void buildUsageText(int withCommandLine, int argumentCount, char **arguments);
static void showChangedOptions();

namespace {
Options defaults() {
    Options o{};
    o.calcdepth = IntOption{CALC_DEPTH_DEFAULT, CALC_DEPTH_DEFAULT};
    o.exit = TextOption{"", ""};
    o.loglevel = IntOption{100, 100};
    return o;
}
} // namespace

// Holds the defaults from the start, so code that runs before the parser reads sane values.
Options gOptions = defaults();

namespace {
char g_exitText[EXIT_TEXT_MAX + 1];
char g_logTagText[LOG_TAG_MAX + 1];
bool g_exitGiven = false;

Q9List *g_messages = nullptr;
Q9List *g_resources = nullptr;
Q9List *g_verifyDefault = nullptr;
Q9List *g_verify = nullptr;

// The whole text as a signed 32-bit decimal number: a sign and digits, nothing before or after
// them. False for anything else, a number outside 32 bits included.
bool wholeNumber(const char *text, int32_t *n) {
    const char *p = text + (*text == '+' || *text == '-');
    if (*p < '0' || *p > '9') return false;
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno == ERANGE || *end || v > INT32_MAX || v < INT32_MIN) return false;
    *n = (int32_t)v;
    return true;
}

// Fills a translated format and collects the message.
void addFormatted(const char *format, ...) {
    char text[2048];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, translate(format), ap);
    va_end(ap);
    addOptionMessage(text);
}

// Appends copies of the comma-separated pieces (a run of commas counts as one).
void addPieces(Q9List **list, const char *parameter) {
    if (!*list) *list = los_create(10);
    char *copy = wstrdup(parameter);
    int room = (int)std::strlen(copy) / 2 + 1;
    char **pieces = static_cast<char **>(wmalloc2(sizeof(char *) * (std::size_t)room));
    int n = splitAtChar(copy, pieces, room, ',');
    for (int i = 0; i < n; ++i) los_appendCopy(*list, pieces[i]);
    wfree(pieces);
    wfree(copy);
}

// Adds a piece to the usage text unless it would pass the limit.
void appendPiece(char *text, std::size_t size, const char *piece) {
    std::size_t n = std::strlen(text), p = std::strlen(piece);
    if (n + p > size - 1) return;
    std::memcpy(text + n, piece, p + 1);
}

void appendLine(char *text, std::size_t size, const char *format, ...) Q9_PRINTF(3, 4);
void appendLine(char *text, std::size_t size, const char *format, ...) {
    std::size_t n = std::strlen(text);
    if (n >= size - 1) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text + n, size - n, format, ap);
    va_end(ap);
}

} // namespace

// ---- values ---------------------------------------------------------------------------------

namespace {
IntOption *intOption(OptionValue value) {
    switch (value) {
    case OPTV_HELP: return &gOptions.help;
    case OPTV_CALCDEPTH: return &gOptions.calcdepth;
    case OPTV_VAK: return &gOptions.vak;
    case OPTV_AUTOTEST: return &gOptions.autotest;
    case OPTV_DEBUG: return &gOptions.debug;
    case OPTV_NOTOD: return &gOptions.notod;
    case OPTV_SHOWOPTIONS: return &gOptions.showoptions;
    case OPTV_NOTEPADHELP: return &gOptions.notepadhelp;
    case OPTV_LOGLEVEL: return &gOptions.loglevel;
    case OPTV_FSM_DEBUG: return &gOptions.fsm_debug;
    case OPTV_NOINDOOR: return &gOptions.noindoor;
    case OPTV_FSM_IGNORE: return &gOptions.fsm_ignore;
    case OPTV_PRESENTATION: return &gOptions.presentation;
    case OPTV_SIMULATION: return &gOptions.simulation;
    }
    return nullptr;
}
} // namespace

int32_t optionValue(OptionValue value) {
    IntOption *o = intOption(value);
    return o ? o->current : 0;
}

int32_t optionDefault(OptionValue value) {
    IntOption *o = intOption(value);
    return o ? o->def : 0;
}

const char *optionExitText() { return gOptions.exit.current; }

const char *optionLogTagText() { return gOptions.logtag.current; }

void setOptionDefaults() {
    gOptions = defaults();
    g_exitText[0] = 0;
    g_logTagText[0] = 0;
    g_exitGiven = false;
}

// The message list, with room for the argument count (at least 1). 1 when made.
static int createOptionMessageList(int argumentCount) {
    if (g_messages) los_freeDeep(g_messages);
    // An empty command line still gets a list: a list of capacity 0 cannot exist.
    g_messages = los_create(argumentCount > 0 ? (uint32_t)argumentCount : 1u);
    return g_messages != nullptr;
}

static void addOptionMessage(const char *text) {
    if (!g_messages) g_messages = los_create(1);
    if (g_messages) los_appendCopy(g_messages, text ? text : "");
}

const Q9List *optionMessages() { return g_messages; }

const Q9List *getResourceList() { return g_resources; }

const Q9List *getVerifyList() { return g_verify; }

// ---- messages -------------------------------------------------------------------------------

static void msgInvalidFlag(char letter) { addFormatted("Ogiltig flagga \"-%c\"\n", letter); }

static void msgBadParameter(const char *text) { addFormatted("Felaktig parameter \"%s\"\n", text); }

static void msgUnknownParameter(const char *parameter, const char *option) {
    addFormatted("Okänd parameter \"%s\" till flaggan \"%s\"\n", parameter, option);
}

static void msgWrongParameter(const char *parameter, const char *option) {
    addFormatted("Parametern \"%s\" till \"%s\" är felaktig\n", parameter, option);
}

static void msgMissingParameter(const char *option) { addFormatted("Parameter saknas till flaggan \"%s\"\n", option); }

void msgInvalidArgument(const char *word) { addFormatted("Argumentet \"%s\" är ej giltigt\n", word); }

// ---- parsing --------------------------------------------------------------------------------

namespace {
// Read as the session lookup reads it: quotes only group.
bool isSessionArgument(const char *argument) {
    char bare[SESSION_FOLDER_SIZE + 16];
    std::size_t n = 0;
    for (const char *p = argument; p && *p && n + 1 < sizeof bare; ++p)
        if (*p != '"') bare[n++] = *p;
    bare[n] = 0;
    return searchPathArgument(bare, "session") != nullptr;
}

// The arguments being parsed and the index of the one at hand.
struct ArgumentCursor {
    int count;
    char **arguments;
    int &at;
    // An option with a parameter takes the next argument, whatever it looks like.
    const char *parameter() { return at + 1 < count ? arguments[++at] : nullptr; }
};

struct OptionRow;
typedef void (*ParseOption)(const OptionRow &option, ArgumentCursor &arguments);

// One row per option word: what parses it, the value or list it sets, the limits a number
// must keep and the message for one outside them. Messages name the option by its word.
struct OptionRow {
    const char *word;
    int id;
    ParseOption parse = nullptr;      // none: a word known to lookupOption but no option here
    IntOption Options::*value = nullptr;
    Q9List **list = nullptr;
    int32_t low = 0, high = 0;        // a number is taken when low <= n < high
    const char *limitProblem = nullptr, *limitText = nullptr;
    bool byInitial = false;           // any word with the same first letter is this option
};

void setFlag(const OptionRow &option, ArgumentCursor &) { (gOptions.*option.value).current = 1; }

// Outside the limits the value in force stays, and the message says which it is.
void parseBoundedNumber(const OptionRow &option, ArgumentCursor &arguments) {
    const char *p = arguments.parameter();
    if (!p || !*p) {
        msgMissingParameter(option.word);
        return;
    }
    IntOption &value = gOptions.*option.value;
    int32_t n = 0;
    if (wholeNumber(p, &n) && n >= option.low && n < option.high) {
        value.current = n;
    } else { // the parameter as it was typed
        char flag[32];
        std::snprintf(flag, sizeof flag, "-%s", option.word);
        addFormatted("%s %s\n\n\n%s: %s.\n\nStandardvärde (%d) används.\n\n", flag, p,
                     translate(option.limitProblem), translate(option.limitText), (int)value.current);
    }
}

void parseNonZeroNumber(const OptionRow &option, ArgumentCursor &arguments) {
    const char *p = arguments.parameter();
    if (!p || !*p) {
        msgMissingParameter(option.word);
        return;
    }
    int32_t n = 0;
    if (wholeNumber(p, &n) && n != 0)
        (gOptions.*option.value).current = n;
    else
        msgWrongParameter(p, option.word);
}

void parseNumber(const OptionRow &option, ArgumentCursor &arguments) {
    const char *p = arguments.parameter();
    int32_t n = 0;
    if (!p || !*p)
        msgMissingParameter(option.word);
    else if (wholeNumber(p, &n))
        (gOptions.*option.value).current = n;
    else
        msgWrongParameter(p, option.word);
}

// A missing parameter is no problem once an earlier -exit gave the text.
void parseExit(const OptionRow &option, ArgumentCursor &arguments) {
    const char *p = arguments.parameter();
    if (!p) {
        if (!g_exitGiven) msgMissingParameter(option.word);
    } else if (!*p) {
        msgMissingParameter(option.word);
    } else {
        std::snprintf(g_exitText, sizeof g_exitText, "%s", p);
        gOptions.exit.current = g_exitText;
        g_exitGiven = true;
    }
}

// A missing parameter is no problem once an earlier option began the list.
void parseList(const OptionRow &option, ArgumentCursor &arguments) {
    const char *p = arguments.parameter();
    if (!p) {
        if (!*option.list) msgMissingParameter(option.word);
    } else if (!*p) {
        msgMissingParameter(option.word);
    } else {
        addPieces(option.list, p);
    }
}

struct FsmWord {
    const char *word;
    IntOption Options::*value;
};
const FsmWord kFsmWords[] = {
    {"autotest", &Options::autotest},
    {"debug", &Options::fsm_debug},
    {"ignore", &Options::fsm_ignore},
};

// After "-fsm ignore" the parameter is still taken, and nothing more is done.
void parseFsm(const OptionRow &option, ArgumentCursor &arguments) {
    const char *p = arguments.parameter();
    if (gOptions.fsm_ignore.current) return;
    if (!p) {
        msgMissingParameter(option.word);
        return;
    }
    for (const FsmWord &w : kFsmWords)
        if (std::strcmp(p, w.word) == 0) {
            (gOptions.*w.value).current = 1;
            return;
        }
    msgUnknownParameter(p, option.word);
}

void parseLog(const OptionRow &option, ArgumentCursor &arguments) {
    const char *p = arguments.parameter();
    if (!p) {
        msgMissingParameter(option.word);
        return;
    }
    if (const char *level = std::strstr(p, "level=")) { // the number ends at a comma
        char number[16];
        const std::size_t n = std::strcspn(level + 6, ",");
        int32_t value = 0;
        if (n < sizeof number) copyBounded(number, n + 1, level + 6);
        if (n < sizeof number && wholeNumber(number, &value)) {
            gOptions.loglevel.current = value;
            setLogLevel(value);
        } else {
            msgWrongParameter(p, option.word);
        }
    }
    if (const char *tag = std::strstr(p, "tag=")) {
        std::snprintf(g_logTagText, sizeof g_logTagText, "%s", tag + 4);
        gOptions.logtag.current = g_logTagText;
        setLogTags(g_logTagText);
    }
}

// A word of the file format that is refused as an option with its own message.
void refuseArgument(const OptionRow &option, ArgumentCursor &) { msgInvalidArgument(option.word); }

// Rows with more than a word, an id, a parser and a value: the fields they add by name.
constexpr OptionRow listRow(const char *word, int id, Q9List **list) {
    OptionRow row{word, id, parseList};
    row.list = list;
    return row;
}
constexpr OptionRow boundedRow(const char *word, int id, IntOption Options::*value, int32_t low, int32_t high,
                               const char *limitProblem, const char *limitText) {
    OptionRow row{word, id, parseBoundedNumber, value};
    row.low = low;
    row.high = high;
    row.limitProblem = limitProblem;
    row.limitText = limitText;
    return row;
}
constexpr OptionRow byInitialRow(OptionRow row) {
    row.byInitial = true;
    return row;
}

const OptionRow kOptions[] = {
    {"debug", OPT_DEBUG, setFlag, &Options::debug},
    {"exit", OPT_EXIT, parseExit},
    {"fsm", OPT_FSM, parseFsm},
    byInitialRow({"help", OPT_HELP, setFlag, &Options::help}),
    {"noindoor", OPT_NOINDOOR, setFlag, &Options::noindoor},
    {"notepadhelp", OPT_NOTEPADHELP, setFlag, &Options::notepadhelp},
    {"showoptions", OPT_SHOWOPTIONS, setFlag, &Options::showoptions},
    {"notod", OPT_NOTOD, setFlag, &Options::notod},
    {"simulation", OPT_SIMULATION, parseNonZeroNumber, &Options::simulation},
    {"presentation", OPT_PRESENTATION, setFlag, &Options::presentation},
    boundedRow("calcdepth", OPT_CALCDEPTH, &Options::calcdepth, 10, 1024,
               "Parametern till calcdepth uppfyller inte villkoret", "10 <= parametervärde < 1024"),
    listRow("verify", OPT_VERIFY, &g_verify),
    {"log", OPT_LOG, parseLog},
    {"vak", OPT_VAK, parseNumber, &Options::vak},
    {"event", OPT_EVENT},
    {"flow", OPT_FLOW},
    {"link", OPT_LINK},
    {"process", OPT_PROCESS},
    {"reference", OPT_REFERENCE, refuseArgument},
    listRow("resource", OPT_RESOURCE, &g_resources),
    {"signal", OPT_SIGNAL, refuseArgument},
    {"terminal", OPT_TERMINAL},
};

// The row of an option word: its own, else one taking every word of its first letter; NULL
// for a word that is no option (an invalid flag).
const OptionRow *optionOf(const char *word) {
    const int id = lookupOption(word);
    for (const OptionRow &row : kOptions)
        if (id ? row.id == id : row.byInitial && row.word[0] == word[0]) return row.parse ? &row : nullptr;
    return nullptr;
}
} // namespace

int lookupOption(const char *word) {
    if (!word || !*word) return 0;
    for (const OptionRow &row : kOptions)
        if (std::strcmp(row.word, word) == 0) return row.id;
    return 0;
}

// Index of the first argument that is not an option (argumentCount when all are). ok is
// cleared by an invalid flag. Finally hands the calcdepth value in force to the formula engine.
static int parseOptions(int argumentCount, char **arguments, int *ok) {
    if (ok) *ok = 1;
    int i = 0;
    // A first "session=FOLDER" chooses the session folder; the options may follow it.
    if (argumentCount > 0 && isSessionArgument(arguments[0])) i = 1;
    for (; i < argumentCount; ++i) {
        const char *argument = arguments[i];
        if (!argument || argument[0] != '-') break;
        const char *word = argument + 1;
        if (!*word) {
            msgBadParameter("");
            continue;
        }
        if (const OptionRow *option = optionOf(word)) {
            ArgumentCursor cursor{argumentCount, arguments, i};
            option->parse(*option, cursor);
        } else {
            msgInvalidFlag(word[0]);
            if (ok) *ok = 0;
        }
    }
    if (gOptions.help.current) buildUsageText(1, argumentCount, arguments);
    if (gOptions.showoptions.current) showChangedOptions();
    setCalcDepth(gOptions.calcdepth.current);
    return i;
}

// ---- reports --------------------------------------------------------------------------------

static void buildUsageText(int withCommandLine, int argumentCount, char **arguments) {
    static const char *const pieces[] = {
        "Q9Lens",
        "\n\n",
        "Tillgängliga kommandoradsparametrar:",
        "\n",
        "-h\t\tvisa denna hjälptext",
        "\n-notepadhelp\töppna text-hjälp med notepad",
        "\n-resource style-list",
        "\n-showoptions",
        "\n-notod",
        "\n-presentation",
        "\n-calcdepth value\t(10 <= value < 1024) ",
        "\n-verify {PostProcInit}",
    };
    static const char *const debugPieces[] = {"\n-simulation value", "\n-vak\t{ 0, 1 }", "\n"};
    // A piece that does not fit is left out. No panic here: with -debug it would end the
    // program over a long command line.
    char text[1024] = "";
    for (const char *piece : pieces) appendPiece(text, sizeof text, translate(piece));
    if (gOptions.debug.current)
        for (const char *piece : debugPieces) appendPiece(text, sizeof text, translate(piece));
    if (withCommandLine) {
        appendPiece(text, sizeof text, translate("\n\nKommandorad:"));
        for (int i = 0; i < argumentCount; ++i) {
            char piece[1024];
            std::snprintf(piece, sizeof piece, " %s", arguments[i] ? arguments[i] : "");
            appendPiece(text, sizeof text, piece);
        }
        appendPiece(text, sizeof text, translate("\n\nAktuell katalog: "));
        char folder[1024] = "";
        if (!host().currentFolder(folder, sizeof folder)) folder[0] = 0;
        appendPiece(text, sizeof text, folder);
    }
    addOptionMessage(text);
}

static void showChangedOptions() {
    char text[2048] = "";
    appendLine(text, sizeof text, "%s", translate("Ändrade parametrar\n\n"));
    const Options &o = gOptions;
    auto line = [&](const char *name, const IntOption &v) {
        if (v.current != v.def)
            appendLine(text, sizeof text, "%s ( current / default ) = [%d][%d]\n", name, (int)v.current, (int)v.def);
    };
    line("debug", o.debug);
    const char *exitNow = o.exit.current ? o.exit.current : "";
    const char *exitDefault = o.exit.def ? o.exit.def : "";
    if (exitNow[0] != exitDefault[0])
        appendLine(text, sizeof text, "exit ( current / default ) = [%s][%s]\n", exitNow, exitDefault);
    static const struct {
        const char *name;
        IntOption Options::*value;
    } kShown[] = {
        {"fsm_debug", &Options::fsm_debug},     {"fsm_ignore", &Options::fsm_ignore},
        {"help", &Options::help},               {"noindoor", &Options::noindoor},
        {"notepadhelp", &Options::notepadhelp}, {"showoptions", &Options::showoptions},
        {"notod", &Options::notod},             {"simulation", &Options::simulation},
        {"presentation_mode", &Options::presentation}, {"calcdepth", &Options::calcdepth},
        {"loglevel", &Options::loglevel},       {"vak", &Options::vak},
    };
    for (const auto &shown : kShown) line(shown.name, o.*shown.value);
    line("verify", IntOption{g_verifyDefault != nullptr, g_verify != nullptr});
    addOptionMessage(text);
}

void showOptionMessages() {
    if (!g_messages) return;
    for (uint32_t i = 0; i < g_messages->count; ++i) {
        const char *message = static_cast<const char *>(g_messages->elements[i]);
        if (message)
            plainMessageBox(nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9 - Kommandoradsargument"), "%s", message);
    }
}

int freeOptions() {
    los_freeDeep(g_resources);
    los_freeDeep(g_verify);
    los_freeDeep(g_verifyDefault);
    los_freeDeep(g_messages);
    g_resources = g_verify = g_verifyDefault = g_messages = nullptr;
    return 1;
}

// ---- the command line -----------------------------------------------------------------------

char *initOptionHandler(char *commandLine) {
    static char empty[1] = "";
    if (!commandLine) commandLine = empty;
    char *copy = wstrdup(commandLine);
    char *arguments[MAX_ARGUMENTS];
    int count = splitArguments(copy, arguments, MAX_ARGUMENTS);
    char *result = nullptr;
    // The 32nd argument holds the rest of the line: refused when that rest is more than one
    // argument. Trailing blanks and a quoted name with blanks are still one.
    if (count == MAX_ARGUMENTS && *argumentStart(arguments[MAX_ARGUMENTS - 1], 1, MAX_ARGUMENTS)) {
        messageBoxF(nullptr, 0, translate("Error in initOptionHandler"),
                    translate("Too many arguments (more than %d) on the command line"), MAX_ARGUMENTS);
    } else {
        setOptionDefaults();
        createOptionMessageList(count);
        int ok = 1;
        int first = parseOptions(count, arguments, &ok);
        if (first < count)
            result = commandLine + (argumentStart(commandLine, first, MAX_ARGUMENTS) - commandLine);
        else
            result = commandLine + std::strlen(commandLine);
    }
    for (int i = 0; i < count; ++i) wfree(arguments[i]);
    wfree(copy);
    return result;
}
