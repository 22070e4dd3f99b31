// copydata.cpp: the text commands by window message and their handlers.
#include "output/copydata.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/utility.h"
#include "list/alloc.h"
#include "list/list.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/diagram.h"
#include "model/env.h"
#include "model/object_utility.h"
#include "model/objects.h"
#include "formula/formula.h"
#include "output/import.h"
#include "hook_table.h"

// 1 done, 0 refused (nothing changed).
static int apply_object_operation(Env *env, Q9Obj *object, int code, const char *value);
// The last diagram window whose path begins with the text (case-sensitive); NULL when none.
static Q9Window copydataFindChild(const char *pathBeginning);
// The window named by a DIAGRAM=name selector (".q9" added when the name holds none).
static Q9Window copydataUseFile(const char *selector);
// The one object whose "ID" attribute has the value of tokens[0] (ID=value); NULL otherwise.
static Q9Obj *find_object_by_id_line(Env *env, Q9List *scratch, int count, char **tokens);
// The new rectangle of "diagram": grown by n on every side (shrunk for a negative n), its size
// kept between the room's least size and its area, and moved into the area when it would stand
// out of it.
static Q9Rect grownRect(const Q9Rect &rect, int64_t n, const Q9WindowRoom &room);
// A colour value of "Bakgrundsfärg": "standard", or hexadecimal digits (an "0x" may lead) of at
// most 0xFFFFFF, nothing else. 0 for any other text.
static int parseColourValue(const char *text, uint32_t *colour);

namespace {

const char kFile[] = "copydata";

// ---- the window side's defaults: loud, and nothing done ------------------------------------------
void missing(const char *service) {
    // Each stub below comes here and then returns 0 where it has a result, so a command whose
    // service was not set tells the user by name and replies 0.
    panic(kFile, __LINE__);
    messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9 - Internt fel"),
                translate("Textkommandot kan inte utföras: tjänsten %s saknas."), service);
}
int noOpen(Q9Window, const char *) {
    missing("openDiagram");
    return 0;
}
int noWindowCommand(Q9Window, int) {
    missing("windowCommand");
    return 0;
}
// Leaves env->height as it was, so the loop in zoom_item ends after one call and one box, however
// many steps were asked for.
void noZoom(Env *, int) { missing("zoomStep"); }
int noGetRect(Q9Window, Q9Rect *, Q9WindowRoom *) {
    missing("getNormalRect");
    return 0;
}
int noSetRect(Q9Window, const Q9Rect &) {
    missing("setNormalRect");
    return 0;
}
void noArrange(Q9Window, Q9Window) { missing("arrangeMinimised"); }
intptr_t noSend(Q9Window, const char *) {
    missing("sendToSelf");
    return 0;
}

// The entries are positional: their order must follow the fields of Q9CommandServices, and the two
// of the same type, if swapped, would still compile.
Q9CommandServices defaults() {
    return Q9CommandServices{noOpen, noWindowCommand, noZoom, noGetRect, noSetRect, noArrange, noSend};
}
Q9CommandServices g_services = defaults();

// Holds COPYDATA_LINE_MAX characters and the NUL. A nested command overwrites it, so handlers work
// from Command::line instead.
char g_lastLine[COPYDATA_LINE_MAX + 2];
// Commands now running inside each other; receiveCopydata counts it up before a handler and down
// after it.
int g_depth;

// One command as its handler sees it: its own copy of the whole line and its tokens, the
// keyword first.
struct Command {
    // The window that received the line, passed on to the services that need it; the diagram a
    // command acts on is found separately.
    Q9Window main;
    const char *line;
    int count;
    char **tokens;
};
typedef intptr_t (*Handler)(const Command &c);

// The token must equal the translated keyword exactly; a missing token matches nothing.
bool is(const char *token, const char *keyword) { return token && std::strcmp(token, translate(keyword)) == 0; }

// Either both members are set or both are null, so handlers test env alone.
struct Selected {
    Q9Window window = nullptr;
    Env *env = nullptr;
};
// Refused with a log line: what a box, dialog, editor, run or read holds is not changed from outside.
bool held(Q9Window window) {
    if (outsideMayChange(window)) return false;
    blirt("COPYDATA", 1, "COPYDATA", "%s", "the diagram is held by a box, dialog, editor, run or read: refused");
    return true;
}

// The window's diagram for a command that changes it; empty when there is none or it is held.
Selected selected(Q9Window window) {
    Selected s;
    // The order matters: held() and GetChildEnv are asked only about a window that isChildWindow
    // has accepted.
    if (!window || !isChildWindow(window) || held(window)) return s;
    s.window = window;
    s.env = GetChildEnv(window);
    if (!s.env) s.window = nullptr;
    return s;
}

