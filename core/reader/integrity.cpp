// integrity.cpp: the pre-check of a diagram file and its "checksum" record.
#include "reader/integrity.h"
#include "reader/integrity_check.h"

#include <cstdlib>
#include <cstring>

#include "frame/diag.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "host.h"
#include "list/shadow.h"
#include "model/childtable.h"
#include "model/properties.h"
#include "reader/checksum.h"
#include "reader/lexer.h"

namespace {
FILE *g_stream = nullptr;
char g_name[CHECK_NAME_SIZE] = "";
uint16_t g_counter = 0;
DiagramLexer g_lexer;
} // namespace

void setCheckedFile(FILE *stream, const char *name) {
    g_stream = stream;
    copyBounded(g_name, sizeof g_name, name ? name : "");
}

void clearCheckedFile() {
    g_stream = nullptr;
    g_name[0] = 0;
}

const char *checkedFileName() { return g_name; }

void resetChecksum() { g_counter = 0; }

uint32_t stringChecksum(const char *line, uint32_t digest) {
    ChecksumState s{digest, g_counter};
    checksumFoldLine(&s, line);
    g_counter = s.counter;
    return s.digest;
}

namespace {
// The bytes of the file the last pre-check folded, with what the fold gave: the reader meets the
// record again at the end of the same file and then needs only to see the same bytes, which a
// bulk read and a compare do in a small part of the time a second fold takes. Plain memory, as
// large as the file (files up to kCopyLimit), kept only for a file that passed and given
// back when the reader is done with it.
struct CheckedCopy {
    char *bytes = nullptr;
    std::size_t size = 0;
    uint32_t before = 0, all = 0;
    uint16_t counter = 0;
};
CheckedCopy g_copy;
constexpr std::size_t kCopyLimit = 8u << 20;

// The whole stream from its start, when it fits the copy's limit: the pre-check folds its lines
// from memory and keeps the bytes for the reader. The stream is left at its end, as a fold
// leaves it; NULL (the stream at its start) when the file is empty, too large or unreadable.
char *readWhole(FILE *stream, std::size_t *size) {
    const long end = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    std::rewind(stream);
    if (end <= 0 || (unsigned long)end > kCopyLimit) return nullptr;
    char *bytes = static_cast<char *>(std::malloc((std::size_t)end));
    if (!bytes) return nullptr;
    if (std::fread(bytes, 1, (std::size_t)end, stream) == (std::size_t)end && std::getc(stream) == EOF) {
        *size = (std::size_t)end;
        return bytes;
    }
    std::free(bytes);
    std::rewind(stream);
    return nullptr;
}

// Whether the stream from its start holds exactly the kept bytes; it is left at its end then,
// as the fold leaves it.
bool holdsCopy(FILE *stream) {
    if (!g_copy.bytes) return false;
    std::rewind(stream);
    char chunk[8192];
    std::size_t at = 0;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, stream);
        if (n == 0) break;
        if (n > g_copy.size - at || std::memcmp(chunk, g_copy.bytes + at, n) != 0) return false;
        at += n;
    }
    return at == g_copy.size;
}
} // namespace

void dropCheckedCopy() {
    if (g_copy.bytes && g_streamShadow.bytes == g_copy.bytes) shadowStream(nullptr, nullptr, 0);
    std::free(g_copy.bytes);
    g_copy = CheckedCopy{};
}

const char *checkedCopyOf(FILE *stream, std::size_t *size) {
    if (!stream) return nullptr;
    const bool same = holdsCopy(stream);
    std::rewind(stream); // where the comparison stopped is nowhere a reader should start
    if (!same) return nullptr;
    if (size) *size = g_copy.size;
    return g_copy.bytes;
}

uint32_t streamDigest(FILE *stream, uint32_t *all) {
    uint32_t digest = CHECKSUM_START, before = CHECKSUM_START;
    // The stream's own lines from its start: no bytes stand in for it here.
    if (streamShadowed(stream)) shadowStream(nullptr, nullptr, 0);
    if (stream && holdsCopy(stream)) {
        digest = g_copy.all;
        before = g_copy.before;
        g_counter = g_copy.counter;
        dropCheckedCopy();
    } else if (stream) {
        std::rewind(stream);
        resetChecksum();
        static char line[DIAGRAM_LINE_SIZE];
        while (readStreamLine(stream, line, sizeof line)) {
            before = digest;
            digest = stringChecksum(line, digest);
        }
    }
    if (all) *all = digest;
    return before;
}

// The warning box of a mismatch for the name under check.
static void showIntegrityWarning() {
    char folder[CHECK_NAME_SIZE];
    copyBounded(folder, sizeof folder, g_name);
    const char *name = fileNamePart(g_name);
    const char *directory = directoryPart(folder); // without its drive
    messageBoxF(nullptr, Q9_MB_OK | Q9_MB_ICONHAND, translate("Q9: Kontroll av diagramautencitet"),
                "%s\n\n        %s\t\t :  %s\n        %s\t :  %s\t\t\n\n%s", translate("Varning"), translate("filen"), name,
                translate("i katalogen"), directory,
                translate("har ej passerat autencitetskontrollen i Q9 och kan\nvara felaktig eller är modifierad "
                          "utanför Q9.\n\nDiagrammet kommer ej att öppnas."));
}

namespace {
int digestMatches(uint32_t digest, const char *value) {
    // A record without its value can match nothing.
    const int match = value && checksumWord(digest) == (int32_t)parseInt32(value);
    if (!match) showIntegrityWarning();
    return match;
}
} // namespace

int checkStreamChecksum(FILE *stream, const char *value) {
    if (!stream) return 0;
    return digestMatches(streamDigest(stream, nullptr), value);
}

