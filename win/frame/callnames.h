// callnames.h: names of the calling functions for the panic box, from the system's image-help
// library when it is there.
#pragma once

// Plugs the stack walk into the diagnostics' hooks.
void installCallingNames();
