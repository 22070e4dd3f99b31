// reader.cpp: the diagram file reader: the keyword levels, the object blocks, the top level
// and the file around them. The records, the connection lines and the product blocks are read
// in files of their own (area_records, connection_records, connection_lines, product_blocks).
#include "reader/reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "frame/diag.h"
#include "frame/sm_stack.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "host.h"
#include "items/items.h"
#include "list/shadow.h"
#include "model/childtable.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "reader/area_records.h"
#include "reader/connection_lines.h"
#include "reader/connection_records.h"
#include "reader/integrity.h"
#include "reader/integrity_check.h"
#include "reader/product_blocks.h"
#include "reader/reader_state.h"
#include "reader/records.h"

// The handler whose name equals token 0 of the current line exactly; NULL when token 0 is
// NULL, the table is empty or no name matches.
static KeywordHandler findKeywordHandler(int count, const char *const *names, const KeywordHandler *handlers);

ReaderState g_reader;

using namespace reader_detail;

namespace {
struct NamedHandler {
    const char *name;
    KeywordHandler handler;
};
struct Level {
    int count;
    const char *names[16];
    KeywordHandler handlers[16];
};

Level makeLevel(std::initializer_list<NamedHandler> entries) {
    Level l{};
    for (const NamedHandler &e : entries) {
        l.names[l.count] = e.name;
        l.handlers[l.count] = e.handler;
        ++l.count;
    }
    return l;
}

// The dispatch loop every level runs; it ends on a line it does not know, or at the end.
void runLevel(const Level &level) {
    for (;;) {
        KeywordHandler h = findKeywordHandler(level.count, level.names, level.handlers);
        if (!h) return;
        if (h() && readDiagramLine() == 0) return;
    }
}

// ---- object blocks --------------------------------------------------------------------------
int hAttribut() { return readFieldBlock(); }

// "child" and "ancestor": the first token of the next line, decoded, is a file name.
int readFileNameLine(char *target) {
    readDiagramLine();
    if (target && tok(0)) {
        char name[DIAGRAM_LINE_SIZE];
        copyBounded(name, sizeof name, tok(0));
        decodeBlanks(name);
        // One too long for the field is a format error: a cut name would open another diagram.
        if (std::strlen(name) >= Q9_DETAIL_SIZE) {
            target[0] = 0;
            formatError();
        } else {
            copyBounded(target, Q9_DETAIL_SIZE, name);
        }
    }
    return 1;
}
int hChild() {
    Q9Obj *p = g_reader.current[PROCESS_Q9];
    return readFileNameLine(p ? static_cast<Process *>(p)->detailFile : nullptr);
}
int hAncestor() {
    Q9Obj *b = g_reader.current[BORDER_Q9];
    return readFileNameLine(b ? static_cast<Border *>(b)->ancestor : nullptr);
}

const Level &blockOf(int kind) {
    static const Level border = makeLevel({{"attribut", hAttribut}, {"ancestor", hAncestor}});
    static const Level process = makeLevel({{"attribut", hAttribut}, {"instream", hInstream}, {"outstream", hOutstream},
                                            {"insignal", hInsignal}, {"outsignal", hOutsignal}, {"inlinks", hInlinks},
                                            {"outdeliverystream", hOutDelivery}, {"child", hChild}});
    static const Level event = makeLevel({{"attribut", hAttribut}, {"outsignal", hOutsignal}});
    static const Level resource =
        makeLevel({{"attribut", hAttribut}, {"outlinks", hOutlinks}, {"indeliverystream", hInDelivery}});
    static const Level store = makeLevel({{"instream", hInstream}, {"outstream", hOutstream}, {"insignal", hInsignal},
                                          {"outsignal", hOutsignal}, {"attribut", hAttribut}});
    static const Level ends = makeLevel({{"instream", hInstream}, {"outstream", hOutstream}, {"insignal", hInsignal},
                                         {"outsignal", hOutsignal}, {"outlinks", hOutlinks}, {"inlinks", hInlinks},
                                         {"attribut", hAttribut}});
    static const Level flow = makeLevel({{"attribut", hAttribut}, {"product", hProduct}});
    static const Level plain = makeLevel({{"attribut", hAttribut}});
    switch (kind) {
    case BORDER_Q9: return border;
    case PROCESS_Q9: return process;
    case EVENT_Q9: return event;
    case RESOURCE_Q9: return resource;
    case STORE_Q9: return store;
    case TERMINAL_Q9:
    case REFERENCE_Q9: return ends;
    case PIPE_Q9: return flow;
    default: return plain;
    }
}

// ---- the top level --------------------------------------------------------------------------
int hRecordLevel();
int hChecksum() {
    checkStreamChecksum(g_reader.file, tok(1));
    readDiagramLine();
    return 0;
}

const Level &topLevel() {
    static const Level l = makeLevel({{"diagram", hRecordLevel}, {"checksum", hChecksum}});
    return l;
}

const Level &recordLevel() {
    static const Level l = makeLevel({{"border", hBorder}, {"process", hProcess}, {"event", hEvent},
                                      {"resource", hResource}, {"reference", hReference}, {"terminal", hTerminal},
                                      {"store", hStore}, {"note", hNote}, {"flow", hFlow}, {"signal", hSignal},
                                      {"link", hLink}, {"filter", hFilter}, {"switch", hSwitch}});
    return l;
}

int hRecordLevel() {
    if (readDiagramLine() == 0) return 0;
    runLevel(recordLevel());
    return 0;
}

void resetState() {
    g_reader.area = nullptr;
    for (Q9Obj *&c : g_reader.current) c = nullptr;
    g_reader.depth = 0;
    g_reader.showFormatErrors = 1;
    g_reader.borderFromFile = 0;
    g_reader.lexer.count = 0;
    g_reader.lexer.raw[0] = 0;
    for (char *&t : g_reader.lexer.tokens) t = nullptr;
}

void openFailed(Env *e, const char *path) {
    copyBounded(e->Filename, ENV_FILENAME_SIZE, path);
    // The path keeps the caller's names of the read: they come off where the caller pushed them.
    messageBoxF(g_reader.window, 0, translate("Q9"), translate("Kan inte öppna filen \"%s\". Ett nytt tomt diagram skapas."), path);
    if (e->border) {
        char base[ENV_FILENAME_SIZE];
        copyBounded(base, sizeof base, fileNamePart(path));
        if (char *dot = std::strrchr(base, '.')) *dot = 0;
        Border *b = static_cast<Border *>(e->border);
        copyBounded(b->props.shortDesignation, 40, base);
    }
}

void readTopLevel() {
    Env *e = env();
    int n = readDiagramLine();
    while (n > 0) {
        runLevel(topLevel());
        if (g_reader.lexer.raw[0] && g_reader.showFormatErrors) {
            formatError();
        } else if (!auditDiagramAll(e)) {
            messageBoxF(g_reader.window, 0, translate("Inläsningsproblem"), "%s '%s'.\n%s",
                        translate("Det inträffade ett problem vid inläsning av diagrammet: "), e->Filename,
                        translate("Kontrollera aspekt(er) genom att titta i loggfilen."));
        }
        n = readDiagramLine();
    }
}
} // namespace

