// host.h: what the portable core needs of the platform. Each front end fills the table at start
// (the Win32 one with MessageBoxW, Beep, GetModuleFileNameW ...); the tests fill it with recorders.
// All texts crossing it are Windows-1252.
#pragma once
#include <cstddef>
#include <cstdio>
#include "q9types.h"

// The local date and time, broken down.
struct Q9LocalTime {
    int year, month, day; // month 1..12
    int weekday;          // 0 Sunday .. 6 Saturday
    int hour, minute, second;
};

// What startProgram answers.
enum ProgramStart {
    PROGRAM_STARTED = 0,
    PROGRAM_NO_RESOURCES = 1,
    PROGRAM_NOT_A_PROGRAM = 2,
    PROGRAM_NOT_FOUND = 3,
    PROGRAM_NO_PATH = 4, // also a program named by a relative folder path
    PROGRAM_FAILED = 5,
};

enum : unsigned { Q9_ENV_REFUSED = 0xFFFFFFFFu };

// What pathKind answers.
enum PathKind {
    PATH_MISSING = 0, // nothing of that name, or nothing the system will say of it
    PATH_FILE = 1,
    PATH_FOLDER = 2,
};

struct Q9Host {
    // Shows a modal message box; returns the button pressed (Q9_IDOK ...), 0 when none was shown.
    int (*messageBox)(Q9Window owner, unsigned flags, const char *title, const char *text);
    // Ends the process at once with the code: no clean-up, no destructors.
    void (*exitProcess)(int code);
    void (*beep)(unsigned frequency, unsigned milliseconds);
    // The program folder, ending in the path separator.
    const char *(*programFolder)();
    // The current folder, without a trailing separator; returns 0 on failure.
    int (*currentFolder)(char *buffer, unsigned size);
    // Changes the current folder; returns 1 when done.
    int (*setCurrentFolder)(const char *path);
    // fopen for a Windows-1252 path.
    FILE *(*openFile)(const char *path, const char *mode);
    // Milliseconds since some fixed point, wrapping.
    uint32_t (*tickCount)();
    // Reads an environment variable into the buffer; returns its length, 0 when unset or when
    // it does not fit (a value is never cut), Q9_ENV_REFUSED (the buffer empty) when the
    // platform cannot give it exactly and has said so: then nothing may stand in its place.
    unsigned (*getEnvironment)(const char *name, char *buffer, unsigned size);
    // The file writer's steps (frame/filewriter.h). Each failing step answers 0 (NULL) and
    // puts the system's error code (GetLastError's numbers) in *error.
    // Creates a new file for writing; never opens or empties one that exists (CREATE_NEW).
    void *(*createNewFile)(const char *path, uint32_t *error);
    // Opens a log for appending, making it when it is missing: every write goes to the file's
    // end as it is then, so what another program appended meanwhile stays, and is in the file
    // when writeFile returns. Others may read and append meanwhile. closeFile ends it.
    void *(*openAppendFile)(const char *path, uint32_t *error);
    // Writes all the bytes.
    int (*writeFile)(void *file, const void *bytes, std::size_t size, uint32_t *error);
    // Flushes the file to the disk and closes it; the handle is gone whatever the answer.
    int (*closeFile)(void *file, uint32_t *error);
    // Puts the file at `from` in the place of `to` in one step (MoveFileEx with
    // MOVEFILE_REPLACE_EXISTING), so the name always holds a whole file, the old or the new.
    int (*replaceFile)(const char *from, const char *to, uint32_t *error);
    // Deletes a file; 1 when done.
    int (*removeFile)(const char *path);
    // Calls each(context, name) for every file (folders left out) that matches a FindFirstFile
    // pattern such as "*.tod" or "help\\*.html", names without their folder, in the order the
    // system gives. Returns the number of files.
    int (*listFiles)(const char *pattern, void (*each)(void *context, const char *name), void *context);
    // The process's command line as the system gives it (GetCommandLine): the program, then
    // the arguments, blank-separated, with their quotes.
    const char *(*commandLine)();
    void (*localTime)(Q9LocalTime *now);
    // Starts an outside program and does not wait for it. The first word of the command line
    // (double quotes honoured) names it: an absolute path, or a bare name found in the program,
    // system or Windows folder or an absolute folder of PATH, never in the current folder. The
    // rest of the line goes to the program unchanged. Answers a ProgramStart.
    int (*startProgram)(const char *commandLine);
    // 1 when both names are one file whatever their spelling (case, "." and "..", short names,
    // slashes); the portable default compares the texts.
    int (*sameFile)(const char *a, const char *b);
    // What the name is in the file system now: a file, a folder or nothing (a PathKind).
    int (*pathKind)(const char *path);
};

// The table in force. Starts with portable defaults (stderr boxes that answer OK, _Exit, C stdio).
const Q9Host &host();
// Replaces the table; entries left NULL keep their defaults. Returns the previous table.
Q9Host setHost(const Q9Host &table);
// The portable defaults, for front ends and tests that replace only some entries.
Q9Host defaultHost();

// Ends the process through the table; should the entry return (a test may throw instead), the
// process still ends here.
[[noreturn]] void hostExit(int code);
