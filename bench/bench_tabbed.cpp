// bench_tabbed: the tabbed property window's pages over a process with 40 attributes and over the
// example's product tree: each page's change test and store, beside one clone and free of the
// same object (what opening the window costs at least). Then the blocks sixteen windows on the
// attribute page of such objects take in a diagram at the reader's limits, with the attribute
// list's rows of every object beside them, against the allocator's limit.
#include <cstdio>
#include <string>

#include "bench_diagram.h"
#include "fsm/layer_hooks.h"
#include "dialogs/editmanager.h"
#include "dialogs/tab_content.h"
#include "dialogs/tab_pages.h"
#include "dialogs/tabbed_dialog.h"
#include "model/childtable.h"
#include "items/items.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "reader/reader.h"

namespace {
// Times the page functions of the property window without opening one, then counts allocator
// blocks for a full diagram. Pages stands in for the window: it reads the fields from a cloned
// object, and the change tests and stores get them back together with that clone. main runs three
// stages in turn: timePages on a generated process, timeContent on a flow from the example file,
// and blocks on a new diagram. Each stage's diagram is destroyed before the next is built, and
// timePages comes first because it prints the table header that timeContent's rows rely on.
constexpr int kAttributes = 40;
constexpr int kRounds = 9;
constexpr int kRuns = 200;
// Results of the timed calls are added here; since it is volatile, the compiler cannot drop the
// additions or the values they need.
volatile long g_sink = 0;

std::string examplePath() {
    std::string here = __FILE__;
    // The path is cut after its last separator, so "bench/bench_tabbed.cpp" leaves "bench/". With
    // no separator find_last_of gives npos, npos + 1 wraps to 0, and the path becomes relative to
    // the working directory.
    here.resize(here.find_last_of("/\\") + 1);
    return here + "../dist/examples/Orderflode.q9";
}

// Up to 40 attributes as the example file gives them: the "ID" row, values, and every fourth a
// formula with a comment.
void addAttributes(Q9Obj *o) {
    // Numbering continues from the rows the object already has, so an object with 40 or more is
    // left as it is. The object must have an attribute list, as the result is used without a null
    // test.
    for (int a = (int)getQ9ObjAttr(o)->count; a < kAttributes; ++a) {
        const std::string name = "Egenskap" + std::to_string(a);
        // Rows 3, 7, 11 and so on to 39 become formulas over the row before, for example
        // "$Egenskap2 * 2" in row 3. The row before is never a formula row itself, so the formulas
        // do not chain.
        if (a % 4 == 3)
            addObjAttr(o, name.c_str(), ("$Egenskap" + std::to_string(a - 1) + " * 2").c_str(), ATTR_FORMULA_ROW,
                       "Beräknas");
        else
            addObjAttr(o, name.c_str(), std::to_string(100 + a).c_str(), ATTR_VALUE_ROW, nullptr);
    }
}

Env *newDiagram(Q9Window window) {
    Env *env = bench::newDiagramWindow(window);
    env->screenWidth = 1024;
    env->screenHeight = 768;
    return env;
}

// The fields each page shows for the copy, as the window reads them back.
struct Pages {
    // The object and its record are borrowed and must outlive every use of the fields; only
    // designation and rows belong to Pages. Copying a Pages would free rows twice and leave
    // property.designation pointing into the other one's string.
    Q9Obj *copy;
    role_record *r;
    std::string designation;
    PropertyFields property;
    Q9List *rows;
    const char *person[10];
    OptionsFields options;
    explicit Pages(Q9Obj *c) : copy(c), r(get_object_properties(c)) {
        designation = r->shortDesignation;
        // The pointer goes to the member string, not to the record, so the stored input stays the
        // same when a store writes the record's designation.
        property.designation = designation.c_str();
        property.references = r->documentReferences;
        // The list of box ids ends with 0. Each box sets its bit in present, and a ticked one sets
        // the same bit in checked: a box with bit 3 adds 8 to each.
        for (const int *id = propertyBoxes(c->id); *id; ++id) {
            property.present |= 1u << propertyBoxBit(*id);
            if (propertyBoxChecked(c, *id)) property.checked |= 1u << propertyBoxBit(*id);
        }
        rows = attributesToLolos(getQ9ObjAttr(c), createlist(6));
        for (int i = 0; i < 10; ++i) person[i] = contactFieldValue(r->owner, i);
        for (int i = 0; i < 4; ++i) options.paths[i] = picturePath(r, i);
        // Eight boxes are marked as present, matching the low eight bits of layers that are taken
        // as their ticks.
        options.present = 0xFF;
        options.checked = r->layers & 0xFF;
    }
    // In timePages this runs after the copy has been freed, so it may release rows but must not
    // read copy or r.
    ~Pages() { lolos_free(rows); }
};

void row(const char *what, bench::Timing t) { bench::printRow(what, t, "cloneKind + free_object of the same process"); }

void timePages(Process *process) {
    // All pages work on this one copy, and the stores are not undone between runs. Each
    // measurement therefore starts from what the earlier ones left in it.
    Process *copy = cloneKind(process);
    Pages p(copy);
    auto baseline = [&](int) {
        Q9Obj *c = clone_object(process);
        // The id is read before the object is freed.
        g_sink += c->id;
        free_object(c);
    };
    bench::printHeader();
    row("property page: change test", bench::timeAgainst(kRounds, kRuns, [&](int) { g_sink += propertyPageChanged(copy, p.r, p.property); }, baseline));
    row("property page: store", bench::timeAgainst(kRounds, kRuns, [&](int) { storePropertyPage(copy, p.r, p.property, 1); }, baseline));
    row("attribute page (40 rows): change test",
        bench::timeAgainst(kRounds, kRuns, [&](int) { g_sink += attributePageChanged(copy, process, p.r, p.rows); }, baseline));
    row("attribute page (40 rows): store",
        bench::timeAgainst(kRounds, kRuns, [&](int) { storeAttributePage(copy, process, p.r, p.rows); }, baseline));
    row("owner page: change test", bench::timeAgainst(kRounds, kRuns, [&](int) { g_sink += personPageChanged(p.r, TAB_PAGE_OWNER, p.person); }, baseline));
    row("owner page: store", bench::timeAgainst(kRounds, kRuns, [&](int) { storePersonPage(p.r, TAB_PAGE_OWNER, p.person, 1); }, baseline));
    row("options page: change test", bench::timeAgainst(kRounds, kRuns, [&](int) { g_sink += optionsPageChanged(p.r, p.options); }, baseline));
    row("options page: store", bench::timeAgainst(kRounds, kRuns, [&](int) { storeOptionsPage(p.r, p.options, 1); }, baseline));
    free_object(copy);
}

void timeContent(Env *env) {
    Pipe *flow = nullptr;
    // The search does not stop at a match, so with several flows named f1 the last one is used.
    for (int32_t i = 0; i < env->nextPipe; ++i)
        if (std::string(env->pipeTab[i]->name) == "f1") flow = static_cast<Pipe *>(env->pipeTab[i]);
    if (!flow) {
        std::printf("no flow f1 in the example\n");
        return;
    }
    Pipe *copy = cloneKind(flow);
    auto baseline = [&](int) {
        Q9Obj *c = clone_object(flow);
        g_sink += c->id;
        // The copy's articles are released while the copy still exists, with the original flow
        // beside it; the long-lived copy below is ended in the same order.
        releaseCopyArticles(c, flow);
        free_object(c);
    };
    // This baseline has one step more than the one in timePages, so the rows are printed with
    // their own text and not through row.
    const char *what = "cloneKind + releaseCopyArticles + free_object of the same flow";
    bench::printRow("content page (the example's tree): change test",
                    bench::timeAgainst(kRounds, kRuns, [&](int) { g_sink += contentPageChanged(copy, flow, &copy->props); }, baseline),
                    what);
    bench::printRow("content page (the example's tree): store",
                    bench::timeAgainst(kRounds, kRuns, [&](int) { storeContentPage(copy, flow, &copy->props); }, baseline), what);
    releaseCopyArticles(copy, flow);
    free_object(copy);
}

// Sixteen windows over 40-attribute objects of a full diagram: the copy, its rows and the
// references the property page keeps, each made only while the budget allows it.
void blocks() {
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x2000));
    // Blocks already in use are noted so that the diagram's figure holds only what is allocated
    // from here on.
    const int start = wallocCount();
    Env *env = newDiagram(window);
    const int objects = bench::buildDiagram254(env, window);
    for (int32_t i = 0; i < env->nextObj; ++i)
        if (getQ9ObjAttr(env->objTab[i])) addAttributes(env->objTab[i]);
    const int diagram = wallocCount() - start;
    std::printf("\nblocks of the allocator (limit %d, windows keep %d free):\n", (int)WMALLOC_LIMIT, (int)EDIT_BLOCK_RESERVE);
    std::printf("  a diagram of %d objects with %d attributes each       %8d\n", objects, kAttributes, diagram);

    Q9Obj *copies[OBJECT_DIALOGS_MAX] = {};
    Q9List *rows[OBJECT_DIALOGS_MAX] = {}, *references[OBJECT_DIALOGS_MAX] = {};
    int opened = 0;
    const int beforeWindows = wallocCount();
    // The third object is the first one considered. Other kinds are passed over, while a failed
    // budget test ends the loop, since later windows would only need more blocks.
    for (int32_t i = 2; i < env->nextObj && opened < OBJECT_DIALOGS_MAX; ++i) {
        Q9Obj *o = env->objTab[i];
        if (o->id != PROCESS_Q9) continue;
        if (!copyFitsBudget(o)) break;
        copies[opened] = clone_object(o);
        // The rows are tested after the clone exists, so its blocks are already in the count. On
        // refusal the clone is freed and opened stays unchanged, which keeps the arrays filled
        // exactly up to opened.
        if (!attributeRowsFitBudget(getQ9ObjAttr(copies[opened]))) {
            free_object(copies[opened]);
            break;
        }
        rows[opened] = attributesToLolos(getQ9ObjAttr(copies[opened]), createlist(6));
        references[opened] = lolos_deepCopy(get_object_properties(copies[opened])->documentReferences);
        ++opened;
    }
    const int windows = wallocCount() - beforeWindows;
    std::printf("  %2d property windows on the attribute page            %8d (%d a window)\n", opened, windows,
                opened ? windows / opened : 0);

    // The attribute list: one row per attribute of every object, as long as the budget lasts.
    Q9List *list = createlist(1024);
    int listed = 0, refused = 0;
    for (int32_t i = 0; i < env->nextObj; ++i) {
        const Q9List *a = getQ9ObjAttr(env->objTab[i]);
        if (!a) continue;
        // Twelve blocks are allowed for each attribute, so an object with 40 needs room for 480
        // besides the reserve. An object that does not fit is skipped instead of ending the loop,
        // because a later one with fewer attributes may still fit.
        if ((int64_t)wallocCount() + (int64_t)a->count * 12 + EDIT_BLOCK_RESERVE >= WMALLOC_LIMIT) {
            ++refused;
            continue;
        }
        attributesToReportRows(a, list, "TYP=process");
        listed += (int)a->count;
    }
    // The total is taken while the diagram, the windows and the list all exist, so nothing may be
    // freed before this line. Unlike the diagram's figure it is the allocator's whole count, start
    // included.
    const int total = wallocCount();
    // Subtracting the count before the windows and the windows' own blocks leaves the list's
    // share: with 5000 before, 800 for windows and 9800 in total, it is 4000.
    std::printf("  attribute list rows of %d attributes (%d objects left out) %8d\n", listed, refused,
                total - beforeWindows - windows);
    std::printf("  all together                                           %8d of %d (%.1f%%)\n", total, (int)WMALLOC_LIMIT,
                100.0 * total / WMALLOC_LIMIT);
    lolons_free(list);
    // Only the first opened entries were filled. The copies go before the diagram whose objects
    // they were cloned from.
    for (int i = 0; i < opened; ++i) {
        lolos_free(rows[i]);
        lolos_free(references[i]);
        free_object(copies[i]);
    }
    destroyDiagramObjects(env);
    removeChild(window);
}
} // namespace

