// XML export of generated diagrams: the document that works out the diagram's formulas once
// where they evaluate alike is byte for byte the document of the per-object fresh evaluation
// (every formula forgotten before each object), with the same boxes in the same order and the
// same values, flags and comments left behind; for chains, references across objects forward
// and back, cycles, too deep chains, errors of every kind, duplicate IDs and long texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frame/utility.h"
#include "list/los.h"
#include "model/attribute.h"
#include "frame/calcdepth.h"
#include "formula/formula.h"
#include "formula/formula_sizes.h"
#include "model/object_utility.h"
#include "output/xml.h"
#include "test_output_fixture.h"

namespace {

enum Shape {
    SHAPE_LEVELS,      // references only to rows of lower levels: no cycle, shallow
    SHAPE_CHAIN,       // each object's row refers to the object before: long chains
    SHAPE_ERRORS,      // as levels, with boxes sprinkled in
    SHAPE_CYCLES,      // as levels, with references that may close a cycle
    SHAPE_DUPLICATES,  // as levels, some objects sharing an "ID", some texts too long to fit
    SHAPE_COUNT
};

struct Case {
    unsigned seed;
    Shape shape;
};

class AlikeDiagram : public OutputTest {
protected:
    // Process k on a grid of 16 columns: room for a full object table.
    Process *gridProcess(int k) {
        const int32_t x = 20 + (k % 16) * 110, y = 20 + (k / 16) * 80;
        return process(("p" + std::to_string(k)).c_str(), x, y, x + 80, y + 50);
    }
};

class XmlAlike : public AlikeDiagram, public ::testing::WithParamInterface<unsigned> {
protected:
    struct Outcome {
        std::string document;
        std::vector<std::string> boxes;
        std::vector<std::string> rows; // every row: flags, value and comment
        int alike = -1;
    };

    // The diagram of the seed; the same seed builds the same diagram.
    void build(unsigned seed, Shape shape) {
        freshDiagram();
        std::mt19937 random(seed);
        auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
        const int objects = shape == SHAPE_CHAIN ? 40 + pick(200) : 3 + pick(30);
        const int rowsEach = shape == SHAPE_CHAIN ? 2 : 2 + pick(7);
        std::vector<Q9Obj *> made{border};
        for (int k = 0; k < objects; ++k) made.push_back(gridProcess(k));
        if (shape == SHAPE_DUPLICATES)
            for (int k = 0; k < 2; ++k) {
                Q9Obj *o = made[1 + (std::size_t)pick(objects)];
                setAttributeText(findObjAttr("ID", o), ATTR_TEXT_VALUE, "p0");
            }
        const auto id = [&](std::size_t o) { return std::string(getObjAttrValue("ID", made[o])); };
        // Every row has a level; a formula refers to rows of lower levels, or, in the shapes
        // that ask for trouble, anywhere.
        std::vector<std::vector<int>> level(made.size());
        for (auto &l : level)
            for (int r = 0; r < rowsEach; ++r) l.push_back(pick(5));
        for (std::size_t o = 0; o < made.size(); ++o) {
            for (int r = 0; r < rowsEach; ++r) {
                const std::string column = "A" + std::to_string(r);
                std::string text;
                if (shape == SHAPE_CHAIN) {
                    text = r == 0 ? (o <= 1 ? "1" : "=$" + id(o - 1) + ".A0 + 1") : "=#sum $A0 $" + id(o / 2) + ".A0";
                } else if (level[o][(std::size_t)r] == 0) {
                    static const char *const values[] = {"0", "7", "-3", "abc", "", "12x", "+0"};
                    text = values[pick(7)];
                    if (shape == SHAPE_DUPLICATES && !pick(6)) text = std::string(300, '9');
                } else {
                    // A row of a lower level (or any row where trouble is wanted), in this object
                    // or another, before or after this one in the table.
                    auto operand = [&]() {
                        for (int tries = 0; tries < 20; ++tries) {
                            const std::size_t to = pick(2) ? o : 1 + (std::size_t)pick(objects);
                            const int at = pick(rowsEach);
                            const bool lower = level[to][(std::size_t)at] < level[o][(std::size_t)r];
                            const std::string key = "A" + std::to_string(at);
                            if (lower || (shape == SHAPE_CYCLES && !pick(3))) return to == o ? "$" + key : "$" + id(to) + "." + key;
                        }
                        return std::string("5");
                    };
                    switch (pick(shape == SHAPE_ERRORS ? 12 : 8)) {
                    case 0: text = "=" + operand() + " + " + operand(); break;
                    case 1: text = "=" + operand() + " * 3"; break;
                    case 2: text = "=" + operand(); break;
                    case 3: text = "=#sum " + operand() + " " + operand() + " 2"; break;
                    case 4: text = "=#max " + operand() + " " + operand(); break;
                    case 5: text = "=@max " + operand() + " " + operand(); break;
                    case 6: text = "=" + operand() + " = " + operand(); break;
                    case 7: text = "=" + operand() + " / 4"; break;
                    case 8: text = "=" + operand() + " / " + operand(); break; // may divide by 0
                    case 9: text = "=$nobody.A0 + 1"; break;
                    case 10: text = "=#foo " + operand(); break;
                    default: text = "=" + operand() + " + 1 + 2"; break; // malformed
                    }
                }
                row(made[o], column.c_str(), text.c_str());
                if (text[0] == '=' && !pick(5)) { // a stale value from an earlier run
                    attribute *a = findObjAttr(column.c_str(), made[o]);
                    a->flags |= ATTR_PRESENT;
                    setAttributeText(a, ATTR_TEXT_VALUE, "999");
                }
            }
        }
    }

