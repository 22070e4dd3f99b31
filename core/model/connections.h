// connections.h: entering connections into, and taking them out of, the right list of an end
// object whatever its kind; and the attach points and space tests made before a connection is
// created. All points are model coordinates.
#pragma once
#include "model/q9obj.h"
#include "q9types.h"

// ---- entering: the object's new count of that list (unchanged when full) ----
int addOutsignal(Q9Obj *object, Q9Obj *signal);
int addInsignal(Q9Obj *object, Q9Obj *signal);
int addOutflow(Q9Obj *object, Q9Obj *flow); // the object where the flow ends
int addInflow(Q9Obj *object, Q9Obj *flow);  // the object where the flow starts
// -1 for the kinds that have no such list ("nothing").
int insert_outlink_by_kind(Q9Obj *object, Q9Obj *link);
int insert_inlink_by_kind(Q9Obj *object, Q9Obj *link);

// ---- the lists an end object keeps of the lines at it, by role ----
// A resource's delivery flow is its in-flow; a process's delivery slot is no role of its own.
// The links: processes, terminals and references keep in-links, resources and terminals out-links.
enum ConnRole { CONN_IN_FLOW, CONN_OUT_FLOW, CONN_IN_SIGNAL, CONN_OUT_SIGNAL, CONN_IN_LINK, CONN_OUT_LINK };
// One of them: its entries, their count and its room (1 for a single slot, such as a terminal's).
// items is NULL where the kind keeps no such list.
struct ConnList {
    Q9Obj **items;
    int32_t *count;
    int room;
};
ConnList connectionList(Q9Obj *end, ConnRole role);
// Whether the end object keeps the line in its list of that role; a delivery flow also counts
// in its process's delivery slot. A kind without the list: false.
bool endKeepsLine(const Q9Obj *end, ConnRole role, const Q9Obj *line);

// ---- taking out: later entries move down; an absent connection changes nothing ----
void deleteOutsignal(Q9Obj *signal, Q9Obj *object);
void deleteInsignal(Q9Obj *signal, Q9Obj *object);
void deleteOutflow(Q9Obj *flow, Q9Obj *object);
void deleteInflow(Q9Obj *flow, Q9Obj *object);
void remove_outlink_by_kind(Q9Obj *link, Q9Obj *object);
void remove_link_by_kind(Q9Obj *link, Q9Obj *object);

// ---- attach points; (-1, -1) for a kind without one (panic) ----
Q9Point connectPointA(const Q9Obj *object); // a flow's end point at its target
Q9Point connectPointB(const Q9Obj *object); // a flow's start point at its source
Q9Point connectPointC(const Q9Obj *object); // a signal's start point at its source
Q9Point connectPointD(const Q9Obj *object); // a signal's end point at its target
Q9Point connectPointE(const Q9Obj *object); // a link's start point at its resource
Q9Point connectPointF(const Q9Obj *object); // a link's end point at its target

int horizontalSpaceEnough(const Q9Obj *source, const Q9Obj *target); // flows
int verticalSpaceEnough(const Q9Obj *source, const Q9Obj *target);   // signals
int spaceEnoughForFlow(const Q9Obj *source, const Q9Obj *target);    // links