// Tokens joined with single blanks, at most size-1 characters.
void joinTokens(char *buffer, std::size_t size, char **tokens, int count) {
    // With no tokens the loop does not run, and the buffer must still be a terminated string.
    buffer[0] = 0;
    std::size_t n = 0;
    for (int i = 0; i < count && n + 1 < size; ++i) {
        const int wrote = std::snprintf(buffer + n, size - n, "%s%s", i ? " " : "", tokens[i]);
        if (wrote < 0) break;
        n += (std::size_t)wrote;
        // snprintf returns the length it wanted, not what it wrote. With size 1024, n at 1000 and
        // 51 more characters wanted, n would become 1051; it is set to 1023, which ends the loop
        // with the text cut and keeps size - n from wrapping.
        if (n >= size) n = size - 1;
    }
}

Q9Obj *objectFromTokens(Env *env, int count, char **tokens) {
    // The list serves this one search. find_object_by_id_line leaves it with count 0, so the
    // object goes back by pointer alone.
    Q9List *scratch = createlist(10);
    Q9Obj *o = find_object_by_id_line(env, scratch, count, tokens);
    listfree(scratch);
    return o;
}

// "logga" writes to flows, processes, stores and resources; the field operations reach all but flows.
role_record *loggedRole(Q9Obj *o) { return o->id == BORDER_Q9 ? nullptr : get_object_role_record(o); }
// Null for a flow. apply_object_operation fetches the role before its switch, so each case there
// must check the object's kind before it touches the role.
role_record *roleOf(Q9Obj *o) { return o->id == PIPE_Q9 ? nullptr : get_object_role_record(o); }

// The reply 1 means that the flag was written, not that its value differed from before.
int setFlag(int32_t *word, int value) {
    *word = value;
    return 1;
}

enum { DIAGRAM_LAYERS = 8 };

// 1 when the token named layers; one without "(digits)", or naming a layer the diagram has not
// (0, 9), changes nothing and gives 0.
int applyLayers(Env *env, uint32_t *layers, const char *token, int yes) {
    const char *open = std::strchr(token, '(');
    const char *close = open ? std::strchr(open, ')') : nullptr;
    if (!close) return 0;
    // Each digit is a layer of its own and other characters are skipped: "(1,3)" and "(13)" both
    // give bits 0 and 2, that is 5. Yes then ORs 5 into the layers, no clears those two bits.
    uint32_t bits = 0;
    for (const char *p = open + 1; p < close; ++p) {
        if (*p < '0' || *p > '9') continue;
        // The bits are collected apart from *layers, so a bad digit after good ones, as in
        // "(1,9)", still leaves the diagram's object unchanged.
        if (*p == '0' || *p - '0' > DIAGRAM_LAYERS) return 0;
        bits |= 1u << (*p - '1');
    }
    // Parentheses without a digit name no layer; there is nothing to set or redraw.
    if (!bits) return 0;
    *layers = yes ? (*layers | bits) : (*layers & ~bits);
    drawDiagram(env, env->pens[PEN_BLACK], env->windowDC, env->bufferDC);
    return 1;
}

// ---- handlers ------------------------------------------------------------------------------------
// 1 when the diagram is open afterwards, 0 when the name or the file was refused.
intptr_t open_Q9_item(const Command &c) {
    if (c.count < 2) return 0;
    const char *given = c.tokens[1];
    const bool noDot = !std::strchr(given, '.');
    // The three characters of ".q9" count when they will be added: a name without a dot may have
    // 257 characters, one with a dot 260. The buffer below therefore never cuts a name.
    if (std::strlen(given) + (noDot ? 3 : 0) > COPYDATA_OPEN_NAME_MAX) {
        blirt("COPYDATA", 1, "COPYDATA", "name too long for %s", "öppna");
        return 0;
    }
    char name[COPYDATA_OPEN_NAME_MAX + 1];
    std::snprintf(name, sizeof name, "%s%s", given, noDot ? ".q9" : "");
    // Cannot be NULL: either the given name holds a dot or ".q9" was just added. "plan" becomes
    // "plan.q9" and passes, "plan.txt" is refused, and so is "plan.Q9", since case counts.
    const char *extension = std::strrchr(name, '.');
    if (std::strcmp(extension, ".q9") != 0 && std::strcmp(extension, ".q9~") != 0) {
        blirt("COPYDATA", 1, "COPYDATA", "%s: not a diagram name", "öppna");
        return 0;
    }
    // Open already, the diagram may be read in anew, which closes it first.
    if (Q9Window open = copydataFindChild(name))
        if (held(open)) return 0;
    // The window service does the opening; its answer is brought down to the 1 or 0 promised
    // above.
    return g_services.openDiagram(c.main, name) ? 1 : 0;
}

