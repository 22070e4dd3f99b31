// settings.h: the program's own settings, read from "q9settings.txt" in the program folder:
// lines "name=value", '#' begins a comment line. The support mail address and the maker's
// contact lines of the about box live there, not in the code. A line of more than 1,023
// characters is ignored whole.
#pragma once

// Reads the file once; a missing file leaves every setting empty.
const char *getSetting(const char *name);