    Outcome outcome(std::string document) {
        Outcome out;
        out.document = std::move(document);
        for (const HostBox &b : host.boxes) out.boxes.push_back(b.title + "|" + b.text);
        for (int32_t i = 0; i < env->nextObj; ++i) {
            const Q9List *list = env->objTab[i] ? getQ9ObjAttr(env->objTab[i]) : nullptr;
            for (uint32_t k = 0; list && k < list->count; ++k) {
                const attribute *a = static_cast<const attribute *>(list->elements[k]);
                out.rows.push_back(std::to_string(a->flags) + "|" + (a->value ? a->value : "<none>") + "|" +
                                   (a->comment ? a->comment : "<none>"));
            }
        }
        return out;
    }

    // The same boxes answered alike in both exports: Ja, Nej and Avbryt from the seed.
    void answers(unsigned seed) {
        host.boxes.clear();
        host.answers.clear();
        std::mt19937 random(seed * 7u + 1u);
        static const int kAnswers[] = {Q9_IDNO, Q9_IDYES, Q9_IDCANCEL, Q9_IDNO};
        for (int i = 0; i < 2000; ++i) host.answers.push_back(kAnswers[random() % 4]);
    }

    // The export as it was: every formula of the diagram forgotten before each object and the
    // object's attributes converted to a row, which computes and stores their formulas.
    Outcome perObject(unsigned seed, Shape shape) {
        build(seed, shape);
        answers(seed);
        StringSink s;
        xmlPuts(&s.sink, "<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>");
        xmlLineEnd(&s.sink);
        xmlPuts(&s.sink, "<diagram>");
        xmlLineEnd(&s.sink);
        for (int32_t i = 0; i < env->nextObj; ++i) {
            Q9Obj *o = env->objTab[i];
            if (o->id == MARGIN_Q9) continue;
            xmlWriteObjectStart(o, &s.sink);
            if (get_object_role_record(o))
                xmlWriteProperties(o, &s.sink);
            else
                xmlWriteTextProperties(o, &s.sink);
            xmlWriteCoordinates(o, &s.sink);
            xmlWriteConnections(o, &s.sink);
            invalidateFormulaAttrs(env->objTab, env->nextObj);
            Q9List *scratch = lons_create(10);
            convertAttributes(scratch, getQ9ObjAttr(o), o);
            lons_freeDeep(scratch);
            xmlWriteAttributes(o, &s.sink);
            xmlWriteObjectEnd(o, &s.sink);
        }
        xmlPuts(&s.sink, "</diagram>");
        xmlLineEnd(&s.sink);
        EXPECT_EQ(xmlFlush(&s.sink), 1);
        return outcome(s.text);
    }

    Outcome exported(unsigned seed, Shape shape) {
        build(seed, shape);
        const int alike = formulasEvaluateAlike(env);
        answers(seed);
        Outcome out = outcome(exportText());
        out.alike = alike;
        return out;
    }
};

} // namespace