intptr_t import_Q9_item(const Command &c) {
    if (c.count < 2 || !*c.tokens[1]) return 0;
    const Selected s = selected(getCurrentChild());
    if (!s.env) return 0;
    const int result = importFromFile(s.window, s.env, c.tokens[1]);
    // As after the menu's import: formulas over the imported values show their new results,
    // unless the window was closed while one of the import's boxes was up.
    if (result && diagramStillOpen(s.window, s.env)) recalc_all_attributes(s.env);
    return result;
}

// Changes nothing: it shows the arguments in a box as a wrong subcommand and replies 0. set_item
// has by then still required a diagram that may be changed.
intptr_t set_article_item(const Command &, Selected, int count, char **tokens, const char *) {
    char text[1024];
    joinTokens(text, sizeof text, tokens, count);
    messageBoxF(nullptr, 0, translate("Felaktigt subkommando"), "%s", text);
    return 0;
}

// Runs one line through the import code as an import of its own. The first character of tokens[0]
// tells importFindObject the kind of object, the remaining tokens and the raw text give the rest,
// and the run must be ended before the diagram is redrawn. The caller guarantees at least one
// token.
intptr_t copydataSetLine(Selected s, const char *raw, int count, char **tokens) {
    ImportRun run;
    importRunBegin(&run, s.window, s.env, 0);
    const intptr_t result = importFindObject(&run, tokens[0][0], raw, count - 1, tokens + 1);
    importRunEnd(&run);
    redraw_all_objects(s.env);
    return result;
}

intptr_t set_attribute_item(const Command &, Selected s, int count, char **tokens, const char *raw) {
    // A kind and at least one further token are needed, since copydataSetLine reads tokens[0] and
    // passes on the others.
    if (count < 2) return 0;
    return copydataSetLine(s, raw, count, tokens);
}

// The keyword is compared with the beginning of a token, because "=value" or "(layers)=value"
// follows it. The first row that fits wins, so a keyword that begins with another one must stand
// before it.
struct FieldRow {
    const char *keyword;
    int code;
};
const FieldRow kFields[] = {
    {"Automatisk", OP_AUTOMATIC}, {"Bakgrundsfärg", OP_BGCOLOR}, {"Ur_funktion", OP_NONFUNC},
    {"Existerar", OP_EXISTS},     {"Dokumentation_klar", OP_DOCUMENT}, {"Pågående", OP_RUNNING},
    {"Verksamhetskritisk", OP_CRITICAL}, {"Utförd", OP_DONE},      {"Visa_alltid", OP_SHOW},
    {"Skikt", OP_LAYER},
};

intptr_t set_field_item(const Command &, Selected s, int count, char **tokens, const char *) {
    // The first token, ID=value, picks the object; the fields start at token 1.
    Q9Obj *o = objectFromTokens(s.env, count, tokens);
    if (!o) return 0;
    // Holds the outcome of the last known field, not of all. For a process, "Utförd=JA" followed
    // by a colour that cannot be parsed sets the first field and still replies 0.
    intptr_t result = 0;
    for (int i = 1; i < count; ++i) {
        const FieldRow *row = nullptr;
        for (const FieldRow &f : kFields) {
            const char *keyword = translate(f.keyword);
            if (std::strncmp(tokens[i], keyword, std::strlen(keyword)) == 0) {
                row = &f;
                break;
            }
        }
        if (!row) {
            // An unknown field is logged and passed over; the fields after it are still applied
            // and the result so far is kept.
            blirt("COPYDATA", 5, "COPYDATA", "no field %s", tokens[i]);
            continue;
        }
        const char *equals = std::strchr(tokens[i], '=');
        // The layer operation gets the whole token, since applyLayers reads the digits in the
        // parentheses, which stand before the '='. The other operations get only what follows the
        // '='.
        const char *value = row->code == OP_LAYER ? tokens[i] : equals ? equals + 1 : "";
        result = apply_object_operation(s.env, o, row->code, value);
    }
    redraw_all_objects(s.env);
    return result;
}

