// objects.h: the records of the object kinds and the family of operations each kind provides
// (construct, clone, assign, free, recalc, draw, indoor check), with the connection
// lists and their bounds. Every record begins with Q9Obj; the Env owns every object.
#pragma once
#include <cstddef>
#include <cstdint>

#include "list/list.h"
#include "model/coords.h"
#include "model/properties.h"
#include "model/q9obj.h"
#include "q9types.h"

struct Env;
struct product_record;
struct strlist;

enum {
    Q9_CONN_MAX = 6,          // connections per list of processes, stores, events, references
    Q9_DETAIL_SIZE = 261,
    NOTE_FACE_SIZE = 40,
    NOTE_DESIGNATION_SIZE = 40,
    PIPE_SAVED_AREAS = 5,
    PROCESS_SAVED_AREAS = 5,
    SIGNAL_SAVED_AREAS = 5,
    STORE_SAVED_AREAS = 2,
    RESOURCE_SAVED_AREAS = 2,
    LINK_SAVED_AREAS = 2,
};

// The diagram background (235, 235, 156): fill of new area objects and colour of the erase pen.
inline constexpr Q9Color Q9_BACKGROUND = 0x009CEBEB;
enum { Q9_MIN_SEGMENT = 15 };

struct Pipe;
struct Signal;
struct Link;

// The three trailing flag words of most kinds.
struct Q9Flags {
    int32_t runtimeUpdated; // 0 at construction
    int32_t textTemplate;   // 1 at construction
    int32_t reserved;
};

enum { PIPE_SEG_FIRST = 1, PIPE_SEG_MIDDLE = 2, PIPE_SEG_LAST = 3 };

struct Pipe : Q9Obj {
    Q9Obj *source;
    Q9Obj *target;
    Q9Window window;
    Q9Point wK[4];   // route K1..K4 in window coordinates
    Q9Point mK[4];   // in model coordinates
    Q9Point saved[4]; // kept by the state machine while objects move
    Q9Gdi pen;
    int32_t markedSegment; // 0, or a PIPE_SEG_
    int32_t inside;
    int32_t hitSegment;    // -1 at construction
    int32_t delivery;      // 1: a delivery flow (process to resource)
    int32_t alternate;     // drawn a second time dotted, no arrow head
    role_record props;
    int32_t avancerat;
    int32_t traceState; // of the calculi's route: -1 not yet computed, 0 not traced, 1 traced
    Q9List *attributes;
    product_record *articles;
    Q9List *savedAreas;
    Q9Flags flags;
};

struct Process : Q9Obj {
    int32_t inFlowCount, outFlowCount, inSignalCount, outSignalCount, linkCount, deliveryCount;
    int32_t marked;
    int32_t inside;
    int32_t connectionArea; // 0, or 1..3 of the top edge
    int32_t reserved;
    role_record props;
    Q9List *attributes;
    Q9List *savedAreas;
    Q9Obj *deliveryFlow;
    Q9Obj *inFlows[Q9_CONN_MAX];
    Q9Obj *outFlows[Q9_CONN_MAX];
    Q9Obj *inSignals[Q9_CONN_MAX];
    Q9Obj *outSignals[Q9_CONN_MAX];
    Q9Obj *links[Q9_CONN_MAX];
    Q9Rect wRect;
    Q9Rect mRect;
    Q9Window window;
    Q9Gdi pen;
    Q9Color colour;
    Q9Rect areas[7];      // connection areas, window coordinates
    char detailFile[Q9_DETAIL_SIZE];
    int32_t startSignals, generalSignals, stopSignals;
    Q9Flags flags;
};

// What events, terminals and references share: an elliptic area with a text record, which may
// stand in the environment.
struct EllipseArea : Q9Obj {
    int32_t marked;
    int32_t inside;
    int32_t environment;
    int32_t connectionArea;
    Q9Rect wRect;
    Q9Rect mRect;
    Q9Gdi region;
    Q9Window window;
    Q9Gdi pen;
    Q9Color colour;
    text_record props;
    Q9List *attributes;
    Q9List *savedAreas; // always NULL
    Q9Flags flags;
};

