// The file writer: a write that fails at any step (create, write, close, replace) leaves the old
// file byte for byte and no new file anywhere, and keeps the system's reason; the reasons the
// user reads; the box that names the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/filewriter.h"
#include "frame/options.h"
#include "frame/utility.h"
#include "test_host.h"

namespace {

// Which step fails, with which code; the real defaults do the rest.
struct Failing {
    int createFails = 0; // how many creates fail before one is let through
    uint32_t createCode = 0;
    uint32_t writeCode = 0, closeCode = 0, replaceCode = 0;
    std::vector<std::string> created;
};
Failing g_fail;
Q9Host g_real;

void *failingCreate(const char *path, uint32_t *error) {
    g_fail.created.push_back(path);
    if (g_fail.createFails > 0) {
        --g_fail.createFails;
        *error = g_fail.createCode;
        return nullptr;
    }
    return g_real.createNewFile(path, error);
}
int failingWrite(void *file, const void *bytes, std::size_t size, uint32_t *error) {
    if (g_fail.writeCode) {
        *error = g_fail.writeCode;
        return 0;
    }
    return g_real.writeFile(file, bytes, size, error);
}
int failingClose(void *file, uint32_t *error) {
    const int closed = g_real.closeFile(file, error);
    if (g_fail.closeCode) {
        *error = g_fail.closeCode;
        return 0;
    }
    return closed;
}
int failingReplace(const char *from, const char *to, uint32_t *error) {
    if (g_fail.replaceCode) {
        *error = g_fail.replaceCode;
        return 0;
    }
    return g_real.replaceFile(from, to, error);
}

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = makeTempFolder("filewriter");
        target_ = folder_ + "pic.bmp";
        g_fail = Failing{};
        g_real = host();
        Q9Host h = host();
        h.createNewFile = failingCreate;
        h.writeFile = failingWrite;
        h.closeFile = failingClose;
        h.replaceFile = failingReplace;
        setHost(h);
    }
    void TearDown() override { setHost(g_real); }
    // Every file of the folder but the target.
    std::vector<std::string> strays() {
        std::vector<std::string> names;
        host().listFiles((folder_ + "*").c_str(),
                         [](void *c, const char *n) { static_cast<std::vector<std::string> *>(c)->push_back(n); },
                         &names);
        std::vector<std::string> out;
        for (const std::string &n : names)
            if (n != "pic.bmp") out.push_back(n);
        return out;
    }
    int write(const std::string &bytes, bool append = false) {
        FileWriter w;
        if (append ? fileWriteBeginAppend(&w, target_.c_str()) : fileWriteBegin(&w, target_.c_str())) {
            fileWriteBytes(&w, bytes.data(), bytes.size() / 2);
            fileWritePrintf(&w, "%s", bytes.c_str() + bytes.size() / 2);
        }
        const int done = fileWriteCommit(&w);
        error_ = w.error;
        return done;
    }
    TestHost t;
    std::string folder_, target_;
    uint32_t error_ = 0;
};

