// File search and installation check: the upward search with its extension folder, folder
// mode, results that do not fit, drives, the opening helpers, and the installation error.
#include <gtest/gtest.h>

#include <string>
#if defined(_WIN32)
#include <direct.h>
#else
#include <sys/stat.h>
#endif

#include "frame/diag.h"
#include "frame/filesearch.h"
#include "frame/upview.h"
#include "frame/utility.h"
#include "list/los.h"
#include "test_host.h"

namespace {


// A string rather than a char, so that it can be joined to literals with +.
const std::string S(1, PATH_SEPARATOR);


// root/prog/bin is current; root/prog/help/a.html, root/prog/html/help/x.html and
// root/prog/bin/local.txt exist.
class FileSearch : public ::testing::Test {
protected:
    // Builds the tree, then makes prog/bin current. The folder list names each parent ahead of its
    // children, with "" standing for prog itself.
    void SetUp() override {
        saved_ = currentFolderText();
        std::string root = makeTempFolder("search");
        prog_ = root + "prog";
        for (const char *f : {"", "/bin", "/help", "/html", "/html/help"}) {
            std::string sub = f;
            for (char &c : sub)
                if (c == '/') c = PATH_SEPARATOR;
            makeFolder(prog_ + sub);
        }
        writeFile(prog_ + S + "help" + S + "a.html", "a");
        writeFile(prog_ + S + "html" + S + "help" + S + "x.html", "x");
        writeFile(prog_ + S + "bin" + S + "local.txt", "l");
        ASSERT_TRUE(host().setCurrentFolder((prog_ + S + "bin").c_str()));
        // Read back from the system, since the search results and the current folder are compared
        // with this spelling as exact text. Cutting 4 characters, the separator and "bin", leaves
        // the prog folder.
        bin_ = currentFolderText(); // as the system spells it
        progFull_ = bin_.substr(0, bin_.size() - 4);
    }
    void TearDown() override { host().setCurrentFolder(saved_.c_str()); }

    struct Found {
        int result;
        std::string path;
    };
    // The buffer carries the name in and the path out. It is made at least as long as the name and
    // its terminator, while the search is told the plain size. Each call also checks that the
    // search restored the current folder.
    Found find(const std::string &name, int mode = FILESEARCH_MODE_FILE, std::size_t size = 261) {
        std::string buffer = name;
        buffer.resize(size > name.size() ? size : name.size() + 1, '\0');
        int r = findFileOnDrive(&buffer[0], size, mode);
        EXPECT_EQ(currentFolderText(), bin_) << "the current folder must come back";
        return {r, buffer.c_str()};
    }

    // Being a member, it is constructed before SetUp and destroyed after TearDown, so both reach
    // the host while it lives.
    TestHost t;
    std::string saved_, prog_, bin_, progFull_;
};

} // namespace

TEST_F(FileSearch, FindsUpwardsAndInTheExtensionFolder) {
    // Result 1 is a hit in the current folder, 2 a hit further away, and 0 leaves the name as
    // given. From prog/bin, help/a.html is met one level up; help/x.html is found only under the
    // folder named after its extension, prog/html/help/x.html.
    struct Case {
        std::string name;
        int mode, result;
        std::string path;
    } cases[] = {
        {"help" + S + "a.html", 0, 2, progFull_ + S + "help" + S + "a.html"},
        {"local.txt", 0, 1, bin_ + S + "local.txt"},
        {"help" + S + "x.html", 0, 2, progFull_ + S + "html" + S + "help" + S + "x.html"},
        {"help", 1, 2, progFull_ + S + "help"},
        {"help", 0, 0, "help"}, // a folder is no file
        {"nowhere_without_extension", 0, 0, "nowhere_without_extension"},
        {"nowhere.txt", 0, 0, "nowhere.txt"},
        {"", 0, 0, ""},
    };
    for (const Case &c : cases) {
        Found f = find(c.name, c.mode);
        EXPECT_EQ(f.result, c.result) << c.name;
        EXPECT_EQ(f.path, c.path) << c.name;
    }
}

TEST_F(FileSearch, AResultThatDoesNotFitIsRefused) {
    EXPECT_EQ(find("local.txt", 0, 12).result, -1);
    // The folder, a separator and the 9 characters of local.txt make size + 10, and the terminator
    // makes size + 11. An exact fit is still refused; one spare byte, size + 12, lets it through.
    EXPECT_EQ(find("local.txt", 0, bin_.size() + 11).result, -1); // would fill the buffer to its end
    EXPECT_EQ(find("local.txt", 0, bin_.size() + 12).result, 1);
    // The name is 304 characters, 305 with its terminator. A buffer of 310 holds it but has no
    // room for a folder before it, giving -1 instead of a plain 0.
    std::string deep = std::string(300, 'd') + ".txt";
    EXPECT_EQ(find(deep, 0, 310).result, -1);
    EXPECT_EQ(find(deep, 0, 400).result, 0); // no candidate of it can be a path
}

