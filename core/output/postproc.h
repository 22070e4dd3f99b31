// postproc.h: postprocessors, outside commands bound to events in "Q9PostProcInit.txt" of the
// program folder: "xml" after an export, "bmp" after a saved picture, "exit" at the end. A
// template's "%s" takes the event's arguments, each quoted where it needs it; "%%" is one "%";
// "%{NAME}" in the template's own text (never in an argument) becomes the variable's value; a
// leading "@" runs the program hidden. The program is found by full path, never in the
// current folder, and started without waiting for it.
#pragma once
#include <cstddef>

#include "list/list.h"

enum {
    POSTPROC_LINE_MAX = 1023,     // a longer line of the file is ignored whole
    POSTPROC_COMMAND_MAX = 8191,  // a longer command line is never started
    POSTPROC_ARGUMENTS_MAX = 8,
};

// What starting a program needs of the platform.
struct Q9PostprocServices {
    // Appends copies of the system's program folders (the system folder, then the Windows
    // folder), each ending in its separator.
    void (*systemFolders)(Q9List *folders);
    // 1 when the path names an existing file, not a folder.
    int (*fileExists)(const char *path);
    // Starts the program with the command line (shown normally, or hidden), not waiting for it;
    // 0 when started, else the system's error code.
    unsigned (*startProgram)(const char *program, const char *commandLine, int hidden);
};
const Q9PostprocServices &postprocServices();
// NULL entries keep the entry in force. Returns the previous table.
Q9PostprocServices setPostprocServices(const Q9PostprocServices &table);
// The defaults report a panic and start nothing; a file is looked for through the host.
Q9PostprocServices defaultPostprocServices();

// ---- the list -------------------------------------------------------------------------------
// Reads the program folder's "Q9PostProcInit.txt" into the binding list; without it, and only
// when the -verify words hold "PostProcInit", collects the message that names that folder.
// 1 when the file was read.
int readPostprocessorFile();
// Stores one line of the file as a binding (blank and "#" lines ignored). Reading is by line.
void addPostprocessorLine(const char *line);
// Each collected message in its own box "Q9 - Postprocessor".
void showPostprocessorMessages();
void freePostprocessors();
// The template bound to the event, NULL when none is.
const char *postprocessorTemplate(const char *event);

// ---- building and running -------------------------------------------------------------------
// A growing text of the counting allocator; text is NULL until something is appended.
struct CommandText {
    char *text;
    std::size_t length;
    std::size_t capacity;
};
void commandTextAppend(CommandText *t, const char *bytes, std::size_t n);
void commandTextFree(CommandText *t);

// Stage 1 and 2 of a template for the arguments: 1 and the command line in out (the caller
// frees it); 0 after a missing variable or an unclosed "%{" (their boxes shown), or for a line
// longer than POSTPROC_COMMAND_MAX (silent, nothing is cut).
int buildPostprocessorCommand(const char *templ, const char *const *arguments, int count, CommandText *out);
// Appends the argument as the Windows runtime reads it back: in double quotes when it is empty
// or holds a blank, a tab or a quote (quotes and the backslashes before them escaped); with
// quoted set the quotes are the template's own and only the escaping is added.
void appendQuotedArgument(CommandText *line, const char *argument, int quoted);
// The full path of the program a command line names (its first word, quoted or not): a name
// with a folder as it stands (a relative one from the program folder), else the first match
// in the program folder, the system folders and the absolute PATH entries; ".exe" is added to
// a name without a type. 1 and the path in out, or 0.
int resolvePostprocessorProgram(const char *commandLine, char *out, std::size_t size);
// The absolute entries of a PATH text appended to the list (copies), in order.
void appendAbsolutePathEntries(const char *path, Q9List *folders);

// Runs the command bound to the event with one argument; "exit" is given its three file
// names as one text and passes them as three. Nothing when no command is bound.
void runPostprocessor(const char *event, const char *argument);
// The same with the arguments given one by one.
void runPostprocessorArguments(const char *event, const char *const *arguments, int count);
