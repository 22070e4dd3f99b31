// markup.cpp: the print markup's readers and its writer of user text.
#include "output/markup.h"

#include <climits>
#include <cstring>

#include "frame/terms.h"
#include "host.h"

// The message box for faults of the print code; NULL texts take the standard ones.
static void print_system_error(const char *text, const char *title);

namespace {

const char *firstBlank(const char *s) { return std::strchr(s, ' '); }

bool beginsWith(const char *s, const char *prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

void copyText(print_command *record, const char *text, size_t n) {
    if (n > MARKUP_BUFFER) n = MARKUP_BUFFER;
    std::memcpy(record->text, text, n);
    record->text[n] = '\0';
}

} // namespace

int markupNumber(const char *s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1; // saturate, keep reading
    }
    if (negative) return value > INT_MAX ? INT_MIN : -(int)value;
    return value > INT_MAX ? INT_MAX : (int)value;
}

// The pieces of the line forms, shared by both readers.
static int command_keyword_code(const char *word) {
    // A prefix test, in this order: "FONTS" counts as "FONT".
    static const struct {
        const char *word;
        int code;
    } words[] = {{"FONT", CMD_FONT}, {"LINEFEED", CMD_LINEFEED}, {"FORMFEED", CMD_FORMFEED},
                 {"GOTO", CMD_GOTO}, {"INDENT", CMD_INDENT}};
    for (const auto &w : words)
        if (beginsWith(word, w.word)) return w.code;
    return CMD_NONE;
}

static int parse_font_name(const char *name) {
    if (!std::strcmp(name, "I")) return FONT_ITALIC;
    if (!std::strcmp(name, "H1")) return FONT_H1;
    if (!std::strcmp(name, "H2")) return FONT_H2;
    if (!std::strcmp(name, "H3")) return FONT_H3;
    return FONT_BODY;
}

static void parse_goto_args(print_command *record, const char *arguments) {
    const char *blank = firstBlank(arguments);
    if (beginsWith(arguments, "ABS") || beginsWith(arguments, "REL")) {
        record->mode = beginsWith(arguments, "ABS") ? GOTO_ABS : GOTO_REL;
        const char *second = blank ? firstBlank(blank + 1) : nullptr;
        record->x = blank ? markupNumber(blank + 1) : 0;
        record->y = second ? markupNumber(second + 1) : 0;
    } else {
        record->mode = GOTO_ABS;
        record->x = markupNumber(arguments);
        record->y = blank ? markupNumber(blank + 1) : 0;
    }
}

int make_string_command(print_command *record, const char *line, int lastPiece) {
    size_t n = std::strlen(line);
    copyText(record, line, n);
    n = std::strlen(record->text);
    record->type = PRINT_TEXT;
    record->endOfLine = 0;
    if (lastPiece < 0) lastPiece = n < MARKUP_PIECE_MAX;
    if (lastPiece && n > 0) {
        char *t = record->text;
        if (t[n - 1] == '\n') {
            if (n >= 2 && t[n - 2] == '\\') t[n - 2] = '\0';
        } else if (t[n - 1] == '\\') {
            t[n - 1] = '\0';
        }
    }
    return lastPiece;
}

// The "STRINGS" line: the text, and the verbatim lines still owed after it into *pending.
static void make_strings_command(print_command *record, int *pending, const char *rest) {
    int n = markupNumber(rest);
    if (n == 0) {
        make_string_command(record, rest);
        return;
    }
    *pending = n > 1 ? n - 1 : 0;
    const char *blank = firstBlank(rest);
    make_string_command(record, blank ? blank + 1 : "\n");
}

static int parse_heading_command(print_command *record, const char *rest) {
    record->type = PRINT_HEADING;
    record->endOfLine = 1;
    const char *blank = firstBlank(rest);
    if (!blank) {
        record->font = FONT_BODY;
        copyText(record, rest, std::strlen(rest));
    } else {
        char word[16] = "";
        size_t w = (size_t)(blank - rest);
        if (w < sizeof word) {
            std::memcpy(word, rest, w);
            word[w] = '\0';
        }
        record->font = parse_font_name(word);
        copyText(record, blank + 1, std::strlen(blank + 1));
    }
    size_t n = std::strlen(record->text);
    if (n > 0 && record->text[n - 1] == '\n') record->text[n - 1] = '\0';
    return record->text[0] != '\0';
}

