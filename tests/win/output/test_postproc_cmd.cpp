// Postprocessor command lines through the real cmd: each argument built for a "cmd /c" template
// reaches the recorder as one literal argument, whatever of cmd's metacharacters it holds, and
// cmd runs nothing else and expands no variable in it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win/frame/helper.h"
#include "output/postproc.h"
#include "q9drive.h"
#include "win/wtext.h"

namespace {

class PostprocessorsThroughCmd : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        record_ = std::wstring(temp) + L"q9 cmd record.txt";
        SetEnvironmentVariableW(L"Q9_RECORD_FILE", record_.c_str());
        SetEnvironmentVariableW(L"Q9_T_VAR", L"EXPANDED");
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        cmd_ = fromWide((std::wstring(system) + L"\\cmd.exe").c_str());
        recorder_ = fromWide((q9drive::testsFolder() + L"q9_recorder.exe").c_str());
    }
    void TearDown() override {
        DeleteFileW(record_.c_str());
        SetEnvironmentVariableW(L"Q9_RECORD_FILE", nullptr);
        SetEnvironmentVariableW(L"Q9_T_VAR", nullptr);
    }
    // The recorder's lines once cmd and whatever it started have ended.
    std::vector<std::string> run(const std::string &templ, const std::string &argument) {
        DeleteFileW(record_.c_str());
        const char *arguments[1] = {argument.c_str()};
        CommandText line{};
        if (!buildPostprocessorCommand(templ.c_str(), arguments, 1, &line)) return {"<refused>"};
        const DWORD started = startProgramAt(cmd_.c_str(), line.text, SW_HIDE);
        commandTextFree(&line);
        if (started) return {"<not started>"};
        for (int i = 0; i < 600 && GetFileAttributesW(record_.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
        for (int i = 0; i < 600 && (q9drive::programRunning(L"cmd.exe") || q9drive::programRunning(L"q9_recorder.exe"));
             ++i)
            Sleep(50);
        std::vector<std::string> lines;
        const std::string text = q9drive::readFile(record_);
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }
    std::wstring record_;
    std::string cmd_, recorder_;
};

} // namespace

TEST_F(PostprocessorsThroughCmd, EachArgumentArrivesWholeAndLiteral) {
    // cmd's own rule for a command that begins with a quoted program: one more pair around it all.
    const std::string templ = "cmd /c \"\"" + recorder_ + "\" %s\"";
    const char *cases[] = {
        "C:\\d\\Order&calc&.bmp", "a b|c<d>e", "x^y(1) ^^", "%Q9_T_VAR%", "!Q9_T_VAR!", "100% a%b%c",
        "%%Q9_T_VAR%%", "a\"b", "C:\\a b\\", "", "tab\tx", "a;b,c=d", "%Q9_T_VAR:E=X%", "%",
    };
    for (const char *argument : cases) EXPECT_EQ(run(templ, argument), std::vector<std::string>{argument}) << argument;
}

// With delayed expansion cmd reads the carets of a line with a '!' a second time, and the
// argument carries the carets for that. Wine's cmd reads them once only, so there they show;
// on no cmd does a variable expand or anything else run.
TEST_F(PostprocessorsThroughCmd, WithDelayedExpansionNothingIsExpanded) {
    const std::string templ = "cmd /v:on /c \"\"" + recorder_ + "\" %s\"";
    auto withoutCarets = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '^'), text.end());
        return text;
    };
    const char *cases[] = {"!Q9_T_VAR!", "a!b^c&calc", "%Q9_T_VAR%!"};
    for (const char *argument : cases) {
        const std::vector<std::string> lines = run(templ, argument);
        ASSERT_EQ(lines.size(), 1u) << argument;
        EXPECT_EQ(withoutCarets(lines[0]), withoutCarets(argument)) << lines[0];
    }
    EXPECT_EQ(run(templ, "a^b&c"), std::vector<std::string>{"a^b&c"}) << "a line without '!' is read once";
}
