// child_rmenu.cpp: the context menus of a diagram window and their status help.
#include "win/window/child_rmenu.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "list/alloc.h"
#include "list/list.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "model/object_utility.h"
#include "window/hittest.h"
#include "window/menuhelp.h"
#include "win/wtext.h"
#include "win/frame/menu.h"
#include "win/frame/window_order.h"

// Prepares and shows the context menu of the current object, handles its background colour and
// supplies help texts for menu entries. loadContextMenus must run first: it stores each popup as a
// window property, where the other functions look it up by name. rmenu_child then finds the table
// row for the object's kind, and buildObjectMenu adapts the stored popup to the object's present
// state before it is tracked. The popups are reused from one showing to the next, so each build
// has to set again what an earlier one changed. releaseContextMenus frees the submenus that were
// created along the way.
int colourDialogOpen = 0;
int descriptionEditorOpening = 0;

namespace {
// buildObjectMenu, then tracks the menu at the last cursor point; 1 when it was shown.
int showObjectMenu(int marked, const char *name, Env *env);
void restrictObjectMenu(HWND window, const char *name, Q9Obj *object, Env *env);
void fillReferenceMenus(HMENU menu, Env *env);

void fillDocRefMenu(HMENU menu, HWND window, Q9Obj *object);
void clearReferenceMenus(HMENU subMenu, Env *env);

// Names with their objTab indexes, sorted by byte comparison on the way in.
void buildReferenceSubmenu(HMENU subMenu, int base, const char *const *names, const int *indexes, int count,
                           Env *env);
} // namespace

// The dialog is called through this pointer, so another function with the same signature can take
// its place.
BOOL(WINAPI *chooseColourDialog)(CHOOSECOLORW *) = ChooseColorW;

namespace {

// One row for each kind that has a context menu, searched by kindMenuOf. A zero command means the
// kind lacks that entry, and a mark position of -1 means it cannot be marked. The LINK_Q9 row, for
// instance, has its mark entry at position 4 but zeros for colour and document references, so
// fillDocRefMenu returns at once for a link.
const KindMenu kKindMenus[] = {
    {BORDER_Q9, "IdleMenu", CM_DIAGRAM_DETAILS, CM_DIAGRAM_SUMMARY, CM_DIAGRAM_DESCRIPTION, 0, -1,
     0, CM_DIAGRAM_CENTRE, 0, CM_DIAGRAM_DOCREFS, 0, 0},
    {PIPE_Q9, "InpipeMenu", CM_FLOW_DETAILS, CM_FLOW_SUMMARY, CM_FLOW_DESCRIPTION, CM_FLOW_MARK, 6,
     CM_FLOW_DELETE, CM_FLOW_CENTRE, 0, CM_FLOW_DOCREFS, OUTPIPE_FSM, INPIPE_FSM},
    {PROCESS_Q9, "InrectMenu", CM_PROCESS_DETAILS, CM_PROCESS_SUMMARY, CM_PROCESS_DESCRIPTION, CM_PROCESS_MARK, 6,
     CM_PROCESS_DELETE, CM_PROCESS_CENTRE, CM_PROCESS_COLOUR, CM_PROCESS_DOCREFS, OUTRECT_FSM, INRECT_FSM},
    {EVENT_Q9, "IneventMenu", CM_EVENT_DETAILS, CM_EVENT_SUMMARY, CM_EVENT_DESCRIPTION, CM_EVENT_MARK, 4,
     CM_EVENT_DELETE, CM_EVENT_CENTRE, CM_EVENT_COLOUR, 0, OUTEVENT_FSM, INEVENT_FSM},
    {SIGNAL_Q9, "InsignalMenu", CM_SIGNAL_DETAILS, CM_SIGNAL_SUMMARY, CM_SIGNAL_DESCRIPTION, CM_SIGNAL_MARK, 4,
     CM_SIGNAL_DELETE, CM_SIGNAL_CENTRE, 0, 0, OUTSIGNAL_FSM, INSIGNAL_FSM},
    {STORE_Q9, "InstoreMenu", CM_STORE_DETAILS, CM_STORE_SUMMARY, CM_STORE_DESCRIPTION, CM_STORE_MARK, 6,
     CM_STORE_DELETE, CM_STORE_CENTRE, CM_STORE_COLOUR, CM_STORE_DOCREFS, OUTSTORE_FSM, INSTORE_FSM},
    {TERMINAL_Q9, "InterminalMenu", CM_TERMINAL_DETAILS, CM_TERMINAL_SUMMARY, CM_TERMINAL_DESCRIPTION, CM_TERMINAL_MARK, 4,
     CM_TERMINAL_DELETE, CM_TERMINAL_CENTRE, CM_TERMINAL_COLOUR, 0, OUTTERMINAL_FSM, INTERMINAL_FSM},
    {RESOURCE_Q9, "InresourceMenu", CM_RESOURCE_DETAILS, CM_RESOURCE_SUMMARY, CM_RESOURCE_DESCRIPTION, CM_RESOURCE_MARK, 6,
     CM_RESOURCE_DELETE, CM_RESOURCE_CENTRE, CM_RESOURCE_COLOUR, CM_RESOURCE_DOCREFS, OUTRESOURCE_FSM, INRESOURCE_FSM},
    {LINK_Q9, "InlinkMenu", CM_LINK_DETAILS, CM_LINK_SUMMARY, CM_LINK_DESCRIPTION, CM_LINK_MARK, 4,
     CM_LINK_DELETE, CM_LINK_CENTRE, 0, 0, OUTLINK_FSM, INLINK_FSM},
    {REFERENCE_Q9, "InreferenceMenu", CM_REFERENCE_DETAILS, CM_REFERENCE_SUMMARY, CM_REFERENCE_DESCRIPTION, CM_REFERENCE_MARK, 4,
     CM_REFERENCE_DELETE, CM_REFERENCE_CENTRE, CM_REFERENCE_COLOUR, 0, OUTREFERENCE_FSM, INREFERENCE_FSM},
};

HWND windowOf(const Env *env) { return env ? (HWND)env->hwnd : nullptr; }

void enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }
void enableAt(HMENU menu, UINT position, bool on) {
    EnableMenuItem(menu, position, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}

// Inserting at the current item count puts the entry last. The data is stored as the bare value,
// so a caller that passes a pointer must see to it that the memory is freed before the menu goes.
void appendEntry(HMENU popup, UINT id, const char *text, ULONG_PTR data) {
    std::wstring w = toWide(text);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE;
    info.wID = id;
    info.fState = MFS_ENABLED;
    info.dwItemData = data;
    info.dwTypeData = const_cast<wchar_t *>(w.c_str());
    InsertMenuItemW(popup, GetMenuItemCount(popup), TRUE, &info);
}

// Document-reference popups own copies of their targets as item data.
void freeDocRefPopup(HMENU popup) {
    // The IsMenu test lets callers pass a null handle or one whose menu is already gone.
    if (!popup || !IsMenu(popup)) return;
    int n = GetMenuItemCount(popup);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        if (GetMenuItemInfoW(popup, i, TRUE, &info) && info.dwItemData) wfree((void *)info.dwItemData);
    }
    // Destroying a menu does not free its item data, and the data cannot be read afterwards, so
    // this comes after the loop.
    DestroyMenu(popup);
}

