// child_keys.cpp: the diagram window's own keyboard commands: TAB order through the objects
// of one kind, the first and last object, the nine view regions of the numeric keypad, layer
// toggles, document references, the short text, the back reference, mail, paging, redrawing,
// detailing and the automatic step through a process chain.
#include "win/window/child_keys.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "analysis/analysis_iface.h"
#include "win/window/child.h"
#include "win/window/child_services.h"
#include "win/window/child_window.h"
#include "win/window/detail.h"
#include "win/frame/filenamedialog.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "list/los.h"
#include "win/frame/mainwnd.h"
#include "win/frame/win_utility.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"
#include "win/window/open_diagram.h"
#include "win/frame/openReference.h"
#include "win/window/shorttext.h"
#include "window/hittest.h"
#include "model/window_iface.h"
#include "win/wtext.h"

namespace {
// Turns key-down, key-up and character messages for a diagram window into commands on its Env. The
// three handlers near the end switch on the key and pass the work to the helpers above them, which
// take their target from env->current_object, from the object under env->cursorX and cursorY, or
// from env->border. What must last from one message to the next sits in file-level variables
// shared by all diagram windows: a key-down arms or counts, and the matching key-up acts on that
// and clears it. Helpers that move to another object first pop the old one's entries, then scroll
// or centre, and then run fsm with TRNSFRD_FSM.
const char *const kFile = "child_keys";

DWORD g_lastTab = 0;
// Tells a real tick in g_lastTab from its starting 0, so the first TAB is never dropped as coming
// too soon.
bool g_tabSeen = false;
// Set by the key-down of a digit 1 to 8 and needed by the key-up, so a release whose press went to
// another window toggles no layer.
bool g_layerArmed = false;
// Key-downs of keypad digits, auto-repeats included, since the last keypad release; while it is
// not 0, no layer is toggled either.
int g_keypadCount = 0;
// Stops the auto-repeat of a held space bar from running spaceDown again; only spaceUp and
// resetChildKeyState clear it.
bool g_spaceHeld = false;

HWND hwndOf(const Env *env) { return reinterpret_cast<HWND>(env->hwnd); }
// The high bit of GetKeyState means the key is down; the low bit is the toggle state and must be
// masked off.
bool held(int key) { return (GetKeyState(key) & 0x8000) != 0; }
Q9Gdi normalPen(const Env *env) { return env->pens[PEN_BLACK]; }

bool cursorOnCaption(HWND window) {
    POINT p;
    if (!GetCursorPos(&p)) return false;
    // WM_NCHITTEST takes screen coordinates, which is what GetCursorPos gives. They are cut to
    // signed 16 bits because they can be negative on a monitor left of or above the primary one.
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM((WORD)(int16_t)p.x, (WORD)(int16_t)p.y)) == HTCAPTION;
}

// The window title: the full path or its file-name part, with '*' while changed.
void setTitle(Env *env, bool full) {
    // The two extra bytes leave room for the '*' after the longest file name.
    char title[ENV_FILENAME_SIZE + 2];
    std::snprintf(title, sizeof title, "%s%s", full ? env->Filename : fileNamePart(env->Filename),
                  env->changeCount ? "*" : "");
    SetWindowTextW(hwndOf(env), toWide(title).c_str());
}

// ---- first and last object ----------------------------------------------------------------------

// Text notes have no model rectangle of the object accessors, like the connections.
bool hasModelRect(const Q9Obj *o) { return o && isAreaKind(o->id); }

// Does nothing when the search found no object or found the one already current. The entries are
// popped first, while env->current_object still names the object being left.
void jumpTo(Env *env, Q9Obj *found) {
    if (!found || found == env->current_object) return;
    popObjectEntries(env->current_object);
    center_on_object(env, found);
    fsm(TRNSFRD_FSM, env);
}

