// macro_commands.cpp: the commands the engine runs itself, level by level: the base commands
// on files, output, conditions and the log; the control commands on macros; the start of
// outside programs; the plain-text editor. Each sets the client's status as its table says.
#include <climits>
#include <cstdio>
#include <cstring>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "analysis/macro_state.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"

namespace {

// Each dispatcher takes the id of a matched keyword and calls one handler, which returns the
// status for its line. Handlers that must make something else happen do not call it directly: they
// build a new command line and push it in front of the queue, so conditions, macro starts and most
// log reports run as ordinary lines afterwards. A handler that has no result of its own returns
// c->status, which keeps the earlier result alive for the next condition. The start mark and the
// two history texts tie "utför", "omok" and "kör" together, and the log functions share c->log,
// c->logging and c->logTold.
const char *const kTooLong = "Raden blir längre än 2047 tecken och körs inte";

const char *after(const char *line, const char *keyword) { return skipBlanks(line + std::strlen(keyword)); }

// The length test comes first, since a tail longer than the text would put the start of the
// comparison before the text.
bool endsWith(const char *text, const char *tail) {
    std::size_t n = std::strlen(text), t = std::strlen(tail);
    return n >= t && std::strcmp(text + n - t, tail) == 0;
}

// "<text> [<name>]" as a "Macro error: " line.
void fileError(macro_client *c, const char *text, const char *name) {
    char line[MACRO_LINE_SIZE + MACRO_NAME_FIELD];
    std::snprintf(line, sizeof line, "%s [%s]", translate(text), name);
    writeMacroError(line, c);
}

// The queue owns copies of its lines, so each one is freed as it is taken out.
void emptyQueue(macro_client *c) {
    while (c->queue->count) wfree(los_shift(c->queue));
}

// A name of a command line that may be empty: cut to 260 characters, ".mcr" only when not
// empty.
void optionalFileName(const char *word, char *name, std::size_t size, int trim) {
    char cut[MACRO_NAME_FIELD];
    // The bound of 261 leaves 260 characters and the end mark. An empty word must stay empty here,
    // because macroFileName would turn it into ".mcr" and the callers could no longer see that no
    // name was given.
    std::snprintf(cut, MACRO_NAME_MAX + 1, "%s", word);
    if (trim) trimTrailingBlanks(cut);
    if (*cut)
        macroFileName(cut, name, size, 0);
    else if (size)
        name[0] = 0;
}

// ---- base level -----------------------------------------------------------------------------

int omok(char *line, macro_client *c) {
    // A status of 0 runs the rest of the line next. Otherwise the rest is dropped, and if it came
    // from "utför" the "kör" that would have cleared the start mark is never reached, so the mark
    // is cleared and the history switched on again here.
    const char *command = after(line, "omok");
    if (c->status == 0) {
        pushCommand(command, c);
    } else if (macroStartMark()) {
        macroStartMark() = 0;
        macroHistory(c, "_internalCmdHistoryYes_");
    }
    return c->status;
}

int kasta(char *line, macro_client *c) {
    char name[MACRO_NAME_FIELD];
    optionalFileName(after(line, "kasta"), name, sizeof name, 0);
    // Status 1 covers both a missing name and a file that is not loaded. Status 2, a file still in
    // use by a frame, is returned without a message.
    int status = *name ? unloadMacroFile(name) : 1;
    if (status == 1) fileError(c, "Filen är ej laddad", name);
    return status;
}

int skriv(char *line, macro_client *c) {
    const char *text = line + std::strlen("skriv");
    // One separating blank is skipped and no more, so indented text keeps its indent: "skriv"
    // followed by three blanks and "x" writes two blanks and "x".
    if (*text == ' ') ++text;
    macroWrite(c, text);
    return c->status;
}

int stopp(char *, macro_client *c) {
    // The frames go before the queue and the log, so no macro can supply another line. The log
    // gets its closing line here because no later command will answer for it.
    popAllFrames(c);
    emptyQueue(c);
    endLogStream(c);
    c->running = 0;
    return 0;
}

int lista(char *, macro_client *c) {
    const char *title = translate("Q9 - makrofiler");
    int n = loadedFileCount();
    if (n == 0) {
        messageBoxF(c->context, Q9_MB_ICONINFORMATION, title, "%s.", translate("Inga makrofiler är inlästa i rapportverktyget"));
        return 1;
    }
    const char *head = translate("Inlästa makrofiler:\t\n\n");
    // The first pass adds up the heading, its end mark and one line feed per name, so the block
    // fits the text that the second pass writes.
    std::size_t size = std::strlen(head) + 1;
    for (int i = 0; i < n; ++i) size += std::strlen(loadedFile(i)->name) + 1;
    char *text = static_cast<char *>(wmalloc2(size));
    std::size_t used = (std::size_t)std::snprintf(text, size, "%s", head);
    for (int i = 0; i < n && used < size; ++i)
        used += (std::size_t)std::snprintf(text + used, size - used, "%s\n", loadedFile(i)->name);
    messageBoxF(c->context, Q9_MB_ICONINFORMATION, title, "%s", text);
    wfree(text);
    return 1;
}

int laddad(char *line, macro_client *c) {
    char name[MACRO_NAME_FIELD];
    optionalFileName(after(line, "laddad"), name, sizeof name, 0);
    // Without a name there is nothing to test, and the earlier status stays.
    if (!*name) return c->status;
    return findLoadedFile(name) >= 0 ? 0 : 1;
}

int ladda(char *line, macro_client *c) {
    char name[MACRO_NAME_FIELD];
    optionalFileName(after(line, "ladda"), name, sizeof name, 1);
    int status = *name ? loadMacroFile(name) : 1;
    if (status == 2)
        fileError(c, "Makrofilen får inte plats", name);
    else if (status != 0)
        fileError(c, "Filen existerar inte", name);
    return status;
}

int loggOpen(const char *rest, macro_client *c) {
    if (c->log) {
        // The report is queued as a "skriv" line. That command returns the status it finds, so the
        // 4 returned here is still there for a condition after the message.
        pushCommand("skriv En loggfil är redan öppnad", c);
        return 4;
    }
    const char *file = after(rest, "öppna");
    // The error must start at 0: openLogStream leaves it alone when it refuses a name, and the 0
    // then selects the report without a system reason.
    uint32_t error = 0;
    if (openLogStream(file, c, &error) == 0) return 0;
    char reason[512] = "", report[MACRO_LINE_SIZE + sizeof reason + 128];
    if (error) fileErrorReason(error, reason, sizeof reason);
    std::snprintf(report, sizeof report, error ? "skriv %s [%s]: %s" : "skriv %s [%s].",
                  translate("Kunde inte öppna loggfil"), file, reason);
    queueBuiltLine(c, report, "logg");
    return 5;
}

int loggClose(macro_client *c) {
    if (!c->log) {
        pushCommand("skriv Det finns ingen öppen loggfil att stänga.", c);
        return 5;
    }
    // The name is copied first because closeLogStream frees the record that holds it, and the
    // failure report still needs it.
    char target[FILE_WRITER_PATH_SIZE];
    std::snprintf(target, sizeof target, "%s", c->log->target);
    uint32_t error = 0;
    // Told here, by the status and the line: no box besides.
    c->logTold = 1;
    if (closeLogStream(c, &error) == 0) return 0;
    // The lines written before the failure are in the file: say which and why.
    char reason[512], report[sizeof target + sizeof reason + 64];
    std::snprintf(report, sizeof report, "skriv %s [%s]: %s", translate("Kunde inte stänga loggfilen"), target,
                  fileErrorReason(error, reason, sizeof reason));
    queueBuiltLine(c, report, "logg");
    return 4;
}

int logg(char *line, macro_client *c) {
    const char *rest = after(line, "logg");
    switch (lookupKeyword(rest, loggCommands)) {
    case LOGG_OPPNA: return loggOpen(rest, c);
    case LOGG_STANG: return loggClose(c);
    case LOGG_PA:
        // Switching on comes before the line is written, and writeLogLine does nothing when no log
        // is open, so this also works before "logg öppna".
        c->logging = 1;
        writeLogLine(c, "logg på");
        return 0;
    case LOGG_AV: c->logging = 0; return 0;
    default: {
        char report[MACRO_LINE_SIZE + 128];
        std::snprintf(report, sizeof report, "skriv %s [%s].", translate("Okänt logg-kommando"), rest);
        queueBuiltLine(c, report, "logg");
        return 2;
    }
    }
}

// "omlika" and "omstörre": the command after the number runs next when the status compares.
int ifNumber(char *line, macro_client *c, const char *keyword, bool greater) {
    // For "omlika 3 skriv klar" the number is 3 and the text after the blank, "skriv klar", is
    // pushed when the status is 3. Without a blank after the number there is no command to run.
    // The status is handed back as it was, so several such lines in a row can test the same
    // result.
    const char *rest = after(line, keyword);
    int32_t n = macroNumber(rest);
    const char *blank = std::strchr(rest, ' ');
    if (!blank) return c->status;
    if (greater ? c->status > n : c->status == n) pushCommand(skipBlanks(blank + 1), c);
    return c->status;
}

int notYet(macro_client *c, const char *text) {
    macroWrite(c, text);
    return c->status;
}

// The arguments from the third word on, in one block.
MacroArgs *makeArguments(char **words, int count) {
    // The caller passes n - 2, which is 0 or less when the line names a macro without arguments;
    // the frame then keeps NULL.
    if (count <= 0) return nullptr;
    std::size_t size = sizeof(MacroArgs);
    for (int i = 0; i < count; ++i) size += std::strlen(words[i]) + 1;
    MacroArgs *args = static_cast<MacroArgs *>(wmalloc2(size));
    args->count = (uint32_t)count;
    char *w = args->words;
    // The words are laid end to end with their end marks: "a" and "bc" take 2 + 3 bytes. One
    // allocation holds them all, so the frame frees its arguments with a single wfree.
    for (int i = 0; i < count; ++i) {
        std::size_t n = std::strlen(words[i]) + 1;
        std::memcpy(w, words[i], n);
        w += n;
    }
    return args;
}

int kor(char *line, macro_client *c) {
    char copy[MACRO_LINE_SIZE];
    std::snprintf(copy, sizeof copy, "%s", line);
    // A line has at most 2,047 characters, and each word but the last needs a blank after it, so
    // there can be 1,024 words at most; the array has 1,025 places.
    char *words[MACRO_LINE_SIZE / 2 + 1];
    int n = 0;
    for (char *p = copy; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        words[n++] = p;
        while (*p && *p != ' ') ++p;
        if (*p) *p++ = 0;
    }
    char name[MACRO_NAME_FIELD] = "";
    if (n >= 2) macroFileName(words[1], name, sizeof name, 0);
    int status = 1;
    // Pushing reports a full stack and an unloaded file with the same code. The two are told apart
    // here beforehand, so that a loaded file at 256 frames gives status 3 and its own message.
    if (*name && findLoadedFile(name) >= 0 && c->frames->count >= MACRO_FRAMES_MAX) {
        status = 3;
    } else if (*name && pushMacroFrame(name, c) == 0) {
        // The new frame is on top right after the push, and its arguments must be in place before
        // its first line is read. Word 0 is the keyword and word 1 the file, so "kör rapport 5"
        // stores the one argument "5".
        topFrame(c)->args = makeArguments(words + 2, n - 2);
        status = 0;
    }
    if (status == 1 || status == 3) {
        fileError(c, status == 1 ? "Filen är ej laddad" : "För många nästlade makron", name);
        // With the mark set, "utför" has already switched the history off, so a failure must
        // switch it on again and a success need send nothing. Without the mark the macro was
        // started directly, and a success switches the history off here.
        if (macroStartMark()) macroHistory(c, "_internalCmdHistoryYes_");
    } else if (!macroStartMark()) {
        macroHistory(c, "_internalCmdHistoryNo_");
    }
    // The mark belongs to one start, so it is cleared on success and failure alike; left set, it
    // would make a later "kör" act as part of an "utför".
    macroStartMark() = 0;
    return status;
}

int spara(char *line, macro_client *c) {
    // The number is kept as the trace setting. A value other than 0 also writes the command line
    // itself, and the status is then the result of that write; 0 turns tracing off with status 0.
    c->trace = macroNumber(after(line, "spåra"));
    return c->trace ? macroWrite(c, line) : 0;
}

int help(char *line, int size, macro_client *c, const command_table *table, int rows, bool exact) {
    trimTrailingBlanks(line);
    // The first level lists on a bare "hjälp". Its listing appends " - " and the keywords to the
    // line, and that dash is what the later levels look for to add theirs.
    bool listing = exact ? std::strcmp(line, "hjälp") == 0 : std::strncmp(line, "hjälp -", 7) == 0;
    if (listing) {
        listKeywordsHelp(line, size, c, table, rows);
        // Clearing the flag lets the reader return, so the extended line goes on to the next
        // level. In the other branch the flag stays set only when all the words were known at this
        // level.
        c->running = 0;
    } else {
        c->running = runHelpMacro(line, size, c, table);
    }
    return 0;
}

// ---- control level --------------------------------------------------------------------------

int utfor(char *line, macro_client *c) {
    const char *rest = after(line, "utför");
    const char *blank = std::strchr(rest, ' ');
    int fileLength = blank ? (int)(blank - rest) : (int)std::strlen(rest);
    // Keywords stay untranslated: the line is read by this engine, not by the user.
    char built[3 * MACRO_LINE_SIZE];
    // "utför rapport 5" becomes "om {ladda rapport} kör rapport 5", so the macro starts only if
    // its file could be loaded. The file name appears twice, which means a line that fits by
    // itself can grow past 2,047 characters; snprintf returns the full length for that test.
    int n = std::snprintf(built, sizeof built, "om {ladda %.*s} kör %s", fileLength, rest, rest);
    if (n > MACRO_LINE_SIZE - 1) {
        char what[MACRO_NAME_FIELD + 8];
        std::snprintf(what, sizeof what, "utför %.*s", fileLength < MACRO_NAME_MAX ? fileLength : MACRO_NAME_MAX, rest);
        // The line is known to be too long, so this call stores nothing and writes the error, with
        // the file name cut to 260 characters. The mark and the history stay untouched.
        queueBuiltLine(c, built, what);
        return 1;
    }
    pushCommand(built, c);
    macroHistory(c, "_internalCmdHistoryNo_");
    // The mark tells the "omok" or "kör" that follows that the history is already switched off for
    // this start.
    macroStartMark() = 1;
    return c->status;
}

int condition(char *line, macro_client *c, const char *prefix) {
    const char *open = std::strchr(line, '{'), *close = std::strchr(line, '}');
    // The test needs at least one character: "{}" puts the closing brace one place after the
    // opening one and is refused, "{a}" puts it two places after and passes. The same comparison
    // refuses a closing brace that comes first.
    if (!open || !close || close < open + 2 || close - open - 1 >= MACRO_LINE_SIZE) return c->status;
    char built[2 * MACRO_LINE_SIZE];
    std::snprintf(built, sizeof built, "%s%s", prefix, skipBlanks(close + 1));
    // The length is checked before anything is pushed, otherwise the test could run without the
    // command that depends on it.
    if (std::strlen(built) > MACRO_LINE_SIZE - 1) {
        queueBuiltLine(c, built, prefix);
        return c->status;
    }
    char test[MACRO_LINE_SIZE];
    std::snprintf(test, sizeof test, "%.*s", (int)(close - open - 1), open + 1);
    // Each push goes in front, so the test is pushed last and runs first. "om {ladda x} kör x"
    // leaves "ladda x" and then "omok kör x"; with "omstörre 0 " as prefix the command runs when
    // the test gives a status above 0.
    pushCommand(built, c);
    pushCommand(test, c);
    return c->status;
}

int repetera(macro_client *c, bool toEnd) {
    macro_frame *top = topFrame(c);
    if (!top) return 1;
    // Setting the position to 0 starts the macro again with the same arguments. Setting it to the
    // line count leaves no line to read; the frame itself is not popped here.
    top->next = toEnd ? top->lines.count : 0;
    return 0;
}

// ---- exec and editor levels -----------------------------------------------------------------

int exec(char *line, macro_client *) {
    int status = host().startProgram(after(line, "exec"));
    // A result outside the known range is turned into PROGRAM_FAILED, so the status is always one
    // of the program codes.
    return status >= PROGRAM_STARTED && status <= PROGRAM_FAILED ? status : PROGRAM_FAILED;
}

int editera(char *line, macro_client *c) {
    char file[MACRO_LINE_SIZE];
    std::snprintf(file, sizeof file, "%s", after(line, "editera"));
    trimTrailingBlanks(file);
    char built[2 * MACRO_LINE_SIZE] = "exec notepad";
    std::size_t length = std::strlen(file);
    // One pair of quotes is taken off so that the extension lands inside the name; a lone pair
    // leaves nothing, and the editor then starts without a file. "editera rapport" ends as "exec
    // notepad rapport.mcr".
    if (length >= 2 && file[0] == '"' && file[length - 1] == '"') {
        std::memmove(file, file + 1, length - 2);
        file[length - 2] = 0;
    }
    if (*file) {
        char name[MACRO_LINE_SIZE + 8];
        std::snprintf(name, sizeof name, "%s%s", file, !endsWith(file, ".mcr") && !std::strchr(file, '.') ? ".mcr" : "");
        // The editor takes the rest of its line as one file only when it is quoted.
        bool quote = std::strpbrk(name, " \t") != nullptr;
        std::snprintf(built + std::strlen(built), sizeof built - std::strlen(built), quote ? " \"%s\"" : " %s", name);
    }
    // A line that could not be queued sets bit 1 in the status; otherwise the earlier status
    // remains.
    return c->status | (queueBuiltLine(c, built, "editera") ? 1 : 0);
}

} // namespace

