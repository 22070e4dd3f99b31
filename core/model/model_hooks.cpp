// model_hooks.cpp: the table of what the model asks of the layers above it, and its defaults,
// which panic.
#include "model/model_hooks.h"

#include "frame/diag.h"
#include "frame/utility.h"
#include "hook_table.h"

namespace {
// Each entry never installed panics on a line of its own, then answers "nothing there".
Q9Obj *noObject(int32_t, int32_t, Env *) {
    Q9_PANIC();
    return nullptr;
}
Q9Obj *noObjectOfKind(int, int32_t, int32_t, Env *) {
    Q9_PANIC();
    return nullptr;
}
int noCheck(char *buffer, std::size_t size, Env *) {
    Q9_PANIC();
    if (buffer && size) buffer[0] = 0;
    return 0;
}
void noProduct(product_record *) { Q9_PANIC(); }

ModelHooks g_hooks = defaultModelHooks();
} // namespace

ModelHooks defaultModelHooks() { return ModelHooks{noObject, noObjectOfKind, noCheck, noProduct, noProduct}; }

const ModelHooks &modelHooks() { return g_hooks; }

ModelHooks setModelHooks(const ModelHooks &table) { return takeHookEntries(g_hooks, table, g_hooks); }
