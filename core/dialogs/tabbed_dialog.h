// tabbed_dialog.h: the rules of the tabbed property window of the kinds with a role record (a
// flow with "Avancerat", a process, the diagram, a store, a resource) over plain values: its
// pages and captions, its size and the places of its own controls, the pictures it draws, the
// development modes that steer the text buttons, the texts of its time stamps, and what OK,
// Avbryt and the close box do with the working copy. The pages' own rules are in tab_pages.h
// and tab_content.h; the window is the front end's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "host.h"
#include "q9types.h"

struct Env;
struct Q9Obj;
struct role_record;
struct strlist;

enum {
    TAB_PAGE_PROPERTY = 0,
    TAB_PAGE_ATTRIBUTE = 1,
    TAB_PAGE_OWNER = 2,
    TAB_PAGE_RESPONSIBLE = 3,
    TAB_PAGE_SERVICE = 4,
    TAB_PAGE_OPTIONS = 5,
    TAB_PAGE_CONTENT = 6,
    TAB_PAGES = 7,
    TAB_CAPTION_SIZE = 41,
};

// ---- kinds, pages, the record's words -------------------------------------------------------
// The five kinds the window is made for (a flow only with its "Avancerat" flag).
int isTabbedDialogKind(const Q9Obj *object);
// 7 for a flow, 6 for the other four kinds, 0 for any other.
int tabPageCount(const Q9Obj *object);
// The caption of tab i as the tab shows it: the table's text with its blanks, not translated,
// except "Författare" (translated) on the diagram's page 4. NULL for a page the kind lacks.
const char *tabCaption(const Q9Obj *object, int index);
// The second word of the window's record is its changed word; the attribute panel sets it here.
void info_setChanged(role_record *record, int32_t value);

// Bit n - 1 of the mask for layer n = 1..8; another n leaves the mask as it is (test: 0).
uint32_t setLayerBit(uint32_t mask, int n);
uint32_t clearLayerBit(uint32_t mask, int n);
int testLayerBit(uint32_t mask, int n);

// ---- size and places ------------------------------------------------------------------------
struct TabSize {
    int32_t width, height;
};
// Three quarters of the diagram's drawing area, each truncated; 800 x 600 without an Env.
TabSize tabbedDialogSize(const Env *env);
// The window's rectangle moved and, when it is larger, cut down into the area, so that all of
// it (OK and Avbryt at its lower right) can be reached.
Q9Rect fitWindowInto(Q9Rect window, Q9Rect area);

// The places of the window's own controls in a client area of W x H.
struct TabbedLayout {
    Q9Rect tab, ok, cancel; // left, top, right, bottom
    Q9Rect frame;           // the picture frame
};
TabbedLayout tabbedLayout(int32_t width, int32_t height);

// Where a picture of bw x bh goes: drawn at (x, y) with width x height pixels of it, and the
// sunken edge around it; without a picture only the edge, around the frame (the person pages:
// around their fixed box).
struct PicturePlace {
    int32_t x, y, width, height;
    Q9Rect edge;
};
PicturePlace framePicturePlace(Q9Rect frame, int32_t bw, int32_t bh, int hasPicture);
PicturePlace personPicturePlace(int32_t bw, int32_t bh, int hasPicture);

// ---- development modes and the text buttons ------------------------------------------------
enum { MODE_PLANNING = 0, MODE_PROJECT = 1, MODE_PRODUCTION = 2 };
// The diagram object's mode word (Planering status 5, Projekt 3, Produktion 4); another mode
// panics and gives 0, as does a missing diagram object.
int32_t diagramModeWord(const Q9Obj *border, int mode);
// The text kinds of the three buttons and their bits in the window's "EditType".
enum { TEXT_BUTTON_DESCRIPTION = 1, TEXT_BUTTON_NOTES = 2, TEXT_BUTTON_LOG = 4 };
struct TextButtons {
    int description, notes, log; // 1 usable
};
// The buttons as the page makes them: Logg not in Planering or Projekt; in Produktion (and in
// neither of the others) Beskrivning and Anteckningar not without lines; none while an editor
// of its kind from this window is open.
TextButtons textButtonStates(const Q9Obj *border, int32_t descriptionLines, int32_t noteLines, int editType);
// Whether the button of the kind (1, 2 or 4) becomes usable again when its editor closed; -1
// (and a panic) for another kind.
int textButtonUsable(const Q9Obj *border, int kind, int32_t descriptionLines, int32_t noteLines);
// The line count the page paints ("Rader: %d"), 0 for a text it leaves out: none, no line, or one
// line that is empty or a lone line feed.
int32_t shownLineCount(const strlist *text);

// ---- time texts -----------------------------------------------------------------------------
// "Senast ändrad: " and, when the stamp has a local time, the date in the Swedish format.
char *changedText(char *buffer, std::size_t size, int64_t stamp);
// The log's new entry: "YYYY-MM-DD hh:mm:" of the local time (the year with all its digits).
char *logEntryStamp(char *buffer, std::size_t size, const Q9LocalTime &now);
// Seconds since 1970 as the record's 32-bit words hold them (saturated).
int32_t stampNow();

// ---- OK, Avbryt, close ----------------------------------------------------------------------
// 1 when OK may commit: the copy belongs to a layer.
int tabbedCommitAllowed(const role_record *copyRecord);
// What OK does before the commit: the diagram's version-changed flag when its version differs
// from the source's or the field was edited; a process narrowed or widened when its "Automatisk"
// word changed. The copy is then assigned into the source.
void prepareTabbedCommit(Q9Obj *copy, const Q9Obj *source, int versionFieldModified);
// Commits the copy into the source (when the source's diagram still holds it; an Env of NULL
// skips that test). The copy's reference on its article tree passes to the source then. 1 when
// assigned.
int commitTabbedCopy(Q9Obj *source, Q9Obj *copy, const Env *env);
// Close with nothing changed: the source takes the copy's runtime-updated flag (when set) and
// its text-template flag.
void passRuntimeFlags(Q9Obj *source, const Q9Obj *copy);
// The copy's reference on its article tree is given back (a flow only): a tree the source does
// not hold is released, freed when that was its last reference. The copy no longer names it.
void releaseCopyArticles(Q9Obj *copy, const Q9Obj *source);
