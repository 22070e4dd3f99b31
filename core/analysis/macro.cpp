// macro.cpp: the engine's client, its queue, the reading of a line from the best source and
// the four levels a line passes before it reaches the owner.
#include "analysis/macro.h"
#include "analysis/macro_engine.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "analysis/macro_state.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/los.h"

// Row 0 is a placeholder, because lookupKeyword starts at row 1, and the closing NULL row ends its
// search. Matching is on the whole word, so "laddad" and "ladda" may stand in either order.
const command_table baseCommands[] = {
    {nullptr, 0},
    {"omok", BASE_OMOK},
    {"kasta", BASE_KASTA},
    {"skriv", BASE_SKRIV},
    {"stopp", BASE_STOPP},
    {"lista", BASE_LISTA},
    {"laddad", BASE_LADDAD},
    {"ladda", BASE_LADDA},
    {"logg", BASE_LOGG},
    {"omlika", BASE_OMLIKA},
    {"omstörre", BASE_OMSTORRE},
    {"återta", BASE_ATERTA},
    {"kör", BASE_KOR},
    {"vänteläge", BASE_VANTELAGE},
    {"spåra", BASE_SPARA},
    {"hjälp", BASE_HJALP},
    {nullptr, 0},
};
const command_table loggCommands[] = {
    {nullptr, 0}, {"öppna", LOGG_OPPNA}, {"stäng", LOGG_STANG}, {"på", LOGG_PA}, {"av", LOGG_AV}, {nullptr, 0},
};
const command_table controlCommands[] = {
    {nullptr, 0},
    {"utför", CONTROL_UTFOR},
    {"om", CONTROL_OM},
    {"ominte", CONTROL_OMINTE},
    {"hoppa", CONTROL_HOPPA},
    {"repetera", CONTROL_REPETERA},
    {"avbryt", CONTROL_AVBRYT},
    {"hjälp", CONTROL_HJALP},
    {nullptr, 0},
};
const command_table execCommands[] = {
    {nullptr, 0}, {"execw", EXEC_EXECW}, {"exec", EXEC_EXEC}, {"hjälp", EXEC_HJALP}, {nullptr, 0},
};
const command_table editorCommands[] = {
    {nullptr, 0}, {"editera", EDITOR_EDITERA}, {"hjälp", EDITOR_HJALP}, {nullptr, 0},
};

// ---- engine state ---------------------------------------------------------------------------

namespace {
MacroEngine g_engine;
}

MacroEngine &macroEngine() { return g_engine; }
// The files list doubles as the sign of life: initMacroEngine leaves it NULL on failure and
// closeMacroEngine sets it back to NULL.
int macroEngineLive() { return g_engine.files != nullptr; }
int &macroStartMark() { return g_engine.startMark; }

// Returns 0 on success and 1 when either list could not be made; a half-made engine is taken down
// again. The lists are overwritten without being freed, so a second call needs closeMacroEngine
// before it.
int initMacroEngine() {
    g_engine.clientCounter = 0;
    g_engine.startMark = 0;
    g_engine.files = createlist(8);
    g_engine.clients = createlist(8);
    if (g_engine.files && g_engine.clients) return 0;
    listfree(g_engine.files);
    listfree(g_engine.clients);
    g_engine.files = g_engine.clients = nullptr;
    return 1;
}

// Returns how many clients were still registered at the close, so 0 means that destroyMacroClient
// had already taken them out.
int closeMacroEngine() {
    int remaining = 0;
    if (g_engine.clients) {
        remaining = (int)g_engine.clients->count;
        // Clients first: their frames share the lines of the loaded files.
        while (g_engine.clients->count) freeMacroClient(static_cast<macro_client *>(poplist(g_engine.clients)));
        listfree(g_engine.clients);
    }
    if (g_engine.files) {
        while (g_engine.files->count) freeLoadedFile(static_cast<macro_frame *>(poplist(g_engine.files)));
        listfree(g_engine.files);
    }
    g_engine.files = g_engine.clients = nullptr;
    g_engine.startMark = 0;
    return remaining;
}

// ---- clients --------------------------------------------------------------------------------

