// Formula engine: the operator form, references to own and other objects' attributes, the "#"
// and "@" functions, the error boxes and their answers, the depth limit, the non-numeric
// comment, and the cleanup stack of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/env.h"
#include "formula/formula.h"
#include "formula/formula_cleanup.h"
#include "formula/formula_entries.h"
#include "formula/formula_messages.h"
#include "formula/formula_numbers.h"
#include "model/objects.h"
#include "test_formula_fixture.h"

namespace {

const char *const kNonNumeric = "Ickenumeriskt värde i formel";

struct Case {
    const char *formula;
    const char *value;
    std::vector<std::string> boxes; // titles, in order
};

// ---- forms of a formula -------------------------------------------------------------------------

// A number is cut to the caller's buffer as a formatted one would be, also where it just fits.
TEST_F(Formulas, NumbersAreCutToTheBuffer) {
    const struct {
        const char *formula;
        std::size_t size;
        const char *value;
    } cases[] = {
        {"0 - 2147483647", 12, "-2147483647"}, {"0 - 2147483647", 11, "-214748364"},
        {"0 - 2147483647", 4, "-21"},          {"0 - 5", 2, "-"},
        {"99 + 1", 4, "100"},                  {"99 + 1", 3, "10"},
        // #sum reads each argument as cut to the room.
        {"#sum 12345 1", 4, "124"},
    };
    Process *p = process("p1");
    for (const auto &c : cases) {
        deleteObjAttr(p, "F");
        attribute *a = row(p, "F", (std::string("=") + c.formula).c_str());
        refTraceStep first{nullptr, p, findObjAttrIndex("F", p), a, nullptr};
        char result[16];
        EXPECT_FALSE(runFormula([&] { calculateAttribute(&first, result, c.size, p); })) << c.formula;
        EXPECT_STREQ(result, c.value) << c.formula << " in " << c.size;
    }
}

TEST_F(Formulas, OperatorFormAndPlainTexts) {
    const Case cases[] = {
        {"$A + $B", "12", {}},
        {"$A - $B", "-2", {}},
        {"$A * $B", "35", {}},
        {"7 / 0", "0", {"Q9 - formelfel, division med 0"}},
        {"7 % 50", "3", {}},
        {"abc = abc", "1", {}},
        {"abc = abd", "0", {}},
        {"$A = 5", "1", {}},
        {"10 / -3", "-3", {}},
        {"-9 / 2", "-9 / 2", {}}, // the leading minus is the first operator character
        {" $A", " $A", {}},       // a leading blank: neither operator form nor reference
        {" $A + $B", "12", {}},   // but the operator form only looks at the first operator character
        {"x + 3", "3", {}},       // a text without digits reads as 0
        {"12abc + 1", "13", {}},
        {"plain text", "plain text", {}},
        {"1 + 2 + 3", "1 + 2 + 3", {"Fel i uttryck"}},
        {"$A+$B", "", {"Ogiltigt uttryck"}}, // a reference to an attribute named A+$B
        {"a x - ", "", {}},                  // operator form whose operator piece is no operator
        // 32-bit wrap-around, no trap
        {"2147483647 + 1", "-2147483648", {}},
        {"$MIN - 1", "2147483647", {}},
        {"65536 * 65536", "0", {}},
        {"$MIN / $M1", "-2147483648", {}},
        {"2147483647 % 200", "-2", {}},        // the product wraps before the division by 100
        {"99999999999 + 0", "2147483647", {}}, // reading is held to the 32-bit range
        {"$HUGE + 0", "-2147483648", {}},
        // the number's text at each length, its signs and leading zeros
        {"9 + 0", "9", {}},
        {"9 + 1", "10", {}},
        {"0 - 10", "-10", {}},
        {"999999999 + 0", "999999999", {}},
        {"999999999 + 1", "1000000000", {}},
        {"0 - 2147483647", "-2147483647", {}},
        {"$MIN + 0", "-2147483648", {}},
        {"2147483648 + 0", "2147483647", {}},
        {"0 + +5", "5", {}},
        {"007 + 0009", "16", {}},
        {"$NZ + 0", "0", {}},
        {"0000000000002147483647 + 0", "2147483647", {}},
    };
    Process *p = process("p1");
    row(p, "A", "5");
    row(p, "B", "7");
    row(p, "MIN", "-2147483648");
    row(p, "M1", "-1");
    row(p, "HUGE", "-99999999999");
    row(p, "NZ", "-0");
    for (const Case &c : cases) {
        t.boxes.clear();
        deleteObjAttr(p, "F");
        row(p, "F", (std::string("=") + c.formula).c_str());
        EXPECT_EQ(calculate(p, "F"), c.value) << c.formula;
        EXPECT_EQ(titles(), c.boxes) << c.formula;
    }
}

TEST_F(Formulas, FormDetection) {
    const struct {
        const char *text;
        int binary;
    } cases[] = {
        {"$A - $B", 1}, {"$A-$B", 0}, {"$proc-1.X + 2", 0}, {"-9 / 2", 0}, {"a = b", 1},
        {"a =b", 0},    {"a= b", 0},  {"a b c", 0},         {"", 0},       {"a %", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(isBinaryFormula(c.text), c.binary) << c.text;
    EXPECT_EQ(isBinaryFormula(nullptr), 0);

    const struct {
        const char *text;
        int zero;
    } zeros[] = {
        {"0", 1}, {"-0", 1},  {"+000", 1}, {"+", 1},   {"-", 1},   {"0  ", 1}, {" \t\n0\r\f", 1},
        {"", 0},  {"00x", 0}, {"5", 0},    {"+-0", 0}, {"\v0", 0}, {"0 1", 0},
    };
    for (const auto &c : zeros) EXPECT_EQ(isSignedZeroNumber(c.text), c.zero) << '"' << c.text << '"';
}

TEST_F(Formulas, HashAndAtFunctions) {
    const Case cases[] = {
        {"#cnt a b c", "4", {}},
        {"#cnt", "", {}},
        {"#sum 1 2 x 3", "x3", {}},
        {"#sum 1 -0 2", "3", {}},
        {"#sum $A $B 1", "13", {}},
        {"#sum 2147483647 1", "-2147483648", {}},
        {"#max 3 x 5 5", "5", {}},
        {"#max 05 5", "05", {}}, // the first one wins on equal values
        {"#min 3 x -5 0", "-5", {}},
        {"#min x +0 y", "+0", {}},
        {"#max x y", "", {}},
        {"#max $A $B", "7", {}},
        {"#foo 1", "", {"Q9: okänd funktion"}},
        {"#Max 1", "", {"Q9: okänd funktion"}},
        {"@max $p1.KOSTNAD $p2.KOSTNAD", "p2", {}},
        {"@min $p1.KOSTNAD $p2.KOSTNAD", "p1", {}},
        {"@max $A $B", "$B", {}}, // without "." the unresolved text itself
        {"@max", "", {}},
        {"@sum 1 2", "", {"Q9: okänd funktion"}},
    };
    Process *p = process("p1");
    Process *q = process("p2");
    row(p, "A", "5");
    row(p, "B", "7");
    row(p, "KOSTNAD", "10");
    row(q, "KOSTNAD", "20");
    for (const Case &c : cases) {
        t.boxes.clear();
        deleteObjAttr(p, "F");
        row(p, "F", (std::string("=") + c.formula).c_str());
        EXPECT_EQ(calculate(p, "F"), c.value) << c.formula;
        EXPECT_EQ(titles(), c.boxes) << c.formula;
    }
    t.boxes.clear();
    deleteObjAttr(p, "F");
    row(p, "F", "=#foo 1");
    calculate(p, "F");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].text, "Okänd funktion \"#foo\"");
    EXPECT_EQ(kind(t.boxes[0]), (unsigned)(Q9_MB_OK | Q9_MB_ICONEXCLAMATION));
}

TEST_F(Formulas, HashArgumentsBeyondThirtyOneAreOneRest) {
    std::string formula = "=#cnt";
    for (int i = 0; i < 40; ++i) formula += " a";
    Process *p = process("p1");
    row(p, "F", formula.c_str());
    EXPECT_EQ(calculate(p, "F"), "32");
}

// ---- references ---------------------------------------------------------------------------------

TEST_F(Formulas, ReferencesAcrossObjects) {
    Process *p1 = process("p1");
    Process *p2 = process("p2");
    Process *p3 = process("p3");
    row(p1, "A", "=$p2.X + 1");
    row(p2, "X", "=$p3.Y * 2");
    row(p3, "Y", "=$Z");
    row(p3, "Z", "21");
    EXPECT_EQ(calculate(p1, "A"), "43");
    EXPECT_TRUE(t.boxes.empty());
    // Attributes reached on the way are evaluated, not stored.
    EXPECT_FALSE(findObjAttr("X", p2)->flags & ATTR_PRESENT);
    EXPECT_EQ(findObjAttr("X", p2)->value, nullptr);
    // A present value is taken as it stands.
    findObjAttr("X", p2)->flags |= ATTR_PRESENT;
    setAttributeText(findObjAttr("X", p2), ATTR_TEXT_VALUE, "100");
    EXPECT_EQ(calculate(p1, "A"), "101");
    // An own attribute named like a reference wins over the other object.
    row(p1, "p2.X", "7");
    row(p1, "B", "=$p2.X");
    EXPECT_EQ(calculate(p1, "B"), "7");
}

// A row's evaluation works the common forms out straight from the text; generated formulas over
// operands that take that way and operands that must not (texts, cut texts, control blanks,
// formulas still to be worked out, unresolved references, a zero divisor) give the values and
// the boxes of the general evaluators.
TEST_F(Formulas, RowsGiveWhatTheGeneralEvaluatorsGive) {
    Process *p = process("p1");
    Process *q = process("q2");
    const std::string tabs(300, '\t');
    const struct {
        const char *column, *text;
    } values[] = {
        {"A", "5"},   {"B", "-7"},         {"Z", "-0"},        {"T", "\t\t12"},  {"TXT", "abc"},
        {"E", ""},    {"MAX", "2147483647"}, {"ST", " 4 "},      {"NP", "=1 + 1"}, {"NF", "=$A * 3"},
        {"N9", "+009x"},
        {"D9", "123456789"}, {"D10", "1234567890"}, {"NEG9", "-999999999"},
        // Names of one length and the same last eight characters.
        {"ABCDEFGHIJ", "3"}, {"XBCDEFGHIJ", "4"},
    };
    for (const auto &v : values) row(p, v.column, v.text);
    row(p, "LONG", (tabs + "5").c_str());
    findObjAttr("NP", p)->flags |= ATTR_PRESENT;
    setAttributeText(findObjAttr("NP", p), ATTR_TEXT_VALUE, "41");
    row(q, "X", "8");
    const char *const operands[] = {"$A",  "$B",    "$Z",   "$T",   "$TXT", "$E",     "$MAX", "$ST",
                                    "$NP", "$NF",   "$N9",  "$LONG", "$q2.X", "$q2.NO", "$no.X", "$NONE",
                                    "5",   "-3",    "+0",   "007",  "12abc", "x",     "\t4",  "-",
                                    "99999999999", "0", "-0", "+",  "\"1\"", "$p1.A",
                                    // nine digits are read at once, ten go the careful way
                                    "$D9", "$D10", "$NEG9", "123456789", "-123456789", "1234567890",
                                    "2147483648", "-2147483648", "0000000005", "+12",
                                    "$ABCDEFGHIJ", "$XBCDEFGHIJ", "$YBCDEFGHIJ", "$BCDEFGHIJ", "$AABCDEFGHIJ"};
    const char *const ops[] = {"+", "-", "*", "/", "%", "="};
    const int nOperands = sizeof operands / sizeof *operands;
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 16) % (uint32_t)n);
    };
    // Once as a single row is worked out, once in a scope, where names are found through tables.
    for (int i = 0; i < 3000; ++i) {
        std::optional<FormulaLookupScope> scope;
        if (i >= 1500) scope.emplace();
        std::string formula;
        if (i % 3 == 2) {
            formula = "#sum";
            for (int k = 1 + next(4); k > 0; --k) formula += std::string(next(5) ? " " : "  ") + operands[next(nOperands)];
        } else {
            formula = std::string(operands[next(nOperands)]) + (next(8) ? " " : "  ") + ops[next(6)] +
                      (next(8) ? " " : "  ") + operands[next(nOperands)];
            if (next(10) == 0) formula = " " + formula;
            if (next(10) == 0) formula += next(2) ? " 1" : "  ";
        }
        deleteObjAttr(p, "F");
        attribute *f = row(p, "F", ("=" + formula).c_str());
        t.boxes.clear();
        const std::string got = calculate(p, "F");
        const std::vector<std::string> boxes = titles();

        t.boxes.clear();
        f->flags &= ~(uint32_t)ATTR_PRESENT;
        refTraceStep first{nullptr, p, findObjAttrIndex("F", p), f, nullptr};
        char general[FORMULA_TEXT_SIZE];
        const char *text = formula.c_str();
        runFormula([&] { // as the forms are told apart
            if (isBinaryFormula(text))
                calculatenA(general, text, sizeof general, CALC_DEPTH_DEFAULT, p, "F", p, &first);
            else if (text[0] == '#')
                evaluateHashFunction(general, text, sizeof general, CALC_DEPTH_DEFAULT, p, "F", p, &first);
            else if (text[0] == '$')
                evaluatenA(general, text, sizeof general, CALC_DEPTH_DEFAULT, p, "F", p, &first);
            else
                std::snprintf(general, sizeof general, "%s", text);
        });
        EXPECT_EQ(got, general) << formula;
        EXPECT_EQ(boxes, titles()) << formula;
    }
}

