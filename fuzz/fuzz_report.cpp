// Fuzzing the diagram report: the input is a diagram file, read as the program reads it; its
// objects are collected and ordered and its report written, then read back through the
// report's own markup reader. Whatever the diagram's texts hold, no user text may come back as
// a command or a heading: every heading is one the writer makes, every command one it writes,
// and there is one form feed per printed section. Everything is freed again. The first byte
// chooses the answer given to every box (Ja, Nej or Avbryt).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/childtable.h"
#include "frame/diag.h"
#include "frame/options.h"
#include "host.h"
#include "items/items.h"
#include "list/alloc.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "output/markup.h"
#include "output/printorder.h"
#include "output/report.h"
#include "reader/reader.h"

namespace {
constexpr size_t kMaxInput = 64 * 1024;
const char *const kPath = "fuzz.q9";

const uint8_t *g_data = nullptr;
size_t g_size = 0;
int g_answer = Q9_IDYES;

FILE *openInput(const char *path, const char *) {
    if (std::strcmp(path, kPath) != 0) return nullptr;
    static const char nothing[1] = {0};
    return g_size ? fmemopen(const_cast<uint8_t *>(g_data), g_size, "rb") : fmemopen((void *)nothing, 1, "r");
}
int answer(Q9Window, unsigned, const char *, const char *) { return g_answer; }
void noBeep(unsigned, unsigned) {}
[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "fuzz_report: %s\n", what);
    std::abort();
}
[[noreturn]] void exitCalled(int) { fail("the process was ended"); }

void installHost() {
    Q9Host h = defaultHost();
    h.openFile = openInput;
    h.messageBox = answer;
    h.beep = noBeep;
    h.exitProcess = exitCalled;
    setHost(h);
    gOptions.debug.current = 0;
}

Q9Window const kWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4712));

Env *newDiagram() {
    Env *env = addChild(kWindow);
    if (!env) std::abort();
    initEnvDefaults(env, kWindow, nullptr, 1, 0);
    for (int i = 0; i < ENV_PENS; ++i) env->pens[i] = reinterpret_cast<Q9Gdi>(uintptr_t(0x100 + i));
    env->length = 1024;
    env->width = 768;
    env->height = 100;
    env->Px = 512;
    env->Py = 384;
    env->screenWidth = 1024;
    env->screenHeight = 768;
    Margin *margin = newMargin(kWindow, env, nullptr, 0, 0, 0, 0, env->pens[PEN_BLACK]);
    Border *border = newBorder(kWindow, env, nullptr, 0, 0, 2000, 1500, env->pens[PEN_RED]);
    insertObject(margin, env);
    insertObject(border, env);
    env->border = border;
    env->current_object = border;
    env->closed = 0;
    return env;
}

bool startsWith(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The headings the writer makes: a fixed text, or a fixed start and a label in quotes.
bool knownHeading(const char *text) {
    if (!std::strcmp(text, "Innehållsförteckning")) return true;
    static const char *const starts[] = {"Diagram '", "Process '",         "Flöde '",          "Händelse '",
                                         "Signal '",  "Lager '",           "Terminal '",       "Resurs '",
                                         "Referens '", "Egenskaper för '", "Attribut till '",  "Ägare till '",
                                         "Ansvarig för '", "Service till '", "Grannar till '"};
    size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] != '\'') return false;
    for (const char *s : starts)
        if (startsWith(text, s) && n > std::strlen(s)) return true;
    return false;
}

bool ownSection(int kind) {
    switch (kind) {
    case PIPE_Q9:
    case PROCESS_Q9:
    case BORDER_Q9:
    case EVENT_Q9:
    case SIGNAL_Q9:
    case STORE_Q9:
    case TERMINAL_Q9:
    case RESOURCE_Q9:
    case REFERENCE_Q9: return true;
    default: return false;
    }
}

void checkReport(Q9Obj *const *objects, int count) {
    FILE *f = std::tmpfile();
    if (!f) std::abort();
    if (!write_report(f, objects, count, 0, REPORT_OWN_PAGES, "Dokument")) fail("a write failed");
    std::rewind(f);
    int sections = 0;
    for (int i = 0; i < count; ++i) sections += ownSection(objects[i]->id);
    setReportPrintInput(f);
    int formFeeds = 0;
    while (const print_command *c = read_next_print_command()) {
        switch (c->type) {
        case PRINT_COMMAND:
            if (c->kind == CMD_FORMFEED) ++formFeeds;
            else if (c->kind == CMD_FONT && (c->font == FONT_BODY || c->font == FONT_ITALIC)) break;
            else if (c->kind == CMD_INDENT && (c->indent == 0 || c->indent == REPORT_VALUE_COLUMN)) break;
            else if (c->kind != CMD_FORMFEED) fail("a command the writer does not write");
            break;
        case PRINT_HEADING:
            if (!knownHeading(c->text)) {
                std::fprintf(stderr, "heading: [%s]\n", c->text);
                fail("a heading the writer does not make");
            }
            break;
        case PRINT_INDENTED:
            if (c->indent != REPORT_VALUE_COLUMN && c->indent != REPORT_DOCREF_COLUMN) fail("an indent the writer does not use");
            break;
        default: break;
        }
    }
    setReportPrintInput(nullptr);
    std::fclose(f);
    if (formFeeds != sections) fail("form feeds and sections differ");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > kMaxInput) return 0;
    static bool once = (installHost(), true);
    (void)once;
    const int answers[3] = {Q9_IDYES, Q9_IDNO, Q9_IDCANCEL};
    g_answer = answers[data[0] % 3];
    g_data = data + 1;
    g_size = size - 1;
    const int before = wallocCount();

    Env *env = newDiagram();
    readDiagramFile(kWindow, env, kPath);
    // The marks of the file, or none: both ways of choosing the objects.
    for (int marked = 0; marked < 2; ++marked) {
        if (marked)
            for (int i = 2; i < env->nextObj; ++i)
                if (env->objTab[i] && env->objTab[i]->id != TEXTNOTE_Q9 && (i + (int)data[0]) % 2) set_marked_object(env->objTab[i], 1);
        Q9Obj *objects[PRINT_OBJECTS_MAX];
        char title[REPORT_TITLE_MAX + 1];
        int count = collect_print_objects(kWindow, objects, "Dokument", title);
        if (count < 0 || count > PRINT_OBJECTS_MAX || std::strlen(title) > REPORT_TITLE_MAX) fail("a bad list");
        checkReport(objects, count);
    }
    destroyDiagramObjects(env);
    removeChild(kWindow);
    freeProductTable();
    freeItemTable();
    if (wallocCount() != before) {
        std::fprintf(stderr, "fuzz_report: %d blocks not freed\n", wallocCount() - before);
        std::abort();
    }
    return 0;
}