intptr_t set_item(const Command &c) {
    typedef intptr_t (*Sub)(const Command &, Selected, int, char **, const char *);
    static const struct {
        const char *word;
        Sub handler;
    } kSubs[] = {{"artikel", set_article_item}, {"attribut", set_attribute_item}, {"fält", set_field_item}};
    if (c.count < 2) return 0;
    Sub sub = nullptr;
    for (const auto &s : kSubs)
        if (is(c.tokens[1], s.word)) sub = s.handler;
    if (!sub) return 0;
    // Index of the first argument that belongs to the subcommand. In "sätt fält DIAGRAM=plan ID=7
    // Utförd=JA" the selector moves it to 3, which leaves the handler two tokens; without the
    // selector it is 2.
    int first = 2;
    Q9Window window;
    if (c.count > 2 && std::strncmp(c.tokens[2], "DIAGRAM", 7) == 0) {
        // A selector that finds no window refuses the command; it does not fall back to the
        // current window, which could change the wrong diagram.
        window = copydataUseFile(c.tokens[2]);
        first = 3;
    } else {
        window = getCurrentChild();
    }
    const Selected s = selected(window);
    if (!s.env) return 0;
    // The tokens and the raw text start at the same argument. The count may be 0 here, so each
    // handler must cope with having no tokens.
    return sub(c, s, c.count - first, c.tokens + first, argumentStart(c.line, first, COPYDATA_TOKENS_MAX + 2));
}

intptr_t windowCommand(const Command &c, int command) {
    if (c.count < 2) return 0;
    // The name is used as given, without an added ".q9", so the beginning of a path is enough to
    // reach a window. The command is sent only to a window that is not held.
    Q9Window w = copydataFindChild(c.tokens[1]);
    return w && !held(w) && g_services.windowCommand(w, command) ? 1 : 0;
}
intptr_t close_diagram_item(const Command &c) { return windowCommand(c, COPYDATA_CLOSE); }
intptr_t minimize_diagram_item(const Command &c) { return windowCommand(c, COPYDATA_MINIMIZE); }
intptr_t restore_diagram_item(const Command &c) { return windowCommand(c, COPYDATA_RESTORE); }

// Shared by the three commands that act on one object. The selector, when there is one, comes
// right after the command word, one place earlier than in set_item, which has a subcommand first.
intptr_t set_mark_Q9_object(const Command &c, int code) {
    if (c.count < 2) return 0;
    int first = 1;
    Q9Window window;
    if (std::strncmp(c.tokens[1], "DIAGRAM=", 8) == 0) {
        window = copydataUseFile(c.tokens[1]);
        first = 2;
    } else {
        window = getCurrentChild();
    }
    const Selected s = selected(window);
    if (!s.env) return 0;
    Q9Obj *o = objectFromTokens(s.env, c.count - first, c.tokens + first);
    if (!o) return 0;
    // tokens[first] exists, because an object is not found without a token. Marking, unmarking and
    // centring do not depend on the value passed.
    const int result = apply_object_operation(s.env, o, code, ns_value(c.tokens[first]));
    redraw_all_objects(s.env);
    return result;
}
intptr_t mark_item(const Command &c) { return set_mark_Q9_object(c, OP_MARK); }
intptr_t unmark_item(const Command &c) { return set_mark_Q9_object(c, OP_UNMARK); }
intptr_t center_item(const Command &c) { return set_mark_Q9_object(c, OP_CENTER); }

