// Routes, hit tests, geometry checks and arrow heads of flows, signals and links; the
// connection areas, narrowing and widening of processes.
#include "model/connections.h"
#include "model/model_inner.h"
#include "test_model_fixture.h"

using ModelGeometry = ModelTest;

// A route has four points and three segments, across, down and across: (100,100), (200,100),
// (200,200), (301,200). The odd sum 401 halves to 200, so the last segment gets the extra unit,
// 101 against 100.
TEST_F(ModelGeometry, FlowRouteAndSegments) {
    Pipe *f = add(newPipe(window, env, "f", 100, 100, 301, 200, nullptr));
    EXPECT_EQ(f->mK[1].x, 200); // (x1 + x2) / 2
    EXPECT_EQ(f->mK[2].y, 200);
    EXPECT_EQ(pipeSegmentLength(1, f), 100);
    EXPECT_EQ(pipeSegmentLength(2, f), 100);
    EXPECT_EQ(pipeSegmentLength(3, f), 101);
    // There is no fourth segment: a number out of range answers 20 and raises a panic.
    EXPECT_EQ(pipeMinSegmentLength(4), 20);
    EXPECT_EQ(panicCount(), 1);
    EXPECT_EQ(checkPipeGeometry(f), 1);
    EXPECT_TRUE(host.beeps.empty());
}

TEST_F(ModelGeometry, FlowBetweenProcessesTooCloseBeepsOnce) {
    Process *a = process("a", 100, 100, 200, 160);
    Process *b = process("b", 300, 110, 400, 170);
    // The flow runs from a's right edge to b's left edge, each end 30 below its process's top: 100
    // + 30 = 130 and 110 + 30 = 140. The middle segment is then just 10 long, and the check fails.
    Pipe *f = add(newPipeBetween(window, env, "f", a, b, nullptr));
    EXPECT_EQ(f->mK[0].x, 200);
    EXPECT_EQ(f->mK[0].y, 130);
    EXPECT_EQ(f->mK[3].y, 140);
    EXPECT_EQ(checkPipeGeometry(f), 0);
    EXPECT_EQ(host.beeps, std::vector<unsigned>{440});
    host.beeps.clear();
    // The points stay as they are, so the short segment still beeps; an end that is its own target
    // adds the second beep.
    f->target = a;
    EXPECT_EQ(checkPipeGeometry(f), 0); // its own target: two beeps
    EXPECT_EQ(host.beeps.size(), 2u);
}

TEST_F(ModelGeometry, FlowEndsSpaceTheirFlows) {
    Process *a = process("a", 100, 100, 200, 160);
    // Only the counts are set, to place the new flow as if others were there already; the slots
    // behind them hold no flows. That is why both counts go back to 0 below.
    a->outFlowCount = 2;
    Store *s = add(newStore(window, env, "s", 500, 300, nullptr));
    s->inFlowCount = 1;
    Pipe *f = newPipeBetween(window, env, "f", a, s, nullptr);
    // The first flow would leave 30 below the top. The two counted before it push this one 16
    // further down, to 146.
    EXPECT_EQ(f->mK[0].y, 100 + 16 + 30);
    EXPECT_EQ(f->mK[3].x, 450);      // the pentagon's left edge
    EXPECT_EQ(f->mK[3].y, 285 + 4 + 10); // box top + spacing, in window units
    free_object(f, ARTICLES_RELEASED);
    a->outFlowCount = 0;
    s->inFlowCount = 0;
    Q9Obj stranger{LINK_Q9, "l"};
    // A link can't be the end of a flow: no flow is made, and the refusal counts as a panic.
    EXPECT_EQ(newPipeBetween(window, env, "g", a, &stranger, nullptr), nullptr);
    EXPECT_EQ(panicCount(), 1);
}

