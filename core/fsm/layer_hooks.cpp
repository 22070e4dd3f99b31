// layer_hooks.cpp: the core's higher layers installed in its lower layers' tables.
#include "fsm/layer_hooks.h"

#include "fsm/fsm_iface.h"
#include "items/product_iface.h"
#include "model/model_hooks.h"
#include "window/selfcheck.h"

// The hit tests are the front end's: they stay as installed.
void installCoreLayerHooks() {
    setModelHooks(ModelHooks{nullptr, nullptr, diagramCheck, retainProduct, releaseProduct});
    setDiagramCheckHooks(DiagramCheckHooks{fsm_get_state});
}
