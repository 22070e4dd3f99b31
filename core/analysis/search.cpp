// search.cpp: tokens, the compilation of a search expression into a stack program, and its
// evaluation on rows. The working state lives in fixed tables of the module: a search
// allocates nothing but the result's growth and the error texts.
#include "analysis/search.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/los.h"

// A macro and not only a constant, so that the compiler can join it to the literal of
// searchSyntaxHelp; searchHelpTail is the same text on its own.
#define SEARCH_HELP_TAIL                                                                                     \
    "För mer information stäng detta fönster, placera pekdonets markören över inskrivningsrutan för  \t\n"       \
    "kommandon och tryck på F1. Du får då upp hjälpavsnittet \"Kommandoinmatning och dess historik\".\t\n"      \
    "I avdelningen \"Se också\" väljer du länken: Kommandot \"sök\" \n"

const char *const searchHelpTail = SEARCH_HELP_TAIL;
const char *const searchSyntaxHelp =
    "Syntaxfel\nKorrekt syntax är:\n\tsök $<kolumnnamn> <operator> {<data_utan_blanka>, '<data med blanka>', "
    "$<kolumnnamn>}   \t\ndär \n\t spetsparenteserna i <...> innebär att ... repesenterar symbolisk information \n\t"
    " klamrarna i { ord-1, ord-2, ...} innebär att exakt en av ord-1, ord-2, ... får förekomma\noch \n\t kolumn är "
    "{ <ett kolumnnamn på din rapport> }\n\t operator är en av { <, <=, =, ^=, ~=, %=, >=, >, !=, * }\nExempel:\n\t "
    "sök $BETECKNING = 'Slipning och polering'\n\n\n" SEARCH_HELP_TAIL;

