// env.cpp: the model-side defaults of a diagram window's record and its kind tables.
#include "model/env.h"

#include <cstring>

#include "model/objects.h"

// Clears the whole record first, then sets only the fields whose start value is not zero. Pointers
// already held in the record would be lost, so it is for a fresh one.
void initEnvDefaults(Env *env, Q9Window window, Q9Instance instance, int textTemplates, int debugOn) {
    std::memset(env, 0, sizeof *env);
    env->guardHead = ENV_GUARD;
    env->guardTail = ENV_GUARD;
    env->hwnd = window;
    env->instance = instance;
    env->textTemplates = textTemplates;
    // Index 0 is a real slot, so -1 has to stand for "none yet".
    env->lastEvent = env->lastLink = env->lastPipe = env->lastRect = env->lastReference = -1;
    env->lastResource = env->lastSignal = env->lastStore = env->lastTerminal = env->lastNote = -1;
    env->moveEvent = env->moveRect = env->moveReference = env->moveResource = env->movePipe = -1;
    env->moveSignal = env->moveStore = env->moveTerminal = env->moveObject = -1;
    env->showGraphics = env->showFlows = env->showSignals = 1;
    env->showValues = 1;
    env->askBeforeDelete = debugOn ? 0 : 1;
    env->height = ZOOM_MIN;
    env->closed = 1;
}

// The guards are the first and last fields, so a changed word shows a write across either end of
// the record. NULL gives 0.
int envGuardsIntact(const Env *env) {
    return env && env->guardHead == ENV_GUARD && env->guardTail == ENV_GUARD;
}

// The pointers lead into the Env itself, so changes through them take effect there. env must not
// be NULL.
EnvKindTable envKindTable(Env *env, int kind) {
    switch (kind) {
    case PIPE_Q9: return {env->pipeTab, &env->nextPipe, &env->lastPipe};
    case PROCESS_Q9: return {env->rectTab, &env->nextRect, &env->lastRect};
    case EVENT_Q9: return {env->eventTab, &env->nextEvent, &env->lastEvent};
    case SIGNAL_Q9: return {env->signalTab, &env->nextSignal, &env->lastSignal};
    case STORE_Q9: return {env->storeTab, &env->nextStore, &env->lastStore};
    case TERMINAL_Q9: return {env->terminalTab, &env->nextTerminal, &env->lastTerminal};
    case RESOURCE_Q9: return {env->resourceTab, &env->nextResource, &env->lastResource};
    case LINK_Q9: return {env->linkTab, &env->nextLink, &env->lastLink};
    case REFERENCE_Q9: return {env->referenceTab, &env->nextReference, &env->lastReference};
    case TEXTNOTE_Q9: return {env->noteTab, &env->nextNote, &env->lastNote};
    default: return {nullptr, nullptr, nullptr};
    }
}

int insertKindTable(Env *env, Q9Obj *object) {
    if (!env || !object) return 0;
    EnvKindTable t = envKindTable(env, object->id);
    if (!t.table) return 0;
    // A count of 255 still takes the last slot; at 256 the object is refused and nothing changes.
    if (*t.count < 0 || *t.count >= ENV_TABLE_SIZE) return 0;
    *t.last = *t.count;
    // The insert index takes the count before it grows: with three objects held, last becomes 3
    // and the count 4.
    t.table[(*t.count)++] = object;
    return 1;
}

// The fallback of 1 has only the lowest layer bit set.
uint32_t envVisibleLayers(const Env *env) {
    if (!env || !env->border) return 1;
    return static_cast<const Border *>(env->border)->props.layers;
}

// Returns the slot's address so the caller can replace the pointer in place. Notes have a kind
// table but no slot here, so check for NULL first.
Q9Obj **currentObjectSlot(Env *env, int kind) {
    if (!env) return nullptr;
    switch (kind) {
    case EVENT_Q9: return &env->current_event;
    case LINK_Q9: return &env->current_link;
    case PIPE_Q9: return &env->current_pipe;
    case RESOURCE_Q9: return &env->current_resource;
    case PROCESS_Q9: return &env->current_rect;
    case REFERENCE_Q9: return &env->current_reference;
    case SIGNAL_Q9: return &env->current_signal;
    case STORE_Q9: return &env->current_store;
    case TERMINAL_Q9: return &env->current_terminal;
    default: return nullptr;
    }
}
