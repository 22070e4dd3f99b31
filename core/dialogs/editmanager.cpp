// editmanager.cpp: the table of open text editors and the table of open object dialogs.
#include "dialogs/editmanager.h"
#include "dialogs/editmanager_tables.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "model/properties.h"

// The title of an editor of the object: its kind's bare noun, the first letter upper case,
// ": " and its label.
static char *editorTitle(const Q9Obj *object, char *buffer, int size);

namespace {
const char kFile[] = "editmanager.cpp";

// Entries 0 to g_editorCount - 1 are the live ones, without gaps. Removal moves entries, so an
// index does not identify an editor across a close.
edit_window_entry g_editors[EDIT_WINDOWS_MAX];
int g_editorCount = 0;

struct DialogEntry {
    Q9Window owner;
    Q9Window dialog;
};
DialogEntry g_dialogs[OBJECT_DIALOGS_MAX];
int g_dialogCount = 0;
// Kept apart from g_dialogCount: registering or unregistering a dialog does not change it, only
// raiseOpenObjectDialogs, lowerOpenObjectDialogs and the reset do.
int g_openObjectDialogs = 0;
int g_closingAll = 0;
Q9List *g_memory[3] = {nullptr, nullptr, nullptr};

// These kinds keep description, log and notes in a role record; those of isTextKind keep a single
// text in a text record. The text slots, the changed marks and the budget all branch on this
// split.
bool isRoleKind(int kind) {
    return kind == PIPE_Q9 || kind == PROCESS_Q9 || kind == BORDER_Q9 || kind == STORE_Q9 || kind == RESOURCE_Q9;
}
bool isTextKind(int kind) {
    return kind == EVENT_Q9 || kind == SIGNAL_Q9 || kind == TERMINAL_Q9 || kind == LINK_Q9 || kind == REFERENCE_Q9;
}

// The entry of the copy, the last one when several match; -1 when none does.
int entryOfCopy(const strlist *copy) {
    int found = -1;
    for (int i = 0; i < g_editorCount; ++i)
        if (copy && g_editors[i].copy == copy) found = i;
    return found;
}

// Fills the gap with the last entry, so the order is not kept; taking the last one just shortens
// the table. The index must be that of a live entry.
void takeEntry(int i) { g_editors[i] = g_editors[--g_editorCount]; }

// Room for the copy and the window's own blocks, and still far from the limit.
bool budgetAllows(const strlist *text) {
    // A text of 100 lines asks for 102 blocks, and the reserve comes on top. The sum is made in 64
    // bits so that it cannot overflow.
    const int64_t need = (int64_t)strlist_count(text) + 2;
    return (int64_t)wallocCount() + need + EDIT_BLOCK_RESERVE < WMALLOC_LIMIT;
}

void tooManyEditors() {
    plainMessageBox(nullptr, Q9_MB_TOPMOST | Q9_MB_TASKMODAL, translate("Q9: resursbrist"), "%s",
                    translate("För många öppna editeringsfönster.\nStäng minst ett och försök igen."));
}

// Checks the limits before cloning and lists the entry only once a window exists, so a failed
// opening leaves the table as it was. While make() runs the copy is not listed yet, and
// editCopyObject does not find it.
Q9Obj *openEditor(Q9Window owner, Q9Obj *o, int type, EditorMaker make, void *context) {
    if (!o) return nullptr;
    strlist **slot = objectTextSlot(o, type);
    if (!slot || !*slot) return nullptr;
    if (g_editorCount >= EDIT_WINDOWS_MAX || !budgetAllows(*slot)) {
        tooManyEditors();
        return nullptr;
    }
    strlist *copy = strlist_clone(*slot);
    if (!copy) return nullptr;
    // The copy starts unmarked so that its mark, when finishEditor adds it to the object's, tells
    // of this editor's changes alone.
    strlist_setChanged(copy, 0);
    char title[300];
    editorTitle(o, title, sizeof title);
    Q9Window editor = make ? make(context, owner, copy, type, title) : nullptr;
    // No entry owns the copy yet, so it has to be freed here.
    if (!editor) {
        strlist_free(copy);
        return nullptr;
    }
    g_editors[g_editorCount++] = edit_window_entry{o, copy, owner, editor};
    return o;
}

// The entry goes first, whatever follows; the copy then either becomes the object's text or is
// freed. Storing reads the object, which must still exist, while discarding only hands its pointer
// back.
Q9Obj *finishEditor(strlist *copy, int operation, int type) {
    const int i = entryOfCopy(copy);
    if (i < 0) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    Q9Obj *o = g_editors[i].object;
    takeEntry(i);
    if (operation == EDIT_DISCARD) {
        strlist_free(copy);
        return o;
    }
    // The text kinds keep one text: the copy always replaces the description.
    strlist **slot = isTextKind(o->id) ? objectTextSlot(o, TEXT_DESCRIPTION) : objectTextSlot(o, type);
    int32_t *mark = objectChangedMark(o);
    // Without a place for the text or its mark the copy is freed, since its entry is already gone
    // and nothing else would free it.
    if (!slot || !mark) {
        panic(kFile, __LINE__);
        strlist_free(copy);
        return o;
    }
    // The old list is freed and the slot takes over the copy itself, so pointers to the old list
    // are dead afterwards. The mark is or-ed in: storing an unchanged copy keeps an earlier mark
    // of the object.
    strlist_free(*slot);
    *slot = copy;
    *mark |= copy->changed;
    copy->changed = 0;
    return o;
}
} // namespace