TEST_F(Formulas, UnresolvedReferencesAskAndYieldEmpty) {
    Process *p1 = process("p1");
    Process *p2 = process("p2");
    Process *twin = process("p3");
    setObjAttr(twin, "ID", "p2"); // a second object with the ID "p2"
    row(p1, "NOOBJ", "=$nowhere.X");
    row(p1, "NODOT", "=$nowhere");
    row(p1, "TWICE", "=$p2.X");
    row(p2, "X", "1");
    row(p1, "NOKEY", "=$p1.MISSING");

    const struct {
        const char *column;
        const char *text;
    } cases[] = {
        {"NOOBJ", "\nReferensen \"$nowhere.X\" i processen \"p1\" kan inte lösas upp\n\n\nTryck Ja för "
                  "tilläggsinformation\n\n"},
        {"NODOT", "\nReferensen \"$nowhere\" i processen \"p1\" kan inte lösas upp\n\n\nTryck Ja för "
                  "tilläggsinformation\n\n"},
        {"TWICE", "\nReferensen \"$p2.X\" i processen \"p1\" kan inte lösas upp p.g.a. mångtydighet, se "
                  "objekten\n\n\t\"p2\" med ID='p2'\n\n\t\"p3\" med ID='p2'\n\n\n\nTryck Ja för "
                  "tilläggsinformation\n\n"},
        {"NOKEY", "Referensen \"$p1.MISSING\" kan inte lösas upp i processen \"p1\"\n\n\nTryck Ja för "
                  "tilläggsinformation\n\n"},
    };
    for (const auto &c : cases) {
        t.boxes.clear();
        EXPECT_EQ(calculate(p1, c.column), "") << c.column;
        ASSERT_EQ(t.boxes.size(), 1u) << c.column;
        EXPECT_EQ(t.boxes[0].title, "Ogiltigt uttryck");
        EXPECT_EQ(t.boxes[0].text, c.text);
        EXPECT_EQ(t.boxes[0].owner, nullptr);
        EXPECT_EQ(kind(t.boxes[0]), (unsigned)(Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION));
        // The empty result is non-numeric.
        EXPECT_STREQ(findObjAttr(c.column, p1)->comment, kNonNumeric) << c.column;
    }
}