struct Event : EllipseArea {
    int32_t outSignalCount;
    Q9Obj *outSignals[Q9_CONN_MAX];
    Q9Color timeColour; // 0: no time point seen
};

// A route segment of a signal: model start and end, window start and end.
struct SignalSegment {
    int32_t mx1, my1, mx2, my2;
    int32_t wx1, wy1, wx2, wy2;
};
enum { SIGNAL_SEG_FIRST = 4, SIGNAL_SEG_MIDDLE = 1, SIGNAL_SEG_LAST = 2 };
enum { SIGNAL_START = 0, SIGNAL_STOP = 1, SIGNAL_GENERAL = 2, SIGNAL_NONE = -1 };

struct Signal : Q9Obj {
    SignalSegment first, middle, last;
    SignalSegment saved[3];
    Q9Obj *source;
    Q9Obj *target;
    Q9Window window;
    int32_t markedSegment; // 0, or 4, 1, 2
    int32_t hitSegment;    // -1 at construction
    int32_t inside;
    int32_t sourceKind;
    int32_t signalKind;
    text_record props;
    Q9List *attributes;
    Q9List *savedAreas;
    Q9Flags flags;
};

struct Store : Q9Obj {
    int32_t inFlowCount, outFlowCount;
    int32_t inside;
    int32_t marked;
    int32_t reserved;
    role_record props;
    Q9List *attributes;
    Q9List *savedAreas;
    Q9Obj *inFlows[Q9_CONN_MAX];
    Q9Obj *outFlows[Q9_CONN_MAX];
    Q9Point wPentagon[5];
    int32_t cx, cy;     // model centre
    Q9Gdi region;
    Q9Window window;
    Q9Gdi pen;
    Q9Color colour;
    Q9Flags flags;
};

struct Terminal : EllipseArea {
    int32_t inFlowCount, outFlowCount, inSignalCount, outSignalCount, inLinkCount, outLinkCount;
    Q9Obj *inFlow;
    Q9Obj *outFlow;
    Q9Obj *inSignal;
    Q9Obj *outSignal;
    Q9Obj *inLink;
    Q9Obj *outLink;
};

struct Resource : Q9Obj {
    int32_t reserved[2];
    int32_t outLinkCount;
    int32_t deliveryCount;
    int32_t inside;
    int32_t marked;
    role_record props;
    Q9List *attributes;
    Q9List *savedAreas;
    Q9Obj *outLinks[Q9_CONN_MAX];
    Q9Obj *deliveryFlow;
    Q9Rect wRect;
    Q9Rect mRect;
    Q9Window window;
    Q9Gdi pen;
    Q9Color colour;
    Q9Flags flags;
};

struct Reference : EllipseArea {
    int32_t inFlowCount, outFlowCount, inSignalCount, outSignalCount, inLinkCount;
    Q9Obj *inFlows[Q9_CONN_MAX];
    Q9Obj *outFlows[Q9_CONN_MAX];
    Q9Obj *inSignals[Q9_CONN_MAX];
    Q9Obj *outSignals[Q9_CONN_MAX];
    Q9Obj *inLinks[Q9_CONN_MAX];
};

struct Link : Q9Obj {
    Q9Obj *source; // resource or terminal
    Q9Obj *target; // process or terminal
    Q9Window window;
    int32_t wx1, wy1, wx2, wy2; // (x1, y1) the source end
    int32_t mx1, my1, mx2, my2;
    int32_t marked;
    int32_t inside;
    text_record props;
    Q9List *attributes;
    Q9List *savedAreas;
    Q9Flags flags; // carried, but the accessors answer constants for links
};
enum { LINK_SEGMENT = 5 };

struct Border : Q9Obj {
    Q9Rect wRect;
    Q9Rect mRect;
    Q9Window window;
    role_record props; // its layer mask is the diagram's set of visible layers
    Q9List *attributes;
    Q9Gdi pen;
    char ancestor[Q9_DETAIL_SIZE];
    int32_t needsDrawing;
    int32_t runtimeUpdated;
    int32_t versionChanged; // set by the property window when the version was edited
    int32_t textTemplate;
    int32_t reserved2;
};

