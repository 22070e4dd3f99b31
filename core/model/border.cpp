// border.cpp: the diagram object (its border), the margin around it, and the runner that shows
// a failed diagram self-check to the developer.
#include <cstdio>

#include "frame/options.h"
#include "frame/utility.h"
#include "host.h"
#include "model/model_common.h"
#include "model/model_inner.h"

using namespace model_detail;

// Creates, copies, checks and draws the diagram's border and the margin strips around it, and runs
// a table of diagram self-checks. The border holds the diagram rectangle, from which its window
// rectangle and the four strips are computed again when the window changes. Copies of a border own
// their property and attribute lists. The self-check runner keeps a shared flag so that it cannot
// run inside itself.
Border *newBorder(Q9Window window, Env *env, const char *name, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, Q9Gdi pen) {
    Border *b = static_cast<Border *>(wcalloc(1, sizeof(Border)));
    if (!b) return nullptr;
    b->id = BORDER_Q9;
    b->window = window;
    b->pen = pen;
    setObjectName(b, name ? name : "Diagram");
    b->mRect = Q9Rect{left, top, right, bottom};
    b->wRect = rectToWindow(constructionView(env), b->mRect);
    role_record_init(&b->props);
    b->props.layers = 1;
    // Both designations start as the object's name, so the name has to be set before this.
    copyBounded(b->props.designation, sizeof b->props.designation, b->name);
    copyBounded(b->props.shortDesignation, sizeof b->props.shortDesignation, b->name);
    b->attributes = newIdAttributes("DIAGRAM");
    b->needsDrawing = 1;
    b->textTemplate = 1;
    return b;
}

namespace {
// Called after the record was copied as a whole, when both borders point at the same lists; gives
// the target its own.
template <class T> void copyBorderLists(T *d, const T *s) {
    copy_properties_lists(&d->props, &s->props);
    d->attributes = cloneAttributeList(s->attributes);
}
} // namespace

template <> Border *cloneKind(const Border *b) {
    if (!b) return nullptr;
    Border *c = copyRecord(b);
    copyBorderLists(c, b);
    return c;
}

template <> void assignKind(Border *d, const Border *s) {
    // Assigning a border to itself must stop here, or its lists would be freed before they were
    // copied.
    if (!d || !s || d == s) return;
    // The target's lists are released before the record copy overwrites the pointers to them.
    role_record_free(&d->props);
    freeAttributeList(d->attributes);
    *d = *s;
    copyBorderLists(d, s);
}

template <> void freeKind(Border *b) {
    if (!b) return;
    role_record_free(&b->props);
    freeAttributeList(b->attributes);
    wfree(b);
}

template <> void recalcKind(Border *b, const Q9Rect &windowRect, Env *env) { recalcWindowRect(b, windowRect, env); }

void drawBorder(Border *b, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    if (!b) return;
    modelDraw().drawBorder(b, env, pen, dc1, dc2);
    // Cleared after drawing; newBorder sets it, so a new border starts out as needing to be drawn.
    b->needsDrawing = 0;
}

// The order matters: the pointer and the id are checked before fields that only a real border has.
// Success gives 0 and an empty message.
int borderIndoor(char *buf, std::size_t n, const Border *b) {
    if (!b) return indoorFail(buf, n, 1, "NULL-argument till indoor i border");
    if (b->id != BORDER_Q9) return indoorFail(buf, n, 2, "Border identifierades ej som border");
    if (b->mRect.left < 0 || b->mRect.top < 0) return indoorFail(buf, n, 3, "Border ligger utanför diagramytan");
    if (!b->window) return indoorFail(buf, n, 4, "Border saknar föräldrafönster");
    if (!b->attributes) return indoorFail(buf, n, 5, "Borderns attributlista saknas");
    if (buf && n) buf[0] = 0;
    return 0;
}

// ---- margin ---------------------------------------------------------------------------------
namespace {
int g_marginCounter = 1;

void marginStripsOf(Margin *m, const Q9Rect &windowRect, const Env *env) {
    // Without a border the strips keep their earlier values.
    if (!env || !env->border) return;
    const Border *b = static_cast<const Border *>(env->border);
    const Q9Rect w = rectToWindow(viewOf(env, windowRect), b->mRect);
    // Subtracted in 64 bits, so that extreme coordinates cannot overflow before the result is
    // narrowed.
    const int32_t W = (int32_t)((int64_t)windowRect.right - windowRect.left);
    const int32_t H = (int32_t)((int64_t)windowRect.bottom - windowRect.top);
    // The strips overlap in the corners. In a window of 800 by 600 with the border at 100, 50,
    // 700, 550, the left strip is 0, 0, 100, 600 and the top one 0, 0, 800, 50.
    m->left = Q9Rect{0, 0, w.left, H};
    m->top = Q9Rect{0, 0, W, w.top};
    m->right = Q9Rect{w.right, 0, W, H};
    m->bottom = Q9Rect{0, w.bottom, W, H};
}
} // namespace