TEST_F(Formulas, NonNumericComment) {
    const struct {
        const char *formula;
        bool comment;
    } cases[] = {
        {"$nowhere.X", true},        {"0", false}, {"-0", false}, {"abc", true}, {"12", false}, {"x + 0", false},
        {"@max $p1.N $p2.N", false}, // only @max is exempt
        {"@min $p1.N $p2.N", true},
    };
    Process *p = process("p1");
    Process *q = process("p2");
    row(p, "N", "1");
    row(q, "N", "2");
    for (const auto &c : cases) {
        deleteObjAttr(p, "F");
        row(p, "F", (std::string("=") + c.formula).c_str());
        calculate(p, "F");
        const char *comment = findObjAttr("F", p)->comment;
        EXPECT_EQ(comment && std::strcmp(comment, kNonNumeric) == 0, c.comment) << c.formula;
    }
}

// ---- answers to the boxes -----------------------------------------------------------------------

TEST_F(Formulas, YesShowsTheChainOfReferences) {
    Process *p1 = process("p1");
    Process *p2 = process("p2");
    row(p1, "A", "=$p2.X");
    row(p2, "X", "=$p3.Y + 1");
    t.answers = {Q9_IDYES};
    EXPECT_EQ(calculate(p1, "A"), "1");
    ASSERT_EQ(titles(),
              (std::vector<std::string>{"Ogiltigt uttryck", "Ogiltigt uttryck :  \"$p3.Y\" ,  tilläggsinformation"}));
    EXPECT_EQ(kind(t.boxes[1]), (unsigned)Q9_MB_OK);
    // Innermost first; the first step appears only as "ref. av" of the step after it.
    EXPECT_EQ(t.boxes[1].text,
              "processen \"p2\" [p2] $p3.Y + 1\n\tref. av processen \"p2\" [p2]\n\ti attributrad [ 1 ] : "
              "\"$p3.Y + 1\"\n\n"
              "processen \"p2\" [p2] $p2.X\n\tref. av processen \"p1\" [p1]\n\ti attributrad [ 1 ] : "
              "\"$p2.X\"\n\n");

    // A missing key: the chain begins with a step for the object that was found.
    t.boxes.clear();
    row(p1, "K", "=$p2.NONE");
    t.answers = {Q9_IDYES};
    calculate(p1, "K");
    ASSERT_EQ(t.boxes.size(), 2u);
    EXPECT_EQ(t.boxes[1].text,
              "processen \"p2\" [p2] $p2.NONE\n\tref. av processen \"p1\" [p1]\n\ti attributrad [ 2 ] : "
              "\"$p2.NONE\"\n\n");

    // A lone first step has its own block.
    t.boxes.clear();
    row(p1, "M", "=1 + 2 + 3");
    t.answers = {Q9_IDYES};
    calculate(p1, "M");
    ASSERT_EQ(t.boxes.size(), 2u);
    EXPECT_EQ(t.boxes[1].title, "Fel i uttryck :  \"1 + 2 + 3\" ,  tilläggsinformation");
    EXPECT_EQ(t.boxes[1].text, "processen \"p1\" [p1] 1 + 2 + 3\n\n");
}

