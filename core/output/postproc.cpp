// postproc.cpp: the postprocessor list, the command lines built from its templates, and the
// program found by full path before it is started.
#include "output/postproc.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/progstart.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "hook_table.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"

namespace {

const char kFile[] = "postproc";
const char kListFile[] = "Q9PostProcInit.txt";
const char kExitEvent[] = "exit";

Q9List *g_bindings; // named strings event=template, in file order
Q9List *g_messages;

unsigned noStart(const char *, const char *, int) {
    panic(kFile, __LINE__);
    return 2; // the not-found box: never a silent nothing
}

Q9PostprocServices g_services{noStart};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void showStartFailure(unsigned code, const char *shown) {
    const char *format = nullptr;
    switch (code) {
    case 2: format = "Fel vid körning av postprocessor\n\t\"%s\"\nFilen hittades ej"; break;
    case 3: format = "Fel vid körning av postprocessor\n\t\"%s\"\nFilen hittades ej p.g.a. felaktig sökväg"; break;
    case 11:  // the system's "bad format"
    case 193: // and its "not a program"
        format = "Fel vid körning av postprocessor\n\t\"%s\" \nFilen har ett felaktigt format";
        break;
    default: blirt("RUNTIME_ERROR", 1, "POSTPROC", "start failed with %u", code); return;
    }
    messageBoxF(nullptr, 0, translate("Q9: Fel vid körning av postprocessor"), translate(format), shown);
}

void execPostprocessor(const char *binding, const char *const *arguments, int count) {
    const char *templ = std::strchr(binding, '=');
    if (!templ) return;
    CommandText command{};
    if (!buildPostprocessorCommand(templ + 1, arguments, count, &command)) return;
    const bool hidden = command.text[0] == '@';
    const char *line = command.text + (hidden ? 1 : 0);
    char program[PROGRAM_PATH_SIZE];
    const int missing = findProgram(line, PROGRAM_PATHS_FROM_PROGRAM_FOLDER, program, sizeof program, nullptr);
    const unsigned code = missing ? (unsigned)missing : g_services.startProgram(program, line, hidden);
    if (code) showStartFailure(code, command.text);
    commandTextFree(&command);
}

} // namespace

Q9PostprocServices defaultPostprocServices() { return Q9PostprocServices{noStart}; }

const Q9PostprocServices &postprocServices() { return g_services; }

Q9PostprocServices setPostprocServices(const Q9PostprocServices &t) {
    return takeHookEntries(g_services, t, defaultPostprocServices());
}

// ---- the list -----------------------------------------------------------------------------------
// Stores one line of the file as a binding (blank and "#" lines ignored). Reading is by line.
static void addPostprocessorLine(const char *line) {
    while (isBlank(*line)) ++line;
    if (!*line || *line == '#') return;
    if (!g_bindings) g_bindings = lons_create(10);
    if (!wallocHasRoom(2)) return;
    lons_appendCopy(g_bindings, line);
}

int readPostprocessorFile() {
    if (!g_messages) g_messages = los_create(5);
    char path[FILENAME_MAX + 64];
    std::snprintf(path, sizeof path, "%s%s", host().programFolder(), kListFile);
    FILE *file = host().openFile(path, "rb");
    if (!file) {
        const Q9List *verify = getVerifyList();
        if (verify && los_find("PostProcInit", verify)) {
            char folder[FILENAME_MAX + 1];
            std::snprintf(folder, sizeof folder, "%s", host().programFolder());
            const std::size_t n = std::strlen(folder);
            if (n > 1 && isPathSeparator(folder[n - 1])) folder[n - 1] = 0;
            char text[2 * FILENAME_MAX + 512];
            std::snprintf(text, sizeof text, "%s\n\n\t%s%s\n\n\t%s\n\n",
                          translate("\n\n Kunde inte hitta eller öppna filen "), kListFile,
                          translate("\n\n i katalogen"), folder);
            los_appendCopy(g_messages, text);
        }
        return 0;
    }
    if (!g_bindings) g_bindings = lons_create(10);
    char line[POSTPROC_LINE_MAX + 1];
    while (readFittingLine(file, line, sizeof line, "POSTPROC")) addPostprocessorLine(line);
    std::fclose(file);
    return 1;
}

void showPostprocessorMessages() {
    if (!g_messages) return;
    for (uint32_t i = 0; i < g_messages->count; ++i)
        if (g_messages->elements[i])
            messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, translate("Q9 - Postprocessor"), "%s",
                        static_cast<const char *>(g_messages->elements[i]));
    los_freeDeep(g_messages);
    g_messages = nullptr;
}

