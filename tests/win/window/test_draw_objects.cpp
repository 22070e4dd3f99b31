// Drawing of every kind into the window and back-buffer contexts: shapes and fills, labels and
// numbers by zoom, arrow heads, the erase pen, layers, state colours and degenerate objects.
#include <algorithm>
#include <cstring>

#include "frame/diag.h"
#include "frame/strlist.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/coords.h"
#include "model/object_utility.h"
#include "test_draw_fixture.h"

namespace {
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF GREY = RGB(128, 128, 128);
constexpr COLORREF PINK = RGB(247, 219, 244);
Q9Window owner(HWND h) { return reinterpret_cast<Q9Window>(h); }

// Adds n references, each a string list of its own with one name. The lists are handed over to the
// record and not freed here. Their count is what the drawn number, such as "[9]", shows.
void addDocuments(role_record &props, int n) {
    for (int i = 0; i < n; ++i) {
        Q9List *reference = los_create(1);
        los_appendCopy(reference, "dokument.doc");
        appendlist(props.documentReferences, reference);
    }
}

// With by at 1 the rectangle loses its outline, so what remains is fill and text. With by at 0
// this only converts a Q9Rect into a RECT.
RECT inner(const Q9Rect &r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }
} // namespace

// One object of every kind, drawn as the window draws a diagram, at both ends of the zoom range.
class DrawEveryKind : public DrawTest, public ::testing::WithParamInterface<int> {
protected:
    // These stay null until build() has run. The test then reads colours and window positions from
    // them instead of repeating the numbers.
    Process *p = nullptr;
    Store *s = nullptr;
    Event *e = nullptr;
    Terminal *t = nullptr;
    Resource *r = nullptr;
    Reference *f = nullptr;
    Pipe *flow = nullptr;
    Signal *signal = nullptr;
    Link *link = nullptr;
    TextNote *note = nullptr;

    // The area objects come first, because the flow, the signal and the link are given pointers to
    // them as their ends.
    void build() {
        Q9Window w = owner(hwnd);
        // Large enough to keep an inside at zoom 1400 (a pixel per 14 units).
        p = add(newProcess(w, env, "P1", 50, 50, 300, 200, env->pens[PEN_BLACK]));
        // Each of the six area objects gets a fill of its own, so a matching pixel also tells
        // which object painted it.
        p->colour = RGB(200, 230, 250);
        s = add(newStore(w, env, "S1", 450, 125, env->pens[PEN_BLACK]));
        s->colour = RGB(250, 220, 200);
        e = add(newEvent(w, env, "E1", 50, 300, 250, 450, env->pens[PEN_BLACK]));
        e->colour = RGB(210, 250, 210);
        t = add(newTerminal(w, env, "T1", 300, 300, 500, 450, env->pens[PEN_BLACK]));
        t->colour = RGB(220, 220, 250);
        r = add(newResource(w, env, "R1", 550, 300, 750, 450, env->pens[PEN_BLACK]));
        r->colour = RGB(250, 250, 200);
        f = add(newReference(w, env, "F1", 800, 500, 1000, 650, env->pens[PEN_BLACK]));
        f->colour = RGB(230, 200, 230);
        flow = add(newPipeBetween(w, env, "flow", p, s, env->pens[PEN_BLACK]));
        // The flow is entered at both ends, out of the process and into the store. The signal
        // below is likewise entered at its event and its reference.
        insertOutFlowToProcess(p, flow);
        insertInFlowToStore(s, flow);
        signal = add(newSignal(w, env, "sig", e, f, 150, 450, 900, 500, SIGNAL_NONE));
        addEventOutSignal(e, signal);
        insertInSignalToReference(f, signal);
        // Runs from (650, 300) to (350, 200), so its midpoint is (500, 250), the pixel probed for
        // the link at zoom 100.
        link = add(newLink(w, env, "link", 650, 300, 350, 200));
        link->source = r;
        link->target = p;
        // Links in these tests are put on layer 1 before they are drawn. An object on layer 2 is
        // not drawn, as HiddenLayerIsNeitherDrawnNorErased shows.
        link->props.layers = 1;
        note = add(newTextNote(w, env, "note", "Notering", 800, 100, 1000, 200, 800, 100, 1000, 200, "Arial", 10, 1));
        strlist_append(note->lines, "En rad text");
    }
    // Converts with the view in force at the time of the call, so a result from before setView no
    // longer matches the picture.
    Q9Rect win(const Q9Rect &m) { return rectToWindow(currentViewOf(env), m); }
    POINT centre(const Q9Rect &m) {
        Q9Rect w = win(m);
        return POINT{(w.left + w.right) / 2, (w.top + w.bottom) / 2};
    }
};

