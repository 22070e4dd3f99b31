// The program of a command line: where its word ends and what it is, and where the program it
// names is found, by the starter's rules (a path with a folder checked, a relative one refused)
// and by the postprocessors' (a relative path from the program folder) - never in the current
// folder.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/diag.h"
#include "frame/progstart.h"
#include "list/alloc.h"
#include "list/los.h"
#include "test_host.h"

TEST(ProgramWord, QuotesBlanksAndKinds) {
    struct {
        const char *line, *word, *rest;
        int kind;
    } cases[] = {
        {"notepad \"a b.txt\"", "notepad", " \"a b.txt\"", PROGRAM_WORD_BARE},
        {"  \"C:\\Program Files\\x.exe\" -a  b", "C:\\Program Files\\x.exe", " -a  b", PROGRAM_WORD_ABSOLUTE},
        {"C:/q9/x.exe", "C:/q9/x.exe", "", PROGRAM_WORD_ABSOLUTE},
        {"\\\\server\\share\\x.exe arg", "\\\\server\\share\\x.exe", " arg", PROGRAM_WORD_ABSOLUTE},
        {"sub\\x.exe", "sub\\x.exe", "", PROGRAM_WORD_RELATIVE},
        {".\\x.exe", ".\\x.exe", "", PROGRAM_WORD_RELATIVE},
        {"..\\x", "..\\x", "", PROGRAM_WORD_RELATIVE},
        {"\\x.exe", "\\x.exe", "", PROGRAM_WORD_RELATIVE},
        {"C:x.exe", "C:x.exe", "", PROGRAM_WORD_RELATIVE},
        {"a\"b c\"d e", "ab cd", " e", PROGRAM_WORD_BARE},
        {"prog\targ", "prog", "\targ", PROGRAM_WORD_BARE},
        {"", "", "", PROGRAM_WORD_NONE},
        {"  \"\" x", "", " x", PROGRAM_WORD_NONE},
    };
    for (const auto &c : cases) {
        char word[64];
        const char *rest = nullptr;
        EXPECT_EQ(splitProgramWord(c.line, word, sizeof word, &rest), c.kind) << c.line;
        EXPECT_STREQ(word, c.word) << c.line;
        EXPECT_STREQ(rest, c.rest) << c.line;
    }
    char small[4];
    EXPECT_EQ(splitProgramWord("notepad", small, sizeof small, nullptr), PROGRAM_WORD_BARE);
    EXPECT_STREQ(small, "not");
}

namespace {

class FindingPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_ = wallocCount();
        current_ = this;
        resetPanicCounter();
        host.environment = {{"PATH", "C:\\bin;relative;.;D:\\tools"}};
        Q9ProgramServices s{};
        s.systemFolders = [](Q9List *folders) { los_appendCopy(folders, "C:\\Windows\\system32\\"); };
        s.fileExists = [](const char *path) { return current_->files.count(path) ? 1 : 0; };
        s.folderExists = [](const char *path) { return current_->folders.count(path) ? 1 : 0; };
        previous_ = setProgramServices(s);
    }
    void TearDown() override {
        setProgramServices(previous_);
        resetPanicCounter();
        EXPECT_EQ(wallocCount(), blocks_) << "blocks leaked";
    }
    // The path found, or "<2>" / "<3>" for the code of a program not found.
    std::string find(const std::string &line, int folderPaths) {
        char program[PROGRAM_PATH_SIZE];
        const int code = findProgram(line.c_str(), folderPaths, program, sizeof program, nullptr);
        if (code == PROGRAM_FOUND) return program;
        EXPECT_STREQ(program, "") << line;
        return "<" + std::to_string(code) + ">";
    }

    TestHost host;
    std::set<std::string> files, folders;
    static FindingPrograms *current_;

private:
    Q9ProgramServices previous_{};
    int blocks_ = 0;
};
FindingPrograms *FindingPrograms::current_ = nullptr;

const int kBoth = -1; // the same answer by either rule

} // namespace

