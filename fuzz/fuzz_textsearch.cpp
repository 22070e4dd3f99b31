// Fuzzing the free-text search: the input gives the options, the separator, the word text up to
// a NUL, then a document's bytes. The document is a process's referenced file and also its
// description, one line per line; the word library is a stand-in that converts it or answers
// with the code the options say. No input may crash, overrun, leak or end the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/textsearch.h"
#include "fsm/layer_hooks.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "frame/strlist.h"
#include "host.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace {
// The document's bytes stay in the fuzzer's own buffer and are not copied, so these pointers hold
// only during the call that set them.
const uint8_t *g_doc = nullptr;
size_t g_docSize = 0;
int g_code = 0;
bool g_converted = false;

// Opens by name alone: a path without "doc" fails, and one ending in "_txt" fails until convert
// has succeeded for this input. An empty document is replaced by a single NUL byte, so fmemopen is
// not asked for a zero-length buffer.
FILE *openInput(const char *path, const char *) {
    static const char nothing[1] = {0};
    std::string p = path;
    bool converted = p.size() > 4 && p.compare(p.size() - 4, 4, "_txt") == 0;
    if (p.find("doc") == std::string::npos || (converted && !g_converted)) return nullptr;
    return g_docSize ? fmemopen(const_cast<uint8_t *>(g_doc), g_docSize, "rb") : fmemopen((void *)nothing, 1, "r");
}
int answer(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }
// Aborting turns an attempt to end the process into a crash that the fuzzer reports along with its
// input.
[[noreturn]] void exitCalled(int code) {
    std::fprintf(stderr, "fuzz_textsearch: the process was ended (%d)\n", code);
    std::abort();
}
int folder(char *buffer, std::size_t size) {
    std::snprintf(buffer, size, "private");
    return 1;
}
// Reports success without making a file; whether the converted text can be opened depends on
// g_converted alone.
int copy(const char *, const char *) { return 1; }
void removeFolder(const char *) {}
// Requires each word handed over to be present and non-empty, then answers with the code chosen
// for this input. Only code 0 makes the "_txt" file appear.
int convert(const char *, char **words, int count, int, int, int) {
    for (int i = 0; i < count; ++i)
        if (!words[i] || !*words[i]) std::abort();
    g_converted = g_code == 0;
    return g_code;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3 || size > 16 * 1024) return 0;
    static bool once = [] {
        Q9Host h = defaultHost();
        h.openFile = openInput;
        h.messageBox = answer;
        h.exitProcess = exitCalled;
        setHost(h);
        installCoreLayerHooks();
        setTextSearchPlatform(TextSearchPlatform{folder, copy, removeFolder});
        setWordSearchFunction(convert);
        gOptions.debug.current = 0;
        return true;
    }();
    (void)once;
    const uint8_t options = data[0];
    const char separator = (char)data[1];
    const uint8_t *rest = data + 2;
    size_t left = size - 2;
    // Without a NUL there is no border between words and document, so the input is dropped before
    // anything is allocated.
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(rest, 0, left));
    if (!nul) return 0;
    std::string words(reinterpret_cast<const char *>(rest), (size_t)(nul - rest));
    g_doc = nul + 1;
    // The NUL belongs to neither part: with 10 bytes of input and the words "ab", left is 8 and
    // the document gets 8 - 2 - 1 = 5 bytes.
    g_docSize = left - words.size() - 1;
    const int codes[4] = {0, WORDSEARCH_NO_MATCH, 2, -1};
    // Bits 3 and 4 pick the answer: options 0x08 gives index 1, WORDSEARCH_NO_MATCH.
    g_code = codes[(options >> 3) & 3];
    // Cleared for each input, or a conversion from an earlier run would leave the "_txt" file open
    // to this one and the result would depend on the order of inputs.
    g_converted = false;
    TextSearchOptions o{options & 1, (options >> 1) & 1, (options >> 2) & 1};
    const int before = wallocCount();

    Env *env = new Env();
    Q9Window window = reinterpret_cast<Q9Window>(uintptr_t(0x4711));
    initEnvDefaults(env, window, nullptr, 1, 0);
    Process *p = newProcess(window, env, "p", 0, 0, 100, 60, nullptr);
    insertObject(p, env);
    std::string line;
    if (!p->props.freeText) strlist_create(&p->props.freeText, 4);
    // Only the description is cut at 4096 bytes; the opened file still serves the whole document.
    for (size_t i = 0; i < g_docSize && i < 4096; ++i) {
        if (g_doc[i] == '\n' || g_doc[i] == 0) {
            strlist_append(p->props.freeText, line.c_str());
            line.clear();
        } else {
            line += (char)g_doc[i];
        }
    }
    // Adds what follows the last break, even when empty: "a\nb" gives "a" and "b", an empty
    // document one empty line.
    strlist_append(p->props.freeText, line.c_str());
    if (!p->props.documentReferences) p->props.documentReferences = createlist(2);
    Q9List *reference = los_create(3);
    los_appendCopy(reference, words.c_str());
    // Both names contain "doc", which openInput demands; bit 0x20 chooses the quoted one.
    los_appendCopy(reference, (options & 0x20) ? "\"notes.doc\"" : "notes.txt.doc");
    appendlist(p->props.documentReferences, reference);
    if (options & 0x40) {
        set_marked_object(p, 1);
        insertMarked(p, env);
    }

    char buffer[TEXTSEARCH_WORDS_MAX + 1];
    char *list[TEXTSEARCH_WORD_ARRAY];
    int count = prepareSearchWords(words.c_str(), separator, o, buffer, sizeof buffer, list, TEXTSEARCH_WORD_ARRAY);
    Q9List *rows = createlist(8);
    TextSearchOutcome outcome{};
    scanTextSearch(nullptr, env, list, count, separator, o, rows, &outcome);
    char candidates[4];
    separatorCandidates(words.c_str(), candidates, sizeof candidates);
    freeCompactRows(rows);
    destroyAllObjects(env);
    delete env;
    // Compared only after the rows, the objects and the environment are gone, since any of them
    // still held would count as a leak.
    if (wallocCount() != before) {
        std::fprintf(stderr, "fuzz_textsearch: %d blocks not freed\n", wallocCount() - before);
        std::abort();
    }
    return 0;
}