namespace reader_detail {
// The next line and the object block of the kind on it.
void runBlock(int kind) {
    if (readDiagramLine() == 0) return;
    runLevel(blockOf(kind));
}
} // namespace reader_detail

void formatError() {
    if (!g_reader.showFormatErrors) return;
    int answer = messageBoxF(
        nullptr, Q9_MB_YESNOCANCEL | Q9_MB_ICONEXCLAMATION, translate("Formatfel i diagramfil"),
        translate("Diagramfilen %s innehåller ett formatfel vid raden:\n%s\n\nSka detta felmeddelande visas igen?\n\nTryck\n\tJa  "
        "\tför att fortsätta inläsningen och visa detta felmeddelande igen\n\tNej \tför att fortsätta inläsningen och "
        "inte visa detta felmeddelande igen\n\tAvbryt \tför att avbryta inläsningen efter denna rad.\n\nI samtliga "
        "fall kommer diagrammet att vara ofullständigt."),
        g_reader.path ? g_reader.path : "", g_reader.lexer.raw);
    switch (answer) {
    case Q9_IDYES: return;
    case Q9_IDNO: g_reader.showFormatErrors = 0; return;
    case Q9_IDCANCEL: throw ReadCancelled{};
    default: Q9_PANIC(); return;
    }
}

