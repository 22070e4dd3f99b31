// Articles, products and the article trees flows carry: the standard handler's reading and
// release, the product table, tracing, comparison and the rows of the two lists.
#include <string>

#include "model/childtable.h"
#include "items/article_tree.h"
#include "items/items.h"
#include "items/product_iface.h"
#include "list/los.h"
#include "test_model_fixture.h"

namespace {
// The rewind is required between writing and reading on the same stream. The caller closes the
// file, which also deletes it.
FILE *streamOf(const std::string &text) {
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}
// The next unread line with its newline, or "" at the end of the file; this is how a test sees
// where the reader stopped.
std::string restOf(FILE *f) {
    char buffer[256];
    return std::fgets(buffer, sizeof buffer, f) ? buffer : "";
}
// Copies the texts, so the result outlives the list; a null list gives an empty vector.
std::vector<std::string> texts(const Q9List *l) {
    std::vector<std::string> v;
    for (uint32_t i = 0; l && i < l->count; ++i) v.push_back(static_cast<const char *>(l->elements[i]));
    return v;
}
} // namespace

// Runs on the model fixture with the standard item handler installed, and drives that handler
// through its slot table instead of calling its functions directly.
class Items : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        initStandardItemHandler();
        copyStandardItemInterface(&std, "Std");
    }
    void TearDown() override {
        setItemFile(nullptr);
        // Products refer to articles, so the product table is emptied while the article records
        // still exist.
        freeProductTable();
        freeItemTable();
        ModelTest::TearDown();
    }
    // Reads "item Std <name>" with the given lines after it, as the diagram reader does.
    std::string readItem(const char *name, const std::string &after) {
        FILE *f = streamOf(after);
        // The read slot gets just the name as an argument; it takes the lines from the file set
        // here, so this must come first. It is reset before the stream is closed, so no dead
        // pointer stays behind.
        setItemFile(f);
        std.slot[ITEM_READ](const_cast<char *>(name), nullptr);
        std::string rest = restOf(f);
        setItemFile(nullptr);
        std::fclose(f);
        return rest;
    }
    // Articles are written as type=name, for example "Std=Skruv", and sub-products by name alone.
    // getOrCreateProduct takes the sizes the other way round, sub-products first.
    product_record *product(const char *name, std::initializer_list<const char *> articles,
                            std::initializer_list<const char *> subs) {
        product_record *p = getOrCreateProduct(name, (int)subs.size(), (int)articles.size());
        for (const char *a : articles) los_appendCopy(p->articles, a);
        for (const char *s : subs) los_appendCopy(p->subProducts, s);
        return p;
    }
    // Shares its name with the namespace. In std::string the lookup before :: skips variables, so
    // both uses work inside the fixture.
    ItemHandlerInterface std{};
};

// The first line after the item holds the number of attribute lines. When another keyword stands
// there instead, the article keeps the attributes it has, and every reading adds a reference.
TEST_F(Items, ReadingAnArticleNewThenAgain) {
    // The 2 makes the reader take two lines, so the third is still unread.
    EXPECT_EQ(readItem("Skruv", "2\nLängd=40\nMaterial=Stål\nnästa\n"), "nästa\n");
    item_record *r = findItemRecord("Skruv");
    ASSERT_TRUE(r);
    EXPECT_EQ(texts(r->attributes), (std::vector<std::string>{"NAMN=Skruv", "Längd=40", "Material=Stål"}));
    EXPECT_EQ(r->refCount, 1);
    // Again with a new list: replaced, the name entry first.
    EXPECT_EQ(readItem("Skruv", "1\nMaterial=Mässing\n"), "");
    EXPECT_EQ(texts(r->attributes), (std::vector<std::string>{"NAMN=Skruv", "Material=Mässing"}));
    EXPECT_EQ(r->refCount, 2);
    // Directly followed by another item or a product: nothing is read, the line stays.
    EXPECT_EQ(readItem("Skruv", "item Std Mutter\n"), "item Std Mutter\n");
    EXPECT_EQ(readItem("Skruv", "product Paket 1 0\n"), "product Paket 1 0\n");
    EXPECT_EQ(readItem("Skruv", "flow f2 0 0\n"), "flow f2 0 0\n");
    EXPECT_EQ(texts(r->attributes), (std::vector<std::string>{"NAMN=Skruv", "Material=Mässing"}));
    // Two readings with a list and three without one: the count rises each time, whether or not
    // any attributes were read.
    EXPECT_EQ(r->refCount, 5);
    // A new article directly followed by another item line does not swallow it either.
    EXPECT_EQ(readItem("Bricka", "item Std Mutter\n"), "item Std Mutter\n");
    EXPECT_EQ(texts(findItemRecord("Bricka")->attributes), std::vector<std::string>{"NAMN=Bricka"});
}

