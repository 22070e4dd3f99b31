// fsm_edit_drop.cpp: grabbing a marked terminal and dropping it on another object: the
// terminal's connections are handed over to the object and the terminal deleted, or, when the
// drop is not allowed, the terminal goes back where it was and the reason is reported.
#include <cstdio>
#include <cstring>

#include "model/areas.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "fsm/fsm.h"
#include "fsm/fsm_edit.h"
#include "fsm/fsm_window.h"
#include "model/connect.h"
#include "model/connections.h"
#include "model/diagram.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/model_hooks.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/window_iface.h"

using namespace fsm_edit;

namespace {
const char *const kFile = "fsm";

// The six connection slots of a terminal.
enum Slot { IN_FLOW, OUT_FLOW, IN_SIG, OUT_SIG, IN_LINK, OUT_LINK, SLOTS };

// Where the grabbed terminal and its connections stood before the move, filled by saveTerminal and
// read by PutTerminalBack. conn points to the diagram's own connections and owns nothing; flow and
// link hold copied coordinates only, so their other fields say nothing about the real connection.
struct Saved {
    Terminal *terminal = nullptr;
    Q9Rect wRect{}, mRect{};
    Q9Obj *conn[SLOTS] = {};
    Pipe flow[SLOTS];
    Signal signal[SLOTS];
    Link link[SLOTS];
};
// There is room for one terminal at a time: a new grab overwrites the record, and PutTerminalBack
// ignores a terminal other than the one named here.
Saved g_saved;

// The pointer counts only while its counter is above zero, so a leftover pointer with a count of 0
// reads as an empty slot. Callers take null as nothing connected. The default case stands for
// OUT_LINK.
Q9Obj *slotOf(Terminal *t, int s) {
    switch (s) {
    case IN_FLOW: return t->inFlowCount > 0 ? t->inFlow : nullptr;
    case OUT_FLOW: return t->outFlowCount > 0 ? t->outFlow : nullptr;
    case IN_SIG: return t->inSignalCount > 0 ? t->inSignal : nullptr;
    case OUT_SIG: return t->outSignalCount > 0 ? t->outSignal : nullptr;
    case IN_LINK: return t->inLinkCount > 0 ? t->inLink : nullptr;
    default: return t->outLinkCount > 0 ? t->outLink : nullptr;
    }
}

// Unlike slotOf this tells one connection from several, which classify needs: three in-flows give
// 3 here but a single pointer there.
int32_t countOf(const Terminal *t, int s) {
    switch (s) {
    case IN_FLOW: return t->inFlowCount;
    case OUT_FLOW: return t->outFlowCount;
    case IN_SIG: return t->inSignalCount;
    case OUT_SIG: return t->outSignalCount;
    case IN_LINK: return t->inLinkCount;
    default: return t->outLinkCount;
    }
}

// The end of a connection away from the terminal.
Q9Obj *otherEnd(Q9Obj *c, int s) {
    // For the in slots the terminal is the target, so the far end is the source; for the out slots
    // it is the other way round. A missing end is passed on as null.
    const bool in = s == IN_FLOW || s == IN_SIG || s == IN_LINK;
    switch (c->id) {
    case PIPE_Q9: return in ? static_cast<Pipe *>(c)->source : static_cast<Pipe *>(c)->target;
    case SIGNAL_Q9: return in ? static_cast<Signal *>(c)->source : static_cast<Signal *>(c)->target;
    default: return in ? static_cast<Link *>(c)->source : static_cast<Link *>(c)->target;
    }
}

// Must run before the terminal moves, since it takes the coordinates as they stand. Empty slots
// are stored as null too, which wipes the pointers of an earlier grab.
void saveTerminal(Terminal *t) {
    g_saved.terminal = t;
    g_saved.wRect = t->wRect;
    g_saved.mRect = t->mRect;
    for (int s = 0; s < SLOTS; ++s) {
        Q9Obj *c = slotOf(t, s);
        g_saved.conn[s] = c;
        if (!c) continue;
        if (c->id == PIPE_Q9) {
            Pipe *f = static_cast<Pipe *>(c);
            // The points of a flow are kept in two places: mK in the flow itself, wK in g_saved.
            // PutTerminalBack reads each from the same place, so the two functions must change
            // together.
            std::memcpy(f->saved, f->mK, sizeof f->saved);
            std::memcpy(g_saved.flow[s].wK, f->wK, sizeof f->wK);
        } else if (c->id == SIGNAL_Q9) {
            Signal *g = static_cast<Signal *>(c);
            g->saved[0] = g->first;
            g->saved[1] = g->middle;
            g->saved[2] = g->last;
        } else if (c->id == LINK_Q9) {
            g_saved.link[s].wx1 = static_cast<Link *>(c)->wx1;
            g_saved.link[s].wy1 = static_cast<Link *>(c)->wy1;
            g_saved.link[s].wx2 = static_cast<Link *>(c)->wx2;
            g_saved.link[s].wy2 = static_cast<Link *>(c)->wy2;
            g_saved.link[s].mx1 = static_cast<Link *>(c)->mx1;
            g_saved.link[s].my1 = static_cast<Link *>(c)->my1;
            g_saved.link[s].mx2 = static_cast<Link *>(c)->mx2;
            g_saved.link[s].my2 = static_cast<Link *>(c)->my2;
        }
    }
}

const char *q(const char *text) { return translate(text); }

// Common end of the refused drops. The terminal goes back first, then the reason is shown; the
// returned OUTTERMINAL_FSM is how dropByTarget recognises a refusal. The text must already be
// translated.
int refuseWith(Terminal *t, const char *text) {
    PutTerminalBack(t, 0);
    windowServices().childMsgToStatusBar(gEnv, 1, text);
    return OUTTERMINAL_FSM;
}

// The format needs exactly one %s, in its translation as well. With "utan en utsignal" the
// sentence for events becomes "Kan ej dra en terminal utan en utsignal in i en händelse." Text
// beyond 511 bytes is cut.
int refuseFormatted(Terminal *t, const char *format, const char *qualifier) {
    char text[512];
    std::snprintf(text, sizeof text, q(format), q(qualifier));
    return refuseWith(t, text);
}

// The classification of a terminal; the reference's variant leaves out-links and the terminal
// target out. Codes 1..6 index the qualifiers below.
enum {
    TERMINAL_DROP_OK = 0,
    TERMINAL_UNCONNECTED = 1,
    TERMINAL_MIXED = 2,
    TERMINAL_MANY_OUT_SIGNALS = 3,
    TERMINAL_MANY_IN_SIGNALS = 4,
    TERMINAL_MANY_IN_FLOWS = 5,
    TERMINAL_MANY_OUT_FLOWS = 6,
    TERMINAL_ONTO_TERMINAL = 7,
};
// Counts the slots in use (kinds) and the connections in all (total), then returns the first code
// that fits, so mixed kinds win over too many of one kind. One in-flow and one out-signal give
// kinds 2 and TERMINAL_MIXED; three in-flows alone give kinds 1, total 3 and
// TERMINAL_MANY_IN_FLOWS.
int classify(const Terminal *t, const Q9Obj *o, bool forReference) {
    int kinds = 0, total = 0;
    for (int s = 0; s < SLOTS; ++s) {
        // With the out-link left out, a terminal that has nothing else ends at total 0 and is
        // reported as unconnected when dropped on a reference.
        if (forReference && s == OUT_LINK) continue;
        if (countOf(t, s) > 0) ++kinds;
        total += countOf(t, s) > 0 ? countOf(t, s) : 0;
    }
    if (total == 0) return TERMINAL_UNCONNECTED;
    // One in-link and one out-link pass as a link through the terminal.
    const bool linkPair = !forReference && kinds == 2 && t->inLinkCount > 0 && t->outLinkCount > 0;
    if (kinds >= 2 && !linkPair) return TERMINAL_MIXED;
    if (t->outSignalCount > 1) return TERMINAL_MANY_OUT_SIGNALS;
    if (t->inSignalCount > 1) return TERMINAL_MANY_IN_SIGNALS;
    if (t->inFlowCount > 1) return TERMINAL_MANY_IN_FLOWS;
    if (t->outFlowCount > 1) return TERMINAL_MANY_OUT_FLOWS;
    // Tested after the connections, so an unconnected terminal dropped on another terminal gets
    // code 1 and not 7.
    if (!forReference && o && o->id == TERMINAL_Q9) return TERMINAL_ONTO_TERMINAL;
    return TERMINAL_DROP_OK;
}

// Indexed by the classification code, so the order must follow the enum. The size is 7, which
// leaves TERMINAL_ONTO_TERMINAL itself without an entry; dropIntoObject has a separate sentence
// for it.
const char *const kQualifiers[TERMINAL_ONTO_TERMINAL] = {"",
                                    "utan förbindelser",
                                    "med olika typer av förbindelser",
                                    "med många utsignaler",
                                    "med många insignaler",
                                    "med många inflöden",
                                    "med många utflöden"};

// ---- what a target takes --------------------------------------------------------------------

bool takes(int kind, int s) {
    // Slots are seen from the terminal: IN_FLOW is a flow that ends in it and would end in the
    // target instead. An event therefore takes only a signal that starts in the terminal, and a
    // process everything but a link that starts there. surveyDrop and acceptDrop both ask here, so
    // that they agree on which slots take part.
    switch (kind) {
    case EVENT_Q9: return s == OUT_SIG;
    case PROCESS_Q9: return s != OUT_LINK;
    case REFERENCE_Q9: return s == IN_SIG || s == OUT_SIG || s == IN_FLOW || s == OUT_FLOW;
    case RESOURCE_Q9: return s == IN_FLOW || s == OUT_LINK;
    case STORE_Q9: return s == IN_FLOW || s == OUT_FLOW;
    default: return false;
    }
}

// room holds this count against the limit, and moveOnto compares it with the count an insertion
// returns to see whether the list grew.
int listCount(Q9Obj *o, int s) {
    int n = 0;
    switch (s) {
    case IN_FLOW:
        // A resource counts its incoming flow as a delivery, so that counter is read instead of a
        // flow list.
        if (o->id == RESOURCE_Q9) return static_cast<Resource *>(o)->deliveryCount;
        object_flows(o, CONN_LIST_IN, &n);
        return n;
    case OUT_FLOW: object_flows(o, CONN_LIST_OUT, &n); return n;
    case IN_SIG: object_signals(o, CONN_LIST_IN, &n); return n;
    case OUT_SIG: object_signals(o, CONN_LIST_OUT, &n); return n;
    default: object_links(o, CONN_LIST_OUT, &n); return n;
    }
}

// A resource has room for a single delivery, so any count other than 0 is full. For the rest a
// list that has reached Q9_CONN_MAX is full.
bool room(Q9Obj *o, int s) {
    if (o->id == RESOURCE_Q9 && s == IN_FLOW) return static_cast<Resource *>(o)->deliveryCount == 0;
    return listCount(o, s) < Q9_CONN_MAX;
}

// Gives the connectionArea value a process is tested with: 1 for a start signal, 3 for a stop
// signal and 2 for the remaining kinds, SIGNAL_NONE included.
int areaOfSignalKind(int kind) { return kind == SIGNAL_START ? 1 : kind == SIGNAL_STOP ? 3 : 2; }

// The space test the connection would face with the target in the terminal's place.
bool mainRuleHolds(Q9Obj *o, Q9Obj *c, int s) {
    Q9Obj *other = otherEnd(c, s);
    // Without a far end there is no distance to test, so the rule counts as kept.
    if (!other) return true;
    switch (s) {
    // The first argument is where the connection starts and the second where it ends, which is why
    // the in and out slots swap the pair.
    case IN_FLOW: return horizontalSpaceEnough(other, o) != 0;
    case OUT_FLOW: return horizontalSpaceEnough(o, other) != 0;
    case IN_SIG: {
        if (o->id != PROCESS_Q9) return verticalSpaceEnough(other, o) != 0;
        Process *p = static_cast<Process *>(o);
        // The area is changed in the process itself for the length of the test, so it must be put
        // back on every way out. 2 is the value areaOfSignalKind gives a signal that is neither
        // start nor stop; the user picks the kind only later, in moveOnto.
        const int32_t kept = p->connectionArea;
        p->connectionArea = 2;
        const bool ok = verticalSpaceEnough(other, o) != 0;
        p->connectionArea = kept;
        return ok;
    }
    case OUT_SIG: {
        if (other->id != PROCESS_Q9) return verticalSpaceEnough(o, other) != 0;
        // Here the far process receives the signal and the kind is already settled, so the area
        // follows from it: a stop signal is tested with 3. The old value is put back as above.
        Process *p = static_cast<Process *>(other);
        const int32_t kept = p->connectionArea;
        p->connectionArea = areaOfSignalKind(static_cast<Signal *>(c)->signalKind);
        const bool ok = verticalSpaceEnough(o, other) != 0;
        p->connectionArea = kept;
        return ok;
    }
    case IN_LINK: return spaceEnoughForFlow(other, o) != 0;
    default: return spaceEnoughForFlow(o, other) != 0;
    }
}

// ---- moving a connection onto the target ------------------------------------------------------

void appendDescription(Q9Obj *target, const Terminal *t) {
    // Events and references hold their lines directly, other kinds through a property record.
    // Without a record or a list this stays null, and the terminal's lines are not carried over.
    strlist *to = nullptr;
    switch (target->id) {
    case EVENT_Q9: to = static_cast<Event *>(target)->props.lines; break;
    case REFERENCE_Q9: to = static_cast<Reference *>(target)->props.lines; break;
    default:
        if (role_record *r = get_object_properties(target)) to = r->freeText;
        break;
    }
    const int32_t n = strlist_count(t->props.lines);
    if (!to) return;
    char line[1024];
    for (int32_t i = 0; i < n; ++i)
        if (strlist_get(t->props.lines, i, line, sizeof line)) strlist_append(to, line);
}

// Finds the new course of the flow by building a temporary pipe between the two points and copying
// its coordinates. The flow object itself stays, so pointers to it in the object lists remain
// valid. If the temporary pipe cannot be made, the old course is kept.
void rebuildFlow(Env *env, Pipe *f, Q9Point k1, Q9Point k4) {
    Pipe *shape = newPipe(env->hwnd, env, "shape", k1.x, k1.y, k4.x, k4.y, f->pen);
    if (!shape) return;
    std::memcpy(f->mK, shape->mK, sizeof f->mK);
    std::memcpy(f->wK, shape->wK, sizeof f->wK);
    destroyPipe(shape);
}

// Works like rebuildFlow, but reads source, target and signalKind from the signal, so the caller
// must have set them to their new values first.
void rebuildSignal(Env *env, Signal *g, Q9Point start, Q9Point end) {
    Signal *shape = newSignal(env->hwnd, env, "shape", g->source, g->target, start.x, start.y, end.x, end.y, g->signalKind);
    if (!shape) return;
    g->first = shape->first;
    g->middle = shape->middle;
    g->last = shape->last;
    g->sourceKind = shape->sourceKind;
    freeKind(shape);
}

// 1 when the target accepted the connection.
int moveOnto(Env *env, Terminal *t, Q9Obj *o, Q9Obj *c, int s) {
    // Each branch adds the connection to the new object first and takes it off the terminal only
    // once the count has grown. An object that does not accept it thus leaves the connection on
    // the terminal with its ends unchanged.
    switch (s) {
    case IN_FLOW:
    case OUT_FLOW: {
        Pipe *f = static_cast<Pipe *>(c);
        // k1 is the start of the flow and k4 its end. One is kept and the other becomes a connect
        // point of the new object: for an in-flow mK[0] stays and the end moves to o.
        const Q9Point k1 = s == IN_FLOW ? f->mK[0] : connectPointB(o);
        const Q9Point k4 = s == IN_FLOW ? connectPointA(o) : f->mK[3];
        const int before = listCount(o, s);
        const int after = s == IN_FLOW ? addOutflow(o, f) : addInflow(o, f);
        if (after <= before) return 0;
        if (s == IN_FLOW) {
            deleteInflow(f, t);
            f->target = o;
            if (o->id == RESOURCE_Q9) f->delivery = 1;
        } else {
            deleteOutflow(f, t);
            f->source = o;
        }
        rebuildFlow(env, f, k1, k4);
        return 1;
    }
    case IN_SIG:
    case OUT_SIG: {
        Signal *g = static_cast<Signal *>(c);
        const int before = listCount(o, s);
        if (s == IN_SIG) {
            Q9Point end = connectPointD(o);
            int kind = SIGNAL_NONE;
            if (o->id == PROCESS_Q9) {
                // For a process the user chooses the kind: Yes gives a start signal, Cancel a stop
                // signal, and No or another answer a general one. Other targets leave the kind at
                // SIGNAL_NONE.
                const int answer = AskSignalType(env);
                const int area = answer == Q9_IDYES      ? AREA_PROCESS_START_SIGNAL
                                 : answer == Q9_IDCANCEL ? AREA_PROCESS_STOP_SIGNAL
                                                         : AREA_PROCESS_GENERAL_SIGNAL;
                kind = processSignalEnd(static_cast<Process *>(o), area, &end);
            }
            if (addInsignal(o, g) <= before) {
                if (o->id == PROCESS_Q9) {
                    Process *p = static_cast<Process *>(o);
                    // The process did not take the signal, so the counter of the kind just chosen
                    // goes down by one, though not below 0.
                    int32_t *count = kind == SIGNAL_START ? &p->startSignals : kind == SIGNAL_STOP ? &p->stopSignals : &p->generalSignals;
                    if (*count > 0) --*count;
                }
                return 0;
            }
            deleteInsignal(g, t);
            // Target and kind are set before rebuildSignal, which reads both from the signal to
            // shape it.
            g->target = o;
            g->signalKind = kind;
            rebuildSignal(env, g, Q9Point{g->first.mx1, g->first.my1}, end);
        } else {
            const Q9Point start = connectPointC(o);
            if (addOutsignal(o, g) <= before) return 0;
            deleteOutsignal(g, t);
            g->source = o;
            rebuildSignal(env, g, start, Q9Point{g->last.mx2, g->last.my2});
        }
        return 1;
    }
    default: {
        Link *l = static_cast<Link *>(c);
        const int before = listCount(o, s);
        if (s == IN_LINK) {
            const Q9Point end = connectPointF(o);
            if (insert_inlink_by_kind(o, l) <= before) return 0;
            remove_link_by_kind(l, t);
            l->target = o;
            l->mx2 = end.x;
            l->my2 = end.y;
        } else {
            const Q9Point start = connectPointE(o);
            if (insert_outlink_by_kind(o, l) <= before) return 0;
            // Clearing the pointer and the count together makes slotOf report the slot as empty
            // from here on.
            if (t->outLink == l) {
                t->outLink = nullptr;
                t->outLinkCount = 0;
            }
            l->source = o;
            l->mx1 = start.x;
            l->my1 = start.y;
        }
        recalcKind(l, windowScreenRect(env->hwnd), env);
        return 1;
    }
    }
}

const char *const kEmpty = "Kan ej dra in en \"tom\" terminal i ett annat objekt";

const char *mainRuleSentence(int s) {
    if (s == IN_FLOW || s == OUT_FLOW) return "Kan ej dra in en terminal så att huvudregeln för flöden bryts.";
    if (s == IN_SIG || s == OUT_SIG) return "Kan ej dra in en terminal så att huvudregeln för signaler bryts.";
    return "Kan ej dra in en terminal så att huvudregeln för länkar bryts.";
}

// What dropping the terminal on the object would do, slot by slot.
struct DropSurvey {
    // empty means that no connected slot is one the target takes, not that the terminal has no
    // connections. broken starts at -1 because 0 is a real slot, IN_FLOW.
    bool anyRoom = false, empty = true, fromTarget = false;
    int broken = -1; // the slot whose main rule breaks, the last one in the target's order
    bool noRoom[SLOTS] = {};
    bool refused() const { return !anyRoom || empty || fromTarget || broken >= 0; }
};

// Only looks and moves nothing. A terminal with a single out-link held over a process shows how it
// works: the slot is connected but not taken, so empty stays true and the drop is refused.
DropSurvey surveyDrop(Terminal *t, Q9Obj *o) {
    DropSurvey d;
    for (int s = 0; s < SLOTS; ++s) {
        Q9Obj *c = slotOf(t, s);
        if (!c) continue;
        const bool own = otherEnd(c, s) == o;
        // Noted before takes is asked, so a connection with the target at its far end refuses the
        // drop even if the target could not take that slot.
        if (own) d.fromTarget = true;
        if (!takes(o->id, s)) continue;
        d.empty = false;
        // A connection back to the target itself has no main rule to break.
        if (own) continue;
        if (room(o, s))
            d.anyRoom = true;
        else
            d.noRoom[s] = true;
        // Tested also when there is no room, so both reasons can be set at once and refuseDrop
        // decides which one is told.
        if (!mainRuleHolds(o, c, s)) d.broken = s;
    }
    return d;
}

// The refusal box of a drop the survey refused: the last text of the target kind that holds.
int refuseDrop(Terminal *t, Q9Obj *o, const DropSurvey &d) {
    const bool empty = d.empty, fromTarget = d.fromTarget;
    const int broken = d.broken;
    const bool *noRoom = d.noRoom;
    const char *text = nullptr;
    char rule[1024];
    // The sentence is joined from parts that are translated one by one. The buffer stays unfilled
    // when no rule is broken, so each use of it has to carry the same condition.
    if (broken >= 0) {
        char hint[512];
        std::snprintf(hint, sizeof hint, "%s\"%s\".", q("Ta upp Hjälp-menyn, välj Index, klicka på länken "),
                      q("Huvudregel för ritning av flöden och signaler"));
        std::snprintf(rule, sizeof rule, "%s\n\n%s\n%s\n", q(mainRuleSentence(broken)), q("Läs mer om huvudregeln:"), hint);
    }
    auto holds = [&](bool cond, const char *t2) {
        // A later text replaces an earlier one, so the calls below stand in order of rising
        // priority. rule is recognised by its address because it is translated already and must
        // not go through q again.
        if (cond) text = t2 == rule ? rule : q(t2);
    };
    // A process and a reference refuse alike for room and for origin.
    auto roomAndOrigin = [&] {
        holds(noRoom[IN_SIG], "Kan inte ta emot fler insignaler");
        holds(noRoom[OUT_SIG], "Kan inte ta emot fler utsignaler");
        holds(noRoom[IN_FLOW], "Kan inte ta emot fler inflöden");
        holds(noRoom[OUT_FLOW], "Kan inte ta emot fler utflöden");
        holds(empty, kEmpty);
        holds(fromTarget, "Kan ej dra in en terminal i det objekt som in/ut-flödet/signalen kommer ifrån");
    };
    switch (o->id) {
    case EVENT_Q9:
        holds(noRoom[OUT_SIG], "Kan inte ta emot fler utsignaler.");
        holds(fromTarget, "En terminal som har ett flöde eller signal\nfrån ett visst objekt kan ej anslutas till det objektet.\n");
        holds(empty, "Kan ej dra in en \"tom\" terminal i ett annat objekt.");
        holds(broken >= 0, rule);
        holds(t->inFlowCount > 0 || t->outFlowCount > 0, "Kan ej dra in en terminal med in- eller ut-flöde i en händelse.");
        holds(t->inSignalCount > 0, "En händelse kan ej ta emot en in signal.");
        holds(t->inLinkCount > 0, "Kan ej dra en terminal med en länk in i en händelse.");
        break;
    case PROCESS_Q9:
        roomAndOrigin();
        // This condition does not refuse a drop by itself; the survey has done so already. For a
        // terminal with only an out-link, empty first selects kEmpty, and this line then replaces
        // it with the more exact reason.
        holds(t->outLinkCount > 0, "En process kan inte vara startobjekt till en länk. Dra istället terminalen in i en resurs");
        holds(broken >= 0, rule);
        break;
    case REFERENCE_Q9:
        roomAndOrigin();
        holds(t->inLinkCount > 0 && static_cast<Reference *>(o)->inLinkCount < Q9_CONN_MAX,
              "Kan ej dra in en terminal i en referens");
        holds(broken >= 0, rule);
        break;
    case RESOURCE_Q9: {
        // Here the first condition that holds decides, not the last, and it ends the case before
        // the general texts are tried.
        const char *first = t->inLinkCount > 0      ? "Kan inte dra en terminal med en länk till en annan resurs."
                            : t->inSignalCount > 0  ? "Kan inte dra en terminal med en insignal till en resurs."
                            : t->outSignalCount > 0 ? "Kan inte dra en terminal med en utsignal till en resurs."
                            : t->outFlowCount > 0   ? "Kan inte dra en terminal med ett utflöde till en resurs."
                            : noRoom[IN_FLOW]       ? "Kan inte ta emot fler leveransflöden."
                                                    : nullptr;
        if (first) {
            text = q(first);
            break;
        }
        holds(empty, "Kan ej dra in en \"tom\" terminal i ett annat objekt.");
        holds(fromTarget, "Kan ej dra in en terminal i det objekt som in/ut-resursen kommer ifrån.");
        holds(broken >= 0, rule);
        break;
    }
    default: // store
        holds(noRoom[IN_FLOW], "Kan inte ta emot fler inflöden");
        holds(noRoom[OUT_FLOW], "Kan inte ta emot fler utflöden");
        holds(t->inSignalCount > 0 || t->outSignalCount > 0, "Kan ej dra en signal till ett lager");
        holds(t->inLinkCount > 0, "Kan ej dra ett flöde till ett lager");
        holds(empty, kEmpty);
        holds(fromTarget, "Kan ej dra in en terminal i det objekt som in/ut-flödet/signalen kommer ifrån");
        holds(broken >= 0, rule);
        break;
    }
    // Some text is needed even when no condition above held, so that the status bar is not handed
    // null.
    return refuseWith(t, text ? text : q(kEmpty));
}

// Moves every connection the object has room for onto it, and shows the result.
int acceptDrop(Env *env, Terminal *t, Q9Obj *o) {
    bool accepted = false;
    for (int s = 0; s < SLOTS; ++s) {
        Q9Obj *c = slotOf(t, s);
        // takes and room are asked again because the survey judged the drop as a whole, while the
        // slots are moved one at a time. slotOf is read afresh on each turn and so shows what
        // earlier moves have left.
        if (!c || !takes(o->id, s) || !room(o, s)) continue;
        if (moveOnto(env, t, o, c, s)) accepted = true;
    }
    // The terminal is about to be deleted, so its description lines pass to the object, but only
    // if at least one connection was accepted.
    if (accepted) appendDescription(o, t);
    fsmWindow().playSound("klick2.wav");
    if (o->id == PROCESS_Q9)
        set_cursor_inside(o, 1);
    else
        drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    setChildModified(env, 1);
    return 0;
}

// The merge of one target kind: moves what fits, or refuses with the last text that holds.
int merge(Terminal *t, Q9Obj *o) {
    Env *env = gEnv;
    // The target is looked up once more by its kind at the cursor. A hit replaces the object
    // passed in, so the survey and the move work on what this lookup finds.
    Q9Obj *found = modelHooks().objectOfKindAtPoint(o->id, env->cursorX, env->cursorY, env);
    if (!found) {
        const bool alternate = o->id == EVENT_Q9 && get_object_environment(t);
        drawAreaObject(t, env, env->pens[alternate ? PEN_DOT_BLUE : PEN_BLUE]);
        return fsmInEventOfKind(o->id);
    }
    o = found;
    const DropSurvey survey = surveyDrop(t, o);
    // The decision falls before the first connection moves, so a refusal finds the connections
    // still in the terminal's slots, where PutTerminalBack expects them.
    if (survey.refused()) return refuseDrop(t, o, survey);
    return acceptDrop(env, t, o);
}

// The pre-check of the target kind; 0 when it passes.
int preCheck(Terminal *t, Q9Obj *o) {
    // Each case gives 0 or the OUTTERMINAL_FSM of the refuse helpers; in the latter case the
    // terminal has already been put back.
    switch (o->id) {
    case EVENT_Q9: {
        // The first condition that holds names the reason: a terminal with an in-flow and no
        // out-signal is refused as lacking an out-signal.
        const char *why = t->outSignalCount <= 0 ? "utan en utsignal"
                          : t->inSignalCount > 0 ? "med en insignal"
                          : t->inFlowCount > 0   ? "med ett inflöde"
                          : t->outFlowCount > 0  ? "med ett utflöde"
                                                 : nullptr;
        return why ? refuseFormatted(t, "Kan ej dra en terminal %s in i en händelse.", why) : 0;
    }
    case PROCESS_Q9: {
        if (t->inLinkCount <= 0 || !t->inLink) return 0;
        // A second link between the same resource and process is refused, so the links of the
        // resource are searched for one that already ends in this process. If the source is no
        // resource, n stays 0 and the loop never touches the null list.
        Q9Obj *resource = static_cast<Link *>(t->inLink)->source;
        int n = 0;
        Q9Obj **links = resource && resource->id == RESOURCE_Q9 ? object_links(resource, CONN_LIST_OUT, &n) : nullptr;
        for (int i = 0; i < n; ++i)
            if (links[i] && static_cast<Link *>(links[i])->target == o)
                return refuseWith(t, q("Kan ej dra en terminal med en länk till en resurs in i en process som redan är länkad till resursen."));
        return 0;
    }
    case REFERENCE_Q9: {
        // The variant for references cannot return TERMINAL_ONTO_TERMINAL, so the code stays
        // inside kQualifiers.
        const int code = classify(t, o, true);
        return code ? refuseFormatted(t, "Kan ej dra en terminal %s in i en referens.", kQualifiers[code]) : 0;
    }
    case RESOURCE_Q9:
        return t->inFlowCount <= 0 && t->outLinkCount <= 0
                   ? refuseFormatted(t, "Kan ej dra en terminal %s in i en resurs.", "utan ett inflöde")
                   : 0;
    case STORE_Q9:
        return t->inFlowCount <= 0 && t->outFlowCount <= 0
                   ? refuseFormatted(t, "Kan ej dra en terminal %s in i ett lager.", "utan ett flöde")
                   : 0;
    default: return 0;
    }
}

int dropByTarget(Terminal *t, Q9Obj *o) {
    Env *env = gEnv;
    int r;
    switch (o->id) {
    case EVENT_Q9:
    case PROCESS_Q9:
    case REFERENCE_Q9:
    case RESOURCE_Q9:
    case STORE_Q9:
        r = preCheck(t, o);
        if (r == 0) r = merge(t, o);
        break;
    default:
        // A terminal as target does not come this far, since dropIntoObject has turned it away by
        // its classification.
        messageBoxF(env->hwnd, Q9_MB_ICONEXCLAMATION, "Oidentifierat objekt",
                    "Objekt av typen %d med namnet %s kunde inte identifieras i\n%s vid rad %d", o->id, o->name, kFile, __LINE__);
        panic(kFile, __LINE__);
        r = refuseWith(t, "");
        break;
    }
    if (r == OUTTERMINAL_FSM) {
        sm_pop();
        sm_pop();
        return r;
    }
    redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py);
    // Six entries leave the path here, against two after a refusal. The terminal is then put on
    // the marked list because the deleting actions work on marked objects, and DELETE_FSM is what
    // this returns.
    for (int i = 0; i < 6; ++i) sm_pop();
    insertMarked(t, env);
    return DELETE_FSM;
}