TEST_F(Formulas, LongChainBoxIsBounded) {
    Process *p = process("p1");
    for (int i = 0; i < 200; ++i)
        row(p, ("A" + std::to_string(i)).c_str(), ("=$p1.A" + std::to_string(i + 1)).c_str());
    row(p, "A200", "=$p1.MISSING");
    t.answers = {Q9_IDYES};
    EXPECT_EQ(calculate(p, "A0"), "");
    ASSERT_EQ(t.boxes.size(), 2u);
    const std::string &chain = t.boxes[1].text;
    EXPECT_LT(chain.size(), 10240u);
    EXPECT_GT(chain.size(), 10000u);
    EXPECT_EQ(chain.rfind("processen \"p1\" [p1] $p1.MISSING\n\tref. av processen \"p1\" [p1]\n\ti attributrad [ 201 ] : "
                          "\"$p1.MISSING\"\n\n",
                          0),
              0u);

    // One block never writes past its room.
    refTraceStep first{nullptr, p, 1, findObjAttr("A0", p), nullptr};
    refTraceStep second{&first, p, 2, nullptr, "$p1.A1"};
    char small[12];
    std::memset(small, 'X', sizeof small);
    char *end = formatRefTrace(small, 8, &second);
    EXPECT_EQ(end, small + 7);
    EXPECT_STREQ(small, "process");
    EXPECT_EQ(small[8], 'X');
}

TEST_F(Formulas, MalformedOperatorForm) {
    Process *p = process("p1");
    row(p, "F", "=1 + 2 + 3");
    EXPECT_EQ(calculate(p, "F"), "1 + 2 + 3");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Fel i uttryck");
    EXPECT_EQ(t.boxes[0].owner, window);
    EXPECT_EQ(kind(t.boxes[0]), (unsigned)Q9_MB_YESNOCANCEL);
    EXPECT_EQ(t.boxes[0].text, "Felaktig formel:\t\"1 + 2 + 3\"\n\nI processen \"p1\" har attributet \"F\" ej rätt "
                               "utseende på formeln. Måste vara på formen 'ref op ref'.\n\n T.ex: $DIAGRAM.STAM + "
                               "$PROC.STAM\n\n\nTryck Ja för tilläggsinformation\n\n");

    // Reached with a chain step of another object: the developer's box.
    t.boxes.clear();
    Process *q = process("p2");
    refTraceStep foreign{nullptr, q, -1, nullptr, nullptr};
    char result[64];
    EXPECT_EQ(runFormula([&] { calculatenA(result, "1 2", sizeof result, 10, p, "F", p, &foreign); }), 0);
    EXPECT_STREQ(result, "1 2");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Unexpected event");
    EXPECT_EQ(t.boxes[0].text, "Unexpected event in calculatenA()\n\nTrace (if possible) Yes/No");
    EXPECT_EQ(t.boxes[0].owner, nullptr);
}

