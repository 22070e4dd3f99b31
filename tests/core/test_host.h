// test_host.h: a platform table for tests: message boxes are recorded and answered from a
// script, ends of the process become a thrown HostExit, folders and the clock are settable.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host.h"

struct HostBox {
    Q9Window owner;
    unsigned flags;
    std::string title;
    std::string text;
};

struct HostExit {
    int code;
};

// Installs itself on construction and restores the previous table on destruction.
class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    std::vector<HostBox> boxes;     // every box shown, in order
    std::deque<int> answers;        // answers for the next boxes; Q9_IDOK when empty
    // Runs while each box is up, after it was recorded: what the program may do meanwhile (the
    // user closing a window, a message arriving).
    std::function<void(const HostBox &)> whileUp;
    // whileUp made to run the action while the box of that number (from 1, counted from now) is up.
    void whileBoxUp(std::size_t number, std::function<void()> action);
    std::vector<unsigned> beeps;    // frequencies of every beep (0 for silence)
    std::string programFolder;      // with trailing separator; defaults to the test's temp folder
    uint32_t clock = 0;             // what tickCount answers
    std::vector<std::pair<std::string, std::string>> environment;
    Q9LocalTime now{2024, 1, 5, 5, 9, 3, 7}; // what localTime answers: Fri Jan  5 09:03:07 2024
    std::vector<std::string> started;       // every command line given to startProgram
    int startAnswer = PROGRAM_STARTED;      // what startProgram answers

    static TestHost *current();

private:
    Q9Host previous_;
};

// A fresh empty folder under the system's temp folder, with trailing separator.
std::string makeTempFolder(const char *tag);
// Makes one folder (its parent must exist); an existing folder is left as it is.
void makeFolder(const std::string &path);
// The current folder as the platform table gives it, "" when it cannot.
std::string currentFolderText();
// The root folder of the source tree, with trailing slash: shipped files are found under it
// (dist/...).
std::string sourceRoot();
// Writes a file's bytes exactly as given.
void writeFile(const std::string &path, const std::string &bytes);
std::string readFile(const std::string &path);
