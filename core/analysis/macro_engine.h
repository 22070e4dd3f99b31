// macro_engine.h: the command language engine's own parts, for its files and their tests: the
// levels' dispatchers, the queue's insertions, the log stream, the loaded files and the help
// listings; the list windows call the engine through analysis/macro.h.
#pragma once
#include "analysis/macro.h"

// ---- engine and client ----------------------------------------------------------------------
int initMacroEngine();  // 0 on success
int closeMacroEngine(); // the number of clients that were still registered

// A second client is refused with the "Fel i MacroEnginge" box. With a start file that loads,
// the client's first lines come from it.
macro_client *createMacroClient(const char *startFile, MacroReaderCtx reader, MacroWriterCtx writer,
                                Q9Window owner);
macro_client *newMacroClient();
void freeMacroClient(macro_client *client);

// Returns the previous value of the slot; another slot beeps and changes nothing.
void *setClientCallback(int slot, void *value, macro_client *client);
int destroyMacroClient(macro_client *client); // 0, 1 for no client

// The owner's window is going: "stopp" is put in front of the queue (always, even on a full
// queue) and the running flag cleared, so the reader returns and the loop ends.
void macroOwnerClosed(macro_client *client);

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

// ---- help -----------------------------------------------------------------------------------
// Appends " - ", every keyword but "hjälp" followed by a blank, and "- ", within the buffer.
// rows counts the header and the end row.
int listKeywordsHelp(char *line, int size, macro_client *client, const command_table *table, int rows);

// 1 when every word after "hjälp" was known here (their help lines queued), 0 otherwise (the
// line then holds "hjälp" and the unknown words for the next level).
int runHelpMacro(char *line, int size, macro_client *client, const command_table *table);

char *trimTrailingBlanks(char *text);
int isCommandLine(const char *text);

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
