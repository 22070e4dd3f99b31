// openReference.cpp: the shell and registry side of document references and mail.
#include "win/frame/openReference.h"

#include <windows.h>
#include <shellapi.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/diag.h"
#include "frame/options.h"
#include "frame/win32err.h"
#include "fsm/fsm_iface.h"
#include "output/docref.h"
#include "win/frame/host_win.h"
#include "win/wtext.h"

namespace {

// Hands documents, programs and mail addresses to the Windows shell, and finds a file type's open
// command in the registry. References go through openReferenceWith, which is given this function
// to do the launch; doShellExecuteEx calls it directly, while mail has its own ShellExecuteW call.
// Results are DOCREF codes or the registry lookup's 0, 1 and 3. Launch failures are logged;
// message boxes depend on the debug option for mail and on the trace switch for the registry.
int shellCall(const char *verb, const char *file, const char *parameters) {
    if (!file || !*file) return DOCREF_EMPTY;
    std::wstring wfile = toWide(file), wparameters = toWide(parameters ? parameters : "");
    std::wstring wverb = verb ? toWide(verb) : std::wstring();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No SEE_MASK_DOENVSUBST: variables were expanded before the program check, and the
    // shell must not expand them again after it.
    info.fMask = 0;
    // A null verb lets the shell use the file type's default verb. The wide strings are locals
    // because info only points at them until the call returns.
    info.lpVerb = verb ? wverb.c_str() : nullptr;
    info.lpFile = wfile.c_str();
    info.lpParameters = wparameters.empty() ? nullptr : wparameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) return DOCREF_DONE;
    blirt("docref", 1, "shell", "ShellExecuteEx %s: %lu", file, (unsigned long)GetLastError());
    return DOCREF_SHELL;
}

// The log line is written in any case; the box needs the debug option.
void mailFailure(const char *text) {
    if (gOptions.debug.current) messageBoxF(nullptr, Q9_MB_ICONEXCLAMATION, "Q9: internt fel vid ShellExecute", "%s", text);
    blirt("docref", 1, "mail", "%s", text);
}

// The format must take exactly one string. Callers with a fixed message pass "%s" as format and
// the message as value.
void registryBox(const char *format, const char *value) {
    if (!fsmTraceSwitch()) return;
    char text[1400];
    std::snprintf(text, sizeof text, format, value);
    messageBoxF(nullptr, Q9_MB_ICONHAND, "Q9: Internt fel", "%s", text);
}

// The first subkey whose lower-case name contains the word; empty when none.
std::wstring firstSubkeyContaining(HKEY key, const wchar_t *word) {
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // The call overwrites n with the length of the name it found, so the full size must be set
        // again for each subkey.
        DWORD n = 256;
        // Any failure ends the search, the normal end of the list included.
        if (RegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return {};
        std::wstring lower(name);
        for (wchar_t &c : lower) c = (wchar_t)towlower(c);
        // The word must be given in lower case. The match is on a part of the name, so "OpenNew"
        // also answers to "open", and the name is returned in its stored spelling for building
        // paths.
        if (lower.find(word) != std::wstring::npos) return name;
    }
}

} // namespace

int OpenReference(const char *reference) { return openReferenceWith(reference, shellCall, fsmTraceSwitch()); }

