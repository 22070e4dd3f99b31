// sm_stack.cpp: the state path.
#include "frame/sm_stack.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/options.h"
#include "frame/statusline.h"
#include "frame/terms.h"
#include "frame/utility.h"

namespace {
// Keeps the state path as a stack of names that lie back to back in one text buffer, so the buffer
// itself reads as the joined path. Pushes end in pushName, which appends at the write pointer, and
// a pop moves that pointer back to the start of the top name. Names pushed by an SmScope carry a
// nonzero mark, by which sm_remove_marked finds them and closes the gap even in the middle of the
// text. Pushing and popping do not show anything by themselves: the two diagram functions call
// trace_sm_and_send, and other callers have to do it.
SmStack g_sm = {0, g_sm.text, {}, {0}, {}};
// Outside the record: a restored copy never hands out a mark a scope still holds.
uint32_t g_lastMark;

// Larger than the stack's whole text, so an overlong formatted name still arrives too long and
// pushName refuses it instead of storing a cut one.
enum { SM_FORMAT_SIZE = 2048 };

// The push itself, with the mark the name carries; false when it does not fit.
bool pushName(const char *name, uint32_t mark) {
    if (!name) return false;
    if (g_sm.count >= SM_MAX_NAMES) return false;
    std::size_t used = (std::size_t)(g_sm.write - g_sm.text);
    std::size_t n = std::strlen(name);
    // Keeps the used length at 1022 or less, so the subtraction cannot wrap below 0. On an empty
    // stack a name of 1022 characters fits and one of 1023 is refused.
    if (n >= (std::size_t)(SM_TEXT_SIZE - 1) - used) return false;
    std::memcpy(g_sm.write, name, n + 1);
    // The mark is stored before the next line raises the count, because both arrays use the same
    // index.
    g_sm.marks[g_sm.count] = mark;
    g_sm.names[g_sm.count++] = g_sm.write;
    g_sm.write += n;
    return true;
}
} // namespace

void sm_clear() {
    g_sm.count = 0;
    g_sm.write = g_sm.text;
    g_sm.text[0] = 0;
}

void sm_push_tagged(const char *, int, const char *name) { pushName(name, 0); }

// Pushes the name with a mark of its own, never 0; 0 when the push did not fit.
static uint32_t sm_push_marked(const char *name) {
    // When the counter wraps, 0 is skipped, since 0 stands for a name that belongs to no scope.
    if (++g_lastMark == 0) ++g_lastMark;
    return pushName(name, g_lastMark) ? g_lastMark : 0;
}

// Removes the name of the mark wherever it stands; the names above it move down in their order.
// Nothing when no name has it (another part popped it already).
static void sm_remove_marked(uint32_t mark) {
    if (!mark) return;
    for (int i = g_sm.count - 1; i >= 0; --i) {
        if (g_sm.marks[i] != mark) continue;
        // Names stand back to back: one ends where the next begins.
        char *at = g_sm.names[i];
        // No terminator stands between names, so strlen would run on through the names above; the
        // length comes from the start of the next name, or from the write pointer for the top one.
        const std::size_t n = (std::size_t)((i + 1 < g_sm.count ? g_sm.names[i + 1] : g_sm.write) - at);
        // The extra byte carries the terminator along. With "-!-" below "Ritbordet", removing the
        // lower name moves 10 bytes down by 3.
        std::memmove(at, at + n, (std::size_t)(g_sm.write - (at + n)) + 1);
        for (int j = i + 1; j < g_sm.count; ++j) {
            g_sm.names[j - 1] = g_sm.names[j] - n;
            g_sm.marks[j - 1] = g_sm.marks[j];
        }
        g_sm.count--;
        g_sm.write -= n;
        return;
    }
}

SmScope::SmScope(const char *name) {
    push("-!-");
    push(name);
}

void SmScope::push(const char *name) {
    if (count_ >= SM_MAX_NAMES) return;
    // Only a push that fitted leaves a mark here, so end() has nothing to remove for a refused
    // name.
    if (uint32_t mark = sm_push_marked(name)) marks_[count_++] = mark;
}