// ---- dispatchers ------------------------------------------------------------------------------

int baseDispatch(int id, char *line, int size, macro_client *c) {
    // An id without a case, 0 for no match among them, leaves the status as it is. This holds for
    // all four dispatchers.
    switch (id) {
    case BASE_OMOK: return omok(line, c);
    case BASE_KASTA: return kasta(line, c);
    case BASE_SKRIV: return skriv(line, c);
    case BASE_STOPP: return stopp(line, c);
    case BASE_LISTA: return lista(line, c);
    case BASE_LADDAD: return laddad(line, c);
    case BASE_LADDA: return ladda(line, c);
    case BASE_LOGG: return logg(line, c);
    case BASE_OMLIKA: return ifNumber(line, c, "omlika", false);
    case BASE_OMSTORRE: return ifNumber(line, c, "omstörre", true);
    case BASE_ATERTA: return notYet(c, "återta: NYI");
    case BASE_KOR: return kor(line, c);
    case BASE_VANTELAGE: return notYet(c, "vänteläge: NYI");
    case BASE_SPARA: return spara(line, c);
    // The row count includes the header and the end row: 15 commands make 17. A new command must
    // raise it, here and in the other levels' calls.
    case BASE_HJALP: return help(line, size, c, baseCommands, 17, true);
    default: return c->status;
    }
}

