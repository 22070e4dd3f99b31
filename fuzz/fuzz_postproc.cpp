// Fuzzing the postprocessor list and the command lines built from it: the input's first line
// is the argument, the rest is "Q9PostProcInit.txt". Every event's command is built for the
// argument and started through a stub. No input may crash, leak or end the process; a started
// line is never longer than its bound; a variable's value only ever comes from the template's
// own text, never from the argument: every variable asked for is named there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/progstart.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "output/postproc.h"
#include "fuzz_input.h"

namespace {
const char kValue[] = "<VALUE>";
std::string g_list, g_argument, g_template;

[[noreturn]] void fail(const char *why) {
    std::fprintf(stderr, "fuzz_postproc: %s\n", why);
    std::abort();
}
FILE *openList(const char *path, const char *) {
    const std::size_t n = std::strlen(path);
    if (n < 18 || std::strcmp(path + n - 18, "Q9PostProcInit.txt") != 0) return nullptr;
    static const char nothing[1] = {0};
    return g_list.empty() ? fmemopen((void *)nothing, 1, "r") : fmemopen(&g_list[0], g_list.size(), "rb");
}
int answerOk(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }
[[noreturn]] void exitCalled(int) { fail("the process was ended"); }
// The template's own text as stage 1 leaves it: "%%" one "%", and each "%s" a NUL, which no
// variable's name holds: a reference never reaches across a slot, even one that puts nothing
// in (no arguments, or the quotes through cmd taken with it).
std::string collapsed(const std::string &templ) {
    std::string out;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        const bool pair = templ[i] == '%' && i + 1 < templ.size() && (templ[i + 1] == '%' || templ[i + 1] == 's');
        if (!pair || templ[i + 1] == '%') out += templ[i];
        if (pair && templ[i + 1] == 's') out += '\0';
        if (pair) ++i;
    }
    return out;
}
unsigned environment(const char *name, char *buffer, unsigned size) {
    if (std::strcmp(name, "PATH") != 0 && collapsed(g_template).find("{" + std::string(name) + "}") == std::string::npos)
        fail("a variable asked for that the template does not name");
    std::snprintf(buffer, size, "%s", kValue);
    return (unsigned)std::strlen(buffer);
}
const char *folder() { return "C:\\q9\\"; }

void systemFolders(Q9List *folders) { los_appendCopy(folders, "C:\\Windows\\system32\\"); }
int exists(const char *path) { return std::strlen(path) % 2; }
unsigned start(const char *program, const char *line, int) {
    if (!program || !*program) fail("started without a program");
    if (std::strlen(line) > POSTPROC_COMMAND_MAX) fail("a command line past its bound");
    return (unsigned)(std::strlen(line) % 4);
}

void install() {
    Q9Host h = defaultHost();
    h.openFile = openList;
    h.messageBox = answerOk;
    h.exitProcess = exitCalled;
    h.getEnvironment = environment;
    h.programFolder = folder;
    setHost(h);
    setProgramServices(Q9ProgramServices{systemFolders, exists, exists});
    setPostprocServices(Q9PostprocServices{start});
    gOptions.debug.current = 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (install(), true);
    (void)once;
    if (size > 16384) return 0;
    fuzzinput::ForOneInput kept(g_list, g_argument, g_template);
    std::string text(reinterpret_cast<const char *>(data), size);
    const std::size_t cut = text.find('\n');
    g_argument = text.substr(0, cut).c_str();
    g_list = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const int before = wallocCount();
    readPostprocessorFile();
    for (const char *event : {"xml", "bmp", "exit"}) {
        const char *templ = postprocessorTemplate(event);
        g_template = templ ? templ : "";
        runPostprocessor(event, g_argument.c_str());
    }
    freePostprocessors();
    if (wallocCount() != before) fail("blocks not freed");
    return 0;
}
