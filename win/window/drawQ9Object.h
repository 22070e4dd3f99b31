// drawQ9Object.h: the Win32 drawing of the diagram model: the drawing context of a diagram
// window (its two device contexts, 18 pens and 11 brushes), the drawers of every kind on both
// contexts at once, labels and value boxes, and the saved screen areas under hover boxes.
// Everything the model draws goes through the table installWin32ModelDraw puts in force.
#pragma once
#include <windows.h>

#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;
struct Q9List;
struct Pipe;
struct Signal;
struct Link;
struct Border;
struct Margin;
struct TextNote;
struct Process;
struct Event;
struct Store;
struct Terminal;
struct Resource;
struct Reference;
struct session_window;
struct strlist;

// Puts the GDI drawing table of the model in force; called once at start.
void installWin32ModelDraw();

// 1 while the print code draws the diagram's picture on a report's cover page: flow arrow
// heads are then always black and no value boxes are drawn.
extern int printingDiagramPicture;

// ---- the drawing context of a diagram window ------------------------------------------------
// Fills a freshly allocated Env: model defaults, label font, device contexts, view, tables,
// pens and brushes. The back-buffer bitmap is made later, by the window's initiation.
void initEnv(Env *env, HWND window, HINSTANCE instance, int textTemplates, session_window record);
void createEnvPens(Env *env);
void createEnvBrushes(Env *env);
// Deletes the pens and brushes and clears their slots.
void deleteEnvPensAndBrushes(Env *env);
// Deletes the back-buffer context and releases the window's context (the back-buffer bitmap,
// which the window's initiation made, must already be selected out and deleted).
void releaseEnvDCs(Env *env);

// While it lives, the record's window context is out of it, so drawing goes into the back buffer
// alone (text is then measured there, in the same font). For a whole redraw that the caller
// follows with a copy of the buffer over the client area: the copy leaves the window the buffer's
// pixels whatever was drawn on it (an XOR band included), so drawing there too is work thrown away.
class BufferOnly {
public:
    explicit BufferOnly(Env *env);
    ~BufferOnly();
    BufferOnly(const BufferOnly &) = delete;
    BufferOnly &operator=(const BufferOnly &) = delete;

private:
    Env *env_;
    Q9Dc window_;
};

// The kind shapes, each on both contexts with the pen and brush already selected.
void drawProcessShape(Process *process, Env *env, Q9Gdi pen, HDC windowDc, HDC bufferDc);
void drawEventShape(Event *event, Env *env, HDC windowDc, HDC bufferDc);
void drawStoreShape(Store *store, Env *env, HDC windowDc, HDC bufferDc);
void drawTerminalShape(Terminal *terminal, Env *env, HDC windowDc, HDC bufferDc);
void drawResourceShape(Resource *resource, Env *env, HDC windowDc, HDC bufferDc);
void drawReferenceShape(Reference *reference, Env *env, HDC windowDc, HDC bufferDc);

// The label of an area object inside its rectangle (terminals have none).
void draw_object_label(Q9Obj *object, Env *env, Q9Gdi pen, HDC windowDc, HDC bufferDc);
// Removes a shown value box when the object is left, and draws it while the object is shown
// always, marked or under the cursor and the diagram shows values.
void show_object_values(Q9Obj *object, Env *env);

// ---- connections, border, margin, notes (the table's entries) --------------------------------
void drawPipeWin(Pipe *flow, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
// Where the flow's label box of that size goes: 1 and the upper left corner when a place was
// found near the hit segment, else 0.
int findFlowLabelPlace(const Pipe *flow, const Env *env, int32_t width, int32_t height, POINT *place);
void drawSignalWin(Signal *signal, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
void drawLinkWin(Link *link, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
void drawBorderWin(Border *border, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);
void drawMarginWin(Margin *margin, Env *env, int strips, Q9Dc dc1, Q9Dc dc2);
int drawTextNoteWin(TextNote *note, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2);

// ---- saved screen areas and hover boxes -----------------------------------------------------
struct saved_area {
    HWND window;
    HDC memory;
    HBITMAP bitmap;
    int32_t left, top, right, bottom;
};
enum {
    AREA_NO_CONTEXT = 3,
    AREA_NO_BITMAP = 4,
    AREA_NO_SELECTION = 5,
    AREA_NO_COPY = 6,
    AREA_NO_MEMORY = 7,
    AREA_DELETE_FAILED = 51,
};
saved_area *saveScreenArea(HWND window, HDC source, int32_t left, int32_t top, int32_t right, int32_t bottom);
int getScreenAreaError();
int liveScreenAreas();
int restoreScreenArea(HDC destination, const saved_area *area);
void freeScreenArea(void *area);
void *cloneScreenArea(const void *area);
// Saves the area under the box and draws the box, except at zoom 225 and above or while the
// keypad plus or minus key is held.
void markHoverArea(Env *env, Q9List *areas, const RECT &rect, const strlist *lines, int lineHeight, COLORREF fill);
void restoreHoverAreas(Env *env, Q9List *areas);

// ---- shared by the drawers -----------------------------------------------------------------
namespace drawdetail {
// Coordinates handed to GDI are held within this span: beyond it nothing is on any screen, and
// a huge shape must not cost a huge rasterisation.
constexpr int32_t GDI_SPAN = 32000;
int gdiCoord(int64_t v);
inline HDC hdc(Q9Dc dc) { return reinterpret_cast<HDC>(dc); }
inline HPEN hpen(Q9Gdi g) { return reinterpret_cast<HPEN>(g); }
inline HBRUSH hbrush(Q9Gdi g) { return reinterpret_cast<HBRUSH>(g); }
bool isErasePen(const Env *env, Q9Gdi pen);
// A button or Shift held: the hover emphasis is taken away.
bool buttonOrShift();
// Both contexts (a NULL one is skipped); true when every draw succeeded.
template <class F> bool onBoth(HDC a, HDC b, F draw) {
    bool ok = true;
    if (a) ok = draw(a) && ok;
    if (b) ok = draw(b) && ok;
    return ok;
}
BOOL line(HDC dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
BOOL rectangle(HDC dc, int64_t left, int64_t top, int64_t right, int64_t bottom);
BOOL ellipse(HDC dc, int64_t left, int64_t top, int64_t right, int64_t bottom);
COLORREF penColour(HPEN pen);
// The client rectangle of the diagram window, empty when it has none.
RECT clientRect(const Env *env);
// The points a drawing touches, gathered to tell whether it can change a pixel at all.
struct Extent {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    void add(int64_t x, int64_t y);
};
// True when the extent, widened for pens and small marks, meets no clip box of the two
// contexts (a NULL one is skipped) and one of them is there: drawing it changes no pixel.
bool outsideContexts(HDC w, HDC b, const Extent &e);
} // namespace drawdetail
