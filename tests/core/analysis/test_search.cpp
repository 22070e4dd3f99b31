// The search expression language: tokens, grouping, text comparisons, missing columns, the
// constant on the right, patterns, and every error text byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/search.h"
#include "list/alloc.h"
#include "list/los.h"
#include "test_host.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Kept = std::vector<int>;
using Texts = std::vector<std::string>;

// A row's index here is the number used in the expected Kept lists. The gaps matter: row 2 has no
// ID, row 3 has neither X nor V, and row 4 has a TOM slot without an equals sign.
const Rows kRows = {
    {"BETECKNING=Slipning och polering", "ID=7", "X=a", "V=abXcd"},
    {"BETECKNING=Slipning", "ID=Slipning", "X=b", "V=abcd"},
    {"BETECKNING=Fräsning", "N=9", "X=a", "V=abc"},
    {"BETECKNING=", "N=10", "N2=10.0"},
    {"ID=x", "TOM", "BETECKNING=Ärende"},
};

const std::string H = std::string(searchHelpTail);

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before any list exists, so TearDown can demand that every block is back.
        before = wallocCount();
        errors = los_create(4);
        setSearchErrorList(errors);
        setColumnChecker(nullptr);
        rows = createlist(8);
        for (const auto &r : kRows) {
            Q9List *row = los_create(4);
            for (const auto &s : r) los_appendCopy(row, s.c_str());
            appendlist(rows, row);
        }
        result = createlist(8);
    }
    void TearDown() override {
        // Withdrawn before the list is freed below, or the search code would keep a pointer to
        // freed memory.
        setSearchErrorList(nullptr);
        setColumnChecker(nullptr);
        los_freeDeep(errors);
        for (uint32_t i = 0; i < rows->count; ++i) los_freeDeep(static_cast<Q9List *>(rows->elements[i]));
        listfree(rows);
        // The result only points at rows already freed above, so it must not be freed deeply.
        listfree(result);
        EXPECT_EQ(wallocCount(), before);
    }
    // Texts from the previous search are shifted out and freed first, so errorTexts() speaks for
    // the latest expression alone. `result` is not emptied here: consecutive cases expect just
    // their own rows, so searchRows must start it afresh.
    Kept search(const std::string &expression) {
        while (errors->count) wfree(los_shift(errors));
        searchRows(result, rows, expression.c_str());
        Kept kept;
        // Rows are matched by pointer, so a copied row would count as not kept. The indexes follow
        // the order of the result, which the cases thereby check too.
        for (uint32_t i = 0; i < result->count; ++i)
            for (uint32_t j = 0; j < rows->count; ++j)
                if (result->elements[i] == rows->elements[j]) kept.push_back((int)j);
        return kept;
    }
    Texts errorTexts() const {
        Texts t;
        for (uint32_t i = 0; i < errors->count; ++i) t.push_back(static_cast<const char *>(errors->elements[i]));
        return t;
    }

    Q9List *errors = nullptr, *rows = nullptr, *result = nullptr;
    int before = 0;
};

} // namespace

