// object_fields.h: where each kind keeps the fields every object has in some form: its role or
// text record, its trailing flag words, its marked and inside words. NULL for kinds without one.
#pragma once
#include <cstdint>
#include <type_traits>

#include "model/objects.h"
#include "model/properties.h"

// Inline: the look and the hit tests ask them for every object they paint or pass.
namespace model_detail {
// The model rectangle of the kinds that keep one; NULL for the others (a store keeps a centre).
inline const Q9Rect *modelRect(const Q9Obj *o) {
    switch (o->id) {
    case PROCESS_Q9: return &static_cast<const Process *>(o)->mRect;
    case EVENT_Q9: return &static_cast<const Event *>(o)->mRect;
    case TERMINAL_Q9: return &static_cast<const Terminal *>(o)->mRect;
    case RESOURCE_Q9: return &static_cast<const Resource *>(o)->mRect;
    case REFERENCE_Q9: return &static_cast<const Reference *>(o)->mRect;
    default: return nullptr;
    }
}

// A kind's record with the constness of the object pointer, so one switch serves both the
// readers and the writers of a field.
template <class O, class T> using LikeObject = std::conditional_t<std::is_const<O>::value, const T, T>;
template <class K, class O> LikeObject<O, K> *asKind(O *o) { return static_cast<LikeObject<O, K> *>(o); }

template <class O> LikeObject<O, role_record> *roleIn(O *o) {
    switch (o->id) {
    case PIPE_Q9: return &asKind<Pipe>(o)->props;
    case PROCESS_Q9: return &asKind<Process>(o)->props;
    case BORDER_Q9: return &asKind<Border>(o)->props;
    case STORE_Q9: return &asKind<Store>(o)->props;
    case RESOURCE_Q9: return &asKind<Resource>(o)->props;
    default: return nullptr;
    }
}

template <class O> LikeObject<O, text_record> *textIn(O *o) {
    switch (o->id) {
    case EVENT_Q9: return &asKind<Event>(o)->props;
    case SIGNAL_Q9: return &asKind<Signal>(o)->props;
    case TERMINAL_Q9: return &asKind<Terminal>(o)->props;
    case LINK_Q9: return &asKind<Link>(o)->props;
    case REFERENCE_Q9: return &asKind<Reference>(o)->props;
    default: return nullptr;
    }
}

// The three trailing flag words of the kinds that have them (not links, the border apart).
template <class O> LikeObject<O, Q9Flags> *flagsIn(O *o) {
    switch (o->id) {
    case PIPE_Q9: return &asKind<Pipe>(o)->flags;
    case PROCESS_Q9: return &asKind<Process>(o)->flags;
    case EVENT_Q9: return &asKind<Event>(o)->flags;
    case SIGNAL_Q9: return &asKind<Signal>(o)->flags;
    case STORE_Q9: return &asKind<Store>(o)->flags;
    case TERMINAL_Q9: return &asKind<Terminal>(o)->flags;
    case RESOURCE_Q9: return &asKind<Resource>(o)->flags;
    case REFERENCE_Q9: return &asKind<Reference>(o)->flags;
    default: return nullptr;
    }
}

template <class O> LikeObject<O, int32_t> *markedIn(O *o) {
    switch (o->id) {
    case PIPE_Q9: return &asKind<Pipe>(o)->markedSegment;
    case SIGNAL_Q9: return &asKind<Signal>(o)->markedSegment;
    case PROCESS_Q9: return &asKind<Process>(o)->marked;
    case EVENT_Q9: return &asKind<Event>(o)->marked;
    case STORE_Q9: return &asKind<Store>(o)->marked;
    case TERMINAL_Q9: return &asKind<Terminal>(o)->marked;
    case RESOURCE_Q9: return &asKind<Resource>(o)->marked;
    case REFERENCE_Q9: return &asKind<Reference>(o)->marked;
    case LINK_Q9: return &asKind<Link>(o)->marked;
    default: return nullptr;
    }
}

template <class O> LikeObject<O, int32_t> *insideIn(O *o) {
    switch (o->id) {
    case PIPE_Q9: return &asKind<Pipe>(o)->inside;
    case PROCESS_Q9: return &asKind<Process>(o)->inside;
    case EVENT_Q9: return &asKind<Event>(o)->inside;
    case SIGNAL_Q9: return &asKind<Signal>(o)->inside;
    case STORE_Q9: return &asKind<Store>(o)->inside;
    case TERMINAL_Q9: return &asKind<Terminal>(o)->inside;
    case RESOURCE_Q9: return &asKind<Resource>(o)->inside;
    case LINK_Q9: return &asKind<Link>(o)->inside;
    case REFERENCE_Q9: return &asKind<Reference>(o)->inside;
    default: return nullptr;
    }
}

// A reader gets const fields, a writer fields it may change.
inline const role_record *roleOf(const Q9Obj *o) { return roleIn(o); }
inline role_record *roleOf(Q9Obj *o) { return roleIn(o); }
inline const text_record *textOf(const Q9Obj *o) { return textIn(o); }
inline text_record *textOf(Q9Obj *o) { return textIn(o); }
inline const Q9Flags *flagsOf(const Q9Obj *o) { return flagsIn(o); }
inline Q9Flags *flagsOf(Q9Obj *o) { return flagsIn(o); }
inline const int32_t *markedField(const Q9Obj *o) { return markedIn(o); }
inline int32_t *markedField(Q9Obj *o) { return markedIn(o); }
inline const int32_t *insideField(const Q9Obj *o) { return insideIn(o); }
inline int32_t *insideField(Q9Obj *o) { return insideIn(o); }
} // namespace model_detail