// Finds the object nearest to the model's origin (first) or farthest from it (last) by
// straight-line distance, and jumps there. The first is measured at its top left corner and the
// last at its bottom right one: a rectangle with left 30 and top 40 lies at distance 50.
void firstOrLast(Env *env, bool last) {
    if (env->nextObj <= 2) return;
    Q9Rect b{};
    get_object_model_rect(&b, env->border, env);
    // The starting value any candidate must beat: 0 when looking for the farthest, the distance of
    // the border's far corner when looking for the nearest.
    const double limit = last ? 0.0 : std::sqrt((double)b.right * b.right + (double)b.bottom * b.bottom);
    Q9Obj *found = nullptr;
    double best = limit;
    const int n = env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj;
    // Starts at slot 2, past the margin and the border, which the window's start-up inserts before
    // any other object; hence also the early return when nextObj is 2 or less.
    for (int i = 2; i < n; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!hasModelRect(o)) continue;
        Q9Rect r{};
        get_object_model_rect(&r, o, env);
        const double x = last ? r.right : r.left, y = last ? r.bottom : r.top;
        const double d = std::sqrt(x * x + y * y);
        // The comparison is strict, so of two objects at the same distance the one in the lower
        // slot wins.
        if (last ? d > best : d < best) {
            best = d;
            found = o;
        }
    }
    jumpTo(env, found);
}

// ---- view regions ---------------------------------------------------------------------------------

void viewRegion(Env *env, int digit) {
    // Twelfths of the diagram's size, laid out like the keypad: 7 8 9 is the top row and 1 2 3 the
    // bottom one. With dia_maxX and dia_maxY both 1200, digit 7 gives 100, 100, digit 5 gives 600,
    // 600 and digit 3 gives 1100, 1100.
    static const int column[9] = {1, 6, 11, 1, 6, 11, 1, 6, 11};
    static const int row[9] = {11, 11, 11, 6, 6, 6, 1, 1, 1};
    const int i = digit - 1;
    // The product is made in 64 bits, since a large diagram times 11 could overflow 32.
    env->Px = (int32_t)((int64_t)env->dia_maxX * column[i] / 12);
    env->Py = (int32_t)((int64_t)env->dia_maxY * row[i] / 12);
    redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py);
    setScrollPositions(hwndOf(env), env->Px, env->Py);
    fsm(TRNSFRD_FSM, env);
}

// A held key auto-repeats, and the count tells a tap from a hold: the first key-down shows the
// region, the second and third do nothing, and from the fourth on each sends the window a 'z'
// character. The release in wm_keyup_child sets the count back to 0.
void keypadDown(HWND window, Env *env, int digit) {
    ++g_keypadCount;
    if (g_keypadCount == 1)
        viewRegion(env, digit);
    else if (g_keypadCount >= 4)
        SendMessageW(window, WM_CHAR, 'z', 0);
}

// ---- layers ---------------------------------------------------------------------------------------

void toggleLayer(Env *env, int digit) {
    // With no current object the border stands in for it.
    Q9Obj *o = env->current_object ? env->current_object : env->border;
    if (!o) return;
    // Digit 1 is bit 0, so digit 3 gives the mask 4, and the exclusive or flips just that bit:
    // layers 5 become 1, and 1 become 5.
    const uint32_t bit = 1u << (digit - 1);
    const uint32_t before = get_object_layers(o), after = before ^ bit;
    // An object other than the border may not lose its last layer: with layers 4 and digit 3 the
    // result is 0, so the user gets a message in the status bar and the bits stay as they were.
    // The border may reach 0.
    if (after == 0 && o != env->border) {
        char text[512];
        std::snprintf(text, sizeof text, translate("Minst ett skikt måste vara påslaget i %s %s."),
                      object_kind_name(o, KIND_NOUN_DEFINITE), get_object_label(o));
        windowServices().childMsgToStatusBar(env, 3, text);
        redraw_all_objects(env);
        showLayerStatus(env, o);
        return;
    }
    if (o == env->border) set_object_layer_bits(o, after);
    if (before & bit) drawDiagram(env, normalPen(env), env->windowDC, env->bufferDC);
    redraw_all_objects(env);
    showLayerStatus(env, o);
}

// ---- document references ----------------------------------------------------------------------