// A run's boxes hold its diagram's lock: no input may change the objects and rows the run holds
// while one is up.
TEST_F(Formulas, ABoxOfARunLocksItsDiagram) {
    Process *p = process("p1");
    env->closed = 0; // as the window's start-up leaves it
    for (const char *formula : {"7 / 0", "1 + 2 + 3", "$SAKNAS", "#okand 1"}) {
        SCOPED_TRACE(formula);
        deleteObjAttr(p, "F");
        row(p, "F", (std::string("=") + formula).c_str());
        t.boxes.clear();
        std::vector<int> locks;
        t.whileUp = [&](const HostBox &) { locks.push_back(env->closed); };
        calculate(p, "F");
        t.whileUp = nullptr;
        EXPECT_FALSE(locks.empty());
        for (int lock : locks) EXPECT_GT(lock, 0);
        EXPECT_EQ(env->closed, 0) << "the lock came down";
    }
}

TEST_F(Formulas, DivisionByZeroBox) {
    Process *p = process("p1");
    row(p, "N", "0");
    row(p, "D", "=7 / $N");
    EXPECT_EQ(calculate(p, "D"), "0");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(kind(t.boxes[0]), (unsigned)(Q9_MB_OK | Q9_MB_ICONEXCLAMATION));
    EXPECT_EQ(t.boxes[0].text, "Formeln '7 / $N' i attributet 'D' på rad 3 i processen 'p1'\t\nresulterade i en "
                               "division med 0.\n\nNämnaren är antingen uträknad eller angiven till 0.\n\nResultatet "
                               "för formeln är satt till 0. Detta medför att andra\nattribut som refererar till 'D' "
                               "kan ha felaktiga värden.\n\n");
    // The run goes on with 0.
    row(p, "E", "=#sum 1 $D");
    findObjAttr("D", p)->flags = 0;
    t.boxes.clear();
    EXPECT_EQ(calculate(p, "E"), "1");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - formelfel, division med 0"}));
}

TEST_F(Formulas, CancelAbandonsTheRunAndFreesItsLists) {
    const char *formulas[] = {
        "$nowhere.X",            // the reference lookup's object list
        "#sum 1 $nowhere.X 2",   // the argument list of a "#" function
        "@max $p1.A $nowhere.X", // both lists of an "@" function
        "#sum 1 $p2.X",          // functions nested across objects
        "1 + 2 + 3",             // the operator form's box
        "$p2.X + 1",             // two steps down
    };
    Process *p = process("p1");
    Process *q = process("p2");
    row(p, "A", "5");
    row(q, "X", "=#max $nowhere.Y 3");
    for (const char *f : formulas) {
        t.boxes.clear();
        deleteObjAttr(p, "F");
        row(p, "F", (std::string("=") + f).c_str());
        t.answers = {Q9_IDCANCEL, Q9_IDCANCEL};
        EXPECT_EQ(calculate(p, "F"), "<abandoned>") << f;
        EXPECT_EQ(t.boxes.size(), 1u) << f;
        // The attribute is left as it was: what it gets is the starting routine's choice.
        EXPECT_FALSE(findObjAttr("F", p)->flags & ATTR_PRESENT) << f;
        EXPECT_EQ(findObjAttr("F", p)->value, nullptr) << f;
    }
    // Nej goes on without the chain.
    t.boxes.clear();
    t.answers = {Q9_IDNO};
    EXPECT_EQ(calculate(p, "F"), "4");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Ogiltigt uttryck"}));
}

// ---- the depth limit ----------------------------------------------------------------------------

// What the starting routine of a recalculation does when a run is abandoned.
void markUncomputable(attribute *a) {
    setAttributeText(a, ATTR_TEXT_COMMENT, "Ej beräkningsbar formel");
    setAttributeText(a, ATTR_TEXT_VALUE, "***");
    a->flags |= ATTR_PRESENT;
}

TEST_F(Formulas, ChainOf255ReferencesResolvesThe256thIsTooDeep) {
    for (int length : {255, 256}) {
        t.boxes.clear();
        Process *p = process(length == 255 ? "short" : "long");
        for (int i = 0; i < length; ++i) {
            std::string column = "R" + std::to_string(i);
            row(p, column.c_str(), ("=$R" + std::to_string(i + 1)).c_str());
        }
        row(p, ("R" + std::to_string(length)).c_str(), "42");
        std::string value = calculate(p, "R0");
        if (length == 255) {
            EXPECT_EQ(value, "42");
            EXPECT_TRUE(t.boxes.empty());
            continue;
        }
        EXPECT_EQ(value, "<abandoned>");
        ASSERT_EQ(t.boxes.size(), 1u);
        EXPECT_EQ(t.boxes[0].title, "Q9 - För djup rekursion");
        EXPECT_EQ(t.boxes[0].owner, window);
        EXPECT_EQ(kind(t.boxes[0]), (unsigned)(Q9_MB_OK | Q9_MB_ICONHAND)); // no Avbryt
        markUncomputable(findObjAttr("R0", p));
        EXPECT_STREQ(findObjAttr("R0", p)->value, "***");
    }
}

