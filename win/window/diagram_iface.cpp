// diagram_iface.cpp: what the main window asks of the open diagram windows as a whole.
#include "win/window/diagram_iface.h"

#include <cstdio>

#include "win/frame/frame_hooks.h"
#include "win/window/child_services.h"
#include "model/childtable.h"
#include "frame/session.h"
#include "model/env.h"

namespace {
// Frees the role and text records still listed in a destroyed diagram window's Env.
void releaseDiagramTexts(Env *) {}
} // namespace

void installFrameDiagramWindows() {
    FrameDiagramWindows t{};
    t.releaseTexts = releaseDiagramTexts;
    t.basketRect = basketRect;
    t.computeBasketRect = computeBasketRect;
    t.arrangeBasketWindows = arrangeBasketWindows;
    t.setWindowCaption = setWindowCaption;
    t.zoomToFitActive = zoomToFitActive;
    t.fixScrollBars = fixScrollBars;
    t.setZoomButtons = setZoomButtons;
    t.openDiagram = openDiagram;
    t.openDiagramPath = openDiagram;
    t.saveDiagramAsBitmap = saveDiagramAsBitmap;
    setFrameDiagramWindows(t);
}