TEST_F(ModelGeometry, FlowHitTest) {
    Pipe *f = add(newPipe(window, env, "f", 100, 100, 300, 200, nullptr)); // K2 = (200, 100)
    // The band round a line takes in 3 pixels before it but not 3 after it: y from 97 to 102 for
    // segment 1, x from 197 to 202 for segment 2. At the far end the target's own pixel, 300, is
    // left out.
    struct Case {
        int32_t x, y;
        int segment;
    } cases[] = {
        {100, 100, 1}, {99, 100, 0},  {150, 97, 1},  {150, 103, 0}, // segment 1, bands open above
        {202, 100, 1}, {203, 100, 0}, // K2.x + 3 is not on segment 1
        {200, 150, 2}, {197, 150, 2}, {203, 150, 0},
        {250, 200, 3}, {299, 200, 3}, {300, 200, 0}, {250, 203, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(pipeHitSegment(c.x, c.y, f), c.segment) << c.x << "," << c.y;
    // Layers are bits, and a flow can be hit when it shares one with the border, which carries the
    // layers shown: 2 and 1 have none in common, 2 and 3 do.
    f->props.layers = 2; // layer 2 only, the diagram shows layer 1
    EXPECT_EQ(hitFlowInLayers(150, 100, f, env), 0);
    border->props.layers = 3;
    EXPECT_EQ(hitFlowInLayers(150, 100, f, env), 1);
}

// The zooms stand on both sides of each step, 119 and 120, 169 and 170, 254 and 255. From 255 on
// no head is drawn.
TEST_F(ModelGeometry, ArrowHeadsShrinkWithTheZoom) {
    struct Case {
        int32_t zoom;
        int flow, signal;
    } cases[] = {{100, 12, 30}, {119, 12, 30}, {120, 6, 16}, {169, 6, 16}, {170, 2, 2}, {254, 2, 2},
                 {255, 0, 0},   {1400, 0, 0}};
    for (const Case &c : cases) {
        // Room for the largest head, the 30 pixels of a signal; hollow runs beside it, with one
        // entry for each pixel.
        Q9Point p[32];
        bool hollow[32];
        EXPECT_EQ(pipeArrowHeadPixels(c.zoom, 50, 50, p), c.flow) << c.zoom;
        EXPECT_EQ(signalArrowHeadPixels(c.zoom, 50, 50, p, hollow), c.signal) << c.zoom;
    }
    Q9Point p[12];
    pipeArrowHeadPixels(200, 50, 50, p);
    // Of the two pixels left at this zoom, the first lies 3 to the left of the given point and 1
    // above it.
    EXPECT_EQ(p[0].x, 47);
    EXPECT_EQ(p[0].y, 49);
}

TEST_F(ModelGeometry, SignalRoutesByTheirSource) {
    Event *e = add(newEvent(window, env, "e", 100, 100, 160, 140, nullptr));
    Process *p = process("p", 300, 300, 400, 360);
    Signal *s = add(newSignal(window, env, "s", e, p, 130, 141, 311, 300, SIGNAL_START));
    // A signal from an event goes down, across and down, and the middle segment lies halfway: (141
    // + 300) / 2 = 220 in whole numbers.
    EXPECT_EQ(s->first.my2, 220); // ym
    EXPECT_EQ(s->middle.mx2, 311);
    EXPECT_EQ(checkSignalGeometry(s), 1);
    // From an event only 20 above the target: 15 for the first and 15 for the last segment.
    Signal *t = add(newSignal(window, env, "t", e, p, 130, 280, 311, 300, SIGNAL_START));
    EXPECT_EQ(checkSignalGeometry(t), 0);
    Process *q = process("q", 100, 400, 200, 460);
    Signal *u = add(newSignal(window, env, "u", q, p, 200, 405, 311, 420, SIGNAL_GENERAL));
    // This route leaves its process sideways, so the first segment has no length, and the geometry
    // check must accept that. The middle one carries the whole way across, 311 - 200 = 111.
    EXPECT_EQ(u->first.my1, u->first.my2); // a point
    EXPECT_EQ(checkSignalGeometry(u), 1);
    EXPECT_EQ(signalSegmentLength(SIGNAL_SEG_MIDDLE, u), 111);
    EXPECT_EQ(signalMinSegmentLength(3), 20);
}

TEST_F(ModelGeometry, SignalHitTest) {
    Event *e = add(newEvent(window, env, "e", 100, 100, 160, 140, nullptr));
    Process *p = process("p", 300, 300, 400, 360);
    Signal *s = add(newSignal(window, env, "s", e, p, 130, 150, 330, 300, SIGNAL_START)); // ym 225
    struct Case {
        int32_t x, y;
        int code;
    } cases[] = {
        {127, 150, SIGNAL_SEG_FIRST}, // 3 pixels left of the start
        {130, 147, 0},                // 3 pixels above it
        {130, 200, SIGNAL_SEG_FIRST}, {200, 225, SIGNAL_SEG_MIDDLE},
        {330, 260, SIGNAL_SEG_LAST},  {330, 300, 0}, {500, 500, 0},
    };
    // Where a point is hit, the answer is the code of the segment, and 0 stands for a miss. The
    // target's end (330,300) is left out, as it is for flows.
    for (const Case &c : cases) EXPECT_EQ(signalHitSegment(c.x, c.y, s), c.code) << c.x << "," << c.y;
    // As with flows, a shared layer bit is needed; the hit then answers the segment's code.
    s->props.layers = 2; // layer 2 only, the diagram shows layer 1
    EXPECT_EQ(hitSignalInLayers(200, 225, s, env), 0);
    border->props.layers = 3;
    EXPECT_EQ(hitSignalInLayers(200, 225, s, env), SIGNAL_SEG_MIDDLE);
}

TEST_F(ModelGeometry, LinkHitTestWithEverySlope) {
    struct Case {
        int32_t x1, y1, x2, y2, x, y;
        int on;
    } cases[] = {
        {100, 300, 100, 200, 100, 250, LINK_SEGMENT}, // on a vertical link
        {100, 300, 100, 200, 103, 250, 0},            // 3 pixels to its side: the band is open
        {100, 300, 100, 200, 97, 250, 0},
        {100, 300, 200, 200, 150, 250, LINK_SEGMENT}, // rising to the right
        {100, 300, 200, 200, 160, 250, 0},
        {200, 300, 100, 200, 150, 250, LINK_SEGMENT}, // rising to the left
        {100, 300, 200, 200, 150, 301, 0},            // below the lower end
        {100, 250, 200, 250, 150, 250, LINK_SEGMENT}, // flat: no slope to divide by
        {100, 250, 200, 250, 203, 250, 0},
        {100, 250, 200, 250, 150, 251, 0},
        {100, 250, 100, 250, 100, 250, LINK_SEGMENT}, // a single point
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0, 0, LINK_SEGMENT}, // no overflow
    };
    // The link is built by hand with nothing but its kind and window coordinates, so no conversion
    // or zoom comes between the numbers and the test. At y 250 the link rising to the right stands
    // at x 150, which makes 160 a miss by 10. In the last row x2 - x1 is 4294967295, too large for
    // 32 bits.
    for (const Case &c : cases) {
        Link l{};
        l.id = LINK_Q9;
        l.wx1 = c.x1;
        l.wy1 = c.y1;
        l.wx2 = c.x2;
        l.wy2 = c.y2;
        EXPECT_EQ(hitLink(c.x, c.y, &l), c.on) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(ModelGeometry, ProcessAreasHalveWhenAutomatic) {
    Process *p = process("p", 100, 100, 300, 200);
    // At full size the first area runs from 8 to 36 right of the process's left edge. Automatic
    // halves both distances, to 4 and 18, and takes the third area's right edge from 92 to 46.
    EXPECT_EQ(p->areas[0].left, 108);
    EXPECT_EQ(p->areas[0].right, 136);
    EXPECT_EQ(p->areas[2].right, 192);
    EXPECT_EQ(p->areas[6].left, 272);
    p->props.status[PROCESS_AUTOMATIC] = 1;
    // Setting the status does not move the areas by itself; they have to be laid out again.
    layoutProcessAreas(p, currentViewOf(env));
    EXPECT_EQ(p->areas[0].left, 104);
    EXPECT_EQ(p->areas[0].right, 118);
    EXPECT_EQ(p->areas[2].right, 146);
    EXPECT_EQ(p->areas[3].right, 130); // the in-flow area keeps its width
}

TEST_F(ModelGeometry, NarrowingThenWideningRestores) {
    Process *p = process("p", 100, 100, 300, 200);
    Event *e = add(newEvent(window, env, "e", 100, 0, 140, 30, nullptr));
    Signal *in = add(newSignal(window, env, "in", e, p, 120, 31, 160, 100, SIGNAL_START));
    Process *q = process("q", 500, 100, 600, 200);
    Signal *out = add(newSignal(window, env, "out", p, q, 300, 105, 520, 100, SIGNAL_START));
    Pipe *f = add(newPipe(window, env, "f", 300, 130, 500, 150, nullptr));
    Link *l = add(newLink(window, env, "l", 200, 400, 200, 200));
    // narrowProcess is given nothing but the process, so each line has to be in its lists to be
    // moved along with the edge.
    addInsignal(p, in);
    addOutsignal(p, out);
    addInflow(p, f);
    insertLinkToProcess(p, l);
    narrowProcess(p);
    // The width goes from 200 to 150. The incoming signal's distance from the left edge halves, 60
    // to 30, while the link's shrinks with the width, 100 to 75. The outgoing signal and the flow
    // follow the right edge.
    EXPECT_EQ(p->mRect.right, 250);
    EXPECT_EQ(in->last.mx2, 130);
    EXPECT_EQ(out->first.mx1, 250);
    EXPECT_EQ(f->mK[0].x, 250);
    EXPECT_EQ(l->mx2, 175);
    // Widening has to undo each of these exactly. The neighbouring segments are checked too,
    // because a route whose middle did not follow its ends would come apart.
    widenProcess(p);
    EXPECT_EQ(p->mRect.right, 300);
    EXPECT_EQ(in->last.mx2, 160);
    EXPECT_EQ(in->middle.mx2, 160);
    EXPECT_EQ(out->middle.mx1, 300);
    EXPECT_EQ(l->mx2, 200);
}

TEST_F(ModelGeometry, StorePentagonAroundItsCentre) {
    Store *s = add(newStore(window, env, "s", 500, 300, nullptr));
    // The position given is the centre: 50 to either side, 15 up and down, and the tip 30 above
    // it.
    const Q9Point expected[5] = {{450, 285}, {450, 315}, {550, 315}, {550, 285}, {500, 270}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s->wPentagon[i].x, expected[i].x) << i;
        EXPECT_EQ(s->wPentagon[i].y, expected[i].y) << i;
    }
    // The rectangle has to take in the tip, so its top is 270 and not the box's 285.
    const Q9Rect *r = get_object_rect(s);
    EXPECT_EQ(r->top, 270);
    EXPECT_EQ(r->bottom, 315);
    // Moving the view 100 to the right puts everything 100 further left in the window, 450 to 350,
    // but the stored window points change only through recalc.
    env->Px += 100; // the view moves: recalc follows
    recalc(env);
    EXPECT_EQ(s->wPentagon[0].x, 350);
}

TEST_F(ModelGeometry, ResourceLineInset) {
    EXPECT_EQ(resourceLineInset(0), 0);
    // The inset is half of what 2h exceeds h times the square root of 3 by, cut to whole pixels:
    // 1.34 gives 1 for 10, and 13.4 gives 13 for 100.
    EXPECT_EQ(resourceLineInset(10), 1); // (20 - 17.32) / 2
    EXPECT_EQ(resourceLineInset(100), 13);
}

TEST_F(ModelGeometry, MarginPaintsOnlyOutsideTheDiagram) {
    EXPECT_EQ(marginStrips(env, recorder.windowRect), 0);
    env->Px = 0; // the view's left half lies left of 0
    env->Py = 0;
    // With the centre at the diagram's corner two sides of the view lie outside it, and each adds
    // its own bit: 1 and 4 make 5. One draw call then carries both strips.
    EXPECT_EQ(marginStrips(env, recorder.windowRect), 1 | 4);
    drawMargin(margin, env, env->pens[PEN_BLACK], nullptr, nullptr);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].strips, 5);
    drawMargin(margin, env, env->pens[PEN_BACKGROUND], nullptr, nullptr); // erasing: nothing
    EXPECT_EQ(recorder.calls.size(), 1u);
}
