// object_fields.h: where each kind keeps the fields every object has in some form: its role or
// text record, its trailing flag words, its marked and inside words. NULL for kinds without one.
#pragma once
#include <cstdint>

#include "model/objects.h"
#include "model/properties.h"

// Inline: the look and the hit tests ask them for every object they paint or pass.
namespace model_detail {
inline const role_record *roleOf(const Q9Obj *o) {
    switch (o->id) {
    case PIPE_Q9: return &static_cast<const Pipe *>(o)->props;
    case PROCESS_Q9: return &static_cast<const Process *>(o)->props;
    case BORDER_Q9: return &static_cast<const Border *>(o)->props;
    case STORE_Q9: return &static_cast<const Store *>(o)->props;
    case RESOURCE_Q9: return &static_cast<const Resource *>(o)->props;
    default: return nullptr;
    }
}

inline const text_record *textOf(const Q9Obj *o) {
    switch (o->id) {
    case EVENT_Q9: return &static_cast<const Event *>(o)->props;
    case SIGNAL_Q9: return &static_cast<const Signal *>(o)->props;
    case TERMINAL_Q9: return &static_cast<const Terminal *>(o)->props;
    case LINK_Q9: return &static_cast<const Link *>(o)->props;
    case REFERENCE_Q9: return &static_cast<const Reference *>(o)->props;
    default: return nullptr;
    }
}

// The three trailing flag words of the kinds that have them (not links, the border apart).
inline Q9Flags *flagsOf(Q9Obj *o) {
    switch (o->id) {
    case PIPE_Q9: return &static_cast<Pipe *>(o)->flags;
    case PROCESS_Q9: return &static_cast<Process *>(o)->flags;
    case EVENT_Q9: return &static_cast<Event *>(o)->flags;
    case SIGNAL_Q9: return &static_cast<Signal *>(o)->flags;
    case STORE_Q9: return &static_cast<Store *>(o)->flags;
    case TERMINAL_Q9: return &static_cast<Terminal *>(o)->flags;
    case RESOURCE_Q9: return &static_cast<Resource *>(o)->flags;
    case REFERENCE_Q9: return &static_cast<Reference *>(o)->flags;
    default: return nullptr;
    }
}

inline int32_t *markedField(Q9Obj *o) {
    switch (o->id) {
    case PIPE_Q9: return &static_cast<Pipe *>(o)->markedSegment;
    case SIGNAL_Q9: return &static_cast<Signal *>(o)->markedSegment;
    case PROCESS_Q9: return &static_cast<Process *>(o)->marked;
    case EVENT_Q9: return &static_cast<Event *>(o)->marked;
    case STORE_Q9: return &static_cast<Store *>(o)->marked;
    case TERMINAL_Q9: return &static_cast<Terminal *>(o)->marked;
    case RESOURCE_Q9: return &static_cast<Resource *>(o)->marked;
    case REFERENCE_Q9: return &static_cast<Reference *>(o)->marked;
    case LINK_Q9: return &static_cast<Link *>(o)->marked;
    default: return nullptr;
    }
}

inline int32_t *insideField(Q9Obj *o) {
    switch (o->id) {
    case PIPE_Q9: return &static_cast<Pipe *>(o)->inside;
    case PROCESS_Q9: return &static_cast<Process *>(o)->inside;
    case EVENT_Q9: return &static_cast<Event *>(o)->inside;
    case SIGNAL_Q9: return &static_cast<Signal *>(o)->inside;
    case STORE_Q9: return &static_cast<Store *>(o)->inside;
    case TERMINAL_Q9: return &static_cast<Terminal *>(o)->inside;
    case RESOURCE_Q9: return &static_cast<Resource *>(o)->inside;
    case LINK_Q9: return &static_cast<Link *>(o)->inside;
    case REFERENCE_Q9: return &static_cast<Reference *>(o)->inside;
    default: return nullptr;
    }
}
} // namespace model_detail