const role_record *documentOwner(const Q9Obj *o) {
    if (!o) return nullptr;
    switch (o->id) {
    case PIPE_Q9: return static_cast<const Pipe *>(o)->avancerat ? &static_cast<const Pipe *>(o)->props : nullptr;
    case PROCESS_Q9: return &static_cast<const Process *>(o)->props;
    case STORE_Q9: return &static_cast<const Store *>(o)->props;
    case RESOURCE_Q9: return &static_cast<const Resource *>(o)->props;
    default: return nullptr;
    }
}

// The path of reference n (1..9) of the object, NULL when it has none.
const char *documentPath(const Q9Obj *o, int n) {
    const role_record *r = documentOwner(o);
    // The count is checked before elements[n - 1] is read, so n must be at least 1; the caller
    // passes the digit keys 1 to 9.
    if (!r || !r->documentReferences || r->documentReferences->count < (uint32_t)n) return nullptr;
    const Q9List *entry = static_cast<const Q9List *>(r->documentReferences->elements[n - 1]);
    // The path is the second element of a reference, so an entry with fewer than two counts as
    // having none.
    if (!entry || entry->count < 2) return nullptr;
    const char *path = static_cast<const char *>(entry->elements[1]);
    return path && *path ? path : nullptr;
}

void openDocumentReference(HWND window, Env *env, int n) {
    const int32_t x = env->cursorX, y = env->cursorY;
    Q9Obj *o = objectAtPoint(x, y, env);
    // Packs the pointer's place into one value, x in the high 16 bits and y in the low ones: 300,
    // 40 becomes 0x012C0028.
    const uintptr_t position = ((uintptr_t)(uint16_t)x << 16) | (uint16_t)y;
    // The property is set before the document is opened, so it is there while openDocumentPath
    // runs, and is taken off again when there is no path or the opening fails.
    SetPropW(window, L"curPos", reinterpret_cast<HANDLE>(position));
    const char *path = documentPath(o, n);
    if (!path || openDocumentPath(path) != 0) RemovePropW(window, L"curPos");
}

// ---- back reference ---------------------------------------------------------------------------

void openBackReference(const char *path) {
    // A diagram that is already open gets the focus instead of being opened a second time.
    if (HWND shown = findDiagramWindowByPath(path)) {
        SetFocus(shown);
        return;
    }
    // Three bytes more than a file name, for the ".q9" added to a path that has no dot: "flow"
    // becomes "flow.q9".
    char file[ENV_FILENAME_SIZE + 3];
    std::snprintf(file, sizeof file, "%s%s", path, std::strchr(path, '.') ? "" : ".q9");
    if (openDiagram(getMainWindow(), file, 0, 1)) zoomToFitActive();
}

void backReference(HWND window, Env *env) {
    // Works only with the pointer on an empty spot; over an object the key does nothing.
    if (objectAtPoint(env->cursorX, env->cursorY, env)) return;
    Border *b = env->border && env->border->id == BORDER_Q9 ? static_cast<Border *>(env->border) : nullptr;
    if (!b) return;
    if (b->ancestor[0]) {
        openBackReference(b->ancestor);
        return;
    }
    const int answer = messageBoxF(env->hwnd, Q9_MB_YESNOCANCEL, translate("Välj bakåtreferens"), "%s\n%s\n\n%s",
                                   translate("Du har initierat operationen sök bakåtreferens utan"),
                                   translate("att det finns någon sådan inlagd."),
                                   translate("Vill du välja en bakåtreferens från filsystemet?"));
    // No and Cancel both end here, with the border unchanged.
    if (answer != Q9_IDYES) return;
    char file[ENV_FILENAME_SIZE] = "";
    if (!openDiagramDialog(window, file, sizeof file) || !file[0]) return;
    // The chosen file is stored in the border before it is opened, so the next press goes straight
    // to it, and the diagram is marked as changed because the border now holds new data.
    copyBounded(b->ancestor, sizeof b->ancestor, file);
    openBackReference(b->ancestor);
    setChildModified(env, 1);
}

// ---- mail -----------------------------------------------------------------------------------------

