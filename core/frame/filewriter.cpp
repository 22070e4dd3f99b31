// filewriter.cpp: the one writer of files and the reasons it gives.
#include "frame/filewriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/filename.h"
#include "frame/options.h"
#include "frame/terms.h"
#include "frame/win32err.h"
#include "host.h"

namespace {

// Writes files so that a target is replaced only by a complete new one: the bytes go to a
// temporary file in the target's folder, and the commit closes it and puts it in the target's
// place. Appending has no such step and works on the target itself. Writer and appender share one
// error rule: the first failure's code is kept and later writes are refused, so a caller may write
// many pieces and test only the commit or close. The kept code and target name then feed the
// message box, whose reason comes from a table of Windows error codes.
enum : uint32_t {
    ERR_FILE_EXISTS = 80,
    ERR_ALREADY_EXISTS = 183,
    ERR_INVALID_PARAMETER = 87,
    ERR_NOT_ENOUGH_MEMORY = 8,
    ERR_NAME_TOO_LONG = 206,
};

// Keeps the first failure's code; answers 0.
template <class Writer> int fail(Writer *w, uint32_t code) {
    // A nonzero error is the only mark of failure, so a failure reported with code 0 is stored as
    // 87. Later codes are mostly consequences of the first and do not replace it.
    if (!w->error) w->error = code ? code : ERR_INVALID_PARAMETER;
    return 0;
}

// The room the new file's own name takes after the folder: "q9-", eight hex digits, ".tmp" and
// the NUL that ends it.
constexpr std::size_t kTemporaryNameSize = sizeof "q9-00000000.tmp";

// The folder part of a path with its separator ("" for a bare name: the current folder, the
// target's own).
std::size_t folderLength(const char *path) {
    // Scans back to the last separator or drive colon: "C:\a\b.txt" gives 5, "C:b.txt" gives 2 and
    // "b.txt" gives 0.
    std::size_t n = std::strlen(path);
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/' && path[n - 1] != ':') --n;
    return n;
}

// The close error is dropped because the file is about to be thrown away. Clearing the handle
// makes a second call do nothing.
void closeQuietly(FileWriter *w) {
    if (!w->file) return;
    uint32_t ignored = 0;
    host().closeFile(w->file, &ignored);
    w->file = nullptr;
}

// An empty name means that the writer owns no temporary file. Whoever hands the file on or fails
// to make it must therefore clear the name, or this would delete something else.
void removeTemporary(FileWriter *w) {
    if (w->temporary[0]) host().removeFile(w->temporary);
    w->temporary[0] = 0;
}

// One row of the table below. The text is the Swedish original, translated only when
// fileErrorReason uses it.
struct Reason {
    uint32_t code;
    const char *text;
};
// Every code the writers can meet, from making, writing, flushing, closing and replacing a file
// on a local, removable or network disk; fileErrorReason words any other with its number.
const Reason kReasons[] = {
    {1, "Enheten kan inte utföra åtgärden."},
    {2, "Filen finns inte."},
    {3, "Mappen finns inte."},
    {4, "För många filer är öppna."},
    {5, "Åtkomst nekad: filen eller mappen är skrivskyddad eller får inte ändras."},
    {6, "Filen var inte längre öppen."},
    {ERR_NOT_ENOUGH_MEMORY, "Minnet räcker inte."},
    {14, "Minnet räcker inte."},
    {15, "Enheten finns inte."},
    {17, "Filen kan inte flyttas till en annan enhet."},
    {19, "Disken är skrivskyddad."},
    {20, "Enheten finns inte."},
    {21, "Enheten är inte klar."},
    {22, "Enheten kan inte utföra åtgärden."},
    {23, "Data på disken är skadade (CRC-fel)."},
    {25, "Disken kan inte läsas eller skrivas på den platsen."},
    {26, "Disken går inte att använda."},
    {27, "En sektor på disken hittades inte."},
    {29, "Det gick inte att skriva till enheten."},
    {30, "Det gick inte att läsa från enheten."},
    {31, "Enheten fungerar inte."},
    {32, "Filen används av ett annat program."},
    {33, "En del av filen är låst av ett annat program."},
    {34, "Fel disk i enheten."},
    {36, "För många filer är delade."},
    {39, "Disken är full."},
    {50, "Åtgärden stöds inte av enheten eller nätverket."},
    {51, "Datorn i nätverket svarar inte."},
    {52, "Ett namn finns två gånger i nätverket."},
    {53, "Nätverkssökvägen hittades inte."},
    {54, "Nätverket är upptaget."},
    {55, "Nätverksresursen finns inte längre."},
    {56, "Nätverket tar inte fler kommandon."},
    {57, "Nätverkskortet fungerar inte."},
    {58, "Servern svarade fel."},
    {59, "Ett oväntat nätverksfel inträffade."},
    {64, "Nätverksnamnet finns inte längre."},
    {65, "Åtkomst nekad i nätverket."},
    {66, "Namnet är en enhet och ingen fil."},
    {67, "Nätverksnamnet hittades inte."},
    {68, "Nätverket tar inte fler anslutningar."},
    {69, "Nätverket tar inte fler anslutningar."},
    {70, "Servern är pausad."},
    {71, "Servern tar inte fler anslutningar."},
    {ERR_FILE_EXISTS, "Filen finns redan."},
    {82, "Filen kunde inte skapas."},
    {ERR_INVALID_PARAMETER, "Namnet eller åtgärden är ogiltig."},
    {88, "Det gick inte att skriva över nätverket."},
    {110, "Filen kunde inte öppnas."},
    {111, "Filnamnet är för långt."},
    {112, "Disken är full."},
    {121, "Tiden gick ut innan enheten svarade."},
    {123, "Namnet är inte ett giltigt filnamn."},
    {145, "Mappen är inte tom."},
    {148, "Sökvägen används."},
    {161, "Sökvägen är inte giltig."},
    {170, "Resursen används."},
    {ERR_ALREADY_EXISTS, "Filen finns redan."},
    {ERR_NAME_TOO_LONG, "Filnamnet är för långt."},
    {225, "Filen innehåller ett virus och skrevs inte."},
    {267, "Namnet är inte en mapp."},
    {665, "Filsystemet kan inte utföra åtgärden."},
    {995, "Åtgärden avbröts."},
    {1005, "Disken har inget filsystem som Windows känner igen."},
    {1006, "Filen är inte längre giltig: disken togs bort eller byttes."},
    {1117, "Ett fel i enheten hindrade skrivningen."},
    {1130, "Servern har inte tillräckligt med minne."},
    {1224, "Filen är öppen i ett annat program."},
    {1231, "Nätverket kan inte nås."},
    {1232, "Datorn i nätverket kan inte nås."},
    {1236, "Anslutningen till servern bröts."},
    {1295, "Diskkvoten är slut."},
    {1326, "Inloggningen till servern misslyckades."},
    {1392, "Filen eller mappen är skadad och kan inte läsas."},
    {1393, "Disken är skadad och kan inte läsas."},
    {1450, "Systemets resurser räcker inte."},
    {1453, "Systemets kvot räcker inte."},
    {1455, "Växlingsfilen är för liten."},
    {1816, "Kvoten räcker inte."},
    {1920, "Filen kan inte nås av systemet."},
    {1921, "Namnet kan inte lösas upp."},
    {FILE_ERROR_DEVICE_NAME, "Namnet är reserverat för en enhet i Windows (som CON, PRN, AUX, NUL, COM1 och LPT1) "
                             "och kan inte vara ett filnamn."},
};

// The table's text for the code, NULL for a code it does not hold.
const char *reasonText(uint32_t code) {
    for (const Reason &r : kReasons)
        if (r.code == code) return r.text;
    return nullptr;
}

} // namespace

