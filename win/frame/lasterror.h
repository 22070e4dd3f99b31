// lasterror.h: shows GetLastError's code with its constant name and English message.
#pragma once

int show_last_error(const char *text);
