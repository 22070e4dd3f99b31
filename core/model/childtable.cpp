// childtable.cpp: the table of open diagram windows, each with its record (model/env.h).
#include "model/childtable.h"

#include <cstdarg>
#include <cstdio>

#include "frame/diag.h"
#include "frame/modal_depth.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/line.h"
#include "model/model_inner.h"
#include "model/window_iface.h"
#include "hook_table.h"

// 13,300 bytes is the record with 32-bit pointers; with 64-bit ones it is larger.
static const std::size_t kEnvBytes = sizeof(Env) > (std::size_t)ENV_RECORD_SIZE ? sizeof(Env) : (std::size_t)ENV_RECORD_SIZE;

namespace {
// Slots 0 to g_count - 1 are in use, in the order the windows were registered. A removal closes
// its gap, so loops can stop at g_count without testing for holes.
ChildEntry g_table[MAX_CHILDREN];
int g_count = 0;
int g_globalIndex = 0;
// Raised when a shared iteration starts and lowered when it reaches the end. A caller therefore
// has to go on until it gets nullptr; if it leaves earlier, the next start counts as nested.
int g_globalDepth = 0;
Q9Window g_reading = nullptr;
int g_reads = 0; // reads running; a read of no window counts too

// Until the window side installs its entry every call is an impossible state.
void noTitle(Q9Window, int) { Q9_PANIC(); }
ChildTableHooks g_hooks = {noTitle};
} // namespace

ChildTableHooks defaultChildTableHooks() { return ChildTableHooks{noTitle}; }
const ChildTableHooks &childTableHooks() { return g_hooks; }

ChildTableHooks setChildTableHooks(const ChildTableHooks &hooks) { return takeHookEntries(g_hooks, hooks, g_hooks); }

int getNumberOfChildren() { return g_count; }
int canAddChild() { return g_count < MAX_CHILDREN; }

Env *addChild(Q9Window window) {
    if (g_count >= MAX_CHILDREN) return nullptr;
    Env *env = static_cast<Env *>(wmalloc2(kEnvBytes));
    g_table[g_count].reserved = 0;
    g_table[g_count].window = window;
    // The fields of the record are not set here, yet it is in the table at once. The caller must
    // fill it before anything such as getCurrentChild reads its flags.
    g_table[g_count].env = env;
    g_count++;
    return env;
}

void removeChild(Q9Window window) {
    int i = indexOfChild(window);
    if (i < 0) return;
    // This needs the Env, so it has to come before the record is freed.
    release_line_of(g_table[i].env);
    wfree(g_table[i].env);
    // With three entries and i = 0, entries 1 and 2 move to 0 and 1; after the decrement g_count
    // is 2, which is the vacated slot cleared below.
    for (int j = i; j + 1 < g_count; ++j) g_table[j] = g_table[j + 1];
    g_count--;
    g_table[g_count] = ChildEntry{0, nullptr, nullptr};
}

Env *GetChildEnv(Q9Window window) {
    // Searches from the newest entry, while indexOfChild searches from the oldest. The two agree
    // as long as a window is registered once.
    for (int i = g_count - 1; i >= 0; --i)
        if (g_table[i].window == window) return g_table[i].env;
    if (!windowServices().openingDiagram()) Q9_PANIC();
    return nullptr;
}

int indexOfChild(Q9Window window) {
    for (int i = 0; i < g_count; ++i)
        if (g_table[i].window == window) return i;
    return -1;
}

int isChildWindow(Q9Window window) { return indexOfChild(window) >= 0; }

int diagramStillOpen(Q9Window window, const Env *env) {
    const int i = window && env ? indexOfChild(window) : -1;
    // The window alone is not enough, as it could be registered again with another Env. The
    // pointer is only compared, not followed, so it may belong to a record already freed.
    return i >= 0 && g_table[i].env == env;
}

DiagramWatch watchDiagram(Q9Window window) {
    const int i = window ? indexOfChild(window) : -1;
    return i >= 0 ? DiagramWatch{window, g_table[i].env} : DiagramWatch{nullptr, nullptr};
}

int diagramGone(const DiagramWatch &watch) { return watch.window && !diagramStillOpen(watch.window, watch.env); }

int lockedBoxF(Q9Window diagram, Q9Window owner, unsigned flags, const char *title, const char *format, ...) {
    // The watch is taken before the box opens, because afterwards it is the only way to tell
    // whether env may still be touched. For an unregistered diagram env is null and the box is
    // shown without a lock.
    const DiagramWatch watch = watchDiagram(diagram);
    Env *env = const_cast<Env *>(watch.env);
    if (env) fsmSemaphore(&env->closed, FSM_LOCK);
    va_list ap;
    va_start(ap, format);
    const int answer = messageBoxV(owner, flags, title, format, ap);
    va_end(ap);
    // Closed meanwhile: the count went with its Env.
    if (env && !diagramGone(watch)) fsmSemaphore(&env->closed, FSM_UNLOCK);
    return answer;
}