TEST_F(FileSearch, ADriveThatCannotBeEnteredGivesNothing) {
    EXPECT_EQ(find("Q:x.txt").result, 0);
}

TEST_F(FileSearch, OpensFromTheCurrentOrTheProgramFolder) {
    // The program folder is set to help, where a.html lies, so the current folder, bin, lacks it.
    // It ends in a separator, which getProgramDir leaves out below.
    t.programFolder = progFull_ + S + "help" + S;
    Q9List *searched = los_create(4);
    FILE *f = openFoundFile("a.html", "rb", searched);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(searched->count, 1u);
    EXPECT_EQ(std::string(static_cast<char *>(searched->elements[0])), bin_);
    f = openFoundFileFromProgramDir("a.html", "rb", searched);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(currentFolderText(), bin_);
    f = findInCwdOrProgramDir("a.html", "rb", nullptr);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    f = findInCwdOrProgramDir("local.txt", "rb", nullptr);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(findInCwdOrProgramDir("none.txt", "rb", searched), nullptr);
    // One folder came from the first failed open; the calls given nullptr could add nothing to
    // this list.
    EXPECT_EQ(searched->count, 3u);
    los_freeDeep(searched);
    char dir[300];
    EXPECT_EQ(std::string(getProgramDir(dir, sizeof dir)), progFull_ + S + "help");
}

TEST_F(FileSearch, CountsMatchingFiles) {
    // The folder holds one.pws, two.PWS, a.html and a folder dir.pws. The count of 2 shows that
    // the extension's case is ignored and that folders are left out.
    std::string d = progFull_ + S + "help" + S;
    writeFile(d + "one.pws", "");
    writeFile(d + "two.PWS", "");
    makeFolder(d + "dir.pws");
    EXPECT_EQ(countMatchingFiles((d + "*.pws").c_str()), 2);
    EXPECT_EQ(countMatchingFiles((d + "*.q9").c_str()), 0);
}

TEST(InstallationError, NamesTheFileItsDriveAndFolder) {
    struct Case {
        const char *path, *text;
    } cases[] = {
        {"x.txt", " Installationsfel upptäckt\n\n Kan inte hitta filen x.txt\n"},
        {"tod\\Q9.tod", " Installationsfel upptäckt\n\n Kan inte hitta filen Q9.tod\n i katalogen tod"},
        {"C:x.txt", " Installationsfel upptäckt\n\n Kan inte hitta filen x.txt\n på enheten C:"},
        {"C:\\prog\\help\\a.html",
         " Installationsfel upptäckt\n\n Kan inte hitta filen a.html\n på enheten C:\n i katalogen \\prog\\help"},
    };
    // The drive and folder lines appear only when the path has those parts, and the folder loses
    // its last backslash: C:\prog\help\a.html gives C: and \prog\help.
    for (const Case &c : cases) {
        char out[1024];
        EXPECT_STREQ(installationErrorText(c.path, out, sizeof out), c.text) << c.path;
    }
}

TEST_F(FileSearch, TheCheckReportsOnlyWhatIsMissing) {
    char name[261] = "missing.txt";
    EXPECT_EQ(checkInstalledFile(name, sizeof name, 0, nullptr), 0);
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Installationsfel");
    EXPECT_EQ(t.boxes[0].text, " Installationsfel upptäckt\n\n Kan inte hitta filen missing.txt\n");
    EXPECT_TRUE(t.boxes[0].flags & Q9_MB_ICONEXCLAMATION);
    char found[261] = "local.txt";
    EXPECT_EQ(checkInstalledFile(found, sizeof found, 0, nullptr), 1);
    // A result of 2 means found, so no box is added.
    reportMissingFile(2, "x", nullptr);
    EXPECT_EQ(t.boxes.size(), 1u);
    // Compared before and after, so earlier panics don't matter. 7 is no search result: it raises
    // the panic count and shows no box.
    int panics = panicCount();
    reportMissingFile(7, "x", nullptr);
    EXPECT_EQ(panicCount(), panics + 1);
    EXPECT_EQ(t.boxes.size(), 1u);
}