static void parse_indent_command(print_command *record, const char *rest) {
    record->type = PRINT_INDENTED;
    record->endOfLine = 0;
    record->indent = markupNumber(rest);
    const char *blank = firstBlank(rest);
    const char *text = blank ? blank + 1 : rest;
    copyText(record, text, std::strlen(text));
}

int MarkupReader::parse_to_command(print_command *record, int kind, const char *arguments) {
    record->type = PRINT_COMMAND;
    record->kind = kind;
    switch (kind) {
    case CMD_FONT:
        record->font = parse_font_name(arguments);
        return 1;
    case CMD_LINEFEED:
    case CMD_FORMFEED: {
        int n = markupNumber(arguments);
        record->count = n ? n : 1;
        return 1;
    }
    case CMD_GOTO:
        parse_goto_args(record, arguments);
        return 1;
    case CMD_INDENT:
        record->indent = markupNumber(arguments);
        return 1;
    default:
        if (badKind_ == BAD_KIND_BOX)
            print_system_error(translate("Oväntad kommandotyp funnen i parse_to_command"), nullptr);
        return 0;
    }
}

void MarkupReader::setInput(FILE *input) {
    input_ = input;
    owed_ = 0;
    inLine_ = false;
}

const print_command *MarkupReader::text(const char *line, int lastPiece) {
    make_string_command(&text_, line, lastPiece);
    return &text_;
}

// A later piece of a line too long for the buffer: the same text goes on in the same form.
const print_command *MarkupReader::continuation(const char *piece, int lastPiece) {
    switch (lineType_) {
    case PRINT_HEADING: {
        int font = heading_.font;
        copyText(&heading_, piece, std::strlen(piece));
        heading_.font = font;
        size_t n = std::strlen(heading_.text);
        if (lastPiece && n > 0 && heading_.text[n - 1] == '\n') heading_.text[n - 1] = '\0';
        heading_.endOfLine = lastPiece;
        return &heading_;
    }
    case PRINT_INDENTED:
        copyText(&indented_, piece, std::strlen(piece));
        return &indented_;
    case PRINT_TEXT:
        return text(piece, lastPiece);
    default:
        return nullptr; // the rest of a command line
    }
}

// One piece: up to MARKUP_PIECE_MAX characters, and the newline when it comes right after, so
// only a line really longer than the buffer arrives in pieces. CR before LF is dropped and NUL
// bytes are left out, so both builds and any writer read alike. 0 at the end of the file.
bool MarkupReader::readPiece(bool *lastPiece) {
    size_t n = 0;
    bool newline = false;
    auto lineEnd = [&](int c) {
        if (c == '\n') return true;
        if (c != '\r') return false;
        int d = std::getc(input_);
        if (d == '\n') return true;
        if (d != EOF) std::ungetc(d, input_);
        return false;
    };
    int c = EOF;
    while (n < MARKUP_PIECE_MAX && (c = std::getc(input_)) != EOF) {
        if (c == '\0') continue;
        if (lineEnd(c)) {
            newline = true;
            break;
        }
        line_[n++] = (char)c;
    }
    if (!newline && n == MARKUP_PIECE_MAX) {
        c = std::getc(input_);
        if (c != EOF && !(newline = lineEnd(c)) && c != '\r') std::ungetc(c, input_);
        // (a lone CR right at a piece boundary is dropped: it prints nothing)
    }
    if (newline) line_[n++] = '\n';
    line_[n] = '\0';
    if (n == 0) return false;
    *lastPiece = newline;
    if (!newline) {
        c = std::getc(input_);
        if (c == EOF) *lastPiece = true;
        else std::ungetc(c, input_);
    }
    return true;
}

