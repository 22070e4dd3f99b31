// model_hooks.cpp: the table of what the model asks of the layers above it, and its defaults,
// which panic.
#include "model/model_hooks.h"

#include "frame/diag.h"
#include "frame/utility.h"
#include "hook_table.h"

namespace {
// Every entry never installed: a panic, then "nothing there".
template <class Answer, class... Arguments> Answer refused(Arguments...) {
    Q9_PANIC();
    return Answer();
}

ModelHooks g_hooks = defaultModelHooks();
} // namespace

ModelHooks defaultModelHooks() {
    return ModelHooks{refused<Q9Obj *, int32_t, int32_t, Env *>, refused<Q9Obj *, int, int32_t, int32_t, Env *>,
                      refused<int, char *, std::size_t, Env *>, refused<void, product_record *>,
                      refused<void, product_record *>};
}

const ModelHooks &modelHooks() { return g_hooks; }

ModelHooks setModelHooks(const ModelHooks &table) { return takeHookEntries(g_hooks, table, g_hooks); }