void freePostprocessors() {
    los_freeDeep(g_bindings);
    los_freeDeep(g_messages);
    g_bindings = g_messages = nullptr;
}

const char *postprocessorTemplate(const char *event) {
    if (!g_bindings || !event) return nullptr;
    const char *binding = lons_find(event, g_bindings);
    return binding ? std::strchr(binding, '=') + 1 : nullptr;
}

// ---- building -----------------------------------------------------------------------------------
static void commandTextAppend(CommandText *t, const char *bytes, std::size_t n) {
    if (t->length + n + 1 > t->capacity) {
        std::size_t capacity = t->capacity ? t->capacity : 256;
        while (capacity < t->length + n + 1) capacity *= 2;
        char *grown = static_cast<char *>(wmalloc2(capacity));
        if (t->length) std::memcpy(grown, t->text, t->length);
        wfree(t->text);
        t->text = grown;
        t->capacity = capacity;
    }
    std::memcpy(t->text + t->length, bytes, n);
    t->length += n;
    t->text[t->length] = 0;
}

void commandTextFree(CommandText *t) {
    wfree(t->text);
    *t = CommandText{};
}

// Appends the argument as the Windows runtime reads it back: in double quotes when it is empty
// or holds a blank, a tab or a quote (quotes and the backslashes before them escaped); with
// quoted set the quotes are the template's own and only the escaping is added.
static void appendQuotedArgument(CommandText *line, const char *argument, int quoted) {
    const bool needs = !quoted && (!*argument || std::strpbrk(argument, " \t\""));
    if (!quoted && !needs) {
        commandTextAppend(line, argument, std::strlen(argument));
        return;
    }
    if (needs) commandTextAppend(line, "\"", 1);
    std::size_t backslashes = 0;
    for (const char *p = argument;; ++p) {
        if (*p == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there they are doubled, and the quote escaped.
        const bool quote = *p == '"', end = *p == 0;
        const std::size_t times = quote || end ? 2 * backslashes : backslashes;
        for (std::size_t i = 0; i < times; ++i) commandTextAppend(line, "\\", 1);
        backslashes = 0;
        if (end) break;
        if (quote) commandTextAppend(line, "\\", 1);
        commandTextAppend(line, p, 1);
    }
    if (needs) commandTextAppend(line, "\"", 1);
}

namespace {

bool sameCaseBlind(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) return false;
    return *a == *b;
}

// The template's text before its first "%s" as the command will read it: stage 1 ("%%" one
// "%") and stage 2 ("%{NAME}" the variable's value; left as it stands when there is none, for
// building the command reports that).
void resolvedHead(const char *templ, char *head, std::size_t size) {
    CommandText collapsed{}, out{};
    for (const char *p = templ; *p && !(p[0] == '%' && p[1] == 's'); ++p) {
        commandTextAppend(&collapsed, p, 1);
        if (p[0] == '%' && p[1] == '%') ++p;
    }
    const char *c = collapsed.text ? collapsed.text : "";
    for (std::size_t i = 0; i < collapsed.length; ++i) {
        const char *close = c[i] == '%' && c[i + 1] == '{' ? std::strchr(c + i + 2, '}') : nullptr;
        char name[256], value[1024];
        const std::size_t n = close ? (std::size_t)(close - c - i - 2) : 0;
        if (n && n < sizeof name) std::snprintf(name, sizeof name, "%.*s", (int)n, c + i + 2);
        if (n && n < sizeof name && host().getEnvironment(name, value, sizeof value)) {
            commandTextAppend(&out, value, std::strlen(value));
            i += n + 2;
        } else {
            commandTextAppend(&out, c + i, 1);
        }
    }
    std::snprintf(head, size, "%s", out.text ? out.text : "");
    commandTextFree(&collapsed);
    commandTextFree(&out);
}

} // namespace

int templateShell(const char *templ) {
    if (!templ) return TEMPLATE_PROGRAM;
    char head[POSTPROC_COMMAND_MAX + 1];
    resolvedHead(templ, head, sizeof head);
    const char *line = head;
    while (isBlank(*line)) ++line;
    if (*line == '@') ++line;
    char word[PROGRAM_NAME_MAX + 1];
    const char *rest = nullptr;
    splitProgramWord(line, word, sizeof word, &rest);
    // A batch file runs through cmd, started with delayed expansion off.
    if (isBatchProgram(word)) return TEMPLATE_CMD;
    if (!isCmdProgram(word)) return TEMPLATE_PROGRAM;
    // cmd's own switches stand before /c or /k; the rest is the command it parses.
    char option[16];
    for (const char *p = rest; *p;) {
        while (isBlank(*p)) ++p;
        std::size_t n = 0;
        while (p[n] && !isBlank(p[n])) ++n;
        std::snprintf(option, sizeof option, "%.*s", (int)n, p);
        if (sameCaseBlind(option, "/c") || sameCaseBlind(option, "/k")) break;
        if (sameCaseBlind(option, "/v:on")) return TEMPLATE_CMD_DELAYED;
        p += n;
    }
    return TEMPLATE_CMD;
}

