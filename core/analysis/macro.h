// macro.h: the command language engine of the list windows: one client with its queue of
// pending lines, its stack of running macro frames, the status of the last command, its log and
// its callbacks; the four command levels (base, control, exec, editor) that a line passes
// before it reaches the owner window; macro files loaded into memory; the help listings.
// The engine never shows a window of its own; the console and the message pump are the front
// end's (win/analysis/macro_console.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "frame/filewriter.h"
#include "list/list.h"
#include "q9types.h"

enum {
    MACRO_LINE_SIZE = 2048,    // the line buffer of every level; lines hold 2,047 characters
    MACRO_NAME_MAX = 260,      // a file name is cut to this, then gets ".mcr"
    MACRO_NAME_FIELD = 265,    // 260 + ".mcr" + the end mark
    MACRO_FILES_MAX = 64,      // loaded files at a time
    MACRO_FILE_BYTES = 1 << 20, // the largest macro file
    MACRO_FRAMES_MAX = 256,    // nesting of running frames
    MACRO_QUEUE_MAX = 4096,    // pending lines
    MACRO_HELP_WORDS = 128,    // words "hjälp" takes
};

// {keyword, id} rows: a header {NULL, 0}, the rows, an end row {NULL, 0}.
struct command_table {
    const char *keyword;
    int id;
};

// The ids of the engine's tables, in row order; 0 is no match.
enum MacroBaseId {
    BASE_OMOK = 1, BASE_KASTA, BASE_SKRIV, BASE_STOPP, BASE_LISTA, BASE_LADDAD, BASE_LADDA, BASE_LOGG,
    BASE_OMLIKA, BASE_OMSTORRE, BASE_ATERTA, BASE_KOR, BASE_VANTELAGE, BASE_SPARA, BASE_HJALP,
};
enum MacroLoggId { LOGG_OPPNA = 1, LOGG_STANG, LOGG_PA, LOGG_AV };
enum MacroControlId {
    CONTROL_UTFOR = 1, CONTROL_OM, CONTROL_OMINTE, CONTROL_HOPPA, CONTROL_REPETERA, CONTROL_AVBRYT, CONTROL_HJALP,
};
enum MacroExecId { EXEC_EXECW = 1, EXEC_EXEC, EXEC_HJALP };
enum MacroEditorId { EDITOR_EDITERA = 1, EDITOR_HJALP };

typedef int (*MacroReader)(char *buffer, int size);
typedef int (*MacroReaderCtx)(char *buffer, int size, Q9Window context);
typedef int (*MacroWriter)(const char *text);
typedef int (*MacroWriterCtx)(const char *text, Q9Window context);
typedef int (*MacroHook)(const char *text, Q9Window context);

// The lines of one loaded file, stored in one text block: line i begins at text + offsets[i].
struct MacroLines {
    char *text;
    uint32_t *offsets;
    uint32_t count;
};

// The arguments of a running frame: count words, each ending in its NUL, one after another.
struct MacroArgs {
    uint32_t count;
    char words[1];
};

// One record, two roles: a loaded file (owns its lines, counts the frames reading it) or a
// running frame (shares the lines of the loaded file of its name, owns its arguments).
struct macro_frame {
    char name[MACRO_NAME_FIELD];
    MacroLines lines;
    int32_t useCount;  // loaded role
    MacroArgs *args;   // running role; NULL without arguments
    uint32_t next;     // running role: the next line to read
};

struct macro_client {
    int32_t id;
    Q9List *frames; // running frames, the last one on top
    Q9List *queue;  // pending lines, each the client's own copy
    int32_t trace;
    int32_t running;
    int32_t status;
    FileAppender *log; // the log while it is open: each line is in the file once written
    int32_t logging;
    int32_t logTold;   // the log's failure has been told
    MacroReader reader;       // slot 0
    MacroReaderCtx readerCtx; // slot 1
    MacroWriter writer;       // slot 2
    MacroWriterCtx writerCtx; // slot 3
    MacroHook hook;           // slot 5
    Q9Window context;         // slot 4: the owner window
    int32_t inputReady;
    int32_t workPending;
};

// ---- engine and client ----------------------------------------------------------------------
int initMacroEngine();  // 0 on success
int closeMacroEngine(); // the number of clients that were still registered
// 1 from initMacroEngine until closeMacroEngine: a list window's command loop has not ended.
int macroEngineLive();
// A second client is refused with the "Fel i MacroEnginge" box. With a start file that loads,
// the client's first lines come from it.
macro_client *createMacroClient(const char *startFile, MacroReaderCtx reader, MacroWriterCtx writer,
                                Q9Window owner);
macro_client *newMacroClient();
void freeMacroClient(macro_client *client);
enum MacroCallbackSlot {
    MACRO_SLOT_READER = 0,
    MACRO_SLOT_READER_CTX = 1,
    MACRO_SLOT_WRITER = 2,
    MACRO_SLOT_WRITER_CTX = 3,
    MACRO_SLOT_CONTEXT = 4, // the owner window
    MACRO_SLOT_HOOK = 5,    // the history hook
};
// Returns the previous value of the slot; another slot beeps and changes nothing.
void *setClientCallback(int slot, void *value, macro_client *client);
int destroyMacroClient(macro_client *client); // 0, 1 for no client

// The owner's window is going: "stopp" is put in front of the queue (always, even on a full
// queue) and the running flag cleared, so the reader returns and the loop ends.
void macroOwnerClosed(macro_client *client);
// The user's Esc: every frame ends, the queue is emptied and the owner's history starts
// recording again ("_internalCmdHistoryReset_"); the window stays.
void macroEscape(macro_client *client);

