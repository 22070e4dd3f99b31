// import.cpp: reading attribute import files and applying their lines.
#include "output/import.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"
#include "model/attribute.h"
#include "model/draw_iface.h"
#include "model/env.h"
#include "model/object_utility.h"

namespace {

// What one added row costs the allocator: the record with its texts, and a larger element
// array now and then.
enum { BLOCKS_PER_ROW = 2 };

bool knownLetter(char c) { return std::strchr("asudcASUDC", c) && c; }
// Upper-case letters report their errors, lower-case ones only count them; a letter that is
// none of the five always reports.
bool reportsErrors(char c) { return !knownLetter(c) || std::isupper((unsigned char)c); }

// A box lets the program run: the diagram window is looked up again after each one, and the
// import goes no further once it is gone (its Env and objects went with it).
void afterBox(ImportRun *run) {
    if (!diagramStillOpen(run->window, run->env)) run->gone = 1;
}

bool halted(const ImportRun *run) { return run->cancelled || run->stopped || run->gone; }

// Counts the error; shows it when it is one to report and errors are being shown.
template <class... Args> void lineError(ImportRun *run, bool report, unsigned icon, const char *format, Args... args) {
    ++run->errors;
    if (report && run->showErrors) {
        ++run->shown;
        messageBoxF(run->window, icon, run->title, translate(format), args...);
        afterBox(run);
    } else {
        blirt("IMPORT", 5, "IMPORT", "line %d: error not shown", run->lineNumber);
    }
}

// The name part of a NAME=value text into the buffer, at most IMPORT_NAME_MAX characters;
// NULL when the text has no '='.
const char *splitField(const char *field, char *name) {
    const char *equals = std::strchr(field, '=');
    if (!equals) return nullptr;
    std::size_t n = (std::size_t)(equals - field);
    if (n > IMPORT_NAME_MAX) n = IMPORT_NAME_MAX;
    std::memcpy(name, field, n);
    name[n] = 0;
    return equals + 1;
}

bool takesChanges(const Env *env, const Q9Obj *object) {
    return env->nextMarked <= 0 || get_marked_object(object);
}

void restoreEmphasis(Env *env, Q9Obj *object) {
    Q9List *areas = get_object_saved_areas(object);
    if (areas && areas->count) modelDraw().restoreHoverAreas(env, areas);
}

// Room for one more row; a file import is stopped with its box once there is none.
bool roomForRow(ImportRun *run, const char *line) {
    if (wallocHasRoom(BLOCKS_PER_ROW)) return true;
    if (!run->stopped && run->fromFile) {
        messageBoxF(run->window, Q9_MB_ICONEXCLAMATION, run->title,
                    translate("Det finns inte minne för fler attribut. Importen avbryts vid raden\n\n[%3d ]  [%s]\n"),
                    run->lineNumber, line);
        afterBox(run);
    }
    run->stopped = 1;
    return false;
}

int addRow(ImportRun *run, Q9Obj *object, const char *name, const char *value, const char *line) {
    if (!roomForRow(run, line)) return 0;
    return addObjAttr(object, name, value, ATTR_VALUE_ROW, run->comment);
}

// After each line, while errors are shown: the question once the count reaches the threshold.
void askAfterLine(ImportRun *run) {
    if (!run->showErrors || run->errors < run->threshold) return;
    const int answer = messageBoxF(
        run->window, Q9_MB_YESNOCANCEL | Q9_MB_ICONINFORMATION, run->title,
        translate("Antal importfel hitintills är %d (varav %d är redovisade och %d är oredovisade). \n\nVill du se "
                  "fler felmeddelanden \nTryck \n\nJa     \t om du vill fortsätta importen och se fler "
                  "felmeddelande \n\nNej    \t om du vill fortsätta importen men inte se fler felmeddelande \t "
                  "\n\nAvbryt \t om du vill avbryta importen\n\n\n\nFör mer information: Tryck F1 över valet "
                  "\"%s\" i menyn \"%s\"."),
        run->errors, run->shown, run->errors - run->shown, translate("Importera"), translate("Verktyg"));
    afterBox(run);
    if (answer == Q9_IDCANCEL) {
        run->cancelled = 1;
        return;
    }
    if (answer == Q9_IDNO) run->showErrors = 0;
    run->threshold = run->threshold == IMPORT_FIRST_QUESTION ? 10 : run->threshold + 10;
}

void showSummary(ImportRun *run) {
    messageBoxF(run->window, Q9_MB_ICONINFORMATION, run->title,
                translate("Filen \n\n\t%s \n\nhar importerats med totalt %d fel varav\n\n     %3d redovisade och \n  "
                          "   %3d ej redovisade \n\n\nFör mer information om ej redovisade fel: Tryck F1 över valet "
                          "\"%s\" i menyn \"%s\"."),
                run->path ? run->path : "", run->errors, run->shown, run->errors - run->shown,
                translate("Importera"), translate("Verktyg"));
    afterBox(run);
}

bool blankLine(const char *line) {
    for (; *line; ++line)
        if (*line != ' ' && *line != '\t') return false;
    return true;
}

} // namespace