TEST_P(DrawEveryKind, FillsOutlinesAndLabelsOnBothContexts) {
    build();
    const int zoom = GetParam();
    // Comes after build(), since it also moves the window coordinates kept in the objects, which
    // the probes below read.
    setView(zoom);
    drawAll();
    expectSamePictures();

    // Every area object shows its own fill at its centre (labels of texts records are drawn in
    // the fill colour, those of shown-always objects lie in the middle, so sample off-centre).
    POINT c = centre(e->mRect);
    EXPECT_EQ(px(c.x, c.y), e->colour);
    c = centre(f->mRect);
    EXPECT_EQ(px(c.x, c.y), f->colour);
    c = centre(t->mRect);
    EXPECT_EQ(px(c.x, c.y), t->colour);
    const Q9Rect pw = win(p->mRect), rw = win(r->mRect);
    // Process and resource are probed 3 pixels in from a corner, clear of both the outline and the
    // text in the middle.
    EXPECT_EQ(px(pw.left + 3, pw.top + 3), p->colour);
    EXPECT_EQ(px(rw.left + 3, rw.bottom - 3), r->colour);
    if (zoom == 100) { // 8 x 2 pixels at 1400
        EXPECT_EQ(px(s->wPentagon[0].x + 3, s->wPentagon[0].y + 3), s->colour);
    }
    EXPECT_EQ(px(pw.left, (pw.top + pw.bottom) / 2), BLACK);
    // Looks for the left edge of the border at row 380, or at its top corner when the border ends
    // above that row, as it can far out.
    EXPECT_EQ(px(border->wRect.left, 380 < border->wRect.bottom ? 380 : border->wRect.top), BLACK);

    // Labels, arrow heads, the attachment circle and notes exist only close up.
    const RECT pInside = inner(pw, 1);
    // The outline is left out, so a pixel here that is not fill colour belongs to text.
    const int labelPixels = window.countOther(pInside, {p->colour});
    const Q9Point tip = flow->wK[3];
    const Q9Point stip{signal->last.wx2, signal->last.wy2};
    const Q9Rect nw = note->wRect;
    if (zoom == 100) {
        EXPECT_GT(labelPixels, 0);
        // This point and the next lie on opposite sides of the route's row, one above and one
        // below. A bare line without a head would colour neither.
        EXPECT_EQ(px(tip.x - 3, tip.y - 1), BLACK);
        EXPECT_EQ(px(tip.x - 5, tip.y + 3), BLACK);
        // The signal's head is an outline: grey beside the tip's column, but background on the
        // column itself 5 pixels up.
        EXPECT_EQ(px(stip.x - 1, stip.y - 2), GREY);
        EXPECT_EQ(px(stip.x, stip.y - 5), BG) << "hollow centre";
        EXPECT_EQ(px(stip.x - 3, stip.y - 10), GREY);
        // The attachment circle sits on the middle of the resource's top edge, so it colours a
        // pixel 3 rows above that edge.
        EXPECT_EQ(px((rw.left + rw.right) / 2, rw.top - 3), BLACK);
        EXPECT_EQ(px(500, 250), BLACK) << "link";
        // The frame lies 10 pixels outside the note's rectangle. The strip is a single row, and
        // more than 20 black pixels in it mean a line and not a few strays.
        EXPECT_GT(window.count(RECT{nw.left - 10, nw.top - 10, nw.right + 11, nw.top - 9}, BLACK), 20) << "frame";
        EXPECT_GT(window.countOther(inner(nw, 0), {BG}), 0) << "note text";
        EXPECT_EQ(window.count(RECT{0, 0, W, H}, RGB(192, 192, 192)), 0) << "no margin inside the diagram";
    } else {
        // Heads and notes far out are tested on their own: here the objects crowd together.
        EXPECT_EQ(labelPixels, 0);
        // The view reaches past the diagram: the margin paints the rest grey.
        EXPECT_EQ(px(W - 2, H - 2), RGB(192, 192, 192));
    }
}

