// formula_scan.cpp: the operator form told from a formula's text, and its pieces read in one pass.
#include "formula/formula_scan.h"

#include <cstring>

int isBinaryFormula(const char *formula) {
    if (!formula) return 0;
    const char *op = std::strpbrk(formula, "+-*/%=");
    if (!op || op == formula) return 0;
    return op[-1] == ' ' && op[1] == ' ';
}

namespace formula_detail {

void readPieces(const char *formula, FormulaPieces *x) {
    const char *p = formula, *op = nullptr; // the first of "+-*/%=", as isBinaryFormula finds it
    x->count = 0;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        if (x->count == 3) {
            x->count = 4;
            x->binary = -1;
            return;
        }
        const char *start = p;
        for (; *p && *p != ' '; ++p)
            if (!op && operatorCharacter(*p)) op = p;
        x->start[x->count] = start;
        x->length[x->count++] = (std::size_t)(p - start);
    }
    x->textLength = (std::size_t)(p - formula);
    x->binary = op && op != formula && op[-1] == ' ' && op[1] == ' ';
}

} // namespace formula_detail
