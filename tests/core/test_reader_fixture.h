// test_reader_fixture.h: a freshly initiated diagram (the model fixture) that reads diagram
// texts from files, and the signing of texts with the integrity check's own code.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "items/items.h"
#include "reader/checksum.h"
#include "reader/integrity.h"
#include "reader/reader.h"
#include "test_model_fixture.h"
#include "../../bench/bench_file.h"

// The text with its "checksum" line appended, as the signing tool makes it.
inline std::string signText(const std::string &text) { return bench::signedText(text); }

class ReaderTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        env->screenWidth = 1024;
        env->screenHeight = 768;
    }
    void TearDown() override {
        destroyDiagramObjects(env);
        freeProductTable();
        freeItemTable();
        ModelTest::TearDown();
    }
    // Writes the text to a file of the test's folder and reads it into the Env.
    int read(const std::string &text, const char *name = "d.q9") {
        path = folder + name;
        writeFile(path, text);
        return readDiagramFile(window, env, path.c_str());
    }
    // Frees what was read and initiates the diagram afresh, as a new window would.
    void resetDiagram() {
        destroyDiagramObjects(env);
        margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
        border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
        insertObject(margin, env);
        insertObject(border, env);
        env->border = border;
        env->current_object = border;
        host.boxes.clear();
    }
    template <class T> T *find(int kind, const char *name) {
        EnvKindTable t = envKindTable(env, kind);
        for (int32_t i = 0; t.table && i < *t.count; ++i)
            if (std::strcmp(t.table[i]->name, name) == 0) return static_cast<T *>(t.table[i]);
        for (int32_t i = 0; i < env->nextObj; ++i)
            if (env->objTab[i]->id == kind && std::strcmp(env->objTab[i]->name, name) == 0)
                return static_cast<T *>(env->objTab[i]);
        return nullptr;
    }
    bool listed(const Q9Obj *o) const {
        for (int32_t i = 0; i < env->nextObj; ++i)
            if (env->objTab[i] == o) return true;
        return false;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const HostBox &b : host.boxes) t.push_back(b.title);
        return t;
    }
    std::string folder = makeTempFolder("reader");
    std::string path;
};
