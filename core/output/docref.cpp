// docref.cpp: splitting, checking and encoding document references and mail addresses.
#include "output/docref.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "host.h"

namespace {

// File types the shell runs (programs, scripts, installers, shortcuts, control-panel items,
// registry files, help and HTML applications that execute code).
const char *const kProgramTypes[] = {
    "exe", "com", "bat", "cmd", "vbs", "vbe", "js", "jse", "wsf", "wsh", "ps1", "ps1xml", "ps2", "psc1",
    "psm1", "msi", "msp", "mst", "scr", "pif", "lnk", "url", "hta", "cpl", "reg", "inf", "scf", "chm",
    "jar", "application", "gadget", "msc", "vb", "ws", "appref-ms", "settingcontent-ms", "library-ms",
    "appx", "msix", "msh", "mshxml",
};

// The n characters at a equal the whole of b, case-blind.
bool sameCaseBlind(const char *a, const char *b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!b[i] || std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    }
    return b[n] == '\0';
}

enum { MB_DEFAULT_SECOND = 0x100 }; // the safe answer "Nej" is the default button

} // namespace

int prepareSE(char **file, char **parameters, char *buffer, std::size_t size, const char *reference, int *why) {
    int reason = PREPARE_EMPTY;
    if (why) *why = PREPARE_OK;
    if (!file || !parameters || !buffer || size == 0) {
        if (why) *why = reason;
        return 0;
    }
    *file = *parameters = nullptr;
    std::snprintf(buffer, size, "%s", reference ? reference : "");
    char *p = buffer;
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) {
        if (why) *why = reason;
        return 0;
    }
    if (*p == '"') {
        char *close = std::strchr(p + 1, '"');
        if (!close) {
            if (why) *why = PREPARE_UNBALANCED;
            return 0;
        }
        *close = '\0';
        *file = p + 1;
        *parameters = close + 1;
        if (!**file) {
            if (why) *why = reason;
            return 0;
        }
        return 1;
    }
    *file = p;
    char *blank = std::strchr(p, ' ');
    if (blank) {
        *blank = '\0';
        *parameters = blank + 1;
    } else {
        *parameters = p + std::strlen(p);
    }
    return 1;
}

