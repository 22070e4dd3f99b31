// child_notice.cpp: the diagram window's side of a child window that went.
#include "dialogs/child_notice.h"

#include <cstring>

#include "dialogs/editmanager.h"
#include "dialogs/editmanager_tables.h"
#include "model/childtable.h"
#include "frame/utility.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "formula/formula.h"

namespace {
// The diagram is only ever marked as changed here, never unmarked. A count of changes is enough
// even when the object's own mark is 0.
void markDiagram(Env *env, int32_t mark) {
    if (mark || env->changeCount) setChildModified(env, 1);
}
} // namespace

int childClassCode(const char *name) {
    static const struct {
        const char *name;
        int code;
    } kClasses[] = {{"ObjectDialog", CHILD_TABBED_DIALOG},
                    {"Edit", CHILD_SHORT_TEXT},
                    {"EditClass", CHILD_EDITOR},
                    {"#32770", CHILD_SIMPLE_DIALOG},
                    {"SearchGUI", CHILD_LIST_WINDOW}};
    // Names are compared exactly, case included; a missing or unlisted name gives CHILD_UNKNOWN.
    if (!name) return CHILD_UNKNOWN;
    for (const auto &c : kClasses)
        if (std::strcmp(c.name, name) == 0) return c.code;
    return CHILD_UNKNOWN;
}

int diagramHolds(const Env *env, const Q9Obj *o) {
    if (!env || !o) return 0;
    for (int32_t i = 0; i < env->nextObj && i < ENV_TABLE_SIZE; ++i)
        if (env->objTab[i] == o) return 1;
    return 0;
}

Q9Obj *editorWindowGone(Env *env, strlist *copy, int type, int closeCode) {
    if (!env) return nullptr;
    // The lock is released before anything else is tested, so it opens even when there is no text
    // copy to deal with.
    fsmSemaphore(&env->closed, FSM_UNLOCK);
    if (!copy) return nullptr;
    Q9Obj *o = editCopyObject(copy);
    const bool held = diagramHolds(env, o);
    // The text is stored only when the editor closed with a store and the object is still in the
    // diagram; in all other cases the copy is discarded.
    const int operation = closeCode == EDITOR_CLOSE_STORE && held ? EDIT_STORE : EDIT_DISCARD;
    o = editTextWindow(nullptr, copy, operation, type, nullptr, nullptr);
    if (o && held) markDiagram(env, takeChangedMark(o));
    return o;
}

int simpleDialogGone(Env *env, Q9Window dialog, Q9Obj *source) {
    if (!env) return 0;
    fsmSemaphore(&env->closed, FSM_UNLOCK);
    // The count of open dialogs is lowered only if this dialog was registered as an object's. The
    // tabbed dialog lowers it unconditionally.
    if (object_dialog_closed(dialog)) lowerOpenObjectDialogs();
    if (!diagramHolds(env, source)) return 0;
    markDiagram(env, takeChangedMark(source));
    // Only a link leads to recalculation and the answer 1; other objects are just marked.
    if (source->id != LINK_Q9) return 0;
    recalc_all_attributes(env);
    return 1;
}

void tabbedDialogGone(Env *env, Q9Window dialog, Q9Obj *source) {
    if (!env) return;
    fsmSemaphore(&env->closed, FSM_UNLOCK);
    lowerOpenObjectDialogs();
    object_dialog_closed(dialog);
    if (diagramHolds(env, source)) {
        int32_t mark = takeChangedMark(source);
        if (source->id == BORDER_Q9) {
            Border *b = static_cast<Border *>(source);
            // An edited version was counted once already when the diagram was not yet marked.
            if (b->versionChanged && !env->modified && b->props.status[BORDER_VERSION_MINOR] > 0)
                --b->props.status[BORDER_VERSION_MINOR];
            // A version change alone is enough to mark the diagram. The flag is cleared so that
            // the next close does not count it again, and the marking follows the test of
            // env->modified above, which it would otherwise upset.
            mark |= b->versionChanged;
            b->versionChanged = 0;
        }
        if (mark) setChildModified(env, 1);
    }
    // The attributes are recalculated even when the source has left the diagram.
    recalc_all_attributes(env);
}