// For `$N > 10` row 2 is kept because the byte "9" is above "1", while row 3 equals "10" and is
// not. `b < $X` is evaluated as `$X < b`: the sides change places but the operator stays as
// written. The Ä case needs bytes compared as unsigned.
TEST_F(Search, ComparisonsAreByteWiseTextComparisons) {
    struct {
        const char *expression;
        Kept kept;
    } cases[] = {
        {"$BETECKNING = 'Slipning och polering'", {0}},
        {"$BETECKNING = $ID", {1}},
        {"$N > 10", {2}}, // "9" sorts after "10"
        {"$N = 10", {3}},
        {"$N2 = 10", {}}, // 10.0 is not 10
        {"$N >= 9", {2}},
        {"$N => 9", {2}},
        {"$N <= 10", {3}},
        {"$X < b", {0, 2}},
        {"$X ^= a", {0, 2}},
        {"$V $= cd", {0, 1}},
        {"$V ~= bX", {0}},
        {"$BETECKNING > Z", {4}}, // Ä is a byte above the ASCII letters
        {"$BETECKNING = ''", {3}},
        {"b < $X", {0, 2}}, // the constant is always on the right
        {"b > $X", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(search(c.expression), c.kept) << c.expression;
        EXPECT_EQ(errorTexts(), Texts{}) << c.expression;
    }
}

// A row without the left column fails the =, <, ^= and * tried here but passes != against a
// constant: rows 3 and 4 have no X, so `$X != a` keeps them beside row 1. The TOM slot without an
// equals sign counts as absent too.
TEST_F(Search, MissingColumns) {
    struct {
        const char *expression;
        Kept kept;
    } cases[] = {
        {"$X = a", {0, 2}},  {"$X != a", {1, 3, 4}}, {"$X < z", {0, 1, 2}}, {"$X ^= ''", {0, 1, 2}},
        {"$X *", {0, 1, 2}}, {"$TOM *", {}},           {"$TOM != a", {0, 1, 2, 3, 4}},
        {"$X != $NOPE", {}}, // the right column missing: never taken, also by !=
    };
    for (const auto &c : cases) {
        EXPECT_EQ(search(c.expression), c.kept) << c.expression;
        EXPECT_EQ(errorTexts(), Texts{}) << c.expression;
    }
}

// & and | have equal rank. In the first case X = b or a gives rows 0, 1 and 2, and N = 9 then
// leaves row 2; with & binding tighter the answer would be 1 and 2. `!` covers just the comparison
// after it. In a pattern % may also match nothing, so "abcd" fits ab%cd.
TEST_F(Search, AndAndOrGroupFromTheLeftAndNotBindsTighter) {
    struct {
        const char *expression;
        Kept kept;
    } cases[] = {
        {"$X = b | $X = a & $N = 9", {2}},           // (b or a) and 9
        {"$N = 9 & $X = a | $X = b", {1, 2}},        // (9 and a) or b
        {"! $X = a", {1, 3, 4}},
        {"! $X = a & $N = 9", {}},                   // (not a) and 9
        {"$X = b | ( $X = a & $N = 9 )", {1, 2}},
        {"$V ~= $X & $X = a", {0, 2}},               // a two-column ~= then & is evaluated in full
        {"$V %= ab%cd", {0, 1}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(search(c.expression), c.kept) << c.expression;
        EXPECT_EQ(errorTexts(), Texts{}) << c.expression;
    }
}

// An error met while rows are being tested ends the search, so it is listed once, not per row,
// with `stop` after it. Rows kept before it remain: `$ID != $X` has taken 0 and 1 when row 2,
// without ID, ends it. `$V %= abcd` fails this way because its pattern has no %.
TEST_F(Search, ErrorTextsByteForByte) {
    const std::string stop = "Sökningen avbryts\n";
    const std::string pattern = "'%='-operatorn (%=) måste följas av något att jämföra med\n";
    const std::string contains = "'~='-operatorn (~=) måste följas av något att jämföra med\n";
    // Shared by the = and <= cases, between the echoed expression and H. Its operator list has no
    // *, unlike the one in searchSyntaxHelp.
    std::string operatorHelp =
        "innehåller en felaktig kombination operatorer och data\n\nKorrekt syntax är:\n\tsök $<kolumnnamn> "
        "<rel-operator> {<data_utan_blanka>, '<data med blanka>', $<kolumnnamn>}   \t\ndär \n\t spetsparenteserna i "
        "<...> innebär att ... repesenterar symbolisk information \n\t klamrarna i { ord-1, ord-2, ...} innebär att "
        "exakt en av ord-1, ord-2, ... får förekomma\noch \n\t kolumn är { <ett kolumnnamn på din rapport> }\n\t "
        "rel-operator är en av { <, <=, =, ^=, ~=, %=, >=, >, != }\nExempel:\n\t sök $BETECKNING = 'Slipning och "
        "polering' \n\t sök $BETECKNING = $ID \n\n\n";
    struct {
        const char *expression;
        Kept kept;
        Texts errors;
    } cases[] = {
        {"$X='a'", {}, {"Syntaxfel: Okänd operator (='): \n"}},
        {"$X = 'a'", {0, 2}, {}}, // with blanks it works
        {"($X = a)", {}, {searchSyntaxHelp}}, // "($" is a parenthesis; X is left over
        {"$X\t= a", {}, {"Syntaxfel: okänd storhet: \t="}},
        {"$ = a", {}, {"Syntaxfel: substitutionsoperatorn ($) måste följas av ett kolumnnamn\n"}},
        {"$X = ", {}, {"Syntaxfel vid likhets-operatorn (=)\n\nUttrycket\n\t$X = \n\n" + operatorHelp + H}},
        {"$X <= ", {}, {"Syntaxfel vid mindre-än-eller-likamed--operatorn (<=)\n\nUttrycket\n\t$X <= \n\n" + operatorHelp + H}},
        {"a *", {}, {"existenssoperatorn (*) ska föregås av ett $<kolumnnamn>\n"}},
        {"$X %=", {}, {pattern}},
        {"$V %= abcd", {}, {pattern, stop}},
        {"$ID ~= $X", {}, {contains, stop}}, // the left column is missing on row 2
        {"$ID != $X", {0, 1}, {"Felaktig sökning\n", stop}},
        {"$X &", {}, {"Felaktigt uttryck: \n\n\t $X & \n\n\noch-operatorn (&) ska ha två logiska uttryck som "
                      "operander,\nett till vänster om operatorn och ett till höger om operatorn", stop}},
        {"$X = a |", {}, {"Felaktigt uttryck: \n\n\t $X = a | \n\n\neller-operatorn (|) ska ha två logiska uttryck "
                          "som operander,\nett till vänster om operatorn och ett till höger om operatorn", stop}},
        {"!", {}, {"Felaktigt uttryck: \n\n\t ! \n\n\nnegerings-operatorn (!) ska ha ett logiska uttryck som "
                   "operand,\ntill höger om operatorn", stop}},
        {"", {}, {"Felaktigt sökuttryck:\t\t\t\n\n\t\t\t\t\n\nSökningen avbryts\n\n" + H, stop}},
        {"$X = a $N = 9", {}, {"Felaktigt sökuttryck:\t\t\t\n\n\t$X = a $N = 9\t\t\t\n\nSökningen avbryts\n\n" + H, stop}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(search(c.expression), c.kept) << c.expression;
        EXPECT_EQ(errorTexts(), c.errors) << c.expression;
    }
    // The general syntax help, as it stands.
    EXPECT_EQ(std::string(searchSyntaxHelp),
              "Syntaxfel\nKorrekt syntax är:\n\tsök $<kolumnnamn> <operator> {<data_utan_blanka>, '<data med blanka>', "
              "$<kolumnnamn>}   \t\ndär \n\t spetsparenteserna i <...> innebär att ... repesenterar symbolisk "
              "information \n\t klamrarna i { ord-1, ord-2, ...} innebär att exakt en av ord-1, ord-2, ... får "
              "förekomma\noch \n\t kolumn är { <ett kolumnnamn på din rapport> }\n\t operator är en av { <, <=, =, "
              "^=, ~=, %=, >=, >, !=, * }\nExempel:\n\t sök $BETECKNING = 'Slipning och polering'\n\n\n" + H);
    // The cases above build their expected texts from H itself and would pass whatever it held, so
    // its wording is pinned here.
    EXPECT_EQ(H, "För mer information stäng detta fönster, placera pekdonets markören över inskrivningsrutan för  \t\n"
                 "kommandon och tryck på F1. Du får då upp hjälpavsnittet \"Kommandoinmatning och dess historik\".\t\n"
                 "I avdelningen \"Se också\" väljer du länken: Kommandot \"sök\" \n");
}

// The checker gets the bare name without the $, and a nonzero answer accepts it. NOPE now gives
// one text without "Sökningen avbryts", where MissingColumns, with no checker set, let it through.
TEST_F(Search, TheColumnCheckerRefusesUnknownNames) {
    setColumnChecker([](const char *name) { return (int)(std::string(name) == "X" || std::string(name) == "N"); });
    EXPECT_EQ(search("$X = a & $N = 9"), Kept{2});
    EXPECT_EQ(search("$NOPE = 1"), Kept{});
    EXPECT_EQ(errorTexts(), Texts{"Syntaxfel: okänt kolumnnamn \"NOPE\"\n\nI uttrycket\n\t$NOPE = 1\n\nmatchar inte "
                                  "antalet operatorer och operander varandra eller \t \ninnehåller uttrycket en "
                                  "felaktig kombination operatorer och data \t \n"});
}

// On kRows the same expression reports two errors. searchRows is called directly because search()
// works on the fixture's rows.
TEST_F(Search, AnEmptyExpressionOnNoRowsGivesNothingAndNoError) {
    Q9List *none = createlist(1);
    searchRows(result, none, "");
    EXPECT_EQ(result->count, 0u);
    EXPECT_EQ(errors->count, 0u);
    listfree(none);
}

// The 101 words, the 256 characters and the 1024 characters are each one past their limit. The 300
// quoted parentheses form one word, so the word limit answers and not the one on parts.
TEST_F(Search, LimitsAreRefusedWithTextsOfTheirOwnAndTheNextSearchIsRight) {
    std::string parens, deep;
    for (int i = 0; i < 150; ++i) parens += "( ";
    for (int i = 0; i < 101; ++i) deep += "a ";
    struct {
        std::string expression;
        const char *error;
    } cases[] = {
        {parens + "$X = a", "Sökuttrycket har för många delar i följd (högst 100)\n"},
        {deep, "Sökuttrycket har för många delar i följd (högst 100)\n"},
        {"$X = " + std::string(256, 't'), "Syntaxfel: ett ord i uttrycket är längre än 255 tecken\n"},
        {"'" + std::string(300, '(') + "'", "Syntaxfel: ett ord i uttrycket är längre än 255 tecken\n"},
        {std::string(1024, 'x'), "Sökuttrycket är längre än 1023 tecken\n"},
        {std::string(5000, 'x'), "Sökuttrycket är längre än 1023 tecken\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(search(c.expression), Kept{}) << c.expression.substr(0, 40);
        ASSERT_EQ(errors->count, 1u) << c.expression.substr(0, 40);
        // rfind from position 0 matches only at the very start, so text after the expected part is
        // not compared.
        EXPECT_EQ(errorTexts()[0].rfind(c.error, 0), 0u) << errorTexts()[0];
    }
    // 255 characters is the longest word accepted: no row matches, but no error comes either.
    EXPECT_EQ(search("$X = " + std::string(255, 't')), Kept{});
    EXPECT_EQ(errors->count, 0u);
    EXPECT_EQ(search("$X = a"), (Kept{0, 2}));
}

// Pattern, !, & and | together must leave the block count unchanged. The second search adds one
// block for each of its two texts, which TearDown frees.
TEST_F(Search, ASearchAllocatesOnlyItsResultsAndErrors) {
    int blocks = wallocCount();
    search("$X = a | $N = 9 & ! $V %= ab%cd");
    EXPECT_EQ(wallocCount(), blocks);
    search("$X &");
    EXPECT_EQ(wallocCount(), blocks + 2); // the error and "Sökningen avbryts"
}
