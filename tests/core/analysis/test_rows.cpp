// Object rows: the entries of every kind in order and the special rows.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/childtable.h"
#include "frame/options.h"
#include "frame/strlist.h"
#include "list/los.h"
#include "analysis/rows.h"
#include "test_model_fixture.h"

namespace {

// Checks how a single diagram object is turned into a row of NAME=value strings. The tests build
// objects in the model fixture's environment, let the row functions fill a list, copy the list
// into strings and free it, then compare keys, order or single values. The first test fixes the
// order of the entries for every kind it creates; the others take up cases where entries are
// missing, doubled or take a special value. A panic anywhere in a test makes it fail in TearDown.
std::vector<std::string> texts(const Q9List *row) {
    std::vector<std::string> out;
    for (uint32_t i = 0; row && i < row->count; ++i)
        out.push_back(row->elements[i] ? static_cast<const char *>(row->elements[i]) : "<NULL>");
    return out;
}

// Builds and frees the row itself, so a test can call it again after each change to the object and
// see the entries as they are then.
std::vector<std::string> rowOf(Q9Obj *object) {
    Q9List *row = lons_create(8);
    object_to_named_values(object, row);
    std::vector<std::string> out = texts(row);
    lons_freeDeep(row);
    return out;
}

// Compares the name together with its "=", so asking for "TILL" does not find "TILLTYP=lager".
bool hasKey(const std::vector<std::string> &row, const std::string &key) {
    for (const std::string &e : row)
        if (e.compare(0, key.size() + 1, key + "=") == 0) return true;
    return false;
}

// The keys alone, for the order tables; the role entries (ROLE.FIELD) left out.
std::vector<std::string> keys(const std::vector<std::string> &row) {
    std::vector<std::string> out;
    for (const std::string &e : row) {
        // Cuts at the first "=", so a dot in a value, as in a file name, does not get an entry
        // taken for a role entry.
        std::string key = e.substr(0, e.find('='));
        if (key.find('.') == std::string::npos) out.push_back(key);
    }
    return out;
}

class Rows : public ModelTest {
protected:
    void TearDown() override {
        // Checked before the base class takes the model down, so that the count covers the test's
        // own work.
        EXPECT_EQ(panicCount(), 0);
        ModelTest::TearDown();
    }
    template <class T> T *put(T *object) {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(insertObject(object, env));
        return object;
    }
};

TEST_F(Rows, EntriesOfEveryKindInOrder) {
    Process *p = put(newProcess(window, env, "p1", 10, 10, 110, 60, nullptr));
    Store *s = put(newStore(window, env, "s1", 300, 300, nullptr));
    Terminal *t = put(newTerminal(window, env, "t1", 500, 10, 560, 60, nullptr));
    Resource *r = put(newResource(window, env, "r1", 10, 300, 110, 360, nullptr));
    Reference *f = put(newReference(window, env, "ref1", 700, 10, 760, 60, nullptr));
    Event *e = put(newEvent(window, env, "e1", 700, 300, 760, 360, nullptr));
    // The flow runs from p to s and the signal from e to p, so each end has a kind of its own and
    // a mix-up of TILL and FRÅN would show in the values checked further down.
    Pipe *flow = put(newPipeBetween(window, env, "f1", p, s, nullptr));
    Signal *sig = put(newSignal(window, env, "sig1", e, p, 700, 330, 60, 10, SIGNAL_GENERAL));
    Link *l = put(newLinkBetween(window, env, "l1", r, p, 10, 300, 10, 60));
    TextNote *n = put(newTextNote(window, env, "n1", "Notis", 0, 0, 50, 50, 0, 0, 50, 50, "Arial", 12, 0));
    strlist_append(n->lines, "rad ett");
    strlist_append(n->lines, "rad två");

    // The whole key list is compared, so an entry that is missing, added or moved makes the case
    // fail. The position matters to the value checks below, which go by index.
    struct Case {
        Q9Obj *object;
        std::vector<std::string> keys;
    } cases[] = {
        {p,
         {"TYP", "NAMN", "INSIGNALER", "UTSIGNALER", "INFLÖDEN", "UTFLÖDEN", "INLÄNKAR", "LEVERANSFLÖDEN",
          "VERKSAMHETSKRITISK", "KLAR", "UTFÖRD", "PÅGÅENDE", "INOPERATIV", "MARKERAD", "BETECKNING", "OMVÄRLD",
          "BESKRIVNING", "REFERENSER", "ID"}},
        {border, {"TYP", "NAMN", "PROJEKT", "PRODUKTION", "PLANERING", "BETECKNING", "BESKRIVNING", "REFERENSER", "ID"}},
        {s, {"TYP", "NAMN", "INFLÖDEN", "UTFLÖDEN", "MARKERAD", "BETECKNING", "OMVÄRLD", "BESKRIVNING", "REFERENSER", "ID"}},
        {t,
         {"TYP", "NAMN", "BETECKNING", "INSIGNALER", "UTSIGNALER", "INFLÖDEN", "UTFLÖDEN", "INLÄNKAR", "UTLÄNKAR",
          "BESKRIVNING", "MARKERAD", "OMVÄRLD"}},
        {r,
         {"TYP", "NAMN", "UTLÄNKAR", "LEVERANSFLÖDEN", "OSKAPAD", "MARKERAD", "BETECKNING", "OMVÄRLD", "BESKRIVNING",
          "REFERENSER", "ID"}},
        {f,
         {"TYP", "NAMN", "BETECKNING", "BESKRIVNING", "MARKERAD", "INSIGNALER", "UTSIGNALER", "INFLÖDEN", "UTFLÖDEN",
          "INLÄNKAR"}},
        {e, {"TYP", "NAMN", "BETECKNING", "UTSIGNALER", "BESKRIVNING", "MARKERAD", "OMVÄRLD"}},
        {flow, {"TYP", "NAMN", "TILL", "FRÅN", "TILLTYP", "FRÅNTYP", "BETECKNING", "BESKRIVNING", "MARKERAD", "ID"}},
        {sig, {"TYP", "NAMN", "TILL", "FRÅN", "TILLTYP", "FRÅNTYP", "BETECKNING", "BESKRIVNING", "MARKERAD"}},
        {l, {"TYP", "NAMN", "BETECKNING", "TILL", "FRÅN", "TILLTYP", "FRÅNTYP", "BESKRIVNING", "MARKERAD", "ID"}},
        {n, {"TYP", "NAMN", "BETECKNING", "FONTSTORLEK", "FONTBETECKNING", "SAMMANFATTNING"}},
    };
    // No layer set: no "SKIKT" (a note never has one).
    for (const Case &c : cases)
        if (c.object != n) set_object_layer_bits(c.object, 0);
    // Uses rowOf on the finished diagram, after all connections are made.
    for (const Case &c : cases) EXPECT_EQ(keys(rowOf(c.object)), c.keys) << c.object->name;

    // Values: kind nouns translated, flags Ja/Nej, ends by label and kind.
    std::vector<std::string> fr = rowOf(flow);
    // Stops the test before the highest index used below, 8, could run past the end.
    ASSERT_GE(fr.size(), 9u);
    EXPECT_EQ(fr[0], "TYP=flöde");
    EXPECT_EQ(fr[2], "TILL=s1");
    EXPECT_EQ(fr[4], "TILLTYP=lager");
    EXPECT_EQ(fr[5], "FRÅNTYP=process");
    EXPECT_EQ(fr[8], "MARKERAD=Nej");
    std::vector<std::string> nr = rowOf(n);
    ASSERT_EQ(nr.size(), 6u);
    EXPECT_EQ(nr[3], "FONTSTORLEK=12");
    // The note's lines are joined with one blank between them.
    EXPECT_EQ(nr[5], "SAMMANFATTNING=rad ett rad två");
    EXPECT_EQ(rowOf(p).back(), "ID=p1");
}

TEST_F(Rows, FlowWithoutTargetAndTerminalLinks) {
    Process *p = put(newProcess(window, env, "p1", 10, 10, 110, 60, nullptr));
    // Created from coordinates alone, so neither end is attached; only the source is then set by
    // hand and the target stays open.
    Pipe *flow = put(newPipe(window, env, "f1", 110, 30, 300, 30, nullptr));
    ASSERT_NE(flow, nullptr);
    flow->source = p;
    std::vector<std::string> row = rowOf(flow);
    ASSERT_GE(row.size(), 3u);
    EXPECT_EQ(row[2], "TILL=<ej ansluten>");
    // With no target the entries that follow the ends are left out, as is the target's kind, while
    // the kind of the source is still given.
    for (const char *key : {"BETECKNING", "BESKRIVNING", "MARKERAD", "FLÖDESBILD", "TILLTYP"})
        EXPECT_FALSE(hasKey(row, key)) << key;
    EXPECT_TRUE(hasKey(row, "FRÅNTYP"));

    Terminal *t = put(newTerminal(window, env, "t1", 500, 10, 560, 60, nullptr));
    Resource *r = put(newResource(window, env, "r1", 10, 300, 110, 360, nullptr));
    Link *l = put(newLinkBetween(window, env, "l1", r, t, 10, 300, 500, 60));
    insertInLinkToTerminal(t, l);
    row = rowOf(t);
    // The link ends at the terminal, so it counts as incoming only.
    EXPECT_NE(std::find(row.begin(), row.end(), "INLÄNKAR=1"), row.end());
    EXPECT_NE(std::find(row.begin(), row.end(), "UTLÄNKAR=0"), row.end());
}

TEST_F(Rows, LayersDollarLinesAndAdvancedFlow) {
    Process *p = put(newProcess(window, env, "p1", 10, 10, 110, 60, nullptr));
    set_object_layer_bits(p, 0);
    EXPECT_FALSE(hasKey(rowOf(p), "SKIKT"));
    // 0x81 sets the lowest and the highest bit of the byte, and the layers are numbered from 1,
    // which gives "1, 8".
    p->props.layers = 0x81;
    strlist_append(p->props.freeText, "$: KOSTNAD=12");
    // Without the blank after the colon the line is ordinary text and gives no entry.
    strlist_append(p->props.freeText, "$:TID=3");
    // A line with a letter before the colon stays out of the object's row and is fetched only by
    // asking for that letter, as done below with 'K'.
    strlist_append(p->props.freeText, "$K: LEVERANTÖR=Acme");
    std::vector<std::string> row = rowOf(p);
    EXPECT_NE(std::find(row.begin(), row.end(), "SKIKT=1, 8"), row.end());
    EXPECT_NE(std::find(row.begin(), row.end(), "KOSTNAD=12"), row.end());
    EXPECT_NE(std::find(row.begin(), row.end(), "BESKRIVNING=Ja"), row.end());
    EXPECT_FALSE(hasKey(row, "TID"));
    Q9List *lines = lons_create(2);
    collect_prefixed_lines(p->props.freeText, lines, 'K');
    // The comparison is exact, so the two lines without a letter must not slip in.
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"LEVERANTÖR=Acme"}));
    lons_freeDeep(lines);

    // "Avancerat": the flow part and the properties part both give BESKRIVNING, SKIKT and the
    // "$: " lines.
    Store *s = put(newStore(window, env, "s1", 300, 300, nullptr));
    Pipe *flow = put(newPipeBetween(window, env, "f1", p, s, nullptr));
    flow->avancerat = 1;
    flow->props.layers = 2;
    strlist_append(flow->props.freeText, "$: X=1");
    row = rowOf(flow);
    // The doubling is the expected result; a change that removes one of the two copies has to
    // change these counts as well.
    EXPECT_EQ(std::count(row.begin(), row.end(), "X=1"), 2);
    EXPECT_EQ(std::count(row.begin(), row.end(), "SKIKT=2"), 2);
    EXPECT_EQ(std::count(row.begin(), row.end(), "BESKRIVNING=Ja"), 2);

    // The border keeps no OMVÄRLD.
    EXPECT_FALSE(hasKey(rowOf(border), "OMVÄRLD"));
}

