// helptext.cpp: help paths and command lines.
#include "frame/helptext.h"

#include <cstdio>
#include <cstring>
#include <string>

// Builds the strings and sizes that showing a help page needs, without touching files or windows.
// Results go to the caller's buffers; a long relative path is cut, but a command line that does
// not fit is refused whole, since a cut command would run something else.
char *helpRelativePath(const char *folder, const char *name, const char *extension, char *out, std::size_t size) {
    std::string path;
    if (folder) path += folder;
    if (name) {
        if (folder) path += '\\';
        path += name;
    }
    if (extension) {
        path += '.';
        path += extension;
    }
    std::snprintf(out, size, "%s", path.c_str());
    return out;
}

char *splitHelpAnchor(char *name) {
    // A NULL name is taken as one without an anchor.
    char *hash = name ? std::strchr(name, '#') : nullptr;
    if (!hash) return nullptr;
    *hash = 0;
    return hash + 1;
}

// 1 when the text begins and ends with a double quote (and is longer than one character).
static int isQuoted(const char *text) {
    std::size_t n = text ? std::strlen(text) : 0;
    return n >= 2 && text[0] == '"' && text[n - 1] == '"';
}

int helpCommandLine(const char *command, const char *path, char *out, std::size_t size) {
    std::string bare = path;
    if (isQuoted(path)) bare = bare.substr(1, bare.size() - 2);
    const std::string quoted = "\"" + bare + "\"";
    std::string line = command;
    std::size_t at = line.find("%1");
    if (at == std::string::npos) {
        line += ' ';
        line += quoted;
    } else {
        // With path C:\a b.htm, the command view "%1" receives the bare path and view %1 the
        // quoted one; both give view "C:\a b.htm".
        bool commandQuotes = at > 0 && line[at - 1] == '"';
        std::string put = commandQuotes ? bare : quoted;
        line.replace(at, 2, put);
    }
    if (line.size() + 1 > size) {
        if (size) out[0] = 0;
        return 0;
    }
    std::memcpy(out, line.c_str(), line.size() + 1);
    return 1;
}

void textWindowSize(int lineCount, int longest, int *width, int *height) {
    // A longest line of 80 gives 95 columns and a width of 665; the cap of 1024 columns gives
    // 7168.
    int columns = longest + 15 < 1024 ? longest + 15 : 1024;
    *width = 7 * columns;
    int lines = lineCount < 5 ? 10 : lineCount >= 40 ? 40 : lineCount;
    *height = 16 * lines;
}
