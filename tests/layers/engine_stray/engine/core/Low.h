#pragma once
// A folder of the engine that is no module: the layer check must refuse this tree.
#include "engine/sideways/Stray.h"