// The e-mail of the person of a role list, NULL when it has none.
const char *roleMail(const Q9List *persons, int role) {
    if (!persons || !persons->count) return nullptr;
    char key[64];
    // Builds the lookup key from the role's name and the last contact field, which is the one that
    // holds the e-mail.
    role_field_key(key, sizeof key, ROLE_CONTACT_FIELDS - 1, roleName(role));
    const char *entry = lons_find(key, persons);
    const char *value = entry ? ns_value(entry) : nullptr;
    return value && *value ? value : nullptr;
}

void mailContact(Env *env) {
    Border *b = env->border && env->border->id == BORDER_Q9 ? static_cast<Border *>(env->border) : nullptr;
    if (!b) return;
    // The first role with an address wins: service, then responsible, then owner. Only when all
    // three lack one is the user asked whether to open the mail program anyway.
    const char *address = roleMail(b->props.service, ROLE_SERVICE);
    if (!address) address = roleMail(b->props.responsible, ROLE_RESPONSIBLE);
    if (!address) address = roleMail(b->props.owner, ROLE_OWNER);
    if (!address) {
        const int answer = messageBoxF(env->hwnd, Q9_MB_YESNO, translate("Skicka epost"), "%s",
                                       translate("Det finns ingen epostadress registrerad till diagrammets "
                                                 "författare, ansvarige eller ägare.\n\nVill du öppna "
                                                 "epostprogrammet ändå?"));
        if (answer != Q9_IDYES) return;
        address = "";
    }
    OpenMailTo(address);
}

// ---- automatic step ------------------------------------------------------------------------------

bool isAutomatic(const Env *env) {
    const Q9Obj *o = env->border;
    return o && o->id == BORDER_Q9 && static_cast<const Border *>(o)->props.status[BORDER_PRESENTATION];
}

// Shared by the steps that follow a signal. It does not set env->current_object itself.
void bringIntoView(Env *env, Q9Obj *target) {
    popObjectEntries(env->current_object);
    scrollObjectIntoView(env, target);
    fsm(TRNSFRD_FSM, env);
}

// Follows a start signal from a process to the next one, then marks the process as performed and
// redraws it. The marking comes after the choice and also follows when no start signal was found
// and only a beep was given.
void stepFromProcess(Env *env, Process *p) {
    Q9Obj *chosen = nullptr, *lastStart = nullptr;
    // The count is held within 0 and Q9_CONN_MAX, so a damaged value cannot lead the loop outside
    // the array.
    const int n = p->outSignalCount < 0 ? 0 : p->outSignalCount > Q9_CONN_MAX ? Q9_CONN_MAX : p->outSignalCount;
    for (int i = 0; i < n; ++i) {
        Signal *s = static_cast<Signal *>(p->outSignals[i]);
        if (!s || s->signalKind != SIGNAL_START) continue;
        lastStart = s;
        // The first start signal that leads to a process not yet done is taken. With targets A
        // done, B and C not done, B is chosen; when all three are done, the fallback below takes
        // the last signal, the one to C.
        if (!chosen && s->target && s->target->id == PROCESS_Q9 && !is_process_done(s->target)) chosen = s;
    }
    if (!chosen) chosen = lastStart;
    if (!chosen) {
        awBeep(440, 50, kFile, __LINE__);
    } else {
        Q9Obj *target = static_cast<Signal *>(chosen)->target;
        if (!target || target->id != PROCESS_Q9)
            panic(kFile, __LINE__);
        else
            bringIntoView(env, target);
    }
    p->props.status[PROCESS_PERFORMED] = 1;
    p->props.showAlways = 1;
    drawAreaObject(p, env, normalPen(env));
}

