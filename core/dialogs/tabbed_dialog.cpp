// tabbed_dialog.cpp: the tabbed property window's rules over plain values.
#include "dialogs/tabbed_dialog.h"

#include <cstdio>
#include <cstring>

#include "dialogs/child_notice.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "items/article_tree.h"
#include "items/product_iface.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"

namespace {
// Works out which pages and captions a kind gets, where controls and pictures go, which text
// buttons can be used, and how the working copy goes back into its source. It keeps no state
// between calls and draws nothing. On OK, prepareTabbedCommit has to run before commitTabbedCopy,
// because it compares the copy with the source and the assignment ends that difference.
// releaseCopyArticles then finds no tree after a flow's commit, but still has one to give back
// when the commit was refused or never made.
const char kFile[] = "tabbed_dialog.cpp";

// Shown as they stand, the blanks included.
const char kCaptions[TAB_PAGES][TAB_CAPTION_SIZE] = {" Egenskaper ", " Attribut ",      " Ägare ",          " Ansvarig ",
                                                     " Service ",    " Inställningar ", " Flödesinnehåll "};

// Saturates instead of wrapping, so callers do their sums in 64 bits and narrow only the result.
int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v; }

// Reduces a status word to set or clear, so a change from 1 to 2 is no change.
bool word(int32_t value) { return value != 0; }
} // namespace

int isTabbedDialogKind(const Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    case PROCESS_Q9:
    case BORDER_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: return 1;
    case PIPE_Q9: return static_cast<const Pipe *>(o)->avancerat != 0;
    default: return 0;
    }
}

int tabPageCount(const Q9Obj *o) {
    if (!o) return 0;
    switch (o->id) {
    // The avancerat flag is not tested here: a flow without it still counts seven pages, and
    // isTabbedDialogKind is what turns it away.
    case PIPE_Q9: return TAB_PAGES;
    case PROCESS_Q9:
    case BORDER_Q9:
    case STORE_Q9:
    case RESOURCE_Q9: return TAB_PAGE_OPTIONS + 1; // no content page
    default: return 0;
    }
}

const char *tabCaption(const Q9Obj *o, int index) {
    // The count is 0 for a null object, so this test also guards the reads of o->id below.
    if (index < 0 || index >= tabPageCount(o)) return nullptr;
    if (index == TAB_PAGE_SERVICE && o->id == BORDER_Q9) return translate("Författare");
    return kCaptions[index];
}

void info_setChanged(role_record *record, int32_t value) {
    if (record) record->changed = value;
}

// The range test comes before the shift, since n = 0 would shift by -1, which is undefined. Layer
// 3 gives 1 << 2 = 4.
uint32_t setLayerBit(uint32_t mask, int n) { return n >= 1 && n <= 8 ? mask | (1u << (n - 1)) : mask; }
uint32_t clearLayerBit(uint32_t mask, int n) { return n >= 1 && n <= 8 ? mask & ~(1u << (n - 1)) : mask; }
int testLayerBit(uint32_t mask, int n) { return n >= 1 && n <= 8 ? (int)((mask >> (n - 1)) & 1u) : 0; }

// ---- size and places ------------------------------------------------------------------------
TabSize tabbedDialogSize(const Env *env) {
    // The drawing area is the back buffer (screen-sized), not the diagram's extent (four times that).
    if (!env) return TabSize{800, 600};
    // The product is taken in 64 bits before dividing: a width of 1366 gives 4098 / 4 = 1024.
    return TabSize{(int32_t)((int64_t)env->screenWidth * 3 / 4), (int32_t)((int64_t)env->screenHeight * 3 / 4)};
}

Q9Rect fitWindowInto(Q9Rect w, Q9Rect area) {
    const int64_t areaW = (int64_t)area.right - area.left, areaH = (int64_t)area.bottom - area.top;
    int64_t width = (int64_t)w.right - w.left, height = (int64_t)w.bottom - w.top;
    // The size is cut before the position is worked out, because the shifts below use the final
    // width and height.
    if (width > areaW) width = areaW;
    if (height > areaH) height = areaH;
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    int64_t left = w.left, top = w.top;
    // Right and bottom are pulled in first, left and top last, so the upper left corner wins if
    // both cannot hold. A window from 700 to 1100 in an area from 0 to 1000 keeps its width of 400
    // and moves to 600.
    if (left + width > area.right) left = area.right - width;
    if (top + height > area.bottom) top = area.bottom - height;
    if (left < area.left) left = area.left;
    if (top < area.top) top = area.top;
    return Q9Rect{clamp32(left), clamp32(top), clamp32(left + width), clamp32(top + height)};
}