struct Margin : Q9Obj {
    Q9Rect left, top, right, bottom; // strips in window coordinates
    Q9Window window;
    Q9Gdi pen;
};

struct TextNote : Q9Obj {
    Q9Rect mRect;
    Q9Rect wRect;
    Q9Window window;
    char face[NOTE_FACE_SIZE];
    int32_t fontSize;
    strlist *lines;
    char designation[NOTE_DESIGNATION_SIZE];
    int32_t frame;
    uint32_t layers;
};

// ---- the family every kind shares ----------------------------------------------------------
// Declared once for all records; each kind's file defines the members it has (a kind's own
// constructor is its new*). The margin is neither cloned nor assigned. Free gives up what the
// record owns; a flow's reference to its article tree stays with the caller (destroyPipe
// gives it up too).
template <class T> T *cloneKind(const T *object);
template <class T> void assignKind(T *destination, const T *source);
template <class T> void freeKind(T *object);
template <class T> void recalcKind(T *object, const Q9Rect &windowRect, Env *env);
// Each kind's members are declared here, before any use, as the language asks of a
// specialisation defined in another file.
#define Q9_KIND_FAMILY(T)                                                                            \
    template <> T *cloneKind(const T *object);                                                       \
    template <> void assignKind(T *destination, const T *source);                                    \
    template <> void freeKind(T *object);                                                            \
    template <> void recalcKind(T *object, const Q9Rect &windowRect, Env *env);
Q9_KIND_FAMILY(Pipe)
Q9_KIND_FAMILY(Process)
Q9_KIND_FAMILY(Event)
Q9_KIND_FAMILY(Signal)
Q9_KIND_FAMILY(Store)
Q9_KIND_FAMILY(Terminal)
Q9_KIND_FAMILY(Resource)
Q9_KIND_FAMILY(Reference)
Q9_KIND_FAMILY(Link)
Q9_KIND_FAMILY(Border)
Q9_KIND_FAMILY(TextNote)
#undef Q9_KIND_FAMILY
template <> void freeKind(Margin *object);
template <> void recalcKind(Margin *object, const Q9Rect &windowRect, Env *env);