TEST_F(FileWriterTest, AFailureAtAnyStepLeavesTheOldFileAndNoNewOne) {
    struct Case {
        const char *name;
        uint32_t Failing::*step;
        uint32_t code;
    } cases[] = {
        {"create", &Failing::createCode, 5},
        {"write", &Failing::writeCode, 112},
        {"close", &Failing::closeCode, 39},
        {"replace", &Failing::replaceCode, 32},
    };
    for (const Case &c : cases) {
        writeFile(target_, "gammal bild");
        g_fail = Failing{};
        g_fail.*c.step = c.code;
        if (c.step == &Failing::createCode) g_fail.createFails = 1;
        EXPECT_EQ(write(std::string(5000, 'n')), 0) << c.name;
        EXPECT_EQ(error_, c.code) << c.name;
        EXPECT_EQ(readFile(target_), "gammal bild") << c.name;
        EXPECT_EQ(strays(), std::vector<std::string>{}) << c.name;
    }
    // All well: the target holds exactly the new bytes, and the new file went in its folder.
    g_fail = Failing{};
    EXPECT_EQ(write("ny bild"), 1);
    EXPECT_EQ(readFile(target_), "ny bild");
    EXPECT_EQ(strays(), std::vector<std::string>{});
    ASSERT_EQ(g_fail.created.size(), 1u);
    EXPECT_EQ(g_fail.created[0].compare(0, folder_.size(), folder_), 0) << g_fail.created[0];
    // A name taken by another file is passed over: no existing file is ever opened.
    g_fail = Failing{};
    g_fail.createFails = 2;
    g_fail.createCode = 80;
    EXPECT_EQ(write("tredje"), 1);
    EXPECT_EQ(readFile(target_), "tredje");
    ASSERT_EQ(g_fail.created.size(), 3u);
    EXPECT_NE(g_fail.created[0], g_fail.created[1]);
    // A log grows by the whole piece or not at all.
    EXPECT_EQ(write("+rad", true), 1);
    EXPECT_EQ(readFile(target_), "tredje+rad");
    g_fail.writeCode = 112;
    EXPECT_EQ(write("+mer", true), 0);
    EXPECT_EQ(readFile(target_), "tredje+rad");
    EXPECT_EQ(strays(), std::vector<std::string>{});
}

TEST_F(FileWriterTest, TheSystemsOwnFailuresComeWithTheirCodes) {
    setHost(g_real);
    FileWriter w;
    EXPECT_EQ(fileWriteBegin(&w, (folder_ + "saknas" + (char)PATH_SEPARATOR + "x.xml").c_str()), 0);
    EXPECT_EQ(w.error, 3u); // the folder is not there
    EXPECT_EQ(fileWriteCommit(&w), 0);
    EXPECT_EQ(fileWriteBegin(&w, ""), 0);
    EXPECT_EQ(fileWriteBegin(&w, std::string(FILE_WRITER_PATH_SIZE, 'a').c_str()), 0);
    EXPECT_EQ(w.error, 206u); // refused whole, never cut
    // Abandoned: the target is as it was.
    writeFile(target_, "kvar");
    ASSERT_EQ(fileWriteBegin(&w, target_.c_str()), 1);
    fileWriteText(&w, "bort");
    fileWriteAbandon(&w);
    EXPECT_EQ(readFile(target_), "kvar");
    EXPECT_EQ(strays(), std::vector<std::string>{});
}

TEST_F(FileWriterTest, TheBoxNamesTheFileAndTheReasonInSwedish) {
    struct Case {
        uint32_t code;
        const char *reason;
    } cases[] = {
        {112, "Disken är full."},
        {5, "Åtkomst nekad: filen eller mappen är skrivskyddad eller får inte ändras."},
        {3, "Mappen finns inte."},
        {32, "Filen används av ett annat program."},
        {7000, "Systemfel 7000."},
    };
    char reason[512];
    for (const Case &c : cases) EXPECT_STREQ(fileErrorReason(c.code, reason, sizeof reason), c.reason);

    writeFile(target_, "gammal");
    g_fail.writeCode = 112;
    FileWriter w;
    fileWriteBegin(&w, target_.c_str());
    fileWriteText(&w, "ny");
    ASSERT_EQ(fileWriteCommit(&w), 0);
    tellFileWriteFailure(&w, nullptr, "Felmeddelande", "Kunde inte spara diagram som bild.");
    ASSERT_EQ(t.boxes.size(), 1u);
    EXPECT_EQ(t.boxes[0].title, "Felmeddelande");
    EXPECT_EQ(t.boxes[0].text, "Kunde inte spara diagram som bild.\n\nFilen: " + target_ + "\nDisken är full.");

    // The developer's name of the code only under -debug.
    char line[] = "-debug";
    initOptionHandler(line);
    EXPECT_STREQ(fileErrorReason(112, reason, sizeof reason),
                 "Disken är full. (ERROR_DISK_FULL = 112: There is not enough space on the disk.)");
    freeOptions();
    setOptionDefaults();
    EXPECT_STREQ(fileErrorReason(112, reason, sizeof reason), "Disken är full.");
}

} // namespace