void setMenuProperty(HWND window, const char *name, HMENU menu) {
    std::wstring w = toWide(name);
    if (menu) SetPropW(window, w.c_str(), (HANDLE)menu);
    else RemovePropW(window, w.c_str());
}

HMENU menuPropertyOf(HWND window, const char *name) {
    HMENU menu = window && name ? (HMENU)GetPropW(window, toWide(name).c_str()) : nullptr;
    // A property may outlive its menu, so a handle that no longer names a menu is reported as
    // absent.
    return menu && IsMenu(menu) ? menu : nullptr;
}

// 1 when the popup is the document-reference submenu of one of the window's context menus.
bool docRefPopupAttached(HWND window, HMENU popup) {
    // These are the five menus whose rows in kKindMenus have a document-reference base. A kind
    // that gains one must be added here too, or its popup could be freed while its menu still
    // shows it.
    for (const char *name : {"IdleMenu", "InpipeMenu", "InrectMenu", "InstoreMenu", "InresourceMenu"}) {
        HMENU menu = menuPropertyOf(window, name);
        if (menu && GetSubMenu(menu, RMENU_DOCREF_POSITION) == popup) return true;
    }
    return false;
}

// The text of the note as one menu line.
std::string noteEntryText(const TextNote *note) {
    char text[1024];
    textNoteText(note, text, sizeof text);
    // Line breaks and tabs would upset the menu line, a tab being the separator before the
    // shortcut text. The cast keeps bytes above 127 from counting as negative and being blanked.
    for (char *p = text; *p; ++p)
        if ((unsigned char)*p < ' ') *p = ' ';
    std::string s = text;
    if (s.size() > 80) s.resize(80);
    return s;
}

// Callback for MenuHelpQuery: the context is the menu handle given in menuItemHelpText. It returns
// 0 and leaves the buffer alone when there is no menu or the entry has no text.
int entryTextOf(void *context, unsigned id, char *buffer, int size) {
    HMENU menu = (HMENU)context;
    wchar_t text[256];
    if (!menu || GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND) <= 0) return 0;
    std::snprintf(buffer, (std::size_t)size, "%s", fromWide(text).c_str());
    return 1;
}

} // namespace

