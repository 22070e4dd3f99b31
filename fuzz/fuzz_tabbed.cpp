// Fuzzing the portable rules of the tabbed property window over diagrams from the reader: for
// every object of the five kinds a working copy, each page's change test and store with field
// texts, boxes and rows taken from the input, the version check, the contact fields, keys added
// to and removed from the copy's article tree, the picture-path check, and then a commit or a
// cancel. No input may crash, overrun, leak, unbalance a reference count or end the process.
// The first byte answers the boxes, the second picks what the fields do.
#include <string>

#include "dialogs/simple_dialog.h"
#include "dialogs/tab_content.h"
#include "dialogs/tab_pages.h"
#include "dialogs/tabbed_dialog.h"
#include "fuzz_diagram.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"

using namespace fuzzdiagram;

namespace {
// The dialogs size themselves by the diagram's extent.
Env *bigDiagram() {
    Env *env = newDiagram();
    env->dia_maxX = 2400;
    env->dia_maxY = 1600;
    return env;
}

// A text of the input from the byte at, cut at a NUL or a line end.
std::string inputText(size_t at, size_t max) {
    std::string s;
    for (size_t i = at; g_size && i < g_size && s.size() < max; ++i) {
        const char c = (char)g_data[i];
        if (!c || c == '\n') break;
        s += c;
    }
    return s;
}

void propertyPage(Q9Obj *copy, role_record *r, int pick) {
    const std::string designation = inputText((size_t)pick % (g_size + 1), 80);
    const std::string summary = inputText((size_t)(pick * 3) % (g_size + 1), 300);
    const std::string version = inputText((size_t)(pick * 5) % (g_size + 1), 40);
    Q9List *refs = lolos_deepCopy(r->documentReferences);
    PropertyFields f;
    f.designation = pick & 1 ? designation.c_str() : r->shortDesignation;
    f.summaryModified = pick & 2;
    f.summary = summary.c_str();
    f.references = refs;
    for (const int *id = propertyBoxes(copy->id); *id; ++id) {
        f.present |= 1u << propertyBoxBit(*id);
        if ((pick >> (*id % 7)) & 1) f.checked |= 1u << propertyBoxBit(*id);
    }
    if (copy->id == BORDER_Q9) f.version = version.c_str();
    propertyPageChanged(copy, r, f);
    storePropertyPage(copy, r, f, pick);
    lolos_free(refs);
    int32_t major = 0, minor = 0;
    parseVersionNumber(version.c_str(), &major, &minor);
}

void attributePage(Q9Obj *copy, const Q9Obj *source, role_record *r, int pick) {
    const Q9List *attributes = getQ9ObjAttr(copy);
    if (!attributes) return;
    Q9List *rows = attributesToLolos(attributes, createlist(6));
    if (rows->count && (pick & 4)) {
        Q9List *row = static_cast<Q9List *>(rows->elements[(size_t)pick % rows->count]);
        const std::string text = inputText((size_t)(pick * 7) % (g_size + 1), 60);
        if (row && row->count > 2) wfree(los_replaceCopy(row, text.c_str(), (uint32_t)(pick % 6)));
    }
    attributePageChanged(copy, source, r, rows);
    storeAttributePage(copy, source, r, rows);
    lolos_free(rows);
}

void personPages(role_record *r, int pick) {
    for (int page = TAB_PAGE_OWNER; page <= TAB_PAGE_SERVICE; ++page) {
        std::string texts[10];
        const char *pointers[10];
        const Q9List *list = personList(r, page);
        for (int i = 0; i < 10; ++i) {
            texts[i] = (pick >> i) & 1 ? inputText((size_t)(pick * (i + 11)) % (g_size + 1), 200)
                                       : std::string(contactFieldValue(list, i));
            pointers[i] = texts[i].c_str();
            contactFieldDiffers(list, i, pointers[i]);
        }
        personPageChanged(r, page, pointers);
        storePersonPage(r, page, pointers, pick);
        personPicture(r, page);
    }
}

void optionsPage(role_record *r, int pick) {
    std::string paths[4];
    OptionsFields f;
    for (int i = 0; i < 4; ++i) {
        paths[i] = (pick >> i) & 1 ? inputText((size_t)(pick * (i + 3)) % (g_size + 1), 300) : std::string(picturePath(r, i));
        f.paths[i] = paths[i].c_str();
        isLocalPicturePath(f.paths[i]);
    }
    f.present = 0xFF;
    f.checked = (uint32_t)pick & 0xFF;
    optionsPageChanged(r, f);
    storeOptionsPage(r, f, pick);
}

void contentPage(Q9Obj *copy, const Q9Obj *source, role_record *r, int pick) {
    product_record *top = makeCopyArticleTree(copy, "C:\\fuzz\\diagram.q9");
    if (!top) return;
    const std::string name = inputText((size_t)(pick * 13) % (g_size + 1), 300);
    const std::string keys[3] = {"ITEM=" + name, "PRODUCT=" + name, name};
    const int added = addProductOrItem(top, keys[pick % 3].c_str());
    contentCounts(top);
    if (pick & 8) {
        if (added == CONTENT_ARTICLE && top->articles && top->articles->count)
            removeArticle(nullptr, top, static_cast<const char *>(top->articles->elements[top->articles->count - 1]));
        if (added == CONTENT_SUBPRODUCT && top->subProducts && top->subProducts->count)
            removeSubProduct(nullptr, top, static_cast<const char *>(top->subProducts->elements[0]));
    }
    Q9List *excluded = contentExclusionList(top);
    los_freeDeep(excluded);
    contentPageChanged(copy, source, r);
    storeContentPage(copy, source, r);
}

void window(Env *env, Q9Obj *o, int pick) {
    if (!isTabbedDialogKind(o)) return;
    Q9Obj *copy = clone_object(o);
    if (!copy) return;
    role_record *r = get_object_properties(copy);
    r->changed = 0;
    propertyPage(copy, r, pick);
    attributePage(copy, o, r, pick);
    personPages(r, pick);
    optionsPage(r, pick);
    if (copy->id == PIPE_Q9) contentPage(copy, o, r, pick);
    if (r->pictures && r->pictures->count) isLocalPicturePath(static_cast<const char *>(r->pictures->elements[0]));
    if ((pick & 16) && tabbedCommitAllowed(r)) {
        prepareTabbedCommit(copy, o, pick & 32);
        giveBackUnusedTree(copy, o);
        if (!commitTabbedCopy(o, copy, env)) releaseCopyArticles(copy, o);
    } else {
        passRuntimeFlags(o, copy);
        releaseCopyArticles(copy, o);
    }
    free_object(copy);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    static bool once = (installHost("fuzz_tabbed"), true);
    (void)once;
    const int pick = data[1];
    takeInput(data, size, 2);
    const int before = wallocCount();

    // First the diagram alone: a file whose own counts do not come out even (a matter of the
    // reader) leaves something behind, and then the windows' counts cannot be told apart.
    Env *env = bigDiagram();
    readDiagramFile(kWindow, env, g_path);
    closeDiagram(env);
    const bool even = getProductCount() == 0 && getItemCount() == 0;
    freeTables();

    env = bigDiagram();
    readDiagramFile(kWindow, env, g_path);
    const int32_t count = env->nextObj;
    for (int32_t i = 0; i < count && i < ENV_TABLE_SIZE; ++i)
        if (Q9Obj *o = env->objTab[i]) window(env, o, pick * 31 + i * 7);
    closeDiagram(env);
    // With every flow gone every product and article has lost its last reference: a count the
    // windows moved out of balance would keep one alive.
    if (even && (getProductCount() || getItemCount())) {
        std::fprintf(stderr, "fuzz_tabbed: %d products and %d articles left\n", getProductCount(), getItemCount());
        std::abort();
    }
    freeTables();
    checkFreed(before);
    return 0;
}
