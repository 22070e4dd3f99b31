// formula_scope.cpp: a FormulaLookupScope: the "ID" table and the name tables live while the
// outermost scope does.
#include "formula/formula.h"
#include "formula/formula_direct.h"
#include "formula/formula_ids.h"
#include "formula/formula_names.h"

using namespace formula_detail;

namespace {
int g_lookupScopes = 0;
} // namespace

FormulaLookupScope::FormulaLookupScope() {
    if (g_lookupScopes++ > 0) return;
    forgetDirectObject();
    makeIdTable();
    makeNameIndexes();
}

FormulaLookupScope::~FormulaLookupScope() {
    if (--g_lookupScopes > 0) return;
    forgetDirectObject();
    freeNameIndexes();
    freeIdTable();
}
