// helptext.h: the rules of the help files that need no window: the relative path of a help
// file, the anchor of an html topic, the command line that opens a page with the program the
// registry names, and the size of the internal text window.
#pragma once
#include <cstddef>

enum { HELP_PATH_MAX = 260, HELP_COMMAND_MAX = 780 };
enum HelpKind { HELP_TEXT = 1, HELP_DOCUMENT = 2, HELP_TIP = 3, HELP_HTML = 4 };

// folder "\" name "." extension, each part only when given (NULL), cut to size-1. Returns out.
char *helpRelativePath(const char *folder, const char *name, const char *extension, char *out, std::size_t size);
// Cuts the name at its first '#' (in place) and returns what followed it, NULL without one.
char *splitHelpAnchor(char *name);
// The registry's open command with the path put in so that it is quoted exactly once: in
// place of the first "%1" (the path's own quotes dropped when the command quotes "%1", quotes
// added when neither does), or appended after a blank, quoted, when the command has no "%1".
// 0 when the result does not fit in size-1 characters (out is then empty).
int helpCommandLine(const char *command, const char *path, char *out, std::size_t size);
// The internal text window's size for a file of that many lines whose longest line (line feed
// included) has that length.
void textWindowSize(int lineCount, int longest, int *width, int *height);