// The general check on the connections comes before those of the target kind. A terminal with an
// in-flow and an out-signal gets code 2 and is refused "med olika typer av förbindelser", whatever
// it was dropped on.
int dropIntoObject(Terminal *t, Q9Obj *o) {
    const int code = classify(t, o, false);
    if (code == TERMINAL_DROP_OK) return dropByTarget(t, o);
    char text[512];
    if (code == TERMINAL_ONTO_TERMINAL)
        std::snprintf(text, sizeof text, "%s", q("Kan ej dra en terminal in i en annan terminal"));
    else
        std::snprintf(text, sizeof text, q("Kan ej dra en terminal %s in i ett annat objekt"), q(kQualifiers[code]));
    return refuseWith(t, text);
}
} // namespace

void PutTerminalBack(Q9Obj *o, int) {
    Env *env = gEnv;
    // Nothing happens for null, for an object that is not a terminal, or for a terminal other than
    // the last one grabbed, as the stored coordinates would not belong to it.
    if (!o || o->id != TERMINAL_Q9 || g_saved.terminal != o) return;
    Terminal *t = static_cast<Terminal *>(o);
    t->wRect = g_saved.wRect;
    t->mRect = g_saved.mRect;
    for (int s = 0; s < SLOTS; ++s) {
        Q9Obj *c = g_saved.conn[s];
        // A connection is restored only if it still sits in the slot it had at the grab. The
        // pointers are compared before the connection is read, so one that has left the terminal
        // since is not touched.
        if (!c || slotOf(t, s) != c) continue;
        if (c->id == PIPE_Q9) {
            Pipe *f = static_cast<Pipe *>(c);
            std::memcpy(f->mK, f->saved, sizeof f->mK);
            std::memcpy(f->wK, g_saved.flow[s].wK, sizeof f->wK);
        } else if (c->id == SIGNAL_Q9) {
            Signal *g = static_cast<Signal *>(c);
            g->first = g->saved[0];
            g->middle = g->saved[1];
            g->last = g->saved[2];
        } else {
            Link *l = static_cast<Link *>(c);
            const Link &k = g_saved.link[s];
            l->wx1 = k.wx1;
            l->wy1 = k.wy1;
            l->wx2 = k.wx2;
            l->wy2 = k.wy2;
            l->mx1 = k.mx1;
            l->my1 = k.my1;
            l->mx2 = k.mx2;
            l->my2 = k.my2;
        }
    }
    if (env) {
        // Runs before the drawing, so that the diagram is painted from the restored coordinates.
        recalc(env);
        drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    }
}

