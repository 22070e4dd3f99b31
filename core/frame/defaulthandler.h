// defaulthandler.h: where the program looks for a folder named by a key, such as the folder of
// the session file: a program argument "key=folder", the environment variable of the key, the
// program's folder or the current folder, the first of these that is set.
#pragma once
#include <cstddef>
#include <cstdint>

// A small stack of texts, each a copy from the counting allocator; a push beyond the capacity
// is ignored. The iterator walks from the top (the last pushed) down.
struct strstack {
    int32_t count;
    char **items;
    int32_t capacity;
    int32_t iterator;
};

strstack *strstack_create(int32_t capacity);
// A copy of the text (NULL is taken as ""); 0 when the stack is full or NULL.
int strstack_push(strstack *stack, const char *text);
// The last pushed text, or NULL for an empty stack; starts the iteration there.
const char *strstack_top(strstack *stack);
// The text below the one last returned, or NULL past the bottom.
const char *strstack_next(strstack *stack);
void strstack_free(strstack *stack);
// Blocks the stacks hold now (items and records). At the end of the process a count other
// than 0 sounds 660 Hz for 200 ms.
int strstack_liveBlocks();

// Pushes the current folder, the program's folder (the first argument of the command line cut
// at its last separator, when there is one), the environment variable of the key (when set) and
// the value of a first program argument "key=value" (key without regard to case, when given);
// then copies the topmost non-empty entry into the buffer (the bottom one when all are empty),
// cut to size-1. The buffer, or NULL for a NULL stack, key or buffer or a size of 0, and NULL
// (the buffer empty) when the variable is set but the platform refused to give it.
char *find_search_path(strstack *stack, const char *key, char *buffer, std::size_t size);
// The folder of a program argument "key=folder" (key without regard to case); NULL when the
// argument has another form. Such a first argument names the folder: it is no file to open.
const char *searchPathArgument(const char *argument, const char *key);

enum { SESSION_FOLDER_SIZE = 1024 };
// The session file: the folder find_search_path gives for "session" (a stack of 4, a buffer of
// 1,024), the separator and "q9dwsp.txt"; the bare name when no folder was found. Returns the
// buffer; NULL and the empty text when the path does not fit (a cut path would name another
// file) or the folder asked for was refused: then this run has no session file. A buffer of
// SESSION_FOLDER_SIZE + 16 always holds it.
char *sessionFilePath(char *buffer, std::size_t size);