// An event is left only when it has exactly one start signal; with none or several the choice is
// the user's and nothing happens. Unlike the step from a process, this one moves the mouse pointer
// onto the target when it can be seen.
void stepFromEvent(Env *env, Event *e) {
    Signal *only = nullptr;
    int starts = 0;
    const int n = e->outSignalCount < 0 ? 0 : e->outSignalCount > Q9_CONN_MAX ? Q9_CONN_MAX : e->outSignalCount;
    for (int i = 0; i < n; ++i) {
        Signal *s = static_cast<Signal *>(e->outSignals[i]);
        if (s && s->signalKind == SIGNAL_START) {
            ++starts;
            only = s;
        }
    }
    if (starts != 1) return;
    Q9Obj *target = only->target;
    if (!target || target->id != PROCESS_Q9) {
        panic(kFile, __LINE__);
        return;
    }
    const Q9Rect &r = static_cast<Process *>(target)->wRect;
    // The middle of the target's width, 5 above its bottom edge: left 100, right 200 and bottom 80
    // give 150, 75. The sum is made in 64 bits so that it cannot overflow.
    POINT p{(LONG)(((int64_t)r.left + r.right) / 2), (LONG)((int64_t)r.bottom - 5)};
    RECT c{};
    HWND window = hwndOf(env);
    GetClientRect(window, &c);
    // The point is in client coordinates and SetCursorPos wants screen ones, hence the conversion.
    // A target outside the client area is centred instead, and the pointer stays where it is.
    if (PtInRect(&c, p)) {
        ClientToScreen(window, &p);
        SetCursorPos(p.x, p.y);
    } else {
        center_on_object(env, target);
    }
}

void automaticStep(Env *env) {
    // The step works only in a diagram whose border has its presentation status set.
    if (!isAutomatic(env)) return;
    Q9Obj *o = env->current_object;
    if (!o || o == env->border) return;
    switch (o->id) {
    case PROCESS_Q9: stepFromProcess(env, static_cast<Process *>(o)); break;
    case EVENT_Q9: stepFromEvent(env, static_cast<Event *>(o)); break;
    default: panic(kFile, __LINE__); break;
    }
}

// ---- short text -------------------------------------------------------------------------------

void spaceDown(HWND window, Env *env) {
    if (g_spaceHeld) return;
    g_spaceHeld = true;
    // With the border current and the pointer on the title bar, the space bar shows the full path
    // in the title instead of a short text.
    if (env->current_object == env->border && cursorOnCaption(window)) {
        setTitle(env, true);
        return;
    }
    // The window is told that the mouse button and Shift are up before the short text opens, as if
    // the user had let go of them.
    if (isLButtonDown()) SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM((WORD)(int16_t)env->cursorX, (WORD)(int16_t)env->cursorY));
    if (isShiftDown()) SendMessageW(window, WM_KEYUP, VK_SHIFT, 0);
    const Q9Obj *b = env->border;
    if (!b || b->id != BORDER_Q9) return;
    const Q9Rect &r = static_cast<const Border *>(b)->wRect;
    int32_t x = env->cursorX;
    const int32_t y = env->cursorY;
    // The right and bottom edges count as outside, so a pointer exactly on r.right opens nothing.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    RECT c{};
    GetClientRect(window, &c);
    // The window is moved left in steps of 10 until it fits with 10 to spare, but x never goes
    // below 1. With the client's right edge at 800, a width of 200 and x at 650, it stops at 590,
    // as 590 + 200 + 10 is 800.
    const int32_t w = shortTextWidth();
    while ((int64_t)x + w + 10 > c.right && x >= 11) x -= 10;
    show_shortText(env->current_object, env, x, y);
}

void spaceUp(HWND window, Env *env) {
    g_spaceHeld = false;
    close_shortText(env);
    if (cursorOnCaption(window)) setTitle(env, false);
    Q9Obj *o = env->current_object;
    if (o && o != env->border) drawObject(o, env, normalPen(env), env->windowDC, env->bufferDC);
}
} // namespace

// ---- tab order ------------------------------------------------------------------------------------