// Cancel is a real answer here, the one for a stop signal, and not a way to call off the drop. The
// caller gets the button code and maps it to a kind.
int AskSignalType(Env *env) {
    Q9Point cursor{0, 0};
    const bool haveCursor = fsmWindow().getCursorScreenPos(&cursor) != 0;
    SmStack path;
    // The state path is saved around the box and put back, so that changes made to it while the
    // box is open do not last.
    sm_save(&path);
    const int answer = messageBoxF(env ? env->hwnd : nullptr, Q9_MB_YESNOCANCEL, q("Bestäm signaltyp"), "%s\t%s\n\n%s\t%s\n\n%s\t%s",
                                   q("Är det en startsignal tryck ........."), q("Ja"), q("Är det en avbrottssignal tryck ...."),
                                   q("Avbryt"), q("annars tryck ........................."), q("Nej"));
    sm_restore(&path);
    // The mouse may have travelled to a button of the box, so the cursor returns to where it was.
    // If its position could not be read, it stays where it is.
    if (haveCursor) fsmWindow().setCursorScreenPos(cursor.x, cursor.y);
    return answer;
}

int GrabTerminal(int, int) {
    Env *env = gEnv;
    int i = indexOfKindUnderCursor(env, TERMINAL_Q9);
    if (i < 0) return OUTTERMINAL_FSM;
    // Another terminal may lie over the current one. The current one wins: after a beep its own
    // index is looked up, and the grab is given up if the table does not hold it.
    if (env->terminalTab[i] != env->current_terminal) {
        awBeep(1200, 50, kFile, __LINE__);
        i = findPtrIndex(env->terminalTab, &env->nextTerminal, env->current_terminal);
        if (i < 0) {
            panic(kFile, __LINE__);
            return OUTTERMINAL_FSM;
        }
    }
    saveTerminal(static_cast<Terminal *>(env->terminalTab[i]));
    env->moveTerminal = i;
    // The drop checks the two against each other.
    env->moveObject = i;
    return 0;
}