namespace {

// What follows "Syntaxfel vid ..." and the expression.
const char *const kOperatorHelpBody =
    "innehåller en felaktig kombination operatorer och data\n\nKorrekt syntax är:\n\tsök $<kolumnnamn> "
    "<rel-operator> {<data_utan_blanka>, '<data med blanka>', $<kolumnnamn>}   \t\ndär \n\t spetsparenteserna i "
    "<...> innebär att ... repesenterar symbolisk information \n\t klamrarna i { ord-1, ord-2, ...} innebär att "
    "exakt en av ord-1, ord-2, ... får förekomma\noch \n\t kolumn är { <ett kolumnnamn på din rapport> }\n\t "
    "rel-operator är en av { <, <=, =, ^=, ~=, %=, >=, >, != }\nExempel:\n\t sök $BETECKNING = 'Slipning och "
    "polering' \n\t sök $BETECKNING = $ID \n\n\n";

// Holds a bare percent sign, so it goes to fail, which copies a text as it stands, and must not be
// used as the format of failf.
const char *const kPatternNeedsData = "'%='-operatorn (%=) måste följas av något att jämföra med\n";
const char *const kContainsNeedsData = "'~='-operatorn (~=) måste följas av något att jämföra med\n";
// One text for every full table: the operators, operands, values and truths (100 each) and the
// program.
const char *const kStackFull = "Sökuttrycket har för många delar i följd (högst 100)\n";

// EQUAL to CONTAINS compare a column with a constant, or with a column at code + TWO_COLUMNS.
enum Code {
    COLUMN = 0,
    // EQUAL to CONTAINS must stay consecutive: emitOperator and step test them as a range, and the
    // same range moved up by TWO_COLUMNS.
    EQUAL = 1,
    NOT_EQUAL = 2,
    LESS = 3,
    LESS_EQUAL = 4,
    GREATER_EQUAL = 5,
    GREATER = 6,
    BEGINS = 7,
    ENDS = 8,
    PATTERN = 9,
    CONTAINS = 10,
    AND = 11,
    OR = 12,
    NOT = 13,
    OPEN = 14,
    CLOSE = 15,
    SPLIT = 16,
    EXISTS = 17,
};

// A higher precedence binds tighter. AND and OR share 70, so they group from the left: a | b & c
// is (a | b) & c. NOT at 71 is applied before either of them but after a comparison at 80. The
// name may be NULL only where emitOperator has a case of its own for the code.
struct Operator {
    const char *symbol;
    int code, precedence;
    const char *name; // in "Syntaxfel vid %s-operatorn"
};

// Both spellings of greater-or-equal are taken.
const Operator kOperators[] = {
    {"$", COLUMN, 90, nullptr},
    {"=", EQUAL, 80, "likhets"},
    {"*", EXISTS, 80, nullptr},
    {"!=", NOT_EQUAL, 80, "olikhets"},
    {"<", LESS, 80, "mindre-än"},
    {"<=", LESS_EQUAL, 80, "mindre-än-eller-likamed-"},
    {"=>", GREATER_EQUAL, 80, "lika-eller-större-än-"},
    {">=", GREATER_EQUAL, 80, "lika-eller-större-än-"},
    {">", GREATER, 80, "större-än-"},
    {"^=", BEGINS, 80, "börjar-med"},
    {"$=", ENDS, 80, "slutar-med"},
    {"%=", PATTERN, 80, nullptr},
    {"~=", CONTAINS, 80, "innehåller"},
    {"&", AND, 70, nullptr},
    {"|", OR, 70, nullptr},
    {"!", NOT, 71, nullptr},
    {"(", OPEN, 100, nullptr},
    {")", CLOSE, 100, nullptr},
    {"%", SPLIT, 99, nullptr},
};
// The operator stack holds rows of kOperators, not codes, so this index must follow when a row is
// put in before "(".
const int kOpen = 16; // the row of "("
// Larger than every code, so adding it is undone by subtracting it: EQUAL between two columns is
// 129, CONTAINS is 138.
enum { TWO_COLUMNS = 128 };

// Both texts point into State::store and are valid until the next reset. For PATTERN, a is the
// ending and b the beginning.
struct Instruction {
    int code;
    const char *a, *b;
    std::size_t length; // of a, for the column lookups of every row
};

// Compilation fills expression, store and program by way of the operator and operand stacks;
// evaluation uses the value and truth stacks and leaves the program alone. There is one such
// state, so compiling an expression replaces the one before it, and two searches cannot be
// interleaved.
struct State {
    char expression[SEARCH_EXPRESSION_MAX + 1];
    char store[SEARCH_STORE_SIZE];
    int storeUsed;
    Instruction program[SEARCH_PROGRAM_MAX];
    int programCount;
    int operators[SEARCH_STACK_MAX];
    int operatorCount;
    const char *operands[SEARCH_STACK_MAX];
    int operandCount;
    const char *values[SEARCH_STACK_MAX]; // named strings, NULL for a missing column
    int valueCount;
    unsigned char truths[SEARCH_STACK_MAX];
    int truthCount;
    // Set by fail and cleared only by reset; the loops of compilation and evaluation stop on it.
    bool failed;
};

State g;
Q9List *g_errors = nullptr;
SearchColumnChecker g_checker = nullptr;

// Only the counters go back to zero. The texts in the store are then overwritten by the next
// compilation, so no instruction from before may be used after this.
void reset() {
    g.expression[0] = 0;
    g.storeUsed = 0;
    g.programCount = g.operatorCount = g.operandCount = g.valueCount = g.truthCount = 0;
    g.failed = false;
}

// Appends the error and marks the work abandoned; the first error ends it.
void fail(const char *text) {
    if (g.failed) return;
    g.failed = true;
    if (g_errors) los_appendCopy(g_errors, text);
}

// A text longer than the buffer is cut. Pieces taken from the user's expression are passed as
// arguments, never as the format, since they may hold percent signs.
template <class... A> void failf(const char *format, A... args) {
    char text[8192];
    std::snprintf(text, sizeof text, format, args...);
    fail(text);
}

// ---- tokens -----------------------------------------------------------------------------------

bool isSwedishLetter(unsigned char c) {
    // Tests single bytes as in Latin-1. The parameter has to be unsigned: as a negative char, none
    // of these codes would match.
    return c == 0xE5 || c == 0xC5 || c == 0xE4 || c == 0xC4 || c == 0xF6 || c == 0xD6;
}
bool isLetterOrDigit(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || isSwedishLetter(c);
}
// Point and comma belong to words, so 3.5 and 3,5 are one operand each. Minus does not: outside
// quotes it begins a token of no class.
bool isWordChar(unsigned char c) { return isLetterOrDigit(c) || c == '_' || c == '.' || c == ','; }
// A run of other characters is taken whole up to a blank, letter, digit or underscore. That joins
// <= into one operator, and it is also why an operator and a following quote need a blank between
// them: =' would be looked up as a single operator.
bool endsOtherRun(unsigned char c) { return c == 0 || c == ' ' || c == '_' || isLetterOrDigit(c); }

enum TokenClass { TOKEN_END, TOKEN_BLANK, TOKEN_OPEN, TOKEN_CLOSE, TOKEN_QUOTE, TOKEN_OPERATOR, TOKEN_OPERAND, TOKEN_BAD };

// Cuts the next token at *pos into token: TOKEN_END at the end, TOKEN_BAD for a token of no
// class (an error outside quotes) and after a token too long (the work then failed).
int nextSearchToken(const char **pos, char *token) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*pos);
    if (!*p) return TOKEN_END;
    const unsigned char *start = p;
    if (*p == ' ')
        while (*p == ' ') ++p;
    else if (isWordChar(*p))
        while (*p && isWordChar(*p)) ++p;
    else
        while (!endsOtherRun(*p)) ++p;
    std::size_t n = (std::size_t)(p - start);
    *pos = reinterpret_cast<const char *>(p);
    if (n > SEARCH_TOKEN_MAX) {
        fail("Syntaxfel: ett ord i uttrycket är längre än 255 tecken\n");
        return TOKEN_BAD;
    }
    // The caller's buffer must hold SEARCH_TOKEN_MAX + 1 characters; the test above has ensured
    // that the token and its terminator fit.
    std::memcpy(token, start, n);
    token[n] = 0;
    unsigned char first = start[0];
    if (first == ' ') return TOKEN_BLANK;
    if (first == '(') return TOKEN_OPEN;
    if (first == ')') return TOKEN_CLOSE;
    if (first == '\'') return TOKEN_QUOTE;
    // strchr would also find the terminating zero, but first is never 0 here because the end of
    // the text returned at the top.
    if (std::strchr("!$%&*<=>^|~", first)) return TOKEN_OPERATOR;
    if (isWordChar(first)) return TOKEN_OPERAND;
    return TOKEN_BAD;
}