int64_t tabKey(const Q9Obj *o) {
    // Kept in 64 bits because squares of 32-bit coordinates do not fit in 32. A kind without a
    // case below stays at 0 and so sorts first.
    int64_t x = 0, y = 0;
    switch (o->id) {
    case PROCESS_Q9: x = static_cast<const Process *>(o)->mRect.left, y = static_cast<const Process *>(o)->mRect.top; break;
    case EVENT_Q9: x = static_cast<const Event *>(o)->mRect.left, y = static_cast<const Event *>(o)->mRect.top; break;
    case TERMINAL_Q9:
        x = static_cast<const Terminal *>(o)->mRect.left, y = static_cast<const Terminal *>(o)->mRect.top;
        break;
    case RESOURCE_Q9:
        x = static_cast<const Resource *>(o)->mRect.left, y = static_cast<const Resource *>(o)->mRect.top;
        break;
    case REFERENCE_Q9:
        x = static_cast<const Reference *>(o)->mRect.left, y = static_cast<const Reference *>(o)->mRect.top;
        break;
    case PIPE_Q9: x = static_cast<const Pipe *>(o)->mK[2].x, y = static_cast<const Pipe *>(o)->mK[2].y; break;
    case SIGNAL_Q9: x = static_cast<const Signal *>(o)->last.mx1, y = static_cast<const Signal *>(o)->last.my1; break;
    case STORE_Q9: x = static_cast<const Store *>(o)->cx, y = static_cast<const Store *>(o)->cy; break;
    case LINK_Q9: {
        const Link *l = static_cast<const Link *>(o);
        // A link is placed by the middle of its two ends: from 10, 20 to 50, 60 gives 30, 40 and
        // the key 2500.
        x = ((int64_t)l->mx1 + l->mx2) / 2;
        y = ((int64_t)l->my1 + l->my2) / 2;
        break;
    }
    default: break;
    }
    return x * x + y * y;
}

namespace {
// Fills out with the objects of the current one's kind that lie on a visible layer, sorted by
// tabKey, and returns how many. The caller's array must hold ENV_TABLE_SIZE entries. The list is
// built anew on each call, so moved, added or hidden objects need no upkeep.
int tabOrder(Env *env, Q9Obj **out, int sameLabel) {
    const Q9Obj *current = env->current_object;
    if (!current) return 0;
    // These two kinds have no place in the TAB order and should never be current here, so this is
    // reported as an internal error.
    if (current->id == TEXTNOTE_Q9 || current->id == MARGIN_Q9) {
        panic(kFile, __LINE__);
        return 0;
    }
    const uint32_t visible = envVisibleLayers(env);
    int64_t keys[ENV_TABLE_SIZE];
    int n = 0;
    const int count = env->nextObj < 0 ? 0 : env->nextObj > ENV_TABLE_SIZE ? ENV_TABLE_SIZE : env->nextObj;
    for (int i = 0; i < count; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o || o->id != current->id || !(get_object_layers(o) & visible)) continue;
        keys[n] = tabKey(o);
        out[n++] = o;
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (keys[j] < keys[i]) {
                // Keys and objects are swapped together, as the sort relies on keys[i] belonging
                // to out[i].
                std::swap(keys[i], keys[j]);
                std::swap(out[i], out[j]);
            }
    // Narrows the sorted list in place and keeps its order. The keys are not moved along, so they
    // no longer match and must not be used after this.
    if (sameLabel && current->id == REFERENCE_Q9) {
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (std::strcmp(get_object_label(out[i]), get_object_label(current)) == 0) out[kept++] = out[i];
        n = kept;
    }
    return n;
}
} // namespace

Q9Obj *tabToNextObj(Env *env, int backwards, int sameLabel) {
    if (!env) return nullptr;
    Q9Obj *order[ENV_TABLE_SIZE];
    const int n = tabOrder(env, order, sameLabel);
    // Stays -1 when the current object is not in the list, for example when its layers are hidden;
    // then nothing moves.
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (order[i] == env->current_object) at = i;
    if (n < 2 || at < 0) return nullptr;
    // Wraps round at both ends. With 5 objects, forwards from 4 gives 0 and backwards from 0 gives
    // (0 + 4) % 5 = 4; adding n - 1 instead of subtracting 1 keeps the remainder from going
    // negative.
    Q9Obj *next = order[backwards ? (at + n - 1) % n : (at + 1) % n];
    popObjectEntries(env->current_object);
    scrollObjectIntoView(env, next);
    fsm(TRNSFRD_FSM, env);
    // Comes after the pop and the fsm call, which still need to see the old object as current; the
    // path display comes last so that it shows the new one.
    set_current_object(env, next);
    showCurrentObjectOnPath(env);
    return next;
}