// For 900 x 600 the tab spans 10 to 580 across, OK 760 to 820, Avbryt 830 to 890, and the frame
// starts at 890 * 65 / 100 + 12 = 590, ten pixels right of the tab.
TabbedLayout tabbedLayout(int32_t W, int32_t H) {
    TabbedLayout l{};
    l.tab = Q9Rect{10, 10, 10 + 2 * W / 3 - 30, 10 + H - 20};
    l.ok = Q9Rect{W - 140, H - 40, W - 80, H - 10};
    l.cancel = Q9Rect{W - 70, H - 40, W - 10, H - 10};
    l.frame = Q9Rect{clamp32(((int64_t)W - 10) * 65 / 100 + 12), 12, W - 14, H - 194};
    return l;
}

PicturePlace framePicturePlace(Q9Rect f, int32_t bw, int32_t bh, int hasPicture) {
    PicturePlace p{};
    const int64_t fw = (int64_t)f.right - f.left, fh = (int64_t)f.bottom - f.top;
    if (!hasPicture) {
        p.x = f.left;
        p.y = f.top;
        p.edge = f;
        return p;
    }
    // A picture that fits is centred, one that is too large starts at the frame's edge and is cut
    // at its far side. Each axis is decided alone: in a frame from 590 to 886, a width of 200
    // starts at 638, while 400 starts at 590 and shows 296.
    const int64_t x = bw <= fw ? f.left + (fw - bw) / 2 : f.left;
    const int64_t y = bh <= fh ? f.top + (fh - bh) / 2 : f.top;
    p.x = clamp32(x);
    p.y = clamp32(y);
    p.width = clamp32(bw < fw ? bw : fw);
    p.height = clamp32(bh < fh ? bh : fh);
    // An inverted frame or a negative picture size would otherwise give a negative extent.
    if (p.width < 0) p.width = 0;
    if (p.height < 0) p.height = 0;
    p.edge = Q9Rect{p.x - 2, p.y - 2, clamp32((int64_t)p.x + p.width), clamp32((int64_t)p.y + p.height)};
    return p;
}

PicturePlace personPicturePlace(int32_t bw, int32_t bh, int hasPicture) {
    PicturePlace p{};
    p.x = 355;
    p.y = 175;
    if (!hasPicture) {
        // This is the edge a full 70 x 95 picture would get: 355 + 70 = 425 and 175 + 95 = 270.
        p.edge = Q9Rect{353, 173, 425, 270};
        return p;
    }
    // Smaller pictures stay at the box's upper left corner and the edge shrinks with them; nothing
    // is centred here.
    p.width = bw < 70 ? (bw < 0 ? 0 : bw) : 70;
    p.height = bh < 95 ? (bh < 0 ? 0 : bh) : 95;
    p.edge = Q9Rect{353, 173, 355 + p.width, 175 + p.height};
    return p;
}

// ---- modes and text buttons -----------------------------------------------------------------
int32_t diagramModeWord(const Q9Obj *border, int mode) {
    // Indexed by the MODE_ values, so the order must follow that enum; the range test below has to
    // precede the lookup.
    static const int kWords[3] = {BORDER_PLANNING, BORDER_PROJECT, BORDER_PRODUCTION};
    if (mode < 0 || mode > 2) {
        panic(kFile, __LINE__);
        return 0;
    }
    if (!border || border->id != BORDER_Q9) return 0;
    return static_cast<const Border *>(border)->props.status[kWords[mode]];
}

namespace {
// The three words are independent and several may be set at once, so the callers decide which
// takes precedence.
struct Modes {
    bool planning, project, production;
};
Modes modesOf(const Q9Obj *border) {
    return Modes{word(diagramModeWord(border, MODE_PLANNING)), word(diagramModeWord(border, MODE_PROJECT)),
                 word(diagramModeWord(border, MODE_PRODUCTION))};
}
} // namespace

TextButtons textButtonStates(const Q9Obj *border, int32_t descriptionLines, int32_t noteLines, int editType) {
    TextButtons b{1, 1, 1};
    const Modes m = modesOf(border);
    // Planering or Projekt outranks Produktion: with either set, the line counts do not matter.
    if (m.planning || m.project) {
        b.log = 0;
    } else if (m.production) {
        if (descriptionLines <= 0) b.description = 0;
        if (noteLines <= 0) b.notes = 0;
    }
    // An open editor can only take a button away, whatever the mode gave. In Produktion alone with
    // 0 description lines, 3 note lines and editType 2, only log stays 1.
    if (editType & TEXT_BUTTON_DESCRIPTION) b.description = 0;
    if (editType & TEXT_BUTTON_NOTES) b.notes = 0;
    if (editType & TEXT_BUTTON_LOG) b.log = 0;
    return b;
}

