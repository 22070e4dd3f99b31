// A diagram as full as the reader takes: 254 objects, each with every text it can hold and 40
// attribute rows of five texts. Read, and with every formula computed again, it holds at most
// half of the allocator's limit, so that reports, list windows, dialogs and macros keep the
// other half; freeing it gives every block back.
#include <string>

#include "../../../bench/bench_file.h" // the diagram at the reader's limits
#include "frame/strlist.h"
#include "list/los.h"
#include "model/attribute.h"
#include "formula/formula.h"
#include "test_reader_fixture.h"

namespace {
constexpr int kDiagramShare = WMALLOC_LIMIT / 2;

// The same file with the values of its formulas left empty, as a file holds formulas never
// computed: computing them must not cost blocks either.
std::string withoutValues(std::string text) {
    for (int k = 2; k <= bench::FULL_ATTRIBUTES; ++k) {
        const std::string from = "\n" + std::to_string(k * 100) + "\nkr\n", to = "\n\nkr\n";
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    }
    return signText(text.erase(text.rfind("checksum ")));
}

std::string line(const strlist *l, int i) {
    char buffer[4096];
    return strlist_get(l, i, buffer, sizeof buffer) ? buffer : "<none>";
}
} // namespace

using FullDiagram = ReaderTest;

TEST_F(FullDiagram, HoldsAtMostHalfTheLimitReadAndComputed) {
    const struct {
        const char *what;
        std::string text;
    } cases[] = {{"values as computed", bench::diagramText(true)},
                 {"values left empty", withoutValues(bench::diagramText(true))}};
    for (const auto &c : cases) {
        resetDiagram();
        const int before = wallocCount();
        ASSERT_EQ(read(c.text), READ_DONE) << c.what;
        EXPECT_EQ(titles(), std::vector<std::string>{}) << c.what;
        ASSERT_EQ(env->nextObj, ENV_TABLE_SIZE) << c.what;
        // As full as it says: whole rows, persons, texts and references.
        Process *p = find<Process>(PROCESS_Q9, "p7");
        Event *e = find<Event>(EVENT_Q9, "e7");
        ASSERT_TRUE(p && e) << c.what;
        ASSERT_EQ(getQ9ObjAttr(p)->count, (uint32_t)bench::FULL_ATTRIBUTES) << c.what;
        const attribute *a = findObjAttr("Attribut 12", p);
        ASSERT_TRUE(a) << c.what;
        EXPECT_STREQ(a->sort, "kr");
        EXPECT_STREQ(a->formula, "12 * 100");
        EXPECT_STREQ(a->comment, "Kommentar till attribut 12 för p7");
        EXPECT_STREQ(lons_find("SERVICE.EPOST", p->props.service), "SERVICE.EPOST=EPOST för p7");
        EXPECT_EQ(line(p->props.notes, 19), "Anteckning rad 19 om p7, skriven i klartext.");
        EXPECT_EQ(p->props.documentReferences->count, 5u);
        EXPECT_EQ(line(e->props.lines, 19), "Beskrivning rad 19 om e7, skriven i klartext.");
        EXPECT_LE(wallocCount() - before, kDiagramShare) << c.what << ", read";

        recalc_all_attributes(env);
        EXPECT_STREQ(findObjAttr("Attribut 12", p)->value, "1200") << c.what;
        EXPECT_STREQ(findObjAttr("Attribut 40", find<Pipe>(PIPE_Q9, "f38"))->value, "4000") << c.what;
        EXPECT_LE(wallocCount() - before, kDiagramShare) << c.what << ", computed";
    }
}
