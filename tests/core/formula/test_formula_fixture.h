// test_formula_fixture.h: a diagram window registered in the window table with processes whose
// rows the formula tests write; every test ends without a cleanup stack, leaked block or panic
// beyond those it expects.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/formula_cleanup.h"
#include "frame/calcdepth.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/childtable.h"
#include "model/env.h"
#include "model/objects.h"
#include "test_host.h"

// A diagram window registered in the window table, so that references find its objects.
class Formulas : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_ = wallocCount();
        gOptions.debug.current = 0;
        resetPanicCounter();
        env = addChild(window);
        ASSERT_NE(env, nullptr);
        initEnvDefaults(env, window, nullptr, 1, 0);
    }
    void TearDown() override {
        for (int i = 0; i < env->nextObj; ++i) freeKind(static_cast<Process *>(env->objTab[i]));
        removeChild(window);
        EXPECT_EQ(cleanupCount(), -1) << "a run left its cleanup stack";
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
        EXPECT_EQ(panicCount(), panicsExpected);
        resetCalcDepth();
        resetPanicCounter();
    }

    Process *process(const char *name) {
        Process *p = newProcess(window, env, name, 10, 10, 110, 60, nullptr);
        env->objTab[env->nextObj++] = p;
        return p;
    }
    // A row of the object: a text beginning with '=' is a formula (the '=' dropped).
    attribute *row(Process *p, const char *column, const char *text) {
        bool formula = text[0] == '=';
        addObjAttr(p, column, formula ? text + 1 : text, formula ? ATTR_FORMULA_ROW : ATTR_VALUE_ROW, nullptr);
        return findObjAttr(column, p);
    }
    // Runs one attribute as a row's evaluation does; abandoned_ tells whether the run was.
    std::string calculate(Process *p, const char *column) {
        attribute *a = findObjAttr(column, p);
        EXPECT_NE(a, nullptr) << column;
        if (!a) return "<none>";
        refTraceStep first{nullptr, p, findObjAttrIndex(column, p), a, nullptr};
        char result[FORMULA_TEXT_SIZE];
        std::memset(result, 'X', sizeof result);
        abandoned_ = runFormula([&] { calculateAttribute(&first, result, sizeof result, p); });
        if (abandoned_) return "<abandoned>";
        EXPECT_STREQ(a->value, result);
        EXPECT_TRUE(a->flags & ATTR_PRESENT);
        return result;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const HostBox &b : t.boxes) out.push_back(b.title);
        return out;
    }
    static unsigned kind(const HostBox &b) { return b.flags & 0xFFu; } // buttons and icon

    TestHost t;
    Q9Window window = reinterpret_cast<Q9Window>((uintptr_t)0x7100);
    Env *env = nullptr;
    int abandoned_ = 0;
    int panicsExpected = 0;
    int blocks_ = 0;
};