macro_client *newMacroClient() {
    // The zeroed memory leaves the callbacks, the log and the trace flag unset. The id and status
    // stay -1 until both the frame list and the queue exist.
    macro_client *c = static_cast<macro_client *>(wcalloc(1, sizeof(macro_client)));
    c->id = -1;
    c->status = -1;
    c->frames = createlist(8);
    c->queue = los_create(16);
    if (!c->frames || !c->queue) {
        listfree(c->frames);
        los_free(c->queue);
        wfree(c);
        return nullptr;
    }
    // Counted up before use, so the first client after initMacroEngine gets id 1.
    c->id = ++g_engine.clientCounter;
    c->status = 0;
    return c;
}

// Frees the client's memory but does not take it out of the engine's list. A registered client
// goes through destroyMacroClient, or through closeMacroEngine, which pops it first.
void freeMacroClient(macro_client *c) {
    if (!c) return;
    if (c->log) {
        fileAppendClose(c->log);
        wfree(c->log);
    }
    if (c->frames) {
        for (uint32_t i = 0; i < c->frames->count; ++i) {
            macro_frame *f = static_cast<macro_frame *>(c->frames->elements[i]);
            // The arguments belong to the frame and go with it; its lines are shared with the
            // loaded file and must stay.
            if (f) wfree(f->args);
            wfree(f);
        }
        listfree(c->frames);
    }
    los_freeDeep(c->queue);
    wfree(c);
}

// Registers the one client the engine allows and returns NULL when the engine is down, a client
// exists already or memory runs out. A start file that fails to load does not stop the creation:
// the client then merely begins without a frame.
macro_client *createMacroClient(const char *startFile, MacroReaderCtx reader, MacroWriterCtx writer,
                                Q9Window owner) {
    if (!g_engine.clients) return nullptr;
    if (g_engine.clients->count > 0) {
        plainMessageBox(nullptr, Q9_MB_ICONHAND, translate("Fel i MacroEnginge"), "%s",
                        translate("Försök att ha fler än en klient igång samtidigt"));
        return nullptr;
    }
    macro_client *c = newMacroClient();
    if (!c) return nullptr;
    if (!appendlist(g_engine.clients, c)) {
        freeMacroClient(c);
        return nullptr;
    }
    if (startFile && *startFile) {
        char name[MACRO_NAME_FIELD];
        macroFileName(startFile, name, sizeof name, 0);
        if (loadMacroFile(name) == 0) pushMacroFrame(name, c);
    }
    // The callbacks are set after the start file is loaded, so up to here macroWrite has nowhere
    // to send this client's text and returns 3.
    c->readerCtx = reader;
    c->writerCtx = writer;
    c->context = owner;
    return c;
}

// Swaps one slot and returns its former value, which lets a caller put it back later. NULL can
// mean an empty slot, a NULL client or an unknown slot number. The slot decides the type the value
// is cast to, so the caller must pass a function of exactly that type.
void *setClientCallback(int slot, void *value, macro_client *c) {
    if (!c) return nullptr;
    void *previous = nullptr;
    switch (slot) {
    case MACRO_SLOT_READER:
        previous = reinterpret_cast<void *>(c->reader);
        c->reader = reinterpret_cast<MacroReader>(value);
        break;
    case MACRO_SLOT_READER_CTX:
        previous = reinterpret_cast<void *>(c->readerCtx);
        c->readerCtx = reinterpret_cast<MacroReaderCtx>(value);
        break;
    case MACRO_SLOT_WRITER:
        previous = reinterpret_cast<void *>(c->writer);
        c->writer = reinterpret_cast<MacroWriter>(value);
        break;
    case MACRO_SLOT_WRITER_CTX:
        previous = reinterpret_cast<void *>(c->writerCtx);
        c->writerCtx = reinterpret_cast<MacroWriterCtx>(value);
        break;
    case MACRO_SLOT_CONTEXT: previous = c->context; c->context = static_cast<Q9Window>(value); break;
    case MACRO_SLOT_HOOK:
        previous = reinterpret_cast<void *>(c->hook);
        c->hook = reinterpret_cast<MacroHook>(value);
        break;
    default: awBeep(1200, 1500, "macro", __LINE__); return nullptr;
    }
    return previous;
}