const print_command *MarkupReader::next() {
    if (!input_) return nullptr;
    for (;;) {
        bool lastPiece = false;
        if (!readPiece(&lastPiece)) {
            inLine_ = false;
            return nullptr; // the end of the file, or a read error
        }

        if (inLine_) {
            inLine_ = !lastPiece;
            if (lastPiece && lineOwes_ && owed_ > 0) --owed_;
            const print_command *r = continuation(line_, lastPiece);
            if (r) return r;
            continue;
        }
        inLine_ = !lastPiece;
        lineOwes_ = false;
        lineType_ = PRINT_TEXT;

        if (owed_ > 0) {
            lineOwes_ = true;
            if (lastPiece) --owed_;
            return text(line_, lastPiece);
        }
        const char *blank = firstBlank(line_);
        if (!blank) {
            if (!std::strcmp(line_, "STRING\n")) return text("\n", 1);
            return text(line_, lastPiece);
        }
        size_t word = (size_t)(blank - line_);
        const char *rest = blank + 1;
        if (word == 7 && !std::strncmp(line_, "STRINGS", 7)) {
            int pending = 0;
            make_strings_command(&text_, &pending, rest);
            if (!lastPiece) {
                // The backslash rule belongs to the line's end, which is still to come.
                const char *b = firstBlank(rest);
                const char *t = markupNumber(rest) == 0 ? rest : (b ? b + 1 : "\n");
                make_string_command(&text_, t, 0);
            }
            owed_ = pending;
            return &text_;
        }
        if (word == 7 && !std::strncmp(line_, "HEADING", 7)) {
            parse_heading_command(&heading_, rest);
            if (!lastPiece) heading_.endOfLine = 0;
            lineType_ = PRINT_HEADING;
            return &heading_;
        }
        if (word == 6 && !std::strncmp(line_, "INDENT", 6)) {
            parse_indent_command(&indented_, rest);
            lineType_ = PRINT_INDENTED;
            return &indented_;
        }
        if (word == 7 && !std::strncmp(line_, "COMMAND", 7)) {
            lineType_ = 0;
            int kind = command_keyword_code(rest);
            const char *b = firstBlank(rest);
            char arguments[MARKUP_BUFFER];
            const char *from = b ? b + 1 : rest;
            size_t a = std::strcspn(from, "\n");
            std::memcpy(arguments, from, a);
            arguments[a] = '\0';
            print_command *record = &commands_[kind];
            if (kind == CMD_NONE) {
                record->type = PRINT_COMMAND;
                record->kind = CMD_NONE;
            } else {
                parse_to_command(record, kind, arguments);
            }
            return record;
        }
        return text(line_, lastPiece);
    }
}

namespace {
MarkupReader &reportReader() {
    static MarkupReader reader(MarkupReader::BAD_KIND_BOX);
    return reader;
}
} // namespace

void setReportPrintInput(FILE *file) { reportReader().setInput(file); }
const print_command *read_next_print_command() { return reportReader().next(); }

static void print_system_error(const char *text, const char *title) {
    host().messageBox(nullptr, Q9_MB_OK | Q9_MB_ICONHAND, title ? title : translate("Systemfel i print Q9"),
                      text ? text : translate("Ett systemfel har inträffat"));
}

int writeMarkupText(FILE *out, const char *text, int indent) {
    if (!text) text = "";
    // The lines of the text; CR LF, LF and a lone CR each end one.
    struct Line {
        const char *begin;
        size_t length;
    };
    bool ok = true;
    auto put = [&](const char *s, size_t n) { ok = ok && std::fwrite(s, 1, n, out) == n; };
    auto eachLine = [&](auto visit) {
        const char *p = text;
        for (;;) {
            size_t n = std::strcspn(p, "\r\n");
            visit(Line{p, n});
            if (!p[n]) break;
            p += n + (p[n] == '\r' && p[n + 1] == '\n' ? 2 : 1);
        }
    };
    if (indent >= 0) {
        // An indented text is taken as it stands up to its newline: no keyword, no backslash rule.
        eachLine([&](Line l) {
            ok = ok && std::fprintf(out, "INDENT %d ", indent) > 0;
            put(l.begin, l.length);
            put("\n", 1);
        });
        return ok;
    }
    // Verbatim lines after "STRINGS n" are never markup. A line ending in a backslash gets a
    // second one, which the reader takes with the newline, and an empty line that ends it.
    long long physical = 0;
    eachLine([&](Line l) { physical += (l.length && l.begin[l.length - 1] == '\\') ? 2 : 1; });
    if (physical > INT_MAX) return 0;
    ok = std::fprintf(out, "STRINGS %d ", (int)physical) > 0;
    eachLine([&](Line l) {
        put(l.begin, l.length);
        if (l.length && l.begin[l.length - 1] == '\\') put("\\\n\n", 3);
        else put("\n", 1);
    });
    return ok;
}
