// fuzz_files.h: the files a fuzz target's input writes (a log it opens, a file it exports) kept
// in memory, so no name the fuzzer makes up is ever written on the machine. The disk runs full
// after a number of bytes the input chooses, so the roads of a failed write run too; no file is
// left open when the input's run ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host.h"

namespace fuzzfiles {

struct State {
    std::size_t written = 0, room = 0;
    int open = 0;
    char handle = 0; // its address is every file's handle
};
inline State &state() {
    static State s;
    return s;
}

inline void fail(const char *what) {
    std::fprintf(stderr, "fuzz_files: %s\n", what);
    std::abort();
}

inline void *openFile(const char *path, uint32_t *error) {
    if (!path) {
        *error = 87;
        return nullptr;
    }
    ++state().open;
    return &state().handle;
}
inline int writeFile(void *file, const void *bytes, std::size_t size, uint32_t *error) {
    if (file != &state().handle || !bytes) fail("a write to no file");
    if (size > state().room - state().written) {
        *error = 112;
        return 0;
    }
    state().written += size;
    return 1;
}
inline int closeFile(void *file, uint32_t *) {
    if (file != &state().handle || state().open <= 0) fail("a close of no file");
    --state().open;
    return 1;
}
inline int replaceFile(const char *, const char *, uint32_t *) { return 1; }
inline int removeFile(const char *) { return 1; }

// The platform's file writing, in memory.
inline void install(Q9Host &h) {
    h.createNewFile = openFile;
    h.openAppendFile = openFile;
    h.writeFile = writeFile;
    h.closeFile = closeFile;
    h.replaceFile = replaceFile;
    h.removeFile = removeFile;
}

// Before an input: the disk takes `room` bytes.
inline void begin(std::size_t room) { state() = State{0, room, 0, 0}; }
// After it: every file it opened is closed.
inline void end() {
    if (state().open != 0) fail("a file left open");
}

} // namespace fuzzfiles