// The log and the frames are closed while the client is still whole and registered; the memory
// goes last. Returns 1 for a NULL client, else 0.
int destroyMacroClient(macro_client *c) {
    if (!c) return 1;
    endLogStream(c);
    popAllFrames(c);
    if (g_engine.clients)
        for (uint32_t i = 0; i < g_engine.clients->count; ++i)
            if (g_engine.clients->elements[i] == c) {
                // The entry must leave the list before the client is freed, or closeMacroEngine
                // would pop it and free it a second time. The count also has to drop for
                // createMacroClient to accept a new client.
                g_engine.clients->elements[i] = nullptr;
                compactlist(g_engine.clients);
                break;
            }
    freeMacroClient(c);
    return 0;
}

// The hook gets command lines and internal marks such as "_internalCmdHistoryReset_" through the
// same call, and has to tell them apart by their text.
void macroHistory(macro_client *c, const char *text) {
    if (c && c->hook) c->hook(text, c->context);
}

namespace {
void emptyQueue(macro_client *c) {
    while (c->queue->count) wfree(los_shift(c->queue));
}

// Stores a copy at the index; a forced line passes the queue's limit.
int storeLine(const char *line, macro_client *c, uint32_t index, bool force) {
    // Returns 0 when the copy is in the queue and 1 when nothing was stored. The caller keeps its
    // own line either way.
    if (!line || !c || !c->queue) return 1;
    if (c->queue->count >= MACRO_QUEUE_MAX && !force) return 1;
    // A reader takes at most 2,047 characters of a line; more is never kept.
    std::size_t n = std::strlen(line);
    if (n > MACRO_LINE_SIZE - 1) n = MACRO_LINE_SIZE - 1;
    Q9List *q = c->queue;
    if (q->count >= q->capacity) growlist(q, 0);
    // The capacity is tested again after growlist, so a list that could not grow refuses the line
    // instead of being written past its end.
    if (q->count >= q->capacity) return 1;
    char *copy = static_cast<char *>(wmalloc2(n + 1));
    std::memcpy(copy, line, n);
    copy[n] = 0;
    // An index at or past the end means append: index 9 in a queue of 3 lines stores the copy at
    // index 3.
    if (index >= q->count) {
        q->elements[q->count++] = copy;
    } else {
        uint32_t before = q->count;
        insertSlotlist(q, index);
        // An unchanged count shows that no slot was opened; the copy is then freed, as nothing
        // else owns it.
        if (q->count == before) {
            wfree(copy);
            return 1;
        }
        q->elements[index] = copy;
    }
    // Tells the base level that lines are waiting, so it does not take an empty read for the end.
    c->workPending = 1;
    return 0;
}
} // namespace

// Puts "stopp" ahead of the queued lines, even when the queue is full. Clearing running makes a
// level loop whose handler is under way end after that handler, provided the handler does not set
// it again.
void macroOwnerClosed(macro_client *c) {
    if (!c) return;
    storeLine("stopp", c, 0, true);
    c->running = 0;
}

// Drops the frames and the queued lines but keeps the client usable. workPending is left as it is;
// the next readCommandLine clears it when it finds nothing to read.
void macroEscape(macro_client *c) {
    if (!c) return;
    popAllFrames(c);
    emptyQueue(c);
    g_engine.startMark = 0;
    macroHistory(c, "_internalCmdHistoryReset_");
}

// ---- queue ----------------------------------------------------------------------------------

int insertCommandAt(const char *line, macro_client *c, uint32_t index) { return storeLine(line, c, index, false); }
int appendCommand(const char *line, macro_client *c) {
    return c ? insertCommandAt(line, c, c->queue->count) : 1;
}
int pushCommand(const char *line, macro_client *c) { return insertCommandAt(line, c, 0); }