// A run started while a box of another is up (the window paints) is its own: its Avbryt ends it
// alone, and the outer run goes on with what its box answered.
TEST_F(Formulas, ARunInsideABoxOfAnotherIsAbandonedAlone) {
    Process *p = process("p1");
    Process *q = process("p2");
    row(p, "B", "=$nowhere.X");
    row(p, "A", "=$B + 1");
    row(q, "X", "=$nowhere.Y");
    std::string inner;
    t.whileUp = [&](const HostBox &) {
        if (!inner.empty()) return;
        inner = "started";
        inner = calculate(q, "X");
    };
    t.answers = {Q9_IDCANCEL, Q9_IDNO}; // the inner box is answered first
    EXPECT_EQ(calculate(p, "A"), "1");
    t.whileUp = nullptr;
    EXPECT_EQ(inner, "<abandoned>");
    EXPECT_EQ(t.boxes.size(), 2u);
}

TEST_F(Formulas, CycleEndsInTheDepthBox) {
    Process *p = process("process_001");
    row(p, "A", "=$B");
    row(p, "B", "=$A");
    EXPECT_EQ(calculate(p, "A"), "<abandoned>");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].text,
              "Attributreferensen $B i formeln \"$B\"\npå rad 2 i processen \"process_001\" kunde inte "
              "evalueras.\n\nKontrollera att det inte finns några cirkulär referenskedjor.\n\nExempel "
              "på cirkulär referenskedja:\n\n\tAttribut i processen process_001\n\t\tA = $B\n\t\tB = "
              "$process_002.C\n\n\tAttribut i process process_002\n\t\tC = $D\n\t\tD = "
              "$process_001.A\n");
    // A self-reference likewise.
    t.boxes.clear();
    row(p, "S", "=$S");
    EXPECT_EQ(calculate(p, "S"), "<abandoned>");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - För djup rekursion"}));
}

// The deepest -calcdepth the options take, through every kind of frame, does not run out of
// stack: the limit holds and the run is abandoned.
TEST_F(Formulas, DeepestCalcDepthHoldsThroughEveryForm) {
    Process *p1 = process("p1");
    Process *p2 = process("p2");
    row(p1, "A", "=#sum $p2.B 0");
    row(p2, "B", "=$C + 1");
    row(p2, "C", "=@max $p1.A");
    row(p1, "CYCLE", "=$p2.D");
    row(p2, "D", "=$p1.CYCLE");
    for (const char *column : {"A", "CYCLE"}) {
        t.boxes.clear();
        attribute *a = findObjAttr(column, p1);
        refTraceStep first{nullptr, p1, findObjAttrIndex(column, p1), a, nullptr};
        char result[FORMULA_TEXT_SIZE];
        int abandoned = runFormula([&] { evaluateAttribute(result, sizeof result, 1023, p1, column, p1, &first, a); });
        EXPECT_NE(abandoned, 0) << column;
        EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - För djup rekursion"})) << column;
    }
}

// Two references into a cycle end in the depth box wherever the depth runs out: at a reference
// or at an operator form. (An operator form that ran out silently let the other branch go on,
// so the branches doubled at every level and the run never ended.)
TEST_F(Formulas, CyclesOfTwoReferencesEndAtEveryDepth) {
    const struct {
        const char *a, *b;
    } cycles[] = {{"=$B", "=$A + $A"}, {"=$B + $B", "=$A + $A"}, {"=#sum $B $B", "=$A + $A"}};
    const int depths[] = {10, 11, 12, 32, 33, 34, 255, 256, 257, 1022, 1023};
    int n = 0;
    for (const auto &c : cycles) {
        Process *p = process(("c" + std::to_string(n++)).c_str());
        attribute *a = row(p, "A", c.a);
        row(p, "B", c.b);
        for (int depth : depths) {
            t.boxes.clear();
            refTraceStep first{nullptr, p, findObjAttrIndex("A", p), a, nullptr};
            char result[FORMULA_TEXT_SIZE];
            EXPECT_NE(runFormula([&] { evaluateAttribute(result, sizeof result, depth, p, "A", p, &first, a); }), 0)
                << c.a << " / " << c.b << " at " << depth;
            EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - För djup rekursion"})) << c.a << " at " << depth;
        }
        t.boxes.clear();
        EXPECT_EQ(calculate(p, "A"), "<abandoned>") << c.a;
        EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - För djup rekursion"})) << c.a;
    }
    // The depth the option gives, even and odd.
    for (const char *line : {"-calcdepth 33", "-calcdepth 34"}) {
        std::vector<char> text(line, line + std::strlen(line) + 1);
        ASSERT_NE(initOptionHandler(text.data()), nullptr);
        ASSERT_EQ(getCalcDepth(), std::atoi(line + 11));
        Process *p = process(("o" + std::to_string(n++)).c_str());
        attribute *a = row(p, "A", "=$B + $B");
        row(p, "B", "=$A + $A");
        t.boxes.clear();
        refTraceStep first{nullptr, p, findObjAttrIndex("A", p), a, nullptr};
        char result[FORMULA_TEXT_SIZE];
        EXPECT_NE(runFormula([&] { evaluateAttribute(result, sizeof result, getCalcDepth(), p, "A", p, &first, a); }),
                  0)
            << line;
        EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - För djup rekursion"})) << line;
        freeOptions();
        setOptionDefaults();
        resetCalcDepth();
    }
}