int isProgramReference(const char *file) {
    if (!file) return 0;
    std::size_t n = std::strlen(file);
    // The file system drops trailing dots and blanks: "a.exe. " runs a.exe.
    while (n > 0 && (file[n - 1] == '.' || file[n - 1] == ' ' || file[n - 1] == '\t')) --n;
    if (n == 0) return 0;
    // A scheme (RFC 3986: a letter, then letters, digits, '+', '-' or '.') of two or more
    // characters before the first ':'; one letter is a drive.
    std::size_t length = 0;
    if (std::isalpha((unsigned char)file[0]) && (unsigned char)file[0] < 128)
        while (length < n && ((std::isalnum((unsigned char)file[length]) && (unsigned char)file[length] < 128) ||
                              std::strchr("+-.", file[length])))
            ++length;
    const bool scheme = length >= 2 && length < n && file[length] == ':';
    // Web and mail addresses are shown by their handler, whatever their ending (".com"); any
    // other scheme goes to whatever program registered it, which may run what it is given. A
    // "file:" path is judged by its type.
    if (scheme && !sameCaseBlind(file, "file", length)) {
        static const char *const kShown[] = {"http", "https", "mailto"};
        for (const char *shown : kShown)
            if (sameCaseBlind(file, shown, length)) return 0;
        return 1;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (file[i] == '\\' || file[i] == '/' || file[i] == ':') start = i + 1;
    const char *dot = nullptr;
    for (std::size_t i = start; i < n; ++i)
        if (file[i] == '.') dot = file + i;
    if (!dot) {
        // A bare name is completed by the shell with the program types.
        return start < n ? 1 : 0;
    }
    const char *type = dot + 1;
    const std::size_t typeLength = (std::size_t)(file + n - type);
    for (const char *known : kProgramTypes)
        if (sameCaseBlind(type, known, typeLength)) return 1;
    return 0;
}

int isDiagramPath(const char *path) {
    const char *dot = path ? std::strrchr(path, '.') : nullptr;
    return dot && std::strncmp(dot, ".q9", 3) == 0 ? 1 : 0;
}

int expandEnvironmentRefs(const char *text, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (!text) return 1;
    std::size_t out = 0;
    auto put = [&](const char *s, std::size_t n) {
        if (out + n >= size) return false;
        std::memcpy(buffer + out, s, n);
        out += n;
        buffer[out] = '\0';
        return true;
    };
    const char *p = text;
    while (*p) {
        const char *close = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
        if (close && close > p + 1 && (std::size_t)(close - p - 1) < 256) {
            char name[256];
            std::memcpy(name, p + 1, (std::size_t)(close - p - 1));
            name[close - p - 1] = '\0';
            char value[1024];
            unsigned length = host().getEnvironment(name, value, sizeof value);
            if (length == Q9_ENV_REFUSED) return 0; // no look-alike path in its place
            if (length > 0 && length < sizeof value) {
                if (!put(value, length)) return 0;
                p = close + 1;
                continue;
            }
        }
        if (!put(p, 1)) return 0;
        ++p;
    }
    return 1;
}

// The verb of a file: "explore" for one beginning with "ftp://" (case-sensitive), else NULL.
const char *docRefVerb(const char *file) {
    return file && std::strncmp(file, "ftp://", 6) == 0 ? "explore" : nullptr;
}

int openReferenceWith(const char *reference, DocRefShell shell, int debugBoxes) {
    if (!reference || !*reference) {
        messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9: Internt fel"), "%s", translate("Dokumentreferensen är tom."));
        return DOCREF_EMPTY;
    }
    int length = (int)std::strlen(reference);
    if (length > DOCREF_MAX_LENGTH) {
        char text[256];
        std::snprintf(text, sizeof text, translate("Dokumentreferensen är för lång (%d tecken).\nMax längd är %d tecken."),
                      length, (int)DOCREF_MAX_LENGTH);
        messageBoxF(nullptr, Q9_MB_ICONHAND, translate("Q9: Internt fel"), "%s", text);
        return DOCREF_TOO_LONG;
    }
    char buffer[DOCREF_BUFFER_SIZE];
    char *file = nullptr, *parameters = nullptr;
    int why = PREPARE_OK;
    if (!prepareSE(&file, &parameters, buffer, sizeof buffer, reference, &why)) {
        if (debugBoxes)
            messageBoxF(nullptr, Q9_MB_ICONHAND, "Q9: Internt fel", "%s",
                        why == PREPARE_UNBALANCED ? "prepareSE(): Obalanserade citationstecken i RefName_arg"
                                                  : "prepareSE(): RefName_arg är tom");
        return DOCREF_EMPTY;
    }
    // Variables are expanded here, in the file only, so the type check sees what the shell
    // would run; the parameters go to the shell as they stand.
    char expanded[1024];
    if (!expandEnvironmentRefs(file, expanded, sizeof expanded)) return DOCREF_EMPTY;
    if (isProgramReference(expanded)) {
        char text[1400];
        std::snprintf(text, sizeof text, "%s\n\n%s%s%s\n\n%s", translate("Dokumentreferensen startar ett program:"),
                      expanded, *parameters ? " " : "", parameters,
                      translate("Vill du verkligen starta det?"));
        int answer = messageBoxF(nullptr, Q9_MB_YESNO | Q9_MB_ICONEXCLAMATION | MB_DEFAULT_SECOND,
                                 translate("Q9: Starta program?"), "%s", text);
        if (answer != Q9_IDYES) return DOCREF_SHELL;
    }
    if (!shell) return DOCREF_SHELL;
    return shell(docRefVerb(expanded), expanded, parameters);
}

// Appends the text to the mailto line percent-encoded: every byte that is not a letter, a
// digit or one of "-._~@!$'()*+/:=" (so ? & % , ; # blanks, quotes and control characters
// are encoded). Returns 0 when it did not fit whole (nothing of a cut byte is written).
static int appendMailtoEncoded(char *buffer, std::size_t size, const char *text) {
    if (!buffer || size == 0) return 0;
    std::size_t out = std::strlen(buffer);
    static const char kSafe[] = "-._~@!$'()*+/:=";
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p; ++p) {
        bool plain = std::isalnum(*p) && *p < 128;
        if (!plain && *p < 128 && *p >= 32 && std::strchr(kSafe, *p)) plain = true;
        std::size_t need = plain ? 1 : 3;
        if (out + need >= size) return 0;
        if (plain) {
            buffer[out++] = (char)*p;
        } else {
            buffer[out++] = '%';
            buffer[out++] = kHex[*p >> 4];
            buffer[out++] = kHex[*p & 15];
        }
        buffer[out] = '\0';
    }
    return 1;
}

char *buildMailto(char *buffer, std::size_t size, const char *address, const char *subject, const char *body) {
    if (!buffer || size == 0) return buffer;
    std::size_t limit = size < MAILTO_MAX_LENGTH + 1 ? size : MAILTO_MAX_LENGTH + 1;
    std::snprintf(buffer, limit, "mailto:");
    if (!appendMailtoEncoded(buffer, limit, address)) return buffer;
    if (subject) {
        std::size_t n = std::strlen(buffer);
        std::snprintf(buffer + n, limit - n, "?subject=");
        if (!appendMailtoEncoded(buffer, limit, subject)) return buffer;
    }
    if (body) {
        std::size_t n = std::strlen(buffer);
        std::snprintf(buffer + n, limit - n, "%sbody=", subject ? "&" : "?");
        appendMailtoEncoded(buffer, limit, body);
    }
    return buffer;
}

const char *shellErrorText(int code) {
    switch (code) {
    case 0: return "The operating system is out of memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied access to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .exe file is invalid (non-Win32\xae .exe or error in .exe image).";
    case 26: return "A sharing violation occurred.";
    case 27: return "The file name association is incomplete or invalid.";
    case 28: return "The DDE transaction could not be completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not be completed because other DDE transactions were being processed.";
    case 31: return "There is no application associated with the given file name extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return "Unknown error returned from ShellExecute.";
    }
}
