// formula_functions.cpp: the "#" and "@" functions: their arguments resolved one by one, the
// largest or smallest of them, their sum or their count.
#include "formula/formula_functions.h"

#include <cstring>

#include "frame/utility.h"
#include "formula/formula_eval.h"
#include "formula/formula_messages.h"
#include "formula/formula_numbers.h"
#include "formula/formula_run.h"
#include "formula/formula_scan.h"
#include "formula/formula_scratch.h"
#include "formula/formula_sizes.h"

namespace formula_detail {
namespace {
// Works out "#max", "#min", "#sum", "#cnt", "@max" and "@min". Both evaluators split the formula
// into a name and arguments, resolve the arguments one at a time into the caller's result buffer,
// and feed them to Extreme or Sum before the next one overwrites them. A "#" extreme gives the
// chosen value, an "@" extreme the object part of the chosen argument as written. An abandoned run
// stops the loop with the buffer left as it stands.
bool countsForExtreme(const char *text) {
    const char *s = text;
    while (*s == ' ' || *s == '\t') ++s;
    // A reading of 0 is also what a non-number gives, so the first characters decide: " -0" counts
    // as zero, while "abc" and "" are passed over.
    return textNumber(text) != 0 || s[0] == '0' || ((s[0] == '+' || s[0] == '-') && s[1] == '0');
}

// The argument with the largest (or smallest) value among those that count; the first wins on
// equal values.
struct Extreme {
    bool largest;
    // An index into the split pieces, where 0 is the function's name; -1 means that nothing has
    // counted yet and best has no meaning.
    int chosen = -1;
    int32_t best = 0;
    bool see(int index, const char *text) {
        if (!countsForExtreme(text)) return false;
        const int32_t value = textNumber(text);
        // With 3, 7, 7 for the largest, 7 is chosen at index 2 and the second 7 is refused, as it
        // is not greater.
        if (chosen >= 0 && !(largest ? value > best : value < best)) return false;
        chosen = index;
        best = value;
        return true;
    }
};

// The decimal sum; from the first argument that is no number on, the arguments joined.
struct Sum {
    uint32_t total = 0;
    bool joining = false;
    char joined[FORMULA_SUM_SIZE] = "";
    std::size_t used = 0;
    // The arguments 1, 2, abc, 4 give "abc4": 1 and 2 make total 3, abc switches to joining, and
    // from then on the total is ignored.
    void see(const char *text) {
        if (!joining) {
            const int32_t value = textNumber(text);
            if (value != 0 || isSignedZeroNumber(text)) {
                total += (uint32_t)value;
                return;
            }
            joining = true;
        }
        if (used < sizeof joined - 1) {
            copyBounded(joined + used, sizeof joined - used, text);
            // Measured from the buffer because the copy may have been cut; used thus stays at
            // least one below the buffer's size.
            used += std::strlen(joined + used);
        }
    }
    void write(char *out, std::size_t size) const {
        if (joining)
            copyBounded(out, size, joined);
        else
            writeNumber(out, size, wrapped(total));
    }
};

// Argument i from the second on: a reference resolved, anything else copied, into the result
// buffer, which then holds what the argument became.
template <int MAX>
const char *resolveArgument(const SplitArguments<MAX> *split, int i, char *result, std::size_t size, int depth,
                            Q9Obj *object, const char *attributeName, const refTraceStep *step) {
    const char *argument = split->pieces[i];
    // The current object is also handed on as the first object, so the box for an unresolved
    // reference names it and not the object the run began with.
    if (argument[0] == '$')
        evaluatenAIn(result, argument, size, depth, object, attributeName, object, step);
    else
        copyBounded(result, size, argument);
    return result;
}
} // namespace

FunctionKind functionKind(const char *name, bool hash) {
    if (std::strcmp(name, "max") == 0) return FUNCTION_MAX;
    if (std::strcmp(name, "min") == 0) return FUNCTION_MIN;
    if (hash && std::strcmp(name, "sum") == 0) return FUNCTION_SUM;
    if (hash && std::strcmp(name, "cnt") == 0) return FUNCTION_CNT;
    return FUNCTION_UNKNOWN;
}

char *evaluateHashFunctionIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                           const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!formula) return result;
    Scratch<HashArguments> split;
    splitFormula(split.get(), formula, FORMULA_HASH_ARGUMENTS);
    if (split->count <= 1) return result; // the name alone is not looked up
    const char *name = split->pieces[0];
    const FunctionKind kind = functionKind(name + 1, true);
    Extreme extreme{kind == FUNCTION_MAX};
    // Holds the best value's text, which can be as long as the result; the other kinds do not use
    // it and take one byte.
    ScratchText best(kind == FUNCTION_MAX || kind == FUNCTION_MIN ? size : 1);
    Sum sum;
    for (int i = 1; i < split->count; ++i) {
        const char *value = resolveArgument(split.get(), i, result, size, depth, object, attributeName, step);
        if (runAbandoned()) return result;
        if ((kind == FUNCTION_MAX || kind == FUNCTION_MIN) && extreme.see(i, value)) copyBounded(best.text(), best.size(), value);
        if (kind == FUNCTION_SUM) sum.see(value);
    }
    // Clears the last argument's value, which would otherwise remain as the answer of an unknown
    // function.
    result[0] = 0;
    switch (kind) {
    case FUNCTION_MAX:
    case FUNCTION_MIN: copyBounded(result, size, extreme.chosen < 0 ? "" : best.text()); break;
    case FUNCTION_SUM: sum.write(result, size < (std::size_t)FORMULA_SUM_SIZE ? size : (std::size_t)FORMULA_SUM_SIZE); break;
    case FUNCTION_CNT: writeNumber(result, size, split->count); break;
    default: showUnknownFunction(name); break;
    }
    return result;
}