// ---- compilation --------------------------------------------------------------------------

// A copy of the text in the store; NULL (and the work failed) when the store is full.
const char *keep(const char *text, std::size_t n) {
    // The 1 is the terminator's byte. The store never moves, so pointers handed out earlier stay
    // valid while it fills.
    if (g.storeUsed + (int)n + 1 > SEARCH_STORE_SIZE) {
        fail("Sökuttrycket är längre än 1023 tecken\n");
        return nullptr;
    }
    char *copy = g.store + g.storeUsed;
    std::memcpy(copy, text, n);
    copy[n] = 0;
    g.storeUsed += (int)n + 1;
    return copy;
}

void pushOperand(const char *text) {
    // NULL comes from a keep that failed and has already reported it, so nothing more is said
    // here.
    if (!text) return;
    if (g.operandCount == SEARCH_STACK_MAX) return fail(kStackFull);
    g.operands[g.operandCount++] = text;
}
// NULL for an empty stack is how emitOperator notices that an operator lacks its operand. An empty
// quoted constant is a kept text of length 0 and not NULL.
const char *popOperand() { return g.operandCount ? g.operands[--g.operandCount] : nullptr; }

void emit(int code, const char *a = nullptr, const char *b = nullptr) {
    if (g.programCount == SEARCH_PROGRAM_MAX) return fail(kStackFull);
    // The length is measured once here, so that findColumn need not measure the name again for
    // every row.
    g.program[g.programCount++] = Instruction{code, a, b, a ? std::strlen(a) : 0};
}