const char *const contextMenuNames[19] = {
    "IdleMenu", "IneventMenu", "InlinkMenu", "InpipeMenu", "InrectMenu", "InreferenceMenu", "InresourceMenu",
    "InsignalMenu", "InstoreMenu", "InterminalMenu", "EventmarkMenu", "LinkmarkMenu", "PipemarkMenu", "RefmarkMenu",
    "ResourcemarkMenu", "RectmarkMenu", "SignalmarkMenu", "StoremarkMenu", "TerminalmarkMenu",
};

// A menu that fails to load is skipped and the rest are still loaded; the result is 1 only when
// all of them were found. Later lookups of a skipped menu give null, and buildObjectMenu then
// returns null as well.
int loadContextMenus(HWND window, HINSTANCE module, const Env *env) {
    int all = 1;
    for (const char *name : contextMenuNames) {
        HMENU bar = LoadMenuW(module, toWide(name).c_str());
        HMENU popup = bar ? GetSubMenu(bar, 0) : nullptr;
        if (!popup) {
            all = 0;
            if (bar) DestroyMenu(bar);
            continue;
        }
        // Keep the popup, drop the bar around it.
        RemoveMenu(bar, 0, MF_BYPOSITION);
        // DestroyMenu takes attached submenus with it, so the popup had to be removed from the bar
        // before this.
        DestroyMenu(bar);
        setMenuProperty(window, name, popup);
    }
    if (HMENU idle = menuPropertyOf(window, "IdleMenu"))
        CheckMenuItem(idle, CM_CONFIRM_DELETE, MF_BYCOMMAND | (env && env->askBeforeDelete == 1 ? MF_CHECKED : MF_UNCHECKED));
    return all;
}

void releaseContextMenus(HWND window) {
    HMENU docRefs = menuPropertyOf(window, "OpenDocRef");
    RemovePropW(window, L"OpenDocRef");
    // The document-reference popups own their targets: detached and freed here.
    bool docRefsAttached = false;
    // Each document-reference popup is replaced by an empty one before it is freed, so the context
    // menu is never left pointing at a destroyed submenu.
    for (const KindMenu &k : kKindMenus) {
        HMENU menu = menuPropertyOf(window, k.property);
        HMENU sub = menu && k.docRefBase ? GetSubMenu(menu, RMENU_DOCREF_POSITION) : nullptr;
        if (!sub) continue;
        if (sub == docRefs) docRefsAttached = true;
        setMenuEntrySubmenu(menu, RMENU_DOCREF_POSITION, CreatePopupMenu());
        freeDocRefPopup(sub);
    }
    // The popup in the property is often the one a menu showed, and then the loop has freed it
    // already. It is freed here only if no menu had it attached.
    if (docRefs && !docRefsAttached) freeDocRefPopup(docRefs);
    // The other dynamic popups go with their menus while attached; detached ones go here.
    for (const char *name : {"popUpInref", "popUpOutref", "EditNote"}) {
        HMENU popup = menuPropertyOf(window, name);
        RemovePropW(window, toWide(name).c_str());
        if (!popup) continue;
        // The notes popup can hang in the idle menu and the two reference popups in the first two
        // places of the reference submenu. A popup found there is left to its parent, which
        // destroys it in its turn; destroying it here would leave the parent with a dead handle.
        bool attached = false;
        if (HMENU idle = menuPropertyOf(window, "IdleMenu"))
            attached = attached || GetSubMenu(idle, RMENU_NOTES_POSITION) == popup;
        if (HMENU ref = menuPropertyOf(window, "InreferenceMenu"))
            if (HMENU sub = GetSubMenu(ref, RMENU_REFERENCE_POSITION))
                attached = attached || GetSubMenu(sub, 0) == popup || GetSubMenu(sub, 1) == popup;
        if (!attached) DestroyMenu(popup);
    }
}

const KindMenu *kindMenuOf(int kind) {
    for (const KindMenu &k : kKindMenus)
        if (k.kind == kind) return &k;
    return nullptr;
}

HMENU menuProperty(HWND window, const char *name) {
    if (!window || !name) return nullptr;
    HMENU menu = (HMENU)GetPropW(window, toWide(name).c_str());
    return menu && IsMenu(menu) ? menu : nullptr;
}

const char *objectMenuName(const Q9Obj *object) {
    const KindMenu *k = object ? kindMenuOf(object->id) : nullptr;
    return k ? k->property : nullptr;
}

