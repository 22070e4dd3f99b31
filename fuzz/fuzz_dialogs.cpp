// Fuzzing the portable parts of the object dialogs over diagrams from the reader: every text of
// every object shown in an editor, read back and stored or thrown away by a close code, the
// simple window's OK and close rules with designations and picture paths from the input, and
// each note's lines and field numbers. No input may crash, overrun, leak or end the process.
// The first byte answers the boxes, the second picks the fields.
#include "dialogs/child_notice.h"
#include "dialogs/dialog_text.h"
#include "dialogs/editmanager.h"
#include "dialogs/editmanager_tables.h"
#include "dialogs/note_dialog.h"
#include "dialogs/simple_dialog.h"
#include "fuzz_diagram.h"
#include "frame/strlist.h"
#include "model/object_utility.h"

using namespace fuzzdiagram;

namespace {
Q9Window makeEditor(void *, Q9Window, strlist *, int, const char *) { return reinterpret_cast<Q9Window>(uintptr_t(0x5000)); }

// A text of the input, cut at a NUL, from the byte at.
const char *inputText(size_t at, char *buffer, size_t size) {
    size_t n = 0;
    while (at + n < g_size && n + 1 < size && g_data[at + n]) {
        buffer[n] = (char)g_data[at + n];
        ++n;
    }
    buffer[n] = 0;
    return buffer;
}

// Every text of the object through an editor: shown, read back into the copy, then stored back
// or thrown away by the close code the input picks.
void editTexts(Env *env, Q9Obj *o, int pick) {
    for (int type = TEXT_DESCRIPTION; type <= TEXT_NOTES; ++type) {
        if (!editTextWindow(env->hwnd, o, EDIT_OPEN_TOO, type, makeEditor, nullptr)) continue;
        strlist *copy = editWindowEntry(editWindowCount() - 1)->copy;
        char *shown = joinControlLines(copy, EDITOR_LINE_MAX, nullptr);
        char *whole = joinControlLines(copy, 0, nullptr);
        if (pick & 1) readControlLines(copy, whole);
        wfree(shown);
        wfree(whole);
        env->closed = 1;
        editorWindowGone(env, copy, type, (pick >> 1) & 3);
    }
}

void simpleRules(Q9Obj *o, int pick) {
    Q9Obj *copy = clone_object(o);
    if (!copy) return;
    char designation[200], picture[300];
    SimpleDialogFields f;
    f.boxes = (uint32_t)pick;
    f.editorChanged = pick & 0x100;
    f.designationModified = pick & 0x200;
    f.pictureModified = pick & 0x400;
    f.advancedTicked = pick & 0x800;
    f.designation = inputText((size_t)pick % (g_size + 1), designation, sizeof designation);
    f.picture = o->id == TERMINAL_Q9 ? nullptr : inputText((size_t)(pick >> 3) % (g_size + 1), picture, sizeof picture);
    isLocalPicturePath(simpleDialogPicture(copy));
    if (f.picture) isLocalPicturePath(f.picture);
    simpleDialogClose(copy, f, pick & 0x1000);
    simpleDialogOk(copy, f);
    free_object(copy);
}

void noteRules(Env *env, TextNote *note, int pick) {
    TextNote *copy = cloneKind(note);
    char *text = joinControlLines(copy->lines, 0, nullptr);
    readControlLines(copy->lines, text);
    wfree(text);
    char a[32], b[32];
    const int32_t x = noteNumber(inputText((size_t)pick % (g_size + 1), a, sizeof a));
    const int32_t w = noteNumber(inputText((size_t)(pick >> 4) % (g_size + 1), b, sizeof b));
    const Q9Rect r = noteRectFromFields(x, w, w, x, env->dia_maxX, env->dia_maxY);
    if (r.right <= r.left || r.bottom <= r.top || r.left < 0 || r.top < 0) std::abort();
    noteSizeIndex(copy->fontSize);
    freeKind(copy);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    static bool once = (installHost("fuzz_dialogs"), true);
    (void)once;
    const int pick = data[1];
    takeInput(data, size, 2);
    const int before = wallocCount();

    Env *env = newDiagram();
    env->dia_maxX = 2400;
    env->dia_maxY = 1600;
    readDiagramFile(kWindow, env, g_path);
    const int32_t count = env->nextObj;
    for (int32_t i = 0; i < count && i < ENV_TABLE_SIZE; ++i) {
        Q9Obj *o = env->objTab[i];
        if (!o) continue;
        const int each = pick * 31 + i * 7;
        if (isSimpleDialogKind(o)) simpleRules(o, each);
        if (o->id == TEXTNOTE_Q9) noteRules(env, static_cast<TextNote *>(o), each);
        else if (o->id != MARGIN_Q9 && o->id != 6) editTexts(env, o, each);
    }
    resetEditManager();
    freeDiagram(env, before);
    return 0;
}