// Recognises a comparison of two columns: in $A = $B both names have become COLUMN instructions by
// the time "=" is emitted, and no constant is left on the operand stack.
bool lastTwoAreColumns() {
    return g.programCount >= 2 && g.program[g.programCount - 1].code == COLUMN &&
           g.program[g.programCount - 2].code == COLUMN;
}

void columnError(const char *name) {
    failf("Syntaxfel: okänt kolumnnamn \"%s\"\n\nI uttrycket\n\t%s\n\nmatchar inte antalet operatorer och operander "
          "varandra eller \t \ninnehåller uttrycket en felaktig kombination operatorer och data \t \n",
          name, g.expression);
}

// Turns an operator taken off the stack into an instruction, fetching its constants from the
// operand stack. Columns come from instructions emitted earlier, so the operators must arrive in
// the order takeOperator gives them.
void emitOperator(int row) {
    const Operator &op = kOperators[row];
    switch (op.code) {
    case COLUMN: {
        const char *name = popOperand();
        if (!name) return fail("Syntaxfel: substitutionsoperatorn ($) måste följas av ett kolumnnamn\n");
        if (g_checker && !g_checker(name)) return columnError(name);
        return emit(COLUMN, name);
    }
    case PATTERN: {
        // The operand on top is the one written last, the ending: Sl % ing gives a = "ing" and b =
        // "Sl". The "%" between them emits nothing; it only keeps the two words apart.
        const char *last = popOperand();
        if (!last) return fail(kPatternNeedsData);
        return emit(PATTERN, last, popOperand());
    }
    case AND:
    case OR:
    case NOT: return emit(op.code);
    case EXISTS:
        // In $A * the name has already gone into a COLUMN instruction, so an operand still waiting
        // means that something other than a column stands there.
        if (g.operandCount) return fail("existenssoperatorn (*) ska föregås av ett $<kolumnnamn>\n");
        return emit(EXISTS);
    case OPEN:
    case CLOSE:
    case SPLIT: return;
    default:
        if (op.code >= EQUAL && op.code <= CONTAINS) {
            // A waiting constant decides the form: $A = 5 becomes COLUMN A, EQUAL "5", while $A =
            // $B becomes COLUMN A, COLUMN B and code 129.
            if (g.operandCount) return emit(op.code, popOperand());
            if (lastTwoAreColumns()) return emit(op.code + TWO_COLUMNS);
            char head[1536];
            std::snprintf(head, sizeof head, "Syntaxfel vid %s-operatorn (%s)\n\nUttrycket\n\t%s\n\n", op.name,
                          op.symbol, g.expression);
            failf("%s%s%s", head, kOperatorHelpBody, searchHelpTail);
            return;
        }
        // Each code in kOperators is handled above; only a new row with a code of its own would
        // come here.
        failf("compiling error %s\n", op.symbol);
    }
}

int findOperator(const char *symbol) {
    for (int i = 0; i < (int)(sizeof kOperators / sizeof kOperators[0]); ++i)
        if (std::strcmp(kOperators[i].symbol, symbol) == 0) return i;
    return -1;
}

void pushOperator(int row) {
    if (g.operatorCount == SEARCH_STACK_MAX) return fail(kStackFull);
    g.operators[g.operatorCount++] = row;
}

