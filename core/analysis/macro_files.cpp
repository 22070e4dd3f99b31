// macro_files.cpp: macro files loaded into memory and the frames that run them. A file is kept
// in one text block with one table of line starts, so a long file costs three blocks.
#include <cstdio>
#include <cstring>

#include "analysis/macro.h"
#include "analysis/macro_engine.h"
#include "analysis/macro_state.h"
#include "frame/diag.h"
#include "frame/filesearch.h"
#include "frame/textline.h"
#include "frame/utility.h"
#include "host.h"
#include "list/alloc.h"

// Keeps up to 64 macro files in memory and runs them through frames on a client's stack. Loading
// reads the text into one block with a table of line offsets and files the record under its name.
// Starting a macro pushes a frame that borrows those blocks and raises the record's use count;
// popping the frame lowers it, and a file can be unloaded only at 0. Names are compared exactly,
// so callers should first pass a command word through macroFileName, which cuts it and adds ".mcr"
// when it has no dot.
void macroFileName(const char *word, char *name, std::size_t size, int trimTrailing) {
    if (!name || size == 0) return;
    std::size_t n = word ? std::strlen(word) : 0;
    if (n > MACRO_NAME_MAX) n = MACRO_NAME_MAX;
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(name, word, n);
    name[n] = 0;
    if (trimTrailing) trimTrailingBlanks(name);
    n = std::strlen(name);
    if (!std::strchr(name, '.')) std::snprintf(name + n, size - n, ".mcr");
}