TEST_F(Rows, ModesRolesSummaryPicturesAndReferences) {
    Process *p = put(newProcess(window, env, "p1", 10, 10, 110, 60, nullptr));
    copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, "Kort");
    Q9List *row = lons_create(4);
    // An old entry is put in first to show that filling the row replaces what was there.
    los_appendCopy(row, "gammalt");
    object_row_by_mode(p, ROW_MODE_VALUES, row);
    std::vector<std::string> values = texts(row);
    ASSERT_GE(values.size(), 3u);
    // In this mode the row holds the bare values in the same order as the named ones: kind, name,
    // then the number of incoming signals.
    EXPECT_EQ(values[0], "process");
    EXPECT_EQ(values[1], "p1");
    EXPECT_EQ(values[2], "0");
    // 7 is no known mode, and the row must come through unchanged.
    object_row_by_mode(p, 7, row);
    EXPECT_EQ(texts(row), values);
    lons_freeDeep(row);

    // Role entries: the field after the first '.', lower case after its first character.
    los_appendCopy(p->props.owner, "ÄGAR.NAMN=ÅSA ÖSTLUND");
    row = lons_create(4);
    add_role_named_values(p, row, ROW_ROLE_OWNER);
    // Three calls fill the same row. The service role of the diagram object is labelled
    // "Författare", and the unknown role 9 gets "<okänd>" instead of being passed over.
    add_role_named_values(border, row, ROW_ROLE_SERVICE);
    add_role_named_values(p, row, 9);
    std::vector<std::string> roles = texts(row);
    EXPECT_EQ(roles.front(), "Namn="); // the ten contact fields come first, values empty
    EXPECT_NE(std::find(roles.begin(), roles.end(), "Namn=åsa östlund"), roles.end());
    // The object is named by its short designation, "Kort", and not by its name p1.
    EXPECT_NE(std::find(roles.begin(), roles.end(), "OBJEKT=Kort"), roles.end());
    EXPECT_NE(std::find(roles.begin(), roles.end(), "Roll=Ägare"), roles.end());
    EXPECT_NE(std::find(roles.begin(), roles.end(), "Roll=Författare"), roles.end());
    EXPECT_NE(std::find(roles.begin(), roles.end(), "Roll=<okänd>"), roles.end());
    lons_freeDeep(row);

    // A flow without "Avancerat" has no role rows; its summary is there.
    Store *s = put(newStore(window, env, "s1", 300, 300, nullptr));
    Pipe *flow = put(newPipeBetween(window, env, "f1", p, s, nullptr));
    row = lons_create(4);
    add_role_named_values(flow, row, ROW_ROLE_OWNER);
    // The row must stay wholly empty, without even the blank contact fields that the process got.
    EXPECT_EQ(row->count, 0u);
    strlist_append(flow->props.shortText, "kort");
    strlist_append(flow->props.shortText, "text");
    // The return value is the number of entries, here four, and the two text lines become one
    // value.
    EXPECT_EQ(add_summary_named_values(flow, row), 4);
    EXPECT_EQ(texts(row), (std::vector<std::string>{"SAMMANFATTNING=kort text", "TYP=flöde", "BETECKNING=f1",
                                                    "NAMN=f1"}));
    EXPECT_EQ(add_summary_named_values(border, row), 4);
    lons_freeDeep(row);

    std::string folder = makeTempFolder("rows");
    writeFile(folder + "bild.bmp", "BM");
    // The picture may be given with a "BILD=" in front, which must not be doubled in the row; the
    // third case gives a bare name.
    std::string entry = "BILD=" + folder + "bild.bmp";
    struct Case {
        const char *picture;
        std::string status;
    } pictures[] = {{nullptr, "<Ingen bild>"}, {entry.c_str(), "Ok"}, {"borta.bmp", "saknas"}};
    for (const Case &c : pictures) {
        row = lons_create(4);
        add_picture_named_values(c.picture, "1", p, row);
        std::vector<std::string> pr = texts(row);
        EXPECT_EQ(pr.back(), "Status=" + c.status);
        // Compares pointers, not texts, to tell which case is running. That holds because the
        // table stores entry.c_str() itself and `entry` is not changed afterwards.
        EXPECT_EQ(pr[0], c.picture ? (c.picture == entry.c_str() ? "BILD=" + folder + "bild.bmp" : "BILD=borta.bmp")
                                   : "BILD=-");
        lons_freeDeep(row);
    }

    Q9List *ref = los_create(4);
    // The first two entries are the caption and the path; all that follow are joined into the
    // summary with a blank between them.
    for (const char *t : {"Handbok", "C:\\doc\\h.doc", "första", "andra"}) los_appendCopy(ref, t);
    row = lons_create(4);
    add_docref_named_values(ref, p, row);
    EXPECT_EQ(texts(row), (std::vector<std::string>{"LEDTEXT=Handbok", "SÖKVÄG=C:\\doc\\h.doc",
                                                    "SAMMANFATTNING=första andra", "TYP=process", "BETECKNING=Kort",
                                                    "ID=p1", "NAMN=p1"}));
    // Row and reference are freed separately: the row has its own strings and takes nothing over
    // from the reference.
    lons_freeDeep(row);
    los_freeDeep(ref);
}

} // namespace
