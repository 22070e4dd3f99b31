// progstart.cpp: the program word of a command line and the program it names.
#include "frame/progstart.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/utility.h"
#include "hook_table.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"

namespace {

const char kFile[] = "progstart";
// The system's bound of an environment value, terminator included: PATH is never cut.
const std::size_t kEnvironmentSize = 32768;

void noSystemFolders(Q9List *) { panic(kFile, __LINE__); }
int noFileExists(const char *) {
    panic(kFile, __LINE__);
    return 0;
}
int noFolderExists(const char *) {
    panic(kFile, __LINE__);
    return 0;
}

Q9ProgramServices g_services{noSystemFolders, noFileExists, noFolderExists};

bool isSlash(char c) { return c == '\\' || c == '/'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isAbsolute(const char *path) {
    if (isLetter(path[0]) && path[1] == ':') return isSlash(path[2]);
    return isSlash(path[0]) && isSlash(path[1]);
}

bool hasExtension(const char *name) {
    const char *last = name;
    for (const char *p = name; *p; ++p)
        if (isSlash(*p)) last = p + 1;
    return std::strchr(last, '.') != nullptr;
}

// a then b into out; false when they do not fit.
bool joined(char *out, std::size_t size, const char *a, const char *b) {
    const int n = std::snprintf(out, size, "%s%s", a, b);
    return n >= 0 && (std::size_t)n < size;
}

int answer(const char *found, char *program, std::size_t size) {
    if (joined(program, size, found, "")) return PROGRAM_FOUND;
    program[0] = 0;
    return PROGRAM_FILE_MISSING;
}

void appendFolderCopy(Q9List *folders, const char *folder, std::size_t n) {
    if (n == 0) return;
    char *copy = static_cast<char *>(wmalloc2(n + 2));
    std::memcpy(copy, folder, n);
    std::size_t k = n;
    // The folder's own separator: PATH and the system give Windows paths also to a native build.
    const char separator = std::memchr(folder, '\\', n) ? '\\' : (char)PATH_SEPARATOR;
    if (!isSlash(copy[k - 1])) copy[k++] = separator;
    copy[k] = 0;
    los_append(folders, copy);
}

int checkedAbsolute(const char *word, const char *name, char *program, std::size_t size) {
    if (g_services.fileExists(name)) return answer(name, program, size);
    // As the system starts it: a file without extension is a program too.
    if (std::strcmp(word, name) != 0 && g_services.fileExists(word)) return answer(word, program, size);
    char folder[PROGRAM_NAME_MAX + 2];
    std::snprintf(folder, sizeof folder, "%s", word);
    std::size_t cut = std::strlen(folder);
    while (cut && !isSlash(folder[cut - 1])) --cut;
    folder[cut] = 0;
    return cut && g_services.folderExists(folder) ? PROGRAM_FILE_MISSING : PROGRAM_PATH_MISSING;
}

int searched(const char *name, char *program, std::size_t size) {
    Q9List *folders = los_create(8);
    const char *programFolder = host().programFolder();
    appendFolderCopy(folders, programFolder, std::strlen(programFolder));
    g_services.systemFolders(folders);
    char *path = static_cast<char *>(wmalloc2(kEnvironmentSize));
    if (host().getEnvironment("PATH", path, (unsigned)kEnvironmentSize)) appendAbsolutePathEntries(path, folders);
    wfree(path);
    int result = PROGRAM_FILE_MISSING;
    char candidate[PROGRAM_PATH_SIZE];
    for (uint32_t i = 0; i < folders->count && result != PROGRAM_FOUND; ++i) {
        const char *folder = static_cast<const char *>(folders->elements[i]);
        if (folder && joined(candidate, sizeof candidate, folder, name) && g_services.fileExists(candidate))
            result = answer(candidate, program, size);
    }
    los_freeDeep(folders);
    return result;
}

} // namespace

// The file name a program word or path names, as the system finds the file: its folder and
// quotes off, lower case, without the trailing dots and blanks the file system drops (nor a
// trailing "::$DATA", the file's own stream); at most size-1 characters.
static void programWordName(const char *word, char *out, std::size_t size) {
    if (!out || !size) return;
    out[0] = 0;
    if (!word) return;
    std::size_t n = 0;
    for (const char *p = word; *p && n + 1 < size; ++p)
        if (*p != '"') out[n++] = (char)std::tolower((unsigned char)*p);
    // The file's own stream is the file itself; its colon is no drive's.
    static const char kStream[] = "::$data";
    const std::size_t stream = sizeof kStream - 1;
    for (int pass = 0; pass < 2; ++pass) {
        while (n > 0 && (out[n - 1] == '.' || isBlank(out[n - 1]))) --n;
        out[n] = 0;
        if (pass == 0 && n >= stream && std::strcmp(out + n - stream, kStream) == 0) n -= stream;
    }
    // The system takes either slash, and a drive's colon, before the name.
    const char *name = out;
    for (const char *p = out; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    std::memmove(out, name, std::strlen(name) + 1);
}

namespace {
// The name's type from its last dot, or NULL when it has none.
const char *typeOf(const char *name) { return std::strrchr(name, '.'); }
} // namespace

int isBatchProgram(const char *path) {
    char name[PROGRAM_PATH_SIZE];
    programWordName(path, name, sizeof name);
    const char *type = typeOf(name);
    return type && (std::strcmp(type, ".bat") == 0 || std::strcmp(type, ".cmd") == 0) ? 1 : 0;
}

int isCmdProgram(const char *word) {
    char name[PROGRAM_PATH_SIZE];
    programWordName(word, name, sizeof name);
    const char *type = typeOf(name);
    if (!type) return std::strcmp(name, "cmd") == 0 ? 1 : 0;
    // The system tries the program types in turn; cmd comes as .exe only, yet the word may say .com.
    return std::strncmp(name, "cmd", 3) == 0 && type == name + 3 &&
                   (std::strcmp(type, ".exe") == 0 || std::strcmp(type, ".com") == 0)
               ? 1
               : 0;
}

int splitProgramWord(const char *line, char *word, std::size_t size, const char **rest) {
    if (word && size) word[0] = 0;
    if (!line) {
        if (rest) *rest = line;
        return PROGRAM_WORD_NONE;
    }
    const char *p = line;
    while (isBlank(*p)) ++p;
    std::size_t n = 0;
    bool quoted = false;
    for (; *p && (quoted || !isBlank(*p)); ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (word && n + 1 < size) word[n++] = *p;
    }
    if (word && size) word[n] = 0;
    if (rest) *rest = p;
    if (!word || !word[0]) return PROGRAM_WORD_NONE;
    if (isSlash(word[0])) return isSlash(word[1]) ? PROGRAM_WORD_ABSOLUTE : PROGRAM_WORD_RELATIVE;
    if (isLetter(word[0]) && word[1] == ':') return isSlash(word[2]) ? PROGRAM_WORD_ABSOLUTE : PROGRAM_WORD_RELATIVE;
    return std::strpbrk(word, "\\/:") ? PROGRAM_WORD_RELATIVE : PROGRAM_WORD_BARE;
}

int findProgram(const char *commandLine, int folderPaths, char *program, std::size_t size, const char **rest) {
    // One byte more than a name may have: a word that fills it was cut.
    char word[PROGRAM_NAME_MAX + 2];
    const char *after = "";
    const int kind = splitProgramWord(commandLine, word, sizeof word, &after);
    if (rest) *rest = after ? after : "";
    if (!program || size == 0) return PROGRAM_FILE_MISSING;
    program[0] = 0;
    if (std::strlen(word) > PROGRAM_NAME_MAX) return PROGRAM_FILE_MISSING;
    char name[PROGRAM_NAME_MAX + 8];
    std::snprintf(name, sizeof name, "%s%s", word, hasExtension(word) ? "" : ".exe");
    const bool fromProgramFolder = folderPaths == PROGRAM_PATHS_FROM_PROGRAM_FOLDER;
    switch (kind) {
    case PROGRAM_WORD_BARE: return searched(name, program, size);
    case PROGRAM_WORD_ABSOLUTE:
        return fromProgramFolder ? answer(name, program, size) : checkedAbsolute(word, name, program, size);
    case PROGRAM_WORD_RELATIVE: {
        // "C:x" counts from a drive's own current folder: no folder of the program's.
        if (!fromProgramFolder || std::strchr(word, ':')) return PROGRAM_PATH_MISSING;
        char path[PROGRAM_PATH_SIZE];
        return joined(path, sizeof path, host().programFolder(), name) ? answer(path, program, size)
                                                                       : PROGRAM_FILE_MISSING;
    }
    default: return PROGRAM_FILE_MISSING;
    }
}

void appendAbsolutePathEntries(const char *path, Q9List *folders) {
    if (!path || !folders) return;
    for (const char *p = path; *p;) {
        const char *end = std::strchr(p, ';');
        if (!end) end = p + std::strlen(p);
        // An entry may be quoted; the quotes are not part of the folder.
        const char *a = p, *b = end;
        while (a < b && isBlank(*a)) ++a;
        while (b > a && isBlank(b[-1])) --b;
        if (b - a >= 2 && *a == '"' && b[-1] == '"') ++a, --b;
        char entry[PROGRAM_PATH_SIZE];
        const std::size_t n = (std::size_t)(b - a) < sizeof entry ? (std::size_t)(b - a) : 0;
        std::memcpy(entry, a, n);
        entry[n] = 0;
        if (n && isAbsolute(entry)) appendFolderCopy(folders, entry, n);
        p = *end ? end + 1 : end;
    }
}

const Q9ProgramServices &programServices() { return g_services; }

Q9ProgramServices defaultProgramServices() { return Q9ProgramServices{noSystemFolders, noFileExists, noFolderExists}; }

Q9ProgramServices setProgramServices(const Q9ProgramServices &t) {
    return takeHookEntries(g_services, t, defaultProgramServices());
}