// Overwrites the handle and names without releasing them, so a writer in use must be committed or
// abandoned first. The fields are cleared before the first refusal, which leaves even a refused
// writer fit for fileWriteAbandon.
int fileWriteBegin(FileWriter *w, const char *target) {
    if (!w) return 0;
    w->file = nullptr;
    w->error = 0;
    w->target[0] = w->temporary[0] = 0;
    if (!target || !target[0]) return fail(w, ERR_INVALID_PARAMETER);
    const std::size_t length = std::strlen(target);
    const std::size_t folder = folderLength(target);
    // Both names must fit whole. For "C:\a\b.txt" the temporary name takes 5 + 16 = 21 bytes, NUL
    // included. A name refused here is not copied, so target stays empty.
    if (length >= sizeof w->target || folder + kTemporaryNameSize >= sizeof w->temporary)
        return fail(w, ERR_NAME_TOO_LONG);
    std::memcpy(w->target, target, length + 1);
    // Must be asked of the target itself: the temporary name is an ordinary one, so creating it
    // would not reveal a device name. The target is already copied, so the failure box can name
    // it.
    if (namesDevice(target)) return fail(w, FILE_ERROR_DEVICE_NAME);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The counter is shared by all writers and changes on each attempt. As its multiplier is
        // odd, different counts give different names even within one clock tick. With tick 0 and
        // count 1 the value is 40503, giving "q9-00009e37.tmp".
        const unsigned unique = host().tickCount() * 2654435761u ^ ++counter * 40503u;
        std::snprintf(w->temporary, sizeof w->temporary, "%.*sq9-%08x.tmp", (int)folder, target, unique);
        uint32_t code = 0;
        w->file = host().createNewFile(w->temporary, &code);
        if (w->file) return 1;
        // Only a name already taken is worth another try. Any other code, such as 5 for denied
        // access, ends the attempts at once and is the one reported.
        if (code != ERR_FILE_EXISTS && code != ERR_ALREADY_EXISTS) {
            w->temporary[0] = 0;
            return fail(w, code);
        }
    }
    // All 100 names were taken. The last one belongs to somebody else's file, so it is forgotten
    // before an abandon could delete it.
    w->temporary[0] = 0;
    return fail(w, ERR_FILE_EXISTS);
}