int readDiagramLine() { return lexNextLine(&g_reader.lexer); }

static KeywordHandler findKeywordHandler(int count, const char *const *names, const KeywordHandler *handlers) {
    const char *word = tok(0);
    if (!word || count <= 0 || !names || !handlers) return nullptr;
    for (int i = 0; i < count; ++i) // the first letter tells most names apart
        if (names[i] && names[i][0] == word[0] && std::strcmp(names[i], word) == 0) return handlers[i];
    return nullptr;
}

int readDiagramFile(Q9Window window, Env *e, const char *path) {
    if (!e || !path) return READ_DONE;
    // The reader's state, the item file and the instance are the process's: a read asked for
    // from inside a box of another would clear them under it, and that read would then end as
    // if at the end of its file.
    if (diagramBeingRead(nullptr)) {
        blirt("WARNING", 1, "readDiagramFile", "%s", "a read inside another read: refused");
        return READ_REFUSED;
    }
    const DiagramReadScope reading(window);
    struct FreedHook {
        ProductFreedHook previous = setProductFreedHook(forgetFreedProduct);
        ~FreedHook() { setProductFreedHook(previous); }
    } hook;
    // The pre-check's copy of the file serves this read alone, on every road out of it.
    struct CopyDropped {
        ~CopyDropped() { dropCheckedCopy(); }
    } dropped;
    g_reader.env = e;
    g_reader.window = window;
    g_reader.pen = e->pens[PEN_BLACK];
    g_reader.path = path;
    resetState();
    FILE *f = host().openFile(path, "rb");
    if (!f) {
        openFailed(e, path);
        g_reader.env = nullptr;
        return READ_DONE;
    }
    copyBounded(e->Filename, ENV_FILENAME_SIZE, path);
    g_reader.file = f;
    g_reader.lexer.stream = f;
    // The file as the pre-check read it, when it still holds those bytes: its lines are taken
    // from that copy instead of being read again.
    std::size_t size = 0;
    if (const char *bytes = checkedCopyOf(f, &size)) shadowStream(f, bytes, size);
    setItemFile(f);
    setInstance(e->instance);
    setItemFile(f);
    int result = READ_DONE;
    try {
        readTopLevel();
    } catch (const ReadCancelled &) {
    } catch (const ObjectTableFull &) {
        result = READ_TABLE_FULL;
    }
    // The stream is closed here on every road, and nobody keeps it.
    shadowStream(nullptr, nullptr, 0);
    std::fclose(f);
    setItemFile(nullptr);
    g_reader.file = nullptr;
    g_reader.lexer.stream = nullptr;
    g_reader.env = nullptr;
    g_reader.path = nullptr;
    resetState();
    return result;
}

void destroyDiagramObjects(Env *e) {
    if (!e) return;
    // objTab stays as it is while the kind tables are gone over (what goes here is not in it):
    // its objects are sorted once and each entry of a kind table is looked up by halving.
    Q9Obj *listed[ENV_TABLE_SIZE];
    const int32_t listedCount = clampTo(e->nextObj, 0, ENV_TABLE_SIZE);
    std::copy(e->objTab, e->objTab + listedCount, listed);
    std::sort(listed, listed + listedCount, std::less<Q9Obj *>());
    const int kinds[] = {PIPE_Q9, PROCESS_Q9, EVENT_Q9, SIGNAL_Q9, STORE_Q9, TERMINAL_Q9,
                         RESOURCE_Q9, LINK_Q9, REFERENCE_Q9, TEXTNOTE_Q9};
    for (int kind : kinds) {
        EnvKindTable t = envKindTable(e, kind);
        if (!t.table) continue;
        for (int32_t i = 0; i < *t.count && i < ENV_TABLE_SIZE;) {
            Q9Obj *o = t.table[i];
            if (o && !std::binary_search(listed, listed + listedCount, o, std::less<Q9Obj *>())) {
                removePtrAt(t.table, t.count, i);
                free_object(o, ARTICLES_RELEASED);
                continue;
            }
            ++i;
        }
    }
    destroyAllObjects(e);
}