int DropTerminal(int, int) {
    Env *env = gEnv;
    Terminal *t = static_cast<Terminal *>(env->current_terminal);
    const int i = env->moveTerminal;
    int r = 0;
    // The drop goes ahead only if the records agree: the terminal is the current object, the two
    // indexes match as GrabTerminal set them, and the index leads to this very terminal. The range
    // tests stand before the table access, so a bad index is never used to read it.
    const bool sound = t && t == env->current_object && env->moveObject == env->moveTerminal && i >= 0 &&
                       i < env->nextTerminal && i < ENV_TABLE_SIZE && env->terminalTab[i] == t;
    Q9Obj *aside[ENV_TABLE_SIZE];
    int32_t asideCount = 0;
    bool listAside = false;
    if (!sound) {
        panic(kFile, __LINE__);
    } else {
        // The count is held between 0 and the size of aside, so a nextMarked of -1 gives 0 and the
        // copy cannot run past the array.
        asideCount = env->nextMarked < 0 ? 0 : (env->nextMarked > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextMarked);
        for (int32_t k = 0; k < asideCount; ++k) {
            aside[k] = env->markTab[k];
            if (aside[k]) set_marked_object(aside[k], 0);
        }
        // The list is emptied so that the terminal alone is marked during the drop. Otherwise a
        // drop that ends in DELETE_FSM would take the other marked objects with it.
        env->nextMarked = 0;
        listAside = true;
        set_marked_object(t, 1);
        insertMarked(t, env);
        Q9Obj *o = fsmObjectUnderCursor();
        if (!o) {
            panic(kFile, __LINE__);
        } else if (o == t) {
            // The terminal itself is what was found under the cursor, so there is nothing to merge
            // with and it stays where it was dropped.
            drawAreaObject(t, env, env->pens[PEN_BLACK]);
            sm_pop();
            sm_pop();
            r = buttonHeld() ? DOWN_FSM : 0;
        } else {
            r = dropIntoObject(t, o);
        }
    }
    // Both are reset on every path, the failed check included, so that no later action finds an
    // old index.
    env->moveTerminal = -1;
    env->moveObject = -1;
    fsmWindow().setArrowCursor();
    if (listAside && r != DELETE_FSM) {
        // Done before the loop, so that a terminal which was itself among the marked objects gets
        // its mark back there.
        if (t) set_marked_object(t, 0);
        env->nextMarked = 0;
        for (int32_t k = 0; k < asideCount; ++k) {
            // Null entries are left out and the list closes up: A, null, B with a count of 3 comes
            // back as A, B with a count of 2.
            if (!aside[k]) continue;
            set_marked_object(aside[k], 1);
            env->markTab[env->nextMarked++] = aside[k];
        }
    }
    clearStatusText();
    trace_sm_and_send();
    return r;
}
