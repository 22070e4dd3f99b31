// formula_sizes.h: the bounds of a formula's operands and parts as the evaluators copy them.
#pragma once

enum {
    FORMULA_OPERAND_SIZE = 260, // an operand of the operator form
    FORMULA_PART_SIZE = 128,    // the object and key parts of $OBJ.KEY
    FORMULA_HASH_ARGUMENTS = 32,
    FORMULA_SUM_SIZE = 128,
};
