// simple_dialog.h: the rules of the simple property window of flows, events, signals,
// terminals, links and references over plain values: what "OK" stores into the working copy,
// what closing asks, the picture it shows and which picture paths may be opened at all.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/picture_path.h"

struct Q9Obj;

// What the window's fields hold when "OK" or a close comes.
struct SimpleDialogFields {
    uint32_t boxes = 0;          // layer boxes ticked, box n is bit n - 1
    int editorChanged = 0;       // the embedded editor's control reports a change
    int designationModified = 0;
    int pictureModified = 0;
    int advancedTicked = 0;      // flows: the "Avancerat" box
    const char *designation = "";
    const char *picture = nullptr; // NULL for terminals, which show none
};

enum { SIMPLE_NO_LAYER = 0, SIMPLE_NOTHING = 1, SIMPLE_STORE = 2, SIMPLE_ASK = 3 };

// The kinds the window is made for.
int isSimpleDialogKind(const Q9Obj *object);
// "OK": SIMPLE_NO_LAYER (no box ticked, nothing changes), else the copy takes the picture,
// layers, designation and flag, and SIMPLE_STORE when it carries a change mark (the caller
// then assigns it into the object) or SIMPLE_NOTHING.
int simpleDialogOk(Q9Obj *copy, const SimpleDialogFields &fields);
// Closing: SIMPLE_NO_LAYER (the window stays), SIMPLE_NOTHING (close at once) or SIMPLE_ASK.
// The copy's change mark takes what the close found. While every dialog of a diagram closes
// a layerless object does not keep its window.
int simpleDialogClose(Q9Obj *copy, const SimpleDialogFields &fields, int closingAll);
// The picture name of the object (a flow's first picture, else its text record's); "" for
// none and for terminals.
const char *simpleDialogPicture(const Q9Obj *object);
// The layer mask the window shows.
uint32_t simpleDialogLayers(const Q9Obj *object);
// The noun of "Visa ... i skikt" by kind ("flöde", "händelse" ...), "" for other kinds.
const char *simpleDialogLayerLabel(int kind);
