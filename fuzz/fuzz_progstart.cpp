// Fuzzing how a command line's program is found: the input's first byte picks the rule (the
// starter's or the postprocessors'), the rest is the line. Whatever the line, every path asked
// about and every program found is absolute (never the current folder), a found program fits
// its bound, the starter's rule only answers a file that was said to exist, and every block
// is back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "frame/progstart.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "fuzz_input.h"

namespace {

std::set<std::string> g_said; // paths answered as existing files

[[noreturn]] void fail(const char *why, const char *path) {
    std::fprintf(stderr, "fuzz_progstart: %s: %s\n", why, path ? path : "");
    std::abort();
}

bool isSlash(char c) { return c == '\\' || c == '/'; }
bool isAbsolute(const char *p) {
    const bool drive = ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z') && p[1] == ':' && isSlash(p[2]);
    return drive || (isSlash(p[0]) && isSlash(p[1]));
}

void systemFolders(Q9List *folders) { los_appendCopy(folders, "C:\\Windows\\system32\\"); }
int fileExists(const char *path) {
    if (!isAbsolute(path)) fail("a file looked for by a relative path", path);
    const bool yes = std::strlen(path) % 3 == 0;
    if (yes) g_said.insert(path);
    return yes ? 1 : 0;
}
int folderExists(const char *path) {
    if (!isAbsolute(path)) fail("a folder looked for by a relative path", path);
    return (int)(std::strlen(path) % 2);
}
const char *folder() { return "C:\\q9\\"; }
unsigned environment(const char *name, char *buffer, unsigned size) {
    if (std::strcmp(name, "PATH") != 0) return 0;
    return (unsigned)std::snprintf(buffer, size, "%s", "C:\\bin;.;rel;\"D:\\a b\";\\\\srv\\s");
}

void install() {
    Q9Host h = defaultHost();
    h.programFolder = folder;
    h.getEnvironment = environment;
    setHost(h);
    setProgramServices(Q9ProgramServices{systemFolders, fileExists, folderExists});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (install(), true);
    (void)once;
    if (size == 0 || size > 8192) return 0;
    const int rule = data[0] & 1 ? PROGRAM_PATHS_FROM_PROGRAM_FOLDER : PROGRAM_PATHS_CHECKED;
    const std::string line(reinterpret_cast<const char *>(data + 1), size - 1);
    fuzzinput::ForOneInput kept(g_said);
    const int before = wallocCount();
    char program[PROGRAM_PATH_SIZE];
    const char *rest = nullptr;
    const int code = findProgram(line.c_str(), rule, program, sizeof program, &rest);
    if (wallocCount() != before) fail("blocks not freed", line.c_str());
    if (!rest || rest < line.c_str() || rest > line.c_str() + line.size()) fail("the rest is not in the line", line.c_str());
    if (code != PROGRAM_FOUND) {
        if (code != PROGRAM_FILE_MISSING && code != PROGRAM_PATH_MISSING) fail("an unknown answer", line.c_str());
        if (program[0]) fail("a path given with a refusal", program);
        return 0;
    }
    if (std::strlen(program) >= sizeof program) fail("a path past its bound", program);
    if (!isAbsolute(program)) fail("a program found by a relative path", program);
    if (rule == PROGRAM_PATHS_CHECKED && !g_said.count(program)) fail("a program nobody said was there", program);
    return 0;
}
