// window_iface.h: the diagram window's services are declared where the model that calls them
// is (model/window_iface.h); the window side's includers find them here.
#pragma once
#include "model/window_iface.h"