void takeOperator(const char *token) {
    int row = findOperator(token);
    if (row < 0) return failf("Syntaxfel: Okänd operator (%s): \n", token);
    // Operators that bind at least as tightly as the new one are emitted first, which makes equal
    // precedences group from the left. An open parenthesis stops the loop whatever its precedence,
    // since what stands before it must wait until it is closed.
    while (g.operatorCount && !g.failed) {
        int top = g.operators[g.operatorCount - 1];
        if (top == kOpen || kOperators[top].precedence < kOperators[row].precedence) break;
        --g.operatorCount;
        emitOperator(top);
    }
    pushOperator(row);
}

// Emits what has been stacked since the latest "(" and drops the parenthesis itself.
void closeParenthesis() {
    while (g.operatorCount && !g.failed) {
        int top = g.operators[--g.operatorCount];
        if (top == kOpen) return;
        emitOperator(top);
    }
}

// The tokens after an opening quote, blanks included, up to a token that begins with a quote.
void takeQuoted(const char **pos, const char *opening) {
    // Two quotes in a row are cut as one token, so the empty constant never reaches the loop
    // below.
    if (std::strcmp(opening, "''") == 0) return pushOperand(keep("", 0));
    char constant[SEARCH_EXPRESSION_MAX + 1];
    std::size_t n = 0;
    char token[SEARCH_TOKEN_MAX + 1];
    for (;;) {
        int kind = nextSearchToken(pos, token);
        // The token class is otherwise ignored, because a token of no class is ordinary text
        // between quotes: 'A - B' is put together again from A, blank, -, blank and B. The
        // constant also ends where the expression ends.
        if (kind == TOKEN_END || g.failed) break;
        if (token[0] == '\'') break;
        std::size_t t = std::strlen(token);
        if (n + t > SEARCH_EXPRESSION_MAX) t = SEARCH_EXPRESSION_MAX - n;
        std::memcpy(constant + n, token, t);
        n += t;
    }
    if (!g.failed) pushOperand(keep(constant, n));
}

// Rewrites the expression to postfix order. For $A = 5 & $B = 6 the "=" emits COLUMN A, the "&"
// emits EQUAL "5", the second "=" emits COLUMN B, and the end of the text emits EQUAL "6" and then
// AND.
void compileSearch(const char *expression) {
    const char *pos = expression;
    char token[SEARCH_TOKEN_MAX + 1];
    while (!g.failed) {
        int kind = nextSearchToken(&pos, token);
        if (kind == TOKEN_END || g.failed) break;
        switch (kind) {
        case TOKEN_BLANK: break;
        // Pushed directly: by way of takeOperator its precedence of 100 would be compared with the
        // stack.
        case TOKEN_OPEN: pushOperator(kOpen); break;
        case TOKEN_CLOSE: closeParenthesis(); break;
        case TOKEN_QUOTE: takeQuoted(&pos, token); break;
        case TOKEN_OPERATOR: takeOperator(token); break;
        // Copied to the store because the token buffer is used again for the next token.
        case TOKEN_OPERAND: pushOperand(keep(token, std::strlen(token))); break;
        default:
            // A token too long has already failed with its own text; this message is for a
            // character that belongs to no class, such as a lone minus.
            if (!g.failed) failf(translate("Syntaxfel: okänd storhet: %s"), token);
            break;
        }
    }
    while (g.operatorCount && !g.failed) emitOperator(g.operators[--g.operatorCount]);
    // A constant that no operator took is an error: in $A = 5 6 the "=" takes 6, and 5 is left
    // over.
    if (!g.failed && g.operandCount) fail(searchSyntaxHelp);
}

// ---- evaluation ---------------------------------------------------------------------------

const char *findColumn(const Q9List *row, const char *name, std::size_t n) {
    if (!row) return nullptr;
    // Returns the whole named string, not its value, and the first one if the name occurs twice.
    // The '=' required straight after the name keeps ID from matching IDNR=7.
    for (uint32_t i = 0; i < row->count; ++i) {
        const char *s = static_cast<const char *>(row->elements[i]);
        // A text without '=' names no column.
        if (s && s[0] == name[0] && std::strncmp(s, name, n) == 0 && s[n] == '=') return s;
    }
    return nullptr;
}

