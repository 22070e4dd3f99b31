// Fuzzing the text commands by window message: each input line is one command sent to a small
// diagram with the window side stubbed. No line may crash, leak or end the process; an opened
// name is a diagram name of at most 260 characters; zoom steps, placements and nested sends stay
// within their bounds; every placement lies within the work area and keeps the least size.
#include <string>

#include "fuzz_diagram.h"
#include "model/attribute.h"
#include "output/copydata.h"

using namespace fuzzdiagram;

namespace {
Q9Window const kMain = reinterpret_cast<Q9Window>(uintptr_t(0x10));
int g_zoomSteps, g_placements, g_sends;

FILE *noFile(const char *, const char *) { return nullptr; } // "importera" finds no file

int opened(Q9Window, const char *path) {
    const std::size_t n = std::strlen(path);
    if (n > COPYDATA_OPEN_NAME_MAX) fail("an open name over 260 characters");
    const char *dot = std::strrchr(path, '.');
    if (!dot || (std::strcmp(dot, ".q9") != 0 && std::strcmp(dot, ".q9~") != 0)) fail("opened what is no diagram");
    return 1;
}
int windowCommand(Q9Window w, int c) {
    if (!w || c < 0 || c > 2) fail("a window command without its window");
    return 1;
}
void zoom(Env *env, int direction) {
    if (++g_zoomSteps > 2 * (ZOOM_MAX - ZOOM_MIN) + 4) fail("zooming went on past the end of the scale");
    int64_t h = (int64_t)env->height - 2 * direction + 1;
    env->height = (int32_t)(h < ZOOM_MIN ? (int64_t)ZOOM_MIN : h > ZOOM_MAX ? (int64_t)ZOOM_MAX : h);
}
int getRect(Q9Window, Q9Rect *r, Q9WindowRoom *room) {
    *r = Q9Rect{100, 100, 400, 300};
    *room = Q9WindowRoom{{0, 0, 1024, 768}, 120, 140};
    return 1;
}
int setRect(Q9Window, const Q9Rect &r) {
    if (++g_placements > COPYDATA_ANIMATION_MAX + 1) fail("too many placement steps");
    if (r.left < 0 || r.top < 0 || r.right > 1024 || r.bottom > 768) fail("a placement out of the work area");
    if (r.right - r.left < 120 || r.bottom - r.top < 140) fail("a window smaller than its least size");
    return 1;
}
void arrange(Q9Window, Q9Window) {}
intptr_t sendToSelf(Q9Window main, const char *line) {
    if (++g_sends > COPYDATA_NESTING_MAX) fail("nested sends without end");
    return receiveCopydata(main, main, line, std::strlen(line) + 1);
}

void install() {
    g_answer = Q9_IDOK;
    Q9Host h = inputHost("fuzz_copydata");
    h.openFile = noFile;
    setHost(h);
    installCoreLayerHooks();
    Q9CommandServices s{opened, windowCommand, zoom, getRect, setRect, arrange, sendToSelf};
    setCommandServices(s);
    gOptions.debug.current = 0;
}

Env *smallDiagram() {
    Env *env = bareDiagram(kWindow);
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = reinterpret_cast<Q9Gdi>(uintptr_t(0x100 + i));
    env->height = 700;
    env->lastActive = 1;
    std::snprintf(env->Filename, sizeof env->Filename, "C:\\d\\x.q9");
    Process *p = newProcess(kWindow, env, "P1", 100, 100, 200, 160, nullptr);
    putObject(env, p);
    addObjAttr(p, "K", "1", ATTR_VALUE_ROW, nullptr);
    putObject(env, newProcess(kWindow, env, "P2", 300, 100, 400, 160, nullptr));
    putObject(env, newEvent(kWindow, env, "E1", 10, 10, 60, 40, nullptr));
    putObject(env, newResource(kWindow, env, "R1", 300, 300, 400, 340, nullptr));
    putObject(env, newStore(kWindow, env, "S1", 500, 500, nullptr));
    putObject(env, newPipe(kWindow, env, "F1", 200, 130, 300, 130, nullptr));
    return env;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (install(), true);
    (void)once;
    if (size > 8192) return 0;
    const int before = wallocCount();
    Env *env = smallDiagram();
    // Each line of the input is one command; the bytes go as they are, NULs included.
    std::string text(reinterpret_cast<const char *>(data), size);
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        g_zoomSteps = g_placements = g_sends = 0;
        const std::string line = text.substr(at, end - at);
        const intptr_t reply = receiveCopydata(kMain, kMain, line.data(), line.size());
        if (reply < 0 || reply > COPYDATA_TOKENS_MAX) fail("a reply out of range");
        at = end + 1;
    }
    closeDiagram(env);
    checkFreed(before);
    return 0;
}
