// dialog_text.h: the texts of the editors and the note dialog as their edit controls hold them:
// one text with CR LF between the lines, built from a string list and read back into one, and
// the result texts of an editor's print.
#pragma once
#include <cstddef>
#include <cstdint>

struct strlist;

enum { EDITOR_LINE_MAX = 1023 }; // characters of a line an editor shows

// The lines joined with CR LF (none after the last), each cut at its first line feed and, when
// maxLine > 0, to maxLine characters. A new block of the counting allocator (the caller frees
// it); *lines gets the number of lines joined.
char *joinControlLines(const strlist *text, int maxLine, int32_t *lines);
// Replaces the list's lines by the lines of the control's text, each whole (CR LF, a lone CR
// or LF end a line); a text that is one empty line leaves none. 1, or 0 for a NULL list.
int readControlLines(strlist *text, const char *controlText);

// Results of an editor's print and the text of each box.
enum {
    EDITOR_PRINT_DONE = 0,
    EDITOR_PRINT_NO_FILE = 1,
    EDITOR_PRINT_NO_TEXT_WINDOW = 2,
    EDITOR_PRINT_WRITE_FAILED = 3,
    EDITOR_PRINT_FAILED = 4,
    EDITOR_PRINT_EMPTY = 5,
    EDITOR_PRINT_NO_PRINTER = 6,
};
const char *editorPrintMessage(int result); // untranslated

struct Q9Obj;
// "Diagram <file name>, <label> <indefinite kind noun> <object label>": the title of a window
// over an object of the diagram file (the first three translated).
char *objectWindowTitleText(char *buffer, int size, const char *diagramFile, const char *label, const Q9Obj *object);