// ---- flows ----------------------------------------------------------------------------------
Pipe *newPipe(Q9Window window, Env *env, const char *name, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              Q9Gdi pen);
Pipe *newPipeBetween(Q9Window window, Env *env, const char *name, Q9Obj *source, Q9Obj *target, Q9Gdi pen);
// Frees the flow and gives up its reference to its article tree.
void destroyPipe(Pipe *flow);
int32_t pipeSegmentLength(int segment, const Pipe *flow);
int32_t pipeMinSegmentLength(int segment);
int checkPipeGeometry(const Pipe *flow);
int indoor_pipe(const Pipe *flow);
int pipeIndoor(char *buffer, std::size_t size, const Pipe *flow);
// The segment (1..3) of the flow under the point, 0 for none. Inline: a hit test asks it of
// every flow.
inline int pipeHitSegment(const HitPoint &p, const Pipe *f) {
    if (!f) return 0;
    const Q9Point *k = f->wK;
    if (k[0].x <= p.x && k[1].x >= p.xm2 && k[0].y <= p.yp3 && k[1].y >= p.ym2) return PIPE_SEG_FIRST;
    if (k[1].x <= p.xp3 && k[2].x >= p.xm2 && k[1].y <= p.yp3 && k[2].y >= p.ym2) return PIPE_SEG_MIDDLE;
    if (k[2].x <= p.xp3 && k[3].x > p.x && k[2].y <= p.yp3 && k[3].y >= p.ym2) return PIPE_SEG_LAST;
    return 0;
}
inline int pipeHitSegment(int32_t x, int32_t y, const Pipe *f) { return pipeHitSegment(hitPoint(x, y), f); }
int hitFlowInLayers(int32_t x, int32_t y, const Pipe *flow, const Env *env);
void drawPipe(Pipe *flow, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
// The pixels of the flow arrow head left of the tip at zoom h; returns how many (0..12).
int pipeArrowHeadPixels(int32_t h, int32_t x, int32_t y, Q9Point out[12]);

// ---- processes ------------------------------------------------------------------------------
Process *newProcess(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, Q9Gdi pen);
int insertInFlowToProcess(Process *process, Pipe *flow);
int insertOutFlowToProcess(Process *process, Pipe *flow);
int insertInSignalToProcess(Process *process, Signal *signal);
int insertOutSignalToProcess(Process *process, Signal *signal);
int insertLinkToProcess(Process *process, Link *link);
void layoutProcessAreas(Process *process, const Q9View &view);
void narrowProcess(Process *process);
void widenProcess(Process *process);
int processIndoor(char *buffer, std::size_t size, const Process *process);

// ---- events ---------------------------------------------------------------------------------
Event *newEvent(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                int32_t bottom, Q9Gdi pen);
int addEventOutSignal(Event *event, Signal *signal);
Q9Color eventTimeColor(const Event *event);
int eventIndoor(char *buffer, std::size_t size, const Event *event);

// ---- signals --------------------------------------------------------------------------------
Signal *newSignal(Q9Window window, Env *env, const char *name, Q9Obj *source, Q9Obj *target, int32_t x1,
                  int32_t y1, int32_t x2, int32_t y2, int signalKind);
int32_t signalMinSegmentLength(int code);
int32_t signalSegmentLength(int code, const Signal *signal);
int checkSignalGeometry(const Signal *signal);
int indoor_signal(const Signal *signal);
int signalIndoor(char *buffer, std::size_t size, const Signal *signal);
// The segment of the signal under the point, 0 for none. Inline: a hit test asks it of every
// signal.
inline int signalHitSegment(const HitPoint &p, const Signal *s) {
    if (!s) return 0;
    const SignalSegment &a = s->first, &b = s->middle, &c = s->last;
    if (a.wx1 <= p.xp3 && a.wx2 >= p.xm2 && a.wy1 <= p.y && a.wy2 > p.y) return SIGNAL_SEG_FIRST;
    if (b.wx1 <= p.xp3 && b.wx2 >= p.xm2 && b.wy1 <= p.yp3 && b.wy2 >= p.ym2) return SIGNAL_SEG_MIDDLE;
    if (c.wx1 <= p.xp3 && c.wx2 >= p.xm2 && c.wy1 <= p.y && c.wy2 > p.y) return SIGNAL_SEG_LAST;
    return 0;
}
inline int signalHitSegment(int32_t x, int32_t y, const Signal *s) { return signalHitSegment(hitPoint(x, y), s); }
int hitSignalInLayers(int32_t x, int32_t y, const Signal *signal, const Env *env);
void drawSignal(Signal *signal, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
// Arrow-head pixels above the tip (x, y) at zoom h; centre pixels (drawn in the background
// colour) are flagged in hollow[]. Returns how many (0 from zoom 255).
int signalArrowHeadPixels(int32_t h, int32_t x, int32_t y, Q9Point out[32], bool hollow[32]);

// ---- stores ---------------------------------------------------------------------------------
Store *newStore(Q9Window window, Env *env, const char *name, int32_t cx, int32_t cy, Q9Gdi pen);
int insertInFlowToStore(Store *store, Pipe *flow);
int insertOutFlowToStore(Store *store, Pipe *flow);
int storeIndoor(char *buffer, std::size_t size, const Store *store);
// (x - 50, y - 30, x + 50, y + 20) around a model centre.
Q9Rect storeBox(int32_t cx, int32_t cy);

// ---- terminals ------------------------------------------------------------------------------
Terminal *newTerminal(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, Q9Gdi pen);
int insertInFlowToTerminal(Terminal *terminal, Pipe *flow);
int insertOutFlowToTerminal(Terminal *terminal, Pipe *flow);
int insertInSignalToTerminal(Terminal *terminal, Signal *signal);
int insertOutSignalToTerminal(Terminal *terminal, Signal *signal);
int insertInLinkToTerminal(Terminal *terminal, Link *link);
int insertOutLinkToTerminal(Terminal *terminal, Link *link);
int terminalIndoor(char *buffer, std::size_t size, const Terminal *terminal);

// ---- resources ------------------------------------------------------------------------------
Resource *newResource(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, Q9Gdi pen);
int insertLinkToResource(Resource *resource, Link *link);
int insertInDeliveryPipeinResource(Resource *resource, Pipe *flow);
int resourceIndoor(char *buffer, std::size_t size, const Resource *resource);
int32_t resourceCornerSize();          // model units, from the option "resource" corner=value
void setResourceCornerSize(int32_t size);
// The inset of the does-not-exist line for a corner of cx pixels: (2cx - sqrt(3cx^2)) / 2.
int32_t resourceLineInset(int32_t cx);

// ---- references -----------------------------------------------------------------------------
Reference *newReference(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, Q9Gdi pen);
int insertInFlowToReference(Reference *reference, Pipe *flow);
int insertOutFlowToReference(Reference *reference, Pipe *flow);
int insertInSignalToReference(Reference *reference, Signal *signal);
int insertOutSignalToReference(Reference *reference, Signal *signal);
int referenceIndoor(char *buffer, std::size_t size, const Reference *reference);

// ---- links ----------------------------------------------------------------------------------
Link *newLink(Q9Window window, Env *env, const char *name, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
Link *newLinkBetween(Q9Window window, Env *env, const char *name, Q9Obj *first, Q9Obj *second, int32_t x1,
                     int32_t y1, int32_t x2, int32_t y2);
int32_t linkMinSegmentLength(int code);
// The band of the link's rows and columns, three pixels wider at its sides: a point outside it
// is never on the link. Inline, so a hit test passes most links without a call.
inline bool linkBoxMayHoldPoint(const HitPoint &p, const Link *l) {
    return (l->wx1 <= p.xp3 || l->wx2 <= p.xp3) && (l->wx1 >= p.xm3 || l->wx2 >= p.xm3) && l->wy2 <= p.y &&
           l->wy1 >= p.y;
}
inline bool linkBoxMayHoldPoint(int32_t x, int32_t y, const Link *l) { return linkBoxMayHoldPoint(hitPoint(x, y), l); }
int hitLink(int32_t x, int32_t y, const Link *link);
int hitLinkInLayers(int32_t x, int32_t y, const Link *link, const Env *env);
void drawLink(Link *link, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
int linkIndoor(char *buffer, std::size_t size, const Link *link);

// ---- border and margin ----------------------------------------------------------------------
Border *newBorder(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, Q9Gdi pen);
void drawBorder(Border *border, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
int borderIndoor(char *buffer, std::size_t size, const Border *border);
Margin *newMargin(Q9Window window, Env *env, const char *name, int32_t a, int32_t b, int32_t c, int32_t d,
                  Q9Gdi pen);
void drawMargin(Margin *margin, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);

// ---- text notes -----------------------------------------------------------------------------
TextNote *newTextNote(Q9Window window, Env *env, const char *name, const char *designation, int32_t left,
                      int32_t top, int32_t right, int32_t bottom, int32_t wleft, int32_t wtop, int32_t wright,
                      int32_t wbottom, const char *face, int32_t fontSize, int32_t frame);
int drawTextNote(TextNote *note, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
// The text drawn at zoom 100: the designation before the lines, joined with line feeds, cut
// to 1,023 characters. Returns the buffer.
char *textNoteText(const TextNote *note, char *buffer, std::size_t size);

// ---- the test runner of the diagram self-checks ---------------------------------------------
typedef int (*DiagramTestFunction)(char *buffer, std::size_t size, void *argument);
struct DiagramTest {
    DiagramTestFunction test;
    const char *caption;
    const char *text;
    int enabled;
};
enum { DIAGRAM_TEST_BUFFER = 10240 };
// Runs the enabled tests in order until the first failure and shows it (unless "noindoor").
// Returns the index of the failed test, -1 when all passed or the runner was busy.
int runDiagramTests(Q9Window window, DiagramTest *table, int count, const char *path, void *argument);
