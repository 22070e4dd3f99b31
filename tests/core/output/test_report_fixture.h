// test_report_fixture.h: a diagram read from a text and registered as a diagram window, so the
// report's code finds it by its window as the program does; its object list, title and report.
#pragma once
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "model/childtable.h"
#include "frame/utility.h"
#include "output/printorder.h"
#include "output/report.h"
#include "test_reader_fixture.h"

class ReportTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        child_ = addChild(window);
        ASSERT_NE(child_, nullptr);
        publish();
    }
    void TearDown() override {
        removeChild(window);
        ReaderTest::TearDown();
    }
    // The window's record shows the fixture's diagram (its objects are the fixture's).
    void publish() { *child_ = *env; }

    // Reads the diagram (a border "d1" first when the text has none of its own).
    void diagram(const std::string &text) {
        ASSERT_EQ(read(text), READ_DONE);
        publish();
    }
    // The printed objects' names in order; title into *title when given.
    std::vector<std::string> order(const char *documentName = "Plan", std::string *title = nullptr) {
        publish();
        Q9Obj *list[PRINT_OBJECTS_MAX];
        char t[REPORT_TITLE_MAX + 1] = "?";
        int n = collect_print_objects(window, list, documentName, t);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(list[i]->name);
        if (title) *title = t;
        return names;
    }
    // The whole report of the diagram as written.
    std::string report(const char *documentName = "Plan") {
        publish();
        Q9Obj *list[PRINT_OBJECTS_MAX];
        char t[REPORT_TITLE_MAX + 1];
        int n = collect_print_objects(window, list, documentName, t);
        std::string path = folder + "report.txt";
        FILE *f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(write_report(f, list, n, 0, REPORT_OWN_PAGES, documentName), 1);
        std::fclose(f);
        return readFile(path);
    }
    // The part of the report from the line `from` up to the next form feed (or the end).
    static std::string section(const std::string &markup, const std::string &from) {
        size_t at = markup.find(from);
        if (at == std::string::npos) return "<no " + from + ">";
        size_t end = markup.find("COMMAND FORMFEED\n", at);
        return markup.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // "Senast ändrad" as a label-value line for the time.
    static std::string changed(int32_t seconds) {
        std::time_t t = seconds;
        char text[256];
        formatSwedishDateTime(text, sizeof text, std::localtime(&t));
        return std::string("Senast ändrad:\\\nINDENT 30 ") + text + "\n";
    }
    template <class T> T *object(int kind, const char *name) { return find<T>(kind, name); }

    Env *child_ = nullptr;
};