void SmScope::pushf(const char *format, ...) {
    char buffer[SM_FORMAT_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    push(buffer);
}

void SmScope::end() {
    while (count_ > 0) sm_remove_marked(marks_[--count_]);
}

void sm_push(const char *name) { sm_push_tagged("sm_stack:", 0, name); }

void sm_pushf(const char *tag, int line, const char *format, ...) {
    char buffer[SM_FORMAT_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    sm_push_tagged(tag, line, buffer);
}

void sm_pushf_simple(const char *format, ...) {
    char buffer[SM_FORMAT_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    sm_push_tagged("sm_stack:", 0, buffer);
}

void sm_pop_top() {
    if (g_sm.count < 1) return;
    g_sm.count--;
    // The start of the removed name becomes the new end of the text, and the terminator written
    // there cuts the name off.
    g_sm.write = g_sm.names[g_sm.count];
    *g_sm.write = 0;
}

void sm_pop() { sm_pop_top(); }

void sm_pop_until(const char *, int, const char *prefix) {
    std::size_t n = std::strlen(prefix);
    while (g_sm.count > 0) {
        const char *removed = g_sm.names[g_sm.count - 1];
        // The comparison has to come before the pop, which overwrites the first character of the
        // name with the terminator.
        bool match = std::strncmp(removed, prefix, n) == 0;
        sm_pop_top();
        if (match) return;
    }
}

void sm_pop_until_tag(const char *prefix) { sm_pop_until("sm_stack:", 0, prefix); }

// The top name ends at the terminator of the whole text, so this pointer reads as that one name.
const char *sm_top() { return g_sm.count > 0 ? g_sm.names[g_sm.count - 1] : ""; }
const char *sm_text() { return g_sm.text; }

int sm_contains(const char *prefix) {
    std::size_t n = std::strlen(prefix);
    for (int i = 0; i < g_sm.count; ++i)
        if (std::strncmp(g_sm.names[i], prefix, n) == 0) return 1;
    return 0;
}

int sm_depth() { return g_sm.count; }

int sm_isEmpty() {
    if (g_sm.count < 0) Q9_PANIC();
    return g_sm.count == 0;
}

void sm_save(SmStack *buffer) {
    if (buffer) std::memcpy(buffer, &g_sm, sizeof g_sm);
}

void sm_restore(const SmStack *buffer) {
    if (buffer && buffer != &g_sm) std::memcpy(&g_sm, buffer, sizeof g_sm);
}

char *diagramStateName(char *buffer, std::size_t size, const char *path) {
    std::snprintf(buffer, size, "%s %s", translate("diagram"), fileNamePart(path ? path : ""));
    return buffer;
}

void sm_push_diagram(const char *tag, int line, const char *path) {
    char name[SM_TEXT_SIZE];
    sm_push_tagged(tag, line, "-!-");
    sm_push_tagged(tag, line, diagramStateName(name, sizeof name, path));
    trace_sm_and_send();
}

void diagram_name_cnd_pop_until_trace_sm_and_send(const char *tag, int line, const char *path) {
    char name[SM_TEXT_SIZE];
    diagramStateName(name, sizeof name, path);
    // Without this test sm_pop_until would empty the whole stack when the diagram is not on it.
    if (!sm_contains(name)) return;
    sm_pop_until(tag, line, name);
    // Takes away the "-!-" that sm_push_diagram put below the name.
    sm_pop_top();
    clearStatusText();
    trace_sm_and_send();
}

void exit_outdoor_check_sm(int expected, const char *module, int line) {
    if (!optionValue(OPTV_DEBUG) || expected == g_sm.count) return;
    plainMessageBox(nullptr, 0, "exit_outdoor_check_sm",
                    "exit_outdoor_check_sm failed in module %s at line %d\n\tExpected number of elements in stack is "
                    "\t%d\n\tReal number of elements in stack is \t\t%d\n\n%s",
                    module, line, expected, g_sm.count, g_sm.text);
}

const char *moduleFunctionLabel(const char *path, const char *name) {
    static char label[512];
    std::snprintf(label, sizeof label, "%s/%s", fileNamePart(path ? path : ""), name ? name : "");
    return label;
}