intptr_t log_item(const Command &c) {
    if (c.count < 2 || std::strcmp(c.tokens[1], "Q9") == 0) return 0;
    const Selected s = selected(getCurrentChild());
    if (!s.env) return 0;
    // The whole rest of the line is passed, but the search reads only its first token.
    Q9Obj *o = objectFromTokens(s.env, c.count - 1, c.tokens + 1);
    role_record *role = o ? loggedRole(o) : nullptr;
    // Flows do have a log here, unlike in the field operations; a border, or a role without a log
    // list, is refused.
    if (!role || !role->log) return 0;
    // The text is taken from the raw line, not the tokens, so its quotes and blanks stay as sent.
    // "logga ID=7 Pump bytt" logs "Pump bytt"; without a second blank the whole line is logged.
    const char *first = std::strchr(c.line, ' ');
    const char *second = first ? std::strchr(first + 1, ' ') : nullptr;
    const char *text = second ? second + 1 : c.line;
    const std::time_t now = std::time(nullptr);
    const std::tm *local = std::localtime(&now);
    // Zeroed because localtime may return NULL; the entry is then stamped "1900-01-00 00:00.00:"
    // and is still written.
    std::tm t{};
    if (local) t = *local;
    char entry[COPYDATA_LOG_MAX + 1];
    // An entry longer than COPYDATA_LOG_MAX, stamp included, is cut at its end.
    std::snprintf(entry, sizeof entry, "%.2d-%.2d-%.2d %.2d:%.2d.%02d%c %s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, ':', text);
    // A line and, now and then, a larger item array.
    if (!wallocHasRoom(2)) {
        blirt("COPYDATA", 1, "COPYDATA", "%s", "no room for another log line");
        return 0;
    }
    return strlist_append(role->log, entry) ? 1 : 0;
}

// 1 when the box was shown (and closed), 0 when none could be made.
intptr_t show_copydata_message(const char *title, char **tokens, int count) {
    char text[1024];
    // Joined first and unescaped afterwards, in place, so the escapes are handled in the text as a
    // whole.
    joinTokens(text, sizeof text, tokens, count);
    unescapeBackslashes(text);
    // The text goes in as an argument of "%s", so a percent sign sent by another program is not
    // read as a format.
    return messageBoxF(nullptr, 0, title, "%s", text) > 0 ? 1 : 0;
}

intptr_t message_item(const Command &c) {
    // Command word, mode, title and at least one word of text.
    if (c.count < 4) return 0;
    const char *mode = c.tokens[1];
    // "Sost" is what the "Post" branch below turns its own mode into; both show the box at once,
    // and the reply comes when it is closed.
    if (is(mode, "Send") || is(mode, "Sost")) return show_copydata_message(c.tokens[2], c.tokens + 3, c.count - 3);
    if (is(mode, "Post")) {
        // The mode token itself becomes "Sost", wherever else the text says "Post".
        const char *start = argumentStart(c.line, 1, COPYDATA_TOKENS_MAX + 2);
        // Argument 2 starts after the blanks that follow the mode; stepping back over them keeps
        // them in the copy. "meddela Post Titel text" becomes "meddela Sost Titel text".
        const char *end = argumentStart(c.line, 2, COPYDATA_TOKENS_MAX + 2);
        while (end > start && end[-1] == ' ') --end;
        // The 64 extra bytes leave room for a replacement longer than the word it replaces.
        // receiveCopydata still applies its own limit to the new line.
        char copy[COPYDATA_LINE_MAX + 64];
        std::snprintf(copy, sizeof copy, "%.*s%s%s", (int)(start - c.line), c.line, translate("Sost"), end);
        // The new line comes back as a nested command, counted in g_depth, and its reply becomes
        // the reply of this one.
        return g_services.sendToSelf(c.main, copy);
    }
    messageBoxF(nullptr, 0, translate("Copydata: meddela"), translate("illegal message code in \n%s"), c.line);
    return 0;
}

intptr_t zoom_item(const Command &c) {
    const Selected s = selected(getCurrentChild());
    if (c.count < 2 || !s.env) {
        awBeep(880, 40, kFile, __LINE__);
        return 0;
    }
    // Kept in 64 bits because the least int32_t, -2147483648, has no positive counterpart in 32
    // bits when it is negated below.
    const int64_t n = parseDecimal(c.tokens[1]);
    const int direction = n > 0 ? 1 : -1;
    const int64_t steps = n < 0 ? -n : n;
    const int32_t start = s.env->height;
    for (int64_t i = 0; i < steps; ++i) {
        const int32_t before = s.env->height;
        g_services.zoomStep(s.env, direction);
        // This also bounds the loop: a count in the billions ends at the first step that leaves
        // the height unchanged.
        if (s.env->height == before) break; // at the end of the scale
    }
    // At the end of the scale already, or no steps: nothing was zoomed.
    return s.env->height != start ? 1 : 0;
}

intptr_t diagram_size_item(const Command &c) {
    const Selected s = selected(getCurrentChild());
    if (c.count < 3 || !s.env) {
        awBeep(880, 40, kFile, __LINE__);
        return 0;
    }
    int64_t n = parseDecimal(c.tokens[2]);
    // Limited on both sides before the sign is turned, so "krymp" with a huge negative number also
    // stays within the limit.
    if (n > COPYDATA_SIZE_MAX) n = COPYDATA_SIZE_MAX;
    if (n < -COPYDATA_SIZE_MAX) n = -COPYDATA_SIZE_MAX;
    // Only "krymp" turns the sign; with another word the number is used as it stands, so a
    // negative one shrinks the window.
    if (is(c.tokens[1], "krymp")) n = -n;
    Q9Rect rect;
    Q9WindowRoom room;
    if (!g_services.getNormalRect(s.window, &rect, &room)) return 0;
    // 1 when the size changed; a rectangle of the same size is not set at all.
    auto resize = [&](int64_t by) {
        // Starts from rect, which is replaced after each successful step, so the animated steps
        // build on one another.
        const Q9Rect next = grownRect(rect, by, room);
        // Only the sizes are compared. This is what ends the animation once the window fills its
        // room, where growing gives the same size again.
        if (next.right - next.left == rect.right - rect.left && next.bottom - next.top == rect.bottom - rect.top)
            return false;
        if (!g_services.setNormalRect(s.window, next)) return false;
        rect = next;
        return true;
    };
    if (!(c.count > 3 && is(c.tokens[3], "animerat"))) return resize(n) ? 1 : 0;
    // Animated, the window only grows: a shrink or 0 sizes nothing.
    intptr_t sized = 0;
    // Grows one pixel on every side per turn, and stops after n turns, after
    // COPYDATA_ANIMATION_MAX turns or when resize refuses, whichever comes first. One step that
    // succeeded is enough for the reply 1.
    for (int64_t i = 0; i < n && i < COPYDATA_ANIMATION_MAX && resize(1); ++i) sized = 1;
    // Done even when no step changed the size.
    g_services.arrangeMinimised(c.main, s.window);
    return sized;
}

// Every command but "meddela" changes, imports into, opens or closes a diagram or its window.
struct CommandRow {
    const char *keyword;
    Handler handler;
    // Set for commands that receiveCopydata must refuse while held(nullptr) is true. The handlers
    // ask again about the particular window.
    bool changes;
};
const CommandRow kCommands[] = {
    {"öppna", open_Q9_item, true},           {"importera", import_Q9_item, true},
    {"sätt", set_item, true},                {"stäng", close_diagram_item, true},
    {"minimera", minimize_diagram_item, true}, {"återställ", restore_diagram_item, true},
    {"markera", mark_item, true},            {"avmarkera", unmark_item, true},
    {"centrera", center_item, true},         {"logga", log_item, true},
    {"meddela", message_item, false},        {"zooma", zoom_item, true},
    {"diagram", diagram_size_item, true},
};

} // namespace

