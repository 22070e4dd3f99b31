// layer_hooks.h: the one place that gives the core's lower layers what they ask of the layers
// above them (model/model_hooks.h, window/selfcheck.h). q9.exe and the test stand-ins call it
// at start.
#pragma once

void installCoreLayerHooks();