// Gives the address of the list pointer, not the list, so that finishEditor can put another list
// in its place. A text kind asked for log or notes gets NULL without a panic.
strlist **objectTextSlot(Q9Obj *o, int type) {
    if (!o) return nullptr;
    if (type < TEXT_DESCRIPTION || type > TEXT_NOTES) {
        panic(kFile, __LINE__);
        return nullptr;
    }
    if (isRoleKind(o->id)) {
        role_record *r = get_object_properties(o);
        return type == TEXT_DESCRIPTION ? &r->freeText : type == TEXT_LOG ? &r->log : &r->notes;
    }
    if (isTextKind(o->id)) return type == TEXT_DESCRIPTION ? &get_object_text_record(o)->lines : nullptr;
    panic(kFile, __LINE__);
    return nullptr;
}

int32_t *objectChangedMark(Q9Obj *o) {
    if (!o) return nullptr;
    if (isRoleKind(o->id)) return &get_object_properties(o)->changed;
    if (isTextKind(o->id)) return &get_object_text_record(o)->changed;
    return nullptr;
}

// Reading clears the mark, so a second call gives 0 until something marks the object again; call
// it once per notice and keep the value.
int32_t takeChangedMark(Q9Obj *o) {
    int32_t *mark = objectChangedMark(o);
    if (!mark) return 0;
    const int32_t value = *mark;
    *mark = 0;
    return value;
}

char upperLetter(char c) {
    // Where char is signed, letters above 0x7F are negative and would miss the ranges below.
    const unsigned char u = (unsigned char)c;
    if (u >= 'a' && u <= 'z') return (char)(u - 32);
    // Upper case lies 32 below here as in ASCII: 0xE9 becomes 0xC9. The four letters in the switch
    // do not follow that distance.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return (char)(u - 32); // à..þ, not ÷
    switch (u) {
    case 0x9A: return (char)0x8A; // š
    case 0x9C: return (char)0x8C; // œ
    case 0x9E: return (char)0x8E; // ž
    case 0xFF: return (char)0x9F; // ÿ
    default: return c;
    }
}

static char *editorTitle(const Q9Obj *o, char *buffer, int size) {
    if (!buffer || size <= 0) return buffer;
    std::snprintf(buffer, (std::size_t)size, "%s: %s", object_kind_name(o, KIND_NOUN_BARE), get_object_label(o));
    buffer[0] = upperLetter(buffer[0]);
    return buffer;
}

