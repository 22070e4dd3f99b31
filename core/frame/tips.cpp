// tips.cpp: collecting and showing the tips of the day.
#include "frame/tips.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frame/diag.h"
#include "frame/filesearch.h"
#include "frame/helptext.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/upview.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"
#include "list/los.h"

// The way to a collected name: with the program folder current, tod\<name> is checked as an
// installed file and shown with showTipFile; the current folder comes back. The answer of
// showTipFile, 0 when the file was missing.
static int openTipFile(const char *name);

namespace {
// The name serves both as the folder to enter and as the prefix of the collected entries.
struct TipFolder {
    const char *name;
    int level;
};
// The highest level loadTips reads; of the table below that takes in Sprout, Meadow and Harbor.
enum { TIP_LEVEL_READ = 30 };


enum { FOLDER_MAX = 4096 };

const TipFolder g_folders[] = {
    {"Sprout", 10}, {"Meadow", 20}, {"Harbor", 30}, {"Summit", 40}, {"Vantage", 50}, {"Guild", 60},
};

// The list owns copies of the names. It is NULL before loadTips and after freeTips, which tipCount
// and tipEntry allow for.
Q9List *g_tips = nullptr;
Q9Window g_owner = nullptr;
// Starts at 1, so reportTipInstallation says nothing unless loadTips has looked for the marker and
// missed it.
int g_markerFound = 1;
char g_markerPath[TIP_PATH_MAX];

struct Collect {
    const char *prefix;
};

// Called by the host for a file found. The entry is relative to the marker's folder, the tier name
// and the file name with a separator between; openTipFile puts "tod" before it.
void appendTip(void *context, const char *name) {
    const Collect *c = static_cast<const Collect *>(context);
    char entry[TIP_PATH_MAX];
    int n = std::snprintf(entry, sizeof entry, "%s%c%s", c->prefix, PATH_SEPARATOR, name);
    if (n < 0 || (std::size_t)n >= sizeof entry) return; // a cut name would name no file
    los_appendCopy(g_tips, entry);
}

// Lists the current folder, so the caller must have entered the folder that the prefix names.
void collect(const char *prefix) {
    Collect c{prefix};
    host().listFiles("*.tod", appendTip, &c);
}

void restore(const char *folder) { host().setCurrentFolder(folder); }

} // namespace

// The tier folders of "tod" in the order they are read; those of a level above 30 are not.
static const TipFolder *tipFolders(int *count) {
    if (count) *count = (int)(sizeof g_folders / sizeof g_folders[0]);
    return g_folders;
}

int loadTips() {
    uint32_t t = (uint32_t)std::time(nullptr);
    // The product is taken in uint32_t, where it wraps instead of overflowing.
    std::srand(t * t);
    // A list already there is kept, so a second call without freeTips between adds to what is
    // left.
    if (!g_tips) g_tips = los_create(40);

    char program[FOLDER_MAX], saved[FOLDER_MAX];
    getProgramDir(program, sizeof program);
    // Both failures return before the current folder has been changed, so there is nothing to
    // restore.
    if (!host().currentFolder(saved, sizeof saved)) return -1;
    if (!host().setCurrentFolder(program)) return -1;

    char marker[TIP_PATH_MAX];
    std::snprintf(marker, sizeof marker, "tod%cQ9.tod", PATH_SEPARATOR);
    if (findFileOnDrive(marker, sizeof marker, FILESEARCH_MODE_FILE) <= 0) {
        g_markerFound = 0;
        // The path is kept for reportTipInstallation, since no box is shown here.
        std::snprintf(g_markerPath, sizeof g_markerPath, "tod%cQ9.tod", PATH_SEPARATOR);
        restore(saved);
        return tipCount();
    }
    g_markerFound = 1;
    // Cutting at the last separator turns the marker's path into its folder, as "tod/Q9.tod" into
    // "tod".
    char *cut = nullptr;
    for (char *p = marker; *p; ++p)
        if (isPathSeparator(*p)) cut = p;
    if (cut) *cut = 0;
    // The marker was found here, so g_markerFound stays 1 and no installation error follows,
    // though nothing is collected.
    if (!cut || !host().setCurrentFolder(marker)) {
        restore(saved);
        return tipCount();
    }
    collect(".");
    int folders = 0;
    const TipFolder *tiers = tipFolders(&folders);
    for (int i = 0; i < folders; ++i) {
        // Skipped before the folder is tried, so a missing folder of a higher level gives no box.
        if (tiers[i].level > TIP_LEVEL_READ) continue;
        // After a failure the marker's folder is still current, so this path must not go up with
        // "..".
        if (!host().setCurrentFolder(tiers[i].name)) {
            messageBoxF(nullptr, 0, translate("Q9: katalog saknas"), translate("Tipskatalogen för %s saknas"),
                        tiers[i].name);
            continue;
        }
        collect(tiers[i].name);
        // Back to the marker's folder, from which the next tier name is looked up.
        host().setCurrentFolder("..");
    }
    restore(saved);
    return tipCount();
}

int tipCount() { return g_tips ? (int)g_tips->count : 0; }