int textButtonUsable(const Q9Obj *border, int kind, int32_t descriptionLines, int32_t noteLines) {
    const Modes m = modesOf(border);
    // Same precedence as the else branch in textButtonStates; keep the two in step. Open editors
    // are not considered here.
    const bool onlyProduction = m.production && !m.planning && !m.project;
    switch (kind) {
    case TEXT_BUTTON_DESCRIPTION: return !(onlyProduction && descriptionLines <= 0);
    case TEXT_BUTTON_NOTES: return !(onlyProduction && noteLines <= 0);
    case TEXT_BUTTON_LOG: return !m.planning && !m.project;
    default: panic(kFile, __LINE__); return -1;
    }
}

int32_t shownLineCount(const strlist *text) {
    if (!text || text->count <= 0) return 0;
    // Only a single line is looked at for being blank; two empty lines still count as 2.
    if (text->count == 1) {
        const char *only = text->items[0];
        if (!only || !*only || std::strcmp(only, "\n") == 0) return 0;
    }
    return text->count;
}

// ---- time texts -----------------------------------------------------------------------------
char *changedText(char *buffer, std::size_t size, int64_t stamp) {
    if (!buffer || !size) return buffer;
    std::snprintf(buffer, size, "%s", translate("Senast ändrad: "));
    struct tm parts {};
    if (!stampLocalTime(stamp, &parts)) return buffer;
    char date[128];
    formatSwedishDateTime(date, sizeof date, &parts);
    // snprintf has ended the text within size, so used is below size and the remainder passed on
    // is at least 1.
    const std::size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, size - used, "%s", date);
    return buffer;
}

char *logEntryStamp(char *buffer, std::size_t size, const Q9LocalTime &n) {
    // Precision 2 pads but does not cut: 2024, 3, 5, 7, 9 gives "2024-03-05 07:09:".
    if (buffer && size) std::snprintf(buffer, size, "%.2d-%.2d-%.2d %.2d:%.2d%c", n.year, n.month, n.day, n.hour, n.minute, ':');
    return buffer;
}

int32_t stampNow() { return clamp32((int64_t)std::time(nullptr)); }

// ---- OK, Avbryt, close ----------------------------------------------------------------------
int tabbedCommitAllowed(const role_record *r) { return r && (r->layers & 0xFFu) != 0; }

void prepareTabbedCommit(Q9Obj *copy, const Q9Obj *source, int versionFieldModified) {
    // Equal ids are what make the paired casts below valid.
    if (!copy || !source || copy->id != source->id) return;
    if (copy->id == BORDER_Q9) {
        Border *c = static_cast<Border *>(copy);
        const Border *s = static_cast<const Border *>(source);
        if (c->props.status[BORDER_VERSION_MAJOR] != s->props.status[BORDER_VERSION_MAJOR] ||
            c->props.status[BORDER_VERSION_MINOR] != s->props.status[BORDER_VERSION_MINOR] || versionFieldModified)
            c->versionChanged = 1;
    } else if (copy->id == PROCESS_Q9) {
        Process *c = static_cast<Process *>(copy);
        const Process *s = static_cast<const Process *>(source);
        const bool now = word(c->props.status[PROCESS_AUTOMATIC]);
        // Compared as set or clear, so the process is resized only when the state really flips,
        // and not again on each OK.
        if (now != word(s->props.status[PROCESS_AUTOMATIC])) {
            if (now)
                narrowProcess(c);
            else
                widenProcess(c);
        }
    }
}

int commitTabbedCopy(Q9Obj *source, Q9Obj *copy, const Env *env) {
    if (!source || !copy || source->id != copy->id) return 0;
    // A refusal returns before anything is assigned, so the copy keeps its article tree and the
    // caller still has to release it.
    if (env && !diagramHolds(env, source)) return 0;
    assign_object(source, copy);
    // Without this, releaseCopyArticles would give back the reference that the source now relies
    // on.
    if (copy->id == PIPE_Q9) static_cast<Pipe *>(copy)->articles = nullptr; // the source holds it now
    return 1;
}

void passRuntimeFlags(Q9Obj *source, const Q9Obj *copy) {
    if (!source || !copy) return;
    // The text template travels only together with the flag; when the flag is clear the source
    // keeps both its own values.
    if (isRuntimeUpdated(copy)) {
        setRuntimeUpdated(source, 1);
        setTextTemplate(source, getTextTemplate(copy));
    }
}

void releaseCopyArticles(Q9Obj *copy, const Q9Obj *source) {
    if (!copy || copy->id != PIPE_Q9) return;
    Pipe *flow = static_cast<Pipe *>(copy);
    product_record *tree = flow->articles;
    if (!tree) return;
    // Cleared before the release, so a second call stops at the null test instead of giving the
    // reference back twice.
    flow->articles = nullptr;
    // A missing source, or one of another kind, counts as not sharing, and the tree then goes
    // through releaseProduct.
    const bool shared = source && source->id == PIPE_Q9 && static_cast<const Pipe *>(source)->articles == tree;
    if (shared)
        articleTreeRelease(tree);
    else
        releaseProduct(tree);
}
