// markup.h: the print markup, the one line format every print goes through. A writer puts markup
// lines into a temporary file; a reader turns the file, one call at a time, into print commands
// for the page printer. The report and the list printer each have a reader of their own (own
// records, own count of owed verbatim lines); both follow the same rules, from this one source.
#pragma once
#include <cstddef>
#include <cstdio>

enum {
    MARKUP_BUFFER = 2048,              // the reader's line buffer
    MARKUP_PIECE_MAX = MARKUP_BUFFER - 1, // characters one read delivers at most
};

// Record types.
enum { PRINT_COMMAND = 1, PRINT_TEXT = 2, PRINT_HEADING = 5, PRINT_INDENTED = 6 };
// Command kinds (0: an unknown command word, which prints nothing).
enum { CMD_NONE = 0, CMD_FONT = 2, CMD_LINEFEED = 3, CMD_FORMFEED = 4, CMD_GOTO = 5, CMD_INDENT = 6 };
// Fonts of the page printer: body, italic, then bold headings of rising size.
enum { FONT_BODY = 0, FONT_ITALIC = 1, FONT_H1 = 2, FONT_H2 = 3, FONT_H3 = 4, PRINT_FONTS = 5 };
enum { GOTO_REL = 0, GOTO_ABS = 1 };

struct print_command {
    int type;
    int kind;      // command kind
    int font;      // font command, heading
    int count;     // line feed, form feed
    int mode;      // go to
    int x, y;      // go to
    int indent;    // indent command, indented text
    int endOfLine; // text: 1 ends the line after it whatever the text holds
    char text[MARKUP_BUFFER + 1];
};

// Numbers as strtol reads them (blanks, sign, digits), saturated to the int range; 0 without
// digits.
int markupNumber(const char *text);

// 1 when the line is shorter than MARKUP_PIECE_MAX characters. A final backslash (before the
// newline, or last) goes with the newline only when lastPiece: inside a long line it is text.
int make_string_command(print_command *record, const char *line, int lastPiece = 1);

class MarkupReader {
public:
    // How a command kind outside 2..6 reaching parse_to_command is answered.
    enum BadKind { BAD_KIND_SILENT, BAD_KIND_BOX };
    explicit MarkupReader(BadKind badKind) : badKind_(badKind) {}

    // The file to read from the next call on (the caller rewinds it); a new file owes nothing.
    void setInput(FILE *input);
    FILE *input() const { return input_; }
    // The next command, or NULL at the end of the file or on a read error. The record is the
    // reader's own and holds until the next call.
    const print_command *next();
    int owed() const { return owed_; }

    // 1, or 0 for a kind outside 2..6.
    int parse_to_command(print_command *record, int kind, const char *rest);

private:
    bool readPiece(bool *lastPiece);
    const print_command *continuation(const char *piece, int lastPiece);
    const print_command *text(const char *line, int lastPiece);

    BadKind badKind_;
    FILE *input_ = nullptr;
    int owed_ = 0;
    // The line in hand goes on in the next piece; its first piece's record says how it prints.
    bool inLine_ = false;
    int lineType_ = 0;
    bool lineOwes_ = false; // a verbatim line that pays its debt with its last piece
    print_command text_{}, heading_{}, indented_{}, commands_[7]{};
    char line_[MARKUP_BUFFER + 1]; // a full piece, its newline and the end
};

// The report's reader: it reads the report's markup file (the list printer has its own reader,
// listprinter.h), and a command kind it cannot take is shown as a system fault.
void setReportPrintInput(FILE *file);
const print_command *read_next_print_command();

// Writes user text (an editor line, a list cell, a report value) so that it prints exactly as
// written: whatever it begins with, "STRING" alone and a final backslash included; line breaks
// inside it start new printed lines. With indent >= 0 every line is an indented text at that
// many average character widths. 1 when every write succeeded.
int writeMarkupText(FILE *out, const char *text, int indent = -1);
