// XML export of an object's connection lists, byte for byte for every kind that keeps any: the
// lists in writing order, empty lists and empty entries left out, counts bounded by the room,
// and what a kind keeps but does not write (a process's delivery slot, a terminal's out-link).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/objects.h"
#include "output/xml.h"
#include "test_output_fixture.h"

namespace {

// Named stand-ins for the lines: the writer reads their names alone.
struct NamedLines {
    Q9Obj line[8];
    NamedLines() {
        // Zeroing the array first is what ends each name: only its first byte is set below, so the
        // byte after it stays NUL.
        std::memset(line, 0, sizeof line);
        for (int i = 0; i < 8; ++i) {
            line[i].id = PIPE_Q9;
            line[i].name[0] = (char)('a' + i);
        }
    }
    // Gives a pointer into the array, so the NamedLines must outlive every object it is hung on.
    // The index is unchecked and must be 0 to 7; x[0] is named "a", x[5] "f".
    Q9Obj *operator[](int i) { return &line[i]; }
};

// Builds the expected text of one list: wrapper at two tabs, items at three, names at four, CR LF
// after each line. It writes the wrapper even for no names, so a case that expects no list leaves
// the call out.
std::string list(const char *wrapper, const char *item, std::initializer_list<const char *> names) {
    std::string s = std::string("\t\t<") + wrapper + ">\r\n";
    for (const char *n : names) s += std::string("\t\t\t<") + item + ">\r\n\t\t\t\t" + n + "\r\n\t\t\t</" + item + ">\r\n";
    return s + "\t\t</" + wrapper + ">\r\n";
}

// The flush must come before the text is read, because the sink may still hold the last bytes in
// its buffer.
std::string written(Q9Obj *o) {
    StringSink s;
    xmlWriteConnections(o, &s.sink);
    xmlFlush(&s.sink);
    return s.text;
}

// The count is passed apart from the entries so that a case can claim more or fewer than it
// stores. Nothing here checks the room: the entries given must fit the array.
void fill(Q9Obj **items, int32_t *count, std::initializer_list<Q9Obj *> entries, int32_t n) {
    int i = 0;
    for (Q9Obj *e : entries) items[i++] = e;
    *count = n;
}

} // namespace

TEST(XmlConnections, EveryKindWritesItsListsInOrder) {
    NamedLines x;
    Process p{};
    p.id = PROCESS_Q9;
    // The count of 3 takes in the empty middle entry. "b" at index 2 is still expected, so a null
    // is skipped and does not end the list.
    fill(p.outSignals, &p.outSignalCount, {x[0], nullptr, x[1]}, 3);
    fill(p.inSignals, &p.inSignalCount, {x[2]}, 1);
    fill(p.outFlows, &p.outFlowCount, {x[3]}, 1);
    fill(p.inFlows, &p.inFlowCount, {nullptr, nullptr}, 2); // only empty entries: no wrapper
    fill(p.links, &p.linkCount, {x[4]}, 1);
    // The name "f" appears in no expected list of this case, so writing the slot would show up as
    // extra text.
    p.deliveryFlow = x[5];
    p.deliveryCount = 1;

    Event e{};
    e.id = EVENT_Q9;
    fill(e.outSignals, &e.outSignalCount, {x[0], x[1]}, 2);

    Store st{};
    st.id = STORE_Q9;
    fill(st.outFlows, &st.outFlowCount, {x[0]}, 1);
    fill(st.inFlows, &st.inFlowCount, {x[1], x[2]}, 2);

    Terminal t{};
    t.id = TERMINAL_Q9;
    // A terminal has one slot for each kind of line instead of an array, so slot and count are set
    // by hand.
    t.outSignal = x[0], t.outSignalCount = 1;
    t.inSignal = x[1], t.inSignalCount = 1;
    t.outFlow = x[2], t.outFlowCount = 1;
    t.inFlow = x[3], t.inFlowCount = 1;
    t.inLink = x[4], t.inLinkCount = 1;
    t.outLink = x[5], t.outLinkCount = 1;

    // Only one of the slots that are written is filled, so the others, null with a count of zero,
    // must leave no wrapper behind.
    Terminal half{};
    half.id = TERMINAL_Q9;
    half.inFlow = x[3], half.inFlowCount = 1;
    half.outLink = x[5], half.outLinkCount = 1;

    Resource r{};
    r.id = RESOURCE_Q9;
    // This single slot is expected in the same form as a list, as an "instreams" wrapper with one
    // item.
    r.deliveryFlow = x[0], r.deliveryCount = 1;
    fill(r.outLinks, &r.outLinkCount, {x[1], x[2]}, 2);

    Reference ref{};
    ref.id = REFERENCE_Q9;
    fill(ref.outSignals, &ref.outSignalCount, {x[0]}, 1);
    fill(ref.inSignals, &ref.inSignalCount, {x[1]}, 1);
    fill(ref.outFlows, &ref.outFlowCount, {x[2]}, 1);
    fill(ref.inFlows, &ref.inFlowCount, {x[3]}, 1);
    fill(ref.inLinks, &ref.inLinkCount, {x[4], x[5]}, 2);

    Reference over{};
    over.id = REFERENCE_Q9;
    // The count claims nine while six lines are stored; the expected text ends at "f".
    fill(over.outSignals, &over.outSignalCount, {x[0], x[1], x[2], x[3], x[4], x[5]}, 9); // past the room
    // A real line lies at index 0, so it is the negative count alone that must keep the list out.
    fill(over.inLinks, &over.inLinkCount, {x[0]}, -1);

    Pipe flow{};
    flow.id = PIPE_Q9;
    // Both ends are set, yet the expected text is empty: a flow's source and target do not count
    // as connection lists.
    flow.source = &p;
    flow.target = &st;

    const struct {
        const char *what;
        Q9Obj *object;
        std::string xml;
    } cases[] = {
        {"a process: signals, flows, links; not its delivery slot", &p,
         list("outsignals", "outsignal", {"a", "b"}) + list("insignals", "insignal", {"c"}) +
             list("outstreams", "outstream", {"d"}) + list("inlinks", "inlink", {"e"})},
        {"an event: its out-signals", &e, list("outsignals", "outsignal", {"a", "b"})},
        {"a store: out-flows before in-flows", &st,
         list("outstreams", "outstream", {"a"}) + list("instreams", "instream", {"b", "c"})},
        {"a terminal: every slot but its out-link", &t,
         list("outsignals", "outsignal", {"a"}) + list("insignals", "insignal", {"b"}) +
             list("outstreams", "outstream", {"c"}) + list("instreams", "instream", {"d"}) +
             list("inlinks", "inlink", {"e"})},
        {"a terminal with an in-flow and an out-link", &half, list("instreams", "instream", {"d"})},
        {"a resource: its delivery flow, then its out-links", &r,
         list("instreams", "instream", {"a"}) + list("outlinks", "outlink", {"b", "c"})},
        {"a reference: all five lists", &ref,
         list("outsignals", "outsignal", {"a"}) + list("insignals", "insignal", {"b"}) +
             list("outstreams", "outstream", {"c"}) + list("instreams", "instream", {"d"}) +
             list("inlinks", "inlink", {"e", "f"})},
        {"counts bounded by the room, a negative one empty", &over,
         list("outsignals", "outsignal", {"a", "b", "c", "d", "e", "f"})},
        {"a flow keeps no lists", &flow, ""},
    };
    // The whole text is compared at once, so a wrong order, a stray wrapper or a missing line end
    // all fail the case.
    for (const auto &c : cases) EXPECT_EQ(written(c.object), c.xml) << c.what;
}
