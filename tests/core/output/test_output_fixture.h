// test_output_fixture.h: a diagram window registered in the window table (so formulas reach
// other objects and the text commands find it current), with the margin and a diagram object,
// the platform table recorded, objects made through the model or read from diagram texts, and
// the XML export written into a string.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/childtable.h"
#include "frame/diag.h"
#include "list/alloc.h"
#include "model/attribute.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "output/xmlwriter.h"
#include "test_host.h"

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Constructs and registers: objTab and the kind table.
    template <class T> T *add(T *object) {
        EXPECT_TRUE(insertObject(object, env));
        insertKindTable(env, object);
        return object;
    }
    Process *process(const char *name, int32_t l = 100, int32_t t = 100, int32_t r = 200, int32_t b = 160) {
        return add(newProcess(window, env, name, l, t, r, b, env->pens[PEN_BLACK]));
    }
    // A value row, or a formula row for a text that begins with '='.
    void row(Q9Obj *object, const char *column, const char *text);
    // The objects destroyed and the margin and diagram object made afresh.
    void freshDiagram();
    void addFrame(); // the margin and the diagram object, inserted
    // Reads a signed diagram text into the Env (the margin and diagram object made afresh).
    int read(const std::string &text);
    // The XML export of the diagram.
    std::string exportText();
    std::vector<std::string> boxTexts() const;
    // What closing the diagram window does to its record: the objects and the Env freed, the
    // window gone from the table. env is NULL from then on.
    void closeWindow();
    // The window is closed while the box of that number (from 1, counted from now) is up.
    void closeWhileBoxUp(std::size_t number);

    TestHost host;
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x2000));
    Env *env = nullptr;
    Border *border = nullptr;
    std::string folder = makeTempFolder("output");
    int blocksBefore = 0;
};

// The sink of a test: everything written lands in text; fail makes every write fail.
struct StringSink {
    std::string text;
    bool fail = false;
    XmlSink sink;
    StringSink();
    static int write(void *context, const char *bytes, std::size_t n);
};

// Lines of a CR LF text, without their ends.
std::vector<std::string> crlfLines(const std::string &text);
// Where the lines stand in a row in the text's lines; -1 when they do not.
int findBlock(const std::vector<std::string> &lines, const std::vector<std::string> &block);
// The folder of the shipped examples.
std::string examplesFolder();
