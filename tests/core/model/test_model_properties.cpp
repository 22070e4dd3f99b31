// The role record and the text record: initial state, keys, and copies that own their lists.
#include <cstring>

#include "frame/strlist.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/properties.h"
#include "test_host.h"
#include <gtest/gtest.h>

TEST(ModelProperties, NewRoleRecordHasTenEmptyEntriesPerPerson) {
    TestHost host;
    // The allocation count is taken before the first list is made and compared at the end, so a
    // list that is left over or freed twice would show.
    const int before = wallocCount();
    role_record r;
    ASSERT_EQ(role_record_init(&r), 1);
    EXPECT_EQ(r.reserved1, -1);
    EXPECT_EQ(r.showAlways, 1);
    ASSERT_EQ(r.service->count, 10u);
    for (int i = 0; i < 10; ++i) {
        // Each entry starts as a key with nothing after the equals sign; the first one for service
        // is SERVICE.NAMN=, in the same form as the owner's below.
        std::string expected = std::string("SERVICE.") + roleContactFields[i] + "=";
        EXPECT_STREQ(static_cast<char *>(r.service->elements[i]), expected.c_str());
    }
    EXPECT_STREQ(static_cast<char *>(r.owner->elements[0]), "ÄGAR.NAMN=");
    EXPECT_EQ(r.shortText->capacity, 10);
    EXPECT_EQ(r.freeText->capacity, 20);
    role_record_free(&r);
    role_record_free(&r); // lists already NULL: nothing more
    EXPECT_EQ(wallocCount(), before);
}

TEST(ModelProperties, FieldKeys) {
    char b[64];
    // Index 9 is the last of the ten contact fields.
    EXPECT_STREQ(role_field_key(b, sizeof b, 9, "ANSVARIG"), "ANSVARIG.EPOST");
    char small[6];
    EXPECT_STREQ(role_field_key(small, sizeof small, 0, "ANSVARIG"), "ANSVA");
}

TEST(ModelProperties, CopiesSurviveTheirSource) {
    TestHost host;
    const int before = wallocCount();
    role_record a, b;
    role_record_init(&a);
    role_record_init(&b);
    strlist_append(a.notes, "anteckning");
    role_record_copy(&b, &a);
    // The source is freed before the copy is read, so a copy that only shared the lists would fail
    // here. The target was initialised beforehand and had lists of its own; the final count shows
    // that those are not lost.
    role_record_free(&a);
    EXPECT_EQ(strlist_count(b.notes), 1);
    EXPECT_EQ(b.owner->count, 10u);
    role_record_free(&b);

    text_record s, d;
    text_record_init(&s);
    text_record_init(&d);
    strlist_append(s.lines, "en");
    copyBounded(s.designation, sizeof s.designation, "namn");
    text_record_copy(&d, &s);
    strlist_append(d.lines, "två");
    EXPECT_EQ(strlist_count(s.lines), 1);
    EXPECT_EQ(strlist_count(d.lines), 2);
    EXPECT_STREQ(d.designation, "namn");
    text_record_free(&s);
    text_record_free(&d);
    // A reset record forgets its lines; freeing it afterwards frees nothing twice.
    text_record t;
    text_record_init(&t);
    // Resetting drops the pointer without freeing the list, so whoever resets a record must keep
    // hold of the list first. It is freed by hand below, which brings the count back to where it
    // began.
    strlist *keep = t.lines;
    text_record_reset(&t);
    text_record_free(&t);
    strlist_free(keep);
    EXPECT_EQ(wallocCount(), before);
}
