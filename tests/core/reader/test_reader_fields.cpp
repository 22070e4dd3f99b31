// The field lines of "attribut" blocks: texts, roles, pictures, dates, layers, notes and
// attribute rows.
#include <string>

#include "frame/strlist.h"
#include "list/los.h"
#include "model/attribute.h"
#include "test_reader_fixture.h"

namespace {
std::string line(const strlist *l, int i) {
    char buffer[4096];
    return strlist_get(l, i, buffer, sizeof buffer) ? buffer : "<none>";
}
} // namespace

using DiagramFields = ReaderTest;

// The count on the key line decides how many of the following lines are taken as text. With 2,
// both lines starting with # go into the list untouched, and process_logg is the next key again.
TEST_F(DiagramFields, TextLinesAreRawAndCountsDecideHowMany) {
    read("diagram\n"
         "process p1\n"
         "attribut\n"
         "process_fritext 2\n"
         "# inte en kommentar\n"
         "#^ingen^avkodning\n"
         "process_logg 0\n"
         "process_notes x\n" // a count that is no number reads nothing
         "process_shorttext\n"
         "process_info Ny\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    // Stops the test if p1 was not created, since the checks below dereference it; an EXPECT would
    // carry on with a null pointer.
    ASSERT_TRUE(p1);
    ASSERT_EQ(strlist_count(p1->props.freeText), 2);
    EXPECT_EQ(line(p1->props.freeText, 0), "# inte en kommentar");
    // In a designation ^ is decoded to a space; in a text line it stays as written.
    EXPECT_EQ(line(p1->props.freeText, 1), "#^ingen^avkodning");
    EXPECT_EQ(p1->props.freeText->changed, 0); // read from the file: unchanged
    EXPECT_EQ(strlist_count(p1->props.log), 0);
    EXPECT_EQ(strlist_count(p1->props.notes), 0);
    EXPECT_STREQ(p1->props.designation, "Ny"); // the lines after still belong to the block
}

TEST_F(DiagramFields, DesignationsAreDecodedAndCut) {
    // 300 characters exceed both limits checked below, 128 for the designation and 40 for the
    // short one, so one text shows both cuts.
    const std::string longText(300, 'x');
    read("diagram\n"
         "event e1 0 0 10 10\n"
         "attribut\n"
         "event_designation Kund^order\n"
         "event_picture bild.bmp\n"
         "event_date 1718000000\n"
         "event_layer ff\n"
         "terminal t1 0 0 10 10\n"
         "attribut\n"
         "terminal_designation #\n"
         "terminal_layer\n" // without its value nothing changes
         "process p1\n"
         "attribut\n"
         "process_info " + longText + " " + longText + " 5 1 0 1 0 1 0 1 1\n");
    Event *e1 = find<Event>(EVENT_Q9, "e1");
    Terminal *t1 = find<Terminal>(TERMINAL_Q9, "t1");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(e1 && t1 && p1);
    EXPECT_STREQ(e1->props.designation, "Kund order");
    EXPECT_STREQ(e1->props.picture, "bild.bmp");
    EXPECT_EQ(e1->props.lastChange, 1718000000);
    // The layer value is read as hexadecimal: ff gives 255.
    EXPECT_EQ(e1->props.layers, 0xFFu);
    // A lone # stands for the empty text where a word is expected.
    EXPECT_STREQ(t1->props.designation, "");
    EXPECT_EQ(t1->props.layers, envVisibleLayers(env));
    EXPECT_EQ(std::strlen(p1->props.designation), 128u);
    EXPECT_EQ(std::strlen(p1->props.shortDesignation), 40u);
    // The 5 follows the two overlong words. Finding it here shows that the rest of a cut word is
    // dropped and does not spill into the next field.
    EXPECT_EQ(p1->props.lastChange, 5);
    EXPECT_EQ(p1->props.environmentObject, 1);
    EXPECT_EQ(p1->props.showAlways, 0);
    EXPECT_EQ(p1->props.status[PROCESS_CRITICAL], 1);
    EXPECT_EQ(p1->props.status[PROCESS_DOC_DONE], 0);
    EXPECT_EQ(p1->props.status[PROCESS_PERFORMED], 1);
    EXPECT_EQ(p1->props.status[PROCESS_RUNNING], 1);
    EXPECT_EQ(p1->props.status[PROCESS_AUTOMATIC], 1);
}

// The second key adds to the list of the first: 2 pictures and then 1 give 3. The number of
// pictures stands on the line after the key, not on the key line.
TEST_F(DiagramFields, PicturesOfAFlowBothKeysOneList) {
    read("diagram\n"
         "flow f1 0 0 20 0 20 20 40 20\n"
         "attribut\n"
         "pipe_pictures 3 1f\n"
         "2\n"
         "a.bmp\n"
         "#\n"
         "pipe_picture\n"
         "1\n"
         "c.bmp\n"
         "pipe_date 77\n"
         "pipe_layer 2\n");
    Pipe *f1 = find<Pipe>(PIPE_Q9, "f1");
    ASSERT_TRUE(f1);
    ASSERT_EQ(f1->props.pictures->count, 3u);
    EXPECT_STREQ(static_cast<char *>(f1->props.pictures->elements[0]), "a.bmp");
    // The # entry keeps its place as an empty text, which is why c.bmp has index 2.
    EXPECT_STREQ(static_cast<char *>(f1->props.pictures->elements[1]), "");
    EXPECT_STREQ(static_cast<char *>(f1->props.pictures->elements[2]), "c.bmp");
    // From the key line of pipe_pictures; the later pipe_picture, which has no number, leaves it
    // alone.
    EXPECT_EQ(f1->props.pictureNumber, 3);
    EXPECT_EQ(f1->props.lastChange, 77);
    EXPECT_EQ(f1->props.layers, 2u);
}

// The 10 on the key line is the owner's number, while the 2 below it counts the contact lines. The
// unknown SKOSTORLEK is dropped but still uses up one of those two lines, so store_reference is
// read as a key.
TEST_F(DiagramFields, RolesTakeOnlyTheirContactFields) {
    read("diagram\n"
         "store s1 0 0\n"
         "attribut\n"
         "store_owner 10\n"
         "2\n"
         "ÄGAR.NAMN=Eva Ek\n"
         "SKOSTORLEK=42\n"
         "store_reference\n"
         "2\n"
         "1\n"
         "rutin.doc\n"
         "2\n"
         "avtal.doc\n"
         "bilaga\n");
    Store *s1 = find<Store>(STORE_Q9, "s1");
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->props.ownerNumber, 10);
    EXPECT_STREQ(lons_find("ÄGAR.NAMN", s1->props.owner), "ÄGAR.NAMN=Eva Ek");
    EXPECT_EQ(lons_find("SKOSTORLEK", s1->props.owner), nullptr);
    // The list has its full set of fields even though only one line was accepted.
    EXPECT_EQ(s1->props.owner->count, (uint32_t)ROLE_CONTACT_FIELDS);
    ASSERT_EQ(s1->props.documentReferences->count, 2u);
    // Each reference is a list of its own with its own count: first 1 line, then 2.
    const Q9List *second = static_cast<const Q9List *>(s1->props.documentReferences->elements[1]);
    EXPECT_EQ(second->count, 2u);
}