// Refers to the live table, so a later setCommandServices shows through it.
const Q9CommandServices &commandServices() { return g_services; }

Q9CommandServices setCommandServices(const Q9CommandServices &t) {
    // The table in force is passed as the fallback too, which is what lets a NULL entry leave the
    // old one in place.
    return takeHookEntries(g_services, t, g_services);
}

Q9CommandServices defaultCommandServices() { return defaults(); }

const char *lastCopydataLine() { return g_lastLine; }

intptr_t receiveCopydata(Q9Window mainWindow, Q9Window sender, const char *data, std::size_t byteCount) {
    if (!data) return 0;
    // The data need not hold a NUL; the search ends at byteCount.
    const std::size_t n = strnlen(data, byteCount);
    if (n > COPYDATA_LINE_MAX) return 0;
    // Refused before anything is copied, so g_lastLine still shows the last accepted line.
    if (g_depth >= COPYDATA_NESTING_MAX) return 0;
    // Two copies of its own for this command: a nested one changes neither.
    char line[COPYDATA_LINE_MAX + 2], work[COPYDATA_LINE_MAX + 2];
    std::memcpy(line, data, n);
    line[n] = 0;
    // The tokenizer works on this copy, while "line" stays whole for the handlers that take raw
    // text from it.
    std::memcpy(work, line, n + 1);
    std::memcpy(g_lastLine, line, n + 1);
    // Raised before the handler, which can let further commands in through a box or sendToSelf.
    // Nothing between here and the decrement may return early, or the depth would stay too high
    // and commands would in the end be refused.
    ++g_depth;
    intptr_t reply = 0;
    {
        char *tokens[COPYDATA_TOKENS_MAX];
        const int count = splitArgumentsUnquoted(work, tokens, COPYDATA_TOKENS_MAX);
        // Stands as the reply when no row matches: two words that are no command give 2.
        reply = count;
        for (const CommandRow &row : kCommands)
            if (count > 0 && is(tokens[0], row.keyword)) {
                // The general check comes before the handler, so a refused command gets 0 and its
                // arguments are not looked at.
                reply = row.changes && held(nullptr) ? 0 : row.handler(Command{mainWindow, line, count, tokens});
                break;
            }
        // The tokens are freed once the handler is back, and "line" goes with this call, so a
        // handler must not keep pointers to either.
        for (int i = 0; i < count; ++i) wfree(tokens[i]);
    }
    --g_depth;
    (void)sender;
    return reply;
}

intptr_t run_copydata_command(Q9Window mainWindow, Q9Window sender, char *line) {
    // The added 1 takes in the terminating NUL. The caller's line is only read, since
    // receiveCopydata tokenises its own copy; it must not be NULL.
    return receiveCopydata(mainWindow, sender, line, std::strlen(line) + 1);
}

// ---- shared pieces -------------------------------------------------------------------------------
int isYesWord(const char *text) {
    return text && (std::strcmp(text, "1") == 0 || std::strcmp(text, translate("JA")) == 0 ||
                    std::strcmp(text, translate("PÅ")) == 0);
}