// "0" means no attribute lines. Two readings give A two references, so the first release leaves
// the record and its texts in place and the second removes it.
TEST_F(Items, ReleaseDeletesAtTheLastReference) {
    readItem("A", "0\n");
    readItem("A", "0\n");
    readItem("B", "0\n");
    std.slot[ITEM_RELEASE_BY_NAME](const_cast<char *>("A"), nullptr);
    item_record *a = findItemRecord("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->refCount, 1);
    // The release is also noted in the record itself, beside the lowered reference count.
    EXPECT_EQ(a->released, 1);
    EXPECT_STREQ(static_cast<char *>(a->attributes->elements[0]), "NAMN=A");
    std.slot[ITEM_RELEASE_BY_NAME](const_cast<char *>("A"), nullptr);
    EXPECT_EQ(findItemRecord("A"), nullptr);
    EXPECT_EQ(getItemCount(), 1);
    EXPECT_EQ(std.slot[ITEM_REF_COUNT](const_cast<char *>("B"), nullptr), 1);
}

// The type name makes no difference here: an unknown type and an empty one get the same functions
// as "Std".
TEST_F(Items, EveryTypeGetsTheStandardEntryPoints) {
    ItemHandlerInterface other{};
    for (const char *type : {"Std", "Lager", ""}) {
        copyStandardItemInterface(&other, type);
        for (int i = 0; i < ITEM_SLOTS; ++i) EXPECT_EQ(other.slot[i], std.slot[i]) << type << " " << i;
    }
    EXPECT_EQ(std.slot[ITEM_EDIT_TYPE](nullptr, nullptr), 0); // no dialog registered
}

TEST_F(Items, AProductReleasedForTheLastTimeLeavesTheTable) {
    readItem("Skruv", "0\n");
    product_record *a = product("A", {"Std=Skruv"}, {});
    product("B", {}, {});
    product("C", {}, {});
    // Skruv has one reference from its reading and gets a second here. The first release takes the
    // count back to 1, and the last one brings it to 0, so the record goes together with the
    // product.
    retainProduct(a);
    releaseProduct(a);
    EXPECT_EQ(findProduct("A"), a);
    EXPECT_EQ(findItemRecord("Skruv")->refCount, 1); // added with A's second reference, dropped with it
    releaseProduct(a);
    EXPECT_EQ(findProduct("A"), nullptr);
    EXPECT_EQ(findItemRecord("Skruv"), nullptr);
    Q9List *names = los_create(4);
    collectAllProductNames(names);
    // The remaining products keep their order when one in front of them is removed.
    EXPECT_EQ(texts(names), (std::vector<std::string>{"B", "C"}));
    los_freeDeep(names);
}

TEST_F(Items, WalksCountsAndComparisons) {
    product("Hjul", {"Std=Fälg", "Std=Däck"}, {});
    product("Bil", {"Std=Ratt"}, {"Hjul", "Saknas", "Hjul"});
    product_record *bil = findProduct("Bil");
    // Ratt is one and Hjul holds two, counted for each of its two places: 1 + 2 + 2 = 5. Saknas
    // has no product record and adds nothing.
    EXPECT_EQ(countArticles(bil), 5);
    // Counts places, not products, so the second Hjul and the unknown Saknas are both included.
    EXPECT_EQ(countSubProducts(bil), 3);
    Q9List *names = los_create(4);
    // Names are collected once each and without their type, the product's own articles before
    // those of its sub-products.
    EXPECT_EQ(collectArticleNames(bil, names), 3);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"Ratt", "Fälg", "Däck"}));
    los_freeDeep(names);
    product_record *x = product("X", {}, {});
    product_record *y = product("Y", {}, {});
    EXPECT_EQ(compareArticleTrees(x, y), 1); // two empty trees are equal
    EXPECT_EQ(compareArticleTrees(bil, x), 0);
    EXPECT_EQ(compareArticleTrees(bil, bil), 1);
    Q9List *containing = los_create(2);
    Q9List *all = getProductList();
    collectProductsContaining("Hjul", containing, all);
    // Bil lists Hjul twice but appears once.
    EXPECT_EQ(texts(containing), std::vector<std::string>{"Bil"});
    // The elements are the product records themselves, still owned by the table, so just the list
    // is freed. The name lists own their texts and need los_freeDeep.
    listfree(all);
    los_freeDeep(containing);
    Q9List *combo = los_create(4);
    articleComboTexts(combo);
    // First the article names in table order, Hjul's before Bil's, then the sub-product names,
    // with no repeats.
    EXPECT_EQ(texts(combo), (std::vector<std::string>{"Fälg", "Däck", "Ratt", "Hjul", "Saknas"}));
    los_freeDeep(combo);
}

