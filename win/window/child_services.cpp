// child_services.cpp: the diagram window's small services and the model's table of them.
#include "win/window/child_services.h"

#include <cstdio>
#include <cstring>

#include "win/window/child_window.h"
#include "win/window/drawQ9Object.h"
#include "win/frame/bitmap_picture.h"
#include "win/frame/drawboard.h"
#include "win/frame/filenamedialog.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/filewriter.h"
#include "frame/options.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "frame/win32err.h"
#include "fsm/fsm_iface.h"
#include "list/alloc.h"
#include "win/frame/mainwnd.h"
#include "win/frame/win_utility.h"
#include "win/window/diagram_iface.h"
#include "model/coords.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/line.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "win/window/open_diagram.h"
#include "output/postproc.h"
#include "reader/reader.h"
#include "win/frame/statuserr.h"
#include "window/hittest.h"
#include "model/window_iface.h"
#include "win/wtext.h"

namespace {
// Serves one diagram window with small jobs: following the pointer, reading a file, zooming a
// step, bringing an object into view, saving the window's picture and keeping the current object's
// entries on the state path. Pointer flags are kept as window properties and the arrow words in
// one static array, while view and marking live in the Env. Functions that change the state path
// finish with trace_sm_and_send, so that the path shown follows the stack.
// installDiagramWindowServices hands several of these functions to the model as a table of
// pointers, which has to happen before the model calls through it.
const wchar_t kPointerAway[] = L"pointerAway";
const wchar_t kWatched[] = L"pointerWatched";
enum : UINT { WATCH_MS = 100 };
// One record for the whole process, not one per window. The copying functions below move all seven
// words at once, so a caller's array must have room for seven.
int32_t g_arrows[7] = {0, 0, 0, 0, 0, 0, 0};

// The text goes through "%s", so a percent sign in it is shown and not taken as a format. Without
// an Env the file name is left empty.
void statusUserError(Env *env, int beeps, const char *text) {
    MsgToStatusBarF(beeps, env ? fileNamePart(env->Filename) : "", "%s", text);
}
void layersInStatus(Env *, uint32_t objectLayers, uint32_t allLayers) {
    showLayerSetInStatus(objectLayers, 1);
    showLayerSetInStatus(allLayers, 2);
}
int openingNow() { return openingDiagram; }
void enableFrameCommand(unsigned command, int enabled) {
    HWND main = getMainWindow();
    if (!main) return;
    EnableMenuItem(GetMenu(main), command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}
int centreService(Env *env, Q9Obj *object, int moveCursor) { return centerInDiagram(env, object, moveCursor); }
} // namespace

// Only the presence of the property counts, not its value, so repeated calls with the same answer
// change nothing.
void setPointerAway(HWND window, bool away) {
    if (!window) return;
    if (away)
        SetPropW(window, kPointerAway, (HANDLE)1);
    else
        RemovePropW(window, kPointerAway);
}
bool isPointerAway(HWND window) { return window && GetPropW(window, kPointerAway); }

void watchPointer(HWND window) {
    // A second SetTimer with the same id would start the interval afresh, and a steadily moving
    // pointer could then hold the tick off. The property prevents that.
    if (!window || GetPropW(window, kWatched)) return;
    // The property is set only when the timer was created, so after a failure the next pointer
    // move tries again.
    if (SetTimer(window, POINTER_WATCH_TIMER, WATCH_MS, nullptr)) SetPropW(window, kWatched, (HANDLE)1);
}
void endPointerWatch(HWND window) {
    // RemovePropW returns the old value, so this line both tests and clears the mark; a second
    // call finds nothing and leaves the timer alone.
    if (!window || !RemovePropW(window, kWatched)) return;
    KillTimer(window, POINTER_WATCH_TIMER);
}

void trackPointerLeave(HWND window) {
    if (!window) return;
    // One window of the thread is tracked at a time, and the system's own tracking of a frame
    // (TME_NONCLIENT, for its caption buttons) takes the place of the window's: asked anew
    // whenever the request in force is not this one.
    TRACKMOUSEEVENT now{sizeof now, TME_QUERY, nullptr, 0};
    // Both flags are masked but only TME_LEAVE may remain: a request with TME_NONCLIENT as well
    // belongs to the frame and does not count as the window's own.
    if (TrackMouseEvent(&now) && now.hwndTrack == window && (now.dwFlags & (TME_LEAVE | TME_NONCLIENT)) == TME_LEAVE)
        return;
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
    TrackMouseEvent(&track);
}

// Returns 1 with an empty string in the Env's buffer. When memory runs out the user is told, the
// Env is left as it was and the answer is 0.
int allocEnvTextBuffer(HWND window) {
    Env *env = GetChildEnv((Q9Window)window);
    if (!env) return 0;
    char *buffer = static_cast<char *>(wmalloc2(ENV_TEXT_BUFFER_SIZE));
    if (!buffer) {
        messageBoxF((Q9Window)window, 0, translate("Q9: minnesbrist"), "%s",
                    translate("Minnesbrist, stäng ett eller flera fönster och försök igen"));
        return 0;
    }
    buffer[0] = 0;
    env->textBuffer = buffer;
    return 1;
}

int ChildRead(HWND window, const char *path) {
    Env *env = GetChildEnv((Q9Window)window);
    // A window without an Env, or no path, answers READ_DONE, so the caller cannot tell it from a
    // finished read.
    if (!env || !path) return READ_DONE;
    SmScope reading;
    reading.push("-!-");
    reading.pushf(translate("läser fil: %s"), path);
    trace_sm_and_send();
    // Seen while the file is read, which on a slow or network folder takes a while.
    paintStatusBarNow();
    const int result = readDiagramFile((Q9Window)window, env, path);
    if (result == READ_DONE && env->border) {
        const Border *b = static_cast<const Border *>(env->border);
        // The diagram's extent only grows here: with dia_maxX 2000, a border ending at 3000 raises
        // it to 3000, while one ending at 1500 leaves it at 2000.
        if (b->mRect.right > env->dia_maxX) env->dia_maxX = b->mRect.right;
        if (b->mRect.bottom > env->dia_maxY) env->dia_maxY = b->mRect.bottom;
    }
    // The reader returns on a full table as well, so both names come off here on every road,
    // wherever the read's boxes left them.
    reading.end();
    clearStatusText();
    trace_sm_and_send();
    return result;
}

int32_t *getArrowKeyState(int32_t words[7]) {
    if (words) std::memcpy(words, g_arrows, sizeof g_arrows);
    return words;
}
void setArrowKeyState(const int32_t words[7]) {
    if (words) std::memcpy(g_arrows, words, sizeof g_arrows);
}
// An index outside 0 to 6 is ignored here and read as 0 by arrowKeyWord.
void setArrowKeyWord(int index, int32_t value) {
    if (index >= 0 && index < 7) g_arrows[index] = value;
}
int32_t arrowKeyWord(int index) { return index >= 0 && index < 7 ? g_arrows[index] : 0; }

// Puts the border in place as current object and clears the pointers per kind before the state
// machine runs, since it is handed the same Env and must not meet the old object there.
void resetMarkState(Env *env) {
    if (!env) return;
    env->current_event = env->current_link = env->current_pipe = env->current_resource = env->current_rect =
        env->current_reference = env->current_signal = env->current_store = env->current_terminal = nullptr;
    env->current_object = env->border;
    fsm_reset(&env->state);
    fsm(TRNSFRD_FSM, env);
}

bool redrawOff(HWND window) {
    if (!IsWindowVisible(window)) return false;
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    return true;
}

void redrawOn(HWND window, bool wasOff) {
    if (wasOff) SendMessageW(window, WM_SETREDRAW, TRUE, 0);
}

void zoomStep(Env *env, int direction) {
    if (!env) return;
    HWND window = (HWND)env->hwnd;
    const bool off = redrawOff(window);
    // A line still being drawn is given up before the zoom. Its path entries come off while
    // current_object still names the object; only then does the border take over.
    if (env->savedLine) {
        hide_line(env->savedLine);
        env->savedLine = end_line(env->savedLine);
        popObjectEntries(env->current_object);
        fsm_reset(&env->state);
        set_current_object(env, env->border);
    }
    // Direction 1 lowers the height by one and direction 0 raises it by one: from 50, 50 - 2 + 1 =
    // 49 and 50 - 0 + 1 = 51. The sum is made in 64 bits and then held between ZOOM_MIN and
    // ZOOM_MAX.
    int64_t wanted = (int64_t)env->height - 2 * (int64_t)direction + 1;
    if (wanted < ZOOM_MIN) wanted = ZOOM_MIN;
    if (wanted > ZOOM_MAX) wanted = ZOOM_MAX;
    const bool changed = wanted != env->height;
    if (changed) {
        // The copy below puts the buffer over the whole client area.
        BufferOnly only(env);
        redrawEnv(nullptr, env->bufferDC, env, (int32_t)wanted, env->Px, env->Py);
    }
    // Redrawing comes on again before the early return, so a step at the zoom limit does not leave
    // the window frozen, and before the picture is copied to it.
    redrawOn(window, off);
    if (!changed) return;
    BitBlt((HDC)env->windowDC, 0, 0, env->screenWidth, env->screenHeight, (HDC)env->bufferDC, 0, 0, SRCCOPY);
    setZoomButtons(getMainWindow(), env->height);
    fixScrollBars(env);
    fsm(TRNSFRD_FSM, env);
}

// When the target point is already inside the client area only the mouse cursor moves to it;
// otherwise the view is centred on the object.
void scrollObjectIntoView(Env *env, Q9Obj *object) {
    if (!env || !object) return;
    Q9Rect m{-1, -1, -1, -1};
    // Pipes and signals are reduced to their centre point, a rectangle without width or height, so
    // the averages below give that point back.
    if (object->id == PIPE_Q9 || object->id == SIGNAL_Q9) {
        const Q9Point c = objectCenterPoint(object);
        m = Q9Rect{c.x, c.y, c.x, c.y};
    } else {
        get_object_bounds(&m, object);
    }
    const Q9View v = currentViewOf(env);
    const int32_t x1 = mToWX(v, m.left), x2 = mToWX(v, m.right);
    const int32_t y1 = mToWY(v, m.top), y2 = mToWY(v, m.bottom);
    const Border *b = static_cast<const Border *>(env->border);
    const bool automatic = b && b->props.status[BORDER_PRESENTATION];
    POINT target{(LONG)(((int64_t)x1 + x2) / 2), (LONG)(((int64_t)y1 + y2) / 2)};
    // With the border's presentation status set, the target is five model units above the object's
    // lower edge, scaled to the current zoom, instead of its middle.
    if (automatic) target.y = (LONG)((int64_t)y2 - distToWY(v, 5));
    RECT c{};
    HWND window = (HWND)env->hwnd;
    GetClientRect(window, &c);
    // The right and bottom edges are outside the client area: in a window 800 wide, x 799 passes
    // and 800 does not.
    if (target.x >= c.left && target.x < c.right && target.y >= c.top && target.y < c.bottom) {
        ClientToScreen(window, &target);
        SetCursorPos(target.x, target.y);
    } else {
        center_on_object(env, object);
    }
}

void saveDiagramAsBitmap(HWND window, Env *env) {
    if (!env) return;
    char name[256];
    suggestedBitmapName(env->Filename, name, sizeof name);
    // The picture is taken before the dialog covers the window, and held in memory: nothing is
    // written before the user has chosen where.
    HGLOBAL picture = captureWindowPicture(window, (HDC)env->windowDC);
    if (!saveAsBitmapDialog(window, name, (int)sizeof name)) {
        if (picture) GlobalFree(picture);
        return;
    }
    FileWriter writer;
    const int written = writeBmpFile(name, picture, &writer);
    // The picture's memory is owned by this function, so it is released here whether or not the
    // writing succeeded, as it is when the dialog is cancelled.
    if (picture) GlobalFree(picture);
    if (written) {
        runPostprocessor("bmp", name);
        return;
    }
    // The dialog let the user close the window meanwhile.
    const Q9Window owner = IsWindow(window) ? (Q9Window)window : nullptr;
    const char *title = translate("Felmeddelande"), *text = translate("Kunde inte spara diagram som bild.");
    if (writer.error) tellFileWriteFailure(&writer, owner, title, text);
    else messageBoxF(owner, 0, title, "%s", text);
}

char *suggestedBitmapName(const char *filename, char *out, std::size_t size) {
    if (!out || size == 0) return out;
    std::snprintf(out, size, "%s", filename ? fileNamePart(filename) : "");
    const std::size_t n = std::strlen(out);
    // "plan.q9" has 7 characters, so ".bmp" is written from index 4 and gives "plan.bmp". The
    // result is one character longer, hence the limit of what is left of the buffer. The
    // comparison is case-sensitive: "PLAN.Q9" keeps its ending.
    if (n >= 3 && std::strcmp(out + n - 3, ".q9") == 0) std::snprintf(out + n - 3, size - (n - 3), ".bmp");
    return out;
}

void popObjectEntries(const Q9Obj *o) {
    // The border is skipped, so the status text and the path stay untouched when no real object is
    // current.
    if (!o || o->id == BORDER_Q9) return;
    pop_object_path_entries(o);
    clearStatusText();
    trace_sm_and_send();
}

void showCurrentObjectOnPath(Env *env) {
    if (!env || !env->current_object) return;
    const Q9Obj *o = env->current_object;
    const char *noun = object_path_noun(o->id);
    // Keeps a repeated call from pushing the object twice. The question is put with the noun
    // alone, without the label.
    if (!*noun || sm_contains(noun)) return;
    // A separator is pushed only if the top entry is not one already, so two never stand side by
    // side.
    if (std::strcmp(sm_top(), "-!-") != 0) sm_push("-!-");
    char text[107];
    std::snprintf(text, sizeof text, "%s %s", noun, get_object_label(o));
    sm_push(text);
    if (get_marked_object(o)) {
        sm_push("-!-");
        const char *article = object_kind_indefinite(o->id);
        // The Swedish participle follows the noun's gender: an indefinite form beginning with "en
        // " gives "markerad"; others, and a missing form, give "markerat".
        sm_push(translate(article && std::strncmp(article, "en ", 3) == 0 ? "markerad" : "markerat"));
    }
    trace_sm_and_send();
}

void installDiagramWindowServices() {
    // The model draws, and reaches the windows, through these tables.
    installWin32ModelDraw();
    // The table starts zeroed, so a service not assigned below is a null pointer.
    Q9WindowServices t{};
    t.childMsgToStatusBar = statusUserError;
    t.showLayerSetInStatus = layersInStatus;
    t.enableCommand = enableFrameCommand;
    t.openingDiagram = openingNow;
    t.setArrowKeyState = setArrowKeyState;
    t.leftButtonDown = isLButtonDown;
    t.shiftDown = isShiftDown;
    t.centerInDiagram = centreService;
    setWindowServices(t);
    installFrameDiagramWindows();
}

namespace {
struct OwnedCount {
    HWND owner;
    int count;
};
// EnumWindows passes each top-level window; returning TRUE keeps it going to the end, so that the
// count is complete.
BOOL CALLBACK countOwned(HWND w, LPARAM p) {
    OwnedCount *c = reinterpret_cast<OwnedCount *>(p);
    if (GetWindow(w, GW_OWNER) == c->owner) ++c->count;
    return TRUE;
}
} // namespace

int countOwnedWindows(Env *env) {
    if (!env) return 0;
    OwnedCount c{(HWND)env->hwnd, 0};
    EnumWindows(countOwned, reinterpret_cast<LPARAM>(&c));
    return c.count;
}

void leaveCurrentObject(Env *env) {
    if (!env) return;
    // The object is looked up at the stored cursor position, not taken from current_object, and
    // current_object is left as it is.
    Q9Obj *o = objectAtPoint(env->cursorX, env->cursorY, env);
    if (!o || o == env->border) return;
    popObjectEntries(o);
}