// Returns 0 both when the menu was shown and when none is allowed. If the menu could not be built
// or tracked, the kind's outEvent is returned instead.
int rmenu_child(Env *env) {
    // A raised lock means no input to the diagram (a box or one of its dialogs is up): no menu,
    // as the state machine takes no event then.
    if (!env || !env->current_object || env->closed > 0) return 0;
    Q9Obj *object = env->current_object;
    const KindMenu *k = kindMenuOf(object->id);
    if (!k) {
        Q9_PANIC();
        return 0;
    }
    // The diagram itself has no mark state, so it is treated as unmarked without asking.
    int marked = object->id == BORDER_Q9 ? 0 : get_marked_object(object);
    if (!showObjectMenu(marked, k->property, env)) return k->outEvent;
    return 0;
}

namespace {
// The entry that marks the object, or unmarks it when it is marked.
void setMarkEntry(HMENU menu, const KindMenu *k, int marked) {
    // The entry is addressed by position because its id switches between the kind's mark command
    // and CM_UNMARK. restrictObjectMenu later compares that id to tell which of the two is on
    // offer.
    if (k->markPosition < 0) return;
    if (marked) {
        setMenuEntryId(menu, (UINT)k->markPosition, CM_UNMARK);
        setMenuEntryText(menu, (UINT)k->markPosition, TRUE, translate("&Avmarkera"));
    } else {
        setMenuEntryId(menu, (UINT)k->markPosition, k->mark);
        setMenuEntryText(menu, (UINT)k->markPosition, TRUE, translate("&Markera"));
    }
    // An earlier showing may have left the entry grey, as restrictObjectMenu does with the mark
    // command.
    enableAt(menu, (UINT)k->markPosition, true);
}

// The diagram's own entries: the popup of its text notes, made anew from the notes it has now,
// and the creation popup, offered only where the cursor is over no object.
void fillDiagramEntries(HMENU menu, HWND window, Env *env) {
    setMenuEntryId(menu, RMENU_CREATE_POSITION, CM_CREATE_POPUP);
    // The popup now in the menu is fetched before it is replaced, since afterwards the menu no
    // longer leads to it.
    HMENU oldNotes = GetSubMenu(menu, RMENU_NOTES_POSITION);
    HMENU notes = CreatePopupMenu();
    for (int i = 0; i < env->nextNote && i < ENV_TABLE_SIZE; ++i) {
        TextNote *note = (TextNote *)env->noteTab[i];
        if (!note) continue;
        int index = findPtrIndex(env->objTab, &env->nextObj, note);
        // The command id follows the slot in noteTab, not the place in the popup: the note in slot
        // 2 gets CM_NOTES + 3 even if slot 1 is empty. The item data holds the note's index in
        // objTab.
        appendEntry(notes, (UINT)(CM_NOTES + 1 + i), noteEntryText(note).c_str(), (ULONG_PTR)(INT_PTR)index);
    }
    setMenuEntrySubmenu(menu, RMENU_NOTES_POSITION, notes);
    setMenuEntryId(menu, RMENU_NOTES_POSITION, CM_NOTES);
    HMENU stored = menuProperty(window, "EditNote");
    // The stored popup and the one taken from the menu are usually the same. The comparison makes
    // sure that one handle is destroyed once, while two different ones both go.
    if (stored && stored != oldNotes) DestroyMenu(stored);
    if (oldNotes && IsMenu(oldNotes)) DestroyMenu(oldNotes);
    setMenuProperty(window, "EditNote", notes);
    enableAt(menu, RMENU_NOTES_POSITION, env->nextNote > 0);
    // Only objects in visible layers count as occupying the point, so a hidden object does not
    // block creation.
    bool occupied = objectAtPointEx(env->cursorX, env->cursorY, env, envVisibleLayers(env)) != nullptr;
    enableAt(menu, RMENU_CREATE_POSITION, !occupied);
}

// The entries only the object's kind has, enabled, and those whose text follows its state.
void enableKindEntries(HMENU menu, Q9Obj *object, int marked, Env *env) {
    switch (object->id) {
    case BORDER_Q9: {
        enable(menu, CM_SHOW_VALUES, true);
        enable(menu, CM_QUICK_ZOOM, true);
        // The text tells where the zoom would lead. A checked entry offers the way back to the
        // helicopter view and an unchecked one the ground view; at height 100 an unchecked entry
        // has nowhere to go and is greyed.
        if (GetMenuState(menu, CM_QUICK_ZOOM, MF_BYCOMMAND) & MF_CHECKED) {
            setMenuEntryText(menu, CM_QUICK_ZOOM, FALSE, translate("&Snabb zoom, till helikoptervy"));
        } else if (env->height == 100) {
            setMenuEntryText(menu, CM_QUICK_ZOOM, FALSE, translate("&Snabb zoom"));
            enable(menu, CM_QUICK_ZOOM, false);
        } else {
            setMenuEntryText(menu, CM_QUICK_ZOOM, FALSE, translate("&Snabb zoom, till markvy"));
        }
        for (UINT id : {42170u, 40120u, 40121u, 40156u}) enable(menu, id, true);
        break;
    }
    case PIPE_Q9: {
        for (UINT id : {40172u, 40103u, 40104u, 40152u, 40154u}) enable(menu, id, true);
        // The entry offers the form the flow does not have now. Since both its id and its text
        // change with that, it is found by position.
        if (((Pipe *)object)->avancerat) {
            setMenuEntryId(menu, RMENU_FLOW_FORM_POSITION, CM_FLOW_SIMPLE);
            setMenuEntryText(menu, RMENU_FLOW_FORM_POSITION, TRUE, translate("Sätt till e&nkelt"));
        } else {
            setMenuEntryId(menu, RMENU_FLOW_FORM_POSITION, CM_FLOW_ADVANCED);
            setMenuEntryText(menu, RMENU_FLOW_FORM_POSITION, TRUE, translate("Sätt till &avancerat"));
        }
        break;
    }
    case PROCESS_Q9: {
        enable(menu, CM_PROCESS_CENTRE, true);
        enable(menu, CM_PROCESS_COLOUR, true);
        // A process that already has a detail file can show it whether marked or not. Without one,
        // the entry would create the details, and that is enabled only for a marked process.
        if (((Process *)object)->detailFile[0]) {
            setMenuEntryText(menu, CM_DETAIL, FALSE, translate("Visa detaljer"));
            enable(menu, CM_DETAIL, true);
        } else {
            setMenuEntryText(menu, CM_DETAIL, FALSE, translate("Detaljera"));
            enable(menu, CM_DETAIL, marked != 0);
        }
        break;
    }
    case EVENT_Q9: enable(menu, CM_EVENT_CENTRE, true); enable(menu, CM_EVENT_COLOUR, true); break;
    case SIGNAL_Q9:
        for (UINT id : {40173u, 40105u, 40106u, 40166u}) enable(menu, id, true);
        break;
    case STORE_Q9: enable(menu, CM_STORE_CENTRE, true); enable(menu, CM_STORE_COLOUR, true); break;
    case TERMINAL_Q9: enable(menu, CM_TERMINAL_CENTRE, true); enable(menu, CM_TERMINAL_COLOUR, true); break;
    case RESOURCE_Q9: enable(menu, CM_RESOURCE_CENTRE, true); enable(menu, CM_RESOURCE_COLOUR, true); break;
    case LINK_Q9: enable(menu, CM_LINK_CENTRE, true); break;
    case REFERENCE_Q9:
        enableAt(menu, RMENU_REFERENCE_POSITION, true);
        enable(menu, CM_REFERENCE_CENTRE, true);
        enable(menu, CM_REFERENCE_COLOUR, true);
        // This comes after the entry was enabled, because it greys the entry again when no
        // matching reference has anything to list.
        fillReferenceMenus(menu, env);
        break;
    default: break;
    }
}
} // namespace