// A value reached along many paths is worked out once in a run: thirty levels that each refer
// twice to the next are 2^29 paths, and the run keeps the value every path gives.
TEST_F(Formulas, SharedReferencesAreComputedOncePerRun) {
    Process *p = process("p1");
    const int levels = 30;
    for (int i = 1; i < levels; ++i) {
        std::string next = "$A" + std::to_string(i + 1);
        row(p, ("A" + std::to_string(i)).c_str(), ("=" + next + " + " + next).c_str());
    }
    row(p, ("A" + std::to_string(levels)).c_str(), "1");
    EXPECT_EQ(calculate(p, "A1"), "536870912");
    // The same through functions and across objects, with a box on the way shown once.
    Process *q = process("p2");
    row(q, "X", "=7 / 0");
    for (int i = 1; i < levels; ++i) {
        std::string next = "$F" + std::to_string(i + 1);
        row(p, ("F" + std::to_string(i)).c_str(), ("=#sum " + next + " " + next + " " + next).c_str());
    }
    row(p, ("F" + std::to_string(levels)).c_str(), "=#max $p2.X 1");
    t.boxes.clear();
    EXPECT_EQ(calculate(p, "F28"), "9");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - formelfel, division med 0"}));
    // Values stored between runs are taken as they stand in the next run.
    setAttributeText(findObjAttr("A30", p), ATTR_TEXT_VALUE, "2");
    EXPECT_EQ(calculate(p, "A29"), "4");
}

// A cyclic "@" formula with many references to itself, found by fuzzing: at the deepest
// -calcdepth every level used to hold its argument lists, block by block, until the allocator's
// limit ended the process. The input as the fuzzer reads it: the answers, then COLUMN:text rows
// over three processes in turn.
int g_blocksAtDepthBox = -1;
int (*g_recordedBox)(Q9Window, unsigned, const char *, const char *) = nullptr;
int blocksAtBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    if (std::strcmp(title, "Q9 - För djup rekursion") == 0) g_blocksAtDepthBox = wallocCount();
    return g_recordedBox(owner, flags, title, text);
}

TEST_F(Formulas, CyclicAtFunctionStaysWithinTheAllocatorsBudget) {
    const char *hex = "c13a350a3a3d406d617f29b243203124703120322470312e4b202470322e372024202470322e372f35203124703120"
                      "3224202470322e37202f35203020332a2031201a3124703120322470202470322e37202f35206031247031203224"
                      "202470322e37202f352030";
    std::string input;
    for (const char *h = hex; h[0] && h[1]; h += 2) input += (char)std::stoi(std::string(h, 2), nullptr, 16);
    Process *objects[3] = {process("p1"), process("p2"), process("p3")};
    std::vector<std::pair<Process *, std::string>> formulas;
    std::string rows = input.substr(1);
    for (size_t start = 0, n = 0; start <= rows.size(); ++n) {
        size_t end = std::min(rows.find('\n', start), rows.size());
        std::string line = rows.substr(start, end - start);
        start = end + 1;
        size_t colon = line.find(':');
        std::string column = colon == std::string::npos ? "C" + std::to_string(n) : line.substr(0, colon);
        std::string text = colon == std::string::npos ? line : line.substr(colon + 1);
        row(objects[n % 3], column.c_str(), text.c_str());
        if (text[0] == '=') formulas.push_back({objects[n % 3], column});
    }
    ASSERT_EQ(formulas.size(), 1u);
    Process *p = formulas[0].first;
    attribute *a = findObjAttr(formulas[0].second.c_str(), p);
    Q9Host h = host();
    g_recordedBox = h.messageBox;
    h.messageBox = blocksAtBox;
    setHost(h);
    const int before = wallocCount();
    refTraceStep first{nullptr, p, findObjAttrIndex(a->column, p), a, nullptr};
    char result[7];
    int abandoned = 0;
    try {
        abandoned = runFormula([&] { evaluateAttribute(result, sizeof result, 1023, p, a->column, p, &first, a); });
    } catch (const HostExit &e) {
        ADD_FAILURE() << "the process ended with " << e.code;
    }
    h.messageBox = g_recordedBox;
    setHost(h);
    EXPECT_NE(abandoned, 0);
    // Each level asks about its reference that finds no key, then the depth box ends the run.
    const std::vector<std::string> shown = titles();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Q9 - För djup rekursion");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Q9 - För djup rekursion"), 1);
    // A few blocks a level at most, far from the limit with a diagram at the reader's limits.
    EXPECT_GE(g_blocksAtDepthBox, before);
    EXPECT_LT(g_blocksAtDepthBox - before, 3 * 1023);
}

// ---- every result buffer is written -------------------------------------------------------------

