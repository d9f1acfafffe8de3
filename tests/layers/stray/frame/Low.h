#pragma once
// Reaches a folder by a relative path, next to a folder that is not a layer.
#include "../sideways/Stray.h"