// Returns null when the named menu is not loaded, there is no current object or its kind has no
// row. Otherwise it changes the stored popup in place and returns that same handle, so the caller
// must not destroy it.
HMENU buildObjectMenu(int marked, const char *name, Env *env) {
    HWND window = windowOf(env);
    HMENU menu = menuProperty(window, name);
    if (!menu || !env->current_object) return nullptr;
    Q9Obj *object = env->current_object;
    const KindMenu *k = kindMenuOf(object->id);
    if (!k) {
        Q9_PANIC();
        return nullptr;
    }
    bool diagram = object->id == BORDER_Q9;
    setMarkEntry(menu, k, marked);
    setMenuEntryId(menu, 0, k->details);
    setMenuEntryText(menu, 0, TRUE, translate(marked ? "&Ändra uppgifter\tEnter" : "&Ändra uppgifter"));
    fillDocRefMenu(menu, window, object);
    if (diagram) {
        fillDiagramEntries(menu, window, env);
    } else {
        enable(menu, k->del, marked != 0);
    }
    enableKindEntries(menu, object, marked, env);
    // Runs last because it takes back some of what the steps above set: it greys entries they
    // enabled, such as the colour, and replaces the text of entry 0.
    restrictObjectMenu(window, name, object, env);
    return menu;
}

namespace {
int showObjectMenu(int marked, const char *name, Env *env) {
    HMENU menu = buildObjectMenu(marked, name, env);
    if (!menu) return 0;
    HWND window = windowOf(env);
    POINT point{env->cursorX, env->cursorY};
    ClientToScreen(window, &point);
    // Without TPM_RETURNCMD the chosen entry reaches the window as WM_COMMAND, so the result only
    // says whether the menu was tracked, not what was chosen.
    return TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr) ? 1 : 0;
}