// The text is formatted into a fixed buffer first, so a result longer than MACRO_LINE_SIZE - 1 is
// queued cut and not refused.
int appendCommandf(macro_client *c, const char *format, ...) {
    if (!c || !format) return 1;
    char line[MACRO_LINE_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    return appendCommand(line, c);
}

// ---- texts ----------------------------------------------------------------------------------

const char *skipBlanks(const char *t) {
    while (*t == ' ' || *t == '\t') ++t;
    return t;
}
char *skipBlanks(char *t) {
    while (*t == ' ' || *t == '\t') ++t;
    return t;
}

char *trimTrailingBlanks(char *t) {
    if (!t) return t;
    std::size_t n = std::strlen(t);
    while (n && (t[n - 1] == ' ' || t[n - 1] == '\t')) --n;
    t[n] = 0;
    return t;
}

// Empty lines and lines whose first visible character is '#' are no commands: "  # lista" gives 0,
// "  lista" gives 1.
int isCommandLine(const char *t) {
    if (!t) return 0;
    while (*t == ' ' || *t == '\t' || *t == '\n') ++t;
    return *t && *t != '#';
}

// The words lie one after another, each with its own terminator, and count says how many there
// are. For "a=bil" and the name 'a' the result points at "bil" inside args, so it lives no longer
// than args does. The first match wins.
const char *macroArgument(const MacroArgs *args, char name) {
    if (!args) return nullptr;
    const char *w = args->words;
    for (uint32_t i = 0; i < args->count; ++i) {
        if (w[0] == name && w[1] == '=') return w + 2;
        w += std::strlen(w) + 1;
    }
    return nullptr;
}

namespace {
// The value of every one-character name, as macroArgument finds it, with its length.
void lookUpArguments(const MacroArgs *args, const char *values[256], std::size_t lengths[256]) {
    for (int i = 0; i < 256; ++i) values[i] = nullptr;
    if (!args) return;
    const char *w = args->words;
    for (uint32_t i = 0; i < args->count; ++i) {
        std::size_t length = std::strlen(w);
        unsigned char name = (unsigned char)w[0];
        // An empty word is passed over before its second character is read. Slot 0 thereby stays
        // NULL, which substituteArguments relies on for an '&' at the very end of a line. The last
        // test keeps the first word of a name when it occurs twice.
        if (name && w[1] == '=' && !values[name]) {
            values[name] = w + 2;
            lengths[name] = length - 2;
        }
        w += length + 1;
    }
}
} // namespace

// Returns 1 when the whole result fits, else 0 with an empty buffer; a line is never handed back
// cut. With "a=bil", "skriv &a nu" goes over as "skriv ", "bil" and " nu". A value is copied as it
// stands, so an '&' inside it is not replaced in turn.
int substituteArguments(const char *line, const MacroArgs *args, char *buffer, int size) {
    if (!buffer || size <= 0) return 0;
    int n = 0;
    auto put = [&](const char *text, std::size_t len) {
        if (n + (int)len > size - 1) return false;
        std::memcpy(buffer + n, text, len);
        n += (int)len;
        return true;
    };
    // Each name's value as macroArgument finds it (the first word of the name), looked up for
    // the line at its first '&' and not again at every one.
    const char *values[256];
    std::size_t lengths[256];
    bool looked = false;
    const char *end = line + std::strlen(line);
    // The text between the '&' that have a value goes over in one piece; an '&' without one is
    // text like any other.
    const char *p = line, *q = line; // p: the first character not yet put; q: where to look on
    while (p < end) {
        const char *amp = static_cast<const char *>(std::memchr(q, '&', (std::size_t)(end - q)));
        if (amp && !looked) {
            lookUpArguments(args, values, lengths);
            looked = true;
        }
        const unsigned char name = amp ? (unsigned char)amp[1] : 0; // the line's end has no value
        if (amp && !values[name]) {
            // Only q moves on; p stays, so the '&' without a value is copied with the next piece.
            q = amp + 1;
            continue;
        }
        const char *to = amp ? amp : end;
        if ((to > p && !put(p, (std::size_t)(to - p))) || (amp && !put(values[name], lengths[name]))) {
            buffer[0] = 0;
            return 0;
        }
        if (!amp) break;
        // Steps over two characters, the '&' and its one-character name.
        p = q = amp + 2;
    }
    buffer[n] = 0;
    return 1;
}

// A writer without context goes before one with context. Returns 3 when the client is NULL or has
// neither, else what the writer returned.
int macroWrite(macro_client *c, const char *text) {
    if (!c) return 3;
    if (c->writer) return c->writer(text ? text : "");
    if (c->writerCtx) return c->writerCtx(text ? text : "", c->context);
    return 3;
}

int writeMacroError(const char *text, macro_client *c) {
    char line[MACRO_LINE_SIZE + 64];
    std::snprintf(line, sizeof line, "Macro error: %s", text ? text : "");
    return macroWrite(c, line);
}

// ---- reading a line -------------------------------------------------------------------------

namespace {
void copyCut(char *to, int size, const char *from) {
    std::size_t n = std::strlen(from);
    if ((int)n > size - 1) n = (std::size_t)(size - 1);
    std::memcpy(to, from, n);
    to[n] = 0;
}

// A trailing comment begins at the first '#' when a blank or tab stands before it; the line
// then ends at its last character before the '#' that is neither.
void cutComment(char *line) {
    // Only the first '#' is examined. "lista # allt" becomes "lista", while "skriv a#b # c" stays
    // whole because an 'a' stands before the first one. A '#' at the line's start is left for
    // isCommandLine to reject.
    char *hash = std::strchr(line, '#');
    if (!hash || hash == line || (hash[-1] != ' ' && hash[-1] != '\t')) return;
    char *end = hash;
    while (end > line && (end[-1] == ' ' || end[-1] == '\t')) --end;
    *end = 0;
}

// The next line of the frames, or NULL when they have none left.
char *readFromFrames(char *buffer, int size, macro_client *c) {
    // A frame that has run out is unloaded and the reading goes on in the frame below it, so a
    // called macro returns to its caller at the line after the call. The loop depends on the
    // unload removing the top frame.
    while (macro_frame *top = topFrame(c)) {
        if (top->next >= top->lines.count) {
            macroHistory(c, "_internalCmdHistoryYes_");
            // The name is copied out first, since the unload is to remove the very frame that
            // holds it.
            char name[MACRO_NAME_FIELD];
            std::memcpy(name, top->name, sizeof name);
            clientUnloadmFile(name, c);
            continue;
        }
        char line[MACRO_LINE_SIZE];
        copyCut(line, sizeof line, top->lines.text + top->lines.offsets[top->next]);
        // Advanced before the arguments go in, so a line that becomes too long is reported and
        // passed over instead of being read again.
        ++top->next;
        // The comment is cut before the arguments are put in, so a '#' within a value is not taken
        // for a comment.
        cutComment(line);
        if (top->args) {
            if (!substituteArguments(line, top->args, buffer, size)) {
                char text[MACRO_NAME_FIELD + 96];
                std::snprintf(text, sizeof text, "%s [%s]", translate("Raden blir längre än 2047 tecken och körs inte"),
                              top->name);
                writeMacroError(text, c);
                continue;
            }
        } else {
            copyCut(buffer, size, line);
        }
        // More lines may follow: the reader must not wait for the user in the middle of a macro.
        c->workPending = 1;
        return buffer;
    }
    return nullptr;
}
} // namespace

// Asks the reader callback first, then the queue, then the frames. A command queued by a handler
// therefore runs before the next line of the macro. When nothing is found the result is the buffer
// with an empty text; NULL comes back only for unusable parameters.
char *readCommandLine(char *buffer, int size, macro_client *c) {
    if (!buffer || size <= 0 || !c) return nullptr;
    buffer[0] = 0;
    int given = c->reader ? c->reader(buffer, size) : c->readerCtx ? c->readerCtx(buffer, size, c->context) : 0;
    // The reader must both return nonzero and leave text in the buffer; otherwise its answer is
    // dropped and the engine's own lines are tried.
    if (given && buffer[0]) return buffer;
    buffer[0] = 0;
    for (;;) {
        if (c->queue->count) {
            char *line = los_shift(c->queue);
            if (line && *line) {
                copyCut(buffer, size, line);
                // los_shift hands the line over to this function, which frees it once it is
                // copied.
                wfree(line);
                return buffer;
            }
            wfree(line);
        }
        if (readFromFrames(buffer, size, c)) return buffer;
        // A dropped empty line may have stood before others: they are not left waiting.
        if (!c->queue->count) break;
    }
    // Reached only when the queue and the frames are both empty. levelLoop uses this to end a
    // client that has no reader.
    c->workPending = 0;
    buffer[0] = 0;
    return buffer;
}

// ---- the levels -----------------------------------------------------------------------------

int lookupKeyword(const char *line, const command_table *table) {
    // Returns the id of the matching row or 0, so 0 cannot serve as a command's id. The keyword
    // must open the line and be followed by a space or the end: "ominte x" passes the row "om",
    // because an 'i' follows, and matches "ominte". Leading blanks or a tab after the word prevent
    // a match.
    if (!line || !table) return 0;
    for (const command_table *row = table + 1; row->keyword; ++row) {
        if (row->keyword[0] != line[0] && row->keyword[0]) continue; // most rows differ at once
        std::size_t n = std::strlen(row->keyword);
        if (std::strncmp(line, row->keyword, n) == 0 && (line[n] == 0 || line[n] == ' ')) return row->id;
    }
    return 0;
}

namespace {
typedef char *(*Below)(char *, int, macro_client *);
typedef int (*Dispatch)(int, char *, int, macro_client *);

void traceAndLog(char *line, macro_client *c) {
    if (c->trace) macroWrite(c, line);
    if (c->logging) writeLogLine(c, line);
}

// Fetches lines from the level below and runs those its own table knows. The first line it does
// not know is returned, for the level above to try. NULL means the end and passes up through the
// levels, each of which clears running on the way.
char *levelLoop(char *buffer, int size, macro_client *c, Below below, const command_table *table, Dispatch dispatch,
                bool base) {
    if (!buffer || !c) return nullptr;
    c->running = 1;
    char *line;
    do {
        line = below(buffer, size, c);
        if (!line) {
            c->running = 0;
            return nullptr;
        }
        // Only the base level drops blank and comment lines, so the levels above it do not get
        // them from the reading.
        if (base && !isCommandLine(line)) {
            // Nothing to run. Without a reader no more lines can come once the engine has none.
            bool exhausted = !*line && !c->workPending && !c->reader && !c->readerCtx;
            // running can have been cleared during the read, as macroOwnerClosed does. With a
            // reader set, an empty line just leads to another read, so any waiting for input has
            // to happen in the reader.
            if (!c->running || exhausted) {
                c->running = 0;
                return nullptr;
            }
            continue;
        }
        int id = lookupKeyword(line, table);
        // Reported before the dispatch, because the handler gets the same buffer and may rewrite
        // it.
        if (id) macroHistory(c, line);
        // Done at the base level alone, so a line that passes through several levels is traced and
        // logged once.
        if (base) traceAndLog(line, c);
        if (id) {
            // The level below cleared running when it handed this line up, so it is set again
            // here. A handler that clears it ends this loop, and the line, as the handler left it,
            // goes to the level above.
            c->running = 1;
            c->status = dispatch(id, line, size, c);
        } else {
            c->running = 0;
        }
    } while (c->running);
    return line;
}
} // namespace

// The levels are stacked by passing each loop to the next as its source, with readCommandLine at
// the bottom. A keyword found in several tables, as "hjälp" is, reaches the base handler first.
static char *baseModuleLoop(char *b, int size, macro_client *c) {
    return levelLoop(b, size, c, readCommandLine, baseCommands, baseDispatch, true);
}
static char *controlModuleLoop(char *b, int size, macro_client *c) {
    return levelLoop(b, size, c, baseModuleLoop, controlCommands, controlDispatch, false);
}
static char *execModuleLoop(char *b, int size, macro_client *c) {
    return levelLoop(b, size, c, controlModuleLoop, execCommands, execDispatch, false);
}
// The top of the stack and the entry for the owner: a returned line is one that none of the four
// levels kept, and NULL means that no more is to be run.
char *editorModuleLoop(char *b, int size, macro_client *c) {
    return levelLoop(b, size, c, execModuleLoop, editorCommands, editorDispatch, false);
}

// ---- help -----------------------------------------------------------------------------------

namespace {
void appendCut(char *line, int size, const char *text) {
    std::size_t n = std::strlen(line), t = std::strlen(text);
    if ((int)n >= size - 1) return;
    std::size_t room = (std::size_t)(size - 1) - n;
    if (t > room) t = room;
    std::memcpy(line + n, text, t);
    line[n + t] = 0;
}
} // namespace

// Adds to the text already in the line, so calls with different tables build one list. rows counts
// the placeholder and the closing row too: with the 6 rows of loggCommands, i runs from 1 to 4 and
// the line gains " - öppna stäng på av - ".
int listKeywordsHelp(char *line, int size, macro_client *, const command_table *table, int rows) {
    if (!line || !table || size <= 0) return 0;
    appendCut(line, size, " - ");
    for (int i = 1; i < rows - 1 && table[i].keyword; ++i) {
        if (std::strcmp(table[i].keyword, "hjälp") == 0) continue;
        appendCut(line, size, table[i].keyword);
        appendCut(line, size, " ");
    }
    appendCut(line, size, "- ");
    return 0;
}

// Queues a help macro for each word the table knows and leaves the others in the line. With
// baseCommands, "hjälp ladda foo" queues "utför help a=ladda", rewrites the line to "hjälp foo"
// and returns 0, so another table can be tried on it. It returns 1 when no unknown word remains,
// and 0 with the line untouched when no blank follows the command.
int runHelpMacro(char *line, int size, macro_client *c, const command_table *table) {
    if (!line || !c || size <= 0) return 0;
    const char *blank = std::strchr(line, ' ');
    if (!blank) return 0;
    // The words are split in a copy, because the line is rebuilt below while known and unknown
    // still point at them.
    char words[MACRO_LINE_SIZE];
    copyCut(words, sizeof words, blank + 1);
    const char *known[MACRO_HELP_WORDS], *unknown[MACRO_HELP_WORDS];
    int nKnown = 0, nUnknown = 0, taken = 0;
    bool dropped = false;
    for (char *p = words; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        char *w = p;
        while (*p && *p != ' ') ++p;
        if (*p) *p++ = 0;
        // Tested only after one more word is found, so exactly MACRO_HELP_WORDS words give no
        // message.
        if (taken == MACRO_HELP_WORDS) {
            dropped = true;
            break;
        }
        ++taken;
        if (lookupKeyword(w, table))
            known[nKnown++] = w;
        else
            unknown[nUnknown++] = w;
    }
    if (dropped) {
        char text[160];
        std::snprintf(text, sizeof text, translate("hjälp tar högst %d ord: de följande lämnas utan hjälp"),
                      MACRO_HELP_WORDS);
        writeMacroError(text, c);
    }
    // The commands are appended in turn, so the help texts come in the byte order of their
    // keywords and not in the order typed.
    std::qsort(known, (std::size_t)nKnown, sizeof known[0], [](const void *a, const void *b) {
        return std::strcmp(*static_cast<const char *const *>(a), *static_cast<const char *const *>(b));
    });
    for (int i = 0; i < nKnown; ++i) {
        char queued[MACRO_LINE_SIZE + 16];
        std::snprintf(queued, sizeof queued, "utför help a=%s", known[i]);
        // The queued text has 16 bytes more than a line to hold the prefix. An overlong command is
        // thus seen here and reported, where storeLine would have cut it silently.
        if (std::strlen(queued) > MACRO_LINE_SIZE - 1)
            writeMacroError(translate("Raden blir längre än 2047 tecken och körs inte"), c);
        else
            appendCommand(queued, c);
    }
    if (!nUnknown) return 1;
    line[0] = 0;
    appendCut(line, size, "hjälp");
    for (int i = 0; i < nUnknown; ++i) {
        appendCut(line, size, " ");
        appendCut(line, size, unknown[i]);
    }
    return 0;
}
