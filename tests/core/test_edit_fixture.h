// test_edit_fixture.h: a diagram for the editing tests: the model fixture with a window side
// whose hit test finds area objects by their window rectangles at the cursor, a child table
// entry that makes the diagram current, and recorders for status refusals, sounds and cursors.
#pragma once
#include <string>
#include <vector>

#include "model/childtable.h"
#include "frame/sm_stack.h"
#include "frame/statusline.h"
#include "fsm/fsm.h"
#include "fsm/fsm_window.h"
#include "model/env.h"
#include "model/model_hooks.h"
#include "test_model_fixture.h"
#include "model/window_iface.h"

struct EditFake {
    std::vector<std::pair<int, std::string>> status; // childMsgToStatusBar: beeps, text
    std::vector<std::string> sounds;
    int32_t keys[ARROW_KEY_WORDS] = {};
    int leftButton = 0;
    int crossCursors = 0;
    Q9Point screenCursor{0, 0};
    // Connections are found only when a test names one for the point.
    Q9Obj *connectionAt = nullptr;
};

class EditTest : public ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Process *proc(const char *name, int32_t l, int32_t t) { return process(name, l, t, l + 100, t + 80); }
    Event *event(const char *name, int32_t l, int32_t t) {
        return add(newEvent(window, env, name, l, t, l + 60, t + 40, env->pens[PEN_BLACK]));
    }
    Terminal *terminal(const char *name, int32_t l, int32_t t) {
        return add(newTerminal(window, env, name, l, t, l + 20, t + 20, env->pens[PEN_BLACK]));
    }
    Resource *resource(const char *name, int32_t l, int32_t t) {
        return add(newResource(window, env, name, l, t, l + 70, t + 40, env->pens[PEN_BLACK]));
    }
    Reference *reference(const char *name, int32_t l, int32_t t) {
        return add(newReference(window, env, name, l, t, l + 40, t + 40, env->pens[PEN_BLACK]));
    }
    Store *store(const char *name, int32_t cx, int32_t cy) {
        return add(newStore(window, env, name, cx, cy, env->pens[PEN_BLACK]));
    }
    void cursor(int32_t x, int32_t y) {
        env->cursorX = x;
        env->cursorY = y;
    }
    // The cursor at the object's window centre.
    void cursorOn(const Q9Obj *o);
    // The status refusals so far, then forgotten.
    std::vector<std::string> statusTexts();
    std::vector<std::string> boxTexts();
    // The audit of the tables and the connection geometry, with no box shown for it.
    bool audit();

    EditFake fake;
    Q9FsmWindow previousWindow{};
    ModelHooks previousHits{};
    Q9WindowServices previousServices{};
    StatusLineHooks previousStatus{};
    Env *childEnv = nullptr;
};

Q9Rect windowRectOf(const Q9Obj *o);