void importRunBegin(ImportRun *run, Q9Window window, Env *env, int showErrors) {
    std::memset(run, 0, sizeof *run);
    run->window = window;
    run->env = env;
    run->scratch = createlist(10);
    run->showErrors = showErrors;
    run->threshold = IMPORT_FIRST_QUESTION;
    run->title = translate("Import");
    run->comment = translate("importerat");
}

void importRunEnd(ImportRun *run) {
    if (run->scratch) listfree(run->scratch);
    run->scratch = nullptr;
}

// One NAME=value field by the letter: 1 when it changed the object; 0 for an error, shown or
// not (an attribute there or missing, no room, an unknown letter), and for a field that changes
// nothing (a comment, a field without '=').
static int importAttribute(ImportRun *run, Q9Obj *object, char letter, const char *field, const char *line) {
    const bool report = reportsErrors(letter);
    char name[IMPORT_NAME_MAX + 1];
    const char *value = splitField(field, name);
    if (!value) {
        if (std::strchr("adus", letter)) return 0;
        lineError(run, report, Q9_MB_ICONEXCLAMATION,
                  "Ogiltig indatasyntax.\n\nIndataelementet\"%s\" saknar likhetstecken (=).\n\n[%3d ]  [%s]\n", field,
                  run->lineNumber, line);
        return 0;
    }
    attribute *row = findObjAttr(name, object);
    switch (letter) {
    case 'a':
    case 'A':
        if (!row) return addRow(run, object, name, value, line) ? 1 : 0;
        lineError(run, report, Q9_MB_ICONEXCLAMATION, "Attributet \"%s\" finns redan \n\n[%3d ]  [%s]\n", name,
                  run->lineNumber, line);
        return 0;
    case 's':
    case 'S':
        if (!row) return addRow(run, object, name, value, line) ? 1 : 0;
        setAttributeText(row, ATTR_TEXT_VALUE, value);
        return 1;
    case 'u':
    case 'U':
        if (row) {
            setAttributeText(row, ATTR_TEXT_VALUE, value);
            return 1;
        }
        lineError(run, report, Q9_MB_ICONEXCLAMATION, "Attributet \"%s\" finns ej.\n\n[%3d ]  [%s]\n", name,
                  run->lineNumber, line);
        return 0;
    case 'd':
    case 'D':
        if (row && deleteObjAttr(object, name)) return 1;
        if (!row)
            lineError(run, report, Q9_MB_ICONEXCLAMATION, "Attributet \"%s\" finns ej.\n\n[%3d ]  [%s]\n", name,
                      run->lineNumber, line);
        else
            lineError(run, report, Q9_MB_ICONEXCLAMATION, "Attributet \"%s\" ej borttaget.\n\n[%3d ]  [%s]\n", name,
                      run->lineNumber, line);
        return 0;
    case 'c':
    case 'C': return 0;
    default:
        lineError(run, true, Q9_MB_ICONEXCLAMATION, "Otillåtet kommando \"%c\" på raden \n\n[%3d ]  [%s]\n", letter,
                  run->lineNumber, line);
        return 0;
    }
}

// The fields after ID=value applied to the found object; 1 when at least one of them changed it.
static int importApplyLine(ImportRun *run, Q9Obj *object, char letter, const char *line, int count, char **fields) {
    if (!takesChanges(run->env, object)) return 0;
    int result = 0;
    for (int i = 0; i < count && !run->stopped && !run->gone; ++i) {
        restoreEmphasis(run->env, object);
        result |= importAttribute(run, object, letter, fields[i], line);
    }
    return result;
}