// Appends the argument for a program started through cmd: always quoted, every cmd
// metacharacter (& | < > ^ ( ) % ! and the quotes) escaped with a caret, and each '%' and '!'
// between quoted pieces, so that cmd hands the program the argument as one literal text and
// expands nothing in it. bangsExpand: delayed expansion is on and the line holds a '!', so
// cmd reads carets twice.
static void appendCmdArgument(CommandText *line, const char *argument, int bangsExpand) {
    // First the quoting the program's runtime reads back, with every '%' and '!' between two
    // quoted pieces ("a"%"b"): the runtime joins the pieces, and for cmd a variable's name would
    // begin with the quote after the sign, which no variable's does. Wine's cmd expands again
    // once it has dropped the escapes, so the escapes alone would not be enough.
    CommandText runtime{}, piece{};
    for (const char *p = argument;; ++p) {
        if (*p && *p != '%' && *p != '!') {
            commandTextAppend(&piece, p, 1);
            continue;
        }
        commandTextAppend(&runtime, "\"", 1);
        appendQuotedArgument(&runtime, piece.text ? piece.text : "", 1);
        commandTextAppend(&runtime, "\"", 1);
        commandTextFree(&piece);
        if (!*p) break;
        commandTextAppend(&runtime, p, 1);
    }
    // Then cmd's escapes: a caret before each of its metacharacters, the quotes included, so cmd
    // never enters a quoted stretch and reads every character literally. With delayed expansion
    // on a line that holds a '!', cmd reads the carets once more: "^^!" and "^^^^" survive that.
    for (std::size_t i = 0; i < runtime.length; ++i) {
        const char c = runtime.text[i];
        if (c == '^') {
            commandTextAppend(line, bangsExpand ? "^^^^" : "^^", bangsExpand ? 4 : 2);
        } else if (c == '!' && bangsExpand) {
            commandTextAppend(line, "^^!", 3);
        } else {
            if (std::strchr("\"&|<>()%!", c)) commandTextAppend(line, "^", 1);
            commandTextAppend(line, &c, 1);
        }
    }
    commandTextFree(&runtime);
}