// Numbers are compared as text too, so "10" is less than "9".
int compareBytes(const char *a, const char *b) { return std::strcmp(a, b); }
bool beginsWith(const char *v, const char *k) { return std::strncmp(v, k, std::strlen(k)) == 0; }
bool endsWith(const char *v, const char *k) {
    std::size_t n = std::strlen(v), t = std::strlen(k);
    // The length test comes first, since v + n - t would otherwise point before the value.
    return n >= t && std::strcmp(v + n - t, k) == 0;
}

bool compare(int code, const char *v, const char *k) {
    switch (code) {
    case EQUAL: return compareBytes(v, k) == 0;
    case NOT_EQUAL: return compareBytes(v, k) != 0;
    case LESS: return compareBytes(v, k) < 0;
    case LESS_EQUAL: return compareBytes(v, k) <= 0;
    case GREATER_EQUAL: return compareBytes(v, k) >= 0;
    case GREATER: return compareBytes(v, k) > 0;
    case BEGINS: return beginsWith(v, k);
    case ENDS: return endsWith(v, k);
    case CONTAINS: return std::strstr(v, k) != nullptr;
    default: return false;
    }
}

// Only for strings found by findColumn, which have an '=' after the name; on any other text strchr
// could return NULL.
const char *valueOf(const char *namedString) { return std::strchr(namedString, '=') + 1; }

void pushValue(const char *v) {
    if (g.valueCount == SEARCH_STACK_MAX) return fail(kStackFull);
    g.values[g.valueCount++] = v;
}
// NULL stands both for a column the row lacks and for an empty stack; step treats the two alike.
const char *popValue() { return g.valueCount ? g.values[--g.valueCount] : nullptr; }
void pushTruth(bool t) {
    if (g.truthCount == SEARCH_STACK_MAX) return fail(kStackFull);
    g.truths[g.truthCount++] = t ? 1 : 0;
}

void logicError(const char *what) {
    failf("Felaktigt uttryck: \n\n\t %s \n\n\n%s", g.expression, what);
}

// Runs one instruction: COLUMN pushes a named string, comparisons pop values and push a truth, and
// the logical operators work on truths alone. Each path has to pop what it was given, or a later
// comparison would take a value left behind.
void step(const Instruction &in, const Q9List *row) {
    switch (in.code) {
    case COLUMN: return pushValue(findColumn(row, in.a, in.length));
    case PATTERN: {
        const char *column = popValue();
        if (!column) return pushTruth(false);
        if (!in.b) return fail(kPatternNeedsData);
        const char *v = valueOf(column);
        return pushTruth(beginsWith(v, in.b) && endsWith(v, in.a));
    }
    case AND:
    case OR: {
        if (g.truthCount < 2)
            return logicError(in.code == AND
                                  ? "och-operatorn (&) ska ha två logiska uttryck som operander,\nett till vänster om "
                                    "operatorn och ett till höger om operatorn"
                                  : "eller-operatorn (|) ska ha två logiska uttryck som operander,\nett till vänster "
                                    "om operatorn och ett till höger om operatorn");
        // The right operand lies on top and is popped first. Both sides have been evaluated by
        // now, so there is no short circuit.
        bool b = g.truths[--g.truthCount], a = g.truths[--g.truthCount];
        return pushTruth(in.code == AND ? a && b : a || b);
    }
    case NOT:
        if (g.truthCount < 1)
            return logicError("negerings-operatorn (!) ska ha ett logiska uttryck som operand,\ntill höger om operatorn");
        g.truths[g.truthCount - 1] = !g.truths[g.truthCount - 1];
        return;
    // Asks whether the row has the column at all; an entry with an empty value, A=, also counts.
    case EXISTS: return pushTruth(popValue() != nullptr);
    default: break;
    }
    if (in.code >= EQUAL && in.code <= CONTAINS) {
        const char *column = popValue();
        // For a row without the column every comparison with a constant is false except !=, which
        // is true. So $A = '' finds rows with an empty entry A=, not rows that lack A.
        if (!column) return pushTruth(in.code == NOT_EQUAL);
        if (!in.a) return fail(kContainsNeedsData);
        return pushTruth(compare(in.code, valueOf(column), in.a));
    }
    if (in.code >= EQUAL + TWO_COLUMNS && in.code <= CONTAINS + TWO_COLUMNS) {
        int code = in.code - TWO_COLUMNS;
        const char *right = popValue();
        if (!right) {
            // The left value must go too, to keep the stack balanced for the rest of the program.
            popValue();
            return pushTruth(false);
        }
        const char *left = popValue();
        if (!left) return fail(code == CONTAINS ? kContainsNeedsData : "Felaktig sökning\n");
        return pushTruth(compare(code, valueOf(left), valueOf(right)));
    }
    Q9_PANIC();
    fail("compiling error\n");
}

} // namespace

