// picture_path.cpp: which picture paths may be opened as local files.
#include "model/picture_path.h"

#include "frame/filename.h"

namespace {
bool isSlash(char c) { return c == '\\' || c == '/'; }
} // namespace

int isLocalPicturePath(const char *path) {
    if (!path || !*path) return 0;
    if (isSlash(path[0]) && isSlash(path[1])) return 0; // UNC, \\?\ and \\.\ alike
    return namesDevice(path) ? 0 : 1;
}