// The operation decides what the second argument must point to: the object for the two openings,
// the listed copy for store and discard. The casts do not check it. make and context matter to
// openings alone.
Q9Obj *editTextWindow(Q9Window owner, void *objectOrCopy, int operation, int type, EditorMaker make,
                      void *context) {
    switch (operation) {
    case EDIT_OPEN:
    case EDIT_OPEN_TOO: return openEditor(owner, static_cast<Q9Obj *>(objectOrCopy), type, make, context);
    case EDIT_STORE:
    case EDIT_DISCARD: return finishEditor(static_cast<strlist *>(objectOrCopy), operation, type);
    default: panic(kFile, __LINE__); return static_cast<Q9Obj *>(objectOrCopy);
    }
}

int copyFitsBudget(const Q9Obj *object) {
    Q9Obj *o = const_cast<Q9Obj *>(object);
    if (!o) return 1;
    // An estimate in blocks: a text kind with a description of 10 lines and 5 attributes needs 64
    // + 12 + 40 = 116.
    int64_t need = 64;
    for (int type = TEXT_DESCRIPTION; type <= TEXT_NOTES; ++type) {
        if (isTextKind(o->id) && type != TEXT_DESCRIPTION) break;
        // Leaves before objectTextSlot, which panics for a kind without texts.
        if (!isRoleKind(o->id) && !isTextKind(o->id)) break;
        strlist **slot = objectTextSlot(o, type);
        if (slot && *slot) need += (*slot)->count + 2;
    }
    if (const Q9List *attributes = getQ9ObjAttr(o)) need += (int64_t)attributes->count * 8;
    if (const role_record *r = isRoleKind(o->id) ? get_object_properties(o) : nullptr) {
        need += strlist_count(r->shortText) + 40; // the summary and the three person lists
        if (r->documentReferences) need += (int64_t)r->documentReferences->count * 8;
    }
    return (int64_t)wallocCount() + need + EDIT_BLOCK_RESERVE < WMALLOC_LIMIT ? 1 : 0;
}

int editWindowCount() { return g_editorCount; }

const edit_window_entry *editWindowEntry(int i) { return i >= 0 && i < g_editorCount ? &g_editors[i] : nullptr; }

Q9Obj *editCopyObject(const strlist *copy) {
    const int i = entryOfCopy(copy);
    return i < 0 ? nullptr : g_editors[i].object;
}

Q9Window find_object_edit_window(const Q9Obj *o) {
    Q9Window found = nullptr;
    for (int i = 0; o && i < g_editorCount; ++i)
        if (g_editors[i].object == o) found = g_editors[i].editor;
    return found;
}

// With editors A, B and C of one owner, closing A moves C into slot 0, so the slot advances only
// past another owner's entry or a refused close.
int closeEditWindowsOf(Q9Window owner, void (*close)(Q9Window)) {
    int sent = 0;
    // Fixed before the first close, so the walk ends even if the table changes under it.
    const int steps = g_editorCount;
    int slot = 0;
    for (int step = 0; step < steps && slot < g_editorCount; ++step) {
        if (g_editors[slot].owner != owner) {
            ++slot;
            continue;
        }
        // Read before the close, which may put another entry in this slot; the comparison
        // afterwards needs the old window.
        const Q9Window editor = g_editors[slot].editor;
        close(editor);
        ++sent;
        // Still there: its close was refused, the next slot comes.
        if (slot < g_editorCount && g_editors[slot].editor == editor) ++slot;
    }
    return sent;
}

// The index advances after each call, so show() must not take entries out: the one moved into the
// gap would be skipped.
int eachEditWindow(Q9Window owner, void (*show)(Q9Window, int), int on) {
    int touched = 0;
    for (int i = 0; i < g_editorCount; ++i)
        if (!owner || g_editors[i].owner == owner) {
            show(g_editors[i].editor, on);
            ++touched;
        }
    return touched;
}

// Gives 0 when the table is full, and the dialog is then not listed. Duplicates are not looked
// for: a dialog registered twice needs two unregister calls.
int register_object_dialog(Q9Window owner, Q9Window dialog) {
    if (g_dialogCount >= OBJECT_DIALOGS_MAX) return 0;
    g_dialogs[g_dialogCount++] = DialogEntry{owner, dialog};
    return 1;
}

