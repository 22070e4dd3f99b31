// filewriter.cpp: the one writer of files and the reasons it gives.
#include "frame/filewriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/options.h"
#include "frame/terms.h"
#include "frame/win32err.h"
#include "host.h"

namespace {

enum : uint32_t {
    ERR_FILE_EXISTS = 80,
    ERR_ALREADY_EXISTS = 183,
    ERR_INVALID_PARAMETER = 87,
    ERR_ACCESS_DENIED = 5,
    ERR_NOT_ENOUGH_MEMORY = 8,
    ERR_NAME_TOO_LONG = 206,
};

int fail(FileWriter *w, uint32_t code) {
    if (!w->error) w->error = code ? code : ERR_INVALID_PARAMETER;
    return 0;
}

// The folder part of a path with its separator ("" for a bare name: the current folder, the
// target's own).
std::size_t folderLength(const char *path) {
    std::size_t n = std::strlen(path);
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/' && path[n - 1] != ':') --n;
    return n;
}

void closeQuietly(FileWriter *w) {
    if (!w->file) return;
    uint32_t ignored = 0;
    host().closeFile(w->file, &ignored);
    w->file = nullptr;
}

void removeTemporary(FileWriter *w) {
    if (w->temporary[0]) host().removeFile(w->temporary);
    w->temporary[0] = 0;
}

// Copies the target's present bytes into the new file; a target that is there but cannot be
// read is a failure, so its content is never dropped.
int copyPresent(FileWriter *w) {
    FILE *old = host().openFile(w->target, "rb");
    if (!old) return host().listFiles(w->target, nullptr, nullptr) > 0 ? fail(w, ERR_ACCESS_DENIED) : 1;
    char piece[8192];
    std::size_t n;
    int ok = 1;
    while (ok && (n = std::fread(piece, 1, sizeof piece, old)) > 0) ok = fileWriteBytes(w, piece, n);
    if (ok && std::ferror(old)) ok = fail(w, ERR_ACCESS_DENIED);
    std::fclose(old);
    return ok;
}

struct Reason {
    uint32_t code;
    const char *text;
};
const Reason kReasons[] = {
    {2, "Filen finns inte."},
    {3, "Mappen finns inte."},
    {4, "För många filer är öppna."},
    {5, "Åtkomst nekad: filen eller mappen är skrivskyddad eller får inte ändras."},
    {8, "Minnet räcker inte."},
    {14, "Minnet räcker inte."},
    {19, "Disken är skrivskyddad."},
    {21, "Enheten är inte klar."},
    {29, "Det gick inte att skriva till enheten."},
    {31, "Enheten fungerar inte."},
    {32, "Filen används av ett annat program."},
    {33, "En del av filen är låst av ett annat program."},
    {39, "Disken är full."},
    {80, "Filen finns redan."},
    {82, "Filen kunde inte skapas."},
    {112, "Disken är full."},
    {123, "Namnet är inte ett giltigt filnamn."},
    {183, "Filen finns redan."},
    {206, "Filnamnet är för långt."},
    {267, "Namnet är inte en mapp."},
    {1224, "Filen är öppen i ett annat program."},
};

} // namespace

int fileWriteBegin(FileWriter *w, const char *target) {
    if (!w) return 0;
    w->file = nullptr;
    w->error = 0;
    w->target[0] = w->temporary[0] = 0;
    if (!target || !target[0]) return fail(w, ERR_INVALID_PARAMETER);
    const std::size_t length = std::strlen(target);
    const std::size_t folder = folderLength(target);
    if (length >= sizeof w->target || folder + 16 >= sizeof w->temporary) return fail(w, ERR_NAME_TOO_LONG);
    std::memcpy(w->target, target, length + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned unique = host().tickCount() * 2654435761u ^ ++counter * 40503u;
        std::snprintf(w->temporary, sizeof w->temporary, "%.*sq9-%08x.tmp", (int)folder, target, unique);
        uint32_t code = 0;
        w->file = host().createNewFile(w->temporary, &code);
        if (w->file) return 1;
        if (code != ERR_FILE_EXISTS && code != ERR_ALREADY_EXISTS) {
            w->temporary[0] = 0;
            return fail(w, code);
        }
    }
    w->temporary[0] = 0;
    return fail(w, ERR_FILE_EXISTS);
}

int fileWriteBeginAppend(FileWriter *w, const char *target) {
    if (!fileWriteBegin(w, target)) return 0;
    if (copyPresent(w)) return 1;
    fileWriteAbandon(w);
    return 0;
}

int fileWriteBytes(FileWriter *w, const void *bytes, std::size_t size) {
    if (!w || !w->file || w->error) return 0;
    if (size == 0) return 1;
    uint32_t code = 0;
    return host().writeFile(w->file, bytes, size, &code) ? 1 : fail(w, code);
}

int fileWriteText(FileWriter *w, const char *text) { return fileWriteBytes(w, text, text ? std::strlen(text) : 0); }

int fileWritePrintf(FileWriter *w, const char *format, ...) {
    char small[512];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) return fail(w, ERR_INVALID_PARAMETER);
    if ((std::size_t)n < sizeof small) return fileWriteBytes(w, small, (std::size_t)n);
    char *large = static_cast<char *>(std::malloc((std::size_t)n + 1));
    if (!large) return fail(w, ERR_NOT_ENOUGH_MEMORY);
    va_start(ap, format);
    std::vsnprintf(large, (std::size_t)n + 1, format, ap);
    va_end(ap);
    const int ok = fileWriteBytes(w, large, (std::size_t)n);
    std::free(large);
    return ok;
}

int fileWriteCommit(FileWriter *w) {
    if (!w) return 0;
    if (w->file && !w->error) {
        uint32_t code = 0;
        const int closed = host().closeFile(w->file, &code);
        w->file = nullptr;
        if (!closed) fail(w, code);
        else if (!host().replaceFile(w->temporary, w->target, &code)) fail(w, code);
        else {
            w->temporary[0] = 0;
            return 1;
        }
    }
    if (!w->error) fail(w, ERR_INVALID_PARAMETER);
    fileWriteAbandon(w);
    return 0;
}

void fileWriteAbandon(FileWriter *w) {
    if (!w) return;
    closeQuietly(w);
    removeTemporary(w);
}

char *fileErrorReason(uint32_t code, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    const char *text = nullptr;
    for (const Reason &r : kReasons)
        if (r.code == code) text = r.text;
    int n = text ? std::snprintf(buffer, size, "%s", translate(text))
                 : std::snprintf(buffer, size, "%s %u.", translate("Systemfel"), (unsigned)code);
    if (optionValue(OPTV_DEBUG) && n >= 0 && (std::size_t)n < size) {
        char message[WIN32_ERROR_TEXT_SIZE], name[WIN32_ERROR_TEXT_SIZE];
        if (win32_error_text(code, message, name) & 1)
            std::snprintf(buffer + n, size - (std::size_t)n, " (%s = %u: %s)", name, (unsigned)code, message);
    }
    return buffer;
}

int tellFileWriteFailure(const FileWriter *w, Q9Window owner, const char *title, const char *text) {
    if (!w) return 0;
    char reason[WIN32_ERROR_TEXT_SIZE * 3];
    fileErrorReason(w->error, reason, sizeof reason);
    return messageBoxF(owner, Q9_MB_ICONEXCLAMATION, title, "%s\n\n%s %s\n%s", text ? text : "", translate("Filen:"),
                       w->target, reason);
}
