// Fuzzing document references and mail addresses from diagram files: any reference is split,
// checked and opened through a recording shell without harm; a program is never started when
// the user declines; a mailto line never holds a raw ? & % , ; # or control character in the
// address part and never exceeds its limit.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host.h"
#include "output/docref.h"

namespace {
int g_shellCalls = 0;
int shell(const char *, const char *file, const char *parameters) {
    if (!file || !parameters || !*file) std::abort();
    ++g_shellCalls;
    return DOCREF_DONE;
}
int answerNo(Q9Window, unsigned, const char *, const char *) { return Q9_IDNO; }
unsigned noEnvironment(const char *, char *buffer, unsigned size) {
    if (size) buffer[0] = '\0';
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        Q9Host h{};
        h.messageBox = answerNo;
        h.getEnvironment = noEnvironment;
        setHost(h);
        return true;
    }();
    (void)ready;
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str(); // up to the first NUL, as a text from a file

    char buffer[DOCREF_BUFFER_SIZE];
    char *file = nullptr, *parameters = nullptr;
    if (prepareSE(&file, &parameters, buffer, sizeof buffer, text.c_str())) {
        if (file < buffer || file >= buffer + sizeof buffer) std::abort();
        bool program = isProgramReference(file) != 0;
        g_shellCalls = 0;
        int result = openReferenceWith(text.c_str(), shell, 1);
        if (text.size() <= DOCREF_MAX_LENGTH && program && (result != DOCREF_SHELL || g_shellCalls)) std::abort();
    } else {
        openReferenceWith(text.c_str(), shell, 1);
    }

    char line[MAILTO_MAX_LENGTH + 64];
    buildMailto(line, sizeof line, text.c_str(), nullptr, nullptr);
    std::size_t n = std::strlen(line);
    if (n > MAILTO_MAX_LENGTH || std::strncmp(line, "mailto:", 7) != 0) std::abort();
    for (std::size_t i = 7; i < n; ++i) {
        unsigned char c = (unsigned char)line[i];
        if (c < 32 || c >= 127 || std::strchr("?&,;# \"<>", c)) std::abort();
        if (c == '%' && (i + 2 >= n || !std::isxdigit((unsigned char)line[i + 1]) || !std::isxdigit((unsigned char)line[i + 2])))
            std::abort();
    }
    return 0;
}
