// sm_stack.h: the state path, one process-wide stack of short names stored back to back in one
// text, so the whole stack reads as one line: where the program is ("Ritbordet", "-!-",
// "diagram a.q9", ...). Every part pushes a name when it enters a state and pops it when it
// leaves; status part 0 shows the line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/diag.h" // Q9_PRINTF

enum { SM_MAX_NAMES = 20, SM_TEXT_SIZE = 1024 };

// The whole record; the name pointers point into the one static text, so a saved copy restored
// later is valid. A name pushed for an SmScope carries the scope's mark (others 0).
struct SmStack {
    int32_t count;
    char *write;
    char *names[SM_MAX_NAMES];
    char text[SM_TEXT_SIZE];
    uint32_t marks[SM_MAX_NAMES];
};

// A push that does not fit (20 names, or a name not shorter than 1023 minus the text's length)
// is ignored without a message. The tag and line are trace labels only.
void sm_push_tagged(const char *tag, int line, const char *name);
void sm_push(const char *name);
void sm_pushf(const char *tag, int line, const char *format, ...) Q9_PRINTF(3, 4);
void sm_pushf_simple(const char *format, ...) Q9_PRINTF(1, 2);
// Removes the top name; nothing on an empty stack.
void sm_pop_top();
void sm_pop();
// Pops up to and including the first name from the top that begins with the prefix; without
// one the stack ends empty.
void sm_pop_until(const char *tag, int line, const char *prefix);
void sm_pop_until_tag(const char *prefix);
const char *sm_top(); // "" when empty
const char *sm_text();
int sm_contains(const char *prefix);
int sm_depth();
int sm_isEmpty();
void sm_save(SmStack *buffer);
void sm_restore(const SmStack *buffer);
// Empties the stack (tests and a fresh start).
void sm_clear();

// The names of a state entered for a while (a dialog, a read, a menu): at its end they leave
// the path, exactly those and wherever they stand, whatever was pushed above them meanwhile (a
// diagram window activated under a dialog pushes its name); a name another part popped already
// is not popped again, nor one that did not fit. The path is shown again by the caller.
class SmScope {
public:
    SmScope() = default;
    // "-!-" and the name: the separator and the state, as the path shows a state.
    explicit SmScope(const char *name);
    ~SmScope() { end(); }
    SmScope(const SmScope &) = delete;
    SmScope &operator=(const SmScope &) = delete;
    void push(const char *name);
    void pushf(const char *format, ...) Q9_PRINTF(2, 3);
    // Its names leave the path now; a second end does nothing.
    void end();

private:
    uint32_t marks_[SM_MAX_NAMES] = {};
    int count_ = 0;
};

// "<translated diagram> <file-name part of path>" into the buffer. Returns it.
char *diagramStateName(char *buffer, std::size_t size, const char *path);
// Pushes "-!-" and the diagram state name, then shows the state path.
void sm_push_diagram(const char *tag, int line, const char *path);
// When the diagram state name of the path is on the stack: pops up to it and the "-!-" below,
// blanks part 0 and shows the state path again.
void diagram_name_cnd_pop_until_trace_sm_and_send(const char *tag, int line, const char *path);
// With -debug, a box when the depth is not the expected one.
void exit_outdoor_check_sm(int expected, const char *module, int line);
// "<file-name part of path>/<name>" in a static buffer overwritten by the next call.
const char *moduleFunctionLabel(const char *path, const char *name);
