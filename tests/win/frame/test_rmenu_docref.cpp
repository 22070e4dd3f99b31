// Document references through the real shell: a test file type whose open command is the
// recorder, which writes down what it was asked to open.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "host.h"
#include "win/frame/openReference.h"
#include "q9drive.h"
#include "win/wtext.h"

namespace {

const wchar_t kType[] = L".q9testdoc";
const wchar_t kClass[] = L"Q9TestDoc";

void setDefault(HKEY root, const std::wstring &key, const std::wstring &value) {
    HKEY k;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE *)value.c_str(), (DWORD)((value.size() + 1) * 2));
    RegCloseKey(k);
}

std::vector<std::string> g_boxes;
std::deque<int> g_answers;
int recordBox(Q9Window, unsigned, const char *title, const char *text) {
    g_boxes.push_back(std::string(title) + "|" + text);
    if (g_answers.empty()) return Q9_IDOK;
    int a = g_answers.front();
    g_answers.pop_front();
    return a;
}

class DocRefShell : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        g_answers.clear();
        Q9Host h{};
        h.messageBox = recordBox;
        previous_ = setHost(h);
        command_ = L"\"" + q9drive::testsFolder() + L"q9_recorder.exe\" \"%1\" %*";
        // A verb before "open" in the enumeration is passed over; "Open" matches case-blind.
        for (HKEY root : {HKEY_CLASSES_ROOT}) {
            setDefault(root, kType, kClass);
            setDefault(root, std::wstring(kClass) + L"\\shell\\Open\\command", command_);
            setDefault(root, std::wstring(kClass) + L"\\shell\\edit\\command", L"notepad.exe \"%1\"");
        }
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"q9 docref test\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        record_ = folder_ + L"record.txt";
        DeleteFileW(record_.c_str());
        SetEnvironmentVariableW(L"Q9_RECORD_FILE", record_.c_str());
        document_ = folder_ + L"plan 1.q9testdoc";
        HANDLE f = CreateFileW(document_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(f);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kType);
        DeleteFileW(document_.c_str());
        DeleteFileW(record_.c_str());
        RemoveDirectoryW(folder_.c_str());
        SetEnvironmentVariableW(L"Q9_RECORD_FILE", nullptr);
        setHost(previous_);
    }
    // What the recorder wrote, waiting for it up to 30 s (a started program may be slow).
    std::string recorded() {
        for (int i = 0; i < 600; ++i) {
            HANDLE f = CreateFileW(record_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
            if (f != INVALID_HANDLE_VALUE) {
                char buffer[4096];
                DWORD n = 0;
                ReadFile(f, buffer, sizeof buffer, &n, nullptr);
                CloseHandle(f);
                if (n > 0 && buffer[n - 1] == '\n') return std::string(buffer, n - 1);
            }
            Sleep(50);
        }
        return std::string();
    }
    Q9Host previous_{};
    std::wstring command_, folder_, record_, document_;
};

} // namespace

TEST_F(DocRefShell, AReferenceIsOpenedWithTheRegisteredProgramAndItsParameters) {
    std::string path = fromWide(document_.c_str());
    std::string reference = "\"" + path + "\" -sida 3";
    ASSERT_EQ(OpenReference(reference.c_str()), 0);
    EXPECT_EQ(recorded(), path + "|-sida|3");
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(DocRefShell, TheOpenCommandOfAFileTypeIsReadFromTheRegistry) {
    char command[512] = "unchanged";
    ASSERT_EQ(GetCmdFromReg(".q9testdoc", command, sizeof command), 0);
    EXPECT_EQ(std::string(command), fromWide(command_.c_str()));
    char kept[32] = "unchanged";
    EXPECT_EQ(GetCmdFromReg(".q9nosuchtype", kept, sizeof kept), 3);
    EXPECT_EQ(GetCmdFromReg("q9nosuchtype", kept, sizeof kept), 3);
    EXPECT_EQ(GetCmdFromReg(nullptr, kept, sizeof kept), 1);
    EXPECT_STREQ(kept, "unchanged");
}

// Leaves stack that a later call's buffers take over full of letters. (Wine's registry ends a
// value that has room for it with a NUL of its own, so there the class name reads right even
// unbounded; Windows does not.)
__attribute__((noinline)) void dirtyTheStack() {
    volatile wchar_t junk[4096];
    for (int i = 0; i < 4096; ++i) junk[i] = L'X';
    (void)junk[0];
}

TEST_F(DocRefShell, AClassNameStoredWithoutItsEndIsReadToItsLength) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L".q9testnul", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const std::wstring name = kClass;
    RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE *)name.data(), (DWORD)(name.size() * 2));
    RegCloseKey(k);
    char command[512] = "";
    dirtyTheStack();
    const int result = GetCmdFromReg(".q9testnul", command, sizeof command);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".q9testnul");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(command), fromWide(command_.c_str()));
}

TEST_F(DocRefShell, EmptyOverLongAndDeclinedProgramsNeverReachTheShell) {
    EXPECT_EQ(OpenReference(""), 1);
    EXPECT_EQ(OpenReference(std::string(261, 'a').c_str()), 7);
    g_answers = {Q9_IDNO};
    std::string program = fromWide(folder_.c_str()) + "q9_recorder.exe";
    EXPECT_EQ(OpenReference(program.c_str()), 4);
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(g_boxes[0], "Q9: Internt fel|Dokumentreferensen är tom.");
    EXPECT_EQ(g_boxes[1], "Q9: Internt fel|Dokumentreferensen är för lång (261 tecken).\nMax längd är 260 tecken.");
    EXPECT_NE(g_boxes[2].find(program), std::string::npos) << "the box names the program";
    // A program is started before the call returns: once no recorder runs, one that had been
    // started would have written its line.
    for (int i = 0; i < 600 && q9drive::programRunning(L"q9_recorder.exe"); ++i) Sleep(50);
    EXPECT_EQ(GetFileAttributesW(record_.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing was started";
}