int checkDiagramChecksum() {
    int match = checkStreamChecksum(g_lexer.stream, lexToken(&g_lexer, 1));
    lexNextLine(&g_lexer);
    return match;
}

namespace {
// What folding a file's pieces gives: the digest before its last piece, the whole digest, and
// whether the first record was found (the lexer then holds it).
struct Fold {
    uint32_t before = CHECKSUM_START, digest = CHECKSUM_START;
    bool seen = false;
};

// One piece as the stream road reads it into the lexer: folded, and lexed while no record is
// seen. Only the record's line is cut, and no line after it, so its tokens stay as they are.
void foldPiece(Fold *f, const char *piece) {
    f->before = f->digest;
    f->digest = stringChecksum(piece, f->digest);
    if (!f->seen && lexFirstTokenIs(piece, "checksum")) f->seen = lexCutLine(&g_lexer) > 0;
}

// The first token of the line [p, p + n) is word (a word without blanks), as lexFirstTokenIs
// sees the line once read into a buffer (a NUL ends it there).
bool firstTokenIs(const char *p, std::size_t n, const char *word) {
    if (n == 0 || p[0] == '#') return false;
    std::size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
    const std::size_t w = std::strlen(word);
    return n - i >= w && std::memcmp(p + i, word, w) == 0 && (i + w == n || p[i + w] == ' ' || p[i + w] == 0);
}

// The pieces of the bytes folded where they lie, as readTextPieceFrom would cut them into the
// lexer and the fold take them: a line that ends within a piece's room is folded up to its line
// end (a carriage return right before the line feed left out) or its first NUL, in one loop with
// the digest in registers; a line that does not, and the last line without its line feed, take
// the piece road itself.
void foldBytes(Fold *f, const char *bytes, std::size_t size) {
    const unsigned char *at = reinterpret_cast<const unsigned char *>(bytes), *end = at + size;
    const std::size_t room = sizeof g_lexer.raw - 1;
    uint32_t digest = f->digest;
    uint16_t counter = g_counter;
    while (at < end) {
        const unsigned char *const line = at, *const limit = (std::size_t)(end - at) > room ? at + room : end;
        const uint32_t start = digest;
        const uint16_t startCounter = counter;
        const unsigned char *p = line;
        for (; p < limit; ++p) {
            const uint32_t b = *p;
            if (b <= '\r') {
                if (b == '\n') break;
                if (b == 0) {
                    p = static_cast<const unsigned char *>(std::memchr(p, '\n', (std::size_t)(limit - p)));
                    if (!p) p = limit;
                    break;
                }
                if (b == '\r' && p + 1 < limit && p[1] == '\n') continue;
            }
            digest = checksumStep(digest, counter, (unsigned char)b);
            counter = (uint16_t)(counter + 1);
        }
        if (p == limit) { // no line feed within the room: this piece the way the stream road takes it
            g_counter = startCounter;
            f->digest = start;
            const char *from = reinterpret_cast<const char *>(line);
            readTextPieceFrom(&from, reinterpret_cast<const char *>(end), g_lexer.raw, sizeof g_lexer.raw);
            foldPiece(f, g_lexer.raw);
            digest = f->digest;
            counter = g_counter;
            at = reinterpret_cast<const unsigned char *>(from);
            continue;
        }
        f->before = start;
        if (!f->seen) {
            std::size_t n = (std::size_t)(p - line);
            if (n && line[n - 1] == '\r') --n;
            const char *text = reinterpret_cast<const char *>(line);
            if (firstTokenIs(text, n, "checksum")) {
                std::memcpy(g_lexer.raw, text, n);
                g_lexer.raw[n] = 0;
                f->seen = lexCutLine(&g_lexer) > 0;
            }
        }
        at = p + 1;
    }
    f->digest = digest;
    g_counter = counter;
}
} // namespace

// The file is read once: each line is folded into the digest as it comes and lexed to find the
// first record. That is the same as rewinding at the record and folding every line again,
// since the digest covers every line of the file but the last wherever the record stands.
int preCheckDiagramFile() {
    if (!g_stream) return 0;
    dropCheckedCopy();
    std::rewind(g_stream);
    g_lexer.stream = g_stream;
    resetChecksum();
    std::size_t size = 0;
    char *bytes = readWhole(g_stream, &size);
    Fold fold;
    if (bytes)
        foldBytes(&fold, bytes, size);
    else
        while (readStreamLine(g_stream, g_lexer.raw, sizeof g_lexer.raw)) foldPiece(&fold, g_lexer.raw);
    const int result = fold.seen ? digestMatches(fold.before, lexToken(&g_lexer, 1)) : 0;
    // Refused without a record, the file is no diagram file at all: said once, on every road.
    if (!fold.seen)
        messageBoxF(nullptr, 0, translate("Q9 Information"), translate("Filen \"%s\" är inte en diagramfil."), g_name);
    if (result && bytes)
        g_copy = CheckedCopy{bytes, size, fold.before, fold.digest, g_counter};
    else
        std::free(bytes);
    g_lexer.raw[0] = 0;
    lexCutLine(&g_lexer);
    g_lexer.stream = nullptr;
    return result;
}

IntegrityResult checkDiagramPath(const char *path) {
    // The running read takes its lines from the check's copy, which a new check would free.
    if (diagramBeingRead(nullptr)) return INTEGRITY_REFUSED;
    FILE *f = path ? host().openFile(path, "rb") : nullptr;
    if (!f) return INTEGRITY_UNREADABLE;
    setCheckedFile(f, path);
    int passed = preCheckDiagramFile();
    clearCheckedFile();
    std::fclose(f);
    return passed ? INTEGRITY_PASSED : INTEGRITY_REFUSED;
}
