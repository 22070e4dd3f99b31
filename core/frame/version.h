// version.h: the version text of the about box: the version string with its last five digits
// replaced by a stamp of the build's day, minute and second, so two builds can be told apart.
#pragma once
#include <cstddef>

// The version text for a date text "Mmm dd yyyy" and a time text "hh:mm:ss" into out.
char *versionTextFor(const char *date, const char *time, char *out, std::size_t size);
// The version text of this build, rebuilt at each call in a process-wide text.
const char *versionText();