// The four coordinates are ignored, as the strips follow from the border and the window. Without
// an Env they stay zero until recalculated.
Margin *newMargin(Q9Window window, Env *env, const char *name, int32_t, int32_t, int32_t, int32_t, Q9Gdi pen) {
    Margin *m = static_cast<Margin *>(wcalloc(1, sizeof(Margin)));
    if (!m) return nullptr;
    m->id = MARGIN_Q9;
    m->window = window;
    m->pen = pen;
    if (name) {
        setObjectName(m, name);
    } else {
        // The counter moves only for unnamed margins: the first is desktop_001.
        std::snprintf(m->name, sizeof m->name, "desktop_%03d", g_marginCounter++);
    }
    if (env) marginStripsOf(m, windowScreenRect(window), env);
    return m;
}

template <> void recalcKind(Margin *m, const Q9Rect &windowRect, Env *env) {
    if (m) marginStripsOf(m, windowRect, env);
}

template <> void freeKind(Margin *m) { wfree(m); }

// Converts the window's edges to diagram coordinates and sets a bit for each side where the window
// reaches outside the diagram: 1 top, 2 bottom, 4 left, 8 right. A window past the top and the
// right edge gives 9.
int marginStrips(const Env *env, const Q9Rect &windowRect) {
    if (!env) return 0;
    const Q9View v = viewOf(env, windowRect);
    const int32_t W = (int32_t)((int64_t)windowRect.right - windowRect.left);
    const int32_t H = (int32_t)((int64_t)windowRect.bottom - windowRect.top);
    const int32_t left = wToMX(v, 0), right = wToMX(v, W), top = wToMY(v, 0), bottom = wToMY(v, H);
    if (top >= 0 && left >= 0 && bottom <= env->dia_maxY && right <= env->dia_maxX) return 0;
    int strips = 0;
    if (top < 0) strips |= 1;
    if (bottom > env->dia_maxY) strips |= 2;
    if (left < 0) strips |= 4;
    if (right > env->dia_maxX) strips |= 8;
    return strips;
}

void drawMargin(Margin *m, Env *env, Q9Gdi pen, Q9Dc dc1, Q9Dc dc2) {
    if (!m || !env) return;
    // Drawing with the background pen is skipped, so the margin is left alone in such a pass.
    if (pen == env->pens[PEN_BACKGROUND]) return;
    int strips = marginStrips(env, windowScreenRect(env->hwnd));
    if (strips) modelDraw().drawMargin(m, env, strips, dc1, dc2);
}

// ---- the test runner ------------------------------------------------------------------------
namespace {
bool g_testsRunning = false;
}

int runDiagramTests(Q9Window window, DiagramTest *table, int count, const char *path, void *argument) {
    // A call made while tests are running returns at once, which also protects the static message
    // buffer from being overwritten.
    if (g_testsRunning || !table) return -1;
    g_testsRunning = true;
    int failed = -1;
    static char message[DIAGRAM_TEST_BUFFER];
    for (int i = 0; i < count; ++i) {
        if (!table[i].enabled || !table[i].test) continue;
        message[0] = 0;
        // Nonzero means failure, and the first failure ends the run; later tests wait for the next
        // call.
        if (table[i].test(message, sizeof message, argument)) {
            message[sizeof message - 1] = 0;
            failed = i;
            break;
        }
    }
    // The option only silences the message box; the index of the failed test is still returned.
    if (failed >= 0 && !optionValue(OPTV_NOINDOOR)) {
        char file[ENV_FILENAME_SIZE], name[ENV_FILENAME_SIZE], folder[ENV_FILENAME_SIZE];
        copyBounded(file, sizeof file, fileNamePart(path ? path : ""));
        copyBounded(name, sizeof name, file);
        // Cuts at the last dot, so "a.b.c" is shown as "a.b" in the title.
        if (char *dot = std::strrchr(name, '.')) *dot = 0;
        copyBounded(folder, sizeof folder, path ? path : "");
        const char *directory = directoryPart(folder);
        char title[512];
        std::snprintf(title, sizeof title, "%s: %s", table[failed].caption ? table[failed].caption : "", name);
        int answer = messageBoxF(
            window, Q9_MB_YESNOCANCEL, title,
            "%s\n\n\n    I diagrammet i filen: \t%s\t\t\n    i katalogen\t\t%s        \n\n\n%s\n\n\n%s",
            table[failed].text ? table[failed].text : "", file, directory, message,
            "\t\t\tJa - fortsätt testa\n\n\t\t\tNej - sluta testa\n\n\t\t\tAvbryt - avbryt programmet\n\n");
        // No switches this test off in the caller's table, so later runs with the same table skip
        // it.
        if (answer == Q9_IDNO) table[failed].enabled = 0;
        if (answer == Q9_IDCANCEL) {
            g_testsRunning = false;
            hostExit(1);
        }
    }
    g_testsRunning = false;
    // The index of the failed test, or -1 when none failed; 0 is therefore a failure of the first
    // test and not success.
    return failed;
}