// Makes the submenu anew from the object's references. Two old popups may be involved: the one in
// this menu and the one in the OpenDocRef property, which may belong to another kind's menu.
void fillDocRefMenu(HMENU menu, HWND window, Q9Obj *object) {
    if (!menu || !object) return;
    const KindMenu *k = kindMenuOf(object->id);
    if (!k || !k->docRefBase) return;
    HMENU old = GetSubMenu(menu, RMENU_DOCREF_POSITION);
    HMENU stored = menuProperty(window, "OpenDocRef");
    HMENU popup = CreatePopupMenu();
    setMenuEntrySubmenu(menu, RMENU_DOCREF_POSITION, popup);
    setMenuEntryId(menu, RMENU_DOCREF_POSITION, (UINT)k->docRefBase);
    role_record *props = get_object_properties(object);
    Q9List *refs = props ? props->documentReferences : nullptr;
    int n = 0;
    // Empty slots in the list use up no number, and at most 99 entries are made, so the ids run
    // from docRefBase + 1 to docRefBase + 99. The third usable reference shows "&3." before its
    // title and gets docRefBase + 3.
    for (uint32_t i = 0; refs && i < refs->count && n < 99; ++i) {
        Q9List *ref = (Q9List *)refs->elements[i];
        if (!ref) continue;
        const char *title = ref->count > 0 && ref->elements[0] ? (const char *)ref->elements[0] : "";
        const char *target = ref->count > 1 && ref->elements[1] ? (const char *)ref->elements[1] : "";
        ++n;
        char text[300];
        std::snprintf(text, sizeof text, "&%d. %s", n, title);
        // The popup gets its own copy of the target, so it does not depend on the object's list
        // staying unchanged. freeDocRefPopup releases the copy.
        appendEntry(popup, (UINT)(k->docRefBase + n), text, (ULONG_PTR)wstrdup(target));
    }
    // When the old popup is also the stored one, its fate is decided below. If there are no
    // references now, the property keeps it until a later filling or releaseContextMenus frees it.
    if (old && old != stored) freeDocRefPopup(old);
    if (n > 0) {
        // The replaced property goes unless another kind's menu still shows it.
        if (stored && !docRefPopupAttached(window, stored)) freeDocRefPopup(stored);
        setMenuProperty(window, "OpenDocRef", popup);
        enableAt(menu, RMENU_DOCREF_POSITION, true);
    } else {
        enableAt(menu, RMENU_DOCREF_POSITION, false);
    }
}

// Looks through the other references with the same label in visible layers and lists what their
// flows and signals connect to: sources in one list, targets in the other.
void fillReferenceMenus(HMENU menu, Env *env) {
    Q9Obj *self = env->current_object;
    const char *label = get_object_label(self);
    // Each reference adds at most two names to either list, one from its first flow and one from
    // its first signal, so twice the table size is enough.
    const char *toNames[ENV_TABLE_SIZE * 2], *fromNames[ENV_TABLE_SIZE * 2];
    int toIndexes[ENV_TABLE_SIZE * 2], fromIndexes[ENV_TABLE_SIZE * 2];
    int to = 0, from = 0;
    uint32_t visible = envVisibleLayers(env);
    for (int i = 0; i < env->nextReference && i < ENV_TABLE_SIZE; ++i) {
        Reference *x = (Reference *)env->referenceTab[i];
        if (!x || (Q9Obj *)x == self || !(get_object_layers(x) & visible)) continue;
        if (std::strcmp(get_object_label(x), label ? label : "") != 0) continue;
        // The index is that of the matching reference, while the entry's text is the label of the
        // object at the far end of its flow or signal.
        int index = findPtrIndex(env->objTab, &env->nextObj, x);
        auto add = [&](const char **names, int *indexes, int &count, Q9Obj *end) {
            if (end && count < ENV_TABLE_SIZE * 2) {
                names[count] = get_object_label(end);
                indexes[count++] = index;
            }
        };
        if (x->inFlowCount > 0 && x->inFlows[0]) add(fromNames, fromIndexes, from, ((Pipe *)x->inFlows[0])->source);
        if (x->outFlowCount > 0 && x->outFlows[0]) add(toNames, toIndexes, to, ((Pipe *)x->outFlows[0])->target);
        if (x->inSignalCount > 0 && x->inSignals[0])
            add(fromNames, fromIndexes, from, ((Signal *)x->inSignals[0])->source);
        if (x->outSignalCount > 0 && x->outSignals[0])
            add(toNames, toIndexes, to, ((Signal *)x->outSignals[0])->target);
    }
    if (to == 0 && from == 0) {
        enableAt(menu, RMENU_REFERENCE_POSITION, false);
        return;
    }
    enableAt(menu, RMENU_REFERENCE_POSITION, true);
    HMENU sub = GetSubMenu(menu, RMENU_REFERENCE_POSITION);
    if (!sub) return;
    // The old popups must be gone before new ones are attached. It also greys both places, so a
    // direction with nothing to list stays grey.
    clearReferenceMenus(sub, env);
    if (to) buildReferenceSubmenu(sub, CM_REF_TO, toNames, toIndexes, to, env);
    if (from) buildReferenceSubmenu(sub, CM_REF_FROM, fromNames, fromIndexes, from, env);
}

