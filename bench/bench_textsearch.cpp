// bench_textsearch.cpp: the free-text search for "rad" on the diagram at the reader's limits
// (254 objects, every text each can hold, 40 attributes each), as the file has it and with every
// document reference naming a text file of 20 matching lines: the rows it keeps, whether the
// budget stopped it, and the peak of the allocator's blocks with the list window's copy of the
// rows; then the search timed beside opening each document and a plain strstr over the same
// lines of text.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/textsearch.h"
#include "bench_diagram.h"
#include "bench_file.h"
#include "bench_timing.h"
#include "model/childtable.h"
#include "frame/strlist.h"
#include "headless_tables.h"
#include "host.h"
#include "items/items.h"
#include "list/alloc.h"
#include "list/compactrows.h"
#include "list/los.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "reader/reader.h"

namespace {
// Each round times one search and one baseline pass, and the median over five rounds is the third
// of the sorted times.
constexpr int kRounds = 5, kRuns = 1;

// Answers every message box with OK at once, so a box raised during the run cannot hold it up.
int quietBox(Q9Window, unsigned, const char *, const char *) { return Q9_IDOK; }

// Binary mode keeps the CR LF pairs as given. The result of fclose counts too, since buffered
// bytes may only reach the disk there.
bool writeText(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

// Every line of text the objects hold and every document path, for the baseline.
void collectLines(Env *env, std::vector<std::string> &out, std::vector<std::string> &paths) {
    // A null list adds nothing and null items are skipped. The text is copied into std::string, so
    // the baseline never touches the lists again.
    auto add = [&](const strlist *l) {
        for (int32_t i = 0; l && i < l->count; ++i)
            if (l->items[i]) out.emplace_back(l->items[i]);
    };
    for (int i = 0; i < env->nextObj; ++i) {
        Q9Obj *o = env->objTab[i];
        // Objects without a role record skip this block and give only the lines their kind holds
        // below.
        if (const role_record *p = get_object_role_record(o)) {
            add(p->shortText);
            add(p->freeText);
            add(p->notes);
            add(p->log);
            for (uint32_t k = 0; p->documentReferences && k < p->documentReferences->count; ++k) {
                // Element 1 of a reference is its path, so an entry with fewer than two elements
                // is passed over.
                const Q9List *r = static_cast<const Q9List *>(p->documentReferences->elements[k]);
                if (r && r->count > 1) paths.emplace_back(static_cast<const char *>(r->elements[1]));
            }
        }
        // The id decides which type the cast may use. TextNote keeps its lines directly, the other
        // kinds inside props.
        switch (o->id) {
        case EVENT_Q9: add(static_cast<const Event *>(o)->props.lines); break;
        case SIGNAL_Q9: add(static_cast<const Signal *>(o)->props.lines); break;
        case TERMINAL_Q9: add(static_cast<const Terminal *>(o)->props.lines); break;
        case LINK_Q9: add(static_cast<const Link *>(o)->props.lines); break;
        case REFERENCE_Q9: add(static_cast<const Reference *>(o)->props.lines); break;
        case TEXTNOTE_Q9: add(static_cast<const TextNote *>(o)->lines); break;
        default: break;
        }
    }
}

struct Run {
    int rows, stopped, peak;
};

// Runs one whole search and frees what it built, so repeated runs start from the same state. The
// timed figure therefore includes copying the rows and freeing both lists.
Run searchOnce(Q9Window window, Env *env, char **words, int count, const TextSearchOptions &o) {
    Q9List *rows = createlist(64);
    TextSearchOutcome outcome{};
    scanTextSearch(window, env, words, count, ' ', o, rows, &outcome);
    // The window's copy: one block a row.
    Q9List *copy = createlist(rows->count ? rows->count : 1);
    for (uint32_t i = 0; i < rows->count; ++i)
        appendlist(copy, compactRowCopy(static_cast<const Q9List *>(rows->elements[i])));
    // The count must be read before the two frees, while the rows and their copy both exist. It
    // covers all outstanding blocks, the diagram's own included.
    Run r{(int)rows->count, outcome.stoppedAtBudget, wallocCount()};
    freeCompactRows(copy);
    freeCompactRows(rows);
    return r;
}
} // namespace

int main() {
    installHeadlessTables();
    Q9Host h = defaultHost();
    h.messageBox = quietBox;
    setHost(h);
    // A prefix for file names, not a directory: the first path becomes
    // /tmp/q9bench-textsearch-referens.txt.
    const std::string folder = "/tmp/q9bench-textsearch-";
    const std::string reference = folder + "referens.txt", diagram = folder + "fullt.q9";
    std::string lines;
    // Gives "rad 1 i referensen" to "rad 20 i referensen", so each line holds the search word
    // once.
    for (int i = 1; i <= 20; ++i) lines += "rad " + std::to_string(i) + " i referensen\r\n";
    if (!writeText(reference, lines)) return 1;
    const struct {
        const char *what;
        std::string text;
    } cases[] = {{"as the file has it", bench::diagramText(true)},
                 {"every reference a text file of 20 lines", bench::withReferencesTo(bench::diagramText(true), reference)}};
    TextSearchOptions o{1, 1, 0};
    char buffer[TEXTSEARCH_WORDS_MAX + 1];
    char *words[TEXTSEARCH_WORD_ARRAY];
    // The words are prepared once and shared by both cases and all timed runs, which keeps this
    // step out of the timing.
    const int count = prepareSearchWords("rad", ' ', o, buffer, sizeof buffer, words, TEXTSEARCH_WORD_ARRAY);
    std::printf("\"rad\" on 254 objects with every text and 40 attributes each; limit %d blocks, reserve %d\n",
                (int)WMALLOC_LIMIT, (int)WALLOC_RESERVE);
    std::printf("%-42s %8s %8s %8s %12s\n", "diagram", "blocks", "rows", "stopped", "peak blocks");
    // A made-up handle with no real window behind it. Both cases use the same value, so the first
    // is removed before the second is set up.
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    for (const auto &c : cases) {
        if (!writeText(diagram, c.text)) return 1;
        Env *env = bench::newDiagramWindow(window, 6500, 4500);
        env->screenWidth = 1024;
        env->screenHeight = 768;
        if (readDiagramFile(window, env, diagram.c_str()) != READ_DONE) return 1;
        // Taken before the search, so the difference from the peak shows what the search and the
        // copy add to the diagram.
        const int diagramBlocks = wallocCount();
        Run r = searchOnce(window, env, words, count, o);
        std::printf("%-42s %8d %8d %8s %12d\n", c.what, diagramBlocks, r.rows, r.stopped ? "yes" : "no", r.peak);
        // Only the first case is timed. Comparing addresses works because c is a reference into
        // cases; a copy would never match.
        if (&c == &cases[0]) {
            // The lines and paths are gathered before the clock starts, so the baseline does not
            // pay for walking the objects.
            std::vector<std::string> all, paths, hits;
            collectLines(env, all, paths);
            bench::Timing t = bench::timeAgainst(
                kRounds, kRuns, [&](int) { searchOnce(window, env, words, count, o); },
                [&](int) {
                    // Each run starts with no hits but keeps the vector's capacity, so later
                    // rounds need not grow it again.
                    hits.clear();
                    for (const std::string &path : paths)
                        if (FILE *f = std::fopen(path.c_str(), "rb")) std::fclose(f);
                    // strstr compares exact bytes, so the baseline finds "rad" but not "Rad".
                    for (const std::string &l : all)
                        if (std::strstr(l.c_str(), "rad")) hits.push_back(l);
                });
            bench::printHeader();
            bench::printRow("search and the window's copy of its rows", t,
                            "each document opened, strstr over every text line of the objects, hits copied into std::string");
        }
        // The objects go while their Env is still registered, then the window entry, leaving the
        // handle free for the next case.
        destroyDiagramObjects(env);
        removeChild(window);
    }
    freeProductTable();
    freeItemTable();
    // The reference file has to stay until here because the second case's diagram names it.
    std::remove(reference.c_str());
    std::remove(diagram.c_str());
    return 0;
}