int importFindObject(ImportRun *run, char letter, const char *line, int count, char **fields) {
    if (count < 1) return 0;
    char name[IMPORT_NAME_MAX + 1];
    const char *value = splitField(fields[0], name);
    if (!value) {
        lineError(run, true, 0,
                  "Felaktig format på indataraden. Första uppgift på indataraden är ej ett nyckelbegreppet \n\n[%3d ]  "
                  "[%s]\n",
                  run->lineNumber, line);
        return 0;
    }
    if (std::strcmp(name, "ID") != 0) {
        lineError(run, true, 0,
                  "Felaktig indatarad. Första uppgift har ej nyckelbegreppet \"ID\"\nNyckelbegrepp i första uppgiften är "
                  "\"%s\"\n\n[%3d ]  [%s]\n",
                  name, run->lineNumber, line);
        return 0;
    }
    run->scratch->count = 0;
    findObjectById(run->scratch, value, run->env->objTab, run->env->nextObj);
    const uint32_t found = run->scratch->count;
    Q9Obj *object = found == 1 ? static_cast<Q9Obj *>(run->scratch->elements[0]) : nullptr;
    run->scratch->count = 0;
    if (!object) {
        lineError(run, true, 0,
                  found == 0 ? "Kunde inte hitta angivet objekt\n%s\n\n[%3d ]  [%s]\n"
                             : "Kunde inte entydigt hitta angivet objekt\n%s\n\n[%3d ]  [%s]\n",
                  value, run->lineNumber, line);
        return 0;
    }
    return importApplyLine(run, object, letter, line, count - 1, fields + 1);
}

int importLine(ImportRun *run, const char *line) {
    if (line[0] == 'c' || line[0] == 'C') return 0;
    const std::size_t length = std::strlen(line);
    char *copy = wstrdup(length >= 2 ? line + 2 : "");
    char *fields[IMPORT_FIELDS_MAX];
    const int count = splitArgumentsUnquoted(copy, fields, IMPORT_FIELDS_MAX);
    int result = 0;
    if (count < 2)
        lineError(run, true, 0, "Ofullständig indatarad\n\n[%3d ]  [%s]\n", run->lineNumber, line);
    else
        result = importFindObject(run, line[0], line, count, fields);
    for (int i = 0; i < count; ++i) wfree(fields[i]);
    wfree(copy);
    if (run->scratch) run->scratch->count = 0;
    return result;
}

// The lines of the open file; the OR of the line results.
static int importLines(ImportRun *run, FILE *file) {
    char *line = static_cast<char *>(wmalloc2(IMPORT_LINE_MAX + 1));
    int result = 0;
    int got;
    while (!halted(run) && (got = readTextLine(file, line, IMPORT_LINE_MAX + 1)) != TEXTLINE_END) {
        ++run->lineNumber;
        if (got == TEXTLINE_LONG) {
            // Refused whole: its tail would be a command line of its own. A comment stays one.
            if (line[0] != 'c' && line[0] != 'C')
                lineError(run, reportsErrors(line[0]), Q9_MB_ICONEXCLAMATION,
                          "Indataraden är längre än %d tecken och läses inte\n\n[%3d ]  [%.60s ...]\n",
                          (int)IMPORT_LINE_MAX, run->lineNumber, line);
        } else if (blankLine(line)) {
            continue;
        } else {
            result |= importLine(run, line);
        }
        askAfterLine(run);
    }
    wfree(line);
    if (!halted(run) && run->errors) showSummary(run);
    return result;
}

int importFromFile(Q9Window window, Env *env, const char *fileName) {
    if (!env || !fileName) return 0;
    char path[IMPORT_PATH_MAX + 1] = "";
    const bool needsSuffix = !std::strchr(fileNamePart(fileName), '.');
    const bool fits = std::strlen(fileName) + (needsSuffix ? 4 : 0) <= (std::size_t)IMPORT_PATH_MAX;
    // A name that does not fit is never cut into another file's name.
    if (fits) std::snprintf(path, sizeof path, "%s%s", fileName, needsSuffix ? ".imp" : "");
    FILE *file = fits ? host().openFile(path, "rb") : nullptr;
    if (!file) {
        messageBoxF(window, Q9_MB_ICONEXCLAMATION, translate("Import"), translate("Kan inte öppna importfilen %s    \n"),
                    fits ? path : fileName);
        return 0;
    }
    ImportRun run;
    importRunBegin(&run, window, env, 1);
    run.fromFile = 1;
    run.path = path;
    const int result = importLines(&run, file);
    const bool gone = run.gone;
    importRunEnd(&run);
    std::fclose(file);
    if (gone) return result;
    if (result) setChildModified(env, 1);
    redraw_all_objects(env);
    return result;
}
