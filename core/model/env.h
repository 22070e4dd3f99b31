// env.h: the record of one diagram window: its file, the object tables of the diagram shown in
// it, the marked objects, the view, the cursor positions, the state machine's state with its
// lock, the current object of each kind, the drawing contexts, pens and brushes, and a guard
// word at each end. Window-side fields are opaque handles.
#pragma once
#include <cstdint>

#include "list/list.h"
#include "model/q9obj.h"
#include "q9types.h"

struct Line;

enum {
    ENV_GUARD = 0x07070707,
    ENV_TABLE_SIZE = 256,
    ENV_FILENAME_SIZE = 261,
    ENV_TEXT_BUFFER_SIZE = 25000,
    ENV_PENS = 18,
    ENV_BRUSHES = 11,
    ZOOM_MIN = 100,
    ZOOM_MAX = 1400,
};

// Pen slots of the palette.
enum {
    PEN_BACKGROUND = 0, PEN_RED = 1, PEN_BLUE = 2, PEN_BLACK = 3, PEN_PALE_GREY = 4, PEN_GREY = 5,
    PEN_WHITE = 6, PEN_CYAN = 7, PEN_GREEN = 8, PEN_ORANGE = 9, PEN_VERMILION = 10, PEN_VIOLET = 11,
    PEN_WIDE_CYAN = 12, PEN_WIDE_BACKGROUND = 13, PEN_DOT_BLACK = 14, PEN_DOT_RED = 15,
    PEN_DOT_BLUE = 16, PEN_DOT_GREY = 17,
};
// Brush slots.
enum {
    BRUSH_BACKGROUND = 0, BRUSH_PALE_GREY = 1, BRUSH_PINK = 2, BRUSH_RUNNING = 3,
    BRUSH_OUT_OF_FUNCTION = 4, BRUSH_DONE = 5, BRUSH_CRITICAL = 6, BRUSH_GREEN = 7,
    BRUSH_ORANGE = 8, BRUSH_VERMILION = 9, BRUSH_VIOLET = 10,
};

struct Env {
    uint32_t guardHead;
    int32_t captionEnlarged;
    int32_t active;
    int32_t lastActive;
    int32_t changeCount;
    int32_t changeCountCopy;
    int32_t namePushed;
    int32_t modified;
    char *textBuffer;
    char Filename[ENV_FILENAME_SIZE];
    Q9Window hwnd;
    Q9Instance instance;
    Q9Window shortTextWindow;
    Q9Obj *objTab[ENV_TABLE_SIZE];
    Q9Obj *markTab[ENV_TABLE_SIZE];
    int32_t nextObj;
    int32_t nextMarked;
    int32_t screenWidth, screenHeight;
    int32_t dia_maxX, dia_maxY;
    int32_t Px, Py;
    int32_t length, width;
    int32_t height;
    int32_t cursorX, cursorY;
    int32_t bandStartX, bandStartY;
    int32_t releaseX, releaseY;
    int32_t prevCursorX, prevCursorY;
    int32_t cursorHomeX, cursorHomeY;
    int32_t moveEvent, moveRect, moveReference, moveResource, movePipe, moveSignal, moveStore,
        moveTerminal, moveObject;
    int32_t showGraphics, showFlows, showSignals;
    int32_t quickZoomHeight;
    int32_t askBeforeDelete;
    int32_t state;
    int32_t closed;
    int32_t ignoreNextClick;
    Q9Obj *eventTab[ENV_TABLE_SIZE];
    Q9Obj *linkTab[ENV_TABLE_SIZE];
    Q9Obj *pipeTab[ENV_TABLE_SIZE];
    Q9Obj *resourceTab[ENV_TABLE_SIZE];
    Q9Obj *rectTab[ENV_TABLE_SIZE];
    Q9Obj *referenceTab[ENV_TABLE_SIZE];
    Q9Obj *signalTab[ENV_TABLE_SIZE];
    Q9Obj *storeTab[ENV_TABLE_SIZE];
    Q9Obj *terminalTab[ENV_TABLE_SIZE];
    Q9Obj *noteTab[ENV_TABLE_SIZE];
    Q9Obj *current_object;
    Q9Obj *current_event, *current_link, *current_pipe, *current_resource, *current_rect,
        *current_reference, *current_signal, *current_store, *current_terminal;
    Q9Obj *border;
    int32_t nextEvent, lastEvent;
    int32_t nextLink, lastLink;
    int32_t nextPipe, lastPipe;
    int32_t nextRect, lastRect;
    int32_t nextReference, lastReference;
    int32_t nextResource, lastResource;
    int32_t nextSignal, lastSignal;
    int32_t nextStore, lastStore;
    int32_t nextTerminal, lastTerminal;
    int32_t nextNote, lastNote;
    Q9Dc windowDC;
    Q9Dc bufferDC;
    Q9Gdi font;
    Q9Gdi brushes[ENV_BRUSHES];
    Q9Gdi pens[ENV_PENS];
    int32_t fsmBoxOpen;
    int32_t textTemplates;
    Line *savedLine;
    Q9List *globalPictureList;
    int32_t showValues; // bit 0: "Visa värden"
    uint32_t guardTail;
};

// The model-side defaults of a fresh record (guards, zeroed fields, empty tables, drag indexes
// -1, show flags 1, closed 1). askBeforeDelete follows the debug option as given.
void initEnvDefaults(Env *env, Q9Window window, Q9Instance instance, int textTemplates, int debugOn);
// 1 while both guard words hold.
int envGuardsIntact(const Env *env);

// A kind table of the Env with its count and insert index; NULL for kinds without one.
struct EnvKindTable {
    Q9Obj **table;
    int32_t *count;
    int32_t *last;
};
EnvKindTable envKindTable(Env *env, int kind);
// Appends an object to its kind table (count and insert index kept). 0 when the kind has no
// table or the table is full: a full table is never written past.
int insertKindTable(Env *env, Q9Obj *object);
// The visible-layer mask of the diagram (its border's layers); 1 without a border.
uint32_t envVisibleLayers(const Env *env);
// The Env's current-object pointer of a kind the machine enters (the nine connected kinds);
// NULL for the border, the margin, notes and unknown kinds.
Q9Obj **currentObjectSlot(Env *env, int kind);
// The number of objects in objTab, kept within the table whatever nextObj holds.
inline int32_t envObjectCount(const Env *env) {
    return env->nextObj < 0 ? 0 : (env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj);
}