const char *tipEntry(int i) {
    // The sign is tested before the cast, which would turn -1 into a huge index. The text belongs
    // to the list and goes when showTips removes the entry.
    return g_tips && i >= 0 && (uint32_t)i < g_tips->count ? static_cast<const char *>(g_tips->elements[i]) : nullptr;
}

void freeTips() {
    los_freeDeep(g_tips);
    // With the pointer cleared, a later loadTips creates a new list.
    g_tips = nullptr;
}

void setTipWindow(Q9Window mainWindow) { g_owner = mainWindow; }

void showTips() {
    int more = 1;
    while (more && tipCount() > 0) {
        // The loop condition keeps count above 0, so the remainder is defined.
        uint32_t i = (uint32_t)std::rand() % g_tips->count;
        const char *entry = static_cast<const char *>(g_tips->elements[i]);
        // The entry points into the list, so the file must be shown before the slot is freed. A
        // file that cannot be opened answers 0, just as a "no" does, and ends the round; an empty
        // slot is passed over.
        more = entry ? openTipFile(entry) : 1;
        los_freeSlot(g_tips, i);
        los_compact(g_tips);
    }
    // Tested apart from the answer, so the box also comes when the user says no at the last tip.
    if (tipCount() == 0)
        messageBoxF(nullptr, Q9_MB_ICONINFORMATION, translate("Slut på tips"), "%s",
                    translate("Du har nu tittat på alla tips som finns."));
}

static int openTipFile(const char *name) {
    char program[FOLDER_MAX], saved[FOLDER_MAX];
    getProgramDir(program, sizeof program);
    // An empty saved folder means that there is none to go back to at the end.
    if (!host().currentFolder(saved, sizeof saved)) saved[0] = 0;
    if (!host().setCurrentFolder(program)) {
        messageBoxF(nullptr, 0, translate("Fel"), translate("Katalogen %s kunde inte hittas.\n"), program);
        return 0;
    }
    char path[HELP_PATH_MAX + 1];
    int n = std::snprintf(path, sizeof path, "tod%c%s", PATH_SEPARATOR, name ? name : "");
    // A path that was cut would name another file, so it is emptied and the answer stays 0.
    if (n < 0 || (std::size_t)n >= sizeof path) path[0] = 0;
    int answer = 0;
    // checkInstalledFile shows the installation error itself when the file is missing, so no
    // second box is needed here.
    if (path[0] && checkInstalledFile(path, HELP_PATH_MAX, FILESEARCH_MODE_FILE, nullptr) > 0) answer = showTipFile(path);
    if (saved[0]) restore(saved);
    return answer;
}

int showTipFile(const char *path) {
    FILE *f = path ? host().openFile(path, "rb") : nullptr;
    if (!f) {
        messageBoxF(nullptr, 0, translate("Tips"), translate("Kunde inte öppna filen %s"), path ? path : "");
        return 0;
    }
    Q9List *lines = los_create(16);
    if (!lines) {
        std::fclose(f);
        messageBoxF(nullptr, 0, translate("Tips"), "%s", translate("Kan inte visa tips på grund av minnesbrist"));
        return 0;
    }
    char line[TIP_LINE_MAX + 1];
    while (readFittingLine(f, line, sizeof line, "TIPS")) los_appendCopy(lines, line); // never shown cut
    std::fclose(f);
    // A tip needs its heading and at least one line of text.
    if (lines->count < 2) {
        los_freeDeep(lines);
        messageBoxF(nullptr, 0, translate("Tips"), translate("Tipsfilen %s verkar vara tom"), path);
        return 0;
    }
    char title[TIP_TITLE_MAX + 1];
    // The heading is copied into the title here, before los_freeDeep takes the lines away.
    std::snprintf(title, sizeof title, "%s - %s", translate("Tips"), static_cast<const char *>(lines->elements[0]));
    // Static, so that over 10,000 characters do not lie on the stack; each call starts it afresh.
    static char text[TIP_TEXT_MAX + 1];
    std::size_t n = 0;
    text[0] = 0;
    for (uint32_t i = 1; i < lines->count && n < TIP_TEXT_MAX; ++i) {
        // The line feed goes before each line but the first, so the text does not end with one.
        int w = std::snprintf(text + n, sizeof text - n, i > 1 ? "\n%s" : "%s",
                              static_cast<const char *>(lines->elements[i]));
        if (w < 0) break;
        n += (std::size_t)w;
        // snprintf returns the length it wanted to write, not what fitted. With n at 10,200, a
        // line of 100 characters and its line feed give 10,301, brought back to 10,240. That ends
        // the loop and keeps sizeof text - n from wrapping.
        if (n > TIP_TEXT_MAX) n = TIP_TEXT_MAX;
    }
    los_freeDeep(lines);
    int answer = plainMessageBox(g_owner, Q9_MB_YESNO | Q9_MB_ICONINFORMATION | Q9_MB_TOPMOST, title,
                                 translate("\n%s\n\nFler tips?"), text);
    return answer == Q9_IDYES ? 1 : 0;
}

void reportTipInstallation(Q9Window owner) {
    if (!g_markerFound) reportMissingFile(0, g_markerPath, owner);
}

int tipMarkerFound() { return g_markerFound; }
