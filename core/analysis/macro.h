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

// 1 from initMacroEngine until closeMacroEngine: a list window's command loop has not ended.
int macroEngineLive();
enum MacroCallbackSlot {
    MACRO_SLOT_READER = 0,
    MACRO_SLOT_READER_CTX = 1,
    MACRO_SLOT_WRITER = 2,
    MACRO_SLOT_WRITER_CTX = 3,
    MACRO_SLOT_CONTEXT = 4, // the owner window
    MACRO_SLOT_HOOK = 5,    // the history hook
};

// The user's Esc: every frame ends, the queue is emptied and the owner's history starts
// recording again ("_internalCmdHistoryReset_"); the window stays.
void macroEscape(macro_client *client);

extern const command_table baseCommands[];
extern const command_table loggCommands[];
extern const command_table controlCommands[];
extern const command_table execCommands[];
extern const command_table editorCommands[];

// ---- texts ----------------------------------------------------------------------------------
const char *skipBlanks(const char *text); // past blanks and tabs
char *skipBlanks(char *text);
// Copies the line with &x replaced by the value of the one-character argument x; 0 when the
// result would not fit the buffer (the buffer then holds nothing to run).
int substituteArguments(const char *line, const MacroArgs *args, char *buffer, int size);
