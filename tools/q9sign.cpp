// q9sign.cpp: the developer's signing tool. Diagram files are written outside the program;
// this appends the "checksum" line the integrity check expects, computed by the core's own
// code, so fixtures and shipped examples pass the check. A trailing "checksum" line already
// there is replaced.
//
//   q9sign FILE [OUT]   signs FILE in place, or writes the signed text to OUT.
#include <cstdio>
#include <cstring>
#include <string>

#include "reader/checksum.h"
#include "reader/integrity.h"

namespace {
bool readAll(const char *path, std::string &text) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return true;
}

// Takes off a last line that is a "checksum" record (blank lines after it go too).
void dropChecksumLine(std::string &text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    std::size_t start = text.rfind('\n', end ? end - 1 : 0);
    start = (start == std::string::npos || end == 0) ? 0 : start + 1;
    std::size_t p = start;
    while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (text.compare(p, 8, "checksum") == 0 && (p + 8 == end || text[p + 8] == ' ')) text.erase(start);
}
} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: q9sign FILE [OUT]\n");
        return 2;
    }
    std::string text;
    if (!readAll(argv[1], text)) {
        std::fprintf(stderr, "q9sign: cannot read %s\n", argv[1]);
        return 1;
    }
    dropChecksumLine(text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    // The text goes out first; the digest is then taken from the file itself, line by line,
    // the way the reader takes it.
    const char *out = argc == 3 ? argv[2] : argv[1];
    FILE *f = std::fopen(out, "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    uint32_t digest = 0;
    if (ok && (f = std::fopen(out, "rb")) != nullptr) {
        streamDigest(f, &digest);
        std::fclose(f);
    } else {
        ok = false;
    }
    if (ok && (f = std::fopen(out, "ab")) != nullptr) {
        ok = std::fprintf(f, "checksum %d\n", (int)checksumWord(digest)) > 0;
        ok = std::fclose(f) == 0 && ok;
    } else {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "q9sign: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
