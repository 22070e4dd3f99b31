// docref.h: document references and mail addresses on their way to the shell. A document
// reference is one line of at most 260 characters: a file name or address, in double quotes
// when it holds blanks, then parameters. References come from diagram files that others may
// send, so one that names a program or script is opened only after the user confirms it, and
// a mail address is encoded so that it cannot add recipients, headers or attachments.
#pragma once
#include <cstddef>

enum {
    DOCREF_MAX_LENGTH = 260,
    DOCREF_BUFFER_SIZE = DOCREF_MAX_LENGTH + 1,
    MAILTO_MAX_LENGTH = 1023,
};

// Result codes of the openers.
enum { DOCREF_DONE = 0, DOCREF_EMPTY = 1, DOCREF_REGISTRY = 3, DOCREF_SHELL = 4, DOCREF_TOO_LONG = 7 };

// Why a split failed.
enum { PREPARE_OK = 0, PREPARE_EMPTY = 1, PREPARE_UNBALANCED = 2 };

// Splits the reference in the buffer: *file and *parameters point into it. 1 when split, 0
// otherwise (the reason in *why when given). Leading blanks and tabs are skipped; a quoted
// file ends at its closing quote and the parameters are everything after it; otherwise the
// file ends at the first blank.
int prepareSE(char **file, char **parameters, char *buffer, std::size_t size, const char *reference,
              int *why = nullptr);

// 1 when the file names something the shell would run rather than show: a program, script,
// installer, shortcut or registry file by its file type (compared case-blind, trailing dots and
// blanks ignored as the file system does), a name without any file type, which the shell
// completes with the program types, or an address "scheme:" (two or more characters: a
// letter, then letters, digits, '+', '-' or '.') of any scheme but http, https, mailto and file
// (whose path is judged by its type), which the scheme's program receives.
int isProgramReference(const char *file);

// 1 when a document path names a diagram, which opens in a diagram window and never goes to
// the shell: its last '.' begins ".q9", case-sensitive (so a backup ".q9~" counts, ".Q9" and
// "a.q9.txt" do not). What is not a diagram after all is refused by the diagram opener's
// integrity check.
int isDiagramPath(const char *path);

// Replaces every %NAME% whose variable is set with its value (host().getEnvironment); other
// percent signs stay. Returns 0 when the result would not fit in the buffer or a value
// cannot be given exactly.
int expandEnvironmentRefs(const char *text, char *buffer, std::size_t size);

// The shell call: verb NULL for the default verb. Returns DOCREF_DONE or DOCREF_SHELL.
typedef int (*DocRefShell)(const char *verb, const char *file, const char *parameters);
// The verb of a file: "explore" for one beginning with "ftp://" (case-sensitive), else NULL.
const char *docRefVerb(const char *file);

// Opens a document reference through the shell call: the boxes and results of the openers
// (1 empty or unbalanced, 7 too long, 4 the shell refused or the user declined a program).
// debugBoxes: show the split's failure boxes.
int openReferenceWith(const char *reference, DocRefShell shell, int debugBoxes);

// "mailto:" address ["?subject=" subject] ["&"/"?" "body=" body], every text encoded, at most
// 1,023 characters. Returns the buffer.
char *buildMailto(char *buffer, std::size_t size, const char *address, const char *subject, const char *body);

// The English text of a shell error code.
const char *shellErrorText(int code);