namespace {

// The command as stage 1 leaves it, with a mark per character: 'T' the template's own text,
// 'A' what an argument put in, 'S' an empty slot.
struct MarkedText {
    CommandText whole{}, marks{};
    void put(const char *bytes, std::size_t n, char mark) {
        commandTextAppend(&whole, bytes, n);
        for (std::size_t i = 0; i < n; ++i) commandTextAppend(&marks, &mark, 1);
    }
    void release() {
        commandTextFree(&whole);
        commandTextFree(&marks);
    }
};

// Stage 1: the arguments put in at every "%s", "%%" made '%'.
void substituteArguments(const char *templ, const char *const *arguments, int count, int shell, bool bangs,
                         MarkedText *t) {
    const std::size_t n = std::strlen(templ);
    for (std::size_t i = 0; i < n; ++i) {
        // Through cmd the argument brings its own quotes, escaped: quotes of the template
        // around it would put cmd inside a quoted stretch, where its escapes do not count.
        const bool cmdQuoted = shell != TEMPLATE_PROGRAM && templ[i] == '"' && templ[i + 1] == '%' &&
                               templ[i + 2] == 's' && templ[i + 3] == '"';
        if (cmdQuoted || (templ[i] == '%' && templ[i + 1] == 's')) {
            const bool quoted = !cmdQuoted && i > 0 && templ[i - 1] == '"' && templ[i + 2] == '"';
            CommandText args{};
            for (int k = 0; k < count; ++k) {
                if (k) commandTextAppend(&args, " ", 1);
                const char *argument = arguments[k] ? arguments[k] : "";
                if (shell == TEMPLATE_PROGRAM)
                    appendQuotedArgument(&args, argument, quoted);
                else
                    appendCmdArgument(&args, argument, bangs);
            }
            // A slot that puts nothing in still parts the text around it: no variable's name
            // may span it, with or without arguments.
            if (args.length)
                t->put(args.text, args.length, 'A');
            else
                t->put("", 1, 'S');
            commandTextFree(&args);
            i += cmdQuoted ? 3 : 1;
        } else if (templ[i] == '%' && templ[i + 1] == '%') {
            t->put("%", 1, 'T');
            ++i;
        } else {
            t->put(templ + i, 1, 'T');
        }
    }
}

// Stage 2: "%{NAME}" inside the template's own text only. False after its box when a name is
// not closed or not in the environment.
bool expandVariables(const MarkedText &t, CommandText *out) {
    bool ok = true;
    const char *w = t.whole.text ? t.whole.text : "";
    const char *m = t.marks.text ? t.marks.text : "";
    const std::size_t length = t.whole.length;
    // The boxes show the text as stage 1 left it, without the empty slots' marks.
    CommandText shown{};
    for (std::size_t i = 0; i < length; ++i)
        if (m[i] != 'S') commandTextAppend(&shown, w + i, 1);
    if (!shown.text) commandTextAppend(&shown, "", 0);
    for (std::size_t i = 0; i < length;) {
        if (m[i] == 'S') {
            ++i;
            continue;
        }
        if (!(w[i] == '%' && m[i] == 'T' && i + 1 < length && w[i + 1] == '{' && m[i + 1] == 'T')) {
            commandTextAppend(out, w + i, 1);
            ++i;
            continue;
        }
        std::size_t j = i + 2;
        while (j < length && m[j] == 'T' && w[j] != '}') ++j;
        if (j >= length || m[j] != 'T') {
            messageBoxF(nullptr, 0, translate("Q9: Fel vid översättning av variabler"),
                        translate("Vid översättningen av strängen:\n\t%s\nhittades inte den avslutande parentesen i ett "
                                  "variablenamn.\nFormen för en variabel är %%%%{...}"),
                        shown.text);
            for (; i < length; ++i)
                if (m[i] != 'S') commandTextAppend(out, w + i, 1);
            ok = false;
            break;
        }
        char name[1024];
        const std::size_t k = j - (i + 2) < sizeof name - 1 ? j - (i + 2) : sizeof name - 1;
        std::memcpy(name, w + i + 2, k);
        name[k] = 0;
        char value[4096];
        const unsigned got = *name ? host().getEnvironment(name, value, sizeof value) : 0;
        if (got == Q9_ENV_REFUSED) {
            ok = false; // the host has named the value it cannot give
        } else if (got) {
            commandTextAppend(out, value, std::strlen(value));
        } else {
            messageBoxF(nullptr, 0, translate("Q9: Miljövariabel kan inte översättas"),
                        translate("Miljövariabeln\n\t%s\ni uttrycket\n\t%s\nkan inte översättas. Den saknas i "
                                  "miljövariabellistan."),
                        name, shown.text);
            ok = false;
        }
        i = j + 1;
    }
    commandTextFree(&shown);
    return ok;
}

} // namespace

int buildPostprocessorCommand(const char *templ, const char *const *arguments, int count, CommandText *out) {
    *out = CommandText{};
    const int shell = templateShell(templ);
    bool bangs = shell == TEMPLATE_CMD_DELAYED && std::strchr(templ, '!');
    for (int k = 0; k < count && shell == TEMPLATE_CMD_DELAYED; ++k)
        if (arguments[k] && std::strchr(arguments[k], '!')) bangs = true;
    MarkedText marked;
    substituteArguments(templ, arguments, count, shell, bangs, &marked);
    bool ok = expandVariables(marked, out);
    if (!out->text) commandTextAppend(out, "", 0);
    marked.release();
    if (ok && out->length > POSTPROC_COMMAND_MAX) {
        blirt("RUNTIME_ERROR", 1, "POSTPROC", "a command of %u characters is not started", (unsigned)out->length);
        ok = false;
    }
    if (!ok) commandTextFree(out);
    return ok ? 1 : 0;
}

// ---- running ------------------------------------------------------------------------------------
// The same with the arguments given one by one.
static void runPostprocessorArguments(const char *event, const char *const *arguments, int count) {
    if (!g_bindings || !event) return;
    const char *binding = lons_find(event, g_bindings);
    if (binding) execPostprocessor(binding, arguments, count);
}

void runPostprocessor(const char *event, const char *argument) {
    if (!event) return;
    if (std::strcmp(event, kExitEvent) != 0) {
        const char *one[1] = {argument ? argument : ""};
        runPostprocessorArguments(event, one, 1);
        return;
    }
    // The exit text names three files: each is an argument of its own.
    char copy[1024];
    std::snprintf(copy, sizeof copy, "%s", argument ? argument : "");
    char *words[POSTPROC_ARGUMENTS_MAX];
    const int n = splitAtChar(copy, words, POSTPROC_ARGUMENTS_MAX, ' ');
    runPostprocessorArguments(event, words, n);
}
