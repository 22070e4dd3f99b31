// postproc.h: postprocessors, outside commands bound to events in "Q9PostProcInit.txt" of the
// program folder: "xml" after an export, "bmp" after a saved picture, "exit" at the end. A
// template's "%s" takes the event's arguments, each quoted where it needs it (through cmd,
// always quoted and escaped for cmd); "%%" is one "%";
// "%{NAME}" in the template's own text (never in an argument) becomes the variable's value; a
// leading "@" runs the program hidden. The program is found by full path, never in the
// current folder, and started without waiting for it.
#pragma once
#include <cstddef>

enum {
    POSTPROC_LINE_MAX = 1023,     // a longer line of the file is ignored whole
    POSTPROC_COMMAND_MAX = 8191,  // a longer command line is never started
    POSTPROC_ARGUMENTS_MAX = 8,
};

// What starting a program needs of the platform (finding it is progstart's).
struct Q9PostprocServices {
    // Starts the program with the command line (shown normally, or hidden), not waiting for it;
    // 0 when started, else the system's error code.
    unsigned (*startProgram)(const char *program, const char *commandLine, int hidden);
};
const Q9PostprocServices &postprocServices();
// NULL entries take the defaults. Returns the previous table.
Q9PostprocServices setPostprocServices(const Q9PostprocServices &table);
// The defaults report a panic and start nothing; a file is looked for through the host.
Q9PostprocServices defaultPostprocServices();

// ---- the list -------------------------------------------------------------------------------
// Reads the program folder's "Q9PostProcInit.txt" into the binding list; without it, and only
// when the -verify words hold "PostProcInit", collects the message that names that folder.
// 1 when the file was read.
int readPostprocessorFile();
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
void commandTextFree(CommandText *t);

// Stage 1 and 2 of a template for the arguments: 1 and the command line in out (the caller
// frees it); 0 after a missing variable or an unclosed "%{" (their boxes shown), or for a line
// longer than POSTPROC_COMMAND_MAX (silent, nothing is cut).
int buildPostprocessorCommand(const char *templ, const char *const *arguments, int count, CommandText *out);
// How a template's program reads its command line: itself, or through cmd (its program word
// names cmd or cmd.exe, also by a variable, or a batch file ".bat" or ".cmd"), which reads
// metacharacters and variables first;
// with "/v:on" among cmd's switches it also expands "!NAME!".
enum { TEMPLATE_PROGRAM = 0, TEMPLATE_CMD = 1, TEMPLATE_CMD_DELAYED = 2 };
int templateShell(const char *templ);
// Runs the command bound to the event with one argument; "exit" is given its three file names
// as one text and passes them as three. Nothing when no command is bound. The program is the
// one findProgram finds, a path with a folder counting from the program folder.
void runPostprocessor(const char *event, const char *argument);