namespace {
// Skips blanks and at most one sign, and returns the place after them; *negative is set in either
// case.
const char *afterSign(const char *p, bool *negative) {
    while (*p == ' ') ++p;
    *negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    return p;
}
} // namespace

uint32_t parseHexNumber(const char *text) {
    if (!text) return 0;
    bool negative;
    const char *p = afterSign(text, &negative);
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    uint64_t value = 0;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
        else break;
        value = value * 16 + (uint64_t)digit;
        // Held at the limit on every turn, so the next multiplication by 16 cannot overflow 64
        // bits however many digits follow. "123456789" has nine digits and gives 0xFFFFFFFF.
        if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
    }
    // As the runtime reads an unsigned number: a minus sign negates.
    return negative ? (uint32_t)(0u - (uint32_t)value) : (uint32_t)value;
}

int32_t parseDecimal(const char *text) {
    int32_t value = 0;
    scanInt32(text, &value);
    return value;
}

static Q9Window copydataFindChild(const char *beginning) {
    if (!beginning) return nullptr;
    const std::size_t n = std::strlen(beginning);
    Q9Window found = nullptr;
    int index = 0;
    for (Q9Window w = firstChild(&index); w; w = nextChild(&index)) {
        const Env *env = GetChildEnv(w);
        // A later match replaces an earlier one, so the loop must run to its end. With "a1.q9" and
        // "a2.q9" open in that order, "a" gives the second. A window without an Env is passed
        // over.
        if (env && std::strncmp(env->Filename, beginning, n) == 0) found = w;
    }
    return found;
}

static Q9Window copydataUseFile(const char *selector) {
    const char *value = selector ? std::strchr(selector, '=') : nullptr;
    if (!value) return nullptr;
    ++value;
    char path[COPYDATA_LINE_MAX + 8];
    // Since ".q9" is added, a shortened name does not match here: "DIAGRAM=pl" looks for "pl.q9"
    // and misses "plan.q9". A value such as "plan.q9~" is left as it is.
    std::snprintf(path, sizeof path, "%s%s", value, std::strstr(value, ".q9") ? "" : ".q9");
    return copydataFindChild(path);
}

static Q9Obj *find_object_by_id_line(Env *env, Q9List *scratch, int count, char **tokens) {
    if (!env || !scratch || count < 1) return nullptr;
    const char *token = tokens[0];
    const char *equals = std::strchr(token, '=');
    if (!equals) {
        blirt("COPYDATA", 5, "COPYDATA", "%s", "the object token has no '='");
        return nullptr;
    }
    const std::size_t n = (std::size_t)(equals - token);
    // The name before the '=' must be exactly "ID"; "IDX=7" and "id=7" find nothing.
    if (n > COPYDATA_ID_NAME_MAX || n != 2 || std::strncmp(token, "ID", 2) != 0) return nullptr;
    scratch->count = 0;
    findObjectById(scratch, equals + 1, env->objTab, env->nextObj);
    // Exactly one hit counts. When two objects share the value the answer is NULL, so a command
    // does not change one of them by chance.
    Q9Obj *o = scratch->count == 1 ? static_cast<Q9Obj *>(scratch->elements[0]) : nullptr;
    scratch->count = 0;
    return o;
}

