// test_host.cpp: the recording platform table of the core tests.
#include "test_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#if defined(_WIN32)
#include <direct.h>
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Holds the recorder behind the platform table, and the file and folder helpers of the tests. The
// platform functions carry no context argument, so they find the recorder through this pointer,
// which the constructor sets and the destructor clears. A message box is recorded first, then
// whileUp runs, and then the scripted answer is taken.
TestHost *g_current = nullptr;

// The folder the tests started in, taken before a fixture changes folder: a build may compile a
// relative source name (a compiler cache does), which is relative to it.
const std::string kStartFolder = [] {
    char path[4096] = "";
    // If the folder cannot be read the prefix becomes "./". The trailing slash lets a relative
    // name be appended directly.
    return std::string(getcwd(path, sizeof path) ? path : ".") + "/";
}();

int recBox(Q9Window owner, unsigned flags, const char *title, const char *text) {
    TestHost *t = g_current;
    t->boxes.push_back({owner, flags, title ? title : "", text ? text : ""});
    if (t->whileUp) {
        // A reference into boxes would dangle once a nested box made the vector grow.
        const HostBox shown = t->boxes.back(); // the hook may show boxes of its own
        t->whileUp(shown);
    }
    // Answers are taken after whileUp, so a box shown from within it uses up its answer first:
    // with two answers queued, the inner box gets the first and the outer box the second.
    if (t->answers.empty()) return Q9_IDOK;
    int a = t->answers.front();
    t->answers.pop_front();
    return a;
}
// Throwing keeps the promise that the call does not return, while the test process lives on and
// can catch the code.
void recExit(int code) { throw HostExit{code}; }
void recBeep(unsigned f, unsigned) { g_current->beeps.push_back(f); }
const char *recFolder() { return g_current->programFolder.c_str(); }
uint32_t recClock() { return g_current->clock; }
unsigned recEnv(const char *name, char *buffer, unsigned size) {
    for (auto &kv : g_current->environment)
        if (kv.first == name) {
            // The terminator needs room too: a value of 4 characters fits a size of 5 but not 4.
            // Too small a buffer gives 0, the same as a variable that is not set.
            if (kv.second.size() >= size) return 0;
            std::snprintf(buffer, size, "%s", kv.second.c_str());
            return (unsigned)kv.second.size();
        }
    return 0;
}
void recTime(Q9LocalTime *now) { *now = g_current->now; }
int recStart(const char *line) {
    g_current->started.push_back(line ? line : "");
    return g_current->startAnswer;
}
} // namespace

TestHost::TestHost() {
    programFolder = makeTempFolder("host");
    Q9Host h{};
    h.messageBox = recBox;
    h.exitProcess = recExit;
    h.beep = recBeep;
    h.programFolder = recFolder;
    h.tickCount = recClock;
    h.getEnvironment = recEnv;
    h.localTime = recTime;
    h.startProgram = recStart;
    previous_ = setHost(h);
    g_current = this;
}

// The pointer goes to null, not back to an earlier recorder, so two of these must not overlap in
// lifetime.
TestHost::~TestHost() {
    setHost(previous_);
    g_current = nullptr;
}

TestHost *TestHost::current() { return g_current; }

void TestHost::whileBoxUp(std::size_t number, std::function<void()> action) {
    // Turned into an absolute count: with 2 boxes recorded and number 1, the action runs when the
    // size is 3. Clearing boxes in between therefore delays it. A second call replaces the first,
    // as there is one whileUp.
    const std::size_t at = boxes.size() + number;
    whileUp = [this, at, action](const HostBox &) {
        // Equality also prevents recursion: a box shown by the action makes the size one larger,
        // so the action does not start again.
        if (boxes.size() == at) action();
    };
}

std::string makeTempFolder(const char *tag) {
    // Process ids repeat between runs (under Wine often): a folder that already exists is
    // someone else's, so the serial goes on until mkdir makes a new one.
    static int serial = 0;
#if defined(_WIN32)
    const char *base = std::getenv("TEMP");
    if (!base) base = ".";
    for (int tries = 0; tries < 100000; ++tries) {
        std::string dir = std::string(base) + "\\q9t_" + tag + "_" + std::to_string(_getpid()) + "_" +
                          std::to_string(++serial);
        // Any failure moves on to the next serial, not just an existing folder, so an unusable
        // base ends in the exception after the last try.
        if (_mkdir(dir.c_str()) == 0) return dir + "\\";
    }
    throw std::runtime_error("no temp folder");
#else
    const char *base = std::getenv("TMPDIR");
    if (!base) base = "/tmp";
    for (int tries = 0; tries < 100000; ++tries) {
        std::string dir = std::string(base) + "/q9t_" + tag + "_" + std::to_string(getpid()) + "_" +
                          std::to_string(++serial);
        if (mkdir(dir.c_str(), 0700) == 0) return dir + "/";
    }
    throw std::runtime_error("no temp folder");
#endif
}

void makeFolder(const std::string &path) {
#if defined(_WIN32)
    _mkdir(path.c_str());
#else
    mkdir(path.c_str(), 0700);
#endif
}

std::string currentFolderText() {
    char b[4096];
    return host().currentFolder(b, sizeof b) ? b : "";
}

std::string sourceRoot() {
    std::string here = __FILE__; // tests/core/test_host.cpp
    // Absolute means a leading separator or a colon as in a drive letter. With start folder "/w/",
    // "tests/core/test_host.cpp" becomes "/w/tests/core/test_host.cpp".
    if (!here.empty() && here[0] != '/' && here[0] != '\\' && here.find(':') == std::string::npos)
        here = kStartFolder + here;
    // Cuts after the last separator, leaving "/w/tests/core/"; the two steps up added below then
    // lead to "/w/".
    std::size_t cut = here.find_last_of("/\\");
    here.resize(cut == std::string::npos ? 0 : cut + 1);
    return here + "../../";
}

void writeFile(const std::string &path, const std::string &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string readFile(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, unlike writeFile, which throws.
    if (!f) return std::string();
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}