Q9Window unregister_object_dialog(Q9Window dialog) {
    for (int i = 0; i < g_dialogCount; ++i)
        if (g_dialogs[i].dialog == dialog) {
            g_dialogs[i] = g_dialogs[--g_dialogCount];
            return dialog;
        }
    return nullptr;
}

Q9Window object_dialog_closed(Q9Window dialog) { return unregister_object_dialog(dialog); }

// Start with *index at 0 and pass it back unchanged for the next one; a negative index counts as
// 0. Taking an entry out between calls moves the last one into its slot, so the caller has to step
// back then.
Q9Window nextObjectDialog(Q9Window owner, int *index) {
    if (!index) return nullptr;
    for (int i = *index < 0 ? 0 : *index; i < g_dialogCount; ++i)
        if (!owner || g_dialogs[i].owner == owner) {
            *index = i + 1;
            return g_dialogs[i].dialog;
        }
    *index = g_dialogCount;
    return nullptr;
}

int objectDialogCount() { return g_dialogCount; }
int objectDialogsFull() { return g_dialogCount >= OBJECT_DIALOGS_MAX; }

Q9Window objectDialogOwner(Q9Window dialog) {
    for (int i = 0; i < g_dialogCount; ++i)
        if (g_dialogs[i].dialog == dialog) return g_dialogs[i].owner;
    return nullptr;
}

int closeObjectDialogsOf(Q9Window owner, void (*close)(Q9Window)) {
    // Up while close() runs, so that code reached from there can ask closingAllObjectDialogs. It
    // ends at 0 whatever it was before.
    g_closingAll = 1;
    int closed = 0, index = 0;
    // Each pass takes one dialog out, so the walk ends.
    for (int guard = 0; guard <= OBJECT_DIALOGS_MAX; ++guard) {
        Q9Window dialog = nextObjectDialog(owner, &index);
        if (!dialog) break;
        close(dialog);
        ++closed;
        // Finds nothing when close() already unregistered the dialog; otherwise it takes the entry
        // out, so the next pass does not meet it again.
        unregister_object_dialog(dialog);
        --index; // the slot holds the former last entry now
    }
    g_closingAll = 0;
    return closed;
}

int eachObjectDialog(Q9Window owner, void (*show)(Q9Window, int), int on) {
    int touched = 0, index = 0;
    while (Q9Window dialog = nextObjectDialog(owner, &index)) {
        show(dialog, on);
        ++touched;
    }
    return touched;
}

int openObjectDialogs() { return g_openObjectDialogs; }
void raiseOpenObjectDialogs() { ++g_openObjectDialogs; }
void lowerOpenObjectDialogs() {
    // Stops at 0, so a lowering without a matching raise does not make the count negative.
    if (g_openObjectDialogs > 0) --g_openObjectDialogs;
}
int closingAllObjectDialogs() { return g_closingAll; }
void setClosingAllObjectDialogs(int on) { g_closingAll = on ? 1 : 0; }

// Creates only the lists that do not exist, so a repeated call keeps the remembered ones.
void initDialogMemory() {
    for (Q9List *&l : g_memory)
        if (!l) l = lons_create(10);
}

void freeDialogMemory() {
    for (Q9List *&l : g_memory) {
        if (l) lons_freeDeep(l);
        // Cleared so that a second call frees nothing twice and initDialogMemory can create the
        // lists again.
        l = nullptr;
    }
}

int dialogMemoryLists() {
    int n = 0;
    for (Q9List *l : g_memory) n += l ? 1 : 0;
    return n;
}

void resetEditManager() {
    // Listed copies belong to their entries and go with them. The windows are not closed, and the
    // dialog memory stays.
    for (int i = 0; i < g_editorCount; ++i) strlist_free(g_editors[i].copy);
    g_editorCount = 0;
    g_dialogCount = 0;
    g_openObjectDialogs = 0;
    g_closingAll = 0;
}
