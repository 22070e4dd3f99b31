// ancestors.cpp: the predecessor and successor walk, its visited table and labels, and the
// question asked before reports over many marked objects.
#include "analysis/ancestors.h"

#include <cstdint>
#include <cstring>

#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace {

struct Walk {
    Env *env = nullptr;
    Q9Obj *visited[WALK_VISITED_MAX] = {};
    int count = 0;
    // The visited objects again as an open-addressed set, so a walk over many objects does not
    // scan the whole table at every step.
    static constexpr int kSeenSlots = 2 * WALK_VISITED_MAX;
    static_assert((kSeenSlots & (kSeenSlots - 1)) == 0, "the probe wraps by a mask");
    const Q9Obj *seen[kSeenSlots] = {};
    // One letter per level: a chain of every visited object is the deepest label.
    char label[WALK_VISITED_MAX + 1] = {};
    int depth = 0;
    strlist *labels = nullptr;
};
Walk g;

int seenSlot(const Q9Obj *object) {
    uint64_t h = (uint64_t)(uintptr_t)object * 0x9E3779B97F4A7C15ull;
    int slot = (int)(h >> 40) & (Walk::kSeenSlots - 1);
    while (g.seen[slot] && g.seen[slot] != object) slot = (slot + 1) & (Walk::kSeenSlots - 1);
    return slot;
}

bool isVisited(const Q9Obj *object) { return g.seen[seenSlot(object)] == object; }

bool walked(const Q9Obj *object) {
    return object && (object->id == PROCESS_Q9 || object->id == STORE_Q9 || object->id == RESOURCE_Q9);
}

// The flows of the object in the walk's direction, with their count; NULL for none.
Q9Obj *const *flowsOf(Q9Obj *object, bool successors, int *count) {
    *count = 0;
    if (object->id == PROCESS_Q9 || object->id == STORE_Q9) return object_flows(object, successors ? CONN_LIST_OUT : CONN_LIST_IN, count);
    // A resource is walked back along its delivery flow alone; no other object is walked on.
    if (object->id != RESOURCE_Q9) return nullptr;
    Resource *r = static_cast<Resource *>(object);
    if (successors || !r->deliveryFlow) return nullptr;
    *count = 1;
    return &r->deliveryFlow;
}

void markVisited(Q9Obj *object) {
    if (!g.env) return;
    // A start object, marked already, keeps its mark as it is.
    if (insertMarked(object, g.env)) {
        set_marked_object(object, 1);
        mark_object(object, g.env);
    }
}

int visit(Q9Obj *object, char letter, bool successors) {
    if (!walked(object) || isVisited(object) || g.count >= WALK_VISITED_MAX || g.depth >= WALK_VISITED_MAX) return 0;
    g.label[g.depth++] = letter;
    g.label[g.depth] = 0;
    int index = g.count;
    g.visited[g.count++] = object;
    g.seen[seenSlot(object)] = object;
    markVisited(object);
    if (g.labels) {
        // The list grows one line per visited object, so line i is object i's label.
        while (strlist_count(g.labels) < index) strlist_append(g.labels, "");
        strlist_append(g.labels, g.label);
    }
    int n = 0;
    Q9Obj *const *flows = flowsOf(object, successors, &n);
    for (int j = 0; flows && j < n; ++j) {
        const Pipe *flow = static_cast<const Pipe *>(flows[j]);
        if (!flow || flow->id != PIPE_Q9) continue;
        Q9Obj *next = successors ? flow->target : flow->source;
        if (next && (next->id == PROCESS_Q9 || next->id == STORE_Q9)) visit(next, walkLetter(j), successors);
    }
    g.label[--g.depth] = 0;
    return g.count;
}

} // namespace

void beginAncestorWalk(Env *env) {
    strlist_free(g.labels);
    g.labels = nullptr;
    strlist_create(&g.labels, WALK_VISITED_MAX);
    g.env = env;
    g.count = 0;
    std::memset(g.seen, 0, sizeof g.seen);
    g.depth = 0;
    g.label[0] = 0;
}

char walkLetter(int n) {
    // 255 letters in turn, 'A' first; the end mark never comes out.
    unsigned v = 1u + (unsigned)((64 + (int64_t)(n < 0 ? 0 : n)) % 255);
    return (char)(unsigned char)v;
}

int visitObject(Q9Obj *object, char letter) { return visit(object, letter, false); }
int visitSuccessorObject(Q9Obj *object, char letter) { return visit(object, letter, true); }

Q9Obj *nextVisited(void **iterator) {
    if (!iterator) return nullptr;
    int *at = static_cast<int *>(*iterator);
    if (!at) {
        at = static_cast<int *>(wmalloc2(sizeof(int)));
        *at = 0;
        *iterator = at;
    }
    if (*at < g.count) return g.visited[(*at)++];
    wfree(at);
    *iterator = nullptr;
    return nullptr;
}

int visitedCount() { return g.count; }
Q9Obj *visitedAt(int i) { return i >= 0 && i < g.count ? g.visited[i] : nullptr; }

const char *pathLabelAt(int i) {
    if (!g.labels || i < 0 || i >= g.count || i >= g.labels->count) return "";
    const char *label = g.labels->items[i];
    return label ? label : "";
}

void endAncestorWalk() {
    strlist_free(g.labels);
    g.labels = nullptr;
    g.env = nullptr;
}

int askManyMarked(Q9Window owner) {
    int answer = messageBoxF(owner, Q9_MB_YESNO | Q9_MB_ICONQUESTION, translate("Q9 - 1 markerat objekt"),
                             "%s\n\n%s\n\n%s\t\n%s", translate("Du har inte ett (1) markerat objekt på diagrammet."),
                             translate("Vill du starta rapporten med många markerade objekt?"),
                             translate("Ja\t-    starta rapporten med många markerade objekt"),
                             translate("Nej\t-    starta inte rapporten"));
    return answer == Q9_IDYES ? Q9_IDYES : Q9_IDNO;
}
