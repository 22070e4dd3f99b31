// program_tables.h: every table through which the core reaches the platform and the windows,
// filled with the program's own entries at once when the process starts. Until then each entry
// answers loudly (a panic under -debug).
#pragma once

void installProgramTables();
