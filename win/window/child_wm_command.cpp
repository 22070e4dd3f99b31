// child_wm_command.cpp: what the entries of the context menus do.
#include "win/window/child_wm_command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <initializer_list>

#include "win/window/child_rmenu.h"
#include "win/window/child_services.h"
#include "win/window/child_window.h"
#include "win/window/detail.h"
#include "win/window/window_hooks.h"
#include "model/dialog_iface.h"
#include "dialogs/editmanager.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "fsm/fsm_iface.h"
#include "win/frame/mainwnd.h"
#include "win/frame/menu.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/objects.h"
#include "model/object_utility.h"
#include "win/window/open_diagram.h"
#include "win/window/shorttext.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {

// Carries out the context-menu commands of a diagram window. wm_command_child tests the id against
// groups and then ranges, the first match wins, and the work goes to a helper here or to a
// function elsewhere, usually on env->current_object. Popups are found through window properties:
// check marks in IdleMenu hold the state that the toggles flip, while the reference, note and
// document popups are taken out of their property and carry an object index or a path as item
// data. Marking and cutting put the cursor back where the menu was opened and then send the window
// the matching key message.
bool among(UINT id, std::initializer_list<UINT> ids) {
    for (UINT x : ids)
        if (x == id) return true;
    return false;
}

void redrawWhole(Env *env) { redrawEnv(env->windowDC, env->bufferDC, env, env->height, env->Px, env->Py); }

// The cursor back on the last cursor point, where the menu was opened.
void cursorBack(HWND window, Env *env) {
    // The Env keeps the cursor point in client coordinates, while SetCursorPos takes screen
    // coordinates.
    POINT point{env->cursorX, env->cursorY};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
}

// The item data of an entry of a popup, 0 when it cannot be read.
ULONG_PTR entryData(HMENU popup, UINT id) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // FALSE looks the entry up by command id, not by position. A null popup gives 0 as well, which
    // the document command reads as no target.
    return popup && GetMenuItemInfoW(popup, id, FALSE, &info) ? info.dwItemData : 0;
}

// Takes a popup out of its window property.
HMENU takeProperty(HWND window, const char *name) {
    HMENU popup = menuProperty(window, name);
    // Only the property goes; the menu itself lives on, so the caller can still read its entries
    // through the returned handle.
    RemovePropW(window, toWide(name).c_str());
    return popup;
}

void openDescription(HWND window, Env *env) {
    Q9Obj *object = env->current_object;
    // The flag and the lock are raised before the editor is asked for, so that they already hold
    // while it opens.
    descriptionEditorOpening = 1;
    fsmSemaphore(&env->closed, FSM_LOCK);
    // Getting the same object back means the editor is up. With another result the lock and then
    // the flag are taken back, so the diagram does not stay locked without an editor.
    if (diagramWindowHooks().editTextWindow(window, object, EDIT_OPEN_TOO, TEXT_DESCRIPTION) == object) {
        setObjectWindowTitle(window, (HWND)find_object_edit_window(object), "beskrivning för", object);
        return; // lock and flag stay raised while the editor is up
    }
    fsmSemaphore(&env->closed, FSM_UNLOCK);
    descriptionEditorOpening = 0;
}

void unmark(HWND window, Env *env) {
    cursorBack(window, env);
    Q9Obj *object = env->current_object;
    if (!object) return;
    const KindMenu *k = kindMenuOf(object->id);
    // cursorBack has put the cursor where the menu was opened, so the object still counts as under
    // the cursor although it loses its mark.
    set_cursor_inside(object, 1);
    set_marked_object(object, 0);
    int index = findPtrIndex(env->markTab, &env->nextMarked, object);
    // An object that is not in the mark table gives a negative index, and the table is then left
    // alone.
    if (index >= 0) removePtrAt(env->markTab, &env->nextMarked, index);
    // Two entries leave the state stack whatever the kind of object. The stack has to be shortened
    // before the trace and before inEvent is sent, as both come after a change of state.
    sm_pop();
    sm_pop();
    clearStatusPart(STATUS_PART_PATH);
    trace_sm_and_send();
    // A kind without a menu entry, or one whose inEvent is 0, sends no event; the unmarking and
    // the redraw happen all the same.
    if (k && k->inEvent) fsm(k->inEvent, env);
    // Neither the left button nor Shift is to count as held once the command is done.
    setLButtonDownFlag(0);
    setShiftDownFlag(0);
    redrawWhole(env);
}