// Only the pointer is kept, so the list must live until another one, or NULL, is set. With NULL
// the errors are dropped, but the searches still fail.
void setSearchErrorList(Q9List *errors) { g_errors = errors; }
void setColumnChecker(SearchColumnChecker checker) { g_checker = checker; }

int compileSearchSafe(const char *expression) {
    reset();
    if (!expression) expression = "";
    // Checked before anything is copied, so g.expression always holds the whole text that the
    // error messages quote.
    if (std::strlen(expression) > SEARCH_EXPRESSION_MAX) {
        fail("Sökuttrycket är längre än 1023 tecken\n");
        reset();
        return 0;
    }
    std::snprintf(g.expression, sizeof g.expression, "%s", expression);
    compileSearch(expression);
    if (!g.failed) return 1;
    // Leaves an empty program and not a half compiled one. The flag is cleared as well; the return
    // value and the error list are what tell of the failure.
    reset();
    return 0;
}

int evaluateSearchProgram(const Q9List *row) {
    g.valueCount = g.truthCount = 0;
    for (int i = 0; i < g.programCount && !g.failed; ++i) step(g.program[i], row);
    if (g.failed) return 0;
    // A complete expression leaves exactly one truth. Two comparisons with no & or | between them
    // leave two, and an empty expression, which does compile, leaves none.
    if (g.truthCount != 1) {
        failf("Felaktigt sökuttryck:\t\t\t\n\n\t%s\t\t\t\n\nSökningen avbryts\n\n%s", g.expression, searchHelpTail);
        return 0;
    }
    g.truthCount = 0;
    // Lowering the count does not erase the entry, so the result can still be read.
    return g.truths[0];
}

int runFilterSafe(Q9List *result, const Q9List *rows) {
    if (!rows) return 1;
    for (uint32_t i = 0; i < rows->count; ++i) {
        const Q9List *row = static_cast<const Q9List *>(rows->elements[i]);
        if (!row) continue;
        int keepRow = evaluateSearchProgram(row);
        if (g.failed) {
            // Follows the text of the error itself, which fail has already appended. The reset
            // then discards the program, so the expression must be compiled again before another
            // run.
            if (g_errors) los_appendCopy(g_errors, "Sökningen avbryts\n");
            reset();
            return 0;
        }
        // The result borrows the row: it must not free it and must not outlive the rows.
        if (keepRow && result) appendlist(result, const_cast<Q9List *>(row));
    }
    return 1;
}

Q9List *searchRows(Q9List *result, const Q9List *rows, const char *expression) {
    if (result) result->count = 0;
    if (compileSearchSafe(expression)) runFilterSafe(result, rows);
    return result;
}
