// xml_export.cpp: the window side of "Exportera till xml" and "Importera": the file dialogs
// around the core's writer and importer, the "xml" postprocessor after a written file and the
// box that says which file could not be written and why.
#include "win/output/print_iface.h"

#include "win/frame/filenamedialog.h"
#include "win/frame/mainwnd.h"
#include "model/childtable.h"
#include "frame/diag.h"
#include "frame/filewriter.h"
#include "frame/terms.h"
#include "model/env.h"
#include "output/import.h"
#include "output/postproc.h"
#include "output/xml.h"

namespace {
// The window's Env while it is a diagram window; NULL once it is gone (a dialog or box lets the
// user close it).
Env *envOfDiagram(HWND diagramWindow) {
    return isChildWindow((Q9Window)diagramWindow) ? GetChildEnv((Q9Window)diagramWindow) : nullptr;
}
} // namespace

int exportDiagramXml(HWND diagramWindow) {
    Env *env = envOfDiagram(diagramWindow);
    if (!env) return 0;
    char name[ENV_FILENAME_SIZE] = "";
    xmlFileName(env, name, sizeof name);
    if (!saveAsXmlDialog(diagramWindow, name, (int)sizeof name)) return 1;
    if (!diagramStillOpen((Q9Window)diagramWindow, env)) return 0;
    FileWriter writer;
    const int result = xmlWriteFile(env, name, &writer);
    if (result == XML_WRITTEN) {
        runPostprocessor("xml", name);
        return 1;
    }
    // The old file is as it was and nothing runs on it; the user hears which file and why in
    // the writer's one box (also when the file could not even be begun), unless the diagram went
    // while its objects were written.
    if (writer.error && diagramStillOpen((Q9Window)diagramWindow, env))
        tellFileWriteFailure(&writer, (Q9Window)getMainWindow(), translate("Q9 - Exportera till xml"),
                             translate("Kunde inte skapa xml-fil."));
    return 0;
}

int importFile(HWND diagramWindow, const char *fileName) {
    Env *env = envOfDiagram(diagramWindow);
    if (!env) return 0;
    if (fileName && *fileName) return importFromFile((Q9Window)diagramWindow, env, fileName);
    char name[IMPORT_PATH_MAX + 1] = "";
    const int chosen = openImportDialog(diagramWindow, name, IMPORT_PATH_MAX);
    // The dialog lets the program run: the window may have been closed meanwhile.
    if (!diagramStillOpen((Q9Window)diagramWindow, env)) return 0;
    if (!chosen) {
        messageBoxF((Q9Window)diagramWindow, Q9_MB_ICONEXCLAMATION, translate("Import"), "%s",
                    translate("Importen avbruten av användaren     "));
        return 1;
    }
    return importFromFile((Q9Window)diagramWindow, env, name);
}
