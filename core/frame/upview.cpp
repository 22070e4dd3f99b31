// upview.cpp: the installation error of a missing installed file.
#include "frame/upview.h"

#include <cstdio>
#include <cstring>

#include "frame/diag.h"
#include "frame/filesearch.h"
#include "frame/terms.h"
#include "frame/utility.h"

namespace {

// Splits a path into name, folder and drive, and builds from the parts that are present the text
// of an installation error. checkInstalledFile searches for a file and hands a failure to
// reportMissingFile, which shows that text in a box. A part is as large as a whole path, since any
// one of them may take up nearly all of it.
enum { PART_SIZE = FILESEARCH_PATH_MAX + 1 };

struct PathParts {
    char name[PART_SIZE];
    char folder[PART_SIZE];
    char drive[PART_SIZE];
};

// directoryPart and drivePart cut their text in place, so each gets a fresh copy.
// "C:\Q9\tod\Q9.tod" gives the name "Q9.tod", the folder "\Q9\tod" and the drive "C:".
void splitPath(const char *path, PathParts &parts) {
    std::snprintf(parts.name, sizeof parts.name, "%s", fileNamePart(path ? path : ""));
    char copy[PART_SIZE];
    std::snprintf(copy, sizeof copy, "%s", path ? path : "");
    std::snprintf(parts.folder, sizeof parts.folder, "%s", directoryPart(copy));
    std::snprintf(copy, sizeof copy, "%s", path ? path : "");
    std::snprintf(parts.drive, sizeof parts.drive, "%s", drivePart(copy));
}

} // namespace

char *installationErrorText(const char *path, char *out, std::size_t size) {
    if (!out || size == 0) return out;
    PathParts p;
    splitPath(path, p);
    const char *found = translate("Installationsfel upptäckt");
    const char *missing = translate("Kan inte hitta filen");
    // Each case has a whole sentence of its own as its term, so a translation can word it freely
    // as long as its conversions keep their order. "tod/Q9.tod" has a folder but no drive and
    // takes the second form.
    if (!p.drive[0] && !p.folder[0])
        std::snprintf(out, size, translate(" %s\n\n %s %s\n"), found, missing, p.name);
    else if (!p.drive[0])
        std::snprintf(out, size, translate(" %s\n\n %s %s\n i katalogen %s"), found, missing, p.name, p.folder);
    else if (!p.folder[0])
        std::snprintf(out, size, translate(" %s\n\n %s %s\n på enheten %s"), found, missing, p.name, p.drive);
    else
        std::snprintf(out, size, translate(" %s\n\n %s %s\n på enheten %s\n i katalogen %s"), found, missing, p.name,
                      p.drive, p.folder);
    return out;
}

void reportMissingFile(int result, const char *path, Q9Window owner) {
    if (result == 1 || result == 2) return;
    if (result != 0) {
        Q9_PANIC();
        return;
    }
    // Room for the three parts at full length and the words around them.
    char text[4 * PART_SIZE + 256];
    installationErrorText(path, text, sizeof text);
    // The text goes in as an argument, since a '%' in a path would otherwise be read as a
    // conversion.
    messageBoxF(owner, Q9_MB_ICONEXCLAMATION, translate("Installationsfel"), "%s", text);
}

int checkInstalledFile(char *name, std::size_t size, int mode, Q9Window owner) {
    int result = findFileOnDrive(name, size, mode);
    if (result == FILESEARCH_TOO_LONG) {
        Q9_PANIC();
        // The result is passed as 0, because reportMissingFile would panic on the search's own
        // code; the caller still gets that code.
        reportMissingFile(0, name, owner);
    } else if (result == FILESEARCH_NOT_FOUND) {
        reportMissingFile(0, name, owner);
    }
    return result;
}
