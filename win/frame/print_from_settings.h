// print_from_settings.h: the print that the print set-up dialog asks of the main window.
#pragma once

// Prints the current diagram's report with the settings block's header and footer items and
// margins, and puts the former settings back afterwards.
void printFromSettings(const int *block);