namespace {
// Opens the mail program on a new message to the address (subject and body may be NULL).
int OpenMail(const char *address, const char *subject, const char *body) {
    if (!address) {
        mailFailure("Null-argument skickat till OpenMail().");
        return DOCREF_EMPTY;
    }
    char line[MAILTO_MAX_LENGTH + 1];
    buildMailto(line, sizeof line, address, subject, body);
    std::wstring target = toWide(line);
    INT_PTR r = (INT_PTR)ShellExecuteW(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value above 32; lower values are error codes, such as 2
    // for a file not found.
    if (r > 32) return DOCREF_DONE;
    mailFailure(shellErrorText((int)r));
    return DOCREF_SHELL;
}
} // namespace

int OpenMailTo(const char *address) { return OpenMail(address, nullptr, nullptr); }

// Goes down HKEY_CLASSES_ROOT one step at a time: type, class, shell, open verb, command. If the
// default value of ".html" is "htmlfile", the last key read is "htmlfile\shell\open\command". Each
// step closes the keys it no longer needs before it can return, and the caller's buffer is written
// only at the very end.
int GetCmdFromReg(const char *fileType, char *command, int size) {
    if (!fileType || !command || size <= 0) {
        if (fsmTraceSwitch()) messageBoxF(nullptr, Q9_MB_ICONHAND, "Q9: Internt fel", "%s", "NULL-argument skickat till GetCmdFromReg()");
        return 1;
    }
    HKEY typeKey;
    LONG status = RegOpenKeyExW(HKEY_CLASSES_ROOT, toWide(fileType).c_str(), 0, KEY_READ, &typeKey);
    if (status != ERROR_SUCCESS) {
        char message[WIN32_ERROR_TEXT_SIZE], name[WIN32_ERROR_TEXT_SIZE];
        if (fsmTraceSwitch() && (win32_error_text((uint32_t)status, message, name) & 1)) {
            char text[1400];
            std::snprintf(text, sizeof text, "Kunde inte öppna nyckel för filtyp \"%s\"\n%s", fileType, message);
            messageBoxF(nullptr, Q9_MB_ICONHAND, name, "%s", text);
        }
        return 3;
    }
    std::wstring className;
    // A type with a dot is an extension whose default value names the class; "mailto" is its own
    // class. Any other type leaves className empty and ends at the shell key test below.
    if (std::strchr(fileType, '.')) {
        // A value stored without its NUL is read without one: room is kept to end it.
        wchar_t value[512] = {};
        DWORD n = sizeof value - sizeof *value;
        DWORD type = 0;
        if (RegQueryValueExW(typeKey, nullptr, nullptr, &type, (BYTE *)value, &n) != ERROR_SUCCESS || type != REG_SZ) {
            RegCloseKey(typeKey);
            registryBox("Kunde inte hitta standardvärde för filtyp \"%s\"", fileType);
            return 3;
        }
        // n comes back in bytes: 16 bytes are 8 characters, so the NUL goes to index 8.
        value[n / sizeof *value] = L'\0';
        className = value;
    } else if (std::strcmp(fileType, "mailto") == 0) {
        className = L"mailto";
    }
    RegCloseKey(typeKey);
    std::wstring shellPath = className + L"\\shell";
    HKEY shellKey;
    // The empty test comes first, so a path of just "\shell" is never opened.
    if (className.empty() || RegOpenKeyExW(HKEY_CLASSES_ROOT, shellPath.c_str(), 0, KEY_READ, &shellKey) != ERROR_SUCCESS) {
        registryBox("Kunde inte hitta \"%s\"", fromWide(shellPath.c_str()).c_str());
        return 3;
    }
    std::wstring verb = firstSubkeyContaining(shellKey, L"open");
    if (verb.empty()) {
        RegCloseKey(shellKey);
        registryBox("%s", "Kunde inte hitta \"open\"");
        return 3;
    }
    HKEY verbKey;
    std::wstring commandName;
    if (RegOpenKeyExW(shellKey, verb.c_str(), 0, KEY_READ, &verbKey) == ERROR_SUCCESS) {
        commandName = firstSubkeyContaining(verbKey, L"command");
        RegCloseKey(verbKey);
    }
    RegCloseKey(shellKey);
    // Covers both a verb key that would not open and one without a command subkey.
    if (commandName.empty()) {
        registryBox("%s", "Kunde inte hitta \"command\"");
        return 3;
    }
    std::wstring commandPath = shellPath + L"\\" + verb + L"\\" + commandName;
    HKEY commandKey;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, commandPath.c_str(), 0, KEY_READ, &commandKey) != ERROR_SUCCESS) {
        registryBox("Kunde inte öppna nyckeln \"%s\"", fromWide(commandPath.c_str()).c_str());
        return 3;
    }
    wchar_t line[2048];
    DWORD n = sizeof line - sizeof(wchar_t);
    DWORD type = 0;
    LONG read = RegQueryValueExW(commandKey, nullptr, nullptr, &type, (BYTE *)line, &n);
    // Closed before the result is judged, so the failing return below needs no close of its own.
    RegCloseKey(commandKey);
    // Unlike the class name, a command may be REG_EXPAND_SZ; its variables are returned
    // unexpanded.
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        registryBox("Kunde inte hitta kommandoraden för \"%s\"", fileType);
        return 3;
    }
    line[n / sizeof(wchar_t)] = L'\0';
    // The program's command line, held exactly and whole: never a look-alike or cut program.
    std::string held;
    if (!nameFromWide(nullptr, line, held, size > 0 ? (std::size_t)size : 1)) return 3;
    // Copies the NUL too, and so relies on nameFromWide having kept the text and its NUL within
    // size.
    std::memcpy(command, held.c_str(), held.size() + 1);
    return 0;
}

int doShellExecuteEx(const char *file, const char *parameters) {
    return shellCall(docRefVerb(file), file, parameters);
}
