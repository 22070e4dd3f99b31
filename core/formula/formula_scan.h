// formula_scan.h: a formula's text taken apart: split at blanks into a function's arguments, or
// read in one pass into the pieces of the operator form.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/utility.h"
#include "formula/formula.h"
#include "formula/formula_sizes.h"

namespace formula_detail {

// A bounded copy of the formula split at blanks in place: one block for a whole level however
// many arguments it has, freed also when the run is abandoned through its frame.
template <int MAX> struct SplitArguments {
    char copy[FORMULA_TEXT_SIZE];
    char *pieces[MAX];
    int count;
};
// "#" functions take 32 arguments at most, "@" functions as many as the formula has characters.
typedef SplitArguments<FORMULA_HASH_ARGUMENTS> HashArguments;
typedef SplitArguments<FORMULA_TEXT_SIZE> AtArguments;

template <int MAX> void splitFormula(SplitArguments<MAX> *split, const char *formula, int max) {
    copyBounded(split->copy, sizeof split->copy, formula);
    split->count = splitArgumentsInPlace(split->copy, split->pieces, max < MAX ? max : MAX);
}

// A formula's text read in one pass as dispatchFormula and the operator form take it: its
// blank-separated pieces, up to three, and isBinaryFormula's answer. A fourth piece ends the pass
// (no operator form has one) with the answer unknown.
struct FormulaPieces {
    const char *start[3];
    std::size_t length[3];
    int count;              // 4: more than three
    int binary;             // -1: unknown
    std::size_t textLength; // known with the answer
};

// What a character is to the pieces of a formula: the end of one (the text's end, a blank), an
// operator ("+-*/%="), or neither.
enum { PIECE_END = 1, OPERATOR = 2 };
struct CharClasses {
    uint8_t of[256];
    constexpr CharClasses() : of() {
        of[0] = of[(unsigned char)' '] = PIECE_END;
        for (const char *p = "+-*/%="; *p; ++p) of[(unsigned char)*p] = OPERATOR;
    }
};
inline constexpr CharClasses kCharClasses;

inline uint8_t charClass(char c) { return kCharClasses.of[(unsigned char)c]; }
inline bool operatorCharacter(char c) { return charClass(c) == OPERATOR; }

void readPieces(const char *formula, FormulaPieces *x);

} // namespace formula_detail
