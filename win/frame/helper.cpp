// helper.cpp: help and text files.
#include "win/frame/helper.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/frame/frame_hooks.h"
#include "win/frame/openReference.h"
#include "frame/diag.h"
#include "frame/helptext.h"
#include "frame/options.h"
#include "frame/progstart.h"
#include "frame/strlist.h"
#include "frame/terms.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "frame/tips.h"
#include "frame/upview.h"
#include "host.h"
#include "win/frame/win_utility.h"
#include "win/wtext.h"

namespace {
void showTextHelp(HWND owner, int id, const char *path);
int showTextFile(HWND owner, int id, const char *path);

int runNotepad(HWND owner, int id, const char *path);
// The host's folder, held exactly (the start refuses one it cannot hold), never cut.
std::string programFolderNoSlash() {
    std::string folder = host().programFolder();
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

void postEscape(HWND window) {
    for (int i = 0; i < 2; ++i) {
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(window, WM_KEYUP, VK_ESCAPE, 0);
    }
}

// The open command the registry gives html pages; false, after the program's own box, when
// there is none (the shell would show a box of its own, in the system's language).
bool htmlCommand(HWND owner, char *command, int size) {
    command[0] = 0;
    GetCmdFromReg(".html", command, size);
    if (command[0]) return true;
    messageBoxF((Q9Window)owner, Q9_MB_ICONEXCLAMATION, translate("Q9 - program saknas"), "%s",
                translate("Hittade inget program att visa htmlsidor med."));
    return false;
}

void openHtml(HWND owner, const char *path, const char *anchor) {
    char page[HELP_COMMAND_MAX];
    std::snprintf(page, sizeof page, "%s%s%s", path, anchor ? "#" : "", anchor ? anchor : "");
    if (owner) postEscape(owner);
    char command[HELP_COMMAND_MAX];
    if (!htmlCommand(owner, command, sizeof command)) return;
    char line[HELP_COMMAND_MAX * 2];
    if (!helpCommandLine(command, page, line, sizeof line) || startCommandLine(line, SW_SHOW) != 0)
        messageBoxF((Q9Window)owner, Q9_MB_ICONHAND, translate("Q9 - extern fel"), "%s",
                    translate("Ditt program som visar htmlsidor kunde inte startas."));
}

DWORD createProcess(const std::wstring &program, const std::wstring &line, int show) {
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
    PROCESS_INFORMATION pi{};
    // The program by its full path: the system searches no folder, the current one least.
    if (!CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        DWORD e = GetLastError();
        return e ? e : 1;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

// The program's own first word is its full path, quoted: it reads its arguments after it (a
// bare name there sends a batch file's cmd to the current folder first). A batch file goes to
// the system folder's cmd by that path, so the quotes are read alike everywhere: /s makes cmd
// drop exactly the outer pair, /d skips its AutoRun commands, /v:off keeps "!" literal.
DWORD startResolved(const std::string &found, const char *rest, int show) {
    const std::wstring program = toWide(found.c_str()), arguments = toWide(rest);
    if (!isBatchProgram(found.c_str())) return createProcess(program, L"\"" + program + L"\"" + arguments, show);
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return ERROR_PATH_NOT_FOUND;
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    return createProcess(cmd, L"\"" + cmd + L"\" /d /v:off /s /c \"\"" + program + L"\"" + arguments + L"\"", show);
}
} // namespace

DWORD startCommandLine(const char *commandLine, int show) {
    char found[PROGRAM_PATH_SIZE];
    const char *rest = "";
    if (int missing = findProgram(commandLine, PROGRAM_PATHS_CHECKED, found, sizeof found, &rest)) return (DWORD)missing;
    return startResolved(found, rest, show);
}

DWORD startProgramAt(const char *program, const char *commandLine, int show) {
    if (!program) return startCommandLine(commandLine, show);
    const char *rest = "";
    splitProgramWord(commandLine, nullptr, 0, &rest);
    return startResolved(program, rest ? rest : "", show);
}

int openHelpFile(HWND owner, int id, const char *folder, const char *name, const char *extension, int kind) {
    char nameCopy[HELP_PATH_MAX + 1] = "";
    const char *anchor = nullptr;
    if (name) std::snprintf(nameCopy, sizeof nameCopy, "%s", name);
    if (kind == HELP_HTML && name) anchor = splitHelpAnchor(nameCopy);
    std::string program = programFolderNoSlash();
    // Restored as the system gave it, wide and whole.
    std::vector<wchar_t> saved(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
    GetCurrentDirectoryW((DWORD)saved.size(), saved.data());
    if (!SetCurrentDirectoryW(toWide(program.c_str()).c_str())) {
        messageBoxF((Q9Window)owner, 0, translate("Fel"), translate("Katalogen %s kunde inte hittas.\n"), program.c_str());
        return 0;
    }
    char path[HELP_PATH_MAX + 1];
    helpRelativePath(folder, name ? nameCopy : nullptr, extension, path, sizeof path);
    int result = 0;
    int found = checkInstalledFile(path, HELP_PATH_MAX, 0, (Q9Window)owner);
    if (found == 1 || found == 2) {
        switch (kind) {
        case HELP_TEXT: showTextHelp(owner, id, path); break;
        case HELP_DOCUMENT: {
            char command[HELP_COMMAND_MAX];
            if (extension && std::strcmp(extension, "html") == 0 && !htmlCommand(owner, command, sizeof command))
                break;
            char quoted[780];
            if (path[0] == '"')
                std::snprintf(quoted, sizeof quoted, "%s", path);
            else
                std::snprintf(quoted, sizeof quoted, "\"%s\"", path);
            OpenReference(quoted);
            break;
        }
        case HELP_TIP: result = showTipFile(path); break;
        case HELP_HTML: openHtml(owner, path, anchor); break;
        default: Q9_PANIC(); break;
        }
    }
    SetCurrentDirectoryW(saved.data());
    return result;
}

namespace {
void showTextHelp(HWND owner, int id, const char *path) {
    if (optionValue(OPTV_NOTEPADHELP))
        runNotepad(owner, id, path);
    else
        showTextFile(owner, id, path);
}

int showTextFile(HWND owner, int, const char *path) {
    FILE *file = _wfopen(toWide(path).c_str(), L"rb");
    if (!file) {
        char folder[1024];
        if (!host().currentFolder(folder, sizeof folder)) folder[0] = 0; // only shown
        messageBoxF((Q9Window)owner, Q9_MB_ICONEXCLAMATION, translate("Fel"),
                    translate("Hjälpfilen för %s kunde inte öppnas.\n%s"), path, folder);
        return 0;
    }
    strlist *lines = nullptr;
    strlist_create(&lines, 40);
    char buffer[1024];
    int count = 0, longest = 0;
    while (readFittingLine(file, buffer, sizeof buffer, "HELP")) { // never shown as pieces
        const int n = (int)std::strlen(buffer) + 1; // with its line feed
        if (n > longest) longest = n;
        strlist_append(lines, buffer);
        ++count;
    }
    std::fclose(file);
    int width = 0, height = 0;
    textWindowSize(count, longest, &width, &height);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    frameDialogs().registerEditClass(owner, instance);
    // The window owns the lines from now on; they go when it goes.
    // In the main window's free area, and never larger than the screen.
    const RECT place = cascadedRect(0, width, height);
    if (!frameDialogs().editorCreate(lines, EDITOR_INFORMATION | EDITOR_ESC_CLOSES, "Hjälptext", place.left,
                                     place.top, place.right - place.left, place.bottom - place.top))
        strlist_free(lines);
    return 0;
}

int runNotepad(HWND, int, const char *path) {
    char command[1024];
    std::snprintf(command, sizeof command, "notepad \"%s\"", path);
    DWORD e = startCommandLine(command, SW_SHOWNORMAL);
    if (e == 0) return 0;
    const char *format = nullptr;
    if (e == ERROR_FILE_NOT_FOUND) format = "Fel vid körning av postprocessor\n\t\"%s\"\nFilen hittades ej";
    else if (e == ERROR_PATH_NOT_FOUND)
        format = "Fel vid körning av postprocessor\n\t\"%s\"\nFilen hittades ej p.g.a. felaktig sökväg";
    else if (e == ERROR_BAD_EXE_FORMAT) format = "Fel vid körning av postprocessor\n\t\"%s\" \nFilen har ett felaktigt format";
    if (format) messageBoxF(nullptr, 0, translate("Q9: Fel vid körning av postprocessor"), translate(format), command);
    return 0;
}
} // namespace

const char *const kGeneralHelpPage = "Q9_General";

void showGeneralHelp(HWND mainWindow) { openHelpFile(mainWindow, 0, "help", kGeneralHelpPage, "html", HELP_DOCUMENT); }