// ---- the handlers ---------------------------------------------------------------------------------

LRESULT wm_keydown_child(HWND window, Env *env, WPARAM key, LPARAM) {
    if (!env) return 0;
    switch (key) {
    case VK_TAB: {
        const DWORD now = GetTickCount();
        // Drops a TAB less than 100 ms after the last accepted one, which slows a held key to at
        // most ten steps a second. The unsigned difference stays right when the tick count wraps:
        // from 0xFFFFFFF0 to 0x20 is 48 ms.
        if (g_tabSeen && now - g_lastTab < 100) break;
        g_tabSeen = true;
        g_lastTab = now;
        if (!env->current_object || env->current_object == env->border) break;
        // The right Alt key turns the direction round.
        tabToNextObj(env, held(VK_RMENU) ? 1 : 0, 0);
        break;
    }
    case VK_CONTROL: setArrowKeyWord(ARROW_CTRL, 1); break;
    case VK_SPACE: spaceDown(window, env); break;
    // With Alt held, the paging keys scroll sideways instead of up and down.
    case VK_PRIOR: SendMessageW(window, held(VK_MENU) ? WM_HSCROLL : WM_VSCROLL, held(VK_MENU) ? SB_PAGELEFT : SB_PAGEUP, 0); break;
    case VK_NEXT:
        SendMessageW(window, held(VK_MENU) ? WM_HSCROLL : WM_VSCROLL, held(VK_MENU) ? SB_PAGERIGHT : SB_PAGEDOWN, 0);
        break;
    case VK_HOME: firstOrLast(env, false); break;
    case VK_END: firstOrLast(env, true); break;
    case VK_F12: showLatestError(env->hwnd); break;
    default:
        if (key >= '1' && key <= '8') g_layerArmed = true;
        if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9) keypadDown(window, env, (int)(key - VK_NUMPAD0));
        break;
    }
    return 0;
}

LRESULT wm_keyup_child(HWND window, Env *env, WPARAM key, LPARAM) {
    if (!env) return 0;
    switch (key) {
    case VK_BACK: backReference(window, env); break;
    case VK_CONTROL: setArrowKeyWord(ARROW_CTRL, 0); break;
    case VK_SPACE: spaceUp(window, env); break;
    case VK_ADD:
    case VK_SUBTRACT: drawDiagram(env, normalPen(env), env->windowDC, env->bufferDC); break;
    case VK_F8: mailContact(env); break;
    default:
        if (key >= '1' && key <= '9') {
            // Ctrl and a digit opens a document reference, 1 to 9; a digit alone toggles a layer,
            // 1 to 8. Both act on the release, so a held key does not flip a layer back and forth.
            const int digit = (int)(key - '0');
            if (held(VK_CONTROL)) {
                openDocumentReference(window, env, digit);
            } else {
                if (g_layerArmed && digit <= 8 && g_keypadCount == 0 && isCursorOverDiagram(window, 0)) toggleLayer(env, digit);
                g_layerArmed = false;
            }
        }
        if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9) g_keypadCount = 0;
        break;
    }
    return 0;
}

LRESULT wm_char_child(HWND window, Env *env, WPARAM character, LPARAM) {
    if (!env) return 0;
    switch (character) {
    // These commands come as characters, not key codes, so the keyboard layout decides which key
    // gives '<'.
    case '<': automaticStep(env); break;
    case 'A':
    case 'a': drawDiagram(env, normalPen(env), env->windowDC, env->bufferDC); break;
    case 'D':
    case 'd': detailProcess(window, env); break;
    default: break;
    }
    return 0;
}

void resetChildKeyState() {
    g_lastTab = 0;
    g_tabSeen = false;
    g_layerArmed = false;
    g_keypadCount = 0;
    g_spaceHeld = false;
}
