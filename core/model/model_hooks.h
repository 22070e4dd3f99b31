// model_hooks.h: what the diagram model asks of the core's layers above it: the state machine's
// hit tests at a window point, the debug option's check of a diagram record and the reference
// counts of a flow's article tree. installCoreLayerHooks (fsm/layer_hooks.h) fills the table;
// until then every entry panics (an entry never installed) and answers "nothing there".
#pragma once
#include <cstddef>
#include <cstdint>

struct Env;
struct Q9Obj;
struct product_record;

struct ModelHooks {
    // The state machine's window hit tests (fsm/fsm_window.h): any object, or one of a kind.
    Q9Obj *(*objectAtPoint)(int32_t x, int32_t y, Env *env);
    Q9Obj *(*objectOfKindAtPoint)(int kind, int32_t x, int32_t y, Env *env);
    // The record's consistency check (window/selfcheck.h): 0 when consistent.
    int (*diagramCheck)(char *buffer, std::size_t size, Env *env);
    // One reference more, one fewer (the last frees the tree) (items/product_iface.h).
    void (*retainProduct)(product_record *tree);
    void (*releaseProduct)(product_record *tree);
};

const ModelHooks &modelHooks();
// NULL entries keep the entry in force. Returns the previous table.
ModelHooks setModelHooks(const ModelHooks &table);
ModelHooks defaultModelHooks();
