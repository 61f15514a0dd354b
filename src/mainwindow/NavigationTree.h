#pragma once

#include "controls/HLBClass.h"

// The navigation tree of the main window is a hierarchical list box.
using NavigationTree = controls::HLBClass;