static int apply_object_operation(Env *env, Q9Obj *o, int code, const char *value) {
    if (!env || !o) return 0;
    const bool border = o->id == BORDER_Q9;
    const int yes = isYesWord(value) ? 1 : 0;
    role_record *role = roleOf(o);
    switch (code) {
    case OP_MARK: {
        // An object already in markTab is not entered twice; unmarking removes a single entry and
        // relies on that.
        if (findPtrIndex(env->markTab, &env->nextMarked, o) >= 0) return 1;
        // Entered in the table first, so that an object for which there is no room is not shown as
        // marked.
        if (!insertMarked(o, env)) return 0;
        if (!border) mark_object(o, env);
        return 1;
    }
    case OP_UNMARK: {
        // A border has its place in markTab but is not given the mark itself, in step with
        // OP_MARK. An object that was not marked also replies 1.
        if (!border) set_marked_object(o, 0);
        const int at = findPtrIndex(env->markTab, &env->nextMarked, o);
        if (at >= 0) removePtrAt(env->markTab, &env->nextMarked, at);
        return 1;
    }
    case OP_CENTER: return center_on_object(env, o) ? 1 : 0;
    case OP_RUNNING:
    case OP_CRITICAL:
    case OP_DONE:
    case OP_NONFUNC:
    case OP_AUTOMATIC:
    case OP_DOCUMENT: {
        // These flags exist for processes only, and the test must come before role is used, which
        // is null for a flow.
        if (o->id != PROCESS_Q9) return 0;
        const int word = code == OP_RUNNING    ? PROCESS_RUNNING
                         : code == OP_CRITICAL ? PROCESS_CRITICAL
                         : code == OP_DONE     ? PROCESS_PERFORMED
                         : code == OP_NONFUNC  ? PROCESS_OUT_OF_FUNCTION
                         : code == OP_AUTOMATIC ? PROCESS_AUTOMATIC
                                               : PROCESS_DOC_DONE;
        return setFlag(&role->status[word], yes);
    }
    case OP_EXISTS:
        if (o->id != RESOURCE_Q9) return 0;
        // The stored flag says the opposite of the keyword: "Existerar=JA" writes 0, a no writes
        // 1.
        return setFlag(&role->status[RESOURCE_NOT_EXISTING], yes ? 0 : 1);
    case OP_SHOW:
        if (o->id != PROCESS_Q9 && o->id != STORE_Q9 && o->id != RESOURCE_Q9) return 0;
        return setFlag(&role->showAlways, yes);
    case OP_BGCOLOR: {
        uint32_t word = 0;
        // Parsed into a local first, so a bad colour leaves the object's own untouched.
        if (!parseColourValue(value, &word)) return 0;
        const Q9Color colour = (Q9Color)word;
        if (o->id == PROCESS_Q9) static_cast<Process *>(o)->colour = colour;
        else if (o->id == RESOURCE_Q9) static_cast<Resource *>(o)->colour = colour;
        else return 0;
        return 1;
    }
    case OP_LAYER: {
        if (o->id != PROCESS_Q9 && o->id != BORDER_Q9 && o->id != RESOURCE_Q9) return 0;
        // The value is the whole token, such as "Skikt(2)=JA", so the yes word is looked up after
        // its '='. Without an '=' the named layers are switched off.
        const char *equals = value ? std::strchr(value, '=') : nullptr;
        return applyLayers(env, &role->layers, value ? value : "", equals && isYesWord(equals + 1));
    }
    default: return 0;
    }
}

namespace {
// The span [low, high) grown by n at both ends, its length kept between least and the area's, and
// moved into the area.
void growSpan(int32_t *low, int32_t *high, int64_t n, int64_t areaLow, int64_t areaHigh, int64_t least) {
    const int64_t room = areaHigh - areaLow;
    // An area smaller than the least size wins, so the two limits below cannot contradict each
    // other.
    if (least > room) least = room;
    const int64_t length = (int64_t)*high - *low;
    // Span 100 to 300 in an area of 0 to 1000 with n = 20: length 200, wanted 240, start 100 - 20
    // = 80, so the result is 80 to 320.
    int64_t wanted = length + 2 * n;
    if (wanted < least) wanted = least;
    if (wanted > room) wanted = room;
    // Half of the change really made, not n, so a span stopped by a limit keeps its centre: 100 to
    // 300 with n = -80 and a least length of 100 gives 150 to 250.
    int64_t start = (int64_t)*low - (wanted - length) / 2;
    // 850 to 990 with n = 20 would become 830 to 1010; in an area that ends at 1000 it is moved to
    // 820 to 1000. As wanted is no longer than the area, the check of the low edge below cannot
    // push the high end out again.
    if (start + wanted > areaHigh) start = areaHigh - wanted;
    if (start < areaLow) start = areaLow;
    *low = (int32_t)start;
    *high = (int32_t)(start + wanted);
}
} // namespace

static Q9Rect grownRect(const Q9Rect &r, int64_t n, const Q9WindowRoom &room) {
    Q9Rect out = r;
    // Each axis is limited by itself, so at the edge of the room one may still grow while the
    // other stands still.
    growSpan(&out.left, &out.right, n, room.area.left, room.area.right, room.leastWidth);
    growSpan(&out.top, &out.bottom, n, room.area.top, room.area.bottom, room.leastHeight);
    return out;
}

static int parseColourValue(const char *text, uint32_t *colour) {
    if (!text || !colour) return 0;
    // Compared as it stands, without translate, unlike the command words.
    if (std::strcmp(text, "standard") == 0) {
        *colour = COPYDATA_STANDARD_COLOUR;
        return 1;
    }
    const char *p = text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? text + 2 : text;
    // Refuses what parseHexNumber would let through: blanks, a sign, trailing text, or no digits
    // after "0x". Six digits at most keep the value within 0xFFFFFF; "00FF80" gives 65408.
    if (!*p || std::strlen(p) > 6 || std::strspn(p, "0123456789abcdefABCDEF") != std::strlen(p)) return 0;
    *colour = parseHexNumber(p);
    return 1;
}