// ---- queue ----------------------------------------------------------------------------------
// 0 stored, 1 when line or client is missing or the queue holds 4,096 lines.
int insertCommandAt(const char *line, macro_client *client, uint32_t index);
int appendCommand(const char *line, macro_client *client);
int pushCommand(const char *line, macro_client *client);
int appendCommandf(macro_client *client, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// ---- reading and the levels ------------------------------------------------------------------
char *readCommandLine(char *buffer, int size, macro_client *client);
char *editorModuleLoop(char *buffer, int size, macro_client *client);
int lookupKeyword(const char *line, const command_table *table);

extern const command_table baseCommands[];
extern const command_table loggCommands[];
extern const command_table controlCommands[];
extern const command_table execCommands[];
extern const command_table editorCommands[];

// ---- help -----------------------------------------------------------------------------------
// Appends " - ", every keyword but "hjälp" followed by a blank, and "- ", within the buffer.
// rows counts the header and the end row.
int listKeywordsHelp(char *line, int size, macro_client *client, const command_table *table, int rows);
// 1 when every word after "hjälp" was known here (their help lines queued), 0 otherwise (the
// line then holds "hjälp" and the unknown words for the next level).
int runHelpMacro(char *line, int size, macro_client *client, const command_table *table);

// ---- texts ----------------------------------------------------------------------------------
const char *skipBlanks(const char *text); // past blanks and tabs
char *skipBlanks(char *text);
char *trimTrailingBlanks(char *text);
int isCommandLine(const char *text);
// Copies the line with &x replaced by the value of the one-character argument x; 0 when the
// result would not fit the buffer (the buffer then holds nothing to run).
int substituteArguments(const char *line, const MacroArgs *args, char *buffer, int size);
// The argument value of a one-character name, or NULL.
const char *macroArgument(const MacroArgs *args, char name);
// The text through the client's writer: slot 2, else slot 3 with the context; 3 without one.
int macroWrite(macro_client *client, const char *text);
// "Macro error: " and the text, written at once.
int writeMacroError(const char *text, macro_client *client);

// ---- macro files and frames ------------------------------------------------------------------
// The word as a file name into name of size bytes (MACRO_NAME_FIELD holds any): cut to 260
// characters (trailing blanks and tabs cut when asked), ".mcr" added when it has no '.'.
void macroFileName(const char *word, char *name, std::size_t size, int trimTrailing);
// 0 loaded (or already), 1 no name, 2 no room (64 files, 1 MiB), 3 not found, 4 not stored.
// "help.mcr" in any case is only ever read from the program folder.
int loadMacroFile(const char *name);
// The same from an open stream (read to its end, not closed).
int loadMacroStream(const char *name, FILE *stream);
int findLoadedFile(const char *name);
int unloadMacroFile(const char *name); // 0, 1 not loaded, 2 in use
int loadedFileCount();
const macro_frame *loadedFile(int index);
// 0 pushed, 1 not loaded, too deep, or no frame.
int pushMacroFrame(const char *name, macro_client *client);
int clientUnloadmFile(const char *name, macro_client *client); // 0, 1 no frame, 2 not loaded
void popAllFrames(macro_client *client);
macro_frame *topFrame(macro_client *client);

// ---- log ------------------------------------------------------------------------------------
// The log is appended to, never replaced: each line is in the file as soon as it is written, so
// a line another program appends meanwhile stays and an abnormal end loses nothing written.
// 0, 1 no name or client, 2 a log is open, 3 cannot open (also a name the log may not take;
// the system's reason, if there is one, in *error when given).
int openLogStream(const char *name, macro_client *client, uint32_t *error = nullptr);
// Writes the closing line and closes: 0, 1 no client, 2 no log, 3 a write of the log or its
// close failed (the system's reason of the first failure in *error when given). The caller
// tells the failure.
int closeLogStream(macro_client *client, uint32_t *error = nullptr);
// Closes the log where no command answers for the result ("stopp", the client's end): a
// failure not told yet gets its box.
void endLogStream(macro_client *client);
// Appends the line and CR LF when a log is open. Its first failed write gets one box that
// names the file and the reason; the log is not written again. 0 when a write failed.
int writeLogLine(macro_client *client, const char *line);
// 1 when a log may be written to the name: no diagram, group, macro, import, program or
// library file, none of the program's own text files, no stream of another file.
int logNameAllowed(const char *name);
// "Www Mmm dd hh:mm:ss yyyy" of the local time now.
void formatLogTime(char *buffer, std::size_t size);

// ---- the command handlers of the four levels (macro_commands.cpp) ---------------------------
int baseDispatch(int id, char *line, int size, macro_client *client);
int controlDispatch(int id, char *line, int size, macro_client *client);
int execDispatch(int id, char *line, int size, macro_client *client);
int editorDispatch(int id, char *line, int size, macro_client *client);

// The mark "utför" sets; "omok" and "kör" read and clear it.
int &macroStartMark();
// Sends the text to the history hook when one is set.
void macroHistory(macro_client *client, const char *text);
// Puts a line the engine built in front of the queue; a line past 2,047 characters is never cut
// into something else: the "Macro error: " line names what, and 1 is returned.
int queueBuiltLine(macro_client *client, const char *line, const char *what);
// An integer at the start of the text (blanks skipped, optional sign), saturating at the ends
// of the 32-bit range; 0 without digits.
int32_t macroNumber(const char *text);
