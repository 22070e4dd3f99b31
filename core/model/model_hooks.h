// model_hooks.h: what the diagram model asks of the core's layers above it: the hit tests at a
// window point (the front end's, which the state machine asks too), the debug option's check of
// a diagram record and the reference counts of a flow's article tree. installCoreLayerHooks
// (fsm/layer_hooks.h) fills the table but the hit tests, which the front end or the test
// stand-ins install; until then every entry panics (an entry never installed) and answers
// "nothing there".
#pragma once
#include <cstddef>
#include <cstdint>

struct Env;
struct Q9Obj;
struct product_record;

struct ModelHooks {
    // objectAtPoint: visible layers only, kinds in the order event, process, reference,
    // resource, store, terminal, link, flow, signal, the last hit of a kind winning; NULL for
    // the border, the margin, notes and empty area. (x, y) in client coordinates.
    Q9Obj *(*objectAtPoint)(int32_t x, int32_t y, Env *env);
    // The object of one kind at a point (processAtPoint, pipeAtPoint ...), NULL when none.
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