// The file gives p1 no ID row, so one holding the object's name is put first, making 2 rows. p2
// brings its own, which is kept with its value "eget" and not doubled. The empty lines in the
// input belong to the rows and must stay.
TEST_F(DiagramFields, AttributeListsKeepOrGainTheirIdRow) {
    read("diagram\n"
         "process p1\n"
         "attribut\n"
         "process_attributes\n"
         "1\n"
         "1\n"
         "4\n"
         "Pris\n"
         "\n"
         "\n"
         "\n"
         "\n"
         "process p2\n"
         "attribut\n"
         "process_attributes\n"
         "1\n"
         "1\n"
         "1\n"
         "ID\n"
         "eget\n"
         "\n"
         "\n"
         "\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    Process *p2 = find<Process>(PROCESS_Q9, "p2");
    ASSERT_TRUE(p1 && p2);
    ASSERT_EQ(p1->attributes->count, 2u);
    const attribute *id = static_cast<const attribute *>(p1->attributes->elements[0]);
    const attribute *price = static_cast<const attribute *>(p1->attributes->elements[1]);
    EXPECT_STREQ(id->column, "ID");
    EXPECT_STREQ(id->value, "p1");
    // Pris has index 1 after the added ID row, yet its row number is still the 4 from the file.
    EXPECT_EQ(price->row, 4); // rows read keep their numbers
    ASSERT_TRUE(price->value);
    EXPECT_STREQ(price->value, ""); // an empty value line is the empty text
    EXPECT_EQ(price->formula, nullptr); // an empty formula line is none
    ASSERT_EQ(p2->attributes->count, 1u);
    EXPECT_STREQ(getObjAttrValue("ID", p2), "eget");
}

TEST_F(DiagramFields, NoteFields) {
    read("diagram\n"
         "note n1 0 0 300 100\n"
         "attribut\n"
         "note_info nytt^namn Rubrik^här Times^New^Roman 12 1\n"
         "note_text 2\n"
         "rad ett\n"
         "\n"
         "note_layer 4\n");
    // The first word of note_info replaces the name, so the note is no longer found as n1.
    TextNote *n = find<TextNote>(TEXTNOTE_Q9, "nytt namn");
    ASSERT_TRUE(n);
    EXPECT_STREQ(n->designation, "Rubrik här");
    EXPECT_STREQ(n->face, "Times New Roman");
    EXPECT_EQ(n->fontSize, 12);
    EXPECT_EQ(n->frame, 1);
    // The empty line counts as one of the two.
    EXPECT_EQ(strlist_count(n->lines), 2);
    EXPECT_EQ(n->layers, 4u);
}

// No event has been read, so event_fritext must not consume the line its count asks for. If it
// did, process_logg would be swallowed as text and p1's log would stay empty.
TEST_F(DiagramFields, ATextFieldWithoutItsObjectUsesNoRawLines) {
    host.answers = {Q9_IDNO};
    read("diagram\n"
         "process p1\n"
         "attribut\n"
         "event_fritext 1\n"
         "process_logg 1\n" // meant as the event's text: lexed, it is a field line of p1
         "loggrad\n");
    Process *p1 = find<Process>(PROCESS_Q9, "p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(line(p1->props.log, 0), "loggrad");
    EXPECT_TRUE(host.boxes.empty());
}