int fileWriteBytes(FileWriter *w, const void *bytes, std::size_t size) {
    // The error test comes before the size test, so even an empty write answers 0 once something
    // has failed.
    if (!w || !w->file || w->error) return 0;
    if (size == 0) return 1;
    uint32_t code = 0;
    return host().writeFile(w->file, bytes, size, &code) ? 1 : fail(w, code);
}

// NULL counts as empty text: nothing is written and the answer is 1 while the writer is in order.
int fileWriteText(FileWriter *w, const char *text) { return fileWriteBytes(w, text, text ? std::strlen(text) : 0); }

int fileWritePrintf(FileWriter *w, const char *format, ...) {
    char small[512];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) return fail(w, ERR_INVALID_PARAMETER);
    // The first pass returns the full length without the NUL. Up to 511 characters fit in the
    // small buffer; 512 or more are formatted again on the heap.
    if ((std::size_t)n < sizeof small) return fileWriteBytes(w, small, (std::size_t)n);
    char *large = static_cast<char *>(std::malloc((std::size_t)n + 1));
    if (!large) return fail(w, ERR_NOT_ENOUGH_MEMORY);
    // The first pass used up the argument list, so it must be started anew.
    va_start(ap, format);
    std::vsnprintf(large, (std::size_t)n + 1, format, ap);
    va_end(ap);
    const int ok = fileWriteBytes(w, large, (std::size_t)n);
    std::free(large);
    return ok;
}

// The target keeps its old content until replaceFile succeeds. Every failing path ends in
// fileWriteAbandon, so the caller has nothing left to release.
int fileWriteCommit(FileWriter *w) {
    if (!w) return 0;
    if (w->file && !w->error) {
        uint32_t code = 0;
        // Closing can still report a failed write, so its result decides whether the target may be
        // replaced. The handle is cleared either way, or the abandon would close it twice.
        const int closed = host().closeFile(w->file, &code);
        w->file = nullptr;
        if (!closed) fail(w, code);
        else if (!host().replaceFile(w->temporary, w->target, &code)) fail(w, code);
        else {
            // The file now stands under the target's name; clearing this one keeps a later abandon
            // from removing anything.
            w->temporary[0] = 0;
            return 1;
        }
    }
    // Reached without an error when no file is open, as on a second commit after a successful one;
    // that answers 0 with code 87.
    if (!w->error) fail(w, ERR_INVALID_PARAMETER);
    fileWriteAbandon(w);
    return 0;
}

