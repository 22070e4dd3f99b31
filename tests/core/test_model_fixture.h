// test_model_fixture.h: a diagram Env without a window for the model tests: a recording
// drawing table, fake pens and brushes, the margin and the diagram object in place, and the
// view at zoom 100 centred so that model and window coordinates coincide.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/diag.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "test_host.h"

// What the drawing table was asked to do.
struct DrawCall {
    std::string what; // "pipe", "signal", "link", "area", "border", "margin", "note"
    std::string name;
    Q9Gdi pen;
    int strips; // margins only
};

struct DrawRecorder {
    std::vector<DrawCall> calls;
    int regionsMade = 0;
    int regionsDeleted = 0;
    int areasFreed = 0;
    int areasCloned = 0;
    bool failRegions = false;
    Q9Rect windowRect{0, 0, 1024, 768};
    static DrawRecorder *current;
};

inline Q9Gdi fakeHandle(uintptr_t n) { return reinterpret_cast<Q9Gdi>(n); }
inline Q9Window fakeWindow(uintptr_t n) { return reinterpret_cast<Q9Window>(n); }

// A saved area for the tests: a heap int so ASan sees every copy freed.
inline void *makeArea(int tag) {
    int *a = static_cast<int *>(wmalloc2(sizeof(int)));
    *a = tag;
    return a;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Constructs and registers: objTab plus the kind table.
    template <class T> T *add(T *object) {
        EXPECT_TRUE(insertObject(object, env));
        insertKindTable(env, object);
        return object;
    }
    Process *process(const char *name, int32_t l, int32_t t, int32_t r, int32_t b) {
        return add(newProcess(window, env, name, l, t, r, b, env->pens[PEN_BLACK]));
    }
    // A new Env with its margin and diagram object (SetUp makes the first).
    void makeEnv();
    // The Env moved into the window table as the record of `window`, as a diagram window's is:
    // formulas then find the window of their objects, and can see it go.
    void registerWindow();
    // What closing the registered window does: the objects and the Env freed, the window out of
    // the table. env is NULL from then on.
    void closeWindow();
    // The window is closed while the box of that number (from 1, counted from now) is up.
    void closeWhileBoxUp(std::size_t number);

    TestHost host;
    DrawRecorder recorder;
    Q9ModelDraw previousDraw;
    Q9Window window = fakeWindow(0x1000);
    Env *env = nullptr;
    Border *border = nullptr;
    Margin *margin = nullptr;
    int allocatedBefore = 0;
};

// What is wrong with the connection lists: every entry of every list of every area object of
// objTab must be a connection of objTab whose end is that object, and every connection's two
// ends must stand in objTab. "" when all is sound.
std::string connectionFaults(const Env *env);
