// layer_hooks.cpp: the core's higher layers installed in its lower layers' tables.
#include "fsm/layer_hooks.h"

#include "fsm/fsm_iface.h"
#include "fsm/fsm_window.h"
#include "items/product_iface.h"
#include "model/model_hooks.h"
#include "window/selfcheck.h"

namespace {
// Through the state machine's window table as it stands at each call: the tests swap it.
Q9Obj *objectAt(int32_t x, int32_t y, Env *env) { return fsmWindow().objectAtPoint(x, y, env); }
Q9Obj *objectOfKindAt(int kind, int32_t x, int32_t y, Env *env) {
    return fsmWindow().objectOfKindAtPoint(kind, x, y, env);
}
} // namespace

void installCoreLayerHooks() {
    setModelHooks(ModelHooks{objectAt, objectOfKindAt, diagramCheck, retainProduct, releaseProduct});
    setDiagramCheckHooks(DiagramCheckHooks{fsm_get_state});
}