char *evaluateAtFunctionIn(char *result, const char *formula, std::size_t size, int depth, Q9Obj *object,
                         const char *attributeName, Q9Obj *firstObject, const refTraceStep *step) {
    if (!result || size == 0) return result;
    result[0] = 0;
    if (!formula) return result;
    std::size_t length = std::strlen(formula);
    if (length > FORMULA_TEXT_SIZE - 1) length = FORMULA_TEXT_SIZE - 1;
    // The pieces keep the arguments as written: the result is the chosen one's own text.
    Scratch<AtArguments> split;
    splitFormula(split.get(), formula, length > 0 ? (int)length : 1);
    const char *name = split->count > 0 ? split->pieces[0] : "";
    const FunctionKind kind = split->count > 1 ? functionKind(name + 1, false) : FUNCTION_UNKNOWN;
    Extreme extreme{kind == FUNCTION_MAX};
    for (int i = 1; i < split->count; ++i) {
        const char *value = resolveArgument(split.get(), i, result, size, depth, object, attributeName, step);
        if (runAbandoned()) return result;
        if (kind != FUNCTION_UNKNOWN) extreme.see(i, value);
    }
    result[0] = 0;
    if (split->count <= 1) return result;
    if (kind == FUNCTION_UNKNOWN) {
        showUnknownFunction(name);
        return result;
    }
    if (extreme.chosen >= 0) {
        // With $P1.T worth 3 and $P2.T worth 8, "@max" picks the piece "$P2.T"; past the '$' two
        // characters stand before the dot, and "P2" is the result.
        const char *text = split->pieces[extreme.chosen];
        if (const char *dot = std::strchr(text, '.')) {
            if (text[0] == '$') ++text;
            std::size_t n = (std::size_t)(dot - text);
            copyBounded(result, n + 1 < size ? n + 1 : size, text);
        } else {
            copyBounded(result, size, text);
        }
    }
    return result;
}

} // namespace formula_detail
