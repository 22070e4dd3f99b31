// Fuzzing the diagram report: the input is a diagram file, read as the program reads it; its
// objects are collected and ordered and its report written, then read back through the
// report's own markup reader. Whatever the diagram's texts hold, no user text may come back as
// a command or a heading: every heading is one the writer makes, every command one it writes,
// and there is one form feed per printed section. Everything is freed again. The first byte
// chooses the answer given to every box (Ja, Nej or Avbryt).
#include "fuzz_diagram.h"
#include "model/object_utility.h"
#include "output/markup.h"
#include "output/printorder.h"
#include "output/report.h"

using namespace fuzzdiagram;

namespace {
Q9Window const kReportWindow = reinterpret_cast<Q9Window>(uintptr_t(0x4712));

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
    static bool once = (installHost("fuzz_report"), true);
    (void)once;
    takeInput(data, size, 1);
    const int before = wallocCount();

    Env *env = newDiagram(kReportWindow);
    readDiagramFile(kReportWindow, env, g_path);
    // The marks of the file, or none: both ways of choosing the objects.
    for (int marked = 0; marked < 2; ++marked) {
        if (marked)
            for (int i = 2; i < env->nextObj; ++i)
                if (env->objTab[i] && env->objTab[i]->id != TEXTNOTE_Q9 && (i + (int)data[0]) % 2) set_marked_object(env->objTab[i], 1);
        Q9Obj *objects[PRINT_OBJECTS_MAX];
        char title[REPORT_TITLE_MAX + 1];
        int count = collect_print_objects(kReportWindow, objects, "Dokument", title);
        if (count < 0 || count > PRINT_OBJECTS_MAX || std::strlen(title) > REPORT_TITLE_MAX) fail("a bad list");
        checkReport(objects, count);
    }
    freeDiagram(env, before, kReportWindow);
    return 0;
}