TEST_F(Items, TracingMarksFlowsThroughArticlesAndSubProducts) {
    product("Motor", {"Std=Kolv"}, {});
    product("Bil", {}, {"Motor"});
    product("Cykel", {"Std=Sadel"}, {});
    struct Case {
        const char *carried;
        const char *traced;
        int marked;
    };
    const Case cases[] = {
        {"Bil", "Motor", 1}, // a sub-product, not an article
        {"Bil", "Kolv", 1},  // through the sub-product's tree
        {"Cykel", "Kolv", 0},
        {nullptr, "Kolv", 0},
    };
    for (const Case &c : cases) {
        Pipe *f = add(newPipe(window, env, "f", 0, 0, 100, 200, env->pens[PEN_BLACK]));
        // Starts as marked, so the cases that expect 0 show that tracing also clears flows that do
        // not match.
        f->alternate = 1;
        // The flow holds a reference of its own to the tree; in the null case it carries nothing.
        if (c.carried) f->articles = retainArticleTree(findProduct(c.carried));
        Q9List *names = los_create(1);
        los_appendCopy(names, c.traced);
        markFlowsWithArticles(names, env);
        EXPECT_EQ(f->alternate, c.marked) << c.carried << " " << c.traced;
        los_freeDeep(names);
        clearFlowArticleMarks(env);
        EXPECT_EQ(f->alternate, 0);
        // The flow is taken out of both tables before it is destroyed, or env would keep pointing
        // at it. Slot 0 is right as long as it is the only flow in pipeTab.
        removeFromObjTab(env, findInArray(f, env->objTab, env->nextObj));
        removePtrAt(env->pipeTab, &env->nextPipe, 0);
        destroyPipe(f);
    }
}

TEST_F(Items, TheTwoListsOverTheOpenDiagrams) {
    Q9Window w = fakeWindow(0x7000);
    // The lists go through the open diagrams, so the window must be registered as one before
    // anything is collected.
    Env *open = addChild(w);
    ASSERT_TRUE(open);
    initEnvDefaults(open, w, nullptr, 1, 0);
    readItem("Kolv", "1\nVikt=2 kg\n");
    readItem("Annan", "0\n");
    // Annan was read as a standard article but is named here under the type Egen, and it is that
    // type which keeps it out of the item rows.
    product("Motor", {"Std=Kolv", "Egen=Annan"}, {});
    product("Bil", {}, {"Motor"});
    product("Lös", {}, {});
    Pipe *f = newPipe(w, open, "f", 0, 0, 100, 200, nullptr);
    insertKindTable(open, f);
    // This makes Motor, and through it Kolv, something a diagram carries; Bil and Lös stay
    // uncarried.
    f->articles = retainArticleTree(findProduct("Motor"));
    Q9List *rows = createlist(4);
    EXPECT_EQ(collect_item_list(rows), 1);
    ASSERT_EQ(rows->count, 1u); // the article of another type makes no row
    EXPECT_EQ(texts(static_cast<Q9List *>(rows->elements[0])), (std::vector<std::string>{"NAMN=Kolv", "Vikt=2 kg"}));
    lolons_free(rows);
    rows = createlist(4);
    // Motor is carried directly, so it is left out, also where it is a sub-product.
    EXPECT_EQ(collect_product_list(rows), 1);
    ASSERT_EQ(rows->count, 2u);
    EXPECT_EQ(texts(static_cast<Q9List *>(rows->elements[0])), (std::vector<std::string>{"Produkt=Bil", "pos_1=Motor"}));
    EXPECT_EQ(texts(static_cast<Q9List *>(rows->elements[1])), std::vector<std::string>{"Produkt=Lös"});
    lolons_free(rows);
    destroyPipe(f);
    removeChild(w);
}
