// upview.h: the installation check: a missing installed file is reported as an installation
// error that names the file, its drive and its folder.
#pragma once
#include <cstddef>

#include "q9types.h"

// findFileOnDrive, and for a file not found (0, or -1 after a panic) the installation error
// owned by the window. Returns what findFileOnDrive gave.
int checkInstalledFile(char *name, std::size_t size, int mode, Q9Window owner);
// The installation error for result 0; nothing for 1 and 2; panic for any other result.
void reportMissingFile(int result, const char *path, Q9Window owner);
// The error's text for the path, as the box shows it, cut to size-1. Returns out.
char *installationErrorText(const char *path, char *out, std::size_t size);