TEST_F(FindingPrograms, ByTheStartersRulesAndThePostprocessorsNeverInTheCurrentFolder) {
    const std::string program = host.programFolder;
    const std::string longest(PROGRAM_NAME_MAX, 'b'), tooLong(PROGRAM_NAME_MAX + 1, 'a');
    files = {program + "rec.exe",
             "C:\\Windows\\system32\\notepad.exe",
             "C:\\Windows\\system32\\rec.exe",
             "D:\\tools\\tool.exe",
             "C:\\bin\\x.bat",
             "relative\\relativeonly.exe",
             ".\\relativeonly.exe",
             "relativeonly.exe",
             "sub\\r.exe",
             "C:\\q9\\rec.exe",
             "C:\\q9\\noext",
             "C:\\q9\\both",
             "C:\\q9\\both.exe",
             "\\\\srv\\s\\tool.exe",
             program + longest + ".exe",
             program + tooLong + ".exe"};
    folders = {"C:\\q9\\", "C:\\Program Files\\"};
    const std::string noFile = "<" + std::to_string(PROGRAM_FILE_MISSING) + ">";
    const std::string noPath = "<" + std::to_string(PROGRAM_PATH_MISSING) + ">";
    struct Case {
        std::string line;
        int folderPaths;
        std::string expected;
    } cases[] = {
        // A bare name: the program folder, the system's, then the absolute entries of PATH.
        {"rec %s", kBoth, program + "rec.exe"},
        {"notepad C:\\x.xml", kBoth, "C:\\Windows\\system32\\notepad.exe"},
        {"tool", kBoth, "D:\\tools\\tool.exe"},
        {"x.bat a", kBoth, "C:\\bin\\x.bat"},
        {"missing a", kBoth, noFile},
        {"relativeonly", kBoth, noFile}, // "relative" and "." of PATH are never searched
        {"", kBoth, noFile},
        {"  \"\" x", kBoth, noFile},
        {longest, kBoth, program + longest + ".exe"},
        {tooLong + "a", kBoth, noFile}, // never cut to a name that is there
        // The postprocessors: a path as it stands, a relative one from the program folder.
        {"\"C:\\Program Files\\r.exe\" a", PROGRAM_PATHS_FROM_PROGRAM_FOLDER, "C:\\Program Files\\r.exe"},
        {"C:\\r", PROGRAM_PATHS_FROM_PROGRAM_FOLDER, "C:\\r.exe"},
        {"C:/q9/rec", PROGRAM_PATHS_FROM_PROGRAM_FOLDER, "C:/q9/rec.exe"},
        {"sub\\r.exe", PROGRAM_PATHS_FROM_PROGRAM_FOLDER, program + "sub\\r.exe"},
        {"..\\tools\\t", PROGRAM_PATHS_FROM_PROGRAM_FOLDER, program + "..\\tools\\t.exe"},
        {"C:x.exe", PROGRAM_PATHS_FROM_PROGRAM_FOLDER, noPath}, // a drive's own folder is none of ours
        // The starter: a path must name a file, and says which part is missing; relative ones
        // are refused even when the current folder holds them.
        {"C:\\q9\\rec a", PROGRAM_PATHS_CHECKED, "C:\\q9\\rec.exe"},
        {"C:\\q9\\noext", PROGRAM_PATHS_CHECKED, "C:\\q9\\noext"},
        {"C:\\q9\\both", PROGRAM_PATHS_CHECKED, "C:\\q9\\both.exe"},
        {"\\\\srv\\s\\tool.exe x", PROGRAM_PATHS_CHECKED, "\\\\srv\\s\\tool.exe"},
        {"\"C:\\Program Files\\r.exe\" a", PROGRAM_PATHS_CHECKED, noFile},
        {"C:\\nowhere\\r.exe", PROGRAM_PATHS_CHECKED, noPath},
        {"sub\\r.exe", PROGRAM_PATHS_CHECKED, noPath},
        {".\\relativeonly.exe", PROGRAM_PATHS_CHECKED, noPath},
        {"\\x.exe", PROGRAM_PATHS_CHECKED, noPath},
        {"C:x.exe", PROGRAM_PATHS_CHECKED, noPath},
    };
    for (const Case &c : cases) {
        for (int folderPaths : {PROGRAM_PATHS_CHECKED, PROGRAM_PATHS_FROM_PROGRAM_FOLDER}) {
            if (c.folderPaths != kBoth && c.folderPaths != folderPaths) continue;
            EXPECT_EQ(find(c.line, folderPaths), c.expected) << c.line.substr(0, 60) << " by rule " << folderPaths;
        }
    }
    EXPECT_EQ(panicCount(), 0);

    const char *rest = nullptr;
    char found[PROGRAM_PATH_SIZE];
    EXPECT_EQ(findProgram("  \"rec\" \"a b\"  c", PROGRAM_PATHS_CHECKED, found, sizeof found, &rest), PROGRAM_FOUND);
    EXPECT_STREQ(rest, " \"a b\"  c") << "the rest goes to the program unchanged";
    char small[8];
    EXPECT_EQ(findProgram("notepad", PROGRAM_PATHS_CHECKED, small, sizeof small, nullptr), PROGRAM_FILE_MISSING);
    EXPECT_STREQ(small, "") << "a path that does not fit is no path";
}

TEST_F(FindingPrograms, PathEntriesAreTheAbsoluteOnesReadWhole) {
    Q9List *list = los_create(4);
    appendAbsolutePathEntries("C:\\a;.;bin;\"D:\\q b\";\\\\srv\\s;;  E:\\x  ;F:;G:/y/", list);
    std::vector<std::string> got;
    for (uint32_t i = 0; i < list->count; ++i) got.push_back(static_cast<const char *>(list->elements[i]));
    los_freeDeep(list);
    EXPECT_EQ(got, (std::vector<std::string>{"C:\\a\\", "D:\\q b\\", "\\\\srv\\s\\", "E:\\x\\", "G:/y/"}));

    // A PATH past the length of most buffers still reaches its last entry.
    std::string path;
    while (path.size() < 6000) path += "C:\\a\\very\\long\\folder\\of\\tools;";
    host.environment = {{"PATH", path + "D:\\tools"}};
    files = {"D:\\tools\\tool.exe"};
    EXPECT_EQ(find("tool", PROGRAM_PATHS_CHECKED), "D:\\tools\\tool.exe");
}

TEST_F(FindingPrograms, WithoutItsServicesNothingIsFoundAndAPanicSaysSo) {
    setProgramServices(Q9ProgramServices{});
    for (const char *line : {"notepad", "C:\\q9\\rec.exe"}) {
        resetPanicCounter();
        char found[PROGRAM_PATH_SIZE];
        EXPECT_NE(findProgram(line, PROGRAM_PATHS_CHECKED, found, sizeof found, nullptr), PROGRAM_FOUND) << line;
        EXPECT_GT(panicCount(), 0) << line;
    }
}
