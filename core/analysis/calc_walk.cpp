// calc_walk.cpp: the predecessor walk as the calculi read it. Upstream along the in-flows:
// each process or store once, at most 256, the label spelling the route (the start's letter,
// then 'A' + the in-flow's position at each level).
#include "analysis/calc_walk.h"

#include <cstring>

#include "model/diagram.h"
#include "model/object_utility.h"
#include "model/objects.h"

namespace {
enum { WALK_MAX = 256, LABEL_SIZE = 256 };
Q9Obj *g_visited[WALK_MAX];
char g_labels[WALK_MAX][LABEL_SIZE];
int g_count = 0;
char g_path[LABEL_SIZE];
int g_depth = 0;

bool walked(const Q9Obj *o) { return o && (o->id == PROCESS_Q9 || o->id == STORE_Q9); }

void visit(Env *env, Q9Obj *o, char letter) {
    for (int i = 0; i < g_count; ++i)
        if (g_visited[i] == o) return;
    if (g_count >= WALK_MAX || g_depth >= LABEL_SIZE - 1) return;
    g_path[g_depth++] = letter;
    g_path[g_depth] = 0;
    int index = g_count++;
    g_visited[index] = o;
    if (insertMarked(o, env)) mark_object(o, env);
    std::memcpy(g_labels[index], g_path, (std::size_t)g_depth + 1);
    int n = 0;
    Q9Obj **in = object_flows(o, 0, &n);
    for (int j = 0; in && j < n && j < Q9_CONN_MAX; ++j) {
        Pipe *f = in[j] && in[j]->id == PIPE_Q9 ? static_cast<Pipe *>(in[j]) : nullptr;
        if (f && walked(f->source)) visit(env, f->source, (char)('A' + j));
    }
    g_path[--g_depth] = 0;
}
} // namespace

void calcBeginWalk() {
    g_count = 0;
    g_depth = 0;
    g_path[0] = 0;
}

void calcVisit(Env *env, Q9Obj *object, char letter) {
    if (walked(object)) visit(env, object, letter);
}

int calcVisitedCount() { return g_count; }
Q9Obj *calcVisitedAt(int i) { return i >= 0 && i < g_count ? g_visited[i] : nullptr; }
const char *calcPathLabelAt(int i) { return i >= 0 && i < g_count ? g_labels[i] : ""; }
void calcEndWalk() {}