// The one body runs at both zooms, and its if (zoom == 100) branches pick the checks that fit.
INSTANTIATE_TEST_SUITE_P(DrawZoom, DrawEveryKind, ::testing::Values(100, 1400));

// Drawn and erased again, every kind leaves nothing behind, labels and value boxes included.
TEST_F(DrawTest, EraseRemovesEveryKindWithItsValueBox) {
    Q9Window w = owner(hwnd);
    Process *p = add(newProcess(w, env, "P1", 100, 100, 300, 200, env->pens[PEN_BLACK]));
    p->colour = RGB(200, 230, 250);
    // Only the process gets an attribute to show, which is why exactly one saved area is expected
    // after drawing.
    addObjAttr(p, "VISA_ATTRIBUT", "ID", ATTR_VALUE_ROW, "");
    // Two documents make the process carry a number too, so the erase has to take that away as
    // well.
    addDocuments(p->props, 2);
    Store *s = add(newStore(w, env, "S1", 450, 150, env->pens[PEN_BLACK]));
    Event *e = add(newEvent(w, env, "E1", 100, 300, 200, 360, env->pens[PEN_BLACK]));
    Terminal *t = add(newTerminal(w, env, "T1", 300, 300, 360, 360, env->pens[PEN_BLACK]));
    Resource *r = add(newResource(w, env, "R1", 450, 300, 600, 380, env->pens[PEN_BLACK]));
    Reference *f = add(newReference(w, env, "F1", 700, 450, 800, 510, env->pens[PEN_BLACK]));
    Pipe *flow = add(newPipe(w, env, "flow", 300, 600, 500, 700, env->pens[PEN_BLACK]));
    Signal *sig = add(newSignal(w, env, "sig", e, f, 150, 360, 750, 450, SIGNAL_NONE));
    Link *link = add(newLink(w, env, "link", 525, 300, 225, 200));
    link->props.layers = 1;
    TextNote *note = add(newTextNote(w, env, "note", "Notering", 700, 100, 900, 180, 700, 100, 900, 180, "Arial", 10, 1));

    // The element type is spelled out because the pointers are of different classes, and a bare
    // braced list would give the loop no common type.
    for (Q9Obj *o : std::initializer_list<Q9Obj *>{p, s, e, t, r, f, flow, sig, link, note})
        drawObject(o, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    // The process ends at y 200, so the strip starts just under it and spans its full width.
    EXPECT_GT(window.count(RECT{100, 201, 300, 260}, RGB(252, 248, 220)), 0) << "value box under the process";
    EXPECT_EQ(liveScreenAreas(), areasBefore + 1);
    for (Q9Obj *o : std::initializer_list<Q9Obj *>{p, s, e, t, r, f, flow, sig, link, note})
        drawObject(o, env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
    expectSamePictures();
    // Searches the whole window, since a leftover of a label, head or frame can lie outside the
    // object's own rectangle.
    EXPECT_EQ(window.countOther(RECT{0, 0, W, H}, {BG}), 0);
    // The saved area must be freed as well as put back: a matching picture alone would not reveal
    // a record that stays alive.
    EXPECT_EQ(liveScreenAreas(), areasBefore);
}

TEST_F(DrawTest, HiddenLayerIsNeitherDrawnNorErased) {
    Process *p = add(newProcess(owner(hwnd), env, "P1", 100, 100, 300, 200, env->pens[PEN_BLACK]));
    p->props.layers = 2;
    drawAreaObject(p, env, env->pens[PEN_BLACK]);
    EXPECT_EQ(window.countOther(RECT{0, 0, W, H}, {BG}), 0);
    p->props.layers = 1;
    drawAreaObject(p, env, env->pens[PEN_BLACK]);
    const auto drawn = window.snapshot();
    p->props.layers = 2;
    // On a hidden layer the background pen does nothing either. An object therefore has to be
    // erased while its layer is still shown; once the layer has changed, its old picture stays.
    drawAreaObject(p, env, env->pens[PEN_BACKGROUND]);
    EXPECT_EQ(window.snapshot(), drawn);
}

// Labels, numbers and value boxes stop at zoom 130.
class DrawLabelZoom : public DrawTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(DrawLabelZoom, LabelOnlyBelow130) {
    // 400 by 200 units, which is still about 307 by 153 pixels at zoom 130. The label thus
    // disappears because of the limit and not for want of room.
    Process *p = add(newProcess(owner(hwnd), env, "P1", 312, 284, 712, 484, env->pens[PEN_BLACK]));
    copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, "Processens etikett");
    setView(GetParam().first);
    drawAreaObject(p, env, env->pens[PEN_BLACK]);
    // Counts whatever is not fill inside the outline, so the check does not depend on the font or
    // on how its edges are smoothed.
    const int dark = window.countOther(inner(p->wRect, 1), {p->colour});
    if (GetParam().second)
        EXPECT_GT(dark, 0);
    else
        EXPECT_EQ(dark, 0);
    expectSamePictures();
}

// 129 is the last zoom with a label and 130 the first without, so a limit moved by one step fails.
INSTANTIATE_TEST_SUITE_P(DrawZoom, DrawLabelZoom,
                         ::testing::Values(std::make_pair(100, true), std::make_pair(129, true),
                                           std::make_pair(130, false), std::make_pair(1400, false)));

TEST_F(DrawTest, DocumentNumberMovesLeftFromTen) {
    struct Case {
        int documents;
        bool inWideColumn;
    } cases[] = {{9, false}, {10, true}};
    for (const Case &c : cases) {
        // Both contexts are wiped between the cases, because the second process lands exactly on
        // the first and old digits would be counted again.
        window.fill(BG);
        buffer.fill(BG);
        Process *p = add(newProcess(owner(hwnd), env, nullptr, 300, 300, 700, 500, env->pens[PEN_BLACK]));
        copyBounded(p->props.shortDesignation, sizeof p->props.shortDesignation, "P");
        addDocuments(p->props, c.documents);
        drawAreaObject(p, env, env->pens[PEN_BLACK]);
        // "[9]" starts 20 pixels left of the corner, "[10]" 25.
        // (The process's edges are at x 699 and y 499.)
        EXPECT_EQ(window.count(RECT{675, 482, 680, 499}, BLACK) > 0, c.inWideColumn) << c.documents;
        // Columns 680 to 698 hold digits in both cases. The five columns before them, 675 to 679,
        // are reached only by the wider "[10]". Neither strip includes the outline at x 699 and y
        // 499.
        EXPECT_GT(window.count(RECT{680, 482, 699, 499}, BLACK), 0) << c.documents;
        expectSamePictures();
    }
}

TEST_F(DrawTest, ProcessStateColoursLaterFlagWins) {
    // The rows build up the precedence: performed alone has its own fill, critical covers it, and
    // out of function covers both. Out of function also wins over running. With no flag the
    // object's own colour shows.
    struct Case {
        std::initializer_list<int> flags;
        COLORREF fill;
    } cases[] = {
        {{}, RGB(200, 230, 250)},
        {{PROCESS_RUNNING}, RGB(245, 245, 207)},
        {{PROCESS_PERFORMED}, RGB(196, 231, 160)},
        {{PROCESS_PERFORMED, PROCESS_CRITICAL}, RGB(181, 221, 220)},
        {{PROCESS_PERFORMED, PROCESS_CRITICAL, PROCESS_OUT_OF_FUNCTION}, RGB(249, 177, 153)},
        {{PROCESS_RUNNING, PROCESS_OUT_OF_FUNCTION}, RGB(249, 177, 153)},
    };
    int i = 0;
    for (const Case &c : cases) {
        // Each process is 140 wide and starts 160 after the one before, so six fit side by side;
        // the last spans x 810 to 950.
        Process *p = add(newProcess(owner(hwnd), env, nullptr, 10 + 160 * i, 100, 150 + 160 * i, 200, env->pens[PEN_BLACK]));
        p->colour = RGB(200, 230, 250);
        // The flags are independent entries in an array and several can be set at once, which is
        // why drawing needs an order of precedence.
        for (int flag : c.flags) p->props.status[flag] = 1;
        drawAreaObject(p, env, env->pens[PEN_BLACK]);
        EXPECT_EQ(px(p->wRect.left + 3, p->wRect.top + 3), c.fill) << "case " << i;
        ++i;
    }
    expectSamePictures();
}

TEST_F(DrawTest, MarkedTerminalHasNoLabelMarkedEventHas) {
    Terminal *t = add(newTerminal(owner(hwnd), env, nullptr, 100, 100, 500, 300, env->pens[PEN_BLACK]));
    Event *e = add(newEvent(owner(hwnd), env, nullptr, 500, 400, 900, 600, env->pens[PEN_BLACK]));
    copyBounded(t->props.designation, sizeof t->props.designation, "Terminalens text");
    copyBounded(e->props.designation, sizeof e->props.designation, "Händelsens text");
    // Both are marked, so the difference in labels comes from the kind of object and not from its
    // state.
    t->marked = e->marked = 1;
    drawAreaObject(t, env, env->pens[PEN_BLACK]);
    drawAreaObject(e, env, env->pens[PEN_BLACK]);
    // 160 by 60 pixels around the terminal's centre at (300, 200). The event is searched in an
    // equally large area around its own centre at (700, 500).
    EXPECT_EQ(window.countOther(RECT{220, 170, 380, 230}, {PINK}), 0);
    EXPECT_GT(window.count(RECT{620, 470, 780, 530}, BLACK), 0);
    // Three columns at the left edge, around mid-height, where the outline runs.
    EXPECT_GT(window.count(RECT{100, 190, 103, 210}, RGB(0, 0, 255)), 0) << "marked: blue outline";
}

TEST_F(DrawTest, FlowArrowHeadByZoom) {
    // The zooms stand in pairs on either side of each limit: 119 and 120, 169 and 170, 254 and
    // 255. The head shrinks in steps from 12 counted pixels to 6, then 2, then none.
    struct Case {
        int zoom, pixels;
    } cases[] = {{100, 12}, {119, 12}, {120, 6}, {169, 6}, {170, 2}, {254, 2}, {255, 0}, {1400, 0}};
    Pipe *flow = add(newPipe(owner(hwnd), env, "flow", 1000, 1000, 3000, 2000, env->pens[PEN_BLACK]));
    for (const Case &c : cases) {
        window.fill(BG);
        buffer.fill(BG);
        setView(c.zoom, 3000, 2000); // the tip sits at the view centre at every zoom
        // The strips below are fixed window pixels, so the count means something only if the tip
        // really sits at column 512.
        ASSERT_EQ(flow->wK[3].x, 512);
        drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        // Two strips of 5 by 3 pixels just left of the tip, rows 381 to 383 and 385 to 387. Row
        // 384 is skipped because the route runs along it and would be counted even without a head.
        const int head = window.count(RECT{505, 381, 510, 384}, BLACK) + window.count(RECT{505, 385, 510, 388}, BLACK);
        EXPECT_EQ(head, c.pixels) << "zoom " << c.zoom;
        expectSamePictures();
    }
    // The erase pen takes the route and the head away.
    window.fill(BG);
    buffer.fill(BG);
    setView(100, 3000, 2000);
    drawPipe(flow, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    // Follows the black pass with no change of view between them, so both passes work on the same
    // pixels. Erasing after a zoom or scroll would miss the old ones.
    drawPipe(flow, env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
    EXPECT_EQ(window.countOther(RECT{0, 0, W, H}, {BG}), 0);
    expectSamePictures();
}

TEST_F(DrawTest, SignalArrowHeadByZoomIsHollow) {
    struct Case {
        int zoom, sidePixels;
    } cases[] = {{100, 22}, {150, 10}, {200, 2}, {255, 0}};
    Event *e = add(newEvent(owner(hwnd), env, nullptr, 0, 0, 100, 100, env->pens[PEN_BLACK]));
    // The signal has no target, so only its own end point at (3000, 3000) decides where the head
    // goes.
    Signal *s = add(newSignal(owner(hwnd), env, "sig", e, nullptr, 1000, 1000, 3000, 3000, SIGNAL_NONE));
    for (const Case &c : cases) {
        window.fill(BG);
        buffer.fill(BG);
        setView(c.zoom, 3000, 3000);
        ASSERT_EQ(s->last.wx2, 512);
        ASSERT_EQ(s->last.wy2, 384);
        drawSignal(s, env, env->pens[PEN_GREY], env->windowDC, env->bufferDC);
        // Four columns on each side of the tip, 508 to 511 and 513 to 516, over the 12 rows above
        // it. Column 512 is left out, as it is checked on its own for the hollow centre.
        const int side = window.count(RECT{508, 372, 512, 384}, GREY) + window.count(RECT{513, 372, 517, 384}, GREY);
        EXPECT_EQ(side, c.sidePixels) << "zoom " << c.zoom;
        if (c.zoom == 100) {
            EXPECT_EQ(px(512, 379), BG) << "hollow centre";
        }
        expectSamePictures();
    }
}

// An area call for a kind that has no shape panics and draws nothing.
TEST_F(DrawTest, OtherKindIsRefused) {
    Link *link = add(newLink(owner(hwnd), env, "link", 525, 300, 225, 200));
    // On a visible layer, so that the empty picture comes from the refusal of the kind and not
    // from hiding.
    link->props.layers = 1;
    // Read before the call, since panics from earlier tests may already be in the count. Only an
    // increase is asked for, not an exact number.
    const int panics = panicCount();
    drawAreaObject(link, env, env->pens[PEN_BLACK]);
    EXPECT_GT(panicCount(), panics);
    EXPECT_EQ(window.countOther(RECT{0, 0, W, H}, {BG}), 0);
}

TEST_F(DrawTest, FailedSelectionBeepsAndDrawingGoesOn) {
    Process *p = add(newProcess(owner(hwnd), env, nullptr, 100, 100, 300, 200, env->pens[PEN_BLACK]));
    p->colour = RGB(200, 230, 250);
    // The real pen is kept and put back straight after the draw, because env goes on being used
    // and the handle must not be lost.
    Q9Gdi black = env->pens[PEN_BLACK];
    env->pens[PEN_BLACK] = nullptr;
    // The caller's pen is a valid red one. The selection that fails is therefore one that
    // drawAreaObject makes itself from env->pens.
    drawAreaObject(p, env, env->pens[PEN_RED]);
    env->pens[PEN_BLACK] = black;
    // Looks for one 1200 anywhere among the recorded beeps, so other beeps do not matter.
    EXPECT_NE(std::find(beeps.begin(), beeps.end(), 1200u), beeps.end());
    EXPECT_EQ(px(103, 103), p->colour);
    expectSamePictures();
}

TEST_F(DrawTest, TextNoteByZoom) {
    struct Case {
        // 150 is the last zoom that shows a frame, but text has already gone by then. At 151
        // nothing is drawn and the call returns 0.
        int zoom;
        bool frame, text;
    } cases[] = {{100, true, true}, {150, true, false}, {151, false, false}};
    TextNote *n = add(newTextNote(owner(hwnd), env, "note", "Rubrik", 300, 300, 700, 450, 0, 0, 0, 0, "Arial", 12, 1));
    strlist_append(n->lines, "Första raden");
    for (const Case &c : cases) {
        window.fill(BG);
        buffer.fill(BG);
        setView(c.zoom);
        // The return value goes with the frame: non-zero also when the frame is drawn without
        // text.
        const int drawn = drawTextNote(n, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
        EXPECT_EQ(drawn != 0, c.frame) << c.zoom;
        const Q9Rect &r = n->wRect;
        EXPECT_EQ(window.count(RECT{r.left - 10, r.top - 10, r.right + 11, r.top - 9}, BLACK) > 0, c.frame) << c.zoom;
        // The frame lies outside this rectangle, so the count sees only text.
        EXPECT_EQ(window.countOther(inner(r, 0), {BG}) > 0, c.text) << c.zoom;
        expectSamePictures();
    }
}

TEST_F(DrawTest, TextNoteWithoutFrameShowsNoBox) {
    // The last argument is 0 here and 1 for the framed notes.
    TextNote *n = add(newTextNote(owner(hwnd), env, "note", "Rubrik", 300, 300, 700, 450, 300, 300, 700, 450, "Arial", 12, 0));
    drawTextNote(n, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    // A frame would have its top line at y 290, ten above the note, which lies inside this strip.
    // The text inside the rectangle must still appear.
    EXPECT_EQ(window.countOther(RECT{280, 280, 720, 299}, {BG}), 0);
    EXPECT_GT(window.countOther(RECT{300, 300, 700, 450}, {BG}), 0);
}

// Zero sizes and coordinates at the ends of the 32-bit range are drawn (clipped) or refused,
// never a crash, and the contexts stay alike.
TEST_F(DrawTest, DegenerateObjectsAreDrawnOrRefused) {
    Q9Window w = owner(hwnd);
    // Differences such as M - m do not fit in 32 bits, so the shapes below reach every size
    // calculation that is done in plain int32_t.
    const int32_t M = INT32_MAX, m = INT32_MIN;
    add(newProcess(w, env, nullptr, 200, 200, 200, 200, env->pens[PEN_BLACK]));
    add(newProcess(w, env, nullptr, m, m, M, M, env->pens[PEN_BLACK]));
    add(newEvent(w, env, nullptr, m, m, M, M, env->pens[PEN_BLACK]));
    // Corners given in reverse: left and top at the maximum, right and bottom at the minimum.
    add(newTerminal(w, env, nullptr, M, M, m, m, env->pens[PEN_BLACK]));
    // No width but the full height. The resource on the next line is the opposite, the full width
    // and no height.
    add(newReference(w, env, nullptr, 0, m, 0, M, env->pens[PEN_BLACK]));
    add(newResource(w, env, nullptr, m, 10, M, 10, env->pens[PEN_BLACK]));
    add(newStore(w, env, nullptr, M, m, env->pens[PEN_BLACK]));
    add(newPipe(w, env, nullptr, m, m, M, M, env->pens[PEN_BLACK]));
    Event *e = add(newEvent(w, env, nullptr, 0, 0, 10, 10, env->pens[PEN_BLACK]));
    add(newSignal(w, env, nullptr, e, nullptr, m, m, M, M, SIGNAL_NONE));
    // A font size of 1073741824 still fits in an int, but doubling it would not.
    TextNote *huge = add(newTextNote(w, env, "big", "x", 0, 0, 100, 100, 0, 0, 100, 100, "Arial", 1 << 30, 1));
    // No shape is asked for here. Getting through every draw with equal contexts is the whole
    // requirement.
    for (int zoom : {100, 1400}) {
        setView(zoom);
        drawAll();
        expectSamePictures();
    }
    EXPECT_EQ(drawTextNote(huge, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC), 0);
}

// A slanted link far beyond the screen is clipped, not clamped: its visible part keeps its slope.
TEST_F(DrawTest, HugeSlantedLinkKeepsItsSlope) {
    // Rises one row per column, ending at (2000000100, -1999999300). Cutting the end to 16-bit
    // limits would give 32667 across and 33468 up, and the line would pass x 300 near y 495
    // instead of 500.
    Link *link = add(newLink(owner(hwnd), env, "link", 100, 700, 100 + 2000000000, 700 - 2000000000));
    link->props.layers = 1;
    drawLink(link, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    // 200 right and 200 up from the start; the next point is 500 and 500.
    EXPECT_EQ(px(300, 500), BLACK);
    EXPECT_EQ(px(600, 200), BLACK);
    expectSamePictures();
}

// The automatic mark of a process: a grey hatched box, not far out and not when erasing.
TEST_F(DrawTest, AutomaticMarkBelowZoom225Only) {
    struct Case {
        // 224 and 225 stand on either side of the limit. The last row erases at a zoom where the
        // hatch would otherwise be drawn.
        int zoom;
        bool erase, hatch;
    } cases[] = {{100, false, true}, {224, false, true}, {225, false, false}, {100, true, false}};
    Process *p = add(newProcess(owner(hwnd), env, nullptr, 312, 284, 712, 484, env->pens[PEN_BLACK]));
    p->props.status[PROCESS_AUTOMATIC] = 1;
    for (const Case &c : cases) {
        window.fill(BG);
        buffer.fill(BG);
        setView(c.zoom);
        // The contexts were just cleared, so in the erasing case grey could only come from the
        // erase itself.
        drawAreaObject(p, env, env->pens[c.erase ? PEN_BACKGROUND : PEN_BLACK]);
        const Q9Rect &r = p->wRect;
        // The lower left quarter of the process without its outline, so that grey found here
        // belongs to the hatch.
        const RECT corner{r.left + 1, (r.top + r.bottom) / 2, (r.left + r.right) / 2, r.bottom - 1};
        EXPECT_EQ(window.count(corner, GREY) > 0, c.hatch) << c.zoom << (c.erase ? " erasing" : "");
        expectSamePictures();
    }
}

// Resources: plain or elliptic corners, the attachment circle up to zoom 254, the
// does-not-exist line 5 pixels above the bottom at zoom 100, shortened with elliptic corners.
TEST_F(DrawTest, ResourceCornersCircleAndMissingLine) {
    struct Case {
        int corner, zoom;
        bool squareCorner, circle;
        int lineFrom; // first x of the line, relative to the left edge
    } cases[] = {{0, 100, true, true, 0}, {40, 100, false, true, 5}, {0, 254, true, true, 0}, {0, 255, true, false, 0}};
    // The corner size is shared by all resources. It is read first and put back after the loop, so
    // the cases do not change how later tests draw.
    const int32_t saved = resourceCornerSize();
    env->showGraphics = 1;
    for (const Case &c : cases) {
        window.fill(BG);
        buffer.fill(BG);
        // Set before the resource is made and drawn, so both steps see the same corner size.
        setResourceCornerSize(c.corner);
        Resource *r = add(newResource(owner(hwnd), env, nullptr, 312, 284, 712, 484, env->pens[PEN_BLACK]));
        r->props.showAlways = 0;
        r->props.status[RESOURCE_NOT_EXISTING] = 1;
        setView(c.zoom);
        drawAreaObject(r, env, env->pens[PEN_BLACK]);
        const Q9Rect &w = r->wRect;
        // The outermost corner pixel is black only when two straight edges meet there. An elliptic
        // corner curves inside it.
        EXPECT_EQ(px(w.left, w.top) == BLACK, c.squareCorner) << c.corner << "/" << c.zoom;
        const int mid = (w.left + w.right) / 2;
        EXPECT_EQ(px(mid, w.top - 3) == BLACK, c.circle) << c.corner << "/" << c.zoom;
        // Checked at zoom 100 only, where the line's distance from the bottom is known to be 5
        // pixels.
        if (c.zoom == 100) {
            const int y = w.bottom - 5;
            // Column 3 tells the two starts apart: a line from 0 covers it, a line from 5 does
            // not. Column 10 is covered by both, as is its counterpart on the right.
            EXPECT_EQ(px(w.left + 3, y) == BLACK, c.lineFrom == 0) << c.corner;
            EXPECT_EQ(px(w.left + 10, y), BLACK) << c.corner;
            EXPECT_EQ(px(w.right - 10, y), BLACK) << c.corner;
        }
        expectSamePictures();
    }
    setResourceCornerSize(saved);
}