// Works in three passes: empty the stored popups, detach whatever the submenu shows, then destroy
// the stored popups and remove their properties.
void clearReferenceMenus(HMENU subMenu, Env *env) {
    HWND window = windowOf(env);
    for (const char *name : {"popUpInref", "popUpOutref"}) {
        if (HMENU old = menuProperty(window, name)) {
            while (GetMenuItemCount(old) > 0) DeleteMenu(old, 0, MF_BYPOSITION);
        }
    }
    for (UINT position = 0; position < 2; ++position) {
        HMENU attached = GetSubMenu(subMenu, (int)position);
        setMenuEntrySubmenu(subMenu, position, nullptr);
        // A popup that is also stored in a property is left for the last pass, so that it is not
        // destroyed twice.
        if (attached && attached != menuProperty(window, "popUpInref") && attached != menuProperty(window, "popUpOutref"))
            DestroyMenu(attached);
        enableAt(subMenu, position, false);
    }
    for (const char *name : {"popUpInref", "popUpOutref"}) {
        if (HMENU old = menuProperty(window, name)) DestroyMenu(old);
        setMenuProperty(window, name, nullptr);
    }
}

void buildReferenceSubmenu(HMENU subMenu, int base, const char *const *names, const int *indexes, int count,
                           Env *env) {
    int entry = base == CM_REF_TO ? 0 : 1;
    const char *property = entry == 0 ? "popUpInref" : "popUpOutref";
    // Positions are sorted instead of the names, which keeps each name with its index. Names "b",
    // "a" with indexes 7, 3 give the order 1, 0, so the first entry is "a" with data 3. Equal
    // names keep the order in which they were found.
    int order[ENV_TABLE_SIZE * 2];
    int n = std::min(count, (int)(sizeof order / sizeof *order));
    for (int i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order, order + n, [&](int a, int b) {
        return std::strcmp(names[a] ? names[a] : "", names[b] ? names[b] : "") < 0;
    });
    HMENU popup = CreatePopupMenu();
    for (int i = 0; i < n; ++i)
        appendEntry(popup, (UINT)(base + i + 1), names[order[i]] ? names[order[i]] : "", (ULONG_PTR)(INT_PTR)indexes[order[i]]);
    setMenuEntrySubmenu(subMenu, (UINT)entry, popup);
    setMenuEntryId(subMenu, (UINT)entry, (UINT)base);
    enableAt(subMenu, (UINT)entry, true);
    setMenuProperty(windowOf(env), property, popup);
}

void restrictObjectMenu(HWND window, const char *name, Q9Obj *object, Env *) {
    HMENU menu = menuProperty(window, name);
    const KindMenu *k = object ? kindMenuOf(object->id) : nullptr;
    if (!menu || !k) return;
    // The context menus let the user look, not change.
    if (k->markPosition >= 0 && GetMenuItemID(menu, k->markPosition) == k->mark) enableAt(menu, (UINT)k->markPosition, false);
    if (k->colour) enable(menu, k->colour, false);
    setMenuEntryText(menu, 0, TRUE, translate("Visa uppgifter"));
    setMenuEntryText(menu, 2, TRUE, translate("Visa beskrivning"));
    switch (object->id) {
    case PIPE_Q9:
        for (UINT id : {40154u, 40152u, 40160u}) enable(menu, id, false);
        break;
    case SIGNAL_Q9: enable(menu, CM_SIGNAL_CUT, false); break;
    case BORDER_Q9:
        enable(menu, CM_CONFIRM_DELETE, false);
        enableAt(menu, RMENU_DOCREF_POSITION, false);
        enableAt(menu, RMENU_CENTRE_POSITION, false);
        break;
    default: break;
    }
}
} // namespace

// ---- colours --------------------------------------------------------------------------------