int main() {
    installCoreLayerHooks(); // the model reaches the higher core layers through its tables
    // The handle is a made-up number that serves as a key for the diagram, not a real window. It
    // is used again for the example, which is why removeChild comes first.
    Q9Window window = reinterpret_cast<Q9Window>(static_cast<uintptr_t>(0x1000));
    Env *env = newDiagram(window);
    bench::buildDiagram254(env, window);
    Process *process = nullptr;
    // The first process found is taken. The lines after it use the pointer untested, so the
    // generated diagram must contain a process.
    for (int32_t i = 0; i < env->nextObj && !process; ++i)
        if (env->objTab[i]->id == PROCESS_Q9) process = static_cast<Process *>(env->objTab[i]);
    addAttributes(process);
    std::printf("a process with %u attributes\n", getQ9ObjAttr(process)->count);
    timePages(process);
    destroyDiagramObjects(env);
    removeChild(window);

    Env *example = newDiagram(window);
    // If the example cannot be read, the content rows are left out without a message and the run
    // goes on.
    if (readDiagramFile(window, example, examplePath().c_str()) == READ_DONE) timeContent(example);
    destroyDiagramObjects(example);
    removeChild(window);
    // These tables are freed separately from the diagram, and before blocks, whose final total
    // includes every block still in use.
    freeProductTable();
    freeItemTable();

    blocks();
    // The sink is read a last time; the exit status is 1 only if it holds exactly -1.
    return g_sink == -1;
}
