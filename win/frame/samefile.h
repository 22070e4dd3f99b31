// samefile.h: whether two names are one file, whatever the spelling.
#pragma once

// True when both name the same file: by the file's identity (volume and file index) when both
// exist, else by their full long forms compared as Windows compares names (case, "." and "..",
// 8.3 short names, '/' for '\\').
bool sameFile(const char *a, const char *b);
