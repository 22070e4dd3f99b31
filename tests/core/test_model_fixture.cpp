// test_model_fixture.cpp: the recording drawing table and the Env fixture of the model tests.
#include "test_model_fixture.h"

#include "frame/options.h"

DrawRecorder *DrawRecorder::current = nullptr;

namespace {
DrawRecorder &rec() { return *DrawRecorder::current; }
void rPipe(Pipe *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"pipe", o->name, pen, 0}); }
void rSignal(Signal *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"signal", o->name, pen, 0}); }
void rLink(Link *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"link", o->name, pen, 0}); }
void rArea(Q9Obj *o, Env *, Q9Gdi pen) { rec().calls.push_back({"area", o->name, pen, 0}); }
void rBorder(Border *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) { rec().calls.push_back({"border", o->name, pen, 0}); }
void rMargin(Margin *o, Env *, int strips, Q9Dc, Q9Dc) { rec().calls.push_back({"margin", o->name, nullptr, strips}); }
int rNote(TextNote *o, Env *, Q9Gdi pen, Q9Dc, Q9Dc) {
    rec().calls.push_back({"note", o->name, pen, 0});
    return 1;
}
Q9Gdi rEllipse(const Q9Rect &) {
    if (rec().failRegions) return nullptr;
    ++rec().regionsMade;
    return fakeHandle(0x5000 + rec().regionsMade);
}
Q9Gdi rPolygon(const Q9Point *, int) { return rEllipse(Q9Rect{}); }
void rDeleteRegion(Q9Gdi) { ++rec().regionsDeleted; }
void rFreeArea(void *a) {
    ++rec().areasFreed;
    wfree(a);
}
void *rCloneArea(const void *a) {
    ++rec().areasCloned;
    return makeArea(*static_cast<const int *>(a));
}
void rRestore(Env *, Q9List *areas) {
    if (!areas) return;
    for (uint32_t i = 0; i < areas->count; ++i) rFreeArea(areas->elements[i]);
    areas->count = 0;
}
void rWindowRect(Q9Window, Q9Rect *r) { *r = rec().windowRect; }
} // namespace

void ModelTest::SetUp() {
    allocatedBefore = wallocCount();
    resetPanicCounter();
    gOptions.noindoor.current = 0;
    gOptions.debug.current = 0;
    DrawRecorder::current = &recorder;
    Q9ModelDraw t{};
    t.drawPipe = rPipe;
    t.drawSignal = rSignal;
    t.drawLink = rLink;
    t.drawAreaObject = rArea;
    t.drawBorder = rBorder;
    t.drawMargin = rMargin;
    t.drawTextNote = rNote;
    t.createEllipticRegion = rEllipse;
    t.createPolygonRegion = rPolygon;
    t.deleteRegion = rDeleteRegion;
    t.freeScreenArea = rFreeArea;
    t.cloneScreenArea = rCloneArea;
    t.restoreHoverAreas = rRestore;
    t.windowRect = rWindowRect;
    previousDraw = setModelDraw(t);

    env = new Env();
    initEnvDefaults(env, window, nullptr, 1, 0);
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = fakeHandle(0x100 + i);
    for (int i = 0; i < ENV_BRUSHES; ++i) env->brushes[i] = fakeHandle(0x200 + i);
    env->windowDC = reinterpret_cast<Q9Dc>(0x300);
    env->bufferDC = reinterpret_cast<Q9Dc>(0x301);
    // Zoom 100, centre at the half extents, window at the origin: model = window.
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->dia_maxX = 4096;
    env->dia_maxY = 3072;
    margin = newMargin(window, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    border = newBorder(window, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
}

void ModelTest::TearDown() {
    destroyAllObjects(env);
    delete env;
    setModelDraw(previousDraw);
    DrawRecorder::current = nullptr;
    EXPECT_EQ(recorder.regionsMade, recorder.regionsDeleted) << "regions leaked";
    EXPECT_EQ(wallocCount(), allocatedBefore) << "blocks leaked";
}