namespace {

Q9List *files() { return macroEngine().files; }

// "help.mcr" however it is spelt, trailing dots and blanks too (the system drops them).
bool isHelpMacro(const char *name) {
    const char *want = "help.mcr";
    std::size_t n = std::strlen(name);
    while (n && (name[n - 1] == '.' || name[n - 1] == ' ')) --n;
    if (n != std::strlen(want)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

// A block of at least size bytes holding the first used bytes of the old one.
void *growBlock(void *old, std::size_t used, std::size_t size) {
    // The old block is freed, so the caller must go on with the returned pointer.
    void *block = wmalloc2(size);
    if (used) std::memcpy(block, old, used);
    wfree(old);
    return block;
}

long streamSize(FILE *stream) {
    // The size counts from the current position, which is put back afterwards. A stream that
    // cannot seek gives -1, and the reader then grows its block as it goes.
    long start = std::ftell(stream);
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(stream);
    std::fseek(stream, start, SEEK_SET);
    return end < 0 ? -1 : end - start;
}

// Reads every line whole: a line longer than 2,047 characters is left out, so neither its
// beginning nor a piece of it can stand as a command of its own. 0, or 2 when the text does
// not fit.
int readLines(FILE *stream, MacroLines *lines) {
    long known = streamSize(stream);
    if (known > MACRO_FILE_BYTES) return 2;
    // The extra byte is for a last line without a line end, which still needs its end mark: "ab",
    // a line feed and "cd" are 5 bytes in the file and 6 in the block. It also keeps the room
    // above 0, which the doubling below depends on.
    std::size_t textRoom = known >= 0 ? (std::size_t)known + 1 : 4096, textUsed = 0;
    uint32_t lineRoom = 64;
    char *text = static_cast<char *>(wmalloc2(textRoom));
    uint32_t *offsets = static_cast<uint32_t *>(wmalloc2(lineRoom * sizeof(uint32_t)));
    uint32_t count = 0;
    char line[MACRO_LINE_SIZE];
    int result = 0;
    while (readFittingLine(stream, line, sizeof line, "MACRO")) {
        std::size_t n = std::strlen(line) + 1;
        // The limit is checked again for each line, since the size may have been unknown at the
        // start.
        if (textUsed + n > (std::size_t)MACRO_FILE_BYTES + 1) {
            result = 2;
            break;
        }
        if (textUsed + n > textRoom) {
            std::size_t room = textRoom * 2;
            while (room < textUsed + n) room *= 2;
            text = static_cast<char *>(growBlock(text, textUsed, room));
            textRoom = room;
        }
        if (count == lineRoom) {
            offsets = static_cast<uint32_t *>(growBlock(offsets, count * sizeof(uint32_t), lineRoom * 2 * sizeof(uint32_t)));
            lineRoom *= 2;
        }
        std::memcpy(text + textUsed, line, n);
        // Offsets are stored instead of pointers because the text block moves when it grows.
        offsets[count++] = (uint32_t)textUsed;
        textUsed += n;
    }
    // On failure both blocks are freed here and the caller's record is left untouched, so the
    // caller has only the record itself to free.
    if (result) {
        wfree(text);
        wfree(offsets);
        return result;
    }
    lines->text = text;
    lines->offsets = offsets;
    lines->count = count;
    return 0;
}

} // namespace

// For the loaded role only: a running frame shares these two blocks and must not be passed here.
void freeLoadedFile(macro_frame *file) {
    if (!file) return;
    wfree(file->lines.text);
    wfree(file->lines.offsets);
    wfree(file);
}

// The index holds until a file is unloaded, because the list is then closed up.
int findLoadedFile(const char *name) {
    if (!files() || !name) return -1;
    for (uint32_t i = 0; i < files()->count; ++i) {
        const macro_frame *f = static_cast<const macro_frame *>(files()->elements[i]);
        if (f && std::strcmp(f->name, name) == 0) return (int)i;
    }
    return -1;
}

int loadedFileCount() { return files() ? (int)files()->count : 0; }
const macro_frame *loadedFile(int index) {
    if (!files() || index < 0 || (uint32_t)index >= files()->count) return nullptr;
    return static_cast<const macro_frame *>(files()->elements[index]);
}

int loadMacroStream(const char *name, FILE *stream) {
    if (!name || !*name) return 1;
    if (!files()) return 4;
    // A loaded name counts as success before the room is checked, so it works with 64 files loaded
    // too. The text is not read again; a changed file must be unloaded first.
    if (findLoadedFile(name) >= 0) return 0;
    if (files()->count >= MACRO_FILES_MAX) return 2;
    if (!stream) return 3;
    macro_frame *record = static_cast<macro_frame *>(wcalloc(1, sizeof(macro_frame)));
    std::size_t n = std::strlen(name);
    if (n > MACRO_NAME_FIELD - 1) n = MACRO_NAME_FIELD - 1;
    std::memcpy(record->name, name, n);
    record->name[n] = 0;
    int result = readLines(stream, &record->lines);
    if (result) {
        wfree(record);
        return result;
    }
    if (!appendlist(files(), record)) {
        freeLoadedFile(record);
        return 4;
    }
    return 0;
}

int loadMacroFile(const char *name) {
    if (!name || !*name) return 1;
    if (!files()) return 4;
    // These tests are repeated in loadMacroStream; made here, they spare opening a file that would
    // not be read.
    if (findLoadedFile(name) >= 0) return 0;
    if (files()->count >= MACRO_FILES_MAX) return 2;
    FILE *stream;
    if (isHelpMacro(name)) {
        // The help of the commands is the program's own: one planted in a diagram's folder
        // would run in its place.
        char path[1024];
        // The folder text is joined directly to the file name, so it must end with its separator.
        std::snprintf(path, sizeof path, "%shelp.mcr", host().programFolder());
        stream = host().openFile(path, "rb");
    } else {
        stream = findInCwdOrProgramDir(name, "rb", nullptr);
    }
    if (!stream) return 3;
    int result = loadMacroStream(name, stream);
    std::fclose(stream);
    return result;
}

int unloadMacroFile(const char *name) {
    int i = findLoadedFile(name);
    if (i < 0) return 1;
    macro_frame *f = static_cast<macro_frame *>(files()->elements[i]);
    // Frames read straight from this record's blocks, so freeing them under a running macro would
    // leave it reading freed memory.
    if (f->useCount > 0) return 2;
    // The place is emptied first and compactlist then closes the gap, so later files move to lower
    // indexes.
    files()->elements[i] = nullptr;
    compactlist(files());
    freeLoadedFile(f);
    return 0;
}

macro_frame *topFrame(macro_client *c) {
    if (!c || !c->frames || !c->frames->count) return nullptr;
    return static_cast<macro_frame *>(c->frames->elements[c->frames->count - 1]);
}

int pushMacroFrame(const char *name, macro_client *c) {
    int i = findLoadedFile(name);
    if (i < 0 || !c || c->frames->count >= MACRO_FRAMES_MAX) return 1;
    macro_frame *file = static_cast<macro_frame *>(files()->elements[i]);
    macro_frame *frame = static_cast<macro_frame *>(wcalloc(1, sizeof(macro_frame)));
    std::memcpy(frame->name, file->name, sizeof frame->name);
    frame->lines = file->lines;
    if (!appendlist(c->frames, frame)) {
        wfree(frame);
        return 1;
    }
    // The use is counted only when the frame is on the stack, so a failed push leaves no count
    // that nobody lowers.
    ++file->useCount;
    c->inputReady = 1;
    return 0;
}

int clientUnloadmFile(const char *name, macro_client *c) {
    macro_frame *top = topFrame(c);
    if (!top) return 1;
    char copy[MACRO_NAME_FIELD];
    // The name may lie inside the frame that is freed below, so it is copied first.
    std::snprintf(copy, sizeof copy, "%s", name ? name : "");
    // The top frame is popped whatever the name says; the name only finds the file whose count is
    // lowered. Callers must therefore pass the top frame's own name.
    poplist(c->frames);
    wfree(top->args);
    wfree(top);
    int i = findLoadedFile(copy);
    // A file in use cannot be unloaded, so a frame whose file is gone means the counts or names no
    // longer agree.
    if (i < 0) {
        Q9_PANIC();
        return 2;
    }
    macro_frame *file = static_cast<macro_frame *>(files()->elements[i]);
    if (file->useCount > 0) --file->useCount;
    return 0;
}

void popAllFrames(macro_client *c) {
    // Each pass removes one frame even when its file is not found, so the loop ends when the stack
    // is empty.
    while (macro_frame *top = topFrame(c)) {
        char name[MACRO_NAME_FIELD];
        std::memcpy(name, top->name, sizeof name);
        clientUnloadmFile(name, c);
    }
}