TEST_F(Formulas, EveryPathWritesTheResult) {
    Process *p = process("p1");
    attribute *empty = newAttribute();
    empty->row = 5;
    attribute *stale = row(p, "V", "9");
    stale->flags = 0; // a value without its flag, and no formula
    refTraceStep first{nullptr, p, 1, empty, nullptr};
    char result[32];
    auto fresh = [&] { std::memset(result, 'X', sizeof result); };

    // No depth left: the operator form ends the run with the depth box, as a reference does.
    fresh();
    EXPECT_NE(runFormula([&] { calculatenA(result, "1 + 2", sizeof result, 1, p, "F", p, &first); }), 0);
    EXPECT_STREQ(result, "");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Q9 - För djup rekursion"}));
    t.boxes.clear();
    runFormula([&] {
        fresh();
        evaluatenA(result, "no reference", sizeof result, 10, p, "F", p, &first);
        EXPECT_STREQ(result, "");
        fresh();
        evaluateAttribute(result, sizeof result, 10, p, "F", p, &first, empty);
        EXPECT_STREQ(result, "");
        fresh();
        evaluateAttribute(result, sizeof result, 10, p, "F", p, &first, stale);
        EXPECT_STREQ(result, "9");
        fresh();
        evaluateHashFunction(result, "#", sizeof result, 10, p, "F", p, &first);
        EXPECT_STREQ(result, "");
    });
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Calculation error");
    EXPECT_EQ(t.boxes[0].text,
              "An attribute with neither value or formula was found.\nThis calculation cannot be trusted");
    freeAttribute(empty);
}

TEST_F(Formulas, LongTextsAreCut) {
    Process *p = process("p1");
    row(p, "LONG", ("=" + std::string(3000, 'x')).c_str());
    EXPECT_EQ(calculate(p, "LONG"), std::string(FORMULA_TEXT_SIZE - 1, 'x'));
    // A small result buffer takes what fits.
    attribute *a = findObjAttr("LONG", p);
    refTraceStep first{nullptr, p, 1, a, nullptr};
    char small[8];
    runFormula([&] { calculateAttribute(&first, small, sizeof small, p); });
    EXPECT_STREQ(small, "xxxxxxx");
    // Object and key parts of 128 characters or more are not taken.
    row(p, "OBJ", ("=$" + std::string(200, 'o') + ".X").c_str());
    row(p, "KEY", ("=$p1." + std::string(200, 'k')).c_str());
    t.boxes.clear();
    EXPECT_EQ(calculate(p, "OBJ"), "");
    EXPECT_EQ(calculate(p, "KEY"), "");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Ogiltigt uttryck", "Ogiltigt uttryck"}));
}

// ---- the record after a calculation -------------------------------------------------------------

TEST_F(Formulas, UnsoundRecordPanicsOnlyWithDebug) {
    Process *p = process("p1");
    attribute *a = row(p, "F", "=1 + 1");
    a->flags = 4; // a bit no row uses
    EXPECT_EQ(calculate(p, "F"), "2");
    EXPECT_EQ(panicCount(), 0);
    a->flags = 0;
    a->row = 0;
    gOptions.debug.current = 1;
    try {
        calculate(p, "F");
        ADD_FAILURE() << "no panic";
    } catch (const HostExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    gOptions.debug.current = 0;
    EXPECT_EQ(titles(), (std::vector<std::string>{"System panic"}));
    resetPanicCounter();
}

// ---- the cleanup stack and the calculation depth ------------------------------------------------

std::vector<int> g_freed;
void recordFree(void *p) { g_freed.push_back(*static_cast<int *>(p)); }

// What a run relies on: every registered free runs once, the popped one at its pop and the rest
// oldest first when the stack goes, however many were registered.
TEST_F(Formulas, CleanupStack) {
    std::vector<int> tags(200);
    for (int i = 0; i < (int)tags.size(); ++i) tags[i] = i;
    g_freed.clear();
    EXPECT_EQ(popCleanup(0), 0); // no stack
    initCleanupStack();
    EXPECT_EQ(cleanupCount(), 0);
    initCleanupStack(); // a second one: panic, the first stays
    EXPECT_EQ(panicCount(), 1);
    resetPanicCounter();
    std::vector<int> ids;
    for (int &tag : tags) ids.push_back(pushCleanup(&tag, recordFree));
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
    EXPECT_EQ(cleanupCount(), (int)tags.size());
    EXPECT_EQ(popCleanup(ids[1]), 1);
    EXPECT_EQ(popCleanup(ids[1]), 0);
    EXPECT_EQ(g_freed, std::vector<int>{1});
    EXPECT_EQ(pushCleanup(&tags[0], nullptr), ids.back() + 1); // no free: nothing runs for it
    freeCleanupStack();
    std::vector<int> expected{1, 0};
    for (int i = 2; i < (int)tags.size(); ++i) expected.push_back(i);
    EXPECT_EQ(g_freed, expected);
    EXPECT_EQ(cleanupCount(), -1);
    freeCleanupStack(); // without a stack: nothing
    EXPECT_EQ(g_freed.size(), tags.size());
    // Ids keep rising across stacks.
    initCleanupStack();
    EXPECT_GT(pushCleanup(&tags[0], nullptr), ids.back() + 1);
    freeCleanupStack();
}

TEST_F(Formulas, CalcDepthIsSetOnce) {
    EXPECT_EQ(getCalcDepth(), 256);
    setCalcDepth(256);
    setCalcDepth(1023);
    EXPECT_EQ(panicCount(), 0);
    EXPECT_EQ(getCalcDepth(), 1023);
    setCalcDepth(20); // changed a second time: panic, set all the same
    EXPECT_EQ(panicCount(), 1);
    EXPECT_EQ(getCalcDepth(), 20);
    panicsExpected = 1;
}

} // namespace
