// settings.cpp: the settings file.
#include "win/frame/settings.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "frame/textline.h"
#include "host.h"
#include "win/wtext.h"

namespace {
// Serves name=value settings from a map that the first getSetting call fills from the file. Later
// calls only search the map.
enum { SETTINGS_LINE_MAX = 1023 };
std::map<std::string, std::string> g_values;
bool g_loaded = false;

// The settings read from an explicit file (tests).
void loadSettingsFrom(const wchar_t *path) {
    g_values.clear();
    // Set before the file is opened, so a missing file is not looked for again.
    g_loaded = true;
    FILE *file = _wfopen(path, L"rb");
    if (!file) return;
    char line[SETTINGS_LINE_MAX + 1];
    while (readFittingLine(file, line, sizeof line, "SETTINGS")) { // a long line's tail is no setting
        if (!line[0] || line[0] == '#') continue;
        char *eq = std::strchr(line, '=');
        if (!eq) continue;
        *eq = 0;
        // The first '=' splits the line: "a=b=c" stores "b=c" under "a". A repeated name keeps its
        // last value.
        g_values[line] = eq + 1;
    }
    std::fclose(file);
}
} // namespace

const char *getSetting(const char *name) {
    if (!g_loaded) {
        std::string path = std::string(host().programFolder()) + "q9settings.txt";
        loadSettingsFrom(toWide(path.c_str()).c_str());
    }
    auto it = g_values.find(name);
    // The pointer belongs to the map, so callers must not free it.
    return it == g_values.end() ? "" : it->second.c_str();
}