// Keeps the outer read's window so that the destructor can put it back. Scopes must end in the
// reverse order of their start, as local variables do.
DiagramReadScope::DiagramReadScope(Q9Window window) : previous_(g_reading) {
    g_reading = window;
    ++g_reads;
}

DiagramReadScope::~DiagramReadScope() {
    g_reading = previous_;
    --g_reads;
}

int diagramBeingRead(Q9Window window) { return window ? (window == g_reading ? 1 : 0) : (g_reads > 0 ? 1 : 0); }

int workMayStart() { return modalLoopDepth() == 0 && !diagramBeingRead(nullptr) ? 1 : 0; }

int outsideMayChange(Q9Window window) {
    if (!workMayStart()) return 0;
    const int i = window ? indexOfChild(window) : -1;
    // closed is the lock count that lockedBoxF raises and lowers; above 0 the diagram is held.
    return !window || (i >= 0 && g_table[i].env && g_table[i].env->closed <= 0) ? 1 : 0;
}

Q9Window childByIndex(int i) { return i >= 0 && i < g_count ? g_table[i].window : nullptr; }

Q9Window getCurrentChild() {
    if (g_count == 0) return nullptr;
    // A single window is judged by lastActive alone; its active flag is not consulted.
    if (g_count == 1) return g_table[0].env->lastActive ? g_table[0].window : nullptr;
    // With several windows an active one goes before one that was active last, and within each
    // pass the newest entry wins.
    for (int i = g_count - 1; i >= 0; --i)
        if (g_table[i].env->active) return g_table[i].window;
    for (int i = g_count - 1; i >= 0; --i)
        if (g_table[i].env->lastActive) return g_table[i].window;
    return nullptr;
}

void showNoActiveDiagram(Q9Window owner) {
    messageBoxF(owner, 0, translate("Q9 - Vilket diagram avses"), "%s.\n\n%s:\t\n\n\t%s\n\n\t\t%s\n\n\t%s\n",
                translate("Inget diagram är aktivt"),
                translate("Aktivera det diagram du vill arbeta med på ett av följande sätt"),
                translate("klicka på diagrammet"), translate("eller"),
                translate("välj Fönster-menyn och därefter önskat diagram"));
}

Q9Window firstChild(int *index) {
    if (g_count == 0) return nullptr;
    *index = 1;
    return g_table[0].window;
}

// *index is the entry to hand out next. It belongs to the caller, so such loops can nest, but
// removing a window inside one shifts the later entries down and the loop would skip one.
Q9Window nextChild(int *index) {
    if (*index >= g_count) return nullptr;
    return g_table[(*index)++].window;
}

Q9Window firstChildGlobal() {
    int was = g_globalDepth++;
    if (was > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "sem: %d", g_globalDepth);
        setStatusPartText(STATUS_PART_NOTE, text);
        // Takes back this start's own raise: a start at depth 1 shows "sem: 2" and leaves the
        // depth at 1, so the one end that follows brings it to 0.
        g_globalDepth--;
        awBeep(1220, 200, fileNamePart(__FILE__), __LINE__);
        awBeep(660, 100, fileNamePart(__FILE__), __LINE__);
    }
    if (g_count == 0) {
        // With no windows the iteration is over at once, and nextChildGlobal will not be called to
        // lower the depth.
        if (g_globalDepth > 0) g_globalDepth--;
        return nullptr;
    }
    g_globalIndex = 1;
    return g_table[0].window;
}

Q9Window nextChildGlobal() {
    if (g_globalIndex >= g_count) {
        if (g_globalDepth > 0) g_globalDepth--;
        return nullptr;
    }
    return g_table[g_globalIndex++].window;
}

int setChildModified(Env *env, int on) {
    if (!env) {
        Q9_PANIC();
        return 0;
    }
    // Clears both counters and returns; the modified flag and the title stay as they are.
    if (!on) {
        env->changeCount = 0;
        env->changeCountCopy = 0;
        return 1;
    }
    env->changeCount++;
    env->changeCountCopy = env->changeCount;
    // Only the change that turns the flag on is counted for the diagram and marks the title; later
    // ones just raise the counters.
    if (!env->modified) {
        countDiagramChange(env);
        env->modified = 1;
        g_hooks.setTitleModified(env->hwnd, 1);
    }
    return 1;
}
