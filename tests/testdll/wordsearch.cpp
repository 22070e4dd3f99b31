// wordsearch.cpp: a stand-in for the word-document library the free-text search may load. A
// fixture document begins with a header line "\x01Q9DOC <mode>" and holds its text on the lines
// after it. Mode "text": the text goes to path + "_txt", and the answer is 0 when a word occurs
// in it, 1169 when none does (nothing written then); "error <n>": the answer n; "nowrite": 0
// without writing anything. Every call is logged, one line each, to WordSearch.log beside the
// library. Built with Q9_TEST_NO_EXPORT it is a library without the function.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(Q9_TEST_NO_EXPORT)
namespace {

std::string folderOfLibrary() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&folderOfLibrary), &self);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, MAX_PATH);
    char *slash = std::strrchr(path, '\\');
    if (slash) slash[1] = 0;
    return path;
}

std::string lower(std::string s, bool on) {
    if (!on) return s;
    for (char &c : s) {
        unsigned char u = (unsigned char)c;
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) c = (char)(u + 32);
    }
    return s;
}

void logCall(const char *path, char **words, int count, int ignoreCase, int a, int b) {
    std::FILE *log = std::fopen((folderOfLibrary() + "WordSearch.log").c_str(), "ab");
    if (!log) return;
    std::fprintf(log, "%s|%d|%d|%d|%d", path, count, ignoreCase, a, b);
    for (int i = 0; i < count; ++i) std::fprintf(log, "|%s", words[i]);
    std::fprintf(log, "\n");
    std::fclose(log);
}

} // namespace

extern "C" __declspec(dllexport) int FindInWordAndConvert(const char *path, char **words, int count, int ignoreCase,
                                                          int a, int b) {
    logCall(path, words, count, ignoreCase, a, b);
    std::FILE *in = std::fopen(path, "rb");
    if (!in) return 2;
    std::string all;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) all.append(chunk, n);
    std::fclose(in);
    std::size_t end = all.find('\n');
    std::string header = all.substr(0, end), text = end == std::string::npos ? "" : all.substr(end + 1);
    if (header.rfind("\x01Q9DOC ", 0) != 0) return -1;
    std::string mode = header.substr(7);
    if (!mode.empty() && mode.back() == '\r') mode.pop_back();
    if (mode.rfind("error ", 0) == 0) return std::atoi(mode.c_str() + 6);
    if (mode == "nowrite") return 0;
    std::string haystack = lower(text, ignoreCase != 0);
    bool any = false;
    for (int i = 0; i < count && !any; ++i) any = haystack.find(lower(words[i], ignoreCase != 0)) != std::string::npos;
    if (!any) return 1169;
    std::FILE *out = std::fopen((std::string(path) + "_txt").c_str(), "wb");
    if (!out) return 2;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return 0;
}
#endif

extern "C" __declspec(dllexport) int WordSearchStandIn() { return 1; }
