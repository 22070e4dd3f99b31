// openReference.h: document references, mail and a file type's open command through the
// shell and the registry. Results: 0 done, 1 empty or unusable input, 3 registry lookup failed,
// 4 the shell refused (or the user declined to start a program), 7 reference too long.
#pragma once

// Opens a document reference with the program registered for it.
int OpenReference(const char *reference);
// Opens the mail program on a new message to the address.
int OpenMailTo(const char *address);
// The command line of the "open" verb of a file type (".html", or "mailto") into the buffer:
// 0 found; 1 the type or buffer is missing; 3 when a registry step fails (buffer unchanged).
int GetCmdFromReg(const char *fileType, char *command, int size);
// Opens the file with the shell: 0 done, 1 no file, 4 the shell refused.
int doShellExecuteEx(const char *file, const char *parameters);