// Closes before removing, since Windows may refuse to delete an open file. Error and target stay,
// so tellFileWriteFailure still works afterwards. Repeated calls do nothing more.
void fileWriteAbandon(FileWriter *w) {
    if (!w) return;
    closeQuietly(w);
    removeTemporary(w);
}

// Opens the target directly, so lines already appended stay there when a later one fails.
int fileAppendOpen(FileAppender *a, const char *target) {
    if (!a) return 0;
    a->file = nullptr;
    a->error = 0;
    a->target[0] = 0;
    if (!target || !target[0]) return fail(a, ERR_INVALID_PARAMETER);
    const std::size_t length = std::strlen(target);
    if (length >= sizeof a->target) return fail(a, ERR_NAME_TOO_LONG);
    std::memcpy(a->target, target, length + 1);
    if (namesDevice(target)) return fail(a, FILE_ERROR_DEVICE_NAME);
    uint32_t code = 0;
    a->file = host().openAppendFile(target, &code);
    return a->file ? 1 : fail(a, code);
}

int fileAppendBytes(FileAppender *a, const void *bytes, std::size_t size) {
    if (!a || !a->file || a->error) return 0;
    if (size == 0) return 1;
    uint32_t code = 0;
    return host().writeFile(a->file, bytes, size, &code) ? 1 : fail(a, code);
}

int fileAppendLine(FileAppender *a, const char *text) {
    const std::size_t n = text ? std::strlen(text) : 0;
    char small[512];
    // Text and line end go out in a single write. No NUL is needed, so 510 characters plus two
    // just fill the small buffer.
    char *line = n + 2 <= sizeof small ? small : static_cast<char *>(std::malloc(n + 2));
    // An appender that is not open keeps the code it has; fail would also read through a NULL
    // pointer.
    if (!line) return a && a->file ? fail(a, ERR_NOT_ENOUGH_MEMORY) : 0;
    if (n) std::memcpy(line, text, n);
    line[n] = '\r';
    line[n + 1] = '\n';
    const int ok = fileAppendBytes(a, line, n + 2);
    if (line != small) std::free(line);
    return ok;
}

// Needed after a failed write too, as it releases the handle. It answers 1 only if the open, all
// writes and the close succeeded.
int fileAppendClose(FileAppender *a) {
    if (!a) return 0;
    if (a->file) {
        uint32_t code = 0;
        if (!host().closeFile(a->file, &code)) fail(a, code);
        a->file = nullptr;
    } else {
        fail(a, ERR_INVALID_PARAMETER);
    }
    return a->error ? 0 : 1;
}

char *fileErrorReason(uint32_t code, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    const char *text = reasonText(code);
    int n = text ? std::snprintf(buffer, size, "%s", translate(text))
                 : std::snprintf(buffer, size, "%s %u.", translate("Windows kunde inte skriva filen, felkod"), (unsigned)code);
    // n is the length wanted, not the length written. A reason that was cut leaves no room, and
    // size - n would wrap round to a huge number.
    if (optionValue(OPTV_DEBUG) && n >= 0 && (std::size_t)n < size) {
        char message[WIN32_ERROR_TEXT_SIZE], name[WIN32_ERROR_TEXT_SIZE];
        if (win32_error_text(code, message, name) & 1)
            std::snprintf(buffer + n, size - (std::size_t)n, " (%s = %u: %s)", name, (unsigned)code, message);
    }
    return buffer;
}

int tellFileFailure(const char *target, uint32_t error, Q9Window owner, const char *title, const char *text) {
    char reason[WIN32_ERROR_TEXT_SIZE * 3];
    fileErrorReason(error, reason, sizeof reason);
    // Text and file name are passed as arguments, never as the format, so a percent sign in a name
    // is shown as it stands. Title and text are not translated here.
    return messageBoxF(owner, Q9_MB_ICONEXCLAMATION, title, "%s\n\n%s %s\n%s", text ? text : "", translate("Filen:"),
                       target ? target : "", reason);
}

int tellFileWriteFailure(const FileWriter *w, Q9Window owner, const char *title, const char *text) {
    return w ? tellFileFailure(w->target, w->error, owner, title, text) : 0;
}