Q9Color getObjectColour(const Q9Obj *object) {
    // Null and kinds without a colour raise the panic and then give white, so the caller still
    // gets a usable value.
    switch (object ? object->id : 0) {
    case PROCESS_Q9: return ((const Process *)object)->colour;
    case EVENT_Q9: return ((const Event *)object)->colour;
    case STORE_Q9: return ((const Store *)object)->colour;
    case TERMINAL_Q9: return ((const Terminal *)object)->colour;
    case RESOURCE_Q9: return ((const Resource *)object)->colour;
    case REFERENCE_Q9: return ((const Reference *)object)->colour;
    default: Q9_PANIC(); return 0x00FFFFFF;
    }
}

namespace {
void setObjectColour(Q9Obj *object, Q9Color colour) {
    switch (object ? object->id : 0) {
    case PROCESS_Q9: ((Process *)object)->colour = colour; break;
    case EVENT_Q9: ((Event *)object)->colour = colour; break;
    case STORE_Q9: ((Store *)object)->colour = colour; break;
    case TERMINAL_Q9: ((Terminal *)object)->colour = colour; break;
    case RESOURCE_Q9: ((Resource *)object)->colour = colour; break;
    case REFERENCE_Q9: ((Reference *)object)->colour = colour; break;
    default: Q9_PANIC(); break;
    }
}
} // namespace

void changeBackgroundColor(Env *env) {
    if (!env || !env->current_object) return;
    Q9Obj *object = env->current_object;
    const int kind = object->id;
    // Kinds without a colour are stopped before the dialog opens. The list must match the cases in
    // getObjectColour and setObjectColour, which panic on any other kind.
    if (kind != PROCESS_Q9 && kind != EVENT_Q9 && kind != STORE_Q9 && kind != TERMINAL_Q9 && kind != RESOURCE_Q9 &&
        kind != REFERENCE_Q9) {
        Q9_PANIC();
        return;
    }
    // Static, so the custom colours the user defines are still there the next time the dialog
    // opens, for any diagram, until the program ends.
    static COLORREF custom[16] = {Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND,
                                  Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND,
                                  Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND, Q9_BACKGROUND,
                                  Q9_BACKGROUND};
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = windowOf(env);
    choice.rgbResult = getObjectColour(object);
    choice.lpCustColors = custom;
    choice.Flags = CC_FULLOPEN | CC_RGBINIT;
    colourDialogOpen = 1;
    // While the lock is raised rmenu_child shows no menu for this diagram. It is lowered right
    // after the dialog, before the result is tested, so cancelling releases it too.
    fsmSemaphore(&env->closed, FSM_LOCK);
    BOOL chosen = runModal([&] { return chooseColourDialog(&choice); });
    fsmSemaphore(&env->closed, FSM_UNLOCK);
    colourDialogOpen = 0;
    if (!chosen) return;
    setObjectColour(object, choice.rgbResult);
    // Both device contexts are passed because later paints copy from the buffer; drawing in the
    // window alone would bring the old colour back.
    drawObject(object, env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    setChildModified(env, 1);
}

// ---- status help ----------------------------------------------------------------------------

namespace {
// Compares the handle with the window's stored mark menus to find out which one, if any, the entry
// belongs to. The lookup of the text gets that index together with a callback that can read the
// entry's own text.
const char *menuItemHelpText(HWND window, UINT item, UINT flags, HMENU menu) {
    int mark = MARK_MENU_NONE;
    for (int i = 0; i < MARK_MENU_COUNT; ++i) {
        HMENU candidate = menuProperty(window, markMenuProperties[i]);
        if (candidate && candidate == menu) {
            mark = i;
            break;
        }
    }
    MenuHelpQuery query{(flags & MF_SYSMENU) ? 1 : 0, mark, entryTextOf, (void *)menu};
    return menuItemHelpTextFor(item, query);
}

const char *getMenuItemHelpText(HWND window, UINT item, UINT flags, HMENU menu) {
    return menuItemHelpText(window, item, flags, menu);
}
} // namespace

void menuSelectChild(HWND window, UINT item, UINT flags, HMENU menu) {
    const char *text = getMenuItemHelpText(window, item, flags, menu);
    // The two pushes last only while the path is traced and sent, and the two pops restore the
    // stack. Moving through a menu therefore leaves no entries behind, however many items are
    // passed.
    sm_push("-!-");
    sm_push(text);
    clearStatusPart(STATUS_PART_PATH);
    trace_sm_and_send();
    sm_pop();
    sm_pop();
}

// A handle that matches none of the stored mark menus gets the noun for MARK_MENU_NONE, so the
// caller needs no test of its own.
const char *markMenuNoun(HWND window, HMENU menu, int form) {
    for (int i = 0; i < MARK_MENU_COUNT; ++i) {
        HMENU candidate = menuProperty(window, markMenuProperties[i]);
        if (candidate && candidate == menu) return markMenuNounOf(i, form);
    }
    return markMenuNounOf(MARK_MENU_NONE, form);
}
