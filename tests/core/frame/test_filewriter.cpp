// The file writer: a write that fails at any step (create, write, close, replace) leaves the old
// file byte for byte and no new file anywhere, and keeps the system's reason; a name Windows
// keeps for a device is refused before anything is tried; a log is appended to line by line;
// the reasons the user reads; the box that names the file.
#include <gtest/gtest.h>

#include <cstdio>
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
    std::vector<std::string> created; // every name given to create or to open for appending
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
void *failingAppendOpen(const char *path, uint32_t *error) {
    g_fail.created.push_back(path);
    return g_real.openAppendFile(path, error);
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
        h.openAppendFile = failingAppendOpen;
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
    int write(const std::string &bytes) {
        FileWriter w;
        if (fileWriteBegin(&w, target_.c_str())) {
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
        int createFails;
    } cases[] = {
        {"create", &Failing::createCode, 5, 1},
        {"write", &Failing::writeCode, 112, 0},
        {"close", &Failing::closeCode, 39, 0},
        {"replace", &Failing::replaceCode, 32, 0},
    };
    for (const Case &c : cases) {
        writeFile(target_, "gammal bild");
        g_fail = Failing{};
        g_fail.*c.step = c.code;
        g_fail.createFails = c.createFails;
        EXPECT_EQ(write(std::string(5000, 'n')), 0) << c.name;
        EXPECT_EQ(error_, c.code) << c.name;
        EXPECT_EQ(readFile(target_), "gammal bild") << c.name;
        EXPECT_EQ(strays(), std::vector<std::string>{}) << c.name;
    }
}

// All well: the target holds exactly the new bytes, and the new file went in its folder.
TEST_F(FileWriterTest, AWriteThatGoesWellLeavesExactlyTheNewBytesAndNoOtherFile) {
    writeFile(target_, "gammal bild");
    EXPECT_EQ(write("ny bild"), 1);
    EXPECT_EQ(readFile(target_), "ny bild");
    EXPECT_EQ(strays(), std::vector<std::string>{});
    ASSERT_EQ(g_fail.created.size(), 1u);
    EXPECT_EQ(g_fail.created[0].compare(0, folder_.size(), folder_), 0) << g_fail.created[0];
}

// A name taken by another file is passed over: no existing file is ever opened.
TEST_F(FileWriterTest, ANewFileNameTakenByAnotherFileIsPassedOver) {
    writeFile(target_, "ny bild");
    g_fail.createFails = 2;
    g_fail.createCode = 80;
    EXPECT_EQ(write("tredje"), 1);
    EXPECT_EQ(readFile(target_), "tredje");
    ASSERT_EQ(g_fail.created.size(), 3u);
    EXPECT_NE(g_fail.created[0], g_fail.created[1]);
}

// The new file's name ("q9-", eight hex digits, ".tmp") must fit after the target's folder: a
// folder too long for it is refused whole before anything is made, never cut to another name.
TEST_F(FileWriterTest, AFolderWithNoRoomForTheNewFilesNameIsRefusedBeforeAnythingIsTried) {
    struct Case {
        std::size_t folder; // its length with the separator
        bool refused;
    } cases[] = {
        {FILE_WRITER_PATH_SIZE - 16, true},
        {FILE_WRITER_PATH_SIZE - 17, false},
    };
    for (const Case &c : cases) {
        const std::string target = std::string(c.folder - 1, 'd') + "/x.xml";
        g_fail = Failing{};
        FileWriter w;
        EXPECT_EQ(fileWriteBegin(&w, target.c_str()), 0) << c.folder; // the folder is not there
        fileWriteAbandon(&w);
        if (c.refused) {
            EXPECT_EQ(w.error, 206u) << c.folder;
            EXPECT_EQ(g_fail.created, std::vector<std::string>{}) << c.folder;
        } else {
            ASSERT_EQ(g_fail.created.size(), 1u) << c.folder;
            EXPECT_EQ(g_fail.created[0].size(), c.folder + 15) << c.folder; // the whole name
        }
    }
}

// NUL.xml, con.bmp, lpt1.xml ...: refused by name on both roads, before any file is made or
// opened; names that only look alike are files.
TEST_F(FileWriterTest, ANameWindowsKeepsForADeviceIsRefusedBeforeAnythingIsTried) {
    struct Case {
        const char *name;
        bool device;
    } cases[] = {
        {"NUL.xml", true},     {"con.bmp", true},      {"lpt1.xml", true},     {"Aux", true},
        {"prn .txt", true},    {"COM9.a.b", true},     {"nul.", true},         {"con . ", true},
        {"lPt3", true},        {"com\xb9.log", true}, {"CONOUT$.txt", true},  {"clock$", true},
        {"nul\\x.xml", true}, {"c:nul", true},        {"console.xml", false}, {"com10.xml", false},
        {"lpt.xml", false},    {"nul_x.xml", false},   {"xnul.xml", false},    {".nul", false},
    };
    for (const Case &c : cases) {
        const std::string target = folder_ + c.name;
        g_fail = Failing{};
        FileWriter w;
        const int begun = fileWriteBegin(&w, target.c_str());
        FileAppender a;
        const int opened = fileAppendOpen(&a, target.c_str());
        fileWriteAbandon(&w);
        fileAppendClose(&a);
        std::remove(target.c_str());
        if (c.device) {
            EXPECT_EQ(begun, 0) << c.name;
            EXPECT_EQ(opened, 0) << c.name;
            EXPECT_EQ(w.error, FILE_ERROR_DEVICE_NAME) << c.name;
            EXPECT_EQ(a.error, FILE_ERROR_DEVICE_NAME) << c.name;
            EXPECT_EQ(g_fail.created, std::vector<std::string>{}) << c.name;
        } else {
            EXPECT_NE(w.error, FILE_ERROR_DEVICE_NAME) << c.name;
            EXPECT_NE(a.error, FILE_ERROR_DEVICE_NAME) << c.name;
            EXPECT_EQ(g_fail.created.size(), 2u) << c.name;
        }
    }
    EXPECT_EQ(strays(), std::vector<std::string>{});
}

// A log is the one file that is appended to: each line is in the file once written, and what
// another program appended meanwhile stays.
TEST_F(FileWriterTest, ALogIsAppendedToLineByLine) {
    FileAppender a;
    ASSERT_EQ(fileAppendOpen(&a, target_.c_str()), 1); // made when missing
    ASSERT_EQ(fileAppendLine(&a, "ett"), 1);
    EXPECT_EQ(readFile(target_), "ett\r\n");
    FILE *other = std::fopen(target_.c_str(), "ab");
    ASSERT_TRUE(other);
    std::fputs("annat program\r\n", other);
    std::fclose(other);
    ASSERT_EQ(fileAppendLine(&a, std::string(3000, 't').c_str()), 1);
    EXPECT_EQ(readFile(target_), "ett\r\nannat program\r\n" + std::string(3000, 't') + "\r\n");
    EXPECT_EQ(fileAppendClose(&a), 1);
    EXPECT_EQ(strays(), std::vector<std::string>{});
    // Opened again, it goes on where it was.
    ASSERT_EQ(fileAppendOpen(&a, target_.c_str()), 1);
    fileAppendBytes(&a, "sist", 4);
    EXPECT_EQ(fileAppendClose(&a), 1);
    EXPECT_EQ(readFile(target_).substr(readFile(target_).size() - 6), "\r\nsist");
}

// The first failure is kept: nothing is written after it, and the close answers it.
TEST_F(FileWriterTest, ALogsFirstFailureIsKeptAndNothingFollowsIt) {
    FileAppender a;
    ASSERT_EQ(fileAppendOpen(&a, target_.c_str()), 1);
    ASSERT_EQ(fileAppendLine(&a, "före"), 1);
    g_fail.writeCode = 112;
    EXPECT_EQ(fileAppendLine(&a, "full"), 0);
    g_fail.writeCode = 0;
    EXPECT_EQ(fileAppendLine(&a, "efter"), 0);
    g_fail.closeCode = 31;
    EXPECT_EQ(fileAppendClose(&a), 0);
    EXPECT_EQ(a.error, 112u);
    EXPECT_EQ(readFile(target_), "före\r\n");
    // A close that fails is a failure of its own.
    g_fail = Failing{};
    ASSERT_EQ(fileAppendOpen(&a, target_.c_str()), 1);
    g_fail.closeCode = 39;
    EXPECT_EQ(fileAppendClose(&a), 0);
    EXPECT_EQ(a.error, 39u);
    // A log that cannot be opened says why.
    g_fail = Failing{};
    EXPECT_EQ(fileAppendOpen(&a, (folder_ + "saknas" + (char)PATH_SEPARATOR + "x.log").c_str()), 0);
    EXPECT_EQ(a.error, 3u);
    EXPECT_EQ(fileAppendOpen(&a, std::string(FILE_WRITER_PATH_SIZE, 'a').c_str()), 0);
    EXPECT_EQ(a.error, 206u);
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
        {66, "Namnet är en enhet och ingen fil."},
        {87, "Namnet eller åtgärden är ogiltig."},
        {FILE_ERROR_DEVICE_NAME, "Namnet är reserverat för en enhet i Windows (som CON, PRN, AUX, NUL, COM1 och "
                                 "LPT1) och kan inte vara ett filnamn."},
        {7000, "Windows kunde inte skriva filen, felkod 7000."},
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