int controlDispatch(int id, char *line, int size, macro_client *c) {
    switch (id) {
    case CONTROL_UTFOR: return utfor(line, c);
    case CONTROL_OM: return condition(line, c, "omok ");
    case CONTROL_OMINTE: return condition(line, c, "omstörre 0 ");
    case CONTROL_HOPPA: return notYet(c, "jump: NYI");
    case CONTROL_REPETERA: return repetera(c, false);
    case CONTROL_AVBRYT: return repetera(c, true);
    case CONTROL_HJALP: return help(line, size, c, controlCommands, 9, false);
    default: return c->status;
    }
}

int execDispatch(int id, char *line, int size, macro_client *c) {
    switch (id) {
    case EXEC_EXECW: return notYet(c, "execw: NYI");
    case EXEC_EXEC: return exec(line, c);
    case EXEC_HJALP: return help(line, size, c, execCommands, 5, false);
    default: return c->status;
    }
}

int editorDispatch(int id, char *line, int size, macro_client *c) {
    switch (id) {
    case EDITOR_EDITERA: return editera(line, c);
    case EDITOR_HJALP: return help(line, size, c, editorCommands, 4, false);
    default: return c->status;
    }
}

// ---- shared helpers ---------------------------------------------------------------------------

int queueBuiltLine(macro_client *c, const char *line, const char *what) {
    if (std::strlen(line) > MACRO_LINE_SIZE - 1) {
        fileError(c, kTooLong, what);
        return 1;
    }
    return pushCommand(line, c);
}

