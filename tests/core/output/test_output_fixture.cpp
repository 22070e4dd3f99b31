// test_output_fixture.cpp: the registered diagram window of the output tests.
#include "test_output_fixture.h"

#include <cstring>

#include "frame/options.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "output/xml.h"
#include "reader/reader.h"
#include "test_reader_fixture.h"

// The order matters: the block count comes before the first allocation, and the pens are set
// before addFrame, which hands them to the margin and the diagram object.
void OutputTest::SetUp() {
    blocksBefore = wallocCount();
    gOptions.debug.current = 0;
    gOptions.noindoor.current = 0;
    resetPanicCounter();
    env = addChild(window);
    ASSERT_NE(env, nullptr);
    initEnvDefaults(env, window, nullptr, 1, 0);
    // Made-up handles, each different and none null, so a recorded call tells which pen or brush
    // was used: pen 3 is 0x103, brush 3 is 0x203. They must never reach the real GDI.
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = reinterpret_cast<Q9Gdi>(static_cast<uintptr_t>(0x100 + i));
    for (int i = 0; i < ENV_BRUSHES; ++i) env->brushes[i] = reinterpret_cast<Q9Gdi>(static_cast<uintptr_t>(0x200 + i));
    env->length = 1024;
    env->width = 768;
    env->screenWidth = 1024;
    env->screenHeight = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->dia_maxX = 4096;
    env->dia_maxY = 3072;
    env->lastActive = 1;
    std::snprintf(env->Filename, sizeof env->Filename, "%sd.q9", folder.c_str());
    addFrame();
    env->closed = 0;
}

void OutputTest::TearDown() {
    // Cleared first, so that no callback left by a test runs during the clean-up. The tables are
    // freed before the count is compared, or their blocks would be taken for leaks.
    host.whileUp = nullptr;
    if (env) closeWindow();
    freeProductTable();
    freeItemTable();
    EXPECT_EQ(wallocCount(), blocksBefore) << "blocks leaked";
}

// "=A+B" is stored as the formula "A+B", without its sign. An empty text makes an empty value row.
void OutputTest::row(Q9Obj *object, const char *column, const char *text) {
    const bool formula = text[0] == '=';
    addObjAttr(object, column, formula ? text + 1 : text, formula ? ATTR_FORMULA_ROW : ATTR_VALUE_ROW, nullptr);
}

void OutputTest::freshDiagram() {
    destroyDiagramObjects(env);
    addFrame();
}

void OutputTest::addFrame() {
    Margin *margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    // The Env, its current object and the test's own pointer all name the same diagram object, so
    // they have to be renewed together.
    env->border = border;
    env->current_object = border;
}

int OutputTest::read(const std::string &text) {
    freshDiagram();
    const std::string path = folder + "read.q9";
    writeFile(path, signText(text));
    const int result = readDiagramFile(window, env, path.c_str());
    // Taken again from the Env, since reading may have put another object there than the one
    // addFrame made.
    border = static_cast<Border *>(env->border);
    return result;
}

std::string OutputTest::exportText() {
    StringSink s;
    EXPECT_EQ(xmlWriteDiagram(env, &s.sink), 1);
    return s.text;
}

// The objects go while their Env still exists. The null pointers then keep TearDown from closing
// the window a second time.
void OutputTest::closeWindow() {
    destroyDiagramObjects(env);
    removeChild(window);
    env = nullptr;
    border = nullptr;
}

void OutputTest::closeWhileBoxUp(std::size_t number) {
    host.whileBoxUp(number, [this] {
        // The test may have closed the window itself before the box comes up.
        if (env) closeWindow();
    });
}

std::vector<std::string> OutputTest::boxTexts() const {
    std::vector<std::string> texts;
    for (const HostBox &b : host.boxes) texts.push_back(b.text);
    return texts;
}

// The sink holds the address of this object, so a copied StringSink would still write into the
// first one.
StringSink::StringSink() { xmlSinkInit(&sink, write, this); }

int StringSink::write(void *context, const char *bytes, std::size_t n) {
    StringSink *s = static_cast<StringSink *>(context);
    if (s->fail) return 0;
    s->text.append(bytes, n);
    return 1;
}

// A CR LF at the very end adds no empty line, but two in a row give one: "a\r\n\r\nb\r\n" becomes
// "a", "", "b".
std::vector<std::string> crlfLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

int findBlock(const std::vector<std::string> &lines, const std::vector<std::string> &block) {
    // Adding on the left avoids an unsigned subtraction that would wrap for a block longer than
    // the text. An empty block is found at 0.
    for (std::size_t i = 0; i + block.size() <= lines.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < block.size() && all; ++k) all = lines[i + k] == block[k];
        if (all) return (int)i;
    }
    return -1;
}

std::string examplesFolder() { return sourceRoot() + "dist/examples/"; }