TEST_P(XmlAlike, TheDocumentIsThatOfAFreshEvaluationPerObject) {
    const unsigned seed = GetParam();
    const Shape shape = (Shape)(seed % SHAPE_COUNT);
    const Outcome reference = perObject(seed, shape);
    const Outcome fast = exported(seed, shape);
    EXPECT_EQ(fast.document, reference.document) << "seed " << seed;
    EXPECT_EQ(fast.boxes, reference.boxes) << "seed " << seed;
    EXPECT_EQ(fast.rows, reference.rows) << "seed " << seed;
    // Shallow diagrams without trouble are worked out once; any box rules it out.
    if (shape == SHAPE_LEVELS) {
        EXPECT_EQ(fast.alike, 1) << "seed " << seed;
    }
    if (!reference.boxes.empty()) {
        EXPECT_EQ(fast.alike, 0) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, XmlAlike, ::testing::Range(0u, 150u));

class FormulasAlike : public AlikeDiagram {};

// Where formulasEvaluateAlike draws its lines, each case beside its neighbour on the other side.
TEST_F(FormulasAlike, OnlyWithoutBoxesCyclesOrDeepChains) {
    struct {
        const char *formula; // of p0's row B; its A is "4", p1 has C = 9
        int alike;
    } cases[] = {
        {"=$A + 1", 1},        {"=$p1.C / 3", 1}, {"=$p1.C / 0", 0},     {"=$A / $p1.C", 0}, {"=$p1.D", 0},
        {"=$nobody.C", 0},     {"=$B", 0},        {"=$A + 1 + 2", 0},    {"=$A+$B", 0},      {"=#sum $A $p1.C", 1},
        {"=#foo $A", 0},       {"=@max $p1.C $A", 1}, {"=@min", 1},      {"=text", 1},
    };
    for (const auto &c : cases) {
        freshDiagram();
        Process *p0 = gridProcess(0), *p1 = gridProcess(1);
        row(p0, "A", "4");
        row(p0, "B", c.formula);
        row(p1, "C", "9");
        EXPECT_EQ(formulasEvaluateAlike(env), c.alike) << c.formula;
    }
    // Each link of a chain across objects uses two levels of depth: a short chain settles, one
    // that comes near the limit does not.
    for (const int length : {20, 80}) {
        freshDiagram();
        for (int k = 0; k < length; ++k)
            row(gridProcess(k), "A", k == 0 ? "1" : ("=$p" + std::to_string(k - 1) + ".A + 1").c_str());
        EXPECT_EQ(formulasEvaluateAlike(env), length == 20 ? 1 : 0) << length;
    }
}

namespace {
// The check as first written, a row at a time from the texts: names found by a scan of the
// list, objects by a scan of the object table, pieces split from copies.
struct PlainCheck {
    enum { HALF = CALC_DEPTH_DEFAULT / 2, UNSEEN = -1, ON_PATH = -2 };
    Env *env;
    std::map<std::pair<int32_t, int32_t>, int> depth; // (object, row): ON_PATH or its depth
    bool unsettled = false;

    int fail() {
        unsettled = true;
        return HALF;
    }
    const Q9List *listOf(int32_t i) const {
        Q9Obj *o = env->objTab[i];
        return o && objectAttributeSlot(o) ? getQ9ObjAttr(o) : nullptr;
    }
    static int32_t number(const char *text) {
        int32_t v = 0;
        scanInt32(text, &v);
        return v;
    }
    static bool known(const char *name, bool hash) {
        return !std::strcmp(name, "max") || !std::strcmp(name, "min") ||
               (hash && (!std::strcmp(name, "sum") || !std::strcmp(name, "cnt")));
    }

    int row(int32_t object, int32_t index, int used) {
        const Q9List *list = listOf(object);
        const attribute *a = list && index >= 0 && (uint32_t)index < list->count
                                 ? static_cast<const attribute *>(list->elements[index])
                                 : nullptr;
        if (!a || !a->formula) return 0;
        const auto at = depth.find({object, index});
        if (at != depth.end() && at->second >= 0) return at->second;
        if (at != depth.end() || used >= HALF) return fail();
        depth[{object, index}] = ON_PATH;
        const int uses = formula(object, a->formula, used);
        if (uses >= HALF) return fail();
        depth[{object, index}] = uses;
        return uses;
    }
    int reference(int32_t object, const char *text, int used) {
        const char *key = text + 1;
        const int own = findAttribute(key, listOf(object));
        if (own >= 0) return 1 + row(object, own, used + 1);
        const char *dot = std::strchr(key, '.');
        if (!dot || (std::size_t)(dot - key) >= FORMULA_PART_SIZE || std::strlen(dot + 1) >= FORMULA_PART_SIZE)
            return fail();
        const std::string id(key, dot);
        Q9List *found = lons_create(4);
        findObjectById(found, id.c_str(), env->objTab, envObjectCount(env));
        Q9Obj *target = found->count == 1 ? static_cast<Q9Obj *>(found->elements[0]) : nullptr;
        lons_free(found);
        int32_t at = -1;
        for (int32_t i = 0; target && i < envObjectCount(env) && at < 0; ++i)
            if (env->objTab[i] == target) at = i;
        const int index = target ? findAttribute(dot + 1, getQ9ObjAttr(target)) : -1;
        if (index < 0 || at < 0) return fail();
        return 1 + row(at, index, used + 1);
    }
    int formula(int32_t object, const char *text, int used) {
        std::vector<char> copy(FORMULA_TEXT_SIZE);
        std::vector<char *> pieces(FORMULA_TEXT_SIZE);
        if (isBinaryFormula(text)) {
            copyBounded(copy.data(), FORMULA_OPERAND_SIZE, text);
            if (splitAtChar(copy.data(), pieces.data(), 4, ' ') != 3 || !pieces[1][0] ||
                !std::strchr("+-*/%=", pieces[1][0]))
                return fail();
            if (pieces[1][0] == '/' && (pieces[2][0] == '$' || number(pieces[2]) == 0)) return fail();
            int uses = 0;
            for (int i = 0; i < 3; i += 2)
                if (pieces[i][0] == '$') uses = std::max(uses, reference(object, pieces[i], used + 1));
            return 1 + uses;
        }
        if (text[0] == '$') return reference(object, text, used);
        if (text[0] != '#' && text[0] != '@') return 0;
        const bool hash = text[0] == '#';
        const int length = (int)std::strlen(text);
        copyBounded(copy.data(), copy.size(), text);
        const int count = splitArgumentsInPlace(copy.data(), pieces.data(),
                                                hash ? FORMULA_HASH_ARGUMENTS : std::min(length > 0 ? length : 1, (int)FORMULA_TEXT_SIZE));
        if (count <= 1) return 0;
        if (!known(pieces[0] + 1, hash)) return fail();
        int uses = 0;
        for (int i = 1; i < count && !unsettled; ++i)
            if (pieces[(std::size_t)i][0] == '$') uses = std::max(uses, reference(object, pieces[(std::size_t)i], used));
        return uses;
    }
    int answer() {
        for (int32_t i = 0; i < envObjectCount(env); ++i) {
            const Q9List *list = listOf(i);
            for (uint32_t k = 0; list && k < list->count; ++k) {
                const attribute *a = static_cast<const attribute *>(list->elements[k]);
                const auto fits = [](const char *t) { return !t || std::strlen(t) < FORMULA_OPERAND_SIZE - 1; };
                if ((!a->formula && !a->value) || !fits(a->formula) || !fits(a->value) ||
                    (a->formula && isIdColumn(a->column)))
                    return 0;
            }
        }
        for (int32_t i = 0; i < envObjectCount(env) && !unsettled; ++i)
            for (uint32_t k = 0; listOf(i) && k < listOf(i)->count && !unsettled; ++k) row(i, (int32_t)k, 0);
        return unsettled ? 0 : 1;
    }
};
} // namespace

// The check answers as its plain form on generated diagrams of every kind of trouble: cycles,
// chains across objects near the depth it allows, references that find nothing, names given
// twice or sharing their last eight characters, names too long for a list's table, lists too
// long for one, long texts, formulas of "ID", divisions by zero, unknown functions.
TEST_F(FormulasAlike, TheCheckAnswersAsItsPlainForm) {
    enum { CHAIN, CLEAN, CYCLES, ERRORS, LONG_TEXTS, LONG_NAMES, KINDS };
    int answers[KINDS][2] = {};
    for (unsigned seed = 0; seed < 480; ++seed) {
        const int kind = (int)(seed % KINDS);
        freshDiagram();
        std::mt19937 random(seed);
        auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
        const int objects = kind == CHAIN ? 50 + pick(30) : 2 + pick(12);
        std::vector<Q9Obj *> made;
        for (int k = 0; k < objects; ++k) made.push_back(gridProcess(k));
        if (pick(6) == 0) setAttributeText(findObjAttr("ID", made[(std::size_t)pick(objects)]), ATTR_TEXT_VALUE, "p0");
        auto column = [&](int r) {
            switch (r % 16) {
            case 12: return std::string("A0"); // given twice: the first one counts
            case 13: return "one_long_tail_" + std::to_string(r / 16); // the same last eight characters
            case 14: return "two_long_tail_" + std::to_string(r / 16);
            case 15: return kind == LONG_NAMES ? std::string(300, 'n') : "A" + std::to_string(r); // no table
            default: return "A" + std::to_string(r);
            }
        };
        std::vector<int> rows;
        for (int o = 0; o < objects; ++o) rows.push_back(pick(8) == 0 ? 70 : 2 + pick(20)); // past a table's rows
        for (int o = 0; o < objects; ++o) {
            for (int r = 0; r < rows[(std::size_t)o]; ++r) {
                // A row before this one (or anywhere, where cycles are wanted), or no row at all.
                auto operand = [&]() -> std::string {
                    int to = pick(3) || o == 0 ? o : pick(o), at = to < o ? pick(rows[(std::size_t)to]) : r > 0 ? pick(r) : -1;
                    if (kind == CYCLES && pick(8) == 0) to = pick(objects), at = pick(rows[(std::size_t)to]);
                    if (at < 0) return "5";
                    std::string key = column(at);
                    if (key.size() > 100 && pick(4)) key = "A1";
                    if (kind == ERRORS && pick(300) == 0) key = "missing";
                    if (to == o && pick(4)) return "$" + key;
                    return "$" + std::string(getObjAttrValue("ID", made[(std::size_t)to])) + "." + key;
                };
                std::string text;
                const int form = kind == ERRORS && pick(150) == 0 ? 9 + pick(4) : pick(9);
                if (kind == CHAIN)
                    text = r > 0 || o == 0 ? std::to_string(r) : "=$p" + std::to_string(o - 1) + ".A0 + 1";
                else if (kind == LONG_TEXTS && pick(40) == 0)
                    text = pick(2) ? "=" + operand() + " - " + std::string(255, '1') : std::string(258, 'x');
                else
                    switch (form) {
                    case 0: text = "=" + operand() + " + " + operand(); break;
                    case 1: text = "=" + operand() + " / " + (pick(2) ? "\t7 " : "-2"); break;
                    case 2: text = "=" + operand(); break;
                    case 3: text = "=#sum " + operand() + " " + operand() + " 2"; break;
                    case 4: text = "=@max " + operand() + " 3 " + operand(); break;
                    case 5: text = "=" + operand() + " % " + operand(); break;
                    case 6: text = std::string("=") + (pick(2) ? "#cnt" : "@min"); break;
                    case 9: text = "=" + operand() + " / " + (pick(2) ? "0" : "$A0"); break;
                    case 10: text = std::string("=") + (pick(2) ? "#foo " : "@bar ") + operand(); break;
                    case 11: text = "=" + operand() + "  *  " + operand() + " 1"; break;
                    case 12: text = "=$nobody.A0"; break;
                    default: text = std::to_string(pick(100) - 20); break;
                    }
                row(made[(std::size_t)o], column(r).c_str(), text.c_str());
            }
            if (kind == LONG_TEXTS && pick(20) == 0) row(made[(std::size_t)o], "ID", "=$A0 + 1");
        }
        PlainCheck plain{env, {}};
        const int expected = plain.answer();
        ++answers[kind][expected];
        EXPECT_EQ(formulasEvaluateAlike(env), expected) << "seed " << seed;
    }
    // Each kind of diagram meets both answers: the cases reach past the first line drawn.
    for (int kind = 0; kind < KINDS; ++kind)
        for (int answer = 0; answer < 2; ++answer) EXPECT_GT(answers[kind][answer], 5) << kind << " " << answer;
}