int32_t macroNumber(const char *text) {
    const char *p = skipBlanks(text);
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // The value is held at 2,147,483,648 after each digit, so the 64-bit sum cannot overflow
        // however long the number is. That limit is one above INT32_MAX because the negative end
        // reaches it exactly; a positive value is brought down by one below.
        if (n > (int64_t)INT32_MAX + 1) n = (int64_t)INT32_MAX + 1;
    }
    if (negative) n = -n;
    if (n > INT32_MAX) n = INT32_MAX;
    return (int32_t)n;
}

// ---- log ------------------------------------------------------------------------------------

void formatLogTime(char *buffer, std::size_t size) {
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    Q9LocalTime t{};
    host().localTime(&t);
    // Values out of range fall back to the first name, so the tables are never read outside their
    // ends.
    int day = t.weekday >= 0 && t.weekday < 7 ? t.weekday : 0;
    int month = t.month >= 1 && t.month <= 12 ? t.month - 1 : 0;
    std::snprintf(buffer, size, "%s %s %2d %02d:%02d:%02d %d", days[day], months[month], t.day, t.hour, t.minute,
                  t.second, t.year);
}

int logNameAllowed(const char *name) {
    if (!name || !*name) return 0;
    // A second ':' names a stream of a file: "plan.q9::$DATA" is the diagram itself.
    const char *colon = std::strchr(name, ':');
    // One colon is accepted, and only as the second character, where a drive letter has it.
    if (colon && (colon != name + 1 || std::strchr(colon + 1, ':'))) return 0;
    // Either slash separates folders for the system, whatever this build's own separator.
    const char *last = name;
    for (const char *p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
    char part[MACRO_LINE_SIZE];
    std::snprintf(part, sizeof part, "%s", last);
    std::size_t n = std::strlen(part);
    // The system drops trailing dots and blanks: "plan.q9." is plan.q9.
    while (n && (part[n - 1] == '.' || part[n - 1] == ' ')) --n;
    part[n] = 0;
    if (!n) return 0;
    // The tables below are in lower case and strcmp is exact, so capitals A to Z are folded first.
    for (char *p = part; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
    static const char *const ownFiles[] = {"terms.txt", "language.txt", "q9items.txt", "q9postprocinit.txt",
                                           "q9dwsp.txt", "q9settings.txt"};
    for (const char *own : ownFiles)
        if (std::strcmp(part, own) == 0) return 0;
    // Only the last extension counts: "plan.q9" is refused while "plan.q9.txt" may be used.
    const char *dot = std::strrchr(part, '.');
    if (!dot) return 1;
    static const char *const kept[] = {".q9", ".q9~", ".pws", ".mcr", ".imp", ".exe", ".dll", ".tod"};
    for (const char *ext : kept)
        if (std::strcmp(dot, ext) == 0) return 0;
    return 1;
}

int openLogStream(const char *name, macro_client *c, uint32_t *error) {
    if (!name || !*name || !c) return 1;
    if (c->log) return 2;
    if (!logNameAllowed(name)) return 3;
    FileAppender *f = static_cast<FileAppender *>(wmalloc2(sizeof(FileAppender)));
    char when[64], line[96];
    formatLogTime(when, sizeof when);
    std::snprintf(line, sizeof line, "Loggfil öppnad %s", when);
    // A log that cannot take its first line is no log.
    if (!fileAppendOpen(f, name) || !fileAppendLine(f, line)) {
        fileAppendClose(f);
        // The reason is copied out before the record is freed. c->log is set only once the first
        // line is written, so a failed start leaves the client without a log.
        if (error) *error = f->error;
        wfree(f);
        return 3;
    }
    c->log = f;
    c->logging = 1;
    c->logTold = 0;
    return 0;
}

int writeLogLine(macro_client *c, const char *line) {
    // No open log is not a failure, so the result is 1.
    if (!c || !c->log) return 1;
    if (c->log->error) return 0; // failed and told: it is not written again
    if (fileAppendLine(c->log, line)) return 1;
    // Nothing more goes to it; the file is let go at once.
    fileAppendClose(c->log);
    if (!c->logTold) {
        c->logTold = 1;
        tellFileFailure(c->log->target, c->log->error, c->context, translate("Q9 - loggfil"),
                        translate("Kunde inte skriva till loggfilen. Det som skulle ha skrivits efter felet finns "
                                  "inte i filen."));
    }
    return 0;
}

int closeLogStream(macro_client *c, uint32_t *error) {
    if (!c) return 1;
    if (!c->log) return 2;
    char when[64], line[96];
    formatLogTime(when, sizeof when);
    // The line carries two line ends of its own and the append adds a third, which leaves two
    // empty lines before the next session in the same file.
    std::snprintf(line, sizeof line, "Loggfil stängd %s\r\n\r\n", when);
    fileAppendLine(c->log, line);
    // The result of the closing line is not looked at by itself; failure is judged from the close,
    // and the reason is read before the record is freed.
    const int failed = !fileAppendClose(c->log);
    if (failed && error) *error = c->log->error;
    wfree(c->log);
    c->log = nullptr;
    c->logging = 0;
    return failed ? 3 : 0;
}

void endLogStream(macro_client *c) {
    if (!c || !c->log) return;
    char target[FILE_WRITER_PATH_SIZE];
    std::snprintf(target, sizeof target, "%s", c->log->target);
    uint32_t error = 0;
    // The window is going: the box has no owner.
    if (closeLogStream(c, &error) != 0 && !c->logTold)
        tellFileFailure(target, error, nullptr, translate("Q9 - loggfil"),
                        translate("Kunde inte skriva loggfilen till slut. Det som skulle ha skrivits efter felet "
                                  "finns inte i filen."));
    // The mark is reset for the next log, after the test above has used it.
    c->logTold = 0;
}