void follow(Env *env, int end) {
    Q9Obj *object = env->current_object;
    // End 0 is used for the forward commands and end 1 for the backward ones. No current object
    // and an end with nothing attached both finish in the panic branch, before the view moves.
    Q9Obj *other = object ? get_connection_end(object, end) : nullptr;
    if (!other) {
        Q9_PANIC();
        return;
    }
    center_on_object_ex(env, other, 1);
    // Sent after the view has been centred on the other object, as goToReference does after
    // scrolling to its target.
    fsm(TRNSFRD_FSM, env);
    redrawWhole(env);
}

void toggleShown(HWND window, Env *env, UINT id) {
    HMENU idle = menuProperty(window, "IdleMenu");
    if (!idle) return;
    // The check mark is the state: on is the new value, the opposite of what the menu shows.
    // Without the menu nothing changes.
    bool on = !(GetMenuState(idle, id, MF_BYCOMMAND) & MF_CHECKED);
    CheckMenuItem(idle, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    bool flows = id == CM_SHOW_FLOWS;
    Q9Obj **table = flows ? env->pipeTab : env->signalTab;
    int count = flows ? env->nextPipe : env->nextSignal;
    if (!on) {
        // Hiding draws the connections over in the background pen and clears the flag afterwards,
        // while showing sets the flag before drawing. The flag is therefore 1 during drawObject in
        // both cases.
        for (int i = 0; i < count && i < ENV_TABLE_SIZE; ++i)
            if (table[i]) drawObject(table[i], env, env->pens[PEN_BACKGROUND], env->windowDC, env->bufferDC);
        (flows ? env->showFlows : env->showSignals) = 0;
    } else {
        (flows ? env->showFlows : env->showSignals) = 1;
        Q9Gdi pen = env->pens[flows ? PEN_BLACK : PEN_GREY];
        for (int i = 0; i < count && i < ENV_TABLE_SIZE; ++i)
            if (table[i]) drawObject(table[i], env, pen, env->windowDC, env->bufferDC);
    }
}

// Toggles a check of the diagram menu; the new state.
int toggleCheck(HWND window, UINT id) {
    HMENU idle = menuProperty(window, "IdleMenu");
    // The -1 tells the callers to keep the Env's own setting, as no check mark was changed.
    if (!idle) return -1;
    bool on = !(GetMenuState(idle, id, MF_BYCOMMAND) & MF_CHECKED);
    CheckMenuItem(idle, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    return on ? 1 : 0;
}

void quickZoom(HWND window, Env *env) {
    HMENU idle = menuProperty(window, "IdleMenu");
    if (!idle) return;
    bool checked = (GetMenuState(idle, CM_QUICK_ZOOM, MF_BYCOMMAND) & MF_CHECKED) != 0;
    int32_t target;
    if (!checked) {
        target = 100;
        // The height is saved only on the way in, so the next call can return to it: from 600 the
        // first call saves 600 and goes to 100, the second goes back to 600.
        env->quickZoomHeight = env->height;
    } else {
        target = env->quickZoomHeight;
    }
    // The point under the cursor has to be read before Redraw changes the zoom, or the same cursor
    // position would mean another model point.
    Q9Point point = cursorModelPoint(env);
    // Holds back drawing in the window so that the zoom and the centring appear as one step.
    LockWindowUpdate(window);
    Redraw(target, env->Px, env->Py);
    int centred = centerOnPoint(env, point.x, point.y);
    // Unlocked before the message box, so the window can paint while the box waits.
    LockWindowUpdate(nullptr);
    if (!centred)
        messageBoxF((Q9Window)window, Q9_MB_ICONINFORMATION, translate("Q9 - problem vid Snabbzoom"), "%s",
                    translate("Kan inte centrera angiven punkt\n\nGör diagramfönstret större och/eller flytta "
                              "fönstret mot mitten av skärmen"));
    // The check mark flips even when centring failed, because the new height has already been
    // asked for and the next call must go the other way.
    CheckMenuItem(idle, CM_QUICK_ZOOM, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
    setZoomButtons(getMainWindow(), env->height);
}

void goToReference(HWND window, Env *env, UINT id) {
    bool to = id < CM_REF_FROM;
    HMENU popup = takeProperty(window, to ? "popUpInref" : "popUpOutref");
    if (!popup) return;
    // The index is read first, since the entry and the popup that hold it are destroyed below.
    int index = (int)(INT_PTR)entryData(popup, id);
    if (HMENU refMenu = menuProperty(window, "InreferenceMenu")) {
        if (HMENU sub = GetSubMenu(refMenu, RMENU_REFERENCE_POSITION)) {
            // The popup is taken off its entry, position 0 for references to and 1 for references
            // from, before it is destroyed, so the parent menu keeps no handle to a dead submenu.
            setMenuEntrySubmenu(sub, to ? 0 : 1, nullptr);
        }
    }
    DeleteMenu(popup, id, MF_BYCOMMAND);
    DestroyMenu(popup); // detached and no longer listed anywhere
    // The index comes from menu data, so it is checked against the table as it stands now,
    // including for a slot that has become empty.
    if (index < 0 || index >= env->nextObj || !env->objTab[index]) {
        Q9_PANIC();
        return;
    }
    scrollObjectIntoView(env, env->objTab[index]);
    fsm(TRNSFRD_FSM, env);
}

void editNote(HWND window, Env *env, UINT id) {
    HMENU popup = takeProperty(window, "EditNote");
    if (!popup) return;
    int index = (int)(INT_PTR)entryData(popup, id);
    // Being inside the table is not enough: the slot must hold a text note, since the note dialog
    // is handed only the index.
    if (index < 0 || index >= env->nextObj || !env->objTab[index] || env->objTab[index]->id != TEXTNOTE_Q9) {
        Q9_PANIC();
        return;
    }
    dialogServices().noteHandler(env->instance, (Q9Window)window, 2, index);
}

void showVersion(HWND window, Env *env) {
    Border *border = (Border *)env->border;
    // A diagram without a border object is shown as version 0.0.
    int major = border ? border->props.status[BORDER_VERSION_MAJOR] : 0;
    int minor = border ? border->props.status[BORDER_VERSION_MINOR] : 0;
    messageBoxF((Q9Window)window, 0, translate("Q9"), translate("Versionsnummer för diagrammet %s\n\n\tVer: %d.%d\n"),
                fileNamePart(env->Filename), major, minor);
}

} // namespace

int wm_command_child(HWND window, UINT id, Env *env) {
    if (!env) return 0;
    env->ignoreNextClick = 0;
    // The diagram's own entries act on the border object. It must become current before object is
    // read below, or they would act on the object chosen earlier.
    if (among(id, {CM_DIAGRAM_DETAILS, CM_DIAGRAM_SUMMARY, CM_DIAGRAM_DESCRIPTION, CM_DIAGRAM_CENTRE}) && env->border)
        env->current_object = env->border;
    Q9Obj *object = env->current_object;
    if (among(id, {CM_DIAGRAM_DETAILS, CM_PROCESS_DETAILS, CM_FLOW_DETAILS, CM_EVENT_DETAILS, CM_RESOURCE_DETAILS,
                   CM_SIGNAL_DETAILS, CM_STORE_DETAILS, CM_TERMINAL_DETAILS, CM_REFERENCE_DETAILS, CM_LINK_DETAILS,
                   CM_MARKED_DETAILS})) {
        if (object) open_current_object_dialog(env);
    } else if (among(id, {CM_DIAGRAM_SUMMARY, CM_PROCESS_SUMMARY, CM_FLOW_SUMMARY, CM_EVENT_SUMMARY,
                          CM_RESOURCE_SUMMARY, CM_SIGNAL_SUMMARY, CM_STORE_SUMMARY, CM_TERMINAL_SUMMARY,
                          CM_REFERENCE_SUMMARY, CM_LINK_SUMMARY})) {
        if (object) show_shortText(object, env, env->cursorX, env->cursorY);
    } else if (among(id, {CM_DIAGRAM_DESCRIPTION, CM_PROCESS_DESCRIPTION, CM_FLOW_DESCRIPTION, CM_EVENT_DESCRIPTION,
                          CM_RESOURCE_DESCRIPTION, CM_SIGNAL_DESCRIPTION, CM_STORE_DESCRIPTION, CM_TERMINAL_DESCRIPTION,
                          CM_REFERENCE_DESCRIPTION, CM_LINK_DESCRIPTION, CM_MARKED_DESCRIPTION})) {
        if (object) openDescription(window, env);
    } else if (among(id, {CM_PROCESS_MARK, CM_FLOW_MARK, CM_EVENT_MARK, CM_RESOURCE_MARK, CM_SIGNAL_MARK, CM_STORE_MARK,
                          CM_TERMINAL_MARK, CM_REFERENCE_MARK, CM_LINK_MARK})) {
        cursorBack(window, env);
        // Marking takes the same path as the Return key. SendMessageW returns only when the window
        // has handled the key.
        SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    } else if (id == CM_UNMARK) {
        unmark(window, env);
    } else if (among(id, {CM_PROCESS_CENTRE, CM_EVENT_CENTRE, CM_RESOURCE_CENTRE, CM_STORE_CENTRE, CM_TERMINAL_CENTRE,
                          CM_REFERENCE_CENTRE, CM_DIAGRAM_CENTRE, CM_LINK_CENTRE, CM_FLOW_CENTRE, CM_SIGNAL_CENTRE,
                          CM_MARKED_CENTRE})) {
        if (object) center_on_object_ex(env, object, 1);
    } else if (among(id, {CM_PROCESS_COLOUR, CM_EVENT_COLOUR, CM_RESOURCE_COLOUR, CM_STORE_COLOUR, CM_TERMINAL_COLOUR,
                          CM_REFERENCE_COLOUR, CM_MARKED_COLOUR})) {
        changeBackgroundColor(env);
    } else if (id == CM_FLOW_FORWARD || id == CM_SIGNAL_FORWARD) {
        follow(env, 0);
    } else if (id == CM_FLOW_BACKWARD || id == CM_SIGNAL_BACKWARD) {
        follow(env, 1);
    } else if (id == CM_FLOW_ADVANCED || id == CM_FLOW_SIMPLE) {
        // The form is switched only when the current object is also the Env's current pipe, which
        // is what allows the cast to Pipe.
        if (object && object == env->current_pipe) {
            Pipe *flow = (Pipe *)object;
            flow->avancerat = !flow->avancerat;
            // The entry names the form the next choice leads to: after a switch to advanced it
            // offers the simple form.
            if (HMENU menu = menuProperty(window, "InpipeMenu")) {
                setMenuEntryText(menu, RMENU_FLOW_FORM_POSITION, TRUE,
                                 flow->avancerat ? "Sätt till enkelt" : "Sätt till avancerat");
            }
            setChildModified(env, 1);
        }
    } else if (id == CM_FLOW_CUT || id == CM_SIGNAL_CUT) {
        cursorBack(window, env);
        SendMessageW(window, WM_CHAR, 'x', 0);
    } else if (id == CM_DETAIL) {
        detailProcess(window, env);
    } else if (id == CM_QUICK_ZOOM) {
        quickZoom(window, env);
    } else if (id == CM_SHOW_FLOWS || id == CM_SHOW_SIGNALS) {
        toggleShown(window, env, id);
    } else if (id == CM_SHOW_GRAPHICS) {
        int on = toggleCheck(window, id);
        if (on >= 0) env->showGraphics = on;
        drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    } else if (id == CM_SHOW_VALUES) {
        int on = toggleCheck(window, id);
        // Only the lowest bit follows the menu; the others are kept. A value of 6 becomes 7 when
        // switched on and 6 again when switched off.
        if (on >= 0) env->showValues = (env->showValues & ~1) | on;
        redrawWhole(env);
    } else if (id == CM_CONFIRM_DELETE) {
        int on = toggleCheck(window, id);
        if (on >= 0) env->askBeforeDelete = on;
    } else if (id == CM_LAST_ERROR) {
        HWND owner = GetWindow(window, GW_OWNER);
        SendMessageW(owner ? owner : getMainWindow(), WM_COMMAND, ID_SADTHELP_LASTERR, 0);
    } else if (id == CM_VERSION) {
        showVersion(window, env);
    } else if (id == CM_HELP) {
        fsm(HELP_FSM, env);
    } else if (id == CM_BEEP) {
        awBeep(1000, 40, fileNamePart(__FILE__), __LINE__);
    } else if (id > CM_DIAGRAM_DOCREFS && id <= CM_LAST_DOCREF && id % 100 != 0) {
        // An id that is a multiple of 100 fails the test above and goes on to the range tests
        // below.
        HMENU popup = takeProperty(window, "OpenDocRef");
        const char *target = (const char *)entryData(popup, id);
        // A copy: a menu shown while a box of the opening is up replaces the popup and its data.
        if (target) openDocumentPath(std::string(target).c_str());
    } else if ((id > CM_REF_TO && id < CM_HELP) || (id > CM_HELP && id < CM_REF_FROM && id != CM_CREATE_POPUP) ||
               (id > CM_REF_FROM && id < CM_NOTES)) {
        // The ranges leave out their own limits, CM_REF_TO, CM_HELP, CM_REF_FROM and CM_NOTES, as
        // well as CM_CREATE_POPUP, so none of these is taken for a reference.
        goToReference(window, env, id);
    } else if (id > CM_NOTES) {
        editNote(window, env, id);
    }
    return 0;
}
